// The user log, the login graph, the sent-SMS list and the server's lists.

#include "shell/users/UserAdminViews.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "platform/charts/ChartWidget.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"
#include "records/ui/MeldingRecord.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
std::string S(const QString& Text) { return Text.toStdString(); }

std::int32_t Today() { return TodayDayNumber(); }

// The first column of a list that is not the attached-text mark.
std::int32_t FirstDataColumn(const TStrFpList& Lines) {
  // A column that is missing or whose trimmed title is exactly "T" is passed over. With no other
  // column, or no columns at all, the answer falls back to 0, so the caller gets an index in every
  // case.
  for (std::int32_t c = 0; c < Lines.ColumnCount(); ++c) {
    const TColumnCtl* col = Lines.Column(c);
    if (col && TrimText(col->Title) != "T") return c;
  }
  return 0;
}

// The filter bar of a period overview: the period and its refresh button,
// on a line below the toolbar.
void PeriodControls(QWidget* Panel, TMyLabel*& LFra, TMyDate*& Date1, TMyLabel*& LTil,
                    TMyDate*& Date2, TMyBitBtn*& BtnUpdate) {
  // The five controls go back through the reference parameters into the form's own fields. Both
  // overviews below read and set Date1 and Date2 right after this call, so it has to come first in
  // their constructors.
  TFilterRow bar(Panel, "FilterBar", 34, 700);
  LFra = bar.Label("Fra", "From", "Frå", "LFra");
  Date1 = bar.Date("Date1");
  LTil = bar.Label("Til", "To", "Til", "LTil");
  Date2 = bar.Date("Date2");
  BtnUpdate = bar.Refresh();
  bar.Finish();
  Panel->setFixedHeight(66);
}

}  // namespace

// ---------------------------------------------------------------------------
// TUserLogEdit

TUserLogFields::TUserLogFields(TRecordBuilder<TUserLogRecord>& F)
    : TRecordPanel(F, TPanelBox::Here) {
  SetRule({.ReadOnly = true});
  using R = TUserLogRecord;
  // Makes a reader for one time field, given as a member pointer. A time of zero or less becomes
  // an empty text, so a record without a logout time shows a blank field and not a date worked out
  // from zero.
  auto when = [](double R::*Field) {
    return [Field](const R& r) {
      return r.*Field > 0 ? DateTimeText(true, r.*Field) : std::string();
    };
  };
  EName = Text("¦Navn¦Name¦¦", &R::UserName, "EName", 30);
  EType = Count("¦Bruker Type¦User Type¦¦", &R::UserType, "EType");
  EFP = Count("¦Bruker Fp¦User Fp¦¦", &R::UserFp, "EFP");
  TLogin = Shown("¦Logget in¦Login¦¦", "TLogin", when(&R::LoginTime));
  TLogout = Shown("¦Logget ut¦Logout¦¦", "TLogout", when(&R::LogoutTime));
  // The current time is fetched inside the lambda, each time a record is shown, and not once when
  // the panel is built.
  TDuration = Shown("¦Tid¦Duration¦¦", "TDuration", [](const R& r) {
    return UserLogDurationText(r.LoginTime, r.LogoutTime, NowDateTime());
  });
  EExtra = Text("¦Ekstra¦Extra¦¦", &R::Extra, "EExtra", 40);
  EWinVersion = Text("Windows", &R::WinVersion, "EWinVersion", 31);
  EIP = Text("IP", &R::IP, "EIP", 30);
}

// Adds an edit box for a text that is worked out from the record and not stored in it. The first
// lambda given to Bind fills the box; the second leaves the record untouched and returns true.
// Text is captured by copy because the binding outlives this call. Inside this method the
// parameter also hides the panel's own Text method.
TMyEdit* TUserLogFields::Shown(const char* Caption, const char* Name,
                               std::function<std::string(const TUserLogRecord&)> Text) {
  TMyEdit* e = Add(Caption, NamedEdit(F.Target(), Name, F.CharWidth(20)));
  e->SetEditable(false);
  F.Bind(
      e, [e, Text](const TUserLogRecord& r) { e->SetStr(Text(r)); },
      [](TUserLogRecord&) { return true; });
  return e;
}

TUserLogEdit::TUserLogEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption_)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption_), Log(Fields) {
  setObjectName("UserLogEdit");
  FinishLayout();
  // The window is for looking only: the fields are read-only, there is no OK button to press, and
  // IsChanged below reports no change whatever the record holds.
  OKBtn->hide();
}

bool TUserLogEdit::IsChanged(const void*) { return false; }

// ---------------------------------------------------------------------------
// TUserLogOversikt

TUserLogOversikt::TUserLogOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TUserLogOversikt(Owner, Args.Table, std::string(), Args.P3, Args.P4, Args.P2) {}

// The constructor above, used with screen arguments, passes P3 and P4 as the first and last day,
// P2 as the user and an empty caption. The order here matters: the date boxes are created, then
// filled, then read by InitOverview and LoadList.
TUserLogOversikt::TUserLogOversikt(QWidget* Owner, TdbView* Table, const std::string& Caption_,
                                   std::int32_t FirstDay, std::int32_t LastDay,
                                   std::int32_t UserFp)
    : TdBForm(Owner, Table, TBareTag{}), userFp_(UserFp) {
  SetFormName("UserLogOversikt");
  PeriodControls(TopPanel, LFra, Date1, LTil, Date2, BtnUpdate);
  const std::int32_t today = Today();
  // A day number of zero or less means that end was not given. The two ends fall back separately:
  // with today as 45000 and nothing given, the period is 44970 to 45000.
  Date1->SetDayNumber(FirstDay > 0 ? FirstDay : today - 30);
  Date2->SetDayNumber(LastDay > 0 ? LastDay : today);
  InitOverview(UserLogView::PeriodType, 1, 1, Date1->GetDayNumber(), Date2->GetDayNumber(), userFp_,
               std::string(), 0);
  // Caption_ holds the text for several languages in one string. Each of the three is stored on
  // the form, and then the one for the current language is shown. With an empty caption this step
  // leaves the title alone.
  if (!Caption_.empty()) {
    for (int lan = 1; lan <= 3; ++lan) SetLanCaption(lan, LanString(static_cast<std::uint16_t>(lan), Caption_));
    SetCaption(LanText(Caption_));
  }
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { LoadList(); });
  LoadList();
}

bool TUserLogOversikt::LoadList() {
  TdbView* table = Table();
  if (!table) return false;
  // Asks for the same view as the constructor did, but with the dates now in the boxes, and fills
  // the existing View. A failed request does not skip the sorting or the status bar; the return
  // value tells the caller.
  const bool ok = table->RequestView(UserLogView::PeriodType, 1, 1, Date1->GetDayNumber(),
                                     Date2->GetDayNumber(), userFp_, std::string(), *View);
  // The column is looked up on each load, so that the list is not sorted on its mark column "T".
  View->SortByColumn(FirstDataColumn(View->LinkLines()), false);
  UpdateStatusBar();
  return ok;
}

// ---------------------------------------------------------------------------
// TMeldingOversikt

void DefaultMeldingPeriod(std::int32_t TodayNo, std::int32_t& FirstDay, std::int32_t& LastDay) {
  // The period runs from the first day of the previous month up to and including TodayNo. On 15
  // March 2024 it starts on 1 February 2024. On 10 January 2024 the month drops to 0, which is
  // turned into December of the year before, so it starts on 1 December 2023.
  int year = 0, month = 0, day = 0;
  DecodeDateValue(static_cast<double>(TodayNo), year, month, day);
  if (--month < 1) {
    month = 12;
    --year;
  }
  FirstDay = EncodeDayNumber(1, month, year);
  LastDay = TodayNo;
}

TMeldingOversikt::TMeldingOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TMeldingOversikt(Owner, Args.Table, Args.P3, Args.P4) {}

TMeldingOversikt::TMeldingOversikt(QWidget* Owner, TdbView* Table, std::int32_t FirstDay,
                                   std::int32_t LastDay)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("MeldingOversikt");
  PeriodControls(TopPanel, LFra, Date1, LTil, Date2, BtnUpdate);
  std::int32_t first = 0, last = 0;
  DefaultMeldingPeriod(Today(), first, last);
  // Each end falls back by itself, so a caller can give one day and leave the other as zero.
  Date1->SetDayNumber(FirstDay > 0 ? FirstDay : first);
  Date2->SetDayNumber(LastDay > 0 ? LastDay : last);
  InitOverview(MeldingView::PeriodType, 1, 1, Date1->GetDayNumber(), Date2->GetDayNumber(), 0,
               std::string(), 0);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { LoadList(); });
  LoadList();
}

bool TMeldingOversikt::LoadList() {
  TdbView* table = Table();
  if (!table) return false;
  // The 0 stands where the user log passes its user. Unlike that list, this one is not sorted
  // afterwards, so the rows keep the order the request leaves them in.
  const bool ok = table->RequestView(MeldingView::PeriodType, 1, 1, Date1->GetDayNumber(),
                                     Date2->GetDayNumber(), 0, std::string(), *View);
  UpdateStatusBar();
  return ok;
}

// ---------------------------------------------------------------------------
// TLoginGraph

std::array<std::int64_t, 12> LoginsPerMonth(std::int32_t Year, const std::string& DailyText) {
  // DailyText is a comma-separated list with one count per day, the first being 1 January. Each
  // value is added to the month its day falls in: "2,0,5" gives 7 in months[0], and a 32nd value
  // would go to February.
  std::array<std::int64_t, 12> months{};
  const std::int32_t first = EncodeDayNumber(1, 1, Year);
  // A year that has no valid day number gives twelve zeros.
  if (first <= 0) return months;
  std::int32_t day = first;
  std::size_t start = 0;
  // The test includes start equal to the size, where substr gives an empty part and does not
  // throw. An empty text or a trailing comma thus adds one more day with a count of zero, which
  // changes no sum.
  while (start <= DailyText.size()) {
    const std::size_t comma = DailyText.find(',', start);
    const std::string part =
        DailyText.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::int64_t n = 0;
    // A part that is empty, not a number or negative counts as zero but still uses up its day.
    // Skipping it would move the following counts one day back, and some of them into the wrong
    // month.
    if (!ParseInt64Text(TrimText(part), n) || n < 0) n = 0;
    int y = 0, m = 0, d = 0;
    DecodeDateValue(static_cast<double>(day), y, m, d);
    // Values past 31 December are dropped, so a list that is too long cannot spill into January of
    // the same array.
    if (y != Year) break;
    months[static_cast<std::size_t>(m - 1)] += n;
    ++day;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return months;
}

// Groups the digits in threes from the right: a space goes in where the number of digits still to
// come is a multiple of three. For 1234567 that is before the second and the fifth digit, so 2024
// gives "2024 1 234 567 login". A negative total is shown as 0.
std::string LoginSeriesTitle(std::int32_t Year, std::int64_t Total) {
  std::string digits = std::to_string(Total < 0 ? 0 : Total);
  std::string grouped;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped += ' ';
    grouped += digits[static_cast<std::size_t>(i)];
  }
  return std::to_string(Year) + " " + grouped + " login";
}

// UserLogTable may be null: DrawChart tests it and then leaves the graph empty.
TLoginGraph::TLoginGraph(QWidget* Owner, TdbView* UserLogTable)
    : TMyOverlappedForm(Owner), table_(UserLogTable) {
  setObjectName("LoginGraph");
  SetLanCaptions("Innlogginger pr måned", "Logins per month", "Innloggingar pr månad");
  SetCaption(LanText("¦Innlogginger pr måned¦Logins per month¦Innloggingar pr månad¦¦"));
  resize(820, 540);
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  main->addLayout(top);

  GPeriod = new TMyGroup("Periode", "Period", "Periode", this);
  GPeriod->setObjectName("GPeriod");
  GPeriod->SetLan(CurrentLan);
  auto* gp = new QHBoxLayout(GPeriod);
  LFra = NamedLabel(GPeriod, "", "Fra", "From", "Frå");
  ComboYear1 = new QComboBox(GPeriod);
  ComboYear1->setObjectName("ComboYear1");
  LTil = NamedLabel(GPeriod, "", "Til", "To", "Til");
  ComboYear2 = new QComboBox(GPeriod);
  ComboYear2->setObjectName("ComboYear2");
  gp->addWidget(LFra);
  gp->addWidget(ComboYear1);
  gp->addWidget(LTil);
  gp->addWidget(ComboYear2);
  top->addWidget(GPeriod);

  BtnPrint = NamedButton(this, "BtnPrint", "Skriv ut", "Print", "Skriv ut");
  BtnPDF = NamedButton(this, "BtnPDF", "Lag PDF", "Create PDF", "Lag PDF");
  top->addWidget(BtnPrint);
  top->addWidget(BtnPDF);
  GClipboard = new TMyGroup("Kopier data til utklippstavle", "Copy Data to Clipboard", "", this);
  GClipboard->setObjectName("GClipboard");
  GClipboard->SetLan(CurrentLan);
  auto* gc = new QHBoxLayout(GClipboard);
  BtnCopyClipBoardBMP = NamedButton(GClipboard, "BtnCopyClipBoardBMP", "Grafikk som et bilde",
                                    "Graph as a picture", "");
  gc->addWidget(BtnCopyClipBoardBMP);
  top->addWidget(GClipboard);
  top->addStretch(1);
  BtnClose = NamedButton(this, "BtnClose", "Lukk", "Close", "Lukk");
  top->addWidget(BtnClose, 0, Qt::AlignBottom);

  Chart = new TChartWidget(this);
  Chart->setObjectName("Chart");
  Chart->Chart().Title = LanText("¦Innlogginger pr måned¦Logins per month¦Innloggingar pr månad¦¦");
  Chart->Chart().Legend = TChartLegend::Shown;
  main->addWidget(Chart, 1);

  // The years 2009 up to now; "Fra" the previous year, "Til" this one.
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  // The max keeps at least the entry 2009 in both boxes, even when the computer's clock stands at
  // an earlier year.
  for (QComboBox* c : {ComboYear1, ComboYear2})
    for (int y = 2009; y <= std::max(year, 2009); ++y) c->addItem(QString::number(y));
  // The boxes are not editable, so a text that is not in the list leaves the choice as it was. In
  // 2009 there is no "2008", and "Fra" stays on its first entry, 2009.
  ComboYear1->setCurrentText(QString::number(year - 1));
  ComboYear2->setCurrentText(QString::number(year));

  // The year boxes are connected after they are filled and set. Connected earlier, each change of
  // index during the setup would run DrawChart with its queries to the server; now it runs once,
  // at the end of the constructor.
  connect(ComboYear1, &QComboBox::currentIndexChanged, this, [this] { DrawChart(); });
  connect(ComboYear2, &QComboBox::currentIndexChanged, this, [this] { DrawChart(); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
  connect(BtnPDF, &QPushButton::clicked, this, [this] { BtnPDFClick(); });
  connect(BtnCopyClipBoardBMP, &QPushButton::clicked, this, [this] { BtnCopyClipBoardBMPClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  // Closing the window also destroys it, so a plain pointer to it must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  DrawChart();
}

const TChart& TLoginGraph::ChartData() const { return Chart->Chart(); }

// Changes the widget's own chart in place: it is emptied and then gets one line per year. Every
// way out passes through Redraw, so an emptied or half-filled chart is shown too.
void TLoginGraph::DrawChart() {
  TChart& chart = Chart->Chart();
  chart.Clear();
  const int from = ComboInt(ComboYear1);
  const int to = ComboInt(ComboYear2);
  // A "Fra" later than "Til" gives an empty graph and no message, the same as a missing table or
  // server link.
  if (from <= 0 || to < from || !table_ || !dBLink || table_->TableNo <= 0) {
    Chart->Redraw();
    return;
  }
  for (int year = from; year <= to; ++year) {
    // The variables are made anew for each year because QueryDataBase both reads and writes them:
    // i1 and i2 take the first and last day in, and s1 brings the daily counts back.
    std::int32_t i1 = EncodeDayNumber(1, 1, year), i2 = EncodeDayNumber(31, 12, year), i3 = 0;
    std::string s1, s2, s3;
    // A failed query ends the loop, but the years already fetched stay in the chart.
    if (!dBLink->QueryDataBase(table_->TableNo, UserLogFn::LoginsPerDay, i1, i2, i3, s1, s2, s3))
      break;
    const auto months = LoginsPerMonth(year, s1);
    // The total is summed from the twelve months and not from the text, so the figure in the title
    // agrees with the points drawn.
    std::int64_t total = 0;
    for (auto n : months) total += n;
    auto& series = chart.AddSeries(TChartSeriesKind::Line, LoginSeriesTitle(year, total));
    series.Tag = year;
    // Every year uses the same positions 1 to 12, so the lines lie over each other and can be
    // compared month by month. Months without counts are drawn at zero.
    for (int m = 1; m <= 12; ++m)
      series.Points.push_back({static_cast<double>(m),
                               static_cast<double>(months[static_cast<std::size_t>(m - 1)]),
                               MonthNameLan(CurrentLan, m)});
  }
  Chart->Redraw();
}

void TLoginGraph::BtnPrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  // Set before the dialog opens, so landscape is the choice the user starts from. The page box is
  // worked out after the dialog and follows whatever paper and direction were picked there.
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter;
  // begin fails when the printer or its output file cannot be opened; nothing is printed then.
  if (!painter.begin(&printer)) return;
  // Across the whole page, not kept in proportion.
  const QRectF box(QPointF(0, 0),
                   QSizeF(printer.pageLayout().paintRectPixels(printer.resolution()).size()));
  // The box starts at 0,0 because the painter's origin is the corner of the printable area. Its
  // size is taken in pixels at the printer's own resolution.
  Chart->Chart().Paint(painter, box);
  painter.end();
}

TPrint* TLoginGraph::MakeChartPrint(const std::string& PdfFile) {
  // The report gets its own copy of the chart, captured by value in the drawing function. Choosing
  // other years in the window afterwards does not change a report that is already made.
  const TChart chart = Chart->Chart();
  // A chart widget with no width or no height yet would give the report an empty drawing size, so
  // 640 x 400 is used instead.
  const QSize screen = Chart->size().isEmpty() ? QSize(640, 400) : Chart->size();
  return TPrint::DrawingReport(
      this, LanText("¦Innlogginger pr måned¦Logins per month¦Innloggingar pr månad¦¦"),
      [chart](QPainter& Painter, const QRectF& Box) { chart.Paint(Painter, Box); }, screen, PdfFile);
}

void TLoginGraph::BtnPDFClick() {
  TPrint* print = MakeChartPrint(std::string());
  if (print) print->show();
}

void TLoginGraph::BtnCopyClipBoardBMPClick() {
  QApplication::clipboard()->setImage(Chart->Image());
}

// ---------------------------------------------------------------------------
// The server list windows

TAdminShowList::TAdminShowList(QWidget* Owner, std::int16_t Function, const std::string& Caption_)
    : TMyOverlappedForm(Owner), function_(Function) {
  // The constructor builds the window but does not load the list. The four windows below call
  // LoadList at the end of their own constructors, when their names and extra buttons are in
  // place; a call from here could only reach this class's own LoadList.
  SetLanCaptions(LanString(1, Caption_), LanString(2, Caption_), LanString(3, Caption_));
  SetCaption(LanText(Caption_));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(720, 420);
  auto* main = new QVBoxLayout(this);
  LB1 = new QListWidget(this);
  LB1->setObjectName("LB1");
  QFont mono("Monospace");
  // The hint makes Qt pick another typewriter font where there is no family called "Monospace".
  mono.setStyleHint(QFont::TypeWriter);
  LB1->setFont(mono);
  main->addWidget(LB1, 1);
  auto* buttons = new QHBoxLayout;
  // The button row must stay the second item of the main layout, after the list: TAdminShowUsers
  // finds it by that position and inserts its own buttons at fixed places in it.
  main->addLayout(buttons);
  BtnUpdate = NamedButton(this, "BtnUpdate", "Oppdater", "Refresh", "Oppdater");
  BtnCopy = NamedButton(this, "BtnCopy", "Kopier", "Copy", "Kopier");
  BtnCopy->SetHints("Kopier til utklippstavle", "Copy to clipboard", "");
  BtnClose = NamedButton(this, "BtnClose", "Lukk", "Close", "Lukk");
  buttons->addWidget(BtnUpdate);
  buttons->addWidget(BtnCopy);
  buttons->addStretch(1);
  buttons->addWidget(BtnClose);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { LoadList(); });
  connect(BtnCopy, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  CentreOnOwner();
}

void TAdminShowList::CentreOnOwner() { CentreOnOwnerForm(this, parentWidget()); }

// Fetches the text for this window's function number and shows it line by line. It returns false
// without a server link, when the query fails and when the server refuses; in these cases the list
// keeps the lines it had. An answer with no text at all is not taken as a refusal and empties the
// list.
bool TAdminShowList::LoadList() {
  if (!dBLink) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(0, function_, i1, i2, i3, s1, s2, s3)) return false;
  // A refusal: the reason in the first text, nothing else.
  if (i1 == 0 && s2.empty() && !s1.empty()) {
    UiBridge().MessageDlg(s1, TMsgDlgType::Error, mbOK);
    return false;
  }
  ShowLines(s1);
  return true;
}

// Replaces the whole list. A line ends at CR, LF or the pair CR LF, and empty lines are left out:
// "a\r\nb\n\nc" gives the three items a, b and c. The last line needs no line end.
void TAdminShowList::ShowLines(const std::string& Text) {
  LB1->clear();
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find_first_of("\r\n", start);
    const std::string line = Text.substr(start, end == std::string::npos ? std::string::npos
                                                                         : end - start);
    if (!line.empty()) LB1->addItem(Q(line));
    if (end == std::string::npos) break;
    if (Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

std::vector<std::string> TAdminShowList::Lines() const {
  std::vector<std::string> out;
  for (int i = 0; i < LB1->count(); ++i) out.push_back(S(LB1->item(i)->text()));
  return out;
}

// Copies the whole list, not just the selected line. Each line ends with CR LF, the last one
// included.
void TAdminShowList::CopyToClipboard() {
  std::string text;
  for (const auto& l : Lines()) text += l + "\r\n";
  QApplication::clipboard()->setText(Q(text));
}

TAdminShowUsers::TAdminShowUsers(QWidget* Owner)
    : TAdminShowList(Owner, ServerFn::LoggedInUsers,
                     "¦Innloggede brukere¦Logged-in users¦Innlogga brukarar¦¦") {
  setObjectName("AdminShowUsers");
  BtnLogOut = NamedButton(this, "BtnLogOut", "Logg ut", "Logout", "Logg ut");
  BtnUnlockUser =
      NamedButton(this, "BtnUnlockUser", "Opphev låsing", "Unlock records", "Opphev låsing");
  // Item 1 of the main layout is the button row. It holds Refresh, Copy, the stretch and Close, so
  // places 2 and 3 put the new buttons after Copy and leave Close at the right edge.
  if (auto* row = qobject_cast<QHBoxLayout*>(layout()->itemAt(1)->layout())) {
    row->insertWidget(2, BtnLogOut);
    row->insertWidget(3, BtnUnlockUser);
  }
  connect(BtnLogOut, &QPushButton::clicked, this, [this] { BtnLogOutClick(); });
  connect(BtnUnlockUser, &QPushButton::clicked, this, [this] { BtnUnlockUserClick(); });
  LoadList();
}

bool TAdminShowUsers::LoadList() {
  if (!dBLink) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(0, Function(), i1, i2, i3, s1, s2, s3)) return false;
  // The same test for a refusal as in the base class. It comes before the list and the caption are
  // touched, so both stay as they were.
  if (i1 == 0 && s2.empty() && !s1.empty()) {
    UiBridge().MessageDlg(s1, TMsgDlgType::Error, mbOK);
    return false;
  }
  ShowLines(s1);
  // Has to follow ShowLines, because the number is the count of items now in the list. The
  // server's second text is the heading: "Users" with three lines gives "Users (3)".
  SetCaption(s2 + " (" + std::to_string(LB1->count()) + ")");
  return true;
}

// Reads the number between the first "ID=" and the next comma, or the end of the line: "Ola,
// ID=42, x" gives 42. Id is set to 0 first, so it holds 0 whenever the answer is false.
bool TAdminShowUsers::LineUserId(const std::string& Line, std::int32_t& Id) {
  Id = 0;
  const std::size_t at = Line.find("ID=");
  if (at == std::string::npos) return false;
  const std::size_t from = at + 3;
  const std::size_t comma = Line.find(',', from);
  const std::string text =
      Line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
  // Digits only (a sign or letters are no user id).
  const std::string digits = TrimText(text);
  // At most nine digits are taken, so the largest value is 999999999. That fits in 32 bits, and
  // stoi below cannot throw for a number out of range.
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  Id = std::stoi(digits);
  return true;
}

bool TAdminShowUsers::SelectedUserId(std::int32_t& Id, std::string& Line) {
  QListWidgetItem* item = LB1->currentItem();
  // In a Qt list an item can be the current one without being selected, so both are tested.
  // Otherwise the buttons could act on a user who is not marked on the screen.
  if (!item || !item->isSelected()) {
    UiBridge().MessageDlg("¦Ingen valgt¦None selected¦¦", TMsgDlgType::Information, mbOK);
    return false;
  }
  Line = S(item->text());
  if (!LineUserId(Line, Id)) {
    // LineUserId gives back no text when it fails, so the part after "ID=" is cut out again for
    // the message. A line without "ID=" is shown whole.
    const std::size_t at = Line.find("ID=");
    std::string text = at == std::string::npos ? Line : Line.substr(at + 3);
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos) text = text.substr(0, comma);
    UiBridge().MessageDlg("Error decoding UserID: " + text, TMsgDlgType::Error, mbOK);
    return false;
  }
  return true;
}

void TAdminShowUsers::BtnLogOutClick() {
  std::int32_t id = 0;
  std::string line;
  if (!SelectedUserId(id, line) || !dBLink) return;
  // The question repeats the chosen line, so the administrator sees which user is meant. Anything
  // but OK leaves without asking the server.
  if (UiBridge().MessageDlg("¦Vil du logge ut¦Do you want to log out¦¦\r\n" + line,
                            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
    return;
  std::int32_t i1 = id, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // i1 takes the user id in and brings the result back. Zero together with a text is a refusal,
  // and the text is shown. The list is loaded again whether the call succeeded or not.
  if (dBLink->QueryDataBase(0, ServerFn::LogOutUser, i1, i2, i3, s1, s2, s3) && i1 == 0 &&
      !s1.empty())
    UiBridge().MessageDlg(s1, TMsgDlgType::Error, mbOK);
  LoadList();
}

void TAdminShowUsers::BtnUnlockUserClick() {
  std::int32_t id = 0;
  std::string line;
  if (!SelectedUserId(id, line) || !dBLink) return;
  if (UiBridge().MessageDlg("¦Vil du låse opp alle poster til¦Do you want to unlock all records "
                            "belonging to¦¦\r\n" +
                                line,
                            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
    return;
  std::int32_t i1 = id, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // A query that fails ends here without a message. Unlike the logout, this action does not load
  // the list again.
  if (!dBLink->QueryDataBase(0, ServerFn::UnlockUser, i1, i2, i3, s1, s2, s3)) return;
  if (i1 == 0 && !s1.empty()) {
    UiBridge().MessageDlg(s1, TMsgDlgType::Error, mbOK);
    return;
  }
  // i2 went in as 0 and comes back as the number of records unlocked.
  UiBridge().MessageDlg(std::to_string(i2) + " ¦poster låst opp¦records unlocked¦¦",
                        TMsgDlgType::Information, mbOK);
}

TAdminShowTransactions::TAdminShowTransactions(QWidget* Owner)
    : TAdminShowList(Owner, ServerFn::Transactions,
                     "¦Åpne transaksjoner¦Open transactions¦Opne transaksjonar¦¦") {
  // This window and the two after it use the list as the base class builds it. They differ in the
  // function number asked for, the caption and the object name.
  setObjectName("AdminShowTransactions");
  LoadList();
}

TAdminShowUserLog::TAdminShowUserLog(QWidget* Owner)
    : TAdminShowList(Owner, ServerFn::UserLog, "¦Brukerlogg på serveren¦Server user log¦¦") {
  setObjectName("AdminShowUserLog");
  LoadList();
}

TAdminShowErrors::TAdminShowErrors(QWidget* Owner)
    : TAdminShowList(Owner, ServerFn::Errors, "¦Feillogg på serveren¦Server error log¦¦") {
  setObjectName("AdminShowErrors");
  LoadList();
}

#include "moc_UserAdminViews.cpp"
