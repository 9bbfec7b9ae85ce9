// The sales graph: kroner delivered on orders per week.

#include "orders/sales/BestillingKrGraf.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/PressFilter.h"
#include "platform/charts/ChartWidget.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingSalesViews.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/print/Print.h"

namespace {

// Weekly sums are fetched from the server one year at a time and drawn as one line per year, while
// the same pass builds the text for the clipboard. The choices of item group, customer, period and
// accumulation all lead to FKChanged, which rebuilds the chart and the text from scratch. The
// customer is kept in two forms: the member number goes to the server with the sums, and the
// record number opens the order overview. A year is stored as the tag of its series, which is how
// a click on a line finds the year again.
constexpr int kFirstYear = 2006;
// Sizes the server's reply, the columns of the clipboard text and the week boxes alike.
constexpr int kWeeks = BestillingSalesFn::WeekCount;
// The member search list the customer is chosen from.
constexpr std::int16_t kCustomerSearchView = 12;
// The order overview's option that lists the delivered orders.
constexpr std::uint32_t kDeliveredOrders = 0x40000;
// The order overview's plain lines (its view 3 is the phone orders' list).
constexpr std::int16_t kOverviewType = 1002;
constexpr std::int16_t kOverviewLines = 1;

int YearNow() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(NowDateTime(), y, m, d);
  return y;
}

// A year box's whole number; the current year when it holds none.
int YearIn(const QComboBox* Box) {
  std::int32_t y = 0;
  if (ParseIntText(TrimText(Box->currentText().toStdString()), y)) return y;
  return YearNow();
}

// The caller passes the outer limit as the default, 1 for the start and kWeeks for the end, so an
// unreadable box widens the period instead of emptying it. A number that can be read is returned
// without a range check.
int WeekIn(const QComboBox* Box, int Default) {
  std::int32_t w = 0;
  if (ParseIntText(TrimText(Box->currentText().toStdString()), w)) return w;
  return Default;
}

}  // namespace

// One server query for one year. The result is set to kWeeks zeros before anything can fail, so a
// caller may index all the weeks even when false is returned.
bool SalgKrPerWeek(std::int32_t Year, std::int32_t MemberNo, const std::string& MainGroup,
                   const std::string& SubGroup, std::vector<double>& Weeks) {
  Weeks.assign(kWeeks, 0.0);
  if (!dBLink || !dBBestilling) return false;
  float buffer[kWeeks] = {};
  // The reply is written straight into the float array, so both sizes must agree to the byte; 53
  // weeks of four bytes make 212.
  static_assert(sizeof buffer == BestillingSalesFn::ReplySize);
  std::int32_t i1 = Year, i2 = MemberNo;
  // Both groups travel in one text with a bar between them: "10" and "20" become "10|20", and two
  // empty groups become "|".
  std::string text = MainGroup + "|" + SubGroup;
  if (!dBLink->QueryDatabase2(dBBestilling->TableNo, BestillingSalesFn::KrPerWeek, i1, i2, text,
                              buffer, BestillingSalesFn::ReplySize))
    return false;
  for (int w = 0; w < kWeeks; ++w) {
    // Little-endian single floats, as the machine holds them.
    const float v = buffer[w];
    // A value that is not a finite number becomes 0, because a single one would spoil the year's
    // total and each accumulated point after it.
    Weeks[static_cast<std::size_t>(w)] = std::isfinite(v) ? static_cast<double>(v) : 0.0;
  }
  return true;
}

// Builds the controls, gives them their opening values and only then connects the signals.
// building_ stays true meanwhile, so the server is first asked once, by the call at the end.
TBestillingKrGraf::TBestillingKrGraf(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("BestillingKrGraf");
  SetLanCaptions("Bestillinger - kr levert pr uke", "Orders - kr delivered per week",
                 "Bestillingar - kr levert pr veke");
  resize(1000, 640);
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  main->addLayout(top);

  auto* select = new TMyGroup("Velg", "Select", "Vel", this);
  select->setObjectName("GVelg");
  select->SetLan(CurrentLan);
  auto* gs = new QGridLayout(select);
  FKHovedGruppe = new TFKLookup(select);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("V1");
  FKUnderGruppe = new TFKLookup(select);
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  FKUnderGruppe->SetFKCode("V2|V1");
  EMedlem = new TMyEdit(select);
  EMedlem->setObjectName("EMedlem");
  // The customer cannot be typed. SetCustomer writes the text, and a press on the field opens the
  // member search through the event filter installed further down.
  EMedlem->setReadOnly(true);
  EMedlem->setMinimumWidth(220);
  gs->addWidget(NamedLabel(select, "LHovedGruppe", "Hovedgruppe", "Main group", "Hovudgruppe"), 0, 0);
  gs->addWidget(FKHovedGruppe, 0, 1);
  gs->addWidget(NamedLabel(select, "LUnderGruppe", "Undergruppe", "Sub group", "Undergruppe"), 1, 0);
  gs->addWidget(FKUnderGruppe, 1, 1);
  gs->addWidget(NamedLabel(select, "LMedlem", "Kunde", "Customer", "Kunde"), 2, 0);
  gs->addWidget(EMedlem, 2, 1);
  top->addWidget(select);

  auto* period = new TMyGroup("Periode", "Period", "Periode", this);
  period->setObjectName("GPeriode");
  period->SetLan(CurrentLan);
  auto* gp = new QGridLayout(period);
  ComboYear1 = new QComboBox(period);
  ComboYear1->setObjectName("ComboYear1");
  ComboYear2 = new QComboBox(period);
  ComboYear2->setObjectName("ComboYear2");
  ComboWeek1 = new QComboBox(period);
  ComboWeek1->setObjectName("ComboWeek1");
  ComboWeek2 = new QComboBox(period);
  ComboWeek2->setObjectName("ComboWeek2");
  gp->addWidget(NamedLabel(period, "LAar", "År", "Year", "År"), 0, 1);
  gp->addWidget(NamedLabel(period, "LUke", "Uke", "Week", "Veke"), 0, 2);
  gp->addWidget(NamedLabel(period, "LFra", "Fra", "From", "Frå"), 1, 0);
  gp->addWidget(ComboYear1, 1, 1);
  gp->addWidget(ComboWeek1, 1, 2);
  gp->addWidget(NamedLabel(period, "LTil", "Til", "To", "Til"), 2, 0);
  gp->addWidget(ComboYear2, 2, 1);
  gp->addWidget(ComboWeek2, 2, 2);
  CAccumulert = NamedCheck(period, "CAccumulert", "Akkumulert graf", "Accumulated graph",
                           "Akkumulert graf");
  gp->addWidget(CAccumulert, 3, 0, 1, 3);
  top->addWidget(period);

  auto* copy = new TMyGroup("Kopier data til utklippstavle", "Copy data to clipboard",
                            "Kopier data til utklippstavla", this);
  copy->setObjectName("GKopier");
  copy->SetLan(CurrentLan);
  auto* gc = new QVBoxLayout(copy);
  BtnCopyClipBoardText = NamedButton(copy, "BtnCopyClipBoardText", "Numerisk data som tekst",
                                     "Numeric data as text", "Numeriske data som tekst");
  BtnCopyClipBoardBMP = NamedButton(copy, "BtnCopyClipBoardBMP", "Grafikk som et bilde",
                                    "Graph as a picture", "Grafikk som eit bilete");
  gc->addWidget(BtnCopyClipBoardText);
  gc->addWidget(BtnCopyClipBoardBMP);
  top->addWidget(copy);
  auto* buttons = new QVBoxLayout();
  BtnPrint = NamedButton(this, "BtnPrint", "Skriv ut", "Print", "Skriv ut");
  BtnPDF = NamedButton(this, "BtnPDF", "Lag PDF", "Make PDF", "Lag PDF");
  BtnClose = NamedButton(this, "BtnClose", "Lukk", "Close", "Lukk");
  buttons->addWidget(BtnPrint);
  buttons->addWidget(BtnPDF);
  buttons->addStretch(1);
  buttons->addWidget(BtnClose);
  top->addLayout(buttons);
  top->addStretch(1);

  Chart1 = new TChartWidget(this);
  Chart1->setObjectName("Chart1");
  Chart1->Chart().LeftAxisTitle = "Kr";
  main->addWidget(Chart1, 1);

  // Opening: every customer; the years from 2006 to this one, last year to
  // this year; weeks 1 to 53.
  EMedlem->SetStr(LanText("¦Velg kunde¦Select customer¦Vel kunde¦¦"));
  const int year = YearNow();
  for (QComboBox* c : {ComboYear1, ComboYear2})
    for (int y = kFirstYear; y <= year; ++y) c->addItem(QString::number(y));
  // The last entry is this year, so the one before it is last year: with 2006 to 2024 there are 19
  // entries and index 17 is 2023. A list with one year keeps its first entry.
  if (ComboYear1->count() > 1) ComboYear1->setCurrentIndex(ComboYear1->count() - 2);
  ComboYear2->setCurrentIndex(ComboYear2->count() - 1);
  for (QComboBox* c : {ComboWeek1, ComboWeek2})
    for (int w = 1; w <= kWeeks; ++w) c->addItem(QString::number(w));
  ComboWeek1->setCurrentIndex(0);
  ComboWeek2->setCurrentIndex(kWeeks - 1);
  // A member's or customer's own login sees its own orders.
  ownLogin_ = LoginProfile.MemberLogin || LoginProfile.ProducerLogin || LoginProfile.CustomerLogin;
  // Done before the first drawing, so that drawing already shows the login's own customer;
  // EMedlemClick later refuses to change it.
  if (ownLogin_ && LoginProfile.MemberFp > 0) SetCustomer(LoginProfile.MemberFp);

  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    // The sub group box is given its new main group before the redraw, because FKChanged reads
    // both boxes.
    FKUnderGruppe->ChangeMaster(TrimText(FKHovedGruppe->Text()));
    FKChanged();
  };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { FKChanged(); };
  for (QComboBox* c : {ComboYear1, ComboYear2, ComboWeek1, ComboWeek2})
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { FKChanged(); });
  connect(CAccumulert, &QCheckBox::clicked, this, [this] { FKChanged(); });
  EMedlem->installEventFilter(new TPressFilter(EMedlem, [this] { EMedlemClick(); }));
  connect(BtnCopyClipBoardText, &QPushButton::clicked, this, [this] {
    // Copies the text kept from the last drawing, without asking the server again.
    QApplication::clipboard()->setText(QString::fromStdString(text_));
  });
  connect(BtnCopyClipBoardBMP, &QPushButton::clicked, this, [this] {
    QApplication::clipboard()->setImage(Chart1->Image());
  });
  connect(BtnPrint, &QPushButton::clicked, this, [this] {
    // An empty file name asks for a preview, which is shown here; the PDF button opens the same
    // preview.
    if (TPrint* print = MakePdf(std::string())) print->show();
  });
  connect(BtnPDF, &QPushButton::clicked, this, [this] {
    if (TPrint* print = MakePdf(std::string())) print->show();
  });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(Chart1, &TChartWidget::SeriesClicked, this,
          [this](int Series, int) { Chart1ClickSeries(Series); });
  // The form deletes itself when it closes, so a pointer to it must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  building_ = false;
  FKChanged();
}

// Fetches and draws the whole graph again, with one query per year: 2006 to 2024 costs 19 queries
// on each change of a box.
void TBestillingKrGraf::FKChanged() {
  if (building_) return;
  const bool accumulated = CAccumulert->isChecked();
  TChart& chart = Chart1->Chart();
  chart.Title = accumulated ? "Akkumulert kr levert" : "Kr levert pr uke";
  const int y1 = YearIn(ComboYear1), y2 = YearIn(ComboYear2);
  const int w1 = WeekIn(ComboWeek1, 1), w2 = WeekIn(ComboWeek2, kWeeks);
  const std::string main = TrimText(FKHovedGruppe->Text());
  const std::string sub = TrimText(FKUnderGruppe->Text());
  // The series are removed first, so if the first year lies after the last one the loop adds
  // nothing and the chart ends up empty with its legend hidden.
  chart.Series.clear();
  std::string text = "Uke\t";
  // The text has a column for each week of the year, whatever period is chosen for the chart.
  for (int w = 1; w <= kWeeks; ++w) text += std::to_string(w) + "\t";
  text += "\r\n";
  std::vector<double> weeks;
  // At most the years the boxes offer, whatever they hold.
  for (int y = y1; y <= y2 && y - y1 < 200; ++y) {
    // The result is not tested: for a year the server did not answer, the weeks are all zero and
    // the year still gets its line and its row.
    SalgKrPerWeek(y, memberNo_, main, sub, weeks);
    text += std::to_string(y) + "\t";
    TChartSeries& s = chart.AddSeries(TChartSeriesKind::Line, std::to_string(y));
    // Chart1ClickSeries reads the year from here; the title is no use for that, since it also
    // holds the sum.
    s.Tag = y;
    double sum = 0;
    for (int w = 1; w <= kWeeks; ++w) {
      const double v = weeks[static_cast<std::size_t>(w - 1)];
      // The clipboard gets the kroner of the single week even when the chart is accumulated.
      text += FloatText(0, v) + "\t";
      // Summing starts at week 1, not at the first week shown. With 100, 200 and 50 kr in weeks 1
      // to 3 and the period set to weeks 2 to 3, the accumulated points are 300 and 350.
      sum += v;
      if (w >= w1 && w <= w2)
        s.Points.push_back({static_cast<double>(w), accumulated ? sum : v, std::to_string(w)});
    }
    // Replaces the plain year given when the series was added. The sum covers the whole year, also
    // when fewer weeks are drawn.
    s.Title = std::to_string(y) + " " + FloatGroupedText(0, sum) + " kr";
    text += "\r\n";
  }
  text_ = "Kr pr uke \r\n" + text;
  chart.Legend = chart.Series.empty() ? TChartLegend::Hidden : TChartLegend::Shown;
  // The series were changed directly in the widget's chart, so the widget has to be told to draw
  // again.
  Chart1->Redraw();
}

// Sets the customer, the field and the window caption together but does not draw; the caller
// follows up with FKChanged. A number of 0 or less, or a record that cannot be read, means every
// customer.
void TBestillingKrGraf::SetCustomer(std::int32_t MemberFp) {
  TMedlemRecord m{};
  if (MemberFp <= 0 || !dBMedlem || !dBMedlem->GetRecord(MemberFp, &m)) {
    memberNo_ = 0;
    memberFp_ = 0;
    memberName_.clear();
    EMedlem->SetStr(LanText("¦Velg kunde¦Select customer¦Vel kunde¦¦"));
    SetLanCaptions("Bestillinger - kr levert pr uke", "Orders - kr delivered per week",
                   "Bestillingar - kr levert pr veke");
    return;
  }
  memberNo_ = m.MedlemsNr;
  memberFp_ = MemberFp;
  memberName_ = TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get());
  const std::string shown = std::to_string(memberNo_) + " " + memberName_;
  EMedlem->SetStr(shown);
  const std::string caption = "Bestillinger for " + shown;
  SetLanCaptions(caption, caption, caption);
}

// The search starts at the present customer and hands the chosen record number back in recNo.
// Result 8 clears the customer, OK with a valid number takes the new one, and anything else leaves
// both customer and graph untouched.
void TBestillingKrGraf::EMedlemClick() {
  if (ownLogin_ || !dBMedlem) return;
  std::int32_t recNo = memberFp_;
  const std::int32_t result = SearchMedlem(this, dBMedlem, kCustomerSearchView, "", recNo);
  if (result == 8) {
    SetCustomer(0);
  } else if (result == mrOk && recNo > 0) {
    SetCustomer(recNo);
  } else {
    return;  // cancelled: the customer stays
  }
  FKChanged();
}

// Opens the orders behind a line. The index is checked against the current series, since the chart
// is rebuilt at each change.
QWidget* TBestillingKrGraf::Chart1ClickSeries(int Series) {
  if (LoginProfile.MemberLogin) return nullptr;
  const TChart& chart = Chart1->Chart();
  if (Series < 0 || Series >= static_cast<int>(chart.Series.size()) || !dBBestilling)
    return nullptr;
  const int year = chart.Series[static_cast<std::size_t>(Series)].Tag;
  TScreenArgs a;
  a.Table = dBBestilling;
  a.ViewType = kOverviewType;
  a.ViewNo = kOverviewLines;
  // The delivered orders (the overview's option for them) by their
  // delivered date, of the customer by its member record number: the
  // deliveries whose kroner the line draws.
  a.P1 = 1 | kDeliveredOrders;
  // The record number, not the member number used for the sums; 0 when no customer is chosen.
  a.P2 = memberFp_;
  a.Text = "F";
  // The overview covers 1 January to 31 December of the clicked year, even when the graph shows
  // only some of its weeks.
  a.P3 = static_cast<std::int32_t>(EncodeDateValue(year, 1, 1));
  a.P4 = static_cast<std::int32_t>(EncodeDateValue(year, 12, 31));
  a.Caption = "¦Leveringer av¦Deliveries of¦Leveringar av¦¦ ";
  a.Options = {"NoAddCopyDelete"};
  a.Left = 60;
  a.Top = 60;
  a.Place = false;
  QWidget* w = OpenScreen("TdBForm", this, a);
  // Placed slightly down and to the right of this form, so the graph stays partly visible behind
  // it.
  if (w) w->move(x() + 60, y() + 60);
  return w;
}

TPrint* TBestillingKrGraf::MakePdf(const std::string& PdfFile) {
  // The chart is copied, and the drawing function holds its own copy, so the report can still
  // paint after this form has redrawn its chart or closed.
  const TChart chart = Chart1->Chart();
  // A chart widget without a size yet would give the report an empty area, so 640 by 400 is used
  // then.
  const QSize screen = Chart1->size().isEmpty() ? QSize(640, 400) : Chart1->size();
  return TPrint::DrawingReport(
      this, windowTitle().toStdString(),
      [chart](QPainter& Painter, const QRectF& Box) { chart.Paint(Painter, Box); }, screen, PdfFile);
}

// The screen is opened by this name; its arguments are ignored, so it starts with the
// constructor's own choices.
void RegisterBestillingKrGraf() {
  RegisterScreen("TBestillingKrGraf", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TBestillingKrGraf(Owner);
  });
}

#include "moc_BestillingKrGraf.cpp"
