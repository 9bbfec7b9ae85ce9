#pragma once
// The delivered-kg graph (TLeveringKgGraf2): week by week, the kg of one
// fruit (main group, sub group, sales organisation) delivered in each year
// of a range, one line a year, optionally accumulated, with a forecast for
// the coming season and, for a single year, the graded, the class 1-2 and
// the stored kg. Row i of every series is ISO week i: on the axis, in a
// click and in the copied text. A click on a point opens the deliveries of
// that week; the numbers copy as text, the chart as a picture, and it
// prints in landscape.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QComboBox;
class TChartWidget;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyGroup;
class TPrint;
class TStrFpList;
struct TChart;

// The default period of the graph on Day: before July the two years before
// this one, from July on last year and this one.
void LeveringKgGrafDefaultYears(double Day, int& From, int& To);
// The year's forecast: next year once 1 May of this year has passed.
int LeveringKgGrafForecastYear(double Day);

class TLeveringKgGraf2 : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // RangeMode: the visible weeks follow the data; SystemId: the system the
  // server lists keep to (0: this one).
  explicit TLeveringKgGraf2(QWidget* Owner, bool RangeMode = true, std::uint32_t SystemId = 0);

  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKSalgsOrg;
  QComboBox* ComboFra;
  QComboBox* ComboTil;
  QComboBox* CType;
  TMyCheck* CAkkumulert;
  TMyCheck* C3D;
  TMyCheck* CBareMine;
  TMyCheck* CPrivate;
  TMyCheck* CVisPress;
  TMyCheck* CPrognose;
  TMyBitBtn* BtnTekst;
  TMyBitBtn* BtnBilde;
  TMyBitBtn* BtnPrint;
  TMyBitBtn* BtnClose;
  TChartWidget* Chart;

  // The drawing from the server lists.
  void Draw();
  // The numeric text of the last drawing.
  const std::string& NumericText() const { return text_; }
  // The weeks shown by the last drawing.
  int FirstWeek() const { return w1_; }
  int LastWeek() const { return w2_; }
  // "Skriv ut": the landscape printout (to PdfFile when given, else to the
  // preview); null when it could not be made.
  TPrint* MakePrint(const std::string& PdfFile);
  // A click on point Point of series Series: the deliveries of that week;
  // null when nothing opens.
  QWidget* OpenWeek(int Series, int Point);

 protected:
  // The type letters and the filter of the delivered-kg lists.
  std::string TypeLetters(bool WithPrivateAndPress) const;
  std::uint32_t SystemId() const { return systemId_; }
  void SetSystemId(std::uint32_t SystemId) { systemId_ = SystemId; }
  // Whether one year alone is drawn (the multi-system variant draws every
  // system's years apart for system 0).
  virtual bool SingleYear(int Y1, int Y2) const { return Y1 == Y2; }

 private:
  struct TSeries {
    std::vector<double> Kg;  // index = ISO week 1..53 (index 0 unused)
    int Year = 0;
    std::string Legend;      // triple-language
    int Start = 1;           // the averaging's start row (weeks), 1 when none
  };
  bool Weeks(std::int32_t Table, std::int16_t ViewType, std::int16_t ViewNo, std::int32_t L1,
             std::int32_t L2, std::int32_t L3, const std::string& Filter, int Column,
             TSeries& Out, TStrFpList* Raw = nullptr);
  void Widen(const TSeries& S, double Above, int& W1, int& W2) const;
  void BuildChart(const std::vector<TSeries>& All, int W1, int W2, int Y2, bool Accumulated);
  void MineClicked();

  bool rangeMode_;
  std::uint32_t systemId_;
  std::int32_t memberFp_ = 0;
  bool memberLogin_ = false;
  bool building_ = true;
  std::string text_;
  int w1_ = 0, w2_ = 0;
  std::vector<int> seriesYears_;
  std::string mainGroup_, subGroup_, salesOrg_;
};

// Registers "TLeveringKgGraf2"; part of RegisterDeliveries.
void RegisterDeliveredKgGraph();
