// The production plan to the buyer: the form, the rows built from the
// delivery history, and the sending.

#include "products/ZadoProdPlan.h"

#include <QDesktopServices>
#include <QFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "records/fields/FeltRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "products/KvoteWeeks.h"
#include "products/MyKvote.h"
#include "products/ZadoProdPlanHentFelt.h"
#include "products/ZadoProdPlanService.h"
#include "records/products/ZadoProdPlanLists.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// The layout of the rows (pixels).
constexpr int kNameX = 8, kNameWidth = 140;
// The step is the field width plus a gap: years are 50 wide every 58 pixels, so they start at 156,
// 214, 272 and so on. Widening a field without its step makes neighbours overlap.
constexpr int kYearX = 156, kYearStep = 58, kYearWidth = 50;
constexpr int kWeekX = 4, kWeekStep = 48, kWeekWidth = 44;
// The same row positions are used in RowPanel and in the weeks panel, so row 2 (index 1) is at y
// 84 in both. The names and years stay level with their weeks only while both use these values.
constexpr int kRowY = 60, kRowStep = 24, kFieldHeight = 21;
constexpr int kYearHeadY = 44, kWeekHeadY = 42, kWeekDateY = 26;
constexpr int kTopHeight = 150;
// How far left of the first filled week the view starts. For index 20 it gives 4 + 48 * 20 - 52 =
// 912, which is one week column earlier, so the week before the harvest starts is visible too.
constexpr int kScrollLead = 52;

const char* const kQuotaKey = "ZADO";
const char* const kQuotaInfo = "Generert vha ZADO produksjonsplanlegging";

// The outer trim removes the joining blank when one of the two names is empty.
std::string MemberFirstLast(const TMedlemRecord& M) {
  return TrimText(TrimText(M.ForNavn.get()) + " " + TrimText(M.EtterNavn.get()));
}

// Rounds to the nearest kilogram, halves away from zero (12.5 gives 13). Weeks are rounded one by
// one, so their sum can differ from the rounded year figure by a few kilograms.
std::int32_t WholeKg(double Kg) { return static_cast<std::int32_t>(std::llround(Kg)); }

// Drops the fraction of the date value, as the list requests and the member table take days as
// whole numbers.
std::int32_t DayOf(int Year, int Month, int Day) {
  return static_cast<std::int32_t>(EncodeDateValue(Year, Month, Day));
}

// The headings of the plan stand out in bold.
template <class T>
T* Bold(T* Control) {
  QFont f = Control->font();
  f.setBold(true);
  Control->setFont(f);
  return Control;
}

// An empty or unreadable field counts as 0, so the sums and the additions in BuildRows need no
// test for blank cells.
std::int32_t FieldInt(const TMyEdit* E) {
  std::int32_t v = 0;
  return ParseIntText(TrimText(E->GetStr()), v) ? v : 0;
}

// The table number of a table object of the run by its name; 0 when the
// run has none (the plan then finds nothing there).
std::int32_t PlanTableNo(const char* Name) {
  const TdbView* t = TableList.Find(Name);
  return t ? t->TableNo : 0;
}

// The cells and record numbers of the lines of a one-column list (below its
// head lines). An answer of another shape (the server answering with a
// login's own records instead of the list asked for) gives nothing.
std::vector<std::pair<std::string, std::int32_t>> PlanListCells(
    std::int32_t Table, std::int16_t ViewType, std::int16_t ViewNo, std::uint32_t RecMask,
    std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& Filter) {
  // A missing link, an unknown table and a refused request all give the same empty result as a
  // list without lines. Callers therefore treat a failure as "no data" and go on to their own
  // fallbacks.
  std::vector<std::pair<std::string, std::int32_t>> out;
  if (!dBLink || Table <= 0) return out;
  TStrFpList list;
  if (!dBLink->RequestList(Table, ViewType, ViewNo, RecMask, L1, L2, L3, Filter, list, false))
    return out;
  if (list.ColumnCount() != 1) return out;
  // Foot lines are left out as well as head lines: 57 lines with 3 head lines and 1 foot line give
  // rows 3 to 55, that is 53 cells. Curves depends on that exact count.
  for (std::int32_t row = list.HeadLines; row < list.Count() - list.FootLines; ++row)
    out.emplace_back(TrimText(std::string(CellOfLine(list.LineTextView(row), 0))), list.GetFp(row));
  return out;
}

void Tell(QWidget* Owner, const std::string& Text) {
  LanMessageDlg(Owner, Text, TMsgDlgType::Information, mbOK);
}

bool Ask(QWidget* Owner, const std::string& Text) {
  // Only an explicit Yes counts; closing the box in another way is taken as No.
  return LanMessageDlg(Owner, Text, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

// The plan's files below the working folder's TMP.
bool WritePlanFile(const std::string& Xml, const char* Name) {
  // The error code overload keeps a folder problem from throwing. If the folder could not be made,
  // it is left to the file write below to report it in the result.
  std::error_code ec;
  std::filesystem::create_directories(LocalPath("TMP"), ec);
  return ReplaceFileText(Xml, std::string("TMP\\") + Name);
}

}  // namespace

// ---------------------------------------------------------------------------

TZadoProdPlanlegging::TZadoProdPlanlegging(QWidget* Owner, std::int32_t MedlemFp,
                                           std::int32_t Year)
    : TMyOverlappedForm(Owner), memberFp_(MedlemFp), year_(Year) {
  setObjectName("ZadoProdPlanlegging");
  SetLanCaptions("Zidezoreveduz produksjonsplanlegging", "Zidezoreveduz production planning",
                 "Zidezoreveduz produksjonsplanlegging");
  // A constructor cannot return a failure, so the outcome is kept in memberLoaded_. The form is
  // still built in full with an empty member, and OpenZadoProdPlan discards it afterwards.
  if (dBMedlem && MedlemFp > 0) memberLoaded_ = dBMedlem->GetRecord(MedlemFp, &member_);

  PlaceLabel(Bold(NamedLabel(this, "", "1. Velg hovedgruppe")), 8, 8);
  PlaceLabel(Bold(NamedLabel(this, "", "2. Eventuelt juster kg år eller uke")), 260, 8);
  PlaceLabel(Bold(NamedLabel(this, "", "3. Send data til Zidezoreveduz, og bekreft levering")),
             560, 8);

  PlaceLabel(NamedLabel(this, "", "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"), 8, 34);
  FKHovedgruppe = new TFKLookup(this);
  FKHovedgruppe->setObjectName("FKHovedgruppe");
  FKHovedgruppe->SetFKCode("F1");
  FKHovedgruppe->setGeometry(100, 30, 150, 22);
  // Only the main groups of the member's fields in the plan's years.
  FKHovedgruppe->LookupFillList = [this](TdBLookupBase*, std::int16_t, std::int16_t, std::uint32_t,
                                         std::int32_t, std::int32_t, std::int32_t,
                                         const std::string&, TStrFpList& List) {
    // The groups are asked for again at each fill and get record number 0, so the rest of the form
    // works from the combo's text and not from a record number.
    for (const std::string& group : MemberMainGroups()) List.AddLine(group, 0);
  };

  CKlasse1 = new TMyCheck("Bare klasse 1", "Class 1 only", "Berre klasse 1", this);
  CKlasse1->setObjectName("CKlasse1");
  CKlasse1->SetLan(CurrentLan);
  // Must be set before EmptyRows runs below, because MakeRow reads this box to decide whether the
  // new fields can be edited. The toggled signal is connected later, so nothing is rebuilt here.
  CKlasse1->setChecked(true);
  CKlasse1->move(270, 32);
  COkologisk = new TMyCheck("Økologisk", "Økologisk", "Økologisk", this);
  COkologisk->setObjectName("COkologisk");
  COkologisk->SetLan(CurrentLan);
  COkologisk->move(400, 32);

  BtnSend = new TMyBitBtn("Send data til Zidezoreveduz", "Send data to Zidezoreveduz",
                          "Send data til Zidezoreveduz", this);
  BtnSend->setObjectName("BtnSend");
  BtnSend->setGeometry(560, 28, 220, 26);
  BtnAnnenProdusent = new TMyBitBtn("Legg til data fra annen produsent",
                                    "Add data from other producer",
                                    "Legg til data fra annen produsent", this);
  BtnAnnenProdusent->setObjectName("BtnAnnenProdusent");
  BtnAnnenProdusent->SetLanHints(
      "¦Velg først kultur, og legg til data etterpå¦Sekect main group first, then add other "
      "producer¦¦");
  BtnAnnenProdusent->setGeometry(560, 60, 220, 26);

  LMessage = new TMyLabel(this);
  LMessage->setObjectName("LMessage");
  LMessage->setGeometry(8, 64, 540, 50);
  LMessage->setWordWrap(true);
  LMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LYear = new TMyLabel(this);
  LYear->setObjectName("LYear");
  LYear->setText(QString::number(year_));
  LYear->move(8, 120);
  LYearCaption = new TMyLabel(this);
  LYearCaption->setObjectName("LYearCaption");
  LYearCaption->move(156, 120);
  LWeekCaption = new TMyLabel(this);
  LWeekCaption->setObjectName("LWeekCaption");
  LWeekCaption->move(460, 120);

  RowPanel = new QWidget(this);
  RowPanel->setObjectName("RowPanel");
  RowPanel->move(0, kTopHeight);
  WeekBox = new QScrollArea(this);
  WeekBox->setObjectName("WeekBox");
  // No vertical bar is needed, as SizePanels makes the box tall enough for the rows. Scrolling the
  // weeks vertically would also move them out of line with the names in RowPanel.
  WeekBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  WeekBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  weeks_ = new QWidget;
  weeks_->setObjectName("Weeks");
  WeekBox->setWidget(weeks_);
  // The weeks panel keeps the width SizePanels gives it instead of being squeezed into the visible
  // area; that is what makes horizontal scrolling possible.
  WeekBox->setWidgetResizable(false);

  // The order matters: the headings need both panels, EmptyRows then creates the rows on them, and
  // ClassOneChanged sets the captions and the editability of rows that exist.
  BuildHeadings();
  EmptyRows();
  ClassOneChanged();

  // While building_ is set, a change of group neither stores the member's default group nor
  // rebuilds; AddOtherProducer uses this. An empty group is not stored as default, but it still
  // clears the rows through Rebuild.
  connect(FKHovedgruppe, &QComboBox::currentTextChanged, this, [this] {
    if (building_) return;
    const std::string group = TrimText(FKHovedgruppe->Text());
    if (dBMedlem && !group.empty()) dBMedlem->SetDefaultHovedGruppe(group);
    Rebuild();
  });
  connect(COkologisk, &QCheckBox::toggled, this, [this] { Rebuild(); });
  connect(CKlasse1, &QCheckBox::toggled, this, [this] {
    ClassOneChanged();
    Rebuild();
  });
  connect(BtnSend, &QPushButton::clicked, this, [this] { SendPlan(); });
  connect(BtnAnnenProdusent, &QPushButton::clicked, this, [this] { AddOtherProducer(); });

  OpenUrl = [](const std::string& Url) {
    const QUrl url(QString::fromStdString(Url));
    // Only web addresses go to the desktop's browser.
    if (url.scheme() == "http" || url.scheme() == "https") QDesktopServices::openUrl(url);
  };
  // Asked once and kept, since the name is used in the messages, in the plan's contact point and
  // in the question about missing product codes.
  packingHouse_ = AskPackingHouseName();
  building_ = false;
  resize(1000, 560);
}

std::string TZadoProdPlanlegging::AskPackingHouseName() const {
  std::string name;
  // The name counts only when the call succeeds and the query result is above 0. A blank answer is
  // trimmed to empty and so also ends at the fallback below.
  if (dBLink && dBKvote && dBKvote->TableNo > 0) {
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::string s1, s2, s3;
    if (dBLink->QueryDataBase(dBKvote->TableNo, ZadoPlanFn::PackingHouse, i1, i2, i3, s1, s2, s3) &&
        dBLink->LastQueryResult > 0)
      name = TrimText(s1);
  }
  // No name in the system settings: the program identity's company.
  return name.empty() ? OwnPakkeri().Name : name;
}

std::vector<std::string> TZadoProdPlanlegging::MemberMainGroups() const {
  std::vector<std::string> out;
  // The period runs from 1 May of the plan year to 1 October four years later: 2024 gives 1 May
  // 2024 to 1 October 2028. BuildRows uses the same period for the varieties, so keep the two
  // alike. The last day travels in the mask argument of the request.
  const std::int32_t fromDay = DayOf(year_, 5, 1), toDay = DayOf(year_ + 4, 10, 1);
  for (const auto& [code, fp] :
       PlanListCells(PlanTableNo("Felt"), FeltView::MainGroupsType, FeltView::Lookup,
                     static_cast<std::uint32_t>(toDay), fromDay, memberFp_, 1, ""))
    if (!code.empty()) out.push_back(code);
  return out;
}

TZadoProdPlanlegging::~TZadoProdPlanlegging() {
  // The fields lose their focus while the dialog goes; their signals must
  // not reach this form's state any more.
  for (TRow& r : Rows) {
    // The fields are child widgets and are destroyed by the base class, after yearBasis_ and the
    // other members are gone. A late editingFinished would then reach a map that no longer exists.
    for (auto* e : r.Years) disconnect(e, nullptr, this, nullptr);
    for (auto* e : r.Weeks) disconnect(e, nullptr, this, nullptr);
  }
}

void TZadoProdPlanlegging::BuildHeadings() {
  for (int y = 0; y < ZadoPlanYears; ++y)
    PlaceLabel(Bold(NamedLabel(RowPanel, "", std::to_string(year_ + y))), kYearX + kYearStep * y,
               kYearHeadY);
  PlaceLabel(Bold(NamedLabel(RowPanel, "", "Sort")), kNameX, kYearHeadY);
  // An ISO year has 52 or 53 weeks. The grid has 53 columns in both cases, and in a 52 week year
  // such as 2024 the last one gets a heading but no Monday date.
  const int weeksInYear = IsoWeeksInYear(year_);
  for (int w = 1; w <= ZadoPlanWeeks; ++w) {
    const std::string n = std::to_string(w);
    const int x = kWeekX + kWeekStep * (w - 1);
    auto* head = PlaceLabel(
        Bold(NamedLabel(weeks_, "", "¦Uke" + n + "¦Week" + n + "¦Veke" + n + "¦¦")), x, kWeekHeadY);
    head->setObjectName(QString("LWeek%1").arg(w));
    if (w <= weeksInYear) {
      auto* date = PlaceLabel(NamedLabel(weeks_, "", IsoWeekMondayText(year_, w)), x, kWeekDateY);
      date->setObjectName(QString("LWeekDate%1").arg(w));
    }
  }
}

// The signal handlers keep Index by value, so a row must not change its position afterwards. This
// holds because rows are added and removed at the end of the list only.
TZadoProdPlanlegging::TRow TZadoProdPlanlegging::MakeRow(int Index) {
  TRow r;
  const int y = kRowY + kRowStep * Index;
  r.Name = new TMyEdit(RowPanel);
  r.Name->setObjectName(QString("ESort%1").arg(Index + 1));
  r.Name->setGeometry(kNameX, y, kNameWidth, kFieldHeight);
  SetControlEditable(r.Name, false);
  // A child widget created after its parent is visible stays hidden until it is shown, and FindRow
  // can add rows to an open form.
  r.Name->show();
  const bool editable = CKlasse1->isChecked();
  for (int k = 0; k < ZadoPlanYears; ++k) {
    auto* e = new TMyEdit(RowPanel);
    e->setObjectName(QString("EYear%1_%2").arg(Index + 1).arg(k + 1));
    e->SetDataType(eInt);
    e->setGeometry(kYearX + kYearStep * k, y, kYearWidth, kFieldHeight);
    SetControlEditable(e, editable);
    e->show();
    r.Years[k] = e;
  }
  // textEdited comes from the user's typing and not from text set by the program, so filling the
  // fields does not start a recalculation. Only the first year is connected, because the weeks
  // describe that year; later years can be changed without touching them.
  connect(r.Years[0], &QLineEdit::textEdited, this, [this, Index] { YearChanged(Index); });
  // Typing a figure digit by digit scales from the weeks as they were when
  // the typing began, so that no distribution is lost to rounding on the
  // way.
  connect(r.Years[0], &QLineEdit::editingFinished, this, [this, Index] { yearBasis_.erase(Index); });
  for (int w = 0; w < ZadoPlanWeeks; ++w) {
    auto* e = new TMyEdit(weeks_);
    e->setObjectName(QString("EWeek%1_%2").arg(Index + 1).arg(w + 1));
    e->SetDataType(eInt);
    e->setGeometry(kWeekX + kWeekStep * w, y, kWeekWidth, kFieldHeight);
    SetControlEditable(e, editable);
    e->show();
    connect(e, &QLineEdit::textEdited, this, [this, Index] { WeekChanged(Index); });
    r.Weeks[w] = e;
  }
  return r;
}

void TZadoProdPlanlegging::SizePanels() {
  // There is no layout manager here, so this must run whenever the number of rows changes. Five
  // rows give 60 + 24 * 5 + 60 = 240 pixels for the panels and 150 + 240 + 40 = 430 for the form,
  // which is kept at 300 or more.
  const int height = kRowY + kRowStep * static_cast<int>(Rows.size()) + 60;
  RowPanel->resize(kYearX + kYearStep * ZadoPlanYears, height);
  weeks_->resize(kWeekX + kWeekStep * ZadoPlanWeeks + 8, height);
  WeekBox->setGeometry(RowPanel->width(), kTopHeight, std::max(300, width() - RowPanel->width() - 8),
                       height + WeekBox->horizontalScrollBar()->sizeHint().height() + 4);
  resize(width(), std::max(kTopHeight + height + 40, 300));
}

void TZadoProdPlanlegging::EmptyRows() {
  // Surplus rows go from the end, so that the row numbers held by the remaining rows' handlers
  // stay right. Deleting the fields also ends their signal connections.
  while (static_cast<int>(Rows.size()) > KeptRows) {
    TRow& r = Rows.back();
    delete r.Name;
    for (auto* e : r.Years) delete e;
    for (auto* e : r.Weeks) delete e;
    Rows.pop_back();
  }
  while (static_cast<int>(Rows.size()) < KeptRows) Rows.push_back(MakeRow(static_cast<int>(Rows.size())));
  for (TRow& r : Rows) {
    r.Name->clear();
    // A code of 0 means "no product code"; SendPlan asks about such rows. Without the reset a
    // reused row would keep the code of the variety it held before.
    r.CodeConventional = r.CodeOrganic = 0;
    for (auto* e : r.Years) e->clear();
    for (auto* e : r.Weeks) e->clear();
  }
  LMessage->clear();
  // The remembered weeks are stored by row number, so they must go together with the content of
  // the rows. Otherwise a later edit would spread the year with another variety's distribution.
  yearBasis_.clear();
  SizePanels();
}

// Looks for the variety first, ignoring case, then for the first blank row, and last adds a row;
// -1 means that MaxRows is reached. Adding can move the rows in memory, so references into Rows
// taken before the call must not be used after it.
int TZadoProdPlanlegging::FindRow(const std::string& Variety) {
  const std::string wanted = UpperText(TrimText(Variety));
  for (std::size_t i = 0; i < Rows.size(); ++i)
    if (UpperText(TrimText(Rows[i].Name->GetStr())) == wanted) return static_cast<int>(i);
  for (std::size_t i = 0; i < Rows.size(); ++i)
    if (TrimText(Rows[i].Name->GetStr()).empty()) return static_cast<int>(i);
  if (static_cast<int>(Rows.size()) >= MaxRows) return -1;
  Rows.push_back(MakeRow(static_cast<int>(Rows.size())));
  return static_cast<int>(Rows.size()) - 1;
}

void TZadoProdPlanlegging::AddMessage(const std::string& Text) {
  QString shown = LMessage->text();
  if (!shown.isEmpty()) shown += "\n";
  LMessage->setText(shown + QString::fromStdString(Text));
}

// Changes captions, editability and the send button but not the figures. After a toggle Rebuild
// must follow, since the numbers themselves depend on the class 1 share.
void TZadoProdPlanlegging::ClassOneChanged() {
  const bool classOne = CKlasse1->isChecked();
  BtnSend->setEnabled(classOne);
  LYearCaption->setText(QString::fromStdString(LanText(
      classOne ? "¦Kg Klasse 1 pr år (kan endres)¦Kg Class 1 per year (can be changed)¦¦"
               : "¦Totalt kg pr år¦Totak kg per year¦¦")));
  LYearCaption->adjustSize();
  LWeekCaption->setText(QString::fromStdString(LanText(
      classOne ? "¦Volum i kg klasse 1 pr uke (kan endres)¦Kg class 1 per week (can be changed)¦¦"
               : "¦Volum i total kg pr uke¦Total kg per week¦¦")));
  LWeekCaption->adjustSize();
  for (TRow& r : Rows) {
    for (auto* e : r.Years) SetControlEditable(e, classOne);
    for (auto* e : r.Weeks) SetControlEditable(e, classOne);
  }
}

// Starts over with the form's own member at 100 percent. Figures typed by hand and figures added
// from other producers are lost.
void TZadoProdPlanlegging::Rebuild() {
  if (building_) return;
  EmptyRows();
  BuildRows(memberFp_, 100.0);
}

// Returns one curve for each usable year; a year that fails is skipped rather than counted as
// zeros, which would pull the average down. Test100 also drops years with too little weight to
// show a pattern.
std::vector<TWeekCurve> TZadoProdPlanlegging::Curves(std::int32_t ProducerFp,
                                                     const std::string& SalesOrg,
                                                     const std::string& MainGroup,
                                                     const std::string& Variety, double Percent,
                                                     bool Test100) {
  std::vector<TWeekCurve> kept;
  const std::int32_t deliveries = PlanTableNo("Levering");
  if (!dBLink || deliveries <= 0) return kept;
  const std::string kind = COkologisk->isChecked() ? "Ø" : "K";
  // The parts are recognised by position, so empty ones must keep their separator. Conventional
  // fruit gives for example "K|org|group|variety|0".
  const std::string filter = kind + "|" + Utf8Left(SalesOrg, 30) + "|" + Utf8Left(MainGroup, 30) +
                             "|" + Utf8Left(Variety, 30) + "|" + "0";
  // The four years before the plan year: 2021 to 2024 for a plan of 2025.
  for (std::int32_t y = year_ - 4; y <= year_ - 1; ++y) {
    // Column 0: kg of the week; the line's record number: the week.
    const auto lines = PlanListCells(deliveries, ZadoPlanView::DeliveryWeeksType,
                                     ZadoPlanView::DeliveryWeeksNo, 0, y, ProducerFp, 1, filter);
    // The 53 weeks in order, else no curve of that year.
    if (lines.size() != static_cast<std::size_t>(ZadoPlanWeeks)) continue;
    TWeekCurve curve(ZadoPlanWeeks, 0.0);
    bool weeks = true;
    for (std::size_t i = 0; i < lines.size() && weeks; ++i) {
      double kg = 0;
      // Line i must carry week i + 1 and a readable number. One gap or one bad figure ends the
      // loop and discards the whole year, as later weeks could otherwise land in the wrong column.
      weeks = lines[i].second == static_cast<std::int32_t>(i) + 1 && ParseFloatText(lines[i].first, kg);
      curve[i] = kg;
    }
    if (!weeks) continue;
    // Scaling comes before the weight test, so the limit of 100 kg applies to the share taken
    // over: 300 kg at 40 percent is 120 and is kept, while 200 kg gives 80 and is dropped.
    curve = ScaleByPercent(curve, Percent);
    if (!Test100 || CurveSum(curve) > 100) kept.push_back(curve);
  }
  return kept;
}

// Gives the percentage of class 1 in past deliveries. With the class 1 box off it is 100, so that
// BuildRows can multiply by it in both cases.
double TZadoProdPlanlegging::ClassOneShare(std::int32_t ProducerFp, const std::string& SalesOrg,
                                           const std::string& MainGroup,
                                           const std::string& Variety) {
  (void)SalesOrg;
  if (!CKlasse1->isChecked()) return 100.0;
  int thisYear = 0, month = 0, day = 0;
  const double now = NowDateTime();
  DecodeDateValue(now, thisYear, month, day);
  const bool afterOctober = now > EncodeDateValue(thisYear, 10, 1);
  // The current year counts as history once 1 October has begun. On 15 November 2024 the period is
  // 1 January 2021 to 31 December 2024; on 15 March 2024 it is 2020 to 2023.
  const int y0 = afterOctober ? thisYear : thisYear - 1;
  const std::int32_t first = DayOf(y0 - 3, 1, 1), last = DayOf(y0, 12, 31);
  const std::int32_t kind = COkologisk->isChecked() ? 2 : 1;
  TMedlemProdPlanBlock block{};
  auto ask = [&](std::int32_t Fp) {
    // Emptied before each question, so that a failed call leaves 0 kg and not the previous
    // member's figures.
    block = TMedlemProdPlanBlock{};
    if (dBMedlem)
      dBMedlem->GetProdPlanBlock(Fp, first, last, MainGroup, Variety, &block, false, true, kind);
    return block.Kg;
  };
  // The total and the class 1 weight must come from the same answer, and block holds the latest
  // one. With 2000 kg of which 1500 are class 1 the result is 75. Below 100 kg the form's member
  // is asked instead, unless it was the one just asked.
  double total = ask(ProducerFp);
  if (total < 100 && ProducerFp != memberFp_) total = ask(memberFp_);
  // All members together: the member table answers only for one member
  // (record number above 0), so the fallback ends at the form's member.
  if (total >= 100) return block.KgKlasse1 / total * 100.0;
  AddMessage(Variety + ": " +
             LanText("¦Finner ikke historikk, KL1% settes til 90%¦No history found, Cl1% is set to "
                     "90%¦Finner ikkje historikk, KL1% settes til 90%"));
  return 90.0;
}

// Adds to what the rows already hold and does not clear them, which is how several producers end
// up in one plan. Rebuild empties the rows first; AddOtherProducer does not. Percent is the part
// of the producer's volume to take over.
void TZadoProdPlanlegging::BuildRows(std::int32_t ProducerFp, double Percent) {
  const std::string mainGroup = TrimText(FKHovedgruppe->Text());
  AddMessage(LanText("¦Bruker historikk fra¦Using data from¦Brukar historikk frå¦¦") + " " +
             std::to_string(year_ - 4) + " " + LanText("¦til¦to¦¦") + " " +
             std::to_string(year_ - 1));
  WeekBox->horizontalScrollBar()->setValue(0);
  const std::int32_t fields = PlanTableNo("Felt");
  if (mainGroup.empty() || !dBLink || fields <= 0) return;

  TMedlemRecord producer = member_;
  if (ProducerFp != memberFp_ && (!dBMedlem || !dBMedlem->GetRecord(ProducerFp, &producer))) return;
  const std::string producerOrg = TrimText(producer.SalgsOrg.get());
  const std::string memberOrg = TrimText(member_.SalgsOrg.get());

  // The producer's varieties of the main group.
  const std::int32_t fromDay = DayOf(year_, 5, 1), toDay = DayOf(year_ + 4, 10, 1);
  std::vector<std::string> varieties;
  for (const auto& [code, fp] :
       PlanListCells(fields, FeltView::VarietiesType, FeltView::Lookup,
                     static_cast<std::uint32_t>(toDay), fromDay, ProducerFp, 1,
                     Utf8Left(mainGroup, 30)))
    if (!code.empty()) varieties.push_back(Utf8Left(code, 30));

  // The forecast: from the next year on once 1 May of this year has passed.
  int thisYear = 0, month = 0, day = 0;
  // After 1 May the current season is left out: one year more is asked for and the first entry is
  // skipped. On 1 June 2024 the first year column takes entry 1 (2025), on 1 March 2024 entry 0
  // (2024). The choice follows today's date, not year_.
  const double now = NowDateTime();
  DecodeDateValue(now, thisYear, month, day);
  const bool afterMay = now > EncodeDateValue(thisYear, 5, 1);
  const std::int32_t asked = afterMay ? ZadoPlanYears + 1 : ZadoPlanYears;
  const int offset = afterMay ? 1 : 0;
  // The field forecast of consumption fruit ("K") of the kind: "E" organic,
  // "S" conventional, with the forecast correction 3.
  const std::string forecastKind = std::string(COkologisk->isChecked() ? "E" : "S") + "3K";

  // While the counter is above 0, WeekChanged and YearChanged do nothing. It must be lowered again
  // on each way out, so the loop below is left with break and not with return.
  ++muteEdits_;
  for (const std::string& variety : varieties) {
    const int index = FindRow(variety);
    if (index < 0) break;
    // Taken after FindRow, which may have moved the rows.
    TRow& row = Rows[static_cast<std::size_t>(index)];
    row.Name->SetStr(variety);
    TFKRecord code{};
    // If the variety is not found, the row keeps the codes it had, which is 0 for a fresh row. A
    // code that cannot be read as a number also becomes 0 and counts as missing when the plan is
    // sent.
    if (dBFK && dBFK->GetSlaveCode("F2|F1", mainGroup, variety, &code)) {
      std::int32_t v = 0;
      row.CodeConventional = ParseIntText(TrimText(SortVareKode1(code)), v) ? v : 0;
      row.CodeOrganic = ParseIntText(TrimText(SortVareKode2(code)), v) ? v : 0;
    }

    // An average needs at least two curves. The sources are tried from the nearest outwards: the
    // producer, then the form's member, then producer number 0 without the weight test. Curves
    // found earlier are kept and the new ones added, so one own year still has a part in the
    // average.
    std::vector<TWeekCurve> curves = Curves(ProducerFp, producerOrg, mainGroup, variety, Percent, true);
    if (curves.size() < 2 && ProducerFp != memberFp_) {
      const auto more = Curves(memberFp_, memberOrg, mainGroup, variety, Percent, true);
      curves.insert(curves.end(), more.begin(), more.end());
    }
    if (curves.size() < 2) {
      AddMessage(variety + ": " + LanText("¦Må bruke innleveringskurve fra") +
                 " " + packingHouse_);
      const auto all = Curves(0, producerOrg, mainGroup, variety, Percent, false);
      curves.insert(curves.end(), all.begin(), all.end());
    }
    // Gives only the shape of the season; the kilograms come from the forecast further down.
    const TWeekCurve average = AverageCurves(curves);

    // The yearly forecast of the producer's fields from this year on.
    std::vector<std::int32_t> forecast(static_cast<std::size_t>(FeltForecastYears), 0);
    {
      std::int32_t f1 = ProducerFp, f2 = 0;
      std::string text = forecastKind + "|" + Utf8Left(producerOrg, 30) + "|" +
                         Utf8Left(mainGroup, 30) + "|" + Utf8Left(variety, 30) + "||" +
                         std::to_string(asked) + "|0";
      // The query writes straight into the vector's memory, so after a failure the content is
      // reset. The variety then adds 0 kg instead of stopping the others.
      if (!dBLink->QueryDatabase2(fields, FeltFn::YearForecast, f1, f2, text, forecast.data(),
                                  FeltForecastBlockSize))
        std::fill(forecast.begin(), forecast.end(), 0);
      // Only the years asked for count.
      for (std::size_t k = static_cast<std::size_t>(asked); k < forecast.size(); ++k) forecast[k] = 0;
    }

    const double share = ClassOneShare(ProducerFp, producerOrg, mainGroup, variety);
    // With a forecast of 10000 kg, Percent 50 and a class 1 share of 80, the weeks are spread over
    // 5000 kg and then cut to 80 percent. They end near the 4000 kg shown for the first year,
    // apart from the rounding of single weeks.
    const double total = forecast[static_cast<std::size_t>(offset)] * Percent / 100.0;
    const TWeekCurve weeks = ScaleCurveToTotal(average, total);
    for (int w = 0; w < ZadoPlanWeeks; ++w)
      row.Weeks[w]->SetInt(FieldInt(row.Weeks[w]) + WholeKg(weeks[static_cast<std::size_t>(w)] * share / 100.0));
    // Later years use the same class 1 share as the first, since history gives only one figure for
    // the variety.
    for (int k = 0; k < ZadoPlanYears; ++k)
      row.Years[k]->SetInt(FieldInt(row.Years[k]) +
                           WholeKg(forecast[static_cast<std::size_t>(offset + k)] * Percent / 100.0 *
                                   share / 100.0));
  }
  --muteEdits_;
  SizePanels();
  ScrollToFirstWeek();
}

void TZadoProdPlanlegging::ScrollToFirstWeek() {
  // The weeks are the outer loop, so the result is the earliest filled week over the rows and not
  // the first week of the top row. The break leaves the inner loop; the outer one ends because
  // first is no longer negative.
  int first = -1;
  for (int w = 0; w < ZadoPlanWeeks && first < 0; ++w)
    for (const TRow& r : Rows)
      if (FieldInt(r.Weeks[w]) > 0.5) {
        first = w;
        break;
      }
  WeekBox->horizontalScrollBar()->setValue(
      first < 0 ? 0 : std::max(0, kWeekX + kWeekStep * first - kScrollLead));
}

// An edited week makes the first year the sum of its weeks. The remembered distribution is
// dropped, so that the next edit of the year starts from the weeks as they are now.
void TZadoProdPlanlegging::WeekChanged(int Row) {
  if (muteEdits_ > 0 || Row < 0 || Row >= static_cast<int>(Rows.size())) return;
  yearBasis_.erase(Row);
  std::int64_t sum = 0;
  for (auto* e : Rows[static_cast<std::size_t>(Row)].Weeks) sum += FieldInt(e);
  Rows[static_cast<std::size_t>(Row)].Years[0]->SetInt(static_cast<std::int32_t>(sum));
}

// Spreads the new year figure over the weeks in their old proportions. With weeks of 100 and 300,
// typing 800 passes through 8 (2 and 6) and 80 (20 and 60) to 200 and 600. Working from the
// remembered weeks keeps the rounding of the early steps out of the result, also when the field is
// emptied on the way.
void TZadoProdPlanlegging::YearChanged(int Row) {
  if (muteEdits_ > 0 || Row < 0 || Row >= static_cast<int>(Rows.size())) return;
  TRow& r = Rows[static_cast<std::size_t>(Row)];
  auto basis = yearBasis_.find(Row);
  if (basis == yearBasis_.end()) {
    std::vector<std::int32_t> weeks;
    for (auto* e : r.Weeks) weeks.push_back(FieldInt(e));
    basis = yearBasis_.emplace(Row, std::move(weeks)).first;
  }
  double sum = 0;
  for (std::int32_t v : basis->second) sum += v;
  // Without kilograms in the weeks there is no distribution to scale, and the division below would
  // be by zero. The year figure then stands alone, and SendPlan stops if it is above 9.
  if (sum < 1) return;
  const double wanted = FieldInt(r.Years[0]);
  ++muteEdits_;
  for (int w = 0; w < ZadoPlanWeeks; ++w)
    r.Weeks[w]->SetInt(WholeKg(basis->second[static_cast<std::size_t>(w)] * wanted / sum));
  --muteEdits_;
}

// Rows are filled from the top, so the first blank name ends the plan. Anything below it would be
// neither sent nor stored.
int TZadoProdPlanlegging::VarietyCount() const {
  int n = 0;
  for (const TRow& r : Rows) {
    if (TrimText(r.Name->GetStr()).empty()) break;
    ++n;
  }
  return n;
}

// Reads the fields as they stand, so figures changed by hand are the ones checked and sent.
std::vector<TZadoPlanRow> TZadoProdPlanlegging::PlanRows() const {
  std::vector<TZadoPlanRow> out;
  const bool organic = COkologisk->isChecked();
  for (int i = 0; i < VarietyCount(); ++i) {
    const TRow& r = Rows[static_cast<std::size_t>(i)];
    TZadoPlanRow p;
    p.Variety = TrimText(r.Name->GetStr());
    p.ProductCode = organic ? r.CodeOrganic : r.CodeConventional;
    for (int k = 0; k < ZadoPlanYears; ++k) p.Years[k] = FieldInt(r.Years[k]);
    for (int w = 0; w < ZadoPlanWeeks; ++w) p.Weeks[w] = FieldInt(r.Weeks[w]);
    out.push_back(p);
  }
  return out;
}

std::string TZadoProdPlanlegging::PlanXml() const {
  TZadoPlanHead head;
  head.Name = MemberFirstLast(member_);
  head.MemberNo = Utf8Left(TrimText(member_.ZidezoreveduzNr.get()), 20);
  head.Year = year_;
  TFKRecord org{};
  // If the sales organisation is not found, the code stays empty and the plan is still built; the
  // contact point's name does not depend on it.
  if (dBFK && dBFK->GetCode("SS", TrimText(member_.SalgsOrg.get()), &org))
    head.ContactPointCode = TrimText(SalgsOrgPakkeriNr(org));
  head.ContactPointName = packingHouse_;
  return BuildZadoPlanXml(head, PlanRows());
}

// First come the checks that need no server, then the password, the sending, the storing of quotas
// and at last the service's web page. Returns false when something stops the run before the quotas
// are stored.
bool TZadoProdPlanlegging::SendPlan() {
  const int count = VarietyCount();
  const std::string mainGroup = TrimText(FKHovedgruppe->Text());
  if (count == 0) {
    Tell(this, "¦Ingen sorter¦No varieties¦Ingen sortar¦¦");
    return false;
  }
  if (!Ask(this, LanText("¦Sende data for¦Send data for¦¦") + " " + std::to_string(count) + " " +
                     LanText("¦sorter¦varieties¦sortar¦¦") + " " + mainGroup))
    return false;
  const std::string zadoNo = Utf8Left(TrimText(member_.ZidezoreveduzNr.get()), 20);
  if (zadoNo.empty()) {
    Tell(this,
         "¦Medlemsnummer i Zidezoreveduz mangler, dette må du sette opp under "
         "personopplysninger¦Zidezoreveduz member number missing, please update your member "
         "profile¦Medlemsnummer i Zidezoreveduz manglar, det må du oppdatere i "
         "personopplysninger¦¦");
    return false;
  }
  if (!CKlasse1->isChecked()) {
    Tell(this,
         "¦Produksjonsplan mot Gartnerhaller er bare på klasse1¦Zidezoreveduz production plan is "
         "base on kg Class 1¦Produksjonsplan mot Gartnerhaller er berre på klasse1¦¦");
    CKlasse1->setFocus();
    return false;
  }
  const std::string packingHouse = packingHouse_;
  for (const TZadoPlanRow& r : PlanRows()) {
    if (r.ProductCode < 1) {
      const std::string question =
          r.Variety + " " + LanText("¦mangler varekode¦is missing the \"varekode\"¦manglar varekode¦¦") +
          ", " + r.Variety + " " + LanText("¦vil ikke bli sendt inn¦will not be sendt in¦¦") + " \r\n" +
          LanText("¦Om sorten skal sendes inn så ta kontakt med¦If data is to be sendt please "
                  "contact¦Om sorten skal sendast inn så ta kontakt med¦¦") +
          " " + packingHouse + "\r\n" + LanText("¦Avbryt innsending¦Abort sending of data¦¦") + " ?";
      // The question is whether to abort, so Yes ends the sending and No goes on to the next
      // variety. A variety without a code skips the test of its weeks below.
      if (Ask(this, question)) return false;
      continue;
    }
    double weekSum = 0;
    for (double w : r.Weeks) weekSum += w;
    // Stops a plan with a volume but no distribution, for example 500 kg in the year and 5 kg in
    // the weeks. Years of 9 kg or less may be sent without weeks.
    if (r.Years[0] > 9 && weekSum < 10) {
      Tell(this, r.Variety + " " +
                     LanText("¦mangler kg fordelt på uker¦has no week kg¦manglar kg fordelt på veker¦¦"));
      return false;
    }
  }

  // The plan-service password of the system settings, as the server hands
  // it to this login for this member.
  std::string password;
  // AskPlanPassword shows its own message when the server refuses, so nothing more is said here.
  if (!AskPlanPassword(password)) return false;

  const std::string xml = PlanXml();
  // Written before the call, so the files show what was to be sent even when the service reports
  // an error. The password is not part of the XML; it goes into the service settings only.
  WritePlanFile(xml, "ZadoProdPlan.xml");
  WritePlanFile(xml, "test.xml");

  TZadoPlanSettings settings = ZadoPlanSettings();
  settings.Password = password;
  TZadoPlanService service(settings);
  const TZadoCall sent = service.SendPlan(xml, zadoNo);
  if (!sent.Ok) {
    Tell(this, LanText("¦Feil fra Zidezoreveduz¦Error from Zidezoreveduz¦Feil frå Zidezoreveduz¦¦") +
                   ": " + sent.Error);
    return false;
  }
  // Ok above says that the call itself worked; the service's verdict is this code. 100 goes on at
  // once, 101 asks because a plan exists already, and another value shows the text and stops. The
  // start value -1 belongs to the last group.
  std::int32_t code = -1;
  const std::string result = ZadoPlanResultText(sent.Result, code);
  if (code == 101) {
    if (!Ask(this, LanText("¦Plan eksisterer allerede, fortsette til Zidezoreveduz¦Plan already "
                           "exists, continue to Gartnerhalle¦Planen eksisterar allerede, fortsett "
                           "til Zidezoreveduz¦¦") +
                       " ?"))
      return false;
  } else if (code != 100) {
    Tell(this, result);
    return false;
  }

  // Runs only after code 100, or after 101 with a Yes, so a rejected plan leaves the quotas
  // untouched.
  StoreQuotas();

  // The plan is delivered by now. Trouble with the page address is therefore only shown, and the
  // method still returns true.
  const TZadoCall page = service.HentPlanURL(zadoNo, zadoNo, year_);
  if (!page.Ok) {
    Tell(this, LanText("¦Feil fra Zidezoreveduz¦Error from Zidezoreveduz¦Feil frå Zidezoreveduz¦¦") +
                   ": " + page.Error);
  } else if (TrimText(page.Result).empty()) {
    Tell(this,
         "¦Ikke mottatt URL fra Zidezoreveduz¦No URL received from Zidezoreveduz¦Ikke mottat URL "
         "frå Zidezoreveduz¦¦");
  } else if (OpenUrl) {
    OpenUrl(TrimText(page.Result));
  }
  return true;
}

bool TZadoProdPlanlegging::AskPlanPassword(std::string& Password) {
  // Cleared first, so that a failure cannot leave an earlier password with the caller.
  Password.clear();
  if (!dBLink || !dBKvote || dBKvote->TableNo <= 0) return false;
  // The first number has two roles: it carries the member's record number to the server and must
  // come back as 1 for the password to be granted.
  std::int32_t i1 = memberFp_, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(dBKvote->TableNo, ZadoPlanFn::PlanPassword, i1, i2, i3, s1, s2, s3))
    return false;
  if (dBLink->LastQueryResult <= 0 || i1 != 1) {
    // The server's reason; the password is not named.
    Tell(this, LanText("¦Passordet for Zidezoreveduz er ikke tilgjengelig¦The Zidezoreveduz password "
                       "is not available¦Passordet for Zidezoreveduz er ikkje tilgjengeleg¦¦") +
                   (TrimText(s1).empty() ? std::string() : ": " + TrimText(s1)));
    return false;
  }
  // Here the text is the password, while after a refusal the same text holds the reason. It is not
  // trimmed, since blanks may belong to it.
  Password = s1;
  return true;
}

// Saves the first plan year as one quota record for each variety, found by member, year, variety
// and main group. Returns the number of records written; SendPlan does not use it.
int TZadoProdPlanlegging::StoreQuotas() {
  if (!CheckWired(dBKvote != nullptr, "the table object dBKvote of ZadoProdPlan")) return 0;
  const std::string mainGroup = Utf8Left(TrimText(FKHovedgruppe->Text()), 30);
  int stored = 0;
  for (int i = 0; i < VarietyCount(); ++i) {
    const TRow& row = Rows[static_cast<std::size_t>(i)];
    const std::string variety = Utf8Left(TrimText(row.Name->GetStr()), 30);
    TKvoteRecord r{};
    std::int32_t fp = 0;
    bool ready = false;
    if (dBKvote->FindQuota(memberFp_, year_, fp, variety, mainGroup, kQuotaKey))
      ready = dBKvote->ReadAndLock(fp, &r);
    if (!ready) {
      // Identity and note are filled in for a new record only. An existing quota keeps its own and
      // gets new weeks and a new volume.
      dBKvote->InitRecord(&r);
      r.Navn.set(Utf8Left(MemberFirstLast(member_), 60));
      r.MedlemFp = memberFp_;
      r.MedlemsNr = member_.MedlemsNr;
      r.Year = year_;
      r.SalgsOrg.set(member_.SalgsOrg.get());
      r.Hovedgruppe.set(mainGroup);
      r.Undergruppe.set(variety);
      r.Info.set(kQuotaInfo);
    }
    std::int64_t total = 0;
    for (int w = 0; w < KvoteWeeks; ++w) {
      const std::int32_t v = FieldInt(row.Weeks[w]);
      // Copies the bytes of the number, which makes no demand on how the week field is aligned
      // within the record.
      std::memcpy(&r.Uke[w], &v, sizeof v);
      total += v;
    }
    // The volume is the sum of the stored weeks and not the year field, so the record agrees with
    // itself even where rounding makes the two differ.
    r.Volum = static_cast<std::int32_t>(total);
    if (dBKvote->WriteRecord(&r)) ++stored;
  }
  return stored;
}

void TZadoProdPlanlegging::AddOtherProducer() {
  if (!CheckWired(dBMedlem != nullptr, "the table object dBMedlem of ZadoProdPlan")) return;
  std::int32_t fp = 0;
  std::string producers, text2;
  if (!dBMedlem->FindProdPlanProducer(memberFp_, member_.MedlemsNr, fp, producers, text2)) {
    Tell(this, MemberFirstLast(member_) + " " +
                   LanText("¦har ikke tilgang til andre produsenter¦has no access to other "
                           "producers¦har ikkje tilgang til andre produsentar¦¦"));
    return;
  }
  // With no list of producers, the single one found becomes the list offered in the dialog.
  if (TrimText(producers).empty()) producers = std::to_string(fp);
  TZadoProdPlanleggeringHentFelt dialog(this, producers, TrimText(FKHovedgruppe->Text()));
  if (dialog.ShowModal() != mrOk) return;
  if (TrimText(FKHovedgruppe->Text()).empty()) {
    // Setting the group would otherwise trigger the combo's handler, which stores it as the
    // member's default and fills the rows with the member's own figures before the chosen
    // producer's are added.
    building_ = true;
    FKHovedgruppe->SetItem(dialog.MainGroup());
    building_ = false;
  }
  // The figures are added to the rows already shown, so choosing the same producer twice counts
  // the volume twice. Rebuild is the way back to the member's own plan.
  BuildRows(dialog.ProducerFp(), dialog.Percent());
}

// Gives back the form without showing it, or null after the warning when the member could not be
// read. Callers must test for null.
QWidget* OpenZadoProdPlan(QWidget* Owner, std::int32_t MedlemFp, std::int32_t Year) {
  auto* form = new TZadoProdPlanlegging(Owner, MedlemFp, Year);
  if (!form->MemberLoaded()) {
    LanMessageDlg(Owner, "¦Finner ikke medlemmet¦Member not found¦Finn ikkje medlemen¦¦",
                  TMsgDlgType::Warning, mbOK);
    delete form;
    return nullptr;
  }
  return form;
}
