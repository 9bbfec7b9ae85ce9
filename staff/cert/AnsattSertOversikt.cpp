// The certificate overview.

#include "staff/cert/AnsattSertOversikt.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "codes/CodeTableForms.h"
#include "codes/MyFK.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "records/codes/FKRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattSertRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/StaffScreens.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"
#include "ui/output/mapimail.h"

namespace {

// The course filter, the dialog in ChangeCourseCode and its GetCode lookup all use this category,
// so a code picked in one is known to the others.
constexpr const char* kCourseCategory = "CT";

// Gives false without an employee table or a positive number, so callers use A only after a true
// result.
bool ReadEmployee(std::int32_t Fp, TAnsattRecord& A) {
  return dBAnsatt && Fp > 0 && dBAnsatt->GetRecord(Fp, &A);
}

// The outer trim removes the joining space when one of the two names is blank, so an empty first
// name doesn't leave a leading space.
std::string FullName(const TAnsattRecord& A) {
  return TrimText(TrimText(A.ForNavn.get()) + " " + TrimText(A.EtterNavn.get()));
}

}  // namespace

// The order matters: access is settled first because the caption, the department filter and the
// visible buttons depend on it, and the filters are set before InitOverview because ListFilter
// reads them. The change handlers are connected last, followed by the first RefreshList.
TAnsattSertOversikt::TAnsattSertOversikt(QWidget* Owner, TdbView* Table,
                                         const std::string& Department, std::int32_t Type,
                                         std::int32_t ExpiryLimit, std::int32_t EmployeeFp)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("AnsattSertOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  LAvd = bar.Caption(DepartmentCaption, "LAvd");
  FKAvd = bar.Code("FKAvd", "AD", 90);
  bar.Label("Kurs", "Course", "Kurs");
  FKKurs = bar.Code("FKKurs", kCourseCategory, 110);
  CBType = bar.Choices("CBType", {"¦ALLE¦ALL¦ALLE¦¦", "¦Utførte kurs¦Finished courses¦Utførte kurs¦¦",
                                  "¦Planlagte kurs¦Planned courses¦Planlagde kurs¦¦"});
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);

  // Who may see whose certificates.
  employeeFp_ = std::max(0, EmployeeFp);
  limit_ = std::max(0, ExpiryLimit);
  const bool seesAll = MaySeeAllCertificates(CurrentUser.Level, CurrentUser.AccessArea28);
  bool restricted = false;
  // Users who may not see everyone's certificates are held to their own record. For a user with
  // employee number 57, a request for 0 or 80 becomes 57 and loses its expiry limit, while a
  // request for 57 passes unchanged. A user with no employee number ends up with 0 and noAccess_.
  if (!seesAll && (employeeFp_ == 0 || employeeFp_ != CurrentUser.EmployeeRecNo)) {
    restricted = true;
    employeeFp_ = CurrentUser.EmployeeRecNo > 0 ? CurrentUser.EmployeeRecNo : 0;
    limit_ = 0;
    noAccess_ = employeeFp_ <= 0;
  }
  // A restricted user without an employee number still counts as one employee, which keeps the
  // department filter and the holder buttons hidden.
  oneEmployee_ = employeeFp_ > 0 || restricted;

  // The caption.
  std::string bokmal = "Sertifikater og kurs", english = "Crew courses and certificates";
  if (oneEmployee_) {
    std::string name;
    auto a = std::make_unique<TAnsattRecord>();
    // The restricted case takes the name from the user, since there may be no employee record to
    // read. If the employee can't be read, the name stays empty and the caption is shown without
    // it.
    if (restricted)
      name = TrimText(CurrentUser.Name.get());
    else if (ReadEmployee(employeeFp_, *a))
      name = FullName(*a);
    bokmal = "Sertifikater og kurs for " + name;
    english = "Crew courses and certificates " + name;
  }
  // The caption holds Bokmål, English and Nynorsk in that order, separated by the bar sign. An
  // expiry limit replaces the whole text, because each language words the date differently.
  std::string caption = "¦" + bokmal + "¦" + english + "¦" + bokmal + "¦¦";
  if (limit_ > 0)
    caption = "¦" + bokmal + " som går ut innen " + DateText(true, true, limit_) + "¦" + english +
              " which expires before " + DateText(true, true, limit_) + "¦" + bokmal +
              " som går ut innan " + DateText(true, true, limit_) + "¦¦";

  // The department filter: the department given, or the user's own.
  std::string department = TrimText(Department);
  const bool bound = CurrentUser.OwnDepartment1 || CurrentUser.OwnDepartment2;
  // A user bound to a department gets that one whatever the caller asked for, and the disabled
  // filter keeps it so. For others it is only the default when none is given.
  if (department.empty() || bound) department = TrimText(CurrentUser.DepartmentCode.get());
  // The list of one employee is not narrowed by department, so the hidden filter is emptied;
  // otherwise ListFilter would still pass its code on.
  FKAvd->SetItem(oneEmployee_ ? std::string() : department);
  FKAvd->setEnabled(!bound);
  LAvd->setVisible(!oneEmployee_);
  FKAvd->setVisible(!oneEmployee_);
  // The index in this box is passed on as the list's type, so the order of the choices must follow
  // the SertType values. A type out of range falls back to all.
  CBType->setCurrentIndex(Type >= SertTypeAll && Type <= SertTypePlanned ? Type : SertTypeAll);

  HideText = true;
  HideDocuments = false;
  AllowDocuments = true;
  AllowAdd = AllowCopy = CurrentUser.Level > 2;
  AllowDelete = CurrentUser.Level > 4;
  // Employee 0 would ask for everybody's certificates, so a user without access gets a number far
  // above any expected record instead. RefreshList has to make the same substitution.
  InitOverview(AnsattSertView::OverviewType, AnsattSertView::OverviewView, 1,
               CBType->currentIndex(), limit_, noAccess_ ? 999999999 : employeeFp_, ListFilter(), 0);
  SetScreenCaption(caption);
  View->PrintLayouts = "FWEL";

  // The tag given to each button comes back in FormMessage, so a new button needs a case there
  // too.
  BtnShowHolder = AddMsgButton("Vis Mannskap", "Show Crew", TagShowHolder, 95, 0);
  BtnShowHolder->setObjectName("BtnShowHolder");
  BtnChangeCode = AddMsgButton("Bytt kurskode", "Change course code", TagChangeCode, 110, 9);
  BtnChangeCode->setObjectName("BtnChangeCode");
  BtnCopy = AddMsgButton("Kopier sertifikater", "Copy certificates", TagCopy, 120, 8);
  BtnCopy->setObjectName("BtnCopy");
  BtnMail = AddMsgButton("Send E-Post", "Send E-Mail", TagMail, 90, 2);
  BtnMail->setObjectName("BtnMail");
  BtnSms = AddMsgButton("Send SMS", "Send SMS", TagSms, 80, 0);
  BtnSms->setObjectName("BtnSms");
  BtnChart = AddMsgButton("Gannt", "Gannt", TagChart, 70, 0);
  BtnChart->setObjectName("BtnChart");
  BtnSysId = AddMsgButton("Sett sysID", "Set sysID", TagSysId, 80, 0);
  BtnSysId->setObjectName("BtnSysId");
  BtnSysId->setVisible(StaffServiceUser()());
  BtnChangeCode->setVisible(CurrentUser.Level >= 9);
  BtnShowHolder->setVisible(!oneEmployee_);
  BtnMail->setVisible(!oneEmployee_);
  BtnSms->setVisible(!oneEmployee_);
  // Copying writes to the employee the list is for, so it needs a one-employee list, and it is
  // kept from restricted users even on their own certificates.
  BtnCopy->setVisible(oneEmployee_ && !restricted && CurrentUser.Level >= 8);

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  FKAvd->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKKurs->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(CBType, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
  // RefreshList does nothing while this is set, so it must be cleared before the first fill below.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 900), std::max(height(), 420));
}

std::string TAnsattSertOversikt::CourseCode() const { return TrimText(FKKurs->Text()); }

// Department and course travel as one text: "DECK" and "BST" become "DECK|BST". The bar stays when
// either is empty, so the course can always be told from the department.
std::string TAnsattSertOversikt::ListFilter() const {
  return TrimText(FKAvd->Text()) + "|" + CourseCode();
}

// Builds the list again from the current filters, with the arguments in the same order as in
// InitOverview. SelectionChanged is called last so that the mail and SMS buttons match the lines
// now marked.
void TAnsattSertOversikt::RefreshList() {
  if (building_) return;
  Create2(AnsattSertView::OverviewType, AnsattSertView::OverviewView, 1, CBType->currentIndex(),
          limit_, noAccess_ ? 999999999 : employeeFp_, ListFilter());
  View->SortByColumn(AnsattSertView::ColHolder, true);
  ListChanged();
  SelectionChanged();
}

void TAnsattSertOversikt::FormShow() {
  TdBForm::FormShow();
  if (!noAccess_) return;
  UiBridge().MessageDlg(
      "¦Du har ikke adgang til å se sertifikater¦You have no access to certificates¦Du har "
      "ikkje adgang til sertifikater¦",
      TMsgDlgType::Error, mbOK);
  // The close waits for the event loop, so the form is not closed in the middle of its own
  // showing.
  QTimer::singleShot(0, this, [this] { close(); });
}

// SMS depends on a right of its own and mail on level 2, and both need at least one marked line.
void TAnsattSertOversikt::SelectionChanged() {
  TdBForm::SelectionChanged();
  const bool selected = View->LinkLines().SelectedCount() > 0;
  BtnSms->setEnabled(CurrentUser.MaySendSms && selected);
  BtnMail->setEnabled(CurrentUser.Level >= 2 && selected);
}

// Ties a new certificate to the employee the list is for; a list of all employees leaves the
// record as it came. The record arrives as raw bytes, so it is copied out, changed and copied
// back. A holder text already present is kept, and one filled in here is limited to 60.
void TAnsattSertOversikt::BeforeNewRecordForm(void* Record) {
  TdBForm::BeforeNewRecordForm(Record);
  if (employeeFp_ <= 0) return;
  TAnsattSertRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Header.LinkKey1 = employeeFp_;
  auto a = std::make_unique<TAnsattRecord>();
  if (ReadEmployee(employeeFp_, *a) && TrimText(r.Innehaver.get()).empty()) {
    std::string text;
    dBAnsatt->GetRecordText(a.get(), text);
    r.Innehaver.set(Utf8Left(TrimText(text), 60));
  }
  std::memcpy(Record, &r, sizeof r);
}

void TAnsattSertOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagShowHolder: ShowHolder(); break;
    case TagChangeCode: ChangeCourseCode(); break;
    case TagCopy: CopyCertificates(); break;
    case TagMail: MailHolders(); break;
    case TagSms: SmsHolders(); break;
    case TagChart: OpenChart(); break;
    case TagSysId: SetSystemId(); break;
    default: break;
  }
}

// Goes from the marked line to its certificate and from there, through LinkKey1, to the employee.
// A certificate without a linked employee opens nothing.
void TAnsattSertOversikt::ShowHolder() {
  if (!View->RequireOneSelected(LanText("¦Vis Mannskap¦Show Crew¦¦")) || !dBAnsatt) return;
  TAnsattSertRecord r{};
  if (!Table()->GetRecord(View->CurrentFp(), &r) || r.Header.LinkKey1 <= 0) return;
  TRecordEditForm* form = dBAnsatt->OpenEditFormByFp(this, r.Header.LinkKey1, y() + 40, x() + 60, "");
  if (form) form->ShowForm();
}

void TAnsattSertOversikt::ChangeCourseCode() {
  if (!View->RequireSelection(LanText("¦Bytt kurskode¦Change course code¦¦"))) return;
  TFKVelg1 dialog(this);
  dialog.FKLookup1->SetFKCode(kCourseCategory);
  if (dialog.ShowModal() != mrOk) return;
  const std::string code = TrimText(dialog.FKLookup1->Text());
  if (code.empty() || !dBFK) return;
  auto fk = std::make_unique<TFKRecord>();
  // The code must exist in the code table, because the title and the STCW reference are taken from
  // its record. An unknown code leaves all the certificates as they were.
  if (!dBFK->GetCode(kCourseCategory, code, fk.get())) return;
  std::int32_t row = -1, fp = 0;
  // Starting from row -1, each call moves to the next marked line and fills in its record number.
  // Certificates that can't be read and locked are passed over, and the title and reference are
  // replaced along with the code so that the three agree.
  while (View->LinkLines().NextSelectedFp(row, fp)) {
    TAnsattSertRecord r{};
    if (fp <= 0 || !Table()->ReadAndLock(fp, &r)) continue;
    r.KursKode.set(code);
    r.Tittel.set(Utf8Left(TrimText(fk->Name.get()), 40));
    r.StcwRef.set(Utf8Left(TrimText(fk->Str223.get()), 40));
    if (Table()->WriteRecord(&r)) RefreshLine(row);
  }
}

// Returns the number of certificates written. The service user is checked here as well as on the
// button, since the method is public and can be called without it.
int TAnsattSertOversikt::SetSystemId() {
  if (!StaffServiceUser()() || !View->RequireSelection(LanText("¦Sett sysID¦Set sysID¦¦")))
    return 0;
  const std::int32_t selected = View->LinkLines().SelectedCount();
  std::string text = std::to_string(SystemId);
  if (!AskShortStr(this, "New ID", "Change System ID on " + std::to_string(selected) + " Records",
                   text))
    return 0;
  std::int32_t id = 0;
  // Only a whole number above zero is accepted. Anything else is reported before a single record
  // has been locked.
  if (!ParseIntText(TrimText(text), id) || id <= 0) {
    UiBridge().MessageDlg("'" + text + "' " +
                              LanText("¦er ikke et gyldig heltall¦is not a valid integer value¦"
                                      "er ikkje eit gyldig heiltal¦¦"),
                          TMsgDlgType::Error, mbOK);
    return 0;
  }
  int changed = 0;
  std::int32_t row = -1, fp = 0;
  while (View->LinkLines().NextSelectedFp(row, fp)) {
    TAnsattSertRecord r{};
    if (fp <= 0 || !Table()->ReadAndLock(fp, &r)) continue;
    r.Header.SysId = id;
    if (Table()->WriteRecord(&r)) {
      ++changed;
      RefreshLine(row);
    } else {
      // The lock taken by ReadAndLock has to be given back when the write fails.
      Table()->UnlockRecord(&r);
    }
  }
  return changed;
}

// Returns 0 when there is no target employee, or when source and target are the same, which would
// double that employee's certificates. The target is read before anything is written, because its
// record text becomes the holder on each copy.
int TAnsattSertOversikt::CopyFrom(std::int32_t OtherFp) {
  if (OtherFp <= 0 || OtherFp == employeeFp_ || employeeFp_ <= 0) return 0;
  auto a = std::make_unique<TAnsattRecord>();
  if (!ReadEmployee(employeeFp_, *a)) return 0;
  std::string holder;
  dBAnsatt->GetRecordText(a.get(), holder);
  TStrFpList list;
  // Type 0 and limit 0 ask for all the other employee's certificates, whatever type and expiry
  // limit this list is showing.
  if (!Table()->RequestList(AnsattSertView::OverviewType, AnsattSertView::OverviewView, 1, 0, 0,
                            OtherFp, "", list))
    return 0;
  int copied = 0;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const std::int32_t fp = list.GetFp(i);
    TAnsattSertRecord r{};
    if (fp <= 0 || !Table()->GetRecord(fp, &r)) continue;
    // The copy must not carry the source certificate's identity, so its record number and ids are
    // cleared before it is linked to this employee and stamped with today's date and the current
    // user.
    r.Header.RecNo = 0;
    r.Header.RecId = 0;
    r.Header.SysId = 0;
    r.Header.Flags = static_cast<std::uint8_t>(r.Header.Flags | 1);
    r.Header.LinkKey1 = employeeFp_;
    r.Header.ChangeDate = TodayDayNumber();
    r.Header.ChangedBy.set(Utf8Left(CurrentUser.Code.get(), 16));
    r.Innehaver.set(Utf8Left(TrimText(holder), 60));
    // The validity and planned dates belong to the other employee's course and are not carried
    // over.
    r.GyldigFra = r.GyldigTil = 0;
    r.PlanlagtDato = 0;
    // A failed write is left out of the count and does not stop the rest: five certificates with
    // one failure give 4.
    if (Table()->WriteRecord(&r)) ++copied;
  }
  RefreshList();
  return copied;
}

void TAnsattSertOversikt::CopyCertificates() {
  if (!dBAnsatt || employeeFp_ <= 0) return;
  TEntityViewForm* picker = dBAnsatt->CreateSelectForm(this, AnsattView::List, 1, 0, 0, 0, "");
  auto* form = dynamic_cast<TMyLanForm*>(picker);
  if (!form) return;
  const int result = form->ShowModal();
  // The employee marked in the list, else the current line's.
  std::int32_t fp = 0, row = -1;
  auto* view = dynamic_cast<TViewForm*>(picker);
  // Both the marked line and the current line are read from the picker, so this has to come before
  // it is handed to deleteLater.
  if (!view || !view->View || !view->View->LinkLines().NextSelectedFp(row, fp)) fp = picker->CurrentLineFp();
  form->deleteLater();
  if (result != mrOk || fp <= 0) return;
  CopyFrom(fp);
}

// Mails the holders of the marked certificates. A course must be chosen because the subject names
// it. Lines without a readable employee or a valid address lose their mark, so the lines still
// marked afterwards are those whose holders are addressed.
void TAnsattSertOversikt::MailHolders() {
  const std::string course = CourseCode();
  if (course.empty()) {
    UiBridge().MessageDlg("¦Kurs er ikke valgt¦Course is not selected¦Kurs er ikkje valgt¦¦",
                          TMsgDlgType::Error, mbOK);
    return;
  }
  TEmailList addresses;
  TStrFpList& lines = View->LinkLines();
  std::int32_t row = -1, fp = 0;
  // The rows are collected and unmarked only after the loop, since NextSelectedFp is walking the
  // same marks.
  std::vector<std::int32_t> unselect;
  while (lines.NextSelectedFp(row, fp)) {
    TAnsattSertRecord r{};
    auto a = std::make_unique<TAnsattRecord>();
    const bool found = fp > 0 && Table()->GetRecord(fp, &r) && ReadEmployee(r.Header.LinkKey1, *a);
    const std::string mail = found ? TrimText(a->Email.get()) : std::string();
    if (!mail.empty() && IsValidEmail(mail))
      addresses.AddAddresses(mail);
    else
      unselect.push_back(row);
  }
  for (std::int32_t r : unselect) lines.UnselectLine(r);
  View->update();
  if (addresses.Count() == 0) {
    UiBridge().MessageDlg("¦Ingen epost adresser funnet¦No email addresses found¦Ingen epost adresser funnen",
                          TMsgDlgType::Information, mbOK);
    return;
  }
  // With customer text "Line" and course "BST", the English subject reads "Line: Course expiry:
  // BST".
  const std::string subject = TrimText(VersionInfo.CustomerText) + ": " +
                              LanText("¦Kurs utgår¦Course expiry¦¦") + ": " + course;
  SendEmail(addresses.AsText(), "", "", "", subject, " ", "", true);
}

// Works like MailHolders, except that lines without a readable employee are skipped and keep their
// mark. The row goes along with each number, and the view is handed to the dialog with the list.
void TAnsattSertOversikt::SmsHolders() {
  const std::string course = CourseCode();
  if (course.empty()) {
    UiBridge().MessageDlg("¦Kurs er ikke valgt¦Course is not selected¦Kurs er ikkje valgt¦¦",
                          TMsgDlgType::Error, mbOK);
    return;
  }
  TTlfNrList numbers;
  std::int32_t row = -1, fp = 0;
  while (View->LinkLines().NextSelectedFp(row, fp)) {
    TAnsattSertRecord r{};
    auto a = std::make_unique<TAnsattRecord>();
    if (fp <= 0 || !Table()->GetRecord(fp, &r) || !ReadEmployee(r.Header.LinkKey1, *a)) continue;
    numbers.AddNumbers(a->Mobil.get(), row, FullName(*a));
  }
  if (numbers.Count() == 0) {
    UiBridge().MessageDlg("¦Ingen gyldige telefonnummer¦No valid telephone numbers found¦¦",
                          TMsgDlgType::Error, mbOK);
    return;
  }
  const std::string text = TrimText(VersionInfo.CustomerText) + "\n" + course + " " +
                           LanText("¦Utgår¦Expiry¦¦");
  TEditSMS dialog(this, View, numbers, text, "");
  dialog.exec();
  // Only a message that was sent is logged. When the message table is not found or has no table
  // number, the sending stands without a log entry.
  if (!dialog.WasSent()) return;
  if (auto* log = dynamic_cast<TdBMelding*>(TableList.Find("Melding")); log && log->TableNo > 0)
    log->LogMessage(numbers.NumbersText(), dialog.GetMessageText(), dialog.SenderText(),
                    numbers.Count(), dialog.SmsCount(), dialog.GetResultText());
}

// Passes on the employee only, 0 for all; the department, course and type chosen here do not
// follow into the chart.
void TAnsattSertOversikt::OpenChart() {
  TScreenArgs args;
  args.Table = Table();
  args.P2 = employeeFp_;
  args.Left = 100;
  args.Top = 150;
  OpenScreen("TAnsattSertGannt", this, args);
}

// Sets up two ways in: the screen by name, with the employee in P2, type in P3 and limit in P4,
// and the table's own overview maker, where L1, L2 and L3 are type, limit and employee.
void RegisterCertificateOverview() {
  RegisterScreen("TAnsattSertOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBAnsattSert, "TAnsattSertOversikt");
    if (!table) return nullptr;
    return new TAnsattSertOversikt(Owner, table, a.Text, a.P3, a.P4, a.P2);
  });
  TdBAnsattSert::OverviewMaker().Set([](TEntityWindow* Owner, TdBAnsattSert* Table, std::int16_t,
                                        std::uint32_t, std::int32_t L1, std::int32_t L2,
                                        std::int32_t L3, const std::string& Filter)
                                         -> TEntityViewForm* {
    // Keeps the part ahead of the bar, so "DECK|BST" gives "DECK". Without a bar, find returns
    // npos and substr takes the whole text.
    const std::string department = Filter.substr(0, Filter.find('|'));
    return new TAnsattSertOversikt(WindowWidget(Owner), Table, department, L1, L2, L3);
  });
}

#include "moc_AnsattSertOversikt.cpp"
