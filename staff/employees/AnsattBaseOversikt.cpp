// The employee overview, its workers' and pickers' variants and the
// dialog that chooses which of two employees to keep.

#include "staff/employees/AnsattBaseOversikt.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/StaffDialogs.h"
#include "staff/employees/EmployeeOverviewCalc.h"
#include "staff/overview/WorkOversikt.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"
#include "ui/output/mapimail.h"

// The constructor reads this once to show or hide the area filter, so it must be set before an
// overview is created; later changes don't reach open windows.
bool StaffUsesBusinessAreas = false;

namespace {

// The overview's own buttons (2000-3000: handled by FormMessage).
constexpr int TagWork = 2201;
constexpr int TagSms = 2202;
constexpr int TagEmail = 2203;
constexpr int TagAccounting = 2204;
constexpr int TagSert = 2205;
constexpr int TagSertStilling = 2206;
constexpr int TagTools = 2207;
constexpr int TagTimelister = 2208;
constexpr int TagVelg = 2209;
constexpr int TagSkiftAktivitet = 2210;
// Handled by the picker overview's own FormMessage. In the base class this tag falls through to
// the default branch and does nothing.
constexpr int TagPickerWork = 2211;

// LoadList looks for its sort column by this title. If the view has no such column, the list stays
// in the order it arrived.
constexpr const char* kNrTitle = "¦Nr¦No¦¦";
constexpr const char* kTimesheetScreen = "TAnsattVisTimeListe";
constexpr const char* kCertificateScreen = "TAnsattSertOversikt";
// The certificate table's views.
constexpr std::int16_t kSertEmployeeType = 1003;
constexpr std::int16_t kSertEmployeeView = 1004;
constexpr std::int16_t kSertByPositionType = 1010;
constexpr std::int16_t kSertByPositionsOfType = 1009;
constexpr std::int16_t kSertByPositionView = 1007;

std::string Lan(const std::string& Text) { return LanText(Text); }

// The outer trim removes the joining blank when one of the names is empty, so a person with just a
// last name doesn't get a leading space.
std::string FullName(const TAnsattRecord& a) {
  return TrimText(TrimText(a.ForNavn.get()) + " " + TrimText(a.EtterNavn.get()));
}

// The entries are added in code order from 0 to Count - 1, so the combo's index is the code
// itself. The list query sends that index, which means that entries must not be sorted or left
// out.
void FillCombo(QComboBox* Combo, int Count, std::string (*Text)(std::uint16_t, std::int32_t)) {
  Combo->clear();
  for (int i = 0; i < Count; ++i)
    Combo->addItem(QString::fromStdString(Text(CurrentLan, i)));
}

// An index outside the list becomes 0, the first choice, and not the nearest one: 9 with 8 entries
// gives 0, and so does -1.
int Clamp(std::int32_t Value, int Count) {
  return Value >= 0 && Value < Count ? static_cast<int>(Value) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDlgCombineData

TDlgCombineData::TDlgCombineData(QWidget* Owner, const std::string& Singular,
                                 const std::string& Plural)
    : TMyLanForm2(Owner) {
  setObjectName("DlgCombineData");
  setWindowTitle(QString::fromStdString(Lan("¦Slå sammen¦Combine¦Slå saman¦¦")));
  auto* box = new QVBoxLayout(Panel1);
  box->setContentsMargins(6, 6, 6, 6);
  LSelect = new TMyLabel(Panel1);
  LSelect->setObjectName("LSelect");
  LSelect->setText(QString::fromStdString(
      Lan("¦Merk hvilken du vil beholde¦Select part top keep¦Merk den som du bil behalda¦¦")));
  LInfo = new TMyLabel(Panel1);
  LInfo->setObjectName("LInfo");
  LInfo->setWordWrap(true);
  LInfo->setText(QString::fromStdString(
      Lan("¦Slå sammen¦Combine¦¦ ") + Lan(Plural) + ", " +
      Lan("¦dette endrer databasene slik at alle forekomster av desse blir erstattet av valgt"
          "¦this will change all database references to"
          "¦dette endrar databasane slik at alle forekomstar av  desse blir erstatta av valgt¦¦ ") +
      Lan(Singular)));
  List = new TView(Panel1);
  List->setObjectName("List");
  // One line at a time can be marked, and that line is the employee to keep; Accept treats the
  // remaining lines as those to be replaced.
  List->MultiSelect = false;
  List->SetHeader("AS0610¦Nr¦No¦¦\r\nAS2040¦Navn¦Name¦¦");
  box->addWidget(LSelect);
  box->addWidget(LInfo);
  box->addWidget(List, 1);
  resize(440, 320);
  Panel1->setGeometry(8, 8, 424, 266);
  BtnCancel->move(8, 284);
  BtnOK->move(88, 284);
  BtnOK->setEnabled(false);
  // Both the selection change and the click update the button, so OK follows the mark however it
  // was set or removed.
  List->OnListSelChanged = [this](TView*) { UpdateOk(); };
  List->OnListClicked = [this](TView*, std::int32_t, std::int32_t) { UpdateOk(); };
  // OK keeps the marked line; the button's own modal result is taken over.
  disconnect(BtnOK, &QPushButton::clicked, nullptr, nullptr);
  // With the standard handler disconnected above, Accept alone ends the dialog with OK, after it
  // has stored the choice that the caller reads through KeepFp() and OtherFps().
  connect(BtnOK, &QPushButton::clicked, this, [this] { Accept(); });
}

void TDlgCombineData::AddEmployee(std::int32_t EmployeeNo, const std::string& Name,
                                  std::int32_t Fp) {
  List->AddLine(std::to_string(EmployeeNo) + "\r" + Name, Fp);
  // Adding a line leaves nothing marked, so the user has to point out the employee to keep before
  // OK can be pressed.
  List->UnselectAll();
  UpdateOk();
}

void TDlgCombineData::FormShow() {
  TMyLanForm2::FormShow();
  UpdateOk();
}

void TDlgCombineData::UpdateOk() { BtnOK->setEnabled(List->SelectedCount() == 1); }

void TDlgCombineData::Accept() {
  // Checked here as well as through the button state, because without exactly one mark there would
  // be no record to keep.
  if (List->SelectedCount() != 1) return;
  keepFp_ = 0;
  otherFps_.clear();
  for (std::int32_t i = 0; i < List->LineCount(); ++i) {
    if (List->IsSelected(i)) {
      keepFp_ = List->LineFp(i);
      List->SelectAndScrollTo(i);
    } else {
      otherFps_ += std::to_string(List->LineFp(i)) + ",";
    }
  }
  SetModalResult(mrOk);
  accept();
}

// ---------------------------------------------------------------------------
// TAnsattBaseOversikt

TAnsattBaseOversikt::TAnsattBaseOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  // The constructor only prepares the window. While building_ is set, Create2 stores the view
  // settings without asking for a list, and the first list is loaded by FormShow, when the derived
  // constructors have made their changes too.
  SetFormName("AnsattOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1250);
  LAvd = bar.Label("Avdeling", "Department", "Avdeling", "LAvd");
  FKAvd = bar.Code("FKAvd", "AD", 90);
  LArea = bar.Label("Virksomhet", "Area", "Verksemd", "LArea");
  FKArea = bar.Code("FKArea", "A1", 90);
  LJobb = bar.Label("Jobb/Fri", "Show", "Jobb/Fri", "LJobb");
  CJobb = bar.Choices("CJobb", {"¦Alle¦All¦¦", "¦På jobb¦At work¦¦", "¦Fri¦Not at work¦¦"});
  LStatus = bar.Label("Status", "Status", "Status", "LStatus");
  CStatus = bar.Combo("CStatus", 130);
  FillCombo(CStatus, 8, AnsattStatusText);
  LType = bar.Label("Type", "Type", "Type", "LType");
  CType = bar.Combo("CType", 110);
  FillCombo(CType, 7, AnsattTypeText);
  LSearch = bar.Label("Søk", "Search", "Søk", "LSearch");
  ESearch = bar.Edit("ESearch", 120);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  LArea->setVisible(StaffUsesBusinessAreas);
  FKArea->setVisible(StaffUsesBusinessAreas);

  // The opening choices.
  const std::vector<std::string> filter = BarSeparatedFields(Args.Text, 3);
  // Args.Text carries three parts in a fixed order: project, department and area. The project has
  // no control in the filter bar, so it is kept in projectFp_ and sent along with each list query.
  projectFp_ = ProjectFpOfFilter(filter[0]);
  FKAvd->SetItem(Utf8Left(TrimText(filter[1]), 30));
  FKArea->SetItem(Utf8Left(TrimText(filter[2]), 30));
  // Mind the order: P3 is the status and P4 the type, while InitOverview and Create2 take the type
  // before the status.
  CJobb->setCurrentIndex(Clamp(Args.P2, CJobb->count()));
  CStatus->setCurrentIndex(Clamp(Args.P3, CStatus->count()));
  CType->setCurrentIndex(Clamp(Args.P4, CType->count()));

  SetScreenCaption(Args.Table ? Args.Table->Caption2 : "¦Ansatte¦Employees¦Ansatte¦¦");
  HideText = true;
  InitOverview(Args.ViewType > 0 ? Args.ViewType : AnsattView::List,
               Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P1 > 0 ? Args.P1 : 1, CJobb->currentIndex(),
               CType->currentIndex(), CStatus->currentIndex(), ListFilter(), 0);
  View->PrintLayouts = "FMWEL";

  // Creates a button whose tag comes back in FormMessage, so a new button needs a tag constant
  // here and a case there. B is a reference to the member pointer, which is set in the process.
  auto button = [this](TMyBitBtn*& B, const char* Name, const char* No, const char* En, int Tag,
                       int Width, int Level, const char* Hint) {
    B = AddMsgButton(No, En, Tag, Width, Level);
    B->setObjectName(Name);
    if (Hint) B->setToolTip(QString::fromStdString(Lan(Hint)));
  };
  button(BtnWork, "BtnWork", "&Arbeid", "&Work", TagWork, 70, 0, nullptr);
  button(BtnSMS, "BtnSMS", "SMS", "SMS", TagSms, 50, 0, "Send SMS til merka medlemer");
  button(BtnEmail, "BtnEmail", "E-Post", "E-Mail", TagEmail, 60, 0,
         "Send e-post til merka medlemer");
  button(BtnAccounting, "BtnAccounting", "Regnskap", "Accounting", TagAccounting, 75, 6,
         "Eksporter arbeidere til økonomisystem");
  if (CurrentLan == 3) BtnAccounting->setText("Rekneskap");
  button(BtnSert, "BtnSert", "&Sertifkater", "&Certificates", TagSert, 80, 0,
         "Viser sertifikater for valgt person");
  // Carries the same caption as the button before it, but lists certificates by position, for a
  // department or for several employees, where the other one handles a single employee.
  button(BtnSertStilling, "BtnSertStilling", "&Sertifkater", "&Certificates", TagSertStilling,
         80, 0, "Viser sertifikater ihht til stilling");
  button(BtnTools, "BtnTools", "Vertøy", "Tools", TagTools, 60, 0, nullptr);
  button(BtnTimelister, "BtnTimelister", "Timelister", "Work lists", TagTimelister, 75, 0,
         nullptr);
  button(BtnSkiftAktivitet, "BtnSkiftAktivitet", "Skift aktivitet", "Change activity",
         TagSkiftAktivitet, 95, 6, nullptr);
  button(BtnVelg, "BtnVelg", "Velg", "Select", TagVelg, 60, 0, nullptr);
  // Stays hidden until HideFilterControls turns the overview into a picker for another window.
  BtnVelg->hide();
  // Shown again only by the workers' variant, for users at level 6 and above.
  BtnSkiftAktivitet->hide();
  BtnAccounting->setVisible(HasAdminRight());
  BtnTools->setVisible(HasAdminRight());

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { DoUpdate(); });
  FKAvd->OnFKChanged = [this](TFKLookup*) { DoUpdate(); };
  FKArea->OnFKChanged = [this](TFKLookup*) { DoUpdate(); };
  // Qt sends activated only when the user picks an entry, so setCurrentIndex in the constructors
  // doesn't start a query.
  for (QComboBox* c : {CJobb, CStatus, CType})
    connect(c, qOverload<int>(&QComboBox::activated), this, [this](int) { DoUpdate(); });
  connect(ESearch, &QLineEdit::textEdited, this, [this](const QString& Text) {
    // Typing moves the matching lines to the top of the list already loaded; no new list is asked
    // for.
    if (ESearch->hasFocus()) View->SearchLinesToTop(Text.toStdString());
    UpdateButtons();
  });
  // From here on Create2 really asks for a list and DoUpdate is no longer ignored, so this must
  // come after the whole setup.
  building_ = false;
  resize(std::max(width(), 1000), std::max(height(), 450));
}

bool TAnsattBaseOversikt::HasAdminRight() { return CurrentUser.AccessArea28; }

bool TAnsattBaseOversikt::IsOwnEmployee(std::int32_t Fp) {
  // The test for a positive number matters: OneMarkedFp returns 0 when no single line is marked,
  // and without the test that would match a user whose linked employee number is 0.
  return Fp > 0 && CurrentUser.EmployeeRecNo == Fp;
}

std::string TAnsattBaseOversikt::ListFilter() const {
  return EmployeeListFilter(projectFp_, FKAvd->Text(), FKArea->Text());
}

void TAnsattBaseOversikt::Create2(std::int16_t ViewType, std::int16_t OversiktNr,
                                  std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                  std::int32_t L3, const std::string& AStr) {
  // The list is asked for when the overview is shown, with its own filters.
  if (building_) {
    // Keeps the view, its number and the mask in the list's control block, from which LoadList
    // takes them for the first real query.
    View->ViewCtl.ViewType = ViewType;
    View->ViewCtl.OversiktNr = static_cast<std::uint16_t>(OversiktNr);
    View->ViewCtl.RecMask = RecMask;
    return;
  }
  TdBForm::Create2(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr);
}

// Repeats the query with the stored view and the present filter choices. A view number or mask
// that isn't set falls back to 1, and the result is sorted ascending by employee number if that
// column is found.
void TAnsattBaseOversikt::LoadList() {
  Create2(View->ViewCtl.ViewType, static_cast<std::int16_t>(std::max<int>(1, View->ViewCtl.OversiktNr)),
          View->ViewCtl.RecMask > 0 ? View->ViewCtl.RecMask : 1, CJobb->currentIndex(),
          CType->currentIndex(), CStatus->currentIndex(), ListFilter());
  std::int32_t col = -1;
  if (View->FindColumn(kNrTitle, col, 1, false) && col >= 0) View->SortByColumn(col, true);
}

void TAnsattBaseOversikt::DoUpdate() {
  // Does nothing during construction, when the controls and the list are still being set up.
  if (building_) return;
  LoadList();
  loaded_ = true;
  ListChanged();
  UpdateButtons();
}

void TAnsattBaseOversikt::FormShow() {
  // The first load waits until now so that the call reaches a derived LoadList; from the base
  // constructor the derived version could not be called. If DoUpdate has loaded already, nothing
  // is fetched twice.
  if (!loaded_) {
    LoadList();
    loaded_ = true;
  }
  TdBForm::FormShow();
  UpdateButtons();
  ESearch->setFocus();
}

void TAnsattBaseOversikt::ChangeView(std::int32_t OversiktNr) {
  View->ViewCtl.OversiktNr = static_cast<std::uint16_t>(OversiktNr);
  // The columns belong to the view being left, so they are cleared before DoUpdate fetches the
  // list for the new one.
  View->ClearColumns();
  View->PrintTitle = OversiktNr == AnsattView::NextOfKinView
                         ? Lan("¦Pårørende¦Next of kin¦¦")
                         : Lan(Table() ? Table()->Caption2 : "");
  DoUpdate();
}

std::vector<std::int32_t> TAnsattBaseOversikt::MarkedFps() const {
  std::vector<std::int32_t> out;
  // Row -1 starts the search before the first line; NextSelectedFp then moves it on from one
  // marked line to the next. Lines without a record number are left out.
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp))
    if (fp > 0) out.push_back(fp);
  return out;
}

// Returns 0 when no line, several lines or a line without a record is marked, so callers need just
// one test for a usable employee.
std::int32_t TAnsattBaseOversikt::OneMarkedFp() const {
  if (View->SelectedCount() != 1) return 0;
  const std::vector<std::int32_t> fps = MarkedFps();
  return fps.size() == 1 ? fps[0] : 0;
}

// With none or several lines marked the own-employee test is false, and the user's rights and
// level alone decide.
bool TAnsattBaseOversikt::MayShowCertificates() {
  return HasAdminRight() || CurrentUser.AccessArea30 || CurrentUser.Level > 9 ||
         IsOwnEmployee(OneMarkedFp());
}

bool TAnsattBaseOversikt::MayShowWork() {
  return HasAdminRight() || CurrentUser.AccessArea29 || CurrentUser.Level > 9 ||
         IsOwnEmployee(OneMarkedFp());
}

void TAnsattBaseOversikt::SelectionChanged() {
  TdBForm::SelectionChanged();
  UpdateButtons();
}

// Runs after selection changes and list updates. It only enables and disables, so buttons hidden
// by a variant or a missing right stay hidden.
void TAnsattBaseOversikt::UpdateButtons() {
  const std::int32_t marked = View->SelectedCount();
  if (marked == 1) {
    BtnWork->setEnabled(MayShowWork());
    const bool certificates = MayShowCertificates();
    BtnSert->setEnabled(certificates);
    BtnSertStilling->setEnabled(certificates);
    TBtnDoc->setEnabled(certificates);
  } else {
    BtnWork->setEnabled(false);
    BtnSert->setEnabled(false);
    TBtnDoc->setEnabled(false);
    // Stays available without a single mark, because ShowPositionCertificates can work from the
    // department filter or from several marked employees.
    BtnSertStilling->setEnabled(HasAdminRight() || CurrentUser.AccessArea30 ||
                                CurrentUser.Level > 9);
  }
  // Doesn't depend on the marks, since ShowTimesheets takes the whole list when none are set.
  BtnTimelister->setEnabled(CurrentUser.AccessArea29);
  BtnSMS->setEnabled(CurrentUser.MaySendSms && marked > 0);
  BtnEmail->setEnabled(CurrentUser.Level >= 2 && marked > 0);
}

void TAnsattBaseOversikt::HideFilterControls() {
  // As a picker: the work buttons give way to "Velg".
  for (TMyBitBtn* b : {BtnWork, BtnTimelister, BtnSMS, BtnEmail, BtnSert, BtnSertStilling,
                       BtnAccounting, BtnTools})
    b->hide();
  BtnVelg->show();
}

void TAnsattBaseOversikt::HideFilterBar() {
  // Hides the controls one by one and not the bar as a whole, so that a variant can show some of
  // them again, as the picker overview does with the status.
  for (QWidget* w : {static_cast<QWidget*>(LAvd), static_cast<QWidget*>(FKAvd),
                     static_cast<QWidget*>(LArea), static_cast<QWidget*>(FKArea),
                     static_cast<QWidget*>(LJobb), static_cast<QWidget*>(CJobb),
                     static_cast<QWidget*>(LStatus), static_cast<QWidget*>(CStatus),
                     static_cast<QWidget*>(LType), static_cast<QWidget*>(CType),
                     static_cast<QWidget*>(LSearch), static_cast<QWidget*>(ESearch),
                     static_cast<QWidget*>(BtnUpdate)})
    w->hide();
}

void TAnsattBaseOversikt::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  // The employee's form opens for administrators and on the own line.
  if (!(HasAdminRight() || CurrentUser.Level > 9 || IsOwnEmployee(Fp))) return;
  // Reached only when the user has the right or the line is the user's own; for others the double
  // click does nothing.
  TdBForm::ListDoubleClicked(LineNr, Fp);
}

void TAnsattBaseOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagWork: ShowWork(); break;
    case TagSms: SendSmsToMarked(); break;
    case TagEmail: SendEmailToMarked(); break;
    case TagAccounting: ExportToAccounting(); break;
    case TagSert: ShowCertificates(); break;
    case TagSertStilling: ShowPositionCertificates(); break;
    case TagTools: ShowTools(); break;
    case TagTimelister: ShowTimesheets(); break;
    case TagSkiftAktivitet: ChangeActivity(); break;
    case TagVelg:
      // Closes the overview with the marked line chosen.
      SetModalResult(View->SelectedCount() > 0 ? mrOk : mrCancel);
      // When the window isn't shown modally there is no waiting caller to end it, so it is closed
      // here.
      if (!ShownModally()) close();
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Work periods and activity

TWorkOversikt* TAnsattBaseOversikt::CreateWorkOverview(std::int32_t EmployeeFp,
                                                       std::int32_t FromDay, std::int32_t ToDay,
                                                       std::int32_t AltView) {
  TdbView* work = dBWork;
  if (!work) {
    LanMessageDlg(this, Lan("¦Arbeidstabellen mangler¦The work table is missing¦¦"),
                  TMsgDlgType::Error, mbOK);
    return nullptr;
  }
  // The window is returned without being shown; the caller sorts, places and shows it.
  return new TWorkOversikt(this, work, EmployeeFp, FromDay, ToDay, "", AltView, true);
}

TWorkOversikt* TAnsattBaseOversikt::LastWorkOverview() const {
  return qobject_cast<TWorkOversikt*>(lastWork_.data());
}

void TAnsattBaseOversikt::RefreshEmployeeLine(std::int32_t Fp) {
  std::int32_t line = -1;
  // The line may be gone, for instance because the list was loaded with another filter in the
  // meantime; then there is nothing to refresh.
  if (!Table() || !View->FindFp(Fp, line)) return;
  std::string text;
  Table()->GetViewLine(static_cast<std::int16_t>(std::max<int>(1, View->ViewCtl.OversiktNr)), Fp,
                       text);
  // An answer of "?" or an empty text leaves the present line untouched, so the employee doesn't
  // turn into a blank row.
  if (text != "?" && !text.empty()) View->SetLine(line, text, Fp);
}

void TAnsattBaseOversikt::ShowWork() {
  const std::int32_t fp = OneMarkedFp();
  if (fp <= 0) {
    View->RequireOneSelected(Caption());
    return;
  }
  // Tested again on the employee just read from the selection, so the rule also holds when the
  // method is reached by another way than the button.
  if (!(HasAdminRight() || CurrentUser.AccessArea29 || CurrentUser.Level > 9 ||
        IsOwnEmployee(fp)))
    return;
  auto employee = std::make_unique<TAnsattRecord>();
  if (!Table() || !Table()->GetRecord(fp, employee.get())) return;
  const std::int32_t today = TodayDayNumber();
  // An employee without active rotation gets the last seven days in view 1, sorted on column 2.
  std::int32_t from = today - 7, alt = 1, sortColumn = 2;
  if (employee->AktiverTurnus) {
    int year = 0, month = 0, day = 0;
    DecodeDateValue(static_cast<double>(today), year, month, day);
    // With active rotation the period starts on the first of this month two years back: on 17 May
    // 2025 it runs from 1 May 2023 to today, in view 5.
    from = EncodeDayNumber(1, month, year - 2);
    alt = 5;
    sortColumn = 5;
  }
  TWorkOversikt* work = CreateWorkOverview(fp, from, today, alt);
  if (!work) return;
  work->View->SortByColumn(sortColumn, false);
  std::int32_t current = 0;
  // Marks the period that is current for the employee, if there is one. This comes after the
  // sorting, so the selection is made in the final order.
  if (dBWork && dBWork->CurrentPeriodOf(fp, current) && current > 0) work->View->SelectFp(current);
  work->move(x() + 120, y() + 100);
  work->show();
  lastWork_ = work;
  // The work window is a child of this overview and can be destroyed along with it. The guarded
  // pointer lets the handler see that, so it refreshes the line only while the overview still
  // exists.
  QPointer<TAnsattBaseOversikt> self(this);
  connect(work, &QObject::destroyed, this, [self, fp] {
    if (self) self->RefreshEmployeeLine(fp);
  });
}

void TAnsattBaseOversikt::ChangeActivity() {
  if (!View->RequireSelection(Caption())) return;
  // Clocking in and out belongs to the employee table class, so with another kind of table there
  // is nothing to do.
  auto* table = dynamic_cast<TdBAnsatt*>(Table());
  if (!table) return;
  TAnsattChangeActivity dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string activity = dialog.Activity();
  for (std::int32_t fp : MarkedFps()) {
    auto employee = std::make_unique<TAnsattRecord>();
    auto work = std::make_unique<TWorkRecord>();
    // Each employee is clocked out first and then in again with the new activity, so that the
    // change starts a new period and doesn't alter the running one.
    table->ClockOut(fp, *employee, *work);
    bool wasIn = false;
    table->ClockIn(fp, activity, wasIn, *employee);
    RefreshEmployeeLine(fp);
  }
  UpdateButtons();
}

void TAnsattBaseOversikt::ShowTimesheets() {
  std::vector<std::int32_t> fps = MarkedFps();
  // No marks means the whole list: the record numbers of the lines now loaded are collected, and
  // lines without a record are skipped.
  if (fps.empty())
    for (std::int32_t i = 0; i < View->LineCount(); ++i)
      if (View->LineFp(i) > 0) fps.push_back(View->LineFp(i));
  TScreenArgs a;
  a.Table = Table();
  // The timesheet screen gets the employees as comma-separated record numbers, for example
  // "12,15,18".
  for (std::size_t i = 0; i < fps.size(); ++i) a.Text += (i ? "," : "") + std::to_string(fps[i]);
  a.Left = 60;
  a.Top = 60;
  OpenScreen(kTimesheetScreen, this, a);
}

// ---------------------------------------------------------------------------
// SMS, e-mail and the accounting system

void TAnsattBaseOversikt::SendSmsToMarked() {
  if (!View->RequireSelection(Caption()) || !Table()) return;
  TTlfNrList numbers;
  std::int32_t row = -1, fp = 0;
  // Walks the selection itself and doesn't use MarkedFps, because the number list also takes the
  // row each number comes from.
  while (View->NextSelectedFp(row, fp)) {
    auto a = std::make_unique<TAnsattRecord>();
    if (fp <= 0 || !Table()->GetRecord(fp, a.get())) continue;
    numbers.AddNumbers(a->Mobil.get(), row, FullName(*a));
  }
  if (numbers.Count() == 0) {
    LanMessageDlg(this, Lan("¦Ingen gyldige telefonnummer¦No valid telephone numbers found¦¦"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  TEditSMS dialog(this, View, numbers, "", "");
  dialog.exec();
  // A cancelled or unsent message isn't logged.
  if (!dialog.WasSent()) return;
  // Logging is left out when the message table isn't found or has no table number; the message
  // itself has already gone out by then.
  if (auto* log = dynamic_cast<TdBMelding*>(TableList.Find("Melding")); log && log->TableNo > 0)
    log->LogMessage(numbers.NumbersText(), dialog.GetMessageText(), CurrentUser.Name.get(),
                    numbers.Count(), dialog.SmsCount(), dialog.GetResultText());
}

void TAnsattBaseOversikt::SendEmailToMarked() {
  if (!View->RequireSelection(Caption()) || !Table()) return;
  TEmailList addresses;
  for (std::int32_t fp : MarkedFps()) {
    auto a = std::make_unique<TAnsattRecord>();
    // An employee that can't be read is skipped, and the others still get the mail.
    if (!Table()->GetRecord(fp, a.get())) continue;
    addresses.AddAddresses(a->Email.get());
  }
  if (addresses.Count() == 0) {
    LanMessageDlg(this,
                  Lan("¦Ingen epost adresser funnet¦No email addresses found¦Ingen epost adresser "
                      "funnen"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Every address as a blind copy; the mail program shows the mail first.
  SendEmail("", "", addresses.AsText(), "", "Fra " + VersionInfo.CustomerText, " ", "", true);
}

// Writes one line per marked employee to a file in the "SALARY" folder, and returns its path. An
// empty string means that nothing was exported and that the user was told why, except when there
// is no table.
std::string TAnsattBaseOversikt::ExportToAccounting() {
  if (!View->RequireSelection(Caption()) || !Table()) return {};
  // Only the accounting type 3 takes employees; nothing is written for any
  // other.
  if (AccountingType != kAccUniMicro) {
    LanMessageDlg(this, "Valgt økonomisystem støtter ikke eksport av ansatte",
                  TMsgDlgType::Error, mbOK);
    return {};
  }
  std::string text;
  for (std::int32_t fp : MarkedFps()) {
    auto a = std::make_unique<TAnsattRecord>();
    if (!Table()->GetRecord(fp, a.get())) continue;
    text += EmployeeAccountingLine(*a) + "\r\n";
  }
  const std::string folder = LocalPath("SALARY");
  const std::string path = folder + "/" + EmployeeAccountingFileName();
  // The text is converted from UTF-8 to code page 1252 on the way out, and the folder is created
  // first when it is missing.
  if (!CreateDirPath(folder) || !SaveStrToFile(Utf8ToCp1252(text), path)) {
    LanMessageDlg(this, Lan("¦Kunne ikke skrive filen¦Could not write the file¦Kunne ikkje skrive "
                            "fila¦¦") + " " + path,
                  TMsgDlgType::Error, mbOK);
    return {};
  }
  ShowInExplorer(path);
  return path;
}

// ---------------------------------------------------------------------------
// Certificates

void TAnsattBaseOversikt::ShowCertificates() {
  const std::int32_t fp = OneMarkedFp();
  if (fp <= 0) {
    View->RequireOneSelected(Caption());
    return;
  }
  if (!MayShowCertificates() || !Table()) return;
  auto a = std::make_unique<TAnsattRecord>();
  if (!Table()->GetRecord(fp, a.get())) return;
  const std::string name = FullName(*a);
  TScreenArgs args;
  args.Table = dBAnsattSert;
  args.ViewType = kSertEmployeeType;
  args.ViewNo = kSertEmployeeView;
  args.P1 = 1;
  // P2 is the employee whose certificates are listed; the view type chosen above decides how the
  // parameter is read.
  args.P2 = fp;
  args.Caption = "¦Sertifikater og kurs for " + name + "¦Certificates and courses for " + name +
                 "¦Sertifikat og kurs for " + name + "¦¦";
  // The printed title has the last name first, unlike the window caption, which uses FullName.
  args.Options.push_back("PrintTitle=" + TrimText(TrimText(a->EtterNavn.get()) + " " +
                                                  TrimText(a->ForNavn.get())));
  // A user bound to another department sees them but adds, copies and
  // deletes none.
  const std::string own = TrimText(CurrentUser.DepartmentCode.get());
  // Compared without blanks at the ends and in upper case, so "osl" and "OSL" are the same
  // department. A user without a department code isn't restricted here.
  if (!own.empty() && UpperText(own) != UpperText(TrimText(a->Avd.get())))
    args.Options.push_back("NoAddCopyDelete");
  args.Left = 70;
  args.Top = 60;
  OpenScreen(kCertificateScreen, this, args);
}

void TAnsattBaseOversikt::ShowPositionCertificates() {
  if (!dBAnsattSert) return;
  const std::string department = TrimText(FKAvd->Text());
  const std::int32_t marked = View->SelectedCount();
  TdBForm* form = nullptr;
  std::string caption, title;
  // The department filter is used only when no line is marked. Marked employees take precedence,
  // even with a department chosen.
  if (marked == 0 && !department.empty()) {
    form = new TdBForm(this, dBAnsattSert, kSertByPositionType, kSertByPositionView, 1, 0, 0, 0,
                       department);
    caption = "¦Sertifikater og kurs ihht STILLING for " + department +
              "¦Certificates and courses according to POSITION for " + department + "¦¦";
    title = Lan("¦Sertifikater og kurs ihht STILLING for¦Certificates and courses according to "
                "POSITIOI for¦¦ ") +
            department;
  } else {
    const std::vector<std::int32_t> fps = MarkedFps();
    // Neither a department nor a marked line: the user is asked to select something, and no window
    // has been created yet.
    if (fps.empty()) {
      View->RequireSelection(Caption());
      return;
    }
    std::string list;
    for (std::size_t i = 0; i < fps.size(); ++i) list += (i ? "," : "") + std::to_string(fps[i]);
    form = new TdBForm(this, dBAnsattSert, kSertByPositionsOfType, kSertByPositionView, 1, 0, 0, 0,
                       list);
    caption = "¦Sertifikater og kurs ihht STILLING¦Certificates and courses according to POSITION¦¦";
    // With a single employee the caption and the printed title carry the name; with several the
    // general caption stays and title remains empty.
    if (fps.size() == 1 && Table()) {
      auto a = std::make_unique<TAnsattRecord>();
      if (Table()->GetRecord(fps[0], a.get())) {
        const std::string name = FullName(*a);
        caption = "¦Sertifikater og kurs ihht STILLING for " + name +
                  "¦Certificates and courses according to POSITION for " + name + "¦¦";
        title = Lan("¦Sertifikater og kurs for¦Certificates and courses for¦¦ for ") + name;
      }
    }
  }
  form->setObjectName("SertStillingOversikt");
  form->SetScreenCaption(caption);
  // An empty title leaves the form's own print title in place.
  if (!title.empty()) form->View->PrintTitle = title;
  form->move(x() + 70, y() + 60);
  form->show();
}

// ---------------------------------------------------------------------------
// Combining two employees

void TAnsattBaseOversikt::ShowTools() {
  // The menu is built at the first click and reused afterwards, so the action is connected only
  // once.
  if (!ToolsMenu) {
    ToolsMenu = new QMenu(this);
    ToolsMenu->setObjectName("ToolsMenu");
    QAction* combine = ToolsMenu->addAction(QString::fromStdString(Lan("¦Slå sammen¦Combine¦¦")));
    combine->setObjectName("ActCombine");
    connect(combine, &QAction::triggered, this, [this] { CombineMarked(); });
  }
  ToolsMenu->popup(BtnTools->mapToGlobal(QPoint(0, BtnTools->height())));
}

void TAnsattBaseOversikt::CombineMarked() {
  const std::vector<std::int32_t> fps = MarkedFps();
  // Exactly two are needed, as the server call below takes one employee to keep and one to
  // replace.
  if (fps.size() != 2) {
    LanMessageDlg(this,
                  Lan("¦Du må merke to ansatte som kan slås sammen¦You must select at two items to "
                      "combine"),
                  TMsgDlgType::Warning, mbOK);
    return;
  }
  TdbView* table = Table();
  if (!table || !dBLink) return;
  TDlgCombineData dialog(this, table->Caption1, table->Caption2);
  for (std::int32_t fp : fps) {
    auto a = std::make_unique<TAnsattRecord>();
    // An employee that can't be read gets no line in the dialog. With just one line left there is
    // no other employee, and the server isn't asked to combine anything.
    if (!table->GetRecord(fp, a.get())) continue;
    dialog.AddEmployee(a->AnsattNr, FullName(*a), fp);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.KeepFp() <= 0) return;
  const std::int32_t keep = dialog.KeepFp();
  const std::vector<std::int32_t> others = NumbersOfCommaText(dialog.OtherFps());
  const std::int32_t other = others.empty() ? 0 : others[0];
  // i1 is used both ways: it goes in as the employee to keep and comes back as the number of
  // records moved, so keep must stay in a variable of its own.
  std::int32_t i1 = keep, i2 = other, count = 0;
  const bool done = other > 0 &&
                    dBLink->QueryI2(table->TableNo, AnsattFn::Combine, i1, i2) &&
                    dBLink->LastQueryResult > 0;
  if (done) {
    count = i1;
    // The other employee goes only when its records were moved.
    std::int32_t line = -1;
    // The line leaves the list only if the record was found there and its deletion succeeded.
    if (View->FindFp(other, line) && table->DeleteRecord(other, 0, 0, 0, "")) View->DeleteLine(line);
    RefreshEmployeeLine(keep);
    View->UnselectAll();
    View->SelectFp(keep);
  }
  // Remains 0 when the combination wasn't carried out, and the message below then reports 0.
  lastCombineCount_ = count;
  UpdateButtons();
  LanMessageDlg(this,
                std::to_string(count) +
                    Lan(" ¦arbeid/sertifikater/prosedyrer/utleveringer linket om¦work/sertificates/"
                        "procedures/items relinked"),
                TMsgDlgType::Information, mbOK);
}

// ---------------------------------------------------------------------------
// TAnsattWorkerOversikt

TAnsattWorkerOversikt::TAnsattWorkerOversikt(QWidget* Owner, const TScreenArgs& Args,
                                             bool ShowAtWork)
    : TAnsattBaseOversikt(Owner, Args) {
  SetFormName("AnsattWorkerOversikt");
  // The at-work choice is hidden but still sent with each list query, so the caller has to set it
  // through Args.P2 when opening this variant.
  if (ShowAtWork) {
    LJobb->hide();
    CJobb->hide();
    BtnSkiftAktivitet->setVisible(CurrentUser.Level >= 6);
    SetScreenCaption("¦Ansatte på jobb¦Employees at work¦Tilsette på jobb¦¦");
  }
}

// ---------------------------------------------------------------------------
// TAnsattPickerOversikt

TAnsattPickerOversikt::TAnsattPickerOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TAnsattBaseOversikt(Owner, Args) {
  SetFormName("AnsattPickerOversikt");
  // P1 and P2 mean something else here than in the base class: P2 is the record number of the
  // grower and P1 the list parameter sent as the mask. A negative grower number becomes 0.
  medlemFp_ = std::max(0, Args.P2);
  listParameter_ = Args.P1 > 0 ? Args.P1 : 1;
  HideFilterBar();
  // The status takes the at-work choice's place; active pickers first.
  LStatus->show();
  CStatus->show();
  // Replaces the status that the base constructor took from Args.P3. As setting the index doesn't
  // count as a user choice, no list is loaded yet.
  CStatus->setCurrentIndex(1);
  // The picker's own "Arbeid" in place of the base's.
  BtnWork->hide();
  BtnPickerWork = AddMsgButton("Arbeid", "Work", TagPickerWork, 70, 0);
  BtnPickerWork->setObjectName("BtnPickerWork");
  SetScreenCaption("¦Hentere¦Pickers¦Hentarar¦¦");
}

void TAnsattPickerOversikt::LoadList() {
  // The project part before the bar is left empty, and the department follows only while its
  // filter is visible: "|OSL" with it, "|" without.
  const std::string filter = "|" + (FKAvd->isVisible() ? TrimText(FKAvd->Text()) : std::string());
  // Sends the grower where the base class sends the at-work choice, and 0 in place of the type.
  // The status keeps its position.
  Create2(View->ViewCtl.ViewType > 0 ? View->ViewCtl.ViewType : HentingView::PickersOfGrower,
          static_cast<std::int16_t>(std::max<int>(1, View->ViewCtl.OversiktNr)), listParameter_,
          medlemFp_, 0, CStatus->currentIndex(), filter);
  // Column 3 counts from 0, so the view needs at least four columns for the sorting.
  if (View->ColumnCount() > 3) View->SortByColumn(3, true);
}

TWorkOversikt* TAnsattPickerOversikt::CreateWorkOverview(std::int32_t EmployeeFp,
                                                         std::int32_t FromDay, std::int32_t ToDay,
                                                         std::int32_t AltView) {
  return TAnsattBaseOversikt::CreateWorkOverview(EmployeeFp, FromDay, ToDay, AltView);
}

void TAnsattPickerOversikt::FormMessage(TViewButtonMsg& Msg) {
  // The picker's own button is taken out first; the remaining tags get the base class's handling.
  if (Msg.Msg == TagPickerWork) {
    ShowPickerWork();
    return;
  }
  TAnsattBaseOversikt::FormMessage(Msg);
}

void TAnsattPickerOversikt::ShowPickerWork() {
  const std::int32_t fp = OneMarkedFp();
  if (fp <= 0) {
    View->RequireOneSelected(Caption());
    return;
  }
  auto employee = std::make_unique<TAnsattRecord>();
  if (!Table() || !Table()->GetRecord(fp, employee.get())) return;
  const std::int32_t today = TodayDayNumber();
  int year = 0, month = 0, day = 0;
  DecodeDateValue(static_cast<double>(today), year, month, day);
  month -= 3;
  // Carries the month back into the previous year: February minus 3 is -1, which becomes 11, so on
  // 10 February 2025 the period starts on 1 November 2024.
  if (month < 1) {
    month += 12;
    --year;
  }
  TWorkOversikt* work = CreateWorkOverview(fp, EncodeDayNumber(1, month, year), today, 1);
  if (!work) return;
  work->move(x() + 120, y() + 100);
  work->show();
  lastWork_ = work;
}

void TAnsattPickerOversikt::BeforeNewRecordForm(void* Record) {
  // The base class prepares the new record first, so that the hiring grower is added on top of its
  // values.
  TAnsattBaseOversikt::BeforeNewRecordForm(Record);
  // A grower's own login hires the new picker.
  if (!LoginProfile.MemberLogin || medlemFp_ <= 0 || !dBMedlem) return;
  auto m = std::make_unique<TMedlemRecord>();
  // If the grower's record can't be read, the new picker opens without a hiring grower.
  if (!dBMedlem->GetRecord(medlemFp_, m.get())) return;
  TAnsattRecord r;
  std::memcpy(&r, Record, sizeof r);
  // Both the grower's member number and record number are stored, along with the name as it is
  // now, cut to at most 60 by Utf8Left.
  r.HiredByNr = m->MedlemsNr;
  r.HiredByFp = medlemFp_;
  r.HiredByName.set(
      Utf8Left(TrimText(TrimText(m->ForNavn.get()) + " " + TrimText(m->EtterNavn.get())), 60));
  // The changes were made in a local copy, so they must be copied back for the form to get them.
  std::memcpy(Record, &r, sizeof r);
}

#include "moc_AnsattBaseOversikt.cpp"
