#pragma once
// The work-hour status board: a wall display of the employees at work (or
// off, or all), one row each with the name, the clock-in time and the time
// since (or the clock-out), a "keep on top" box and three bars of the hours
// worked today, this week and this month, coloured by the system settings'
// work-hour limits: the normal colour up to the normal hours, the overtime
// colour up to the overtime limit, the third colour beyond. The board asks
// the server again every 4 seconds; rows are kept between refreshes and a
// bar is painted again only when its value moved by more than 0.1 hour.

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "records/staff/AnsattRecord.h"
#include "ui/forms/UMyLanForm.h"

class QButtonGroup;
class QScrollArea;
class QTimer;
class TFKLookup;
class TMyCheck;
class TMyLabel;
class TMyRadio;
class TStrFpList;

inline constexpr const char* WorkHourStatusScreen = "TAnsattDisplay";

// One bar's scale: the normal hours, the overtime limit, the full scale and
// the three colours.
struct TWorkHourBarScale {
  double Normal = 0;
  double Overtime = 0;
  double Full = 0;
  QColor NormalColour, OvertimeColour, HighColour;
};
// The scales of the three bars from the system settings' work-hour limits:
// full scale = overtime limit + 4 (today), + 30 (week), + 50 (month).
TWorkHourBarScale DayBarScale();
TWorkHourBarScale WeekBarScale();
TWorkHourBarScale MonthBarScale();

// Paints the bar of Value hours on Image: white, the normal colour from 0 to
// the normal mark (or the value), the overtime colour from there to the
// overtime mark, the high colour beyond up to the image's width; black top
// and right edges and marks at the normal and overtime limits.
void DrawWorkHourBar(QImage& Image, double Value, const TWorkHourBarScale& Scale);

// A bar image of a row.
class TWorkHourBar : public QWidget {
  Q_OBJECT
 public:
  TWorkHourBar(QWidget* Parent, const TWorkHourBarScale& Scale);
  // Paints the bar again when Value differs from the one last painted by
  // more than 0.1 hour (or the width changed); true when it did.
  bool Update(double Value);
  const QImage& Image() const { return image_; }
  double LastValue() const { return last_; }
  int Paintings() const { return paintings_; }
  const TWorkHourBarScale& Scale() const { return scale_; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void Paint(double Value);
  TWorkHourBarScale scale_;
  QImage image_;
  double last_ = -1;
  int paintings_ = 0;
};

// One row of the board: the employee, the times and the three bars.
class TWorkHourStatusFrame : public QWidget {
  Q_OBJECT
 public:
  TWorkHourStatusFrame(QWidget* Parent, const TAnsattRecord& Employee);

  TMyLabel* LName;
  TMyLabel* LKlInn;
  TMyLabel* LTid;
  TMyCheck* CStayOnTop;
  TWorkHourBar* ImageDay;
  TWorkHourBar* ImageWeek;
  TWorkHourBar* ImageMnd;

  const TAnsattRecord& Employee() const { return employee_; }
  std::int32_t Fp() const { return employee_.Header.RecNo; }
  // The row's times and hours from a reply line (date-times and hours);
  // Off: the board shows those who are off.
  void UpdateRow(bool Off, double ClockIn, double ClockOut, double Today, double Week,
                 double Month);
  // Places the controls for the frame's width.
  void Arrange(int Width);

  bool Mark = false;  // set while a refresh has not listed the row

 private:
  TAnsattRecord employee_;
};

class TWorkHourStatus : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TWorkHourStatus(QWidget* Owner = nullptr);
  ~TWorkHourStatus() override;

  // The top panel's captions.
  TMyLabel* LInn;
  TMyLabel* LTid;
  TMyLabel* LVisTopp;
  TMyLabel* LDayGraph;
  TMyLabel* LWeekGraph;
  TMyLabel* LMndGraph;
  // The right panel.
  QWidget* PanelLeft;
  TFKLookup* FKAvd;
  TMyRadio* cShowAll;
  TMyRadio* cShowWork;
  TMyRadio* CShowHome;
  TMyRadio* RSortHrIn;
  TMyRadio* RSortFornavn;
  TMyRadio* RSortEtternavn;
  TMyRadio* RSortDag;
  TMyRadio* RSortWeek;
  TMyRadio* RSortMnd;
  QTimer* TimerRefresh;

  // The rows in the order shown.
  std::vector<TWorkHourStatusFrame*> Rows() const;
  // Asks the server again and brings the rows up to date.
  void Refresh();
  int Refreshes() const { return refreshes_; }
  int FailedRefreshes() const { return failed_; }

  // The refresh interval of new boards (4000 ms; tests shorten it).
  static void SetRefreshInterval(int Ms);

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  struct TRowEntry {
    TWorkHourStatusFrame* Frame;
  };
  bool Off() const;
  int ShowMode() const;
  TWorkHourStatusFrame* FindRow(std::int32_t Fp) const;
  TWorkHourStatusFrame* AddRow(std::int32_t Fp);
  void PlaceRows(const std::vector<TWorkHourStatusFrame*>& Order);
  void AlignCaptions();
  // The rows' width: the visible width of the rows' area.
  int RowsWidth() const;
  // Every row fitted to that width, the captions above them.
  void ArrangeRows();
  void SetCaptions();

  QScrollArea* scroll_ = nullptr;
  QWidget* rowsPanel_;
  QWidget* topPanel_;
  std::vector<TRowEntry> rows_;
  std::vector<TWorkHourStatusFrame*> order_;
  int counter_ = 0;
  int refreshes_ = 0;
  int failed_ = 0;
  bool refreshing_ = false;
};
