// The certificate edit form.

#include "staff/cert/AnsattSertEdit.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <cstring>
#include <memory>

#include "codes/MyFK.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "records/codes/FKRecord.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

// Binds one certificate record to its input controls and keeps the dependent fields in step with
// them. Loading remembers the stored course code, filling copies the title and reference into
// members, and reading puts those members back into the record, since they follow the chosen
// course and are shown in labels. The two check boxes decide which dates can be edited, through
// rules that are evaluated again after a click. Before a new record gets a document, the form is
// written to the table early, so that the stored record has the course code.
constexpr const char* kCourseCategory = "CT";

}  // namespace

// Blank also stands for a missing table, a number of 0 or below and a record that can't be read,
// so a caller can't tell these from an employee without a department.
std::string EmployeeDepartment(std::int32_t EmployeeFp) {
  if (!dBAnsatt || EmployeeFp <= 0) return {};
  auto a = std::make_unique<TAnsattRecord>();
  if (!dBAnsatt->GetRecord(EmployeeFp, a.get())) return {};
  return TrimText(a->Avd.get());
}

TAnsattSertEdit::TAnsattSertEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TdBEditWithDocDrop<TAnsattSertRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("AnsattSertEdit");
  using R = TAnsattSertRecord;
  auto& f = Fields;

  // The holder: an employee lookup bound to link key 1 and the holder text.
  DBLookupInnehaver = new TDBLookup(f.Target());
  DBLookupInnehaver->setObjectName("DBLookupInnehaver");
  DBLookupInnehaver->setMinimumWidth(f.CharWidth(30));
  f.Row("Innehaver", DBLookupInnehaver);
  f.Bind(
      DBLookupInnehaver,
      [this](const R& r) {
        DBLookupInnehaver->SetValue(dBAnsatt ? dBAnsatt->TableNo : 0, r.Innehaver.get(),
                                    r.Header.LinkKey1);
      },
      [this](R& r) {
        if (r.Header.LinkKey1 > 0) return true;  // the owner stays
        // A negative number from the lookup becomes 0, which means no holder: the text is then
        // stored blank too, so key and text can't disagree.
        const std::int32_t fp = std::max(0, DBLookupInnehaver->CurrentFp());
        r.Header.LinkKey1 = fp;
        r.Innehaver.set(fp > 0 ? Utf8Left(TrimText(DBLookupInnehaver->CurrentText()), 60)
                               : std::string());
        return true;
      });
  // Same test as in the reading function above: the lookup is open just while the record has no
  // owner.
  f.AddRule(DBLookupInnehaver, TRowRule{.EditWhen = [this] { return Current().Header.LinkKey1 <= 0; }});

  FKKurs = CodeRow(f, "¦Kurs¦Course¦Kurs¦¦", &R::KursKode, kCourseCategory, "FKKurs", 16);
  LNavn = FigureRow<R>(f, "¦Navn¦Name¦Namn¦¦", "LNavn", [](const R& r) { return r.Tittel.get(); }, 30);
  LStcw = FigureRow<R>(f, "STCW Ref", "LStcw", [](const R& r) { return r.StcwRef.get(); }, 30);
  CBKrav = ChoiceRow(f, "¦Type¦Type¦Type¦¦", &R::Krav,
                     {"¦VELG¦SELECT¦VEL¦¦", "¦Obligatorisk¦Mandatory¦Obligatorisk¦¦",
                      "¦Firma spesifikk¦Company requirements¦Firma spesifikk¦¦",
                      "¦Egendefinert¦Requested¦Eigendefinert¦¦"},
                     "CBKrav");
  // The captions given above stay wherever SertKravText returns false, so the order of the four
  // choices must match its numbers 0 to 3.
  for (int k = 0; k < 4; ++k) {
    std::string text;
    if (SertKravText(CurrentLan, k, text)) CBKrav->setItemText(k, QString::fromStdString(text));
  }
  DGyldigFra = DateRow(f, "¦Gyldig fra¦Valid from¦Gyldig frå¦¦", &R::GyldigFra, "DGyldigFra");
  DGyldigTil = DateRow(f, "¦Gyldig til¦Valid to¦Gyldig til¦¦", &R::GyldigTil, "DGyldigTil");
  CUtgarAldri = CheckField(f, "¦Utgår aldri¦Never expires¦Går aldri ut¦¦", &R::UtgarAldri,
                           "CUtgarAldri");
  f.WideRow(CUtgarAldri);
  CPlanlagt = CheckField(f, "¦Planlagt¦Planned¦Planlagt¦¦", &R::Planlagt, "CPlanlagt");
  DPlanlagtDato = DateField(f, &R::PlanlagtDato, "DPlanlagtDato");
  f.Row("", std::vector<QWidget*>{CPlanlagt, DPlanlagtDato});
  MAnmerk = MemoRow(f, "¦Anmerk¦Note¦Anmerk¦¦", &R::Anmerk, "MAnmerk");

  // Planned closes both validity dates and opens the planned date; "never expires" closes the end
  // date as well. The rules read the check boxes, not the record, so UpdateEditState must run
  // after a box changes.
  f.AddRule(DGyldigFra, TRowRule{.EditWhen = [this] { return !CPlanlagt->isChecked(); }});
  f.AddRule(DGyldigTil, TRowRule{.EditWhen = [this] {
                          return !CPlanlagt->isChecked() && !CUtgarAldri->isChecked();
                        }});
  f.AddRule(DPlanlagtDato, TRowRule{.EditWhen = [this] { return CPlanlagt->isChecked(); }});

  DBLookupInnehaver->LookupInit = nullptr;
  if (dBAnsatt) DBLookupInnehaver->SetTableNo(dBAnsatt->TableNo);
  FKKurs->OnFKChanged = [this](TFKLookup*) { CourseChanged(); };
  connect(CPlanlagt, &QAbstractButton::clicked, this, [this] { ApplyPlanned(true); });
  connect(CUtgarAldri, &QAbstractButton::clicked, this, [this] { ApplyNeverExpires(); });
  FinishLayoutWithDocuments();
  // "Lagre" and "Avbryt" keep to the bottom edge when the form is fitted to
  // a small screen (its fields then scroll above them).
  AnchorAtCurrentSize(this);
}

void TAnsattSertEdit::AfterFormCreate() {
  AddPrintButton();
  // A new certificate gets its number at once, so that its documents have
  // a node to go to.
  EnsureRecNo();
}

// The boxes have their values by now, so both rules are applied once. False keeps the focus from
// jumping to the planned date when a planned certificate is opened.
void TAnsattSertEdit::FormShow() {
  TdBEditWithDocDrop<TAnsattSertRecord>::FormShow();
  ApplyPlanned(false);
  ApplyNeverExpires();
}

void TAnsattSertEdit::RecordLoaded(void* Record) {
  TdBEditWithDocDrop<TAnsattSertRecord>::RecordLoaded(Record);
  TAnsattSertRecord r;
  std::memcpy(&r, Record, sizeof r);
  // The baseline that MarkChangedFields compares with; trimmed here and there, so padding doesn't
  // count as a change.
  loadedCode_ = TrimText(r.KursKode.get());
  Docs->Department = EmployeeDepartment(r.Header.LinkKey1);
}

void TAnsattSertEdit::AfterFill(const TAnsattSertRecord& Record) {
  title_ = Record.Tittel.get();
  reference_ = Record.StcwRef.get();
  // A new certificate from a list of one employee: that employee.
  if (Record.Header.LinkKey1 > 0 && TrimText(Record.Innehaver.get()).empty() && dBAnsatt) {
    std::string holder;
    dBAnsatt->GetRecordTextByFp(Record.Header.LinkKey1, holder);
    DBLookupInnehaver->SetValue(dBAnsatt->TableNo, TrimText(holder), Record.Header.LinkKey1);
  }
}

// Completes the record after the controls are read: a certificate that never expires is stored
// with end date 0, and a blank holder text is looked up from the link key. Texts are cut to the 40
// and 60 given here.
void TAnsattSertEdit::AfterRead(TAnsattSertRecord& Record) {
  Record.Tittel.set(Utf8Left(title_, 40));
  Record.StcwRef.set(Utf8Left(reference_, 40));
  if (Record.UtgarAldri) Record.GyldigTil = 0;
  if (TrimText(Record.Innehaver.get()).empty() && Record.Header.LinkKey1 > 0 && dBAnsatt) {
    std::string holder;
    dBAnsatt->GetRecordTextByFp(Record.Header.LinkKey1, holder);
    Record.Innehaver.set(Utf8Left(TrimText(holder), 60));
  }
}

void TAnsattSertEdit::MarkChangedFields(void* Record) {
  TAnsattSertRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (TrimText(r.KursKode.get()) != loadedCode_) {
    // The flag is ORed in so that the other bits survive: 4 becomes 5. A code changed and then
    // changed back equals the baseline and sets nothing here.
    r.Header.UserCtl = static_cast<std::uint8_t>(r.Header.UserCtl | SertCodeChangedFlag);
    std::memcpy(Record, &r, sizeof r);
  }
}

// A blank or unknown code clears both texts; otherwise AfterRead would store the previous course's
// title with the new code.
void TAnsattSertEdit::CourseChanged() {
  const std::string code = TrimText(FKKurs->Text());
  auto fk = std::make_unique<TFKRecord>();
  if (dBFK && !code.empty() && dBFK->GetCode(kCourseCategory, code, fk.get())) {
    title_ = TrimText(fk->Name.get());
    reference_ = TrimText(fk->Str223.get());
  } else {
    title_.clear();
    reference_.clear();
  }
  LNavn->setText(QString::fromStdString(title_));
  LStcw->setText(QString::fromStdString(reference_));
}

void TAnsattSertEdit::ApplyPlanned(bool FocusDate) {
  // Must come before the focus test, which asks whether the date is still read-only.
  UpdateEditState();
  if (FocusDate && CPlanlagt->isChecked() && !DPlanlagtDato->isReadOnly()) DPlanlagtDato->setFocus();
}

void TAnsattSertEdit::ApplyNeverExpires() {
  // The date is cleared at once, so unticking the box opens the field again but doesn't bring the
  // old date back.
  if (CUtgarAldri->isChecked()) DGyldigTil->SetDayNumber(0);
  UpdateEditState();
}

bool TAnsattSertEdit::MayAddDocuments() {
  if (!TrimText(FKKurs->Text()).empty()) return true;
  UiBridge().MessageDlg("¦Kurstype mangler¦Course type missing¦Kurstype manglar¦¦",
                        TMsgDlgType::Warning, mbOK);
  FKKurs->setFocus();
  return false;
}

// Does nothing for an existing record, or when the record already holds the code on the form. The
// comparison must come before FormToRecord, which overwrites the record's code; after that write,
// a second document with the same code returns early.
void TAnsattSertEdit::BeforeAddDocuments() {
  TAnsattSertRecord r;
  std::memcpy(&r, EditRecord(), sizeof r);
  const std::string code = TrimText(FKKurs->Text());
  if (!IsNew || code == TrimText(r.KursKode.get())) return;
  FormToRecord(EditRecord());
  SetForcedChanged(true);
  Table()->WriteKeepLock(EditRecord());
}
