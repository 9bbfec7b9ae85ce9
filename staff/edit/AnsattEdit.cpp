// The employee edit forms.

#include "staff/edit/AnsattEdit.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "records/members/MedlemRecord.h"
#include "records/staff/CrewItemRecord.h"
#include "staff/CrewItemEdit.h"
#include "staff/MyAnsatt.h"
#include "staff/SalarySetup.h"
#include "staff/edit/AnsattPhoto.h"
#include "staff/edit/AnsattWork.h"
#include "staff/procedures/AnsattProcedureTab.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormMakers.h"
#include "ui/grid/MyView.h"

namespace {

using R = TAnsattRecord;

// Each message holds its language versions between ¦ marks, in the order Norwegian Bokmål,
// English, Nynorsk, and goes through LanText before it is shown. The third may be left empty, as
// here.
constexpr const char* kNrInUse = "¦Ansattnr er i bruk¦Worker no is already in use¦¦";
// CheckCardNo appends the card holder's employee number straight after the translated text, so
// each wording has to end where a number can follow.
constexpr const char* kCardInUse =
    "¦Kortnummer er i bruk av ansatt nummer¦Card number is already in use by employee number¦¦ ";
constexpr const char* kNameExists =
    "¦Ansatt eksisterer allerede med dette navnet¦Employee with this name already "
    "exists¦Ansatt med dette namnet eksisterar allered¦¦";
constexpr const char* kPassword3 =
    "¦Passord må være minst 3 tegn (tom = ingen pålogging)¦Minimum 3 characters (empty = no "
    "logon)¦Passord må vera minst 3 tegn (tom = ingen pålogging)¦¦";
constexpr const char* kPassword4 =
    "¦Passord må være minst 4 tegn (tom = ingen pålogging)¦Minimum 4 characters (empty = no "
    "logon)¦Passord må vera minst 4 tegn (tom = ingen pålogging)¦¦";
constexpr const char* kPasswordNotUnique =
    "¦Kombinasjonen ansattnummer og passord er ikke unik¦The employee number and password are "
    "not unique¦Kombinasjonen ansattnummer og passord er ikkje unik¦¦";
// EmploymentTypeChosen puts this text into the position field when the user picks the visitor
// type, in the language LanText gives.
constexpr const char* kVisitorPosition = "¦GJEST¦VISITOR¦GJEST";
constexpr const char* kPasswordSet = "¦Passord er satt¦A password is set¦Passord er sett¦¦";
constexpr const char* kNoPassword = "¦Ikke satt¦Not set¦Ikkje sett¦¦";

// Employment type 6: a visitor.
constexpr int kVisitor = 6;

// Whether the user may type into or choose in the control now.
bool Editable(const QWidget* W) {
  // A disabled control is never editable, whatever its type. Line edits and memos can also be
  // enabled but read-only, so they are asked separately. Other controls, such as drop-down lists,
  // count as editable as soon as they are enabled.
  if (!W->isEnabled()) return false;
  if (auto* l = qobject_cast<const QLineEdit*>(W)) return !l->isReadOnly();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(W)) return !p->isReadOnly();
  return true;
}

// Paints the control's background (the required-field colour or back).
void Paint(QWidget* W, TColorValue Colour) {
  // The two edit classes with their own SetColor must be tried first. The rest are coloured
  // through the palette: Base is the background of text areas, Button that of button-like controls
  // such as drop-down lists. Both are set so that one call serves either kind.
  if (auto* e = qobject_cast<TMyEdit*>(W)) return e->SetColor(Colour);
  if (auto* m = qobject_cast<TMyMaskEdit*>(W)) return m->SetColor(Colour);
  QPalette p = W->palette();
  p.setColor(QPalette::Base, ToQColor(Colour));
  p.setColor(QPalette::Button, ToQColor(Colour));
  W->setPalette(p);
}

// A drop-down list whose item k stands for the value k + Offset.
QComboBox* IndexChoice(TRecordBuilder<R>& F, const std::string& Caption,
                       std::int32_t R::*Field, const std::vector<std::string>& Items,
                       const char* Name, std::int32_t Offset = 0) {
  // The list position and the stored value differ by Offset in both directions. With Offset 1 a
  // stored 3 selects item 2, and item 2 is read back as 3. With Offset 0 the position is the value
  // itself.
  auto* c = new QComboBox(F.Target());
  c->setObjectName(Name);
  for (const std::string& item : Items) c->addItem(QString::fromStdString(LanText(item)));
  F.Row(Caption, c);
  F.Bind(
      c,
      [=](const R& r) {
        std::int32_t v = 0;
        // memcpy copies the bytes and so makes no demand on how the field is aligned inside the
        // record. The write below and TimeOfDayField do the same.
        std::memcpy(&v, &(r.*Field), sizeof v);
        const std::int32_t k = v - Offset;
        // A value outside the list selects the first item when Offset is 0, and nothing at all
        // otherwise. With Offset 1 a stored 0 gives k = -1 and an empty selection.
        c->setCurrentIndex(k >= 0 && k < c->count() ? k : (Offset == 0 ? 0 : -1));
      },
      [=](R& r) {
        const int k = c->currentIndex();
        // With nothing selected the field is left as it was, so a stored value that has no item in
        // the list survives reading the form.
        if (k < 0) return true;
        const std::int32_t v = k + Offset;
        std::memcpy(&(r.*Field), &v, sizeof v);
        return true;
      });
  return c;
}

// A time of day held as a fraction of a day.
TMyTime* TimeOfDayField(TRecordBuilder<R>& F, double R::*Field, const char* Name) {
  auto* t = new TMyTime(F.Target());
  t->setObjectName(Name);
  t->setFixedWidth(F.CharWidth(6));
  // This only makes the control and binds it; the caller has to place it in a row itself, as
  // BuildMisc does with TStartTime. A value of 0.25 stands for 06:00.
  F.Bind(
      t,
      [=](const R& r) {
        double v = 0;
        std::memcpy(&v, &(r.*Field), sizeof v);
        t->SetTime(v);
      },
      [=](R& r) {
        const double v = t->GetTime();
        // A negative time is refused: the reader returns false and the record keeps its old value.
        if (v < 0) return false;
        std::memcpy(&(r.*Field), &v, sizeof v);
        return true;
      });
  return t;
}

// A rule that shows a control only while Shown holds.
std::shared_ptr<const TRowRule> Hidden(std::function<bool()> Shown) {
  // The argument says when the control is visible, not when it is hidden. A function that returns
  // false therefore hides the control for good, which is how BuildMisc removes the groups the
  // picker form does not use.
  return std::make_shared<const TRowRule>(TRowRule{.ShowWhen = std::move(Shown)});
}

// Last is included: 7 gives eight texts, for the codes 0 to 7. Because the list starts at code 0,
// IndexChoice can use it with no offset and the item position equals the code.
std::vector<std::string> CodeTexts(std::string (*Text)(std::uint16_t, std::int32_t), int Last) {
  std::vector<std::string> out;
  for (int k = 0; k <= Last; ++k) out.push_back(Text(CurrentLan, k));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TAnsattEdit::TAnsattEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TAnsattEdit(Owner, SourceGrid, Table, TableNo, Record, Caption, TVariant::Employee) {}

// The form is built while the object is still only a TAnsattEdit, so nothing in Build or Connect
// can rely on a method that TAnsattEdit2 replaces. The difference between the two forms therefore
// comes in as Variant, stored before Build runs. Connect has to follow Build because it uses the
// controls made there.
TAnsattEdit::TAnsattEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption,
                         TVariant Variant)
    : TBuiltEdit<TAnsattRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption),
      variant_(Variant) {
  setObjectName(Picker() ? "AnsattEdit2" : "AnsattEdit");
  Build();
  Connect();
  // Files dropped from the desktop (the photo).
  setAcceptDrops(true);
}

// All page builders add to the same Fields object, so each one continues where the previous one
// stopped. The tab widget is looked up only after the pages have been added, and FinishLayout
// closes the layout last.
void TAnsattEdit::Build() {
  BuildGeneral();
  BuildMisc();
  BuildCrew();
  BuildItems();
  BuildProcedures();
  BuildPhoto();
  Pages = Panel->findChild<QTabWidget*>();
  if (Pages) Pages->setObjectName("PageControl");
  FinishLayout();
}

void TAnsattEdit::BuildGeneral() {
  auto& f = Fields;
  // The core fields are locked for the employee linked to the current user.
  const auto core = std::make_shared<TRowRule>(TRowRule{.EditWhen = [this] { return !IsOwnEmployee(); }});
  auto coreRule = [&](QWidget* W) { f.AddRule(W, core); };

  TabGeneral = f.Tab("¦Generelt¦General¦Generalt       ¦¦");
  TabGeneral->setObjectName("TabGeneral");
  GEmployee = f.Group("¦Ansatt¦Employee¦Tilsett¦¦");
  GEmployee->setObjectName("GEmployee");
  EForNavn = TextRow(f, "¦Fornavn¦First name¦Fornamn¦¦", &R::ForNavn, "EForNavn", 25);
  coreRule(EForNavn);
  EEtterNavn = TextRow(f, "¦Etternavn¦Family name¦Etternamn¦¦", &R::EtterNavn, "EEtterNavn", 25);
  coreRule(EEtterNavn);
  if (Picker()) {
    // The lookup fills two fields at once, the grower's name and record number.
    // TAnsattEdit2::AfterRead derives the member number from the record number. Only the picker
    // form creates this control, which is why AfterFill tests the pointer.
    LookupHiredBy = RecordRow(f, "¦Ansatt av¦Hired by¦Tilsett av¦¦", "Medlem", &R::HiredByName,
                              &R::HiredByFp, "LookupHiredBy", 25);
    LookupHiredBy->CViewType = 1004;
    LookupHiredBy->COversiktNr = 101;
    LookupHiredBy->CStr = "|PRODUSENT|";
    f.AddRule(LookupHiredBy, TRowRule{.EditLevel = 10});
    CAccessMore = Named(f.Check("¦Tilgang til andre sine hentinger¦Access to other workers picking "
                                "¦Tilgang til andre sine hentingar¦¦",
                                &R::AccessMore),
                        "CAccessMore");
  }
  FKNationality = CodeRow(f, "¦Nasjonalitet¦Nationality¦Nasjonalitet¦¦", &R::Nationality, "CO",
                          "FKNationality");
  EPassport = TextRow(f, "¦Passnummer¦Passport no¦Passnummer¦¦", &R::Passport, "EPassport", 20);
  EPlaceOfBirth = TextRow(f, "¦Fødested¦Place of birth¦Fødestad¦¦", &R::PlaceOfBirth,
                          "EPlaceOfBirth", 20);
  EPNr = TextRow(f, "Person/D-Nr", &R::PNr, "EPNr", 10);
  EPersonNr = TextRow(f, "¦Personnummer¦Personal number¦Personnummer¦¦", &R::PersonNr, "EPersonNr", 10);
  // The rule only reads a flag. AfterFill works the flag out for each record and must do so before
  // it applies the rules.
  f.AddRule(EPersonNr, TRowRule{.ShowWhen = [this] { return personNrShown_; }});
  EAnsattNr = Named(f.Int("¦Ansattnr¦Employee no¦Tilsettnr¦¦", &R::AnsattNr, 8), "EAnsattNr");
  // A new record's number may be typed by a user who can edit the form, but a stored one only by
  // those who may administer employees. Nobody changes the number on their own record.
  f.AddRule(EAnsattNr, TRowRule{.EditWhen = [this] {
              return !IsOwnEmployee() && (IsNewRecord() || TdBAnsatt::MayAdminister());
            }});
  EFagforening = TextRow(f, "¦Fagforening¦Union¦Fagforeining¦¦", &R::Fagforening, "EFagforening", 20);
  CBStatus = IndexChoice(f, "Status", &R::Status, CodeTexts(AnsattStatusText, 7), "CBStatus");
  coreRule(CBStatus);
  // Gender: ' ' not given, 'M' or 'F' by the ticked button.
  auto* genders = new QButtonGroup(Panel);
  RBMale = Named(new TMyRadio(Panel), "RBMale");
  RBMale->SetLanCaptions("¦Mann¦Male¦Mann¦¦");
  RBMale->SetLan(CurrentLan);
  RBFemale = Named(new TMyRadio(Panel), "RBFemale");
  RBFemale->SetLanCaptions("¦Kvinne¦Female¦Kvinne¦¦");
  RBFemale->SetLan(CurrentLan);
  genders->addButton(RBMale);
  genders->addButton(RBFemale);
  f.Row("¦Kjønn¦Gender¦Kjønn¦¦", {RBMale, RBFemale});
  // This one binding shows and reads both buttons, since they share the single Gender field.
  f.Bind(
      RBMale,
      [this, genders](const R& r) {
        // An exclusive group does not let its ticked button be cleared. Without switching that
        // off, a record with Gender ' ' would keep showing the tick of the record before it.
        genders->setExclusive(false);
        RBMale->setChecked(r.Gender == 'M');
        RBFemale->setChecked(r.Gender == 'F');
        genders->setExclusive(true);
      },
      [this](R& r) {
        r.Gender = RBMale->isChecked() ? 'M' : RBFemale->isChecked() ? 'F' : ' ';
        return true;
      });
  // The binding on RBMale already handles the pair, so this one does nothing and Gender is not
  // written twice.
  f.Bind(RBFemale, [](const R&) {}, [](R&) { return true; });
  EHMSNr = TextRow(f, "¦HMS-nummer¦HSE number¦HMS-nummer¦¦", &R::HMSNr, "EHMSNr", 20);
  EKortNr = Named(f.Int("¦Kortnummer¦Card number¦Kortnummer¦¦", &R::KortNr, 10), "EKortNr");
  coreRule(EKortNr);
  f.Group("Notat");
  MNote = MemoRow(f, "", &R::Anmerk, "MNote", {.Width = 280, .Height = 70, .Wide = true});

  f.NextColumn();
  f.Group("¦Kontakt¦Contact¦Kontakt¦¦");
  EMobil = TextRow(f, "¦Telefon¦Telephone¦Telefon¦¦", &R::Mobil, "EMobil", 20);
  EEmail = TextRow(f, "¦E-post¦E-mail¦E-post¦¦", &R::Email, "EEmail", 30);
  MLocalAdresse = MemoRow(f, "¦Lokal adresse¦Local address¦Lokal adresse¦¦", &R::LocalAdresse,
                          "MLocalAdresse", {.Width = 220, .Height = 50});
  MAdresse = MemoRow(f, "¦Hjemmeadresse¦Home address¦Heimeadresse¦¦", &R::Adresse, "MAdresse",
                     {.Width = 220, .Height = 50});
  GEmployment = f.Group("¦Ansettelse¦Employment¦Tilsetjing¦¦");
  GEmployment->setObjectName("GEmployment");
  FKStilling = CodeRow(f, "¦Stilling¦Position¦Stilling¦¦", &R::Stilling, "WP", "FKStilling");
  coreRule(FKStilling);
  DAnsattFra = Named(f.Date("¦Fra¦From¦Frå¦¦", &R::AnsattFra), "DAnsattFra");
  DAnsattTil = Named(f.Date("¦Til¦To¦Til¦¦", &R::AnsattTil), "DAnsattTil");
  // The items are the codes 0 to 6 with no offset, so the current index can be compared directly
  // with kVisitor.
  CBForhold = IndexChoice(f, "¦Ansettelsesforhold¦Employment type¦Tilsetjingsforhold¦¦",
                          &R::Forhold, CodeTexts(AnsattTypeText, 6), "CBForhold");
  // Below level 8 the employment type of a stored employee is fixed, unless
  // the user may administer employees.
  f.AddRule(CBForhold, TRowRule{.EditWhen = [this] {
              return !IsOwnEmployee() &&
                     (IsNewRecord() || CurrentUser.Level >= 8 || TdBAnsatt::MayAdminister());
            }});
  EStillingsProsent = Named(f.Int("¦Stillingsprosent¦Position %¦Stillingsprosent¦¦",
                                  &R::StillingsProsent, 5),
                            "EStillingsProsent");
  CSesongArbeider = Named(f.Check("¦Sesongarbeider¦Seasonal worker¦Sesongarbeidar¦¦",
                                  &R::SesongArbeider),
                          "CSesongArbeider");
  GBelongs = f.Group("¦Hører til¦Belongs to¦Høyrer til¦¦");
  GBelongs->setObjectName("GBelongs");
  // A DepartmentCaption that has been set replaces the built-in word. Either one is translated
  // before it reaches CodeRow.
  FKAvd = CodeRow(f, LanText(DepartmentCaption.empty() ? "¦Avdeling¦Department" : DepartmentCaption),
                  &R::Avd, "AD", "FKAvd");
  // The area of business: shown only with the program-wide area switch,
  // which this system keeps off.
  FKArea = CodeRow(f, "¦Virksomhet¦Area¦Verksemd¦¦", &R::Area, "A1", "FKArea");
  f.AddRule(FKArea, TRowRule{.ShowWhen = [] { return false; }});
  EEMailFirma = TextRow(f, "¦E-post firma¦Company e-mail¦E-post firma¦¦", &R::EMailFirma,
                        "EEMailFirma", 30);
  f.EndGroup();
}

void TAnsattEdit::BuildMisc() {
  auto& f = Fields;
  const auto core = std::make_shared<TRowRule>(TRowRule{.EditWhen = [this] { return !IsOwnEmployee(); }});
  // Days on, days off and the rotation start follow the "not planned" box.
  const auto planned = std::make_shared<TRowRule>(TRowRule{.EditWhen = [this] {
    // The check box is created further down than the first controls that use this rule, so the
    // pointer is tested before it is asked. RotationRuleChanged applies the rules again each time
    // the box is toggled.
    return !IsOwnEmployee() && !(CTurnusUnplanned && CTurnusUnplanned->isChecked());
  }});

  TabMisc = f.Tab("¦Div¦Misc¦Div¦¦");
  TabMisc->setObjectName("TabMisc");
  GRotation = f.Group("Turnus");
  GRotation->setObjectName("GRotation");
  EDagerFri = Named(f.Int("¦Dager fri¦Days off¦Dagar fri¦¦", &R::DagerFri, 5), "EDagerFri");
  f.AddRule(EDagerFri, planned);
  EDagerOn = Named(f.Int("¦Dager på¦Days on¦Dagar på¦¦", &R::DagerOn, 5), "EDagerOn");
  f.AddRule(EDagerOn, planned);
  std::vector<std::string> crews;
  // Ten crews, numbered 0 to 9, so that item 3 reads "Crew 3" in English and stores 3 in SkiftNo.
  for (int k = 0; k <= 9; ++k) crews.push_back(LanText("¦Mannskap¦Crew¦¦") + " " + std::to_string(k));
  CBSkift = IndexChoice(f, "¦Mannskap¦Crew¦Mannskap¦¦", &R::SkiftNo, crews, "CBSkift");
  f.AddRule(CBSkift, core);
  CAktiverTurnus = Named(f.Check("¦Aktiver turnus¦Rotation active¦Aktiver turnus¦¦", &R::AktiverTurnus),
                         "CAktiverTurnus");
  f.AddRule(CAktiverTurnus, core);
  DTTurnusFra = new TMyDateTime(Panel);
  DTTurnusFra->setObjectName("DTTurnusFra");
  DTTurnusFra->setFixedWidth(f.CharWidth(16));
  BtnTurnusNow = Named(new TMyBitBtn("<", "<", "<", Panel), "BtnTurnusNow");
  BtnTurnusNow->setFixedWidth(24);
  f.Row("¦Turnus start¦Rotation start¦Turnus start¦¦", {DTTurnusFra, BtnTurnusNow});
  f.Bind(
      DTTurnusFra, [this](const R& r) { DTTurnusFra->SetDateTime(r.TurnusFra); },
      [this](R& r) {
        // A negative value is refused like the one in TimeOfDayField: the reader returns false and
        // TurnusFra stays as it was.
        const double v = DTTurnusFra->GetDateTime();
        if (v < 0) return false;
        r.TurnusFra = v;
        return true;
      });
  f.AddRule(DTTurnusFra, planned);
  f.AddRule(BtnTurnusNow, planned);
  CTurnusUnplanned = Named(f.Check("Ikke planlagt turnus, variable lengde på turer", &R::TurnusUnplanned),
                           "CTurnusUnplanned");
  f.AddRule(CTurnusUnplanned, core);

  GSizes = f.Group("¦Størrelser¦Sizes¦Storleikar¦¦");
  TextRow(f, "¦Sko¦Shoe¦Sko¦¦", &R::Sko, "ESko", 6);
  TextRow(f, "¦Ytterklær¦Outerwear¦Ytterklede¦¦", &R::Ytterkle, "EYtterkle", 6);
  TextRow(f, "¦Genser¦Sweater¦Genser¦¦", &R::Genser, "EGenser", 6);
  TextRow(f, "¦Bukse¦Trousers¦Bukse¦¦", &R::Bukse, "EBukse", 6);

  f.NextColumn();
  GNextOfKin = f.Group("¦Pårørende¦Next of kin¦Pårørande¦¦");
  ENextOfKinName = TextRow(f, "¦Navn¦Name¦Namn¦¦", &R::NextOfKinName, "ENextOfKinName", 25);
  ENextOfKinTlf = TextRow(f, "¦Telefon¦Telephone¦Telefon¦¦", &R::NextOfKinTlf, "ENextOfKinTlf", 20);
  CBRelation = IndexChoice(f, "¦Relasjon¦Relation¦Relasjon¦¦", &R::NextOfKinRelation,
                           CodeTexts(RelationText, 6), "CBRelation");

  GPassword = f.Group("¦Passord for pålogging utenfra¦Password for outside login¦Passord for "
                      "pålogging utanfrå¦¦");
  GPassword->setObjectName("GPassword");
  EPassword = new TMyEdit(Panel);
  EPassword->setObjectName("EPassword");
  EPassword->setEchoMode(QLineEdit::Password);
  EPassword->setMaxLength(20);
  EPassword->setFixedWidth(f.CharWidth(16));
  f.Row("¦Nytt passord¦New password¦Nytt passord¦¦", EPassword);
  // The field starts empty; blank keeps the stored password.
  f.Bind(
      EPassword, [this](const R&) { EPassword->clear(); },
      [this](R& r) {
        // The typed text goes into the record as it stands. The length and uniqueness checks are
        // made earlier, in OKBtnClick, before the base class handles the click.
        r.Password.set(EPassword->text().toStdString());
        return true;
      });
  LPasswordState = Named(new TMyLabel(Panel), "LPasswordState");
  BtnRemovePassword = Named(new TMyBitBtn("Fjern passord", "Remove password", "Fjern passord", Panel),
                            "BtnRemovePassword");
  f.Row("¦Passord¦Password¦Passord¦¦", {LPasswordState, BtnRemovePassword});

  GPieceWork = f.Group("¦Akkord¦Piece work¦Akkord¦¦");
  GPieceWork->setObjectName("GPieceWork");
  ESalaryMin = Named(f.Float("¦Minimum timelønn¦Minimum hourly pay¦Minimum timeløn¦¦", &R::SalaryMin, 2),
                     "ESalaryMin");
  f.AddRule(ESalaryMin, core);
  ESalaryPrKg = Named(f.Float("¦Lønn pr kg¦Pay per kg¦Løn pr kg¦¦", &R::SalaryPrKg, 2), "ESalaryPrKg");
  f.AddRule(ESalaryPrKg, core);
  // The group is created and bound on both forms; the rule only decides whether it is seen.
  f.AddRule(GPieceWork, Hidden([this] { return Picker(); }), true);

  GMisc = f.Group("Div");
  GMisc->setObjectName("GMisc");
  CWorkHourHide = Named(f.Check("¦Skjult i visning av arbeidstimer¦Hidden in work-hour "
                                "display¦Skjult i vising av arbeidstimar¦¦",
                                &R::WorkHourDisplayHide),
                        "CWorkHourHide");

  f.NextColumn();
  GSalary = f.Group("¦Lønnsberegning¦Salary calculation¦Lønsutrekning¦¦");
  GSalary->setObjectName("GSalary");
  ELunchLengd = Named(f.Int("¦Lunsj lengde (min)¦Lunch length (min)¦Lunsj lengd (min)¦¦",
                            &R::LunchLengd, 5),
                      "ELunchLengd");
  CPayedLunch = Named(f.Check("¦Betalt lunsj¦Paid lunch¦Betalt lunsj¦¦", &R::PayedLunch), "CPayedLunch");
  EBaseSalary = Named(f.Float("¦Grunnlønn pr time¦Base pay per hour¦Grunnløn pr time¦¦",
                              &R::BaseSalary, 2),
                      "EBaseSalary");
  // Pickers are paid per kg with a minimum hourly pay in the piece-work group, so on their form
  // the hourly base pay is captioned as pay for other work.
  TMyLabel* baseCaption = f.CaptionOf(EBaseSalary);
  if (Picker() && baseCaption) {
    baseCaption->SetLanCaptions("¦Annet arbeid¦Other work¦Anna arbeid¦¦");
    baseCaption->SetLan(CurrentLan);
  }
  // One entry per salary set-up, in table order. A set-up without a name is listed by its number,
  // so a blank SalarySetups[1] appears as "2".
  std::vector<std::string> setups;
  for (int k = 0; k < SalarySetupCount; ++k) {
    std::string name = TrimText(SalarySetups[k].SalaryName.get());
    if (name.empty()) name = std::to_string(k + 1);
    setups.push_back(name);
  }
  // The record counts set-ups from 1, hence the offset: a stored 2 selects item 1, which is
  // SalarySetups[1]. A stored 0 selects nothing and is kept when the form is read.
  CBSalarySetup = IndexChoice(f, "¦Lønnsoppsett¦Salary set-up¦Lønsoppsett¦¦", &R::SalarySetup,
                              setups, "CBSalarySetup", 1);
  EArbeidsgiverAvg = Named(f.Float("¦Arbeidsgiveravgift %¦Employer's contribution %¦"
                                   "Arbeidsgjevaravgift %¦¦",
                                   &R::ArbeidsgiverAvg, 2),
                           "EArbeidsgiverAvg");
  // The number, the label and the time are made without rows of their own and then set side by
  // side, so that they read as one sentence: clock-in within the last so many minutes counts as
  // work start at the given time.
  EStartLimitMin = CountField(f, &R::StartLimitMin, "EStartLimitMin", {.WidthChars = 5});
  TStartTime = TimeOfDayField(f, &R::StartTime, "TStartTime");
  auto* minutes = new TMyLabel("minutter = arbeidsstart kl.", "minutes = work start at",
                               "minutt = arbeidsstart kl.", Panel);
  f.Row("¦Innlogging siste¦Clock-in within the last¦Innlogging siste¦¦",
        {EStartLimitMin, minutes, TStartTime});
  ESkatteProsent = Named(f.Float("¦Skatteprosent¦Tax percent¦Skatteprosent¦¦", &R::SkatteProsent, 2),
                         "ESkatteProsent");
  f.AddRule(ESkatteProsent, core);
  f.EndGroup();

  if (Picker()) {
    // The picker form: the rotation and the groups of the office's
    // employees are not used; the password takes the rotation's place.
    for (QWidget* w : std::initializer_list<QWidget*>{GRotation, GMisc, GBelongs, ELunchLengd,
                                                      CPayedLunch, CBSalarySetup, EStartLimitMin,
                                                      TStartTime, minutes})
      f.AddRule(w, Hidden([] { return false; }), true);
  }
}

void TAnsattEdit::BuildCrew() {
  auto& f = Fields;
  TabCrew = f.Tab("¦Mannskap¦Crew¦Mannskap¦¦");
  TabCrew->setObjectName("TabCrew");
  TextRow(f, "¦Post ved alarm¦Post at alarm¦Post ved alarm¦¦", &R::AlarmStilling, "EAlarm", 20);
  TextRow(f, "¦Mønstringsnummer¦Muster number¦Mønstringsnummer¦¦", &R::RulleNr, "ERulleNr", 20);
  TextRow(f, "¦Lugar¦Cabin¦Lugar¦¦", &R::Lugar, "ELugar", 20);
  TextRow(f, "¦Dekk¦Deck¦Dekk¦¦", &R::Dekk, "EDekk", 20);
  TextRow(f, "¦Sjøfartsbok¦Seaman's book¦Sjøfartsbok¦¦", &R::SeamanBook, "ESeamanBook", 20);
  DEmbarkDate = Named(f.Date("¦Dato påmønstret¦Date embarked¦Dato påmønstra¦¦", &R::EmbarkDate),
                      "DEmbarkDate");
  CodeRow(f, "¦Havn¦Port¦Hamn¦¦", &R::Port, "PT", "FKPort");
  CodeRow(f, "¦Land¦Country¦Land¦¦", &R::Country, "CO", "FKCountry");
  // The page is hidden, but its controls exist all the same. ApplyRequiredFields still paints
  // DEmbarkDate, so these fields must go on being created.
  TabCrew->SetShown(false);
}

// The list on this page is not bound to the employee record. LoadItems fetches it from the item
// table when the page is first opened for a record, and again after a handed-out item has been
// saved or deleted. The list and its buttons sit in one box so that they fill a single wide row.
void TAnsattEdit::BuildItems() {
  auto& f = Fields;
  TabItems = f.Tab("¦Utlevering¦Items¦Utlevering¦¦");
  TabItems->setObjectName("TabItems");
  auto* box = new QWidget(Panel);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  ItemView = new TView(box);
  ItemView->setObjectName("ItemView");
  ItemView->setMinimumSize(560, 260);
  layout->addWidget(ItemView, 1);
  auto* buttons = new QHBoxLayout;
  BtnItemAdd = Named(new TMyBitBtn("Ny", "Add", "Ny", box), "BtnItemAdd");
  BtnItemCopy = Named(new TMyBitBtn("Kopier", "Copy", "Kopier", box), "BtnItemCopy");
  BtnItemDelete = Named(new TMyBitBtn("Slett", "Delete", "Slett", box), "BtnItemDelete");
  BtnItemPrint = Named(new TMyBitBtn("Skriv ut", "Print", "Skriv ut", box), "BtnItemPrint");
  BtnItemExcel = Named(new TMyBitBtn("Regneark", "Spreadsheet", "Rekneark", box), "BtnItemExcel");
  for (TMyBitBtn* b : {BtnItemAdd, BtnItemCopy, BtnItemDelete, BtnItemPrint, BtnItemExcel})
    buttons->addWidget(b);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  f.WideRow(box);
}

// The page's content is left to a helper that works inside this box. The form tells it when a new
// record is shown and when the page comes forward.
void TAnsattEdit::BuildProcedures() {
  TabProcedures = Fields.Tab("¦Prosedyrer¦Procedures¦Prosedyrer¦¦");
  TabProcedures->setObjectName("TabProcedures");
  auto* box = new QWidget(Panel);
  box->setObjectName("ProceduresBox");
  Fields.WideRow(box);
  Procedures = new TAnsattProcedureTab(this, box);
}

// As with the procedures, a helper fills the box. Besides the record and page calls it is told
// when the form's edit state changes, through UpdateState.
void TAnsattEdit::BuildPhoto() {
  TabPhoto = Fields.Tab("¦Foto¦Photograph¦Foto¦¦");
  TabPhoto->setObjectName("TabPhoto");
  auto* box = new QWidget(Panel);
  box->setObjectName("PhotoBox");
  Fields.WideRow(box);
  Photo = new TAnsattPhoto(this, box);
}

// The checks on numbers and names run when the user leaves the field, not on every key. They only
// warn and move the focus back. On the picker form the card number and the names are not checked.
void TAnsattEdit::Connect() {
  connect(EAnsattNr, &TMyEdit::Exited, this, [this] { CheckEmployeeNo(); });
  if (!Picker()) {
    connect(EKortNr, &TMyEdit::Exited, this, [this] { CheckCardNo(); });
    connect(EForNavn, &TMyEdit::Exited, this, [this] { CheckNames(); });
    connect(EEtterNavn, &TMyEdit::Exited, this, [this] { CheckNames(); });
  }
  // activated comes only from the user's own choice, so showing a stored visitor does not
  // overwrite the position. currentIndexChanged also fires when code changes the list, and
  // therefore does no more than recolour the fields.
  connect(CBForhold, &QComboBox::activated, this, [this](int Index) { EmploymentTypeChosen(Index); });
  connect(CBForhold, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) ApplyRequiredFields();
  });
  connect(CTurnusUnplanned, &QCheckBox::toggled, this, [this] { RotationRuleChanged(); });
  connect(BtnTurnusNow, &QPushButton::clicked, this, [this] {
    DTTurnusFra->SetDateTime(NowDateTime());
  });
  connect(BtnRemovePassword, &QPushButton::clicked, this, [this] { RemovePasswordClick(); });
  connect(BtnItemAdd, &QPushButton::clicked, this, [this] { ItemAddClick(); });
  connect(BtnItemCopy, &QPushButton::clicked, this, [this] { ItemCopyClick(); });
  connect(BtnItemDelete, &QPushButton::clicked, this, [this] { ItemDeleteClick(); });
  connect(BtnItemPrint, &QPushButton::clicked, this, [this] { ItemPrintClick(); });
  connect(BtnItemExcel, &QPushButton::clicked, this, [this] { ItemView->ExportToSpreadsheet(); });
  // The list hands over the record number of the double-clicked line, which OpenItem uses to fetch
  // the item. The two hooks below keep the buttons in step with the content of the list and its
  // selection.
  ItemView->OnListDoubleClicked = [this](TView*, std::int32_t, std::int32_t Fp) { OpenItem(Fp); };
  ItemView->OnListChanged = [this](TView*) { UpdateItemButtons(); };
  ItemView->OnListSelChanged = [this](TView*) { UpdateItemButtons(); };
  if (Pages)
    connect(Pages, &QTabWidget::currentChanged, this, [this](int Index) { PageChanged(Index); });
}

void TAnsattEdit::AfterFormCreate() {
  // Browsing the lines of the list it came from: level 7 and above.
  if (CurrentUser.Level >= 7) AddPrevNextButtons();
  AddPrintButton();
  BtnWork = AddFormButton("BtnWork", "Arbeid", "Work", "Arbeid", [this] { OpenWork(); });
}

// ---------------------------------------------------------------------------
// State

bool TAnsattEdit::IsNewRecord() const {
  // A record number of 0 or less means the employee has not been stored yet. The cast is needed
  // because EditRecord cannot be called on a const form; nothing is changed through it.
  return HeaderRecNo(const_cast<TAnsattEdit*>(this)->EditRecord()) <= 0;
}

bool TAnsattEdit::IsOwnEmployee() const {
  const std::int32_t fp = HeaderRecNo(const_cast<TAnsattEdit*>(this)->EditRecord());
  // A new record is never the user's own, and neither is any record for users at level 0 or 1. For
  // a level 3 user linked to record 12, record 12 opens for editing with its core fields locked,
  // while record 13 is read-only because of UpdateEditState.
  return CurrentUser.Level > 1 && fp > 0 && CurrentUser.EmployeeRecNo == fp;
}

void TAnsattEdit::RecordLoaded(void* Record) {
  TBuiltEdit<TAnsattRecord>::RecordLoaded(Record);
  auto* r = static_cast<TAnsattRecord*>(Record);
  // The defaults of a record that has none yet.
  if (r->DagerOn == 0) r->DagerOn = 21;
  // A 0 in the days or the status counts as not given, also on a stored employee. The form then
  // shows 21 days off or status 1 instead.
  if (r->DagerFri == 0) r->DagerFri = 21;
  if (r->Status == 0) r->Status = 1;
  // A number is proposed only for a new record that has none, so one already filled in is kept.
  if (r->Header.RecNo <= 0 && r->AnsattNr == 0 && dBAnsatt) {
    if (auto* table = dynamic_cast<TdBAnsatt*>(Table())) r->AnsattNr = table->NextEmployeeNo();
  }
  // These copies are taken after the defaults are in place. A new employee who keeps the proposed
  // number is therefore not marked as having changed it in MarkChangedFields.
  loadedFirst_ = r->ForNavn.get();
  loadedLast_ = r->EtterNavn.get();
  loadedAvd_ = r->Avd.get();
  loadedNr_ = r->AnsattNr;
}

void TAnsattEdit::AfterFill(const TAnsattRecord& Record) {
  filling_ = true;
  // On a new record with no personal number yet, everyone sees the field, so that it can be
  // entered. Otherwise it takes the right to see personal numbers, or that the record is the
  // user's own.
  personNrShown_ = StrIsBlank(Record.PersonNr.get()) && Record.Header.RecNo <= 0;
  personNrShown_ = personNrShown_ || TdBAnsatt::MaySeePersonNr() || IsOwnEmployee();
  // The check methods compare with the text in the controls, not with the record's values. Leaving
  // a field untouched thus never starts a search, however the control formats its content.
  checkedNr_ = EAnsattNr->text().toStdString();
  checkedCard_ = EKortNr->text().toStdString();
  checkedFirst_ = EForNavn->text().toStdString();
  checkedLast_ = EEtterNavn->text().toStdString();
  if (LookupHiredBy && dBAnsatt) {
    // The grower's text as stored, even before the list was fetched.
    if (TdbView* members = TableList.Find("Medlem"))
      LookupHiredBy->SetValue(members->TableNo, Record.HiredByName.get(), Record.HiredByFp);
  }
  ShowPasswordState();
  // The lines in the list belong to the previous employee. They are cleared here, and PageChanged
  // fetches new ones the next time the items page is opened.
  itemsLoaded_ = false;
  if (ItemView) ItemView->ClearLines();
  if (Photo) Photo->RecordShown();
  if (Procedures) Procedures->RecordShown();
  if (Pages) Pages->setCurrentIndex(0);
  filling_ = false;
  // The order matters: the rules need personNrShown_ from above, and the colours depend on which
  // fields the rules leave editable. RotationRuleChanged does nothing while filling_ is set, so
  // its work is covered here.
  Fields.ApplyRules(!ReadOnly());
  ApplyRequiredFields();
  UpdateItemButtons();
}

void TAnsattEdit::AfterRead(TAnsattRecord& Record) {
  if (!RBMale->isChecked() && !RBFemale->isChecked()) Record.Gender = ' ';
}

void TAnsattEdit::MarkChangedFields(void* Record) {
  auto* r = static_cast<TAnsattRecord*>(Record);
  // Each group of fields has its own bit: 64 for a changed first or family name, 128 for the
  // department and 1 for the employee number. A new name together with a new department gives 192.
  // If nothing differs from the loaded values, the record is not flagged at all.
  std::uint8_t flags = 0;
  if (r->ForNavn.get() != loadedFirst_ || r->EtterNavn.get() != loadedLast_) flags |= 64;
  if (r->Avd.get() != loadedAvd_) flags |= 128;
  if (r->AnsattNr != loadedNr_) flags |= 1;
  if (flags) SetRecChangeFlags(flags, Record);
}

void TAnsattEdit::UpdateEditState() {
  // Below level 6 the form only shows an employee, unless it is the user's
  // own.
  if (CurrentUser.Level < 6 && !IsOwnEmployee()) SetReadOnly(true);
  // Read-only has to be settled before this point, because the item buttons and the password line
  // further down ask ReadOnly().
  TBuiltEdit<TAnsattRecord>::UpdateEditState();
  ApplyRequiredFields();
  UpdateItemButtons();
  if (Photo) Photo->UpdateState();
  ShowPasswordState();
}

void TAnsattEdit::ApplyRequiredFields() {
  // The visitor type eases the demands only where the visitor rule applies. With item 6 chosen,
  // the EPNr field, the e-mail, the position and the embark date get the normal colour, while
  // names, address, nationality, telephone and next of kin stay marked as required.
  const bool visitor = VisitorRuleApplies() && CBForhold->currentIndex() == kVisitor;
  struct TRequired {
    QWidget* field;
    bool required;
  };
  const std::vector<TRequired> fields = {
      {EAnsattNr, true},        {EForNavn, true},        {EEtterNavn, true},
      {MAdresse, true},         {FKNationality, true},   {EPNr, !visitor},
      {EMobil, true},           {EEmail, !visitor},      {FKStilling, !visitor},
      {ENextOfKinName, true},   {ENextOfKinTlf, true},   {DEmbarkDate, !visitor},
  };
  for (const TRequired& r : fields) {
    // A required field that cannot be edited gets the read-only colour, so the required colour
    // appears only where the user can fill something in.
    const bool editable = Editable(r.field);
    if (r.required && editable)
      Paint(r.field, RequiredFieldColor);
    else
      Paint(r.field, editable ? EditableColor : ReadOnlyColor);
  }
}

void TAnsattEdit::FormShow() {
  TBuiltEdit<TAnsattRecord>::FormShow();
  if (Pages) Pages->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------
// Events

void TAnsattEdit::PageChanged(int Index) {
  if (!Pages) return;
  QWidget* page = Pages->widget(Index);
  // The items are fetched once per record, at the first visit to the page. The procedure and photo
  // helpers are told at every visit and decide for themselves what to do.
  if (page == TabItems && !itemsLoaded_) LoadItems();
  if (page == TabProcedures && Procedures) Procedures->PageShown();
  if (page == TabPhoto && Photo) Photo->PageShown();
}

void TAnsattEdit::EmploymentTypeChosen(int Index) {
  // Choosing the visitor type fills in the position as well. Changing to another type afterwards
  // leaves that position in place.
  if (Index == kVisitor && VisitorRuleApplies()) FKStilling->SetItem(LanText(kVisitorPosition));
  ApplyRequiredFields();
}

void TAnsattEdit::RotationRuleChanged() {
  if (filling_) return;
  Fields.ApplyRules(!ReadOnly());
  ApplyRequiredFields();
}

// The state is known only for a stored employee, to a user who may administer, and when
// PasswordIsSet succeeds. Otherwise the label is blank, so that an unknown state is not shown as
// "Not set", and the remove button is off.
void TAnsattEdit::ShowPasswordState() {
  if (!LPasswordState) return;
  const std::int32_t fp = HeaderRecNo(EditRecord());
  bool isSet = false;
  bool known = false;
  if (fp > 0 && dBAnsatt && TdBAnsatt::MayAdminister())
    known = static_cast<TdBAnsatt*>(dBAnsatt)->PasswordIsSet(fp, isSet);
  LPasswordState->setText(QString::fromStdString(
      known ? LanText(isSet ? kPasswordSet : kNoPassword) : std::string()));
  BtnRemovePassword->setEnabled(known && isSet && !ReadOnly());
}

// The removal goes to the table directly from the click and does not wait for OK. The entry field
// is emptied too, since a password left there would be taken up by the next OK.
void TAnsattEdit::RemovePasswordClick() {
  const std::int32_t fp = HeaderRecNo(EditRecord());
  if (fp <= 0 || ReadOnly() || !dBAnsatt) return;
  dBAnsatt->RemovePassword(fp);
  EPassword->clear();
  ShowPasswordState();
}

// The password field is on the Misc page while OK can be pressed from any page, so that page is
// brought forward before the field gets the focus. The callers must stop the save themselves.
void TAnsattEdit::RefusePassword(const char* Message) {
  UiBridge().MessageDlg(LanText(Message), TMsgDlgType::Warning, mbOK);
  if (Pages) Pages->setCurrentWidget(TabMisc);
  EPassword->setFocus();
}

void TAnsattEdit::OKBtnClick(QObject* Sender) {
  // A call from anything but the button is turned into a real click, which Qt ignores while the
  // button is disabled. The checks and the save then run once, with OKBtn as the sender.
  if (Sender != OKBtn) {
    OKBtn->click();
    return;
  }
  const std::string password = EPassword->text().toStdString();
  // A blank field means the password is not being changed, so neither the length nor the
  // uniqueness is tested.
  if (!password.empty()) {
    // The text is UTF-8, where a letter such as å takes two bytes: "blå" has 3 characters but 4
    // bytes. Utf8Length is used instead of size() so that such a word is not taken for one of four
    // characters.
    if (Utf8Length(password) < MinPasswordLength()) {
      RefusePassword(MinPasswordLength() >= 4 ? kPassword4 : kPassword3);
      return;
    }
    // PasswordAccepted gives its own message when it refuses, so there is nothing more to say
    // here.
    if (!PasswordAccepted(password)) return;
  }
  TBuiltEdit<TAnsattRecord>::OKBtnClick(Sender);
}

// The field is still losing the focus when the check runs, so setting it back at once could be
// undone by the change in progress. The zero timer waits until control is back in the event loop,
// and the QPointer covers a field that has been destroyed by then.
void TAnsattEdit::Refocus(QWidget* Field) {
  QPointer<QWidget> field(Field);
  QTimer::singleShot(0, this, [field] {
    if (field) field->setFocus();
  });
}

void TAnsattEdit::CheckEmployeeNo() {
  const std::string text = EAnsattNr->text().toStdString();
  if (text == checkedNr_ || ReadOnly()) return;
  // The text is remembered before the search, so a number already warned about is not reported
  // again each time the user passes through the field. Only a new text starts another search.
  checkedNr_ = text;
  auto* table = dynamic_cast<TdBAnsatt*>(Table());
  if (!table || !EAnsattNr->HoldsNumber()) return;
  std::int32_t fp = 0;
  // Finding the employee's own record is no clash. With record 12 open, a hit on 12 is silent and
  // a hit on 15 gives the warning. A new record has no number of its own, so there any hit counts.
  if (table->FindByEmployeeNo(EAnsattNr->GetInt(), fp) && fp > 0 && fp != HeaderRecNo(EditRecord())) {
    UiBridge().MessageDlg(LanText(kNrInUse), TMsgDlgType::Warning, mbOK);
    Refocus(EAnsattNr);
  }
}

void TAnsattEdit::CheckCardNo() {
  const std::string text = EKortNr->text().toStdString();
  if (text == checkedCard_ || ReadOnly()) return;
  checkedCard_ = text;
  auto* table = dynamic_cast<TdBAnsatt*>(Table());
  // Card number 0 means that no card has been given, and many employees may have it, so it is not
  // searched for.
  if (!table || !EKortNr->HoldsNumber() || EKortNr->GetInt() == 0) return;
  std::int32_t nr = 0, fp = 0;
  if (table->FindByCardNo(EKortNr->GetInt(), nr, fp) && fp > 0 && fp != HeaderRecNo(EditRecord())) {
    UiBridge().MessageDlg(LanText(kCardInUse) + std::to_string(nr), TMsgDlgType::Warning, mbOK);
    Refocus(EKortNr);
  }
}

void TAnsattEdit::CheckNames() {
  const std::string first = EForNavn->text().toStdString();
  const std::string last = EEtterNavn->text().toStdString();
  // The two names are checked as a pair: a change in either one starts a new search, and the focus
  // goes back to the first name whichever was changed.
  if ((first == checkedFirst_ && last == checkedLast_) || ReadOnly()) return;
  checkedFirst_ = first;
  checkedLast_ = last;
  auto* table = dynamic_cast<TdBAnsatt*>(Table());
  if (!table) return;
  std::int32_t fp = 0;
  // The names are trimmed so that stray spaces do not hide a match. Here the open record's number
  // is passed to the search, whereas the number checks compare it themselves.
  if (table->FindByName(TrimText(first), TrimText(last), HeaderRecNo(EditRecord()), fp) && fp > 0) {
    UiBridge().MessageDlg(LanText(kNameExists), TMsgDlgType::Warning, mbOK);
    Refocus(EForNavn);
  }
}

// ---------------------------------------------------------------------------
// Items handed out

void TAnsattEdit::LoadItems() {
  // The flag is set even when nothing can be requested, as for an employee not yet stored. The
  // page then just shows an empty list.
  itemsLoaded_ = true;
  ItemView->ClearLines();
  const std::int32_t fp = HeaderRecNo(EditRecord());
  if (dBAnsattItem && fp > 0)
    dBAnsattItem->RequestView(CrewItemView::ForEmployee, 0, 1, fp, 0, 0, "", *ItemView);
  UpdateItemButtons();
}

void TAnsattEdit::UpdateItemButtons() {
  // BuildItems makes the list and all five buttons together, so this one test stands for them all.
  if (!BtnItemAdd) return;
  // Changing items takes an editable form, level 7 and the item table. Copying also needs exactly
  // one selected line and deleting at least one. Printing only needs a stored employee, so it
  // works on a read-only form too.
  const bool may = !ReadOnly() && CurrentUser.Level >= 7 && dBAnsattItem;
  const std::int32_t selected = ItemView->SelectedCount();
  BtnItemAdd->setEnabled(may);
  BtnItemCopy->setEnabled(may && selected == 1);
  BtnItemDelete->setEnabled(may && selected >= 1);
  BtnItemPrint->setEnabled(HeaderRecNo(EditRecord()) > 0);
}

void TAnsattEdit::ItemAddClick() {
  // An item refers to its employee by record number, so a new employee must have got one first. If
  // EnsureRecNo fails, no item form is opened.
  if (!dBAnsattItem || !BtnItemAdd->isEnabled() || !EnsureRecNo()) return;
  auto item = std::make_unique<TCrewItemRecord>();
  dBAnsattItem->InitRecord(item.get());
  item->AnsattFp = HeaderRecNo(EditRecord());
  const TAnsattRecord employee = Current();
  item->AnsattNavn.set(TrimText(employee.ForNavn.get()) + " " + TrimText(employee.EtterNavn.get()));
  auto* form = dynamic_cast<TdBEdit*>(
      dBAnsattItem->OpenEditForm(this, nullptr, 0, 0, item.get(), "NoAnsattChange"));
  if (!form) return;
  // The list is not updated by the item form, so every save there fetches it again. Copying and
  // opening an item do the same.
  form->OnEditSaved = [this](QObject*, TdBEdit*) { LoadItems(); };
  form->ShowForm();
}

void TAnsattEdit::ItemCopyClick() {
  // Starting from row -1 makes the search begin at the first line and return the first selected
  // one. Nothing happens if no line is selected or the item cannot be read.
  std::int32_t row = -1, fp = 0;
  if (!dBAnsattItem || !ItemView->NextSelectedFp(row, fp) || fp <= 0) return;
  auto item = std::make_unique<TCrewItemRecord>();
  if (!dBAnsattItem->GetRecord(fp, item.get())) return;
  auto* form = dynamic_cast<TdBEdit*>(
      dBAnsattItem->OpenEditFormForCopy(this, nullptr, 0, 0, item.get(), "NoAnsattChange"));
  if (!form) return;
  form->OnEditSaved = [this](QObject*, TdBEdit*) { LoadItems(); };
  form->ShowForm();
}

void TAnsattEdit::ItemDeleteClick() {
  // The button's state already sums up the level, the read-only state and the selection from
  // UpdateItemButtons, so it is tested here instead of repeating those conditions.
  if (!dBAnsattItem || !BtnItemDelete->isEnabled()) return;
  dBAnsattItem->DeleteViewMarked(*ItemView);
  LoadItems();
}

void TAnsattEdit::ItemPrintClick() {
  const TAnsattRecord r = Current();
  PrintCrewItems(this, r.Header.RecNo, TrimText(r.ForNavn.get()) + " " + TrimText(r.EtterNavn.get()));
}

void TAnsattEdit::OpenItem(std::int32_t Fp) {
  // A double-click opens an item for every user. The level is checked only afterwards, and it
  // decides whether the form can be edited.
  if (!dBAnsattItem || Fp <= 0) return;
  auto* form = dynamic_cast<TdBEdit*>(dBAnsattItem->OpenEditFormByFp(this, Fp, 0, 0, "NoAnsattChange"));
  if (!form) return;
  // Below the level that hands items out, or on a read-only employee, the
  // item is only shown.
  if (ReadOnly() || CurrentUser.Level < 7) form->SetReadOnly(true);
  form->OnEditSaved = [this](QObject*, TdBEdit*) { LoadItems(); };
  form->ShowForm();
}

// ---------------------------------------------------------------------------
// Work

void TAnsattEdit::OpenWork() {
  // The work window is opened for a stored employee, so a new one must get its record number
  // first. The picker form does the same and differs only in the kind it passes on.
  if (!EnsureRecNo()) return;
  OpenEmployeeWork(this, Current(), TEmployeeWorkKind::Employee);
}

// ---------------------------------------------------------------------------
// TAnsattEdit2

TAnsattEdit2::TAnsattEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TAnsattEdit(Owner, SourceGrid, Table, TableNo, Record, Caption, TVariant::Picker) {}

// Where harvest picking is in use, choosing employment type 6 on the picker form does not write
// the visitor position.
bool TAnsattEdit2::VisitorRuleApplies() const {
  // The pickers' table object exists only when the installation runs
  // harvest picking.
  return dBAnsatt2 == nullptr;
}

void TAnsattEdit2::ApplyRequiredFields() {
  // Pickers need only their number and names.
  for (QWidget* w : std::initializer_list<QWidget*>{MAdresse, FKNationality, EPNr, EMobil, EEmail,
                                                   FKStilling, ENextOfKinName, ENextOfKinTlf,
                                                   DEmbarkDate})
    Paint(w, Editable(w) ? EditableColor : ReadOnlyColor);
  for (QWidget* w : std::initializer_list<QWidget*>{EAnsattNr, EForNavn, EEtterNavn})
    Paint(w, Editable(w) ? RequiredFieldColor : ReadOnlyColor);
}

bool TAnsattEdit2::PasswordAccepted(const std::string& Password) {
  auto* table = dynamic_cast<TdBAnsatt*>(Table());
  // Uniqueness can only be judged against a table and a valid employee number. If either is
  // missing, the password is refused with the same message as a duplicate. The open record's
  // number goes along with the search.
  if (!table || !EAnsattNr->HoldsNumber() ||
      !table->PasswordIsUnique(HeaderRecNo(EditRecord()), EAnsattNr->GetInt(), Password)) {
    RefusePassword(kPasswordNotUnique);
    return false;
  }
  return true;
}

void TAnsattEdit2::AfterRead(TAnsattRecord& Record) {
  TAnsattEdit::AfterRead(Record);
  // The hiring grower's member number goes with its record number.
  if (Record.HiredByFp <= 0) {
    // Without a chosen grower, a member number left from an earlier choice has to be cleared, or
    // it would no longer match the empty record number.
    Record.HiredByNr = 0;
    return;
  }
  TdbView* members = TableList.Find("Medlem");
  auto m = std::make_unique<TMedlemRecord>();
  // If the member table is not there or the record cannot be read, the number already in the
  // record is kept.
  if (members && members->GetRecord(Record.HiredByFp, m.get())) Record.HiredByNr = m->MedlemsNr;
}

void TAnsattEdit2::OpenWork() {
  if (!EnsureRecNo()) return;
  OpenEmployeeWork(this, Current(), TEmployeeWorkKind::Picker);
}

// ---------------------------------------------------------------------------

void RegisterEmployeeEdit() {
  // Each table gets the maker for its own form, the ordinary one for TdBAnsatt and the picker form
  // for TdBAnsatt2. The two must not be swapped, since the form class decides which password and
  // visitor rules apply.
  SetEditFormMaker<TAnsattEdit>(TdBAnsatt::EditFormMaker());
  SetEditFormMaker<TAnsattEdit2>(TdBAnsatt2::PickerEditFormMaker());
}
