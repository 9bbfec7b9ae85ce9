/*
 * Builds the routing dialogs row by row and turns what the user types or picks into values the
 * caller reads back. Typed numbers are parsed through TypedNumber; a refused OK sets the modal
 * result to mrNone, so the dialog stays open. The silo dialogs form a chain in which each
 * constructor adds its rows to those of its base, and the one OK connection made in TSiloVelg
 * reaches the override of the dialog shown. Lookup choices arrive through LookupChange, whose
 * handlers store record number and text together.
 */
#include "deliveries/receipt/ReceiptDialogs.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "deliveries/MySilo.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyPrisGruppe.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

inline constexpr int kMachineCodeLength = 30;

// A row of Rows captioned Caption, its caption named Name.
TMyLabel* NamedRow(TFormBuilder& Rows, const char* Name, const std::string& Caption,
                   std::initializer_list<QWidget*> Fields) {
  TMyLabel* label = Rows.Row(Caption, Fields);
  label->setObjectName(Name);
  return label;
}

// A lookup list at least Chars characters wide.
template <class TLookup>
TLookup* NewLookup(TFormBuilder& Rows, QWidget* Parent, const char* Name, int Chars) {
  auto* lookup = new TLookup(Parent);
  lookup->setObjectName(Name);
  lookup->setMinimumWidth(Rows.CharWidth(Chars));
  return lookup;
}

// The number typed; false when the text is not a number (blank is 0).
bool TypedNumber(const TMyEdit* Edit, double& Value) {
  Value = 0;
  const std::string t = TrimText(Edit->GetStr());
  if (t.empty()) return true;
  // Infinity and NaN are refused here because the callers' range tests would let a NaN through: v
  // < 0 and v > 1e6 are both false for it.
  return ParseFloatText(t, Value) && std::isfinite(Value);
}

// Also used for numbers out of range. The focus moves to the edit after the message has been
// answered, so the user can correct the entry at once.
void NotANumber(TMyEdit* Edit, TMyLanForm* Form) {
  Form->SetModalResult(mrNone);
  UiBridge().MessageDlg("¦Ugyldig tall¦Not a valid number¦Ugyldig tal¦¦", TMsgDlgType::Warning,
                        mbOK);
  Edit->setFocus();
}

}  // namespace

// ---------------------------------------------------------------------------
// TLeveringSendToSortering

TLeveringSendToSortering::TLeveringSendToSortering(QWidget* Owner, const TLeveringRecord& Levering,
                                                   double NominalKgPerUnit,
                                                   const std::string& LastMachine)
    : TMyLanForm2(Owner), levering_(Levering), nominalKgPerUnit_(NominalKgPerUnit) {
  setObjectName("LeveringSendToSortering");
  SetLanCaptions("Til sortering", "To sorting", "Til sortering");
  TFormBuilder rows(Panel1);
  FKMaskin = NewLookup<TFKLookup>(rows, Panel1, "FKMaskin", 24);
  FKMaskin->SetFKCode("SM");
  LMaskin = NamedRow(rows, "LMaskin",
                     "¦Sorteringsmaskin vegekø¦Grading machine queue¦Sorteringsmaskin vegekø¦¦",
                     {FKMaskin});
  EKassar = NamedEdit(Panel1, "EKassar", rows.CharWidth(10), eReal);
  // The unit's nominal kg per box beside the boxes.
  LKgPrKasse = NamedLabel(Panel1, "LKgPrKasse", "");
  // The label is still empty when its row is built; the minimum width keeps room for the text set
  // further down.
  LKgPrKasse->setMinimumWidth(rows.CharWidth(12));
  LKassar = NamedRow(rows, "LKassar", "¦Kassar¦Boxes¦Kassar¦¦", {EKassar, LKgPrKasse});
  EKg = NamedEdit(Panel1, "EKg", rows.CharWidth(10), eReal);
  LKg = NamedRow(rows, "LKg", "Kg", {EKg});

  if (!StrIsBlank(LastMachine)) FKMaskin->SetItem(LastMachine);
  EKassar->SetFloat(levering_.AntKasser);
  EKg->SetFloat(levering_.KgVegd < 0.1 ? levering_.KgEstimert : levering_.KgVegd);
  LKgPrKasse->setText(QString::fromStdString(FloatShortText(2, nominalKgPerUnit_) +
                                             LanString(CurrentLan, " ¦kg/kasse¦kg/box¦¦")));
  FitToRows();

  // textEdited fires for the user's typing and not for SetFloat, so the starting kg set above
  // stays until the boxes are edited. Kg typed by hand never changes the boxes, but a later edit
  // of the boxes overwrites it.
  connect(EKassar, &QLineEdit::textEdited, this, [this] { EKassarChange(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

std::string TLeveringSendToSortering::MachineCode() const {
  return Utf8Left(TrimText(FKMaskin->Text()), kMachineCodeLength);
}

double TLeveringSendToSortering::Boxes() const {
  double v = 0;
  return TypedNumber(EKassar, v) ? v : 0;
}

std::int32_t TLeveringSendToSortering::QueueBoxes() const {
  // The small deduction keeps rounding noise from adding a box: 12.0000000001 gives 12, while 12.2
  // gives 13. The limit of 1e6 in BtnOKClick keeps the cast within range once OK has been
  // accepted.
  return static_cast<std::int32_t>(std::ceil(Boxes() - 1e-9));
}

double TLeveringSendToSortering::Kg() const {
  double v = 0;
  return TypedNumber(EKg, v) ? v : 0;
}

void TLeveringSendToSortering::EKassarChange() {
  double boxes = 0;
  // With 20 kg per box, 12.5 boxes give 250 kg. Blank boxes count as 0 and set the kg to 0; text
  // that is no number leaves the kg as it was.
  if (TypedNumber(EKassar, boxes)) EKg->SetFloat(boxes * nominalKgPerUnit_);
}

// Checks machine, boxes and kg in that order and stops at the first refusal, so the user sees one
// message at a time. Blank or 0 boxes and kg are accepted, as TypedNumber reads blank as 0.
void TLeveringSendToSortering::BtnOKClick() {
  double v = 0;
  if (MachineCode().empty()) {
    SetModalResult(mrNone);
    UiBridge().MessageDlg(
        "¦Sorteringsmaskin ikke valgt¦Grading machine not selected¦Sorteringsmaskin ikkje valt¦¦",
        TMsgDlgType::Warning, mbOK);
    FKMaskin->setFocus();
    return;
  }
  if (!TypedNumber(EKassar, v) || v < 0 || v > 1e6) return NotANumber(EKassar, this);
  if (!TypedNumber(EKg, v) || v < 0 || v > 1e8) return NotANumber(EKg, this);
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// TSiloVelg

TSiloVelg::TSiloVelg(QWidget* Owner)
    : TMyLanForm2(Owner), rows_(std::make_unique<TFormBuilder>(Panel1)) {
  setObjectName("SiloVelg");
  SetLanCaptions("Velg silo", "Select silo", "Vel silo");
  DBLookupSilo = NewLookup<TDBLookup>(*rows_, Panel1, "DBLookupSilo", 30);
  LSilo = NamedRow(*rows_, "LSilo", "Silo", {DBLookupSilo});
  DBLookupSilo->CViewType = SiloView::LookupType;
  if (dBSilo) DBLookupSilo->SetTableNo(dBSilo->TableNo);
  DBLookupSilo->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    SiloChanged(Text, Fp);
  };
  // OK follows the silo chosen, not the user's rights.
  BtnOK->SetUserLevel(-2);
  BtnOK->setEnabled(false);
  // The lambda calls the virtual BtnOKClick at the click, so a derived dialog only overrides it. A
  // second connection in a derived constructor would run the whole OK check twice.
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  FitToRows();
}

// Defined here because the header only forward-declares TFormBuilder, and destroying the
// unique_ptr needs the complete type.
TSiloVelg::~TSiloVelg() = default;

// SiloChanged is called directly so that the stored silo and the OK button follow whether or not
// SetValue raises LookupChange. An Fp of 0 or less clears the stored choice and disables OK.
void TSiloVelg::SetSilo(std::int32_t Fp, const std::string& Text) {
  if (Fp > 0) DBLookupSilo->SetValue(dBSilo ? dBSilo->TableNo : -1, Text, Fp);
  SiloChanged(Text, Fp);
}

void TSiloVelg::SiloChanged(const std::string& Text, std::int32_t Fp) {
  siloFp_ = Fp > 0 ? Fp : 0;
  siloText_ = siloFp_ > 0 ? Text : std::string();
  BtnOK->setEnabled(siloFp_ > 0);
}

// Gives true when the silo may be used, but never sets mrOk itself; that is left to the calling
// BtnOKClick, which may have more to check.
bool TSiloVelg::CheckSilo() {
  if (siloFp_ <= 0) {
    SetModalResult(mrNone);
    UiBridge().MessageDlg("¦Silo ikke valgt¦Silo not selected¦Silo ikkje valgt¦¦",
                          TMsgDlgType::Warning, mbOK);
    DBLookupSilo->setFocus();
    return false;
  }
  // Without a delivery or a silo table there is nothing to ask the server, and the chosen silo is
  // accepted as it is.
  if (DeliveryFp <= 0 || !dBSilo) return true;
  bool noWarning = false;
  std::string message;
  if (!dBSilo->CheckFill(siloFp_, DeliveryFp, noWarning, message)) {
    SetModalResult(mrNone);
    UiBridge().MessageDlg(
        message.empty()
            ? "¦Kan ikke fylle silo¦The silo cannot be filled¦Kan ikkje fylle silo¦¦"
            : message,
        TMsgDlgType::Error, mbOK);
    return false;
  }
  if (noWarning) return true;
  // CheckFill allowed the filling but with a warning. The result is mrNone while the question is
  // open, so answering No leaves the dialog up; after Yes the caller sets mrOk.
  SetModalResult(mrNone);
  const std::string question =
      message + "\n" + LanString(CurrentLan, "¦Fortsette¦Continue¦¦");
  return UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

void TSiloVelg::BtnOKClick() {
  if (!CheckSilo()) return;
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// TSiloVelgKg

TSiloVelgKg::TSiloVelgKg(QWidget* Owner) : TSiloVelg(Owner) {
  setObjectName("SiloVelgKg");
  // Rows() is the builder the base constructor began, so the kg row follows the silo row.
  // FitToRows runs again because the dialog now has one row more.
  EKg = NamedEdit(Panel1, "EKg", Rows().CharWidth(12), eReal);
  LKg = NamedRow(Rows(), "LKg", "Kg", {EKg});
  FitToRows();
}

// Sets the stored kg as well as the edit, since Kg() returns the stored value and not what is
// currently typed.
void TSiloVelgKg::SetKg(double Kg) {
  kg_ = Kg;
  EKg->SetFloat(Kg);
}

// The stored kg changes only when the typed number is accepted; after a refusal Kg() still gives
// the earlier value.
bool TSiloVelgKg::TakeKg() {
  double v = 0;
  if (!TypedNumber(EKg, v) || v < 0 || v > 1e8) {
    NotANumber(EKg, this);
    return false;
  }
  kg_ = v;
  return true;
}

void TSiloVelgKg::BtnOKClick() {
  // The kg is checked first: a refused number must not pass the silo's
  // question and then be lost.
  if (!TakeKg()) return;
  if (!CheckSilo()) return;
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// TSiloVelgKgPrisGruppe

TSiloVelgKgPrisGruppe::TSiloVelgKgPrisGruppe(QWidget* Owner, const std::string& MainGroup,
                                             bool HomePacked, std::int32_t PrisGruppeFp,
                                             const std::string& PrisGruppeName,
                                             std::int32_t SiloFp, double Kg)
    : TSiloVelgKg(Owner),
      mainGroup_(Utf8Left(MainGroup, 30)),
      homePacked_(HomePacked),
      givenPrisGruppe_(PrisGruppeFp) {
  setObjectName("SiloVelgKgPrisGruppe");
  DBLookupPrisGruppe = NewLookup<TDBLookup>(Rows(), Panel1, "DBLookupPrisGruppe", 30);
  LPrisGruppe = NamedRow(Rows(), "LPrisGruppe", "¦Prisgruppe¦Price Group¦Prisgruppe¦¦",
                         {DBLookupPrisGruppe});
  DBLookupPrisGruppe->CViewType = PrisGruppeView::ListType;
  DBLookupPrisGruppe->COversiktNr = 101;
  DBLookupPrisGruppe->CRecMask = 1;
  DBLookupPrisGruppe->CStr = PriceGroupFilter(mainGroup_, homePacked_);
  if (dBPrisGruppe) DBLookupPrisGruppe->SetTableNo(dBPrisGruppe->TableNo);
  // Shown before LookupChange is hooked up, so this does not fill prisGruppeFp_ or the record.
  // They stay 0 until PriceGroupChanged runs, after SelectInitialPriceGroup or the user's own
  // choice.
  if (PrisGruppeFp > 0)
    DBLookupPrisGruppe->SetValue(DBLookupPrisGruppe->TableNo(), PrisGruppeName, PrisGruppeFp);
  DBLookupPrisGruppe->LookupChange = [this](TDBLookup*, const std::string& Text,
                                            std::int32_t Fp) { PriceGroupChanged(Text, Fp); };
  if (SiloFp > 0) {
    std::string name;
    if (dBSilo) dBSilo->GetRecordTextByFp(SiloFp, name);
    SetSilo(SiloFp, name);
  }
  SetKg(Kg);
  FitToRows();
}

std::string TSiloVelgKgPrisGruppe::PriceGroupFilter(const std::string& MainGroup,
                                                    bool HomePacked) {
  // Main group "EPLE" gives "AS|EPLE" for sorted fruit and "AH|EPLE" for a home-packed delivery.
  return std::string("A") + (HomePacked ? "H" : "S") + "|" + MainGroup;
}

// An index of -1 means nothing found yet. A given group missing from the list therefore falls back
// to the first row with a record number, just as when no group was given; rows without one are
// passed over.
void TSiloVelgKgPrisGruppe::SelectInitialPriceGroup() {
  int index = -1;
  if (givenPrisGruppe_ > 0)
    index = DBLookupPrisGruppe->SelectFp(givenPrisGruppe_);
  else
    DBLookupPrisGruppe->DoDropDown();
  if (index < 0) {
    for (int i = 0; i < DBLookupPrisGruppe->count(); ++i)
      if (DBLookupPrisGruppe->ItemFp(i) > 0) {
        index = i;
        break;
      }
  }
  // With no usable row the selection is left alone and no price group is taken.
  if (index < 0) return;
  DBLookupPrisGruppe->setCurrentIndex(index);
  // Setting the index only moves the selection; this passes it on as a choice, so that
  // PriceGroupChanged can read the record.
  DBLookupPrisGruppe->HandleSelChange();
}

void TSiloVelgKgPrisGruppe::PriceGroupChanged(const std::string& Text, std::int32_t Fp) {
  prisGruppeFp_ = Fp > 0 ? Fp : 0;
  prisGruppeName_ = prisGruppeFp_ > 0 ? Text : std::string();
  // Cleared before the read so that no field of the previously chosen group remains when none is
  // chosen. The list's text serves as the name unless the record is read, whose Navn then replaces
  // it.
  std::memset(static_cast<void*>(&prisGruppe_), 0, sizeof prisGruppe_);
  if (prisGruppeFp_ > 0 && dBPrisGruppe && dBPrisGruppe->GetRecord(prisGruppeFp_, &prisGruppe_))
    prisGruppeName_ = prisGruppe_.Navn.get();
}

// ---------------------------------------------------------------------------

void RegisterReceiptDialogFormsForLayout() {
  RegisterForm(
      "LeveringSendToSortering",
      [](QWidget* Owner) {
        TLeveringRecord l;
        // Zeroing leaves KgVegd at 0, so the sample dialog shows the estimate: 10 crates of 20 kg,
        // 200 kg.
        std::memset(static_cast<void*>(&l), 0, sizeof l);
        l.AntKasser = 10;
        l.KgEstimert = 200;
        return new TLeveringSendToSortering(Owner, l, 20, "");
      },
      "The grading machine queue, boxes and kg of a delivery sent to grading");
  RegisterForm(
      "SiloVelg", [](QWidget* Owner) { return new TSiloVelg(Owner); }, "The silo chosen");
  RegisterForm(
      "SiloVelgKg", [](QWidget* Owner) { return new TSiloVelgKg(Owner); },
      "The silo and kg chosen");
  RegisterForm(
      "SiloVelgKgPrisGruppe",
      [](QWidget* Owner) { return new TSiloVelgKgPrisGruppe(Owner, "EPLE", false, 0, "", 0, 0); },
      "The silo, kg and price group of a delivery put into a silo");
}

#include "moc_ReceiptDialogs.cpp"
