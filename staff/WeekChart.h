#pragma once
// TVedGannt: a week chart window: labelled rows on the left, a day grid with
// dates and week numbers on the right, and coloured bars placed by day and
// hour. Descendants fill it with items and react to clicks through the
// virtual hooks. The same painting serves the screen and the printed page.

#include <QColor>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QCheckBox;
class QComboBox;
class QPainter;
class QScrollBar;
class TMyBitBtn;
class TPrintbase;

struct TGanttItem {
  std::int32_t Day = 0;       // start day (day number)
  std::int32_t Row = 0;       // row index (0: the first row)
  std::int32_t Index = 0;     // the number of items before it when added
  std::uint32_t Colour = 0;   // bar colour 0x00BBGGRR (red when 0)
  double StartHour = 0;       // start within the day, hours
  double Hours = 0;           // length in hours
  std::string Label;          // row label; "#L#" first: right-aligned
  std::string Comment;        // text on or after the bar
  std::int32_t Key2 = 0;
  std::int32_t Key1 = 0;      // finds the item's row
  std::string KeyText;
  QRect Rect;                 // where the bar (or label) was drawn last
  std::string Data;
};

class TVedGannt : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TVedGannt(QWidget* Owner = nullptr);

  // Adds an item; its position in the list.
  std::int32_t AddItem(std::int32_t Day, std::int32_t Row, double StartHour, double Hours,
                       const std::string& Label, const std::string& Comment, std::uint32_t Colour,
                       std::int32_t Key2, std::int32_t Key1, const std::string& KeyText,
                       const std::string& Data);
  void Clear();
  // The row of the first item with Key1; -1 for 0 or none.
  std::int32_t RowOfKey(std::int32_t Key1) const;
  void SetFirstDay(std::int32_t Day);
  void SetLastDay(std::int32_t Day);
  std::int32_t FirstDay() const { return first_; }
  std::int32_t LastDay() const { return last_; }
  const std::vector<TGanttItem>& Items() const { return items_; }

  // Chart state.
  int RowHeight = 20;
  int ColumnWidth = 20;
  int DaysPerDivision = 1;
  bool AutoRange = true;
  bool ShowWeekNumbers = true;
  bool ShowComments = true;
  bool CommentsInside = false;
  bool CommentsCentred = false;
  QColor TodayColour = QColor(0xA6, 0xCA, 0xF0);  // sky blue

  // Works out the automatic range (when on).
  void ComputeRange();
  // Paints the labels into Labels and the grid and bars into Chart (the
  // screen's areas or a printed page's); the week numbers drawn come back
  // in WeekNumbers when given.
  void PaintLabels(QPainter& P, const QRect& Labels);
  void PaintChart(QPainter& P, const QRect& Chart, std::vector<int>* WeekNumbers = nullptr);
  // The chart on a page of the print kit below its header (landscape).
  double PrintOn(TPrintbase& Print);
  // "Skriv": the chart in the print preview, or into the PDF file PdfFile
  // when given. False when the report could not be started.
  bool PrintChart(const std::string& PdfFile = {});

  QComboBox* CBDivision;
  QCheckBox* CShowComments;
  QCheckBox* CAfter;
  TMyBitBtn* BtnPrint;
  TMyBitBtn* BtnClose;
  QWidget* LabelPanel;
  QWidget* ChartArea;
  QScrollBar* HScroll;
  QScrollBar* VScroll;

 protected:
  virtual void RangeComputed() {}
  virtual void RowLabelClicked(int X, int Y, TGanttItem& Item, Qt::KeyboardModifiers Shift) {
    (void)X, (void)Y, (void)Item, (void)Shift;
  }
  virtual void BarClicked(int X, int Y, TGanttItem& Item, Qt::KeyboardModifiers Shift) {
    (void)X, (void)Y, (void)Item, (void)Shift;
  }
  virtual void AfterComment(QPainter& P, const TGanttItem& Item) { (void)P, (void)Item; }
  virtual void DrawBar(QPainter& P, const QRect& Rect, const TGanttItem& Item);
  virtual double PrintHeader(TPrintbase& Print, double Y) {
    (void)Print;
    return Y;
  }
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void SetUpScrollBars();
  std::vector<TGanttItem> items_;
  std::int32_t first_ = 0, last_ = 0;
};
