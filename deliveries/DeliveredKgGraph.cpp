// The delivered-kg graph.

#include "deliveries/DeliveredKgGraph.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "deliveries/MyLevering.h"
#include "fields/MyFelt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "platform/charts/ChartWidget.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringKgGrafLists.h"
#include "records/deliveries/LeveringRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/FormFit.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/print/Print.h"

namespace {

// Weekly figures are kept in vectors of kWeeks + 1 entries, so that the week number is the index.
// Entry 0 is unused and stays zero.
constexpr int kWeeks = LeveringKgGrafView::Weeks;
constexpr int kFirstYear = 2006;

int YearOf(double Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return y;
}

// The year in a period box; the current year when it holds no number.
int YearIn(const QComboBox* Box) {
  std::int32_t y = 0;
  // Zero and negative numbers are refused too, so the result is a positive year even when the box
  // is empty.
  if (ParseIntText(TrimText(Box->currentText().toStdString()), y) && y > 0) return y;
  return YearOf(NowDateTime());
}

// The current ISO week.
int CurrentWeek() { return WeekNumberOf(NowDateTime()); }

// The ISO weeks of a year (52 or 53): the week of 28 December.
int WeeksInIsoYear(int Year) { return WeekNumberOf(EncodeDateValue(Year, 12, 28)); }

// Whole kg with blanks between the thousands.
std::string GroupedKg(double Kg) { return FloatGroupedText(0, Kg); }

// The day and month of a day number (the first five characters of the
// short date).
std::string DayAndMonth(std::int32_t Day) { return Utf8Left(DateText(true, true, Day), 5); }

}  // namespace

void LeveringKgGrafDefaultYears(double Day, int& From, int& To) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  // Until the end of June the current year is left out. 15 March 2024 gives 2022 to 2023, and 1
  // July 2024 gives 2023 to 2024.
  if (m < 7) {
    From = y - 2;
    To = y - 1;
  } else {
    From = y - 1;
    To = y;
  }
}

int LeveringKgGrafForecastYear(double Day) {
  const int y = YearOf(Day);
  // From 2 May, that day included, the forecast is for the next year: 1 May 2024 gives 2024 and 2
  // May 2024 gives 2025.
  return Day >= EncodeDateValue(y, 5, 2) ? y + 1 : y;
}

// ---------------------------------------------------------------------------

TLeveringKgGraf2::TLeveringKgGraf2(QWidget* Owner, bool RangeMode, std::uint32_t SystemId)
    : TMyOverlappedForm(Owner), rangeMode_(RangeMode), systemId_(SystemId) {
  // The constructor creates the controls, gives them their starting values, connects the handlers
  // and then draws once. Values come before handlers so that filling the boxes does not send a
  // request to the server for each change.
  setObjectName("LeveringKgGraf2");
  SetLanCaptions("Levert mengde - Grafisk", "Delivered quantity - graph", "Levert mengd - grafisk");
  SetCaption(LanText("¦Levert mengde - Grafisk¦Delivered quantity - graph¦Levert mengd - grafisk¦¦"));
  // Opened 100 pixels below the main window: it ends on a laptop's screen.
  resize(1000, 600);
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  main->addLayout(top);

  auto* select = new TMyGroup("Velg", "Select", "Vel", this);
  select->setObjectName("GVelg");
  select->SetLan(CurrentLan);
  auto* gs = new QGridLayout(select);
  FKHovedGruppe = new TFKLookup(select);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKUnderGruppe = new TFKLookup(select);
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  // The sub groups depend on a main group. Which one is set through ChangeMaster, here in the
  // constructor and later whenever the main group changes.
  FKUnderGruppe->SetFKCode("F2|F1");
  FKSalgsOrg = new TFKLookup(select);
  FKSalgsOrg->setObjectName("FKSalgsOrg");
  FKSalgsOrg->SetFKCode("SS");
  gs->addWidget(NamedLabel(select, "LHovedGruppe", "HovedGruppe", "Main Group", "Hovudgruppe"), 0, 0);
  gs->addWidget(FKHovedGruppe, 0, 1);
  gs->addWidget(NamedLabel(select, "LUnderGruppe", "Undergruppe", "Sub Group", "Undergruppe"), 1, 0);
  gs->addWidget(FKUnderGruppe, 1, 1);
  gs->addWidget(NamedLabel(select, "LSalgsOrg", "Salgs.Org", "Sales Org.", "Salgs.Org"), 2, 0);
  gs->addWidget(FKSalgsOrg, 2, 1);
  top->addWidget(select);

  auto* period = new TMyGroup("Periode", "Period", "Periode", this);
  period->setObjectName("GPeriode");
  period->SetLan(CurrentLan);
  auto* gp = new QGridLayout(period);
  ComboFra = new QComboBox(period);
  ComboFra->setObjectName("ComboFra");
  ComboTil = new QComboBox(period);
  ComboTil->setObjectName("ComboTil");
  gp->addWidget(NamedLabel(period, "LFra", "Fra", "From", "Frå"), 0, 0);
  gp->addWidget(ComboFra, 0, 1);
  gp->addWidget(NamedLabel(period, "LTil", "Til", "To", "Til"), 1, 0);
  gp->addWidget(ComboTil, 1, 1);
  top->addWidget(period);

  auto* options = new TMyGroup("Opsjoner", "Options", "Opsjonar", this);
  options->setObjectName("GOpsjoner");
  options->SetLan(CurrentLan);
  auto* go = new QGridLayout(options);
  CType = new QComboBox(options);
  CType->setObjectName("CType");
  // The order of these entries is fixed by TypeLetters, which goes by index: 0 gives A, 1 gives Ø
  // and 2 gives K.
  for (const char* t : {"¦ALLE¦ALL¦ALLE", "¦ØKOLOGISK¦ECOLOGICAL¦ØKOLOGISK",
                        "¦KONVENSJONELL¦CONVENTIONAL¦KONVENSJONELL"})
    CType->addItem(QString::fromStdString(LanText(t)));
  CAkkumulert = NamedCheck(options, "CAkkumulert", "Akkumulert graf", "Accumulated graph",
                           "Akkumulert graf");
  C3D = NamedCheck(options, "C3D", "3D Graf", "3D Graph", "3D Graf");
  CBareMine = NamedCheck(options, "CBareMine", "Bare mine leveringer", "My delivery only",
                         "Berre mine leveringar");
  CPrivate = NamedCheck(options, "CPrivate", "Private leveringer", "Private deliveries",
                        "Private leveringar");
  CPrivate->SetLanHints("¦Ta med kg frå private leveringer¦Include kg from private deliverires¦¦");
  CVisPress = NamedCheck(options, "CVisPress", "Vis press", "Show press", "Vis press");
  CPrognose = NamedCheck(options, "CPrognose", "Prognose", "Forecast", "Prognose");
  go->addWidget(NamedLabel(options, "LType", "Type", "Type", "Type"), 0, 0);
  go->addWidget(CType, 0, 1);
  go->addWidget(CAkkumulert, 1, 0, 1, 2);
  go->addWidget(C3D, 2, 0, 1, 2);
  go->addWidget(CBareMine, 0, 2);
  go->addWidget(CPrivate, 1, 2);
  go->addWidget(CVisPress, 2, 2);
  go->addWidget(CPrognose, 3, 2);
  top->addWidget(options);

  auto* copy = new TMyGroup("Kopier data til utklippstavle", "Copy Data to Clipboard",
                            "Kopier data til utklippstavla", this);
  copy->setObjectName("GKopier");
  copy->SetLan(CurrentLan);
  auto* gc = new QVBoxLayout(copy);
  BtnTekst = NamedButton(copy, "BtnTekst", "Numerisk data som tekst", "Clipboard",
                         "Numeriske data som tekst");
  BtnBilde = NamedButton(copy, "BtnBilde", "Grafikk som et bilde", "Graph as a picture",
                         "Grafikk som eit bilete");
  gc->addWidget(BtnTekst);
  gc->addWidget(BtnBilde);
  top->addWidget(copy);
  auto* buttons = new QVBoxLayout();
  BtnPrint = NamedButton(this, "BtnPrint", "Skriv ut", "Print", "Skriv ut");
  BtnClose = NamedButton(this, "BtnClose", "Lukk", "Close", "Lukk");
  buttons->addWidget(BtnPrint);
  buttons->addStretch(1);
  buttons->addWidget(BtnClose);
  top->addLayout(buttons);
  top->addStretch(1);

  Chart = new TChartWidget(this);
  Chart->setObjectName("Chart");
  Chart->Chart().LeftAxisTitle = "Kg";
  main->addWidget(Chart, 1);

  // Opening: a member's login draws its own deliveries (or, unchecked,
  // every member's sums); the office every member's.
  memberLogin_ = LoginProfile.MemberLogin;
  CBareMine->setVisible(memberLogin_);
  CBareMine->setChecked(memberLogin_);
  CPrivate->setVisible(memberLogin_);
  // Member number 0 stands for every member in the requests. An office login has 0 from the start;
  // a member's login sends it while "Bare mine leveringer" is unchecked.
  memberFp_ = memberLogin_ ? LoginProfile.MemberFp : 0;
  // A login tied to a sales organisation gets it filled in and can't change it.
  if (!TrimText(LoginProfile.SalesOrg).empty()) {
    FKSalgsOrg->SetItem(LoginProfile.SalesOrg);
    FKSalgsOrg->setEnabled(false);
  }
  C3D->setChecked(true);
  const int year = YearOf(NowDateTime());
  // Offers the years from kFirstYear to the current one. The max keeps at least one entry if the
  // clock stands before 2006.
  for (QComboBox* c : {ComboFra, ComboTil})
    for (int y = kFirstYear; y <= std::max(year, kFirstYear); ++y) c->addItem(QString::number(y));
  int from = 0, to = 0;
  LeveringKgGrafDefaultYears(NowDateTime(), from, to);
  // The boxes are not editable, so this selects the entry with that text. It works only after the
  // years have been added, and a year not in the list leaves the selection as it was.
  ComboFra->setCurrentText(QString::number(from));
  ComboTil->setCurrentText(QString::number(to));
  FKHovedGruppe->SetItem("MORELLER");
  // Called directly, because the handler that passes a new main group on to the sub group is not
  // connected yet.
  FKUnderGruppe->ChangeMaster("MORELLER");

  // Shared by the handlers below. Until building_ is cleared at the end of the constructor a
  // change of a control draws nothing.
  auto redraw = [this] {
    if (!building_) Draw();
  };
  FKHovedGruppe->OnFKChanged = [this, redraw](TFKLookup*) {
    // The sub group must get its new master before the redraw, since Draw reads both boxes for its
    // filter.
    FKUnderGruppe->ChangeMaster(TrimText(FKHovedGruppe->Text()));
    redraw();
  };
  FKUnderGruppe->OnFKChanged = [redraw](TFKLookup*) { redraw(); };
  FKSalgsOrg->OnFKChanged = [redraw](TFKLookup*) { redraw(); };
  for (QComboBox* c : {ComboFra, ComboTil, CType})
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, redraw);
  // The clicked signal comes from the user's click and not from setChecked, so setting a box in
  // code causes no extra drawing.
  for (TMyCheck* c : {CAkkumulert, C3D, CVisPress, CPrognose})
    connect(c, &QCheckBox::clicked, this, redraw);
  // "Private leveringer" redraws when the user clicks it while it is shown.
  connect(CPrivate, &QCheckBox::clicked, this, [this, redraw] {
    if (CPrivate->isVisible()) redraw();
  });
  connect(CBareMine, &QCheckBox::clicked, this, [this] { MineClicked(); });
  connect(BtnTekst, &QPushButton::clicked, this, [this] {
    // Copies the text that BuildChart made along with the last drawing, so the numbers match the
    // curves on the screen and no new request is sent.
    QApplication::clipboard()->setText(QString::fromStdString(text_));
  });
  connect(BtnBilde, &QPushButton::clicked, this, [this] {
    QApplication::clipboard()->setImage(Chart->Image());
  });
  connect(BtnPrint, &QPushButton::clicked, this, [this] {
    if (TPrint* print = MakePrint(std::string())) print->show();
  });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(Chart, &TChartWidget::SeriesClicked, this,
          [this](int Series, int Point) { OpenWeek(Series, Point); });
  // The window deletes itself when closed, so whoever opened it must not use the pointer after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  building_ = false;
  Draw();
}

void TLeveringKgGraf2::MineClicked() {
  // Unchecked: every member's sums, without the private deliveries.
  if (!CBareMine->isChecked()) CPrivate->setChecked(false);
  CPrivate->setEnabled(CBareMine->isChecked());
  Draw();
}

// Builds the first part of the filter. Ecological with private deliveries and press gives "ØPX",
// and all types with neither gives "A". The private box is hidden for the office, so P can only
// come from a member's login.
std::string TLeveringKgGraf2::TypeLetters(bool WithPrivateAndPress) const {
  std::string letters = CType->currentIndex() == 1 ? "Ø" : CType->currentIndex() == 2 ? "K" : "A";
  if (WithPrivateAndPress) {
    if (CPrivate->isVisible() && CPrivate->isChecked()) letters += "P";
    if (CVisPress->isChecked()) letters += "X";
  }
  return letters;
}

bool TLeveringKgGraf2::Weeks(std::int32_t Table, std::int16_t ViewType, std::int16_t ViewNo,
                             std::int32_t L1, std::int32_t L2, std::int32_t L3,
                             const std::string& Filter, int Column, TSeries& Out,
                             TStrFpList* Raw) {
  // Sized before the early returns, so a caller may index the weeks even after a failure. The
  // result is false without a link, a table number or an answer, and the kg are then zero.
  Out.Kg.assign(kWeeks + 1, 0.0);
  if (!dBLink || Table <= 0) return false;
  TStrFpList list;
  if (!dBLink->RequestList(Table, ViewType, ViewNo, 1, L1, L2, L3, Filter, list, false))
    return false;
  TStrFpList* keep = Raw ? Raw : nullptr;
  if (keep) keep->ClearAll();
  // Leaves out the heading and closing lines of the list. A data row carries its week number in
  // the place of a record number.
  for (std::int32_t row = list.HeadLines; row < list.Count() - list.FootLines; ++row) {
    const std::int32_t week = list.GetFp(row);
    double kg = 0;
    // A blank or unreadable cell counts as 0 kg. Rows with a week outside 1 to kWeeks are passed
    // over, as they would index outside the vector.
    if (!ParseFloatText(TrimText(std::string(list.CellView(row, Column))), kg)) kg = 0;
    if (week >= 1 && week <= kWeeks) Out.Kg[static_cast<std::size_t>(week)] = kg;
  }
  if (keep) {
    // The curve of the averaging: one line a week, week 1 first.
    for (int w = 1; w <= kWeeks; ++w)
      keep->AddLine(FloatText(0, Out.Kg[static_cast<std::size_t>(w)]), w);
  }
  return true;
}

// Moves the limits outwards and never inwards. With limits 20 to 30 and more than Above kg in week
// 18 the result is 18 to 30. Limits that start as kWeeks and 1 close in on the first weeks found.
void TLeveringKgGraf2::Widen(const TSeries& S, double Above, int& W1, int& W2) const {
  for (int w = 1; w <= kWeeks; ++w)
    if (S.Kg[static_cast<std::size_t>(w)] > Above) {
      W1 = std::min(W1, w);
      W2 = std::max(W2, w);
    }
}

// Reads the controls afresh and collects the curves in turn: one for each year, the forecast, the
// graded kg and the stores. On the way it works out the weeks to show, which depend on the kg
// found, and hands the lot to BuildChart.
void TLeveringKgGraf2::Draw() {
  const std::int32_t member = memberLogin_ && CBareMine->isChecked() ? memberFp_ : 0;
  const int y1 = YearIn(ComboFra), y2 = YearIn(ComboTil);
  const bool single = SingleYear(y1, y2);
  // The box may stay checked while disabled, so the forecast step below tests both states.
  CPrognose->setEnabled(!single);
  const bool accumulated = CAkkumulert->isChecked();
  Chart->Chart().Title = LanText(accumulated ? "¦Akkumulert kg levert¦Accumulated kg delivered¦"
                                               "Akkumulert kg levert¦¦"
                                             : "¦Kg levert pr uke¦Kg delivered per week¦"
                                               "Kg levert pr veke¦¦");
  // Kept as members because OpenWeek uses them: a click on a point then opens deliveries for the
  // groups that were drawn.
  mainGroup_ = TrimText(FKHovedGruppe->Text());
  subGroup_ = TrimText(FKUnderGruppe->Text());
  salesOrg_ = TrimText(FKSalgsOrg->Text());
  // With sales organisation S1, main group MORELLER, no sub group and system 2, the conventional
  // type gives the filter "K|S1|MORELLER||2". A blank choice keeps its place between the bars.
  const std::string tail = "|" + salesOrg_ + "|" + mainGroup_ + "|" + subGroup_ + "|" +
                           std::to_string(systemId_);
  const std::string filter = TypeLetters(true) + tail;
  TdbView* deliveries = TableList.Find("Levering");
  TdbView* sortings = TableList.Find("Sortering");
  // Table number 0 makes Weeks return false, so a missing table leads to an empty graph and no
  // request.
  const std::int32_t delTable = deliveries ? deliveries->TableNo : 0;

  // Range mode starts with the limits turned round, meaning no weeks yet, and lets the kg found
  // widen them. Otherwise the whole year is shown.
  int w1 = rangeMode_ ? kWeeks : 1, w2 = rangeMode_ ? 1 : kWeeks;
  const int thisWeek = CurrentWeek();
  std::vector<TSeries> all;
  std::vector<std::unique_ptr<TStrFpList>> curves;
  for (int y = y1; y <= y2; ++y) {
    TSeries s;
    s.Year = y;
    auto curve = std::make_unique<TStrFpList>();
    // A year whose request fails is left out altogether, both from the graph and from the curves
    // that the forecast is averaged from.
    if (!Weeks(delTable, LeveringKgGrafView::DeliveryWeeksType, LeveringKgGrafView::DeliveryWeeksNo,
               member, y, 0, filter, 0, s, curve.get()))
      continue;
    curves.push_back(std::move(curve));
    double sum = 0;
    // The legend's total covers the whole year, including weeks that the range later cuts away.
    for (double kg : s.Kg) sum += kg;
    if (rangeMode_) {
      int first = kWeeks + 1, last = 0;
      for (int w = 1; w <= kWeeks; ++w)
        if (s.Kg[static_cast<std::size_t>(w)] > 0.01) {
          first = std::min(first, w);
          last = std::max(last, w);
        }
      // If no week of the year passed 0.01 kg, first is still kWeeks + 1 and the limits are left
      // as they were.
      if (first <= kWeeks) {
        w1 = std::min(w1, first);
        w2 = std::max(w2, last);
      }
      if (w2 < w1) {
        // Nothing found so far: show the current week and the four before it. In week 30 that is
        // 26 to 30, and in week 3 it stops at 1. A later year with kg can still widen these
        // limits.
        w1 = std::max(1, thisWeek - 4);
        w2 = thisWeek;
      }
    }
    s.Legend = std::to_string(y) + " " + GroupedKg(sum) + " kg";
    all.push_back(std::move(s));
  }
  const std::size_t yearSeries = all.size();

  // The forecast of the coming season.
  if (CPrognose->isEnabled() && CPrognose->isChecked() && !curves.empty() && dBFelt) {
    std::vector<const TStrFpList*> list;
    // These are plain pointers into curves, which owns the lists and outlives their use here.
    for (const auto& c : curves) list.push_back(c.get());
    TStrFpList average, scaled;
    std::vector<std::int32_t> starts;
    TdBFelt::AverageCurves(list, average, &starts);
    const int target = LeveringKgGrafForecastYear(NowDateTime());
    // The call is given a number of years and the last of them is used. In June 2024 the target is
    // 2025, so years is 2 and the total is block[1]; in March 2024 it is 1 and block[0].
    const int years = target > YearOf(NowDateTime()) ? 2 : 1;
    TFeltForecast block{};
    dBFelt->GetYearForecast(salesOrg_, mainGroup_, subGroup_, "", years, block, member,
                            static_cast<std::int32_t>(systemId_), "3KISE");
    const double total = block[static_cast<std::size_t>(years - 1)];
    TdBFelt::ScaleCurveToTotal(average, scaled, total);
    TSeries f;
    f.Year = target;
    f.Kg.assign(kWeeks + 1, 0.0);
    // Row 0 is week 1, as in the curves that Weeks wrote. The limit on the rows keeps the index
    // inside the vector.
    for (std::int32_t row = 0; row < scaled.Count() && row < kWeeks; ++row) {
      double kg = 0;
      if (ParseFloatText(TrimText(std::string(scaled.CellView(row, 0))), kg))
        f.Kg[static_cast<std::size_t>(row + 1)] = kg;
    }
    // Takes the earliest start among the averaged curves, plus one. With no starts the result is
    // 1, and the last widening at the end of Draw passes over curves whose Start is 1.
    const int start = starts.empty() ? 0 : *std::min_element(starts.begin(), starts.end());
    f.Start = start + 1;
    f.Legend = "¦Planlagt¦Planned¦¦ " + GroupedKg(total) + " kg";
    all.push_back(std::move(f));
  }

  // One year: the graded and the class 1-2 kg.
  if (single && sortings && sortings->TableNo > 0) {
    // The sortings are asked with the type letter alone, without the letters for private
    // deliveries and press.
    const std::string sortFilter = TypeLetters(false) + tail;
    // The same list is requested twice and read by column: 0 holds the graded kg and 1 the class
    // 1-2 kg.
    for (int column : {0, 1}) {
      TSeries s;
      s.Year = y1;
      if (!Weeks(sortings->TableNo, LeveringKgGrafView::SortingWeeksType,
                 LeveringKgGrafView::SortingWeeksNo, member, y1, 0, sortFilter, column, s))
        continue;
      double sum = 0;
      for (double kg : s.Kg) sum += kg;
      s.Legend = std::string(column == 0 ? "¦Sortert¦Sorted¦¦ " : "¦Kl1-Kl2¦Cl1-Cl2¦¦ ") +
                 GroupedKg(sum) + " kg";
      all.push_back(std::move(s));
    }
  }
  // Done before the stores are asked for, because that request covers just the weeks between the
  // limits.
  if (rangeMode_)
    for (const TSeries& s : all) Widen(s, 1, w1, w2);

  // One year: the kg in store at the end of each week.
  if (single && delTable > 0 && w1 <= w2) {
    // In the current year the stores reach the coming week, which is
    // asked but not drawn.
    bool ahead = false;
    // Suppose the kg end in week 28 and it is now week 30. The request then runs to week 31 and
    // the graph to week 30, since one week is taken off again below. The last test avoids asking
    // for a week the year does not have.
    if (y2 == YearOf(NowDateTime()) && w2 < thisWeek + 1 && thisWeek + 1 <= WeeksInIsoYear(y2)) {
      w2 = thisWeek + 1;
      ahead = true;
    }
    TSeries s;
    s.Year = y1;
    // This view takes other numbers than the weekly ones: the year, the first week and the count
    // of weeks. Weeks 20 to 31 give a count of 31 - 20 + 1 = 12. Its filter has no type letters.
    if (Weeks(delTable, LeveringKgGrafView::StoresType, LeveringKgGrafView::StoresNo, y1, w1,
              w2 - w1 + 1, salesOrg_ + "|" + mainGroup_ + "|" + subGroup_ + "|" +
                               std::to_string(systemId_),
              0, s)) {
      // Stores are a level and not a flow, so the legend shows the last week asked for and not a
      // sum. It has to be read before w2 is set back.
      s.Legend = "¦Lager¦Stores¦¦ " + GroupedKg(s.Kg[static_cast<std::size_t>(w2)]) + " kg";
      all.push_back(std::move(s));
    }
    if (ahead) w2 = w2 - 1;
  }
  if (rangeMode_)
    for (const TSeries& s : all)
      if (s.Start != 1) Widen(s, 1, w1, w2);
  // With nothing to draw the limits become 0, and the clamping below turns them into 1 and 0. The
  // loops in BuildChart then run over no weeks.
  if (yearSeries == 0 && all.empty()) w1 = w2 = 0;
  w1_ = std::max(1, w1);
  w2_ = std::min(kWeeks, w2);
  BuildChart(all, w1_, w2_, y2, accumulated);
}

void TLeveringKgGraf2::BuildChart(const std::vector<TSeries>& All, int W1, int W2, int Y2,
                                  bool Accumulated) {
  TChart& chart = Chart->Chart();
  // The chart object is reused, so the old curves are removed first. The title set by Draw and the
  // axis title from the constructor stay.
  chart.Series.clear();
  chart.View3D = C3D->isChecked();
  chart.Legend = All.size() > 1 ? TChartLegend::Shown : TChartLegend::Hidden;
  seriesYears_.clear();
  const bool labels = All.size() > 1;
  // The clipboard text is built alongside the curves: a heading line with the week numbers, then a
  // line for each series starting with its year, with tabs between so that it can be pasted into a
  // spreadsheet.
  text_ = "Kg pr uke\r\nUke\t";
  for (int i = W1; i <= W2; ++i) text_ += std::to_string(i) + "\t";
  text_ += "\r\n";
  for (const TSeries& s : All) {
    TChartSeries& line = chart.AddSeries(TChartSeriesKind::Line, LanText(s.Legend));
    // OpenWeek reads the year back from this tag to turn a clicked week into dates.
    line.Tag = s.Year;
    line.PenWidth = chart.View3D ? 1 : 3;
    seriesYears_.push_back(s.Year);
    text_ += std::to_string(s.Year) + "\t";
    double running = 0;
    for (int i = W1; i <= W2; ++i) {
      const double kg = s.Kg[static_cast<std::size_t>(i)];
      // The accumulation starts at the first week shown, so kg from before W1 are not part of it.
      running += kg;
      const double y = Accumulated ? running : kg;
      std::string label;
      // The date is that of the week's Monday in the last year, also for points of earlier years.
      // Week 1 of 2024 gets the day and month of 1 January.
      if (labels) label = "Uke" + std::to_string(i) + "\n" + DayAndMonth(IsoWeekMonday(Y2, i));
      line.Points.push_back({static_cast<double>(i), y, label});
      // The text gets the kg of the single week even when the graph is accumulated.
      text_ += FloatText(0, kg) + "\t";
    }
    text_ += "\r\n";
  }
  Chart->Redraw();
}

QWidget* TLeveringKgGraf2::OpenWeek(int Series, int Point) {
  // A member's login that draws every member's sums opens no deliveries.
  if (memberLogin_ && !CBareMine->isChecked()) return nullptr;
  const TChart& chart = Chart->Chart();
  // Series and point numbers from outside the chart's current contents give null instead of an
  // index out of range.
  if (Series < 0 || Series >= static_cast<int>(chart.Series.size())) return nullptr;
  const TChartSeries& s = chart.Series[static_cast<std::size_t>(Series)];
  if (Point < 0 || Point >= static_cast<int>(s.Points.size())) return nullptr;
  const int week = static_cast<int>(std::lround(s.Points[static_cast<std::size_t>(Point)].X));
  // The day number of the week's Monday in the series' own year. Year 2024 and week 27 give 1
  // July, and with day + 6 the period ends on Sunday 7 July.
  const std::int32_t day = IsoWeekMonday(s.Tag, week);
  // A member's login gets here only with "Bare mine leveringer" checked, so its own number is
  // right without testing the box again.
  const std::int32_t member = memberLogin_ ? memberFp_ : 0;
  TScreenArgs a;
  a.Table = TableList.Find("Levering");
  a.ViewType = LeveringView::ListType;
  a.ViewNo = LeveringDeskView::Third;
  a.P1 = 1;
  a.P2 = member;
  a.P3 = day;
  a.P4 = day + 6;
  // Every state (announced, in store, out of store): the deliveries the
  // point's kg were summed from, not only those taken out of store.
  a.Text = "0000    |" + salesOrg_ + "|" + mainGroup_ + "|" + subGroup_;
  const std::string period = " : " + DateText(true, true, day) + " - " + DateText(true, true, day + 6);
  const std::string what = " " + mainGroup_ + " " + subGroup_ + " for " + salesOrg_ + period;
  a.Caption = "¦Leveringer av" + what + "¦Deliveries of" + what + "¦Leveringar av" + what + "¦¦";
  a.Left = x() + 60;
  a.Top = y() + 60;
  // The screen is told not to place the window, as MoveInsideScreen does so below. It starts 60
  // pixels in from the graph's corner.
  a.Place = false;
  QWidget* w = OpenScreen("TLeveringOversikt", this, a);
  // Beside the graph, but on the screen.
  if (w) MoveInsideScreen(w, QPoint(x() + 60, y() + 60));
  return w;
}

TPrint* TLeveringKgGraf2::MakePrint(const std::string& PdfFile) {
  TdbView* deliveries = TableList.Find("Levering");
  const std::string title = deliveries ? LanText(deliveries->Caption2) : std::string("Levering");
  // A copy, which the paint function also captures by value. The report keeps showing this state
  // even if the graph is redrawn or closed while the print window is open.
  const TChart chart = Chart->Chart();
  // A chart without a size gets 640 by 400, so the drawing has proportions to work from.
  const QSize screen = Chart->size().isEmpty() ? QSize(640, 400) : Chart->size();
  return TPrint::DrawingReport(
      this, title,
      [chart](QPainter& Painter, const QRectF& Box) { chart.Paint(Painter, Box); }, screen, PdfFile);
}

void RegisterDeliveredKgGraph() {
  RegisterScreen("TLeveringKgGraf2", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    // The screen arguments are not used: opened by name, the graph takes the default range mode
    // and system number.
    return new TLeveringKgGraf2(Owner);
  });
}

#include "moc_DeliveredKgGraph.cpp"
