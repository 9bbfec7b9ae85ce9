// The goods-receipt form: its layout, opening, loading and storing the
// record, and the rules of the fruit, fields, quality, home-packed goods and
// rejection.

#include "deliveries/receipt/LeveringEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QDialog>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/receipt/LeveringEditRules.h"
#include "deliveries/receipt/PalletCount.h"
#include "deliveries/receipt/StoreDistribution.h"
#include "fields/MyFelt.h"
#include "fields/MySproyt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

using namespace LeveringEditTags;

namespace {

std::string N(int I) { return std::to_string(I); }

// The system id whose deliveries have no quality grading.
constexpr std::uint32_t kNoQualitySystemId = 20002;
// The first day a date counts as set.
constexpr std::int32_t kFirstRealDay = 1000;

// Trims first, then cuts by characters and not by bytes, so that a letter such as "ø" is not
// split. Used before texts go into the record's fixed-length fields.
std::string Cut(const std::string& Text, std::size_t Chars) { return Utf8Left(TrimText(Text), Chars); }

// A blank developer code matches nobody; without that test a user with a blank code would pass.
bool IsMaintenanceUser() {
  const std::string code = TrimText(ViewDeveloperUserCode());
  return !code.empty() && TrimText(CurrentUser.Code.get()) == code;
}

// Gives 12.346 as 12.35 but 250.4 as 250: two decimals up to 99.9, none above.
std::string WholeOrFraction(double Value) {
  return Value > 99.9 ? FloatText(0, Value) : FloatText(2, Value);
}

}  // namespace

namespace leveringedit {

// Locks or opens a control in the way its class supports, so that locked edits stay readable
// instead of being greyed. The order of the casts decides which way is used; a control of no
// listed class is enabled or disabled as a whole. A null control is ignored.
void SetEditableLook(QWidget* Control, bool Editable) {
  if (Control == nullptr) return;
  if (auto* e = qobject_cast<TMyEdit*>(Control)) {
    e->SetEditable(Editable);
  } else if (auto* m = qobject_cast<TMyMaskEdit*>(Control)) {
    m->SetEditable(Editable);
  } else if (auto* c = qobject_cast<TMyCheck*>(Control)) {
    c->SetEditable(Editable);
  } else if (auto* l = qobject_cast<TdBLookupBase*>(Control)) {
    l->SetEditable(Editable);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(Control)) {
    p->setReadOnly(!Editable);
  } else if (qobject_cast<QGroupBox*>(Control) != nullptr) {
    // Direct children only: a nested group box is reached by the recursion, and the inner edit of
    // a lookup is left to the lookup itself.
    for (QWidget* w : Control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      SetEditableLook(w, Editable);
  } else {
    Control->setEnabled(Editable);
  }
}

// The reading side of SetEditableLook: an enabled edit can still be read-only, and a check box
// that takes no focus counts as locked. FormShow uses it to decide whether to move the focus.
bool TakesInput(const QWidget* Control) {
  if (Control == nullptr || !Control->isEnabled()) return false;
  if (auto* e = qobject_cast<const QLineEdit*>(Control)) return !e->isReadOnly();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(Control)) return !p->isReadOnly();
  if (auto* c = qobject_cast<const TMyCheck*>(Control)) return c->focusPolicy() != Qt::NoFocus;
  return true;
}

}  // namespace leveringedit

namespace {
using leveringedit::SetEditableLook;

}  // namespace

// The order matters. The settings are read before OpeningRules, which hides the classification row
// by them, and the buttons are made before the handlers are connected and the rules applied to
// them. filling_ is up throughout, so that handlers set off by these steps do not take them for
// input.
TLeveringEdit::TLeveringEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                             std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Note(Fields),
      Fruit(Fields),
      Quality(Fields),
      Control(Fields),
      Store(Fields),
      Packaging(Fields),
      Complaint(Fields),
      HomePacking(Fields),
      Adm(Fields) {
  setObjectName("LeveringEdit");
  Panel->setObjectName("PanelLevering");
  filling_ = true;
  LoadSettings();
  Fields.Finish();
  PageControl = Panel->findChild<QTabWidget*>();
  if (PageControl) PageControl->setObjectName("PageControl");
  PlaceButtons();
  ConnectHandlers();
  OpeningRules();
  filling_ = false;
  AnchorAtCurrentSize(this);
}

TLeveringEdit::~TLeveringEdit() = default;

// Returns the form's own record by reference, so a handler that writes through it changes what the
// form is editing at once, without waiting for the fields to be read.
TLeveringRecord& TLeveringEdit::Rec() { return *static_cast<TLeveringRecord*>(EditRecord()); }

void TLeveringEdit::PlaceButtons() {
  // Beside the form's fixed "Avbryt" and "Lagre", in one row under the
  // panels.
  Panel->adjustSize();
  const int bottom = Panel->height() + 8;
  // The former value is put back at the end, so a size adjustment already going on around this
  // call stays marked as such.
  const bool adjusting = AdjustingSize();
  SetAdjustingSize(true);
  resize(std::max(Panel->width(), 1000), bottom + 37);
  CloseBtn->move(8, bottom);
  OKBtn->move(88, bottom);
  struct TSpec {
    TMyBitBtn** Button;
    const char* Name;
    const char* B;
    const char* E;
    int Tag;
  };
  // The order here is the order from left to right. The tag puts each button in the group that
  // Tagged finds later, which is how the login rules show, hide or lock it.
  const TSpec specs[] = {
      {&BtnVeie, "BtnVeie", "Veie", "Scale", Reception},
      {&BtnTilSortering, "BtnTilSortering", "Til sortering", "To sorting", Reception},
      {&BtnVisVeginger, "BtnVisVeginger", "Vis veginger", "Show weigths", Reception},
      {&BtnTilSilo, "BtnTilSilo", "Til silo", "To silo", Reception},
      {&BtnSendSMS, "BtnSendSMS", "Send SMS", "Send SMS", Reception},
      {&BtnSorteringer, "BtnSorteringer", "Sorteringer", "Sortings", TestButtons},
      {&BtnTester, "BtnTester", "Tester", "Tests", TestButtons},
      {&BtnIFCOLapp, "BtnIFCOLapp", "IFCO lapp", "IFCO label", PalletButtons},
      {&BtnLagPaller, "BtnLagPaller", "Lag paller", "Make pallets", PalletButtons},
  };
  int x = 168;
  for (const TSpec& s : specs) {
    *s.Button = NamedButton(this, s.Name, s.B, s.E, s.B);
    (*s.Button)->SetTag(s.Tag);
    // Wide enough for the caption but at least 76; the next button starts 4 further on.
    const int bw = std::max(76, (*s.Button)->sizeHint().width());
    (*s.Button)->setGeometry(x, bottom, bw, 25);
    x += bw + 4;
  }
  // Long captions may need more than the width set above, so the form grows to keep the last
  // button inside.
  if (x + 8 > width()) resize(x + 8, height());
  SetAdjustingSize(adjusting);
}

// ---------------------------------------------------------------------------
// Opening

void TLeveringEdit::LoadSettings() {
  // Without a connection, or if the query fails, settings_ keeps the values it had, and the form
  // still opens.
  if (!dBLink) return;
  auto config = std::make_unique<TSystemConfigRecord>();
  std::memset(config.get(), 0, sizeof *config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  if (!dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, config.get(),
                              static_cast<std::int32_t>(sizeof *config)))
    return;
  settings_.Classification = config->LevKlassifisering != 0;
  settings_.SeveralAnnouncements = config->AllowMultipleInnmelding != 0;
  settings_.FieldRequired = config->ForceFieldOnLevering != 0;
  settings_.SortToSiloOrStock = config->SorterTilSilo != 0 || config->SorterTilVarelager != 0;
  settings_.PadSize = config->AntArk;
}

// Searches the whole form anew at each call, so it also finds the bottom buttons, which are not
// part of the built panels.
std::vector<QWidget*> TLeveringEdit::Tagged(int Tag) const {
  std::vector<QWidget*> out;
  for (QWidget* w : findChildren<QWidget*>())
    if (TagOf(w) == Tag) out.push_back(w);
  return out;
}

bool TLeveringEdit::InFruitGroup(const QWidget* Control) const {
  return Control != nullptr && GroupFrukt->isAncestorOf(Control);
}

// The rules that hold before a record is known. They run once, in the constructor; ApplyLoginRules
// runs after the record is filled in and may show or open again what is hidden or locked here,
// such as the silo and sorting buttons.
void TLeveringEdit::OpeningRules() {
  // Step 1.
  BtnSendSMS->setVisible(StaffLogin() || LoginProfile.SubPacker);
  GroupKvalitet->setVisible(SystemId != kNoQualitySystemId);
  // Step 2.
  DFelt->SetLanHints(
      "¦Søker etter felt før denne dato¦Search for fields before this date"
      "¦Søkjer etter felt før denne dato¦¦");
  const std::string today = "<- " + DateText(true, true, TodayDayNumber());
  for (TMyBitBtn* b : {BtnDatoInn, BtnDatoUt}) b->SetCaptions(today, today, today);
  for (TMyBitBtn* b : {BtnDatoInn, BtnDatoUt}) b->SetLan(CurrentLan);
  // Figures the form works out itself, so they are not typed in. The estimate is opened later for
  // deliveries without a kg per crate.
  for (TMyEdit* e : {EStreif1, EStreif2, EKgEstimert, EKasseSum, EKgSum, ESnittPrKasse,
                     EKgExtrapolert})
    e->SetEditable(false);
  DDatoUt0->setEnabled(false);
  // Step 3: without classification its row goes (the layout moves the rows
  // below it up).
  if (!settings_.Classification) {
    LKlassifisering->setVisible(false);
    FKKlassifisering->setVisible(false);
  }
  // Step 4.
  for (QWidget* w : Tagged(Reception))
    if (qobject_cast<QPushButton*>(w) == nullptr) SetEditableLook(w, false);
  // Step 6.
  BtnTilSilo->setVisible(false);
  BtnTilSortering->setVisible(false);
  SetEditableLook(GroupVraket, false);
  // The hidden check weighings and the settlement record number.
  GroupKontrollveging->setVisible(false);
  const bool special = IsMaintenanceUser();
  LAvrekFp->setVisible(special);
  EAvrekFp->setVisible(special);
  for (TMyLabel* l : LTest) l->setVisible(true);
  ESnittPrKasse->setVisible(false);
  LSnittPrKasse->setVisible(false);
  EKgExtrapolert->setVisible(false);
  LKgExtrapolert->setVisible(false);
}

// Run by AfterFill, since the choices depend on the record's dates, crates and home-packed flag.
// Members and other logins take separate paths; in both, later lines deliberately override earlier
// ones, so their order must be kept.
void TLeveringEdit::ApplyLoginRules() {
  const TLeveringRecord& r = Rec();
  if (MemberLogin()) {
    // Step 5.
    PageControl->setCurrentWidget(TabSheetKvalitet);
    BtnLagPaller->setVisible(false);
    for (QWidget* w : Tagged(Office)) SetEditableLook(w, false);
    for (QWidget* w : Tagged(Reception)) w->setVisible(false);
    EKgVegd->SetEditable(false);
    BtnVeie->setVisible(false);
    // A part crate counts as a whole one here: 12.5 crates with 13 weighed is fully weighed, and
    // the weighed-crates field is then hidden.
    const bool allWeighed =
        r.KasserVegd > 0 && r.KasserVegd == RoundUpInt(r.AntKasser);
    EAntKassarVegd->setVisible(!allWeighed);
    LAntKassarVegd->setVisible(!allWeighed);
    SetStoreEditable();
    // Last in the member's path, so that the locks of a received delivery stand over whatever was
    // opened before.
    if (r.DatoInn >= 100) ApplyReceivedView();
    return;
  }
  // Step 7: staff and sub-packer logins.
  BtnTilSilo->setVisible(settings_.SortToSiloOrStock);
  BtnTilSortering->setVisible(true);
  PageControl->setCurrentWidget(IsNewDelivery() ? TabSheetKvalitet : TabSheetLager);
  const int level = CurrentUser.Level;
  EKgVegd->SetEditable(level >= 4);
  for (QWidget* w : std::initializer_list<QWidget*>{EPrisGruppe1, EPr1, EPrisGruppe2, EPr2, EVare,
                                                    EVareAnt})
    SetEditableLook(w, level >= 6);
  SetEditableLook(DAvrekna, level >= 11);
  SetEditableLook(EAvrekNr, level >= 11);
  for (QWidget* w : Tagged(Reception))
    if (InFruitGroup(w)) SetEditableLook(w, false);
  // The loop above locks the reception controls in the fruit group, so the weight is opened again
  // after it for level 4 and up.
  if (level >= 4) EKgVegd->SetEditable(true);
  BtnLagPaller->setVisible(r.HjemmePakket != 0);
  SetEditableLook(GroupVraket, level >= 8);
  // Opening the group opens its members too. The name of the one who rejected is filled in by
  // CVraketClick, so it is locked again.
  SetEditableLook(EVraketAv, false);
  SetStoreEditable();
}

// Locks the input controls of a received delivery for a member, then opens the fields group again
// and the tests if they are still allowed. receivedView_ stays set, so that FKEnhetFKChanged keeps
// the crate count locked and FormShow leaves the unit rules alone.
void TLeveringEdit::ApplyReceivedView() {
  receivedView_ = true;
  const TLeveringRecord& r = Rec();
  std::vector<QWidget*> keep{CloseBtn, OKBtn, MAnmerk, GroupFelt};
  for (QWidget* w : GroupFelt->findChildren<QWidget*>()) keep.push_back(w);
  // The tests stay open through the third day after receipt, as long as there is no date out:
  // received on day 45000, they close on day 45004.
  const bool testsOpen = r.DatoUt < 100 && TodayDayNumber() - static_cast<std::int32_t>(r.DatoInn) <= 3;
  std::vector<QWidget*> tests{ETestAnt, ETestRes, DTestDato, LTestAv};
  for (TMyEdit* e : ETest) tests.push_back(e);
  for (QWidget* w : findChildren<QWidget*>()) {
    if (std::find(keep.begin(), keep.end(), w) != keep.end()) continue;
    // The tabs must keep working, or the member could not look at the other pages.
    if (qobject_cast<QTabBar*>(w) != nullptr || qobject_cast<QTabWidget*>(w) != nullptr) continue;
    if (qobject_cast<TMyTabSheet*>(w) != nullptr) continue;
    const bool isControl = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                           qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w);
    if (!isControl) continue;
    if (testsOpen && std::find(tests.begin(), tests.end(), w) != tests.end()) continue;
    // Inner widgets of a lookup belong to it.
    if (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr) continue;
    SetEditableLook(w, false);
  }
  for (QWidget* w : GroupFelt->findChildren<QWidget*>())
    if (qobject_cast<QComboBox*>(w->parentWidget()) == nullptr) SetEditableLook(w, true);
  // Opening the whole group also opened its calculated values, so these are locked again. The
  // first field's crates are the remainder left by the other four.
  for (TMyEdit* e : {EStreif1, EStreif2}) e->SetEditable(false);
  EFeltKasser[0]->SetEditable(false);
  MAnmerk->setReadOnly(false);
  // The loop skipped the tests only while they are open; this sets them either way.
  for (QWidget* w : tests) SetEditableLook(w, testsOpen);
}

// Runs when the form comes up and does what needs a visible form: room for the buttons, the
// question about a new pad, the focus, and the unit rules for a new delivery with a unit filled in
// beforehand. The base class's FormShow comes after the resizing and before the rest.
void TLeveringEdit::FormShow() {
  // The form holds every bottom button, also those the base added.
  int right = width();
  // isVisibleTo tells whether a button will show once the form does; isVisible would be false as
  // long as the form is not on screen.
  for (TMyBitBtn* b : findChildren<TMyBitBtn*>(Qt::FindDirectChildrenOnly))
    if (b->isVisibleTo(this)) right = std::max(right, b->x() + b->width() + 8);
  if (right > width()) {
    const bool adjusting = AdjustingSize();
    SetAdjustingSize(true);
    resize(right, height());
    SetAdjustingSize(adjusting);
  }
  TdBEdit::FormShow();
  // padAsked_ keeps the question from coming back if the form is shown again.
  if (IsNewDelivery() && !padAsked_) {
    padAsked_ = true;
    if (!AskNewPad()) {
      // The close waits until control is back in the event loop, as the form is still in the
      // middle of being shown here.
      QTimer::singleShot(0, this, [this] { CloseBtnClick(); });
      return;
    }
  }
  if (MemberLogin()) {
    for (QWidget* w : Tagged(Internal)) w->setVisible(false);
  }
  // The spot-check column for every login but a member's.
  if (auto* spot = findChild<QGroupBox*>("GroupStikkprove")) spot->setVisible(!MemberLogin());
  BtnVeie->setEnabled(Crates() > 0);
  // Classification, unit and variety are codes under the main group, so their lists need it before
  // the user opens them.
  FKKlassifisering->SetMasterNameCode(FKHovedGruppe->Text());
  FKEnhet->SetMasterNameCode(FKHovedGruppe->Text());
  FKUnderGruppe->SetMasterNameCode(FKHovedGruppe->Text());
  // Puts the cursor where input is most likely missing: the variety if blank, else the crate count
  // if the unit is given, else the main group.
  if (leveringedit::TakesInput(FKUnderGruppe) && GroupFrukt->isEnabled()) {
    if (TrimText(FKUnderGruppe->Text()).empty())
      FKUnderGruppe->setFocus();
    else if (!TrimText(FKEnhet->Text()).empty())
      EAntall->setFocus();
    else
      FKHovedGruppe->setFocus();
  }
  if (IsNewDelivery() && !TrimText(FKEnhet->Text()).empty() && !receivedView_) {
    // FKEnhetFKChanged returns at once while filling_ is up or the form is hidden, so this call
    // belongs here and not in the loading.
    filling_ = false;
    FKEnhetFKChanged();
  }
  BtnSorteringer->setEnabled(Rec().KgSortert > 0);
  BtnTilSortering->setEnabled(!HomePacked());
  if (IsNewDelivery()) {
    // Step 8.
    BtnTester->setVisible(false);
    BtnSorteringer->setVisible(false);
  }
  const int level = CurrentUser.Level;
  if (!BtnSorteringer->isEnabled() && Rec().KgSortert > 0) BtnSorteringer->setEnabled(level >= 2);
  if (!BtnTester->isEnabled()) BtnTester->setEnabled(level >= 2);
  if (!BtnIFCOLapp->isEnabled()) BtnIFCOLapp->setEnabled(level >= 6);
  if (!BtnLagPaller->isEnabled()) BtnLagPaller->setEnabled(level >= 6);
  UpdateRoutingButtons();
}

// ---------------------------------------------------------------------------
// Loading and storing

void TLeveringEdit::RecordLoaded(void* Record) {
  // Keeps the figures as loaded for later comparison: ENrExit uses the number to see whether it
  // was changed, and EDatoExit uses the day as a member's earliest date.
  const auto& r = *static_cast<const TLeveringRecord*>(Record);
  loaded_.Crates = r.AntKasser;
  loaded_.KgEstimated = r.KgEstimert;
  loaded_.KgWeighed = r.KgVegd;
  loaded_.CratesWeighed = r.KasserVegd;
  loaded_.Number = r.LeveringNr;
  loaded_.Day = static_cast<std::int32_t>(r.LeveringsDato);
  newDelivery_ = IsNew;
}

bool TLeveringEdit::ReadUnit(TFKRecord& Unit) {
  return ReadUnit(TrimText(FKHovedGruppe->Text()), TrimText(FKEnhet->Text()), Unit);
}

// Unit codes are looked up under their main group, so both are needed. The record is zeroed first;
// after a false it must not be taken for a unit.
bool TLeveringEdit::ReadUnit(const std::string& MainGroup, const std::string& UnitCode,
                             TFKRecord& Unit) {
  std::memset(&Unit, 0, sizeof Unit);
  if (!dBFK || MainGroup.empty() || UnitCode.empty()) return false;
  return dBFK->GetSlaveCode("FI|F1", MainGroup, UnitCode, &Unit);
}

// Completes the record before it reaches the fields, and changes it in place. A delivery without a
// number gets the member's next one, and blank packaging lines get the unit's defaults while the
// delivery is not yet received.
void TLeveringEdit::PrepareRecord(TLeveringRecord& r, bool IsEditRecord) {
  auto* table = dynamic_cast<TdBLevering*>(Table());
  // 1. A proposed number for the member.
  if (r.LeveringNr == 0 && table != nullptr && r.MedlemFp > 0) {
    r.LeveringNr = table->GetNextDeliveryNumber(r.MedlemFp);
    proposedNumber_ = r.LeveringNr;
    // The record being shown may be another than the form's own; the proposed number is then
    // written to both.
    if (!IsEditRecord) Rec().LeveringNr = r.LeveringNr;
  }
  // 2. The unit's default packaging for a delivery not yet received.
  if (r.DatoInn >= 100) return;
  auto unit = std::make_unique<TFKRecord>();
  if (!ReadUnit(TrimText(r.Hovedgruppe.get()), TrimText(r.Enhet.get()), *unit)) return;
  const std::string codes[2] = {TrimText(FruktEnhetInnEmballasje1(*unit)),
                                TrimText(FruktEnhetInnEmballasje2(*unit))};
  for (int i = 0; i < 2; ++i) {
    if (codes[i].empty()) continue;
    TLeveringEmballasje& e = r.Emballasje[i];
    // Packaging already stored is not replaced. The same code as the unit's default still marks
    // the packaging as following the unit; a different one leaves the mark as it was.
    if (TrimText(e.Kode.get()).empty()) {
      e.Kode.set(Cut(codes[i], 30));
      // The crates taken up to the next whole number.
      e.Antall = RoundUpInt(r.AntKasser);
      PackagingFollowsUnit = true;
    } else if (TdBFK::SameCode(e.Kode.get(), codes[i])) {
      PackagingFollowsUnit = true;
    }
  }
}

void TLeveringEdit::RecordToForm(const void* Record) {
  filling_ = true;
  // The record is completed in place despite the const in the signature, so callers must pass
  // memory that can be written.
  auto& r = *static_cast<TLeveringRecord*>(const_cast<void*>(Record));
  // Must come before FillHoldingStore, so that the fields show the proposed number and default
  // packaging. filling_ covers all three steps, and the change handlers that test it stay quiet
  // meanwhile.
  PrepareRecord(r, Record == EditRecord());
  FillHoldingStore(r);
  AfterFill(r);
  filling_ = false;
}

void TLeveringEdit::AfterFill(const TLeveringRecord& r) {
  // 4. A bulk delivery's estimate.
  if (r.KgPrKasse < 0.0001) {
    // A member may give the estimate until the delivery is received; other logins need level 6.
    const bool editable = (MemberLogin() && r.DatoInn < 100) ||
                          (!MemberLogin() && CurrentUser.Level >= 6);
    EKgEstimert->SetEditable(editable);
  }
  // 6. The packaging kinds, the price groups and the item kept by the form.
  for (int i = 0; i < LeveringEmballasjeRader; ++i) {
    // These values have no field of their own on the form. They are kept here and put back into
    // the record by AfterRead.
    packagingIsPallet_[i] = r.Emballasje[i].ErPalle != 0;
    unitsPerPackage_[i] = r.Emballasje[i].AntPrPakke;
  }
  ShowPriceGroups(r);
  perPiece_ = r.PrisPrStykk != 0;
  piecesPerUnit_ = r.AntPrEnhet;
  // 7. The mean per crate.
  ESnittPrKasse->SetStr(WholeOrFraction(KgPerKasse(r.KasserVegd, r.AntKasser, r.KgEstimert, r.KgVegd)));
  // The main-group and variety lists cover the delivery date and the field
  // search date.
  const std::int32_t day = static_cast<std::int32_t>(r.LeveringsDato);
  for (TFKLookup* l : {FKHovedGruppe, FKUnderGruppe}) {
    l->L1 = std::min(day, DFelt->GetDayNumber());
    l->L2 = std::max(day, DFelt->GetDayNumber());
  }
  LoadMainGroup();
  if (dBFelt) {
    for (TDBLookup* l : DBLookupFelt)
      dBFelt->SetFieldLookup(*l, r.MedlemFp, DFelt->GetDayNumber(), r.Hovedgruppe.get(),
                             r.Undergruppe.get());
  }
  UpdateEstimate();
  // UpdateEstimate may just have replaced the estimate with crates times kg per crate. The stored
  // figure is put back, so that opening a delivery does not alter it, and the averages are worked
  // out from it afterwards.
  EKgEstimert->SetFloat(r.KgEstimert);
  UpdateAverages();
  ApplyLoginRules();
}

// Home-packed deliveries show a prompt in the lines where nothing is chosen. The prompt is display
// text only: the typed flags are lowered at the end, and AfterRead empties a name or code that has
// no record number.
void TLeveringEdit::ShowPriceGroups(const TLeveringRecord& r) {
  EPrisGruppe1->SetStr(r.PrisGruppe[0].Navn.get());
  EPrisGruppe2->SetStr(r.PrisGruppe[1].Navn.get());
  EVare->SetStr(r.VareKode.get());
  kgPerItem_ = r.KgPrVare;
  if (r.HjemmePakket != 0) {
    if (r.PrisGruppe[0].PrisGruppeFp == 0)
      EPrisGruppe1->SetStr(LanText("(¦Klikk for å velge prisgruppe1¦Click to select"
                                   "¦Klikk for val av prisgruppe1¦¦)"));
    if (r.PrisGruppe[1].PrisGruppeFp == 0)
      EPrisGruppe2->SetStr(LanText("(¦Klikk for å velge prisgruppe2¦Click to select"
                                   "¦Klikk for val av prisgruppe2¦¦)"));
    if (r.VareFp == 0)
      EVare->SetStr(LanText("(¦Klikk for å velge ferdigvare¦Click to select"
                            "¦Klikk for val av ferdigvare¦¦)"));
  }
  priceGroup1Typed_ = priceGroup2Typed_ = itemTyped_ = false;
}

void TLeveringEdit::AfterRead(TLeveringRecord& r) {
  // Price groups and item: a name or code typed is taken; a blank one
  // clears the record number; without a record number the edit empties.
  for (int i = 0; i < 2; ++i) {
    TMyEdit* e = i == 0 ? EPrisGruppe1 : EPrisGruppe2;
    const bool typed = i == 0 ? priceGroup1Typed_ : priceGroup2Typed_;
    TLeveringPrisGruppe& g = r.PrisGruppe[i];
    // Without typing, the name already in the record stands, so a prompt or a picked name in the
    // edit is not read back.
    if (typed) {
      const std::string name = TrimText(e->GetStr());
      g.Navn.set(Cut(name, 20));
      if (name.empty()) g.PrisGruppeFp = 0;
    }
    if (g.PrisGruppeFp == 0) g.Navn.set("");
  }
  if (itemTyped_) {
    const std::string code = TrimText(EVare->GetStr());
    r.VareKode.set(Cut(code, 20));
    if (code.empty()) r.VareFp = 0;
  }
  if (r.VareFp == 0) r.VareKode.set("");
  // kgPerItem_ may have been changed by choosing another item since the record was loaded.
  r.KgPrVare = static_cast<float>(kgPerItem_);
  for (int i = 0; i < LeveringEmballasjeRader; ++i) {
    r.Emballasje[i].ErPalle = packagingIsPallet_[i] ? 1 : 0;
    r.Emballasje[i].AntPrPakke = static_cast<std::uint16_t>(unitsPerPackage_[i]);
  }
}

// ---------------------------------------------------------------------------
// Handlers

void TLeveringEdit::ConnectHandlers() {
  // Drops the timer's existing connections first, so that a timeout runs this form's handler
  // alone.
  IsRecLockedTimer->disconnect(this);
  IsRecLockedTimer->disconnect();
  connect(IsRecLockedTimer, &QTimer::timeout, this, [this] { IsRecLockedTimerTimer(); });
  // In Qt, textEdited fires for typing only, while textChanged also fires when code sets the text.
  // Most inputs use the former; the handlers hung on textChanged, here and below, also run when
  // another handler fills the field, which is why many of them test filling_ or Typing.
  connect(EAntall, &QLineEdit::textEdited, this, [this] { EAntallChange(); });
  connect(EAntall, &TMyEdit::Exited, this, [this] { EAntallCommitted(); });
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { FKUnderGruppeFKChanged(); };
  FKEnhet->OnFKChanged = [this](TFKLookup*) { FKEnhetFKChanged(); };
  FKKlassifisering->OnFKChanged = [this](TFKLookup*) { FKEnhetFKChanged(); };
  connect(ENr, &TMyEdit::Exited, this, [this] { ENrExit(); });
  connect(EPrisjustering, &TMyEdit::Exited, this, [this] { ENrExit(); });
  connect(EPr1, &TMyEdit::Exited, this, [this] { ENrExit(); });
  connect(EPr2, &TMyEdit::Exited, this, [this] { ENrExit(); });
  connect(EDato, &QLineEdit::textEdited, this, [this] { EDatoChange(); });
  connect(EDato, &TMyMaskEdit::Exited, this, [this] { EDatoExit(); });
  connect(DFelt, &QLineEdit::textEdited, this, [this] { DFeltChange(); });
  for (int i = 0; i < 5; ++i) {
    // The row number i is captured by value; the lambdas run long after the loop has ended.
    DBLookupFelt[i]->LookupInit = [this, i](TDBLookup*, std::int32_t& TableNo, std::string& Text,
                                            std::int32_t& Fp) {
      DBLookupFeltLookupInit(i, TableNo, Text, Fp);
    };
    DBLookupFelt[i]->LookupChange = [this, i](TDBLookup*, const std::string& Text,
                                              std::int32_t Fp) {
      DBLookupFeltLookupChange(i, Text, Fp);
    };
    // The first row has no handler, since its crates are the remainder worked out from the others.
    if (i > 0)
      connect(EFeltKasser[i], &QLineEdit::textEdited, this, [this, i] { EFeltKasserChange(i); });
  }
  connect(ETrykkfast1, &QLineEdit::textEdited, this, [this] { Streif1Update(); });
  connect(EStivelse1, &QLineEdit::textEdited, this, [this] { Streif1Update(); });
  connect(ERefraktometer1, &QLineEdit::textEdited, this, [this] { Streif1Update(); });
  connect(ETrykkfast2, &QLineEdit::textEdited, this, [this] { Streif2Update(); });
  for (TMyEdit* e : ETest) connect(e, &QLineEdit::textEdited, this, [this] { ETestChange(); });
  connect(ETestAnt, &QLineEdit::textEdited, this, [this] { ETestChange(); });
  for (int i = 0; i < 4; ++i)
    FKKasser[i]->OnFKChanged = [this, i](TFKLookup*) { FKKasserChange(i); };
  connect(CHeimePakka, &QCheckBox::clicked, this, [this] { CHeimePakkaClick(); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
    if (PageControl->currentWidget() == TabSheetHeimePK) TabSheetHeimePKShow();
  });
  // A line edit has no clicked signal, so eventFilter catches the mouse release to open the
  // pickers.
  EPrisGruppe1->installEventFilter(this);
  EPrisGruppe2->installEventFilter(this);
  EVare->installEventFilter(this);
  connect(EPrisGruppe1, &QLineEdit::textEdited, this, [this] { priceGroup1Typed_ = true; });
  connect(EPrisGruppe2, &QLineEdit::textEdited, this, [this] { priceGroup2Typed_ = true; });
  connect(EVare, &QLineEdit::textEdited, this, [this] { itemTyped_ = true; });
  connect(EPr1, &QLineEdit::textEdited, this, [this] { EPr1Change(); });
  connect(EPr2, &QLineEdit::textEdited, this, [this] { EPr2Change(); });
  connect(EVareAnt, &QLineEdit::textEdited, this, [this] { EVareAntChange(); });
  connect(CVraket, &QCheckBox::clicked, this, [this] { CVraketClick(); });
  connect(EKgEstimert, &QLineEdit::textChanged, this, [this] { EKgEstimertChange(); });
  connect(EKgVegd, &QLineEdit::textChanged, this, [this] { EKgVegdChange(); });
  connect(EAntKassarVegd, &QLineEdit::textChanged, this, [this] { EKgVegdChange(); });
  // The store rows.
  for (int i = 0; i < 5; ++i) {
    // The store handlers count the rows from 1 to 5, the arrays from 0; 6 stands for the crates
    // and kg still at the producer.
    const int row = i + 1;
    connect(EAnt[i], &QLineEdit::textChanged, this, [this, row] { EKasserChange(row); });
    connect(BtnDateOut[i], &QPushButton::clicked, this, [this, row] { BtnDateOutClick(row); });
    connect(DDatoUt[i], &QLineEdit::textChanged, this, [this, row] { DDatoUtPartChange(row); });
    connect(EPos[i], &QLineEdit::textEdited, this, [this, row] { EPosChange(row); });
    FKRom[i]->OnFKChanged = [this, row](TFKLookup*) { FKRomFKChanged(row); };
  }
  connect(EKg[0], &QLineEdit::textChanged, this, [this] { EKg1Change(1); });
  connect(EKasserRest, &QLineEdit::textChanged, this, [this] { EKasserChange(6); });
  connect(EKgRest, &QLineEdit::textChanged, this, [this] { EKg1Change(6); });
  connect(DDatoInn, &QLineEdit::textChanged, this, [this] { DDatoInnChange(); });
  connect(BtnDatoInn, &QPushButton::clicked, this, [this] { BtnDatoInnClick(); });
  connect(BtnDatoUt, &QPushButton::clicked, this, [this] { BtnDatoUtClick(); });
  connect(DDatoUt0, &QLineEdit::textChanged, this, [this] { DDatoUtChange(); });
  // The weighing and routing buttons.
  connect(BtnVeie, &QPushButton::clicked, this, [this] { BtnVeieClick(); });
  connect(BtnTilSortering, &QPushButton::clicked, this, [this] { BtnTilSorteringClick(); });
  connect(BtnVisVeginger, &QPushButton::clicked, this, [this] { BtnVisVegingerClick(); });
  connect(BtnTilSilo, &QPushButton::clicked, this, [this] { BtnTilSiloClick(); });
  connect(BtnSendSMS, &QPushButton::clicked, this, [this] { BtnSendSMSClick(); });
  connect(BtnSorteringer, &QPushButton::clicked, this, [this] { BtnSorteringerClick(); });
  connect(BtnTester, &QPushButton::clicked, this, [this] { BtnTesterClick(); });
  connect(BtnIFCOLapp, &QPushButton::clicked, this, [this] { BtnIFCOLappClick(); });
  connect(BtnLagPaller, &QPushButton::clicked, this, [this] { BtnLagPallerClick(); });
}

// Opens the picker on a click in an edit that is not locked. The event still goes on to the base
// class, so the edit itself also gets the click.
bool TLeveringEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonRelease && (StaffLogin() || LoginProfile.SubPacker)) {
    if (Watched == EPrisGruppe1 && !EPrisGruppe1->isReadOnly()) EPrisGruppe1lClick();
    else if (Watched == EPrisGruppe2 && !EPrisGruppe2->isReadOnly()) EPrisGruppe2Click();
    else if (Watched == EVare && !EVare->isReadOnly()) EVarelClick();
  }
  return TdBEdit::eventFilter(Watched, Event);
}

bool TLeveringEdit::MemberLogin() const { return LoginProfile.MemberLogin; }
bool TLeveringEdit::StaffLogin() const { return !LoginProfile.MemberLogin; }

// Tells the user's own typing from a value set by code: the form is not being filled, is on
// screen, and the control has the focus.
bool TLeveringEdit::Typing(const QWidget* Control) const {
  return !filling_ && isVisible() && Control->hasFocus();
}

// Climbs the parents until it meets a page of the tab control and brings that page up first, as a
// control on a hidden page cannot be seen. A control outside the pages just gets the focus.
void TLeveringEdit::FocusOn(QWidget* Control) {
  for (QWidget* p = Control ? Control->parentWidget() : nullptr; p; p = p->parentWidget()) {
    if (PageControl->indexOf(p) >= 0) {
      PageControl->setCurrentWidget(p);
      break;
    }
  }
  if (Control) Control->setFocus();
}

// The record is zeroed before the lookup, so a code that is not found does not leave the former
// group's rules behind.
bool TLeveringEdit::LoadMainGroup() {
  std::memset(&mainGroup_, 0, sizeof mainGroup_);
  mainGroupLoaded_ = dBFK && dBFK->GetCode("F1", TrimText(FKHovedGruppe->Text()), &mainGroup_);
  return mainGroupLoaded_;
}

void TLeveringEdit::FKHovedGruppeFKChanged() {
  if (filling_) return;
  const std::string main = TrimText(FKHovedGruppe->Text());
  // Compared before the record takes the new code; further down the two would be equal.
  const bool changed = !TdBFK::SameCode(main, Rec().Hovedgruppe.get());
  ClearPriceGroups();
  if (LoadMainGroup()) {
    Rec().OvervektProsent = HovedGruppeOvervekt(mainGroup_);
    SetFieldDateFromServer();
    std::vector<std::string> names;
    {
      // The tests' names stand in one text with bars between them: "A|B" names the first two tests
      // A and B. The part after the last bar has none behind it and is added after the loop.
      std::string rest = mainGroup_.Str1964.get();
      std::size_t at = 0;
      while ((at = rest.find('|')) != std::string::npos) {
        names.push_back(rest.substr(0, at));
        rest.erase(0, at + 1);
      }
      names.push_back(rest);
    }
    for (int i = 0; i < LeveringTester; ++i) {
      // A test without a name is stored blank but labelled "Test 3" and so on, so that the label
      // is not empty.
      const std::string name = i < static_cast<int>(names.size()) ? TrimText(names[i]) : "";
      Rec().Tester[i].Navn.set(Cut(name, 30));
      LTest[i]->setText(QString::fromStdString(name.empty() ? "Test " + N(i + 1) : name));
    }
  }
  if (changed) {
    if (auto* spot = findChild<QGroupBox*>("GroupStikkprove")) spot->setVisible(!MemberLogin());
    Rec().Hovedgruppe.set(Cut(main, 30));
    // The lists under the main group are pointed at the new group; this is skipped when the same
    // code was just chosen again.
    for (TFKLookup* l : {FKUnderGruppe, FKKlassifisering, FKEnhet}) l->ChangeMaster(main);
    PackagingFollowsUnit = false;
  }
}

void TLeveringEdit::SetFieldDateFromServer() {
  // Applies to new deliveries of fruit that is delivered past new year. For other fruit
  // EDatoChange lets the field search date follow the delivery date.
  if (!IsNewDelivery() || !mainGroupLoaded_ || !HovedGruppeDeliveryOverNewYear(mainGroup_)) return;
  auto* table = dynamic_cast<TdBLevering*>(Table());
  std::int32_t day = 0;
  if (table && table->GetFieldSearchDate(Rec().MedlemFp, TrimText(FKHovedGruppe->Text()),
                                         TrimText(FKUnderGruppe->Text()),
                                         TrimText(FKEnhet->Text()), day))
    DFelt->SetDayNumber(day);
}

// A new variety touches what depends on it: the ecological mark, the earliest picking date, the
// check for open announcements and the choice of fields. The search date is set before the field
// lookups, which read it.
void TLeveringEdit::FKUnderGruppeFKChanged() {
  if (filling_) return;
  const std::string main = TrimText(FKHovedGruppe->Text());
  const std::string sub = TrimText(FKUnderGruppe->Text());
  if (dBFelt) CEcological->setChecked(dBFelt->IsOrganicVarietyByFp(main, sub, Rec().MedlemFp));
  UpdateHentefrist();
  if (!settings_.SeveralAnnouncements) CheckOpenAnnouncements();
  SetFieldDateFromServer();
  if (dBFelt)
    for (TDBLookup* l : DBLookupFelt)
      dBFelt->SetFieldLookup(*l, Rec().MedlemFp, DFelt->GetDayNumber(), main, sub);
}

std::array<std::int32_t, 5> TLeveringEdit::FieldFps() const {
  std::array<std::int32_t, 5> fps{};
  for (int i = 0; i < 5; ++i) fps[i] = DBLookupFelt[i]->CurrentFp();
  return fps;
}

// Looks from 1 January of the current year up to today. With at least one field chosen the fields
// decide, otherwise the member with main group and variety. If nothing is found, the date already
// shown stays.
void TLeveringEdit::UpdateHentefrist() {
  if (!dBSproyt) return;
  const std::array<std::int32_t, 5> fps = FieldFps();
  const bool anyField = std::any_of(fps.begin(), fps.end(), [](std::int32_t f) { return f > 0; });
  const std::int32_t today = TodayDayNumber();
  int year = 0, month = 0, dayOfMonth = 0;
  DecodeDateValue(today, year, month, dayOfMonth);
  const std::int32_t first = static_cast<std::int32_t>(EncodeDateValue(year, 1, 1));
  std::int32_t day = 0;
  const bool found =
      anyField ? dBSproyt->GetHentefristByFields(first, today, fps, day)
               : dBSproyt->GetHentefristByGroup(Rec().MedlemFp, first, today,
                                                TrimText(FKHovedGruppe->Text()),
                                                TrimText(FKUnderGruppe->Text()), day);
  if (found) DHentefrist->SetDayNumber(day);
}

// Blocks storing while the member has an open announcement of the same fruit, variety and unit. It
// runs again when the variety, the unit or the count changes, so a changed choice can lift the
// block.
void TLeveringEdit::CheckOpenAnnouncements() {
  auto* table = dynamic_cast<TdBLevering*>(Table());
  if (!table) return;
  const std::int32_t open = table->CountOpenInnmeldinger(
      Rec().MedlemFp, Rec().Header.RecNo, TrimText(FKHovedGruppe->Text()),
      TrimText(FKUnderGruppe->Text()), TrimText(FKEnhet->Text()));
  if (open > 0) {
    OKBtn->setEnabled(false);
    UiBridge().MessageDlg(
        LanText("¦Du har allerede en innlevering for¦You have already a delivery for"
                "¦Du har allerede ei innlevering av¦¦ ") +
            TrimText(FKUnderGruppe->Text()) + LanText(" ¦i¦in¦¦ ") + TrimText(FKEnhet->Text()) +
            LanText(" ¦som ikke er mottatt på lager¦which is not received¦som ikkje er mottatt¦¦.") +
            "\r\n\r\n" +
            LanText("¦Du bør endre antall på denne¦You should edit this one¦Du bør endra antall på denne"),
        TMsgDlgType::Warning, mbOK);
  } else {
    // Not simply true: the button's own user level must still be met.
    OKBtn->setEnabled(CurrentUser.Level >= OKBtn->UserLevel());
  }
}

// Serves both the unit and the classification. It takes the unit's figures into the record,
// switches between crates and bulk, recalculates estimate, averages and store rows, and sets the
// default packaging and item last, since those counts use the new crate count.
void TLeveringEdit::FKEnhetFKChanged() {
  if (filling_ || !isVisible()) return;
  TLeveringRecord& r = Rec();
  ClearPriceGroups();
  SetFieldDateFromServer();
  auto unit = std::make_unique<TFKRecord>();
  const bool found = ReadUnit(*unit);
  if (found) {
    // If the unit is not found, the record keeps the former unit's figures and the packaging is
    // left alone.
    r.KgPrKasse = FruktEnhetInnKg(*unit);
    r.HjemmePakket = FruktEnhetInnHeimepakka(*unit) ? 1 : 0;
    r.AntPrEnhet = FruktEnhetInnAntPrKasse(*unit);
    r.StykkNavn.set(Cut(FruktEnhetInnEnhetNavn(*unit), 20));
    r.PrisPrStykk = FruktEnhetInnPrisPrEnhet(*unit) ? 1 : 0;
    perPiece_ = r.PrisPrStykk != 0;
    piecesPerUnit_ = r.AntPrEnhet;
    CHeimePakka->setChecked(r.HjemmePakket != 0);
  }
  // Raised while the fields are switched over, so that the change handlers do not recalculate from
  // half-changed values; the recalculation follows in one go below.
  filling_ = true;
  if (r.KgPrKasse < 0.0001) {
    const bool editable = (MemberLogin() && r.DatoInn < 100) ||
                          (!MemberLogin() && CurrentUser.Level > 5);
    EKgEstimert->SetEditable(editable);
    // Without a kg per crate the delivery is bulk: one locked crate, and an estimate that is typed
    // instead of calculated.
    EAntall->SetStr("1");
    EAntall->SetEditable(false);
    r.Bulk = 1;
  } else {
    r.Bulk = 0;
    EAntall->SetEditable(!receivedView_);
    // 20 crates at 18.5 kg give an estimate of 370 kg.
    EKgEstimert->SetFloat(Crates() * r.KgPrKasse);
  }
  filling_ = false;
  SetStoreEditable();
  UpdateEstimate();
  UpdateAverages();
  DistributeToStore(-1);
  CHeimePakkaClick();
  // The unit's default packaging.
  if (found) {
    const std::string codes[2] = {TrimText(FruktEnhetInnEmballasje1(*unit)),
                                  TrimText(FruktEnhetInnEmballasje2(*unit))};
    // With at least one default the other, blank line keeps what it held. With none, both of the
    // first two lines are emptied along with their pallet data.
    if (!codes[0].empty() || !codes[1].empty()) {
      PackagingFollowsUnit = true;
      for (int i = 0; i < 2; ++i) {
        if (codes[i].empty()) continue;
        FKKasser[i]->SetItem(codes[i]);
        // Called directly, as it looks up the packaging kind and works out the count for the line.
        FKKasserChange(i);
      }
    } else {
      for (int i = 0; i < 2; ++i) {
        FKKasser[i]->SetItem("");
        EKasser[i]->SetInt(0);
        packagingIsPallet_[i] = false;
        unitsPerPackage_[i] = 0;
      }
    }
    // Must come after ClearPriceGroups at the top, or the default price group would be wiped
    // again.
    ApplyUnitDefaults();
  }
  if (!settings_.SeveralAnnouncements) CheckOpenAnnouncements();
}

// Takes the unit's price group and finished item into record and form. Each is skipped on its own
// if the unit names none or its record cannot be read.
void TLeveringEdit::ApplyUnitDefaults() {
  TLeveringRecord& r = Rec();
  auto unit = std::make_unique<TFKRecord>();
  if (!ReadUnit(*unit)) return;
  const std::int32_t groupFp = FruktEnhetInnPrisGruppeFp(*unit);
  if (groupFp > 0 && dBPrisGruppe) {
    TPrisGruppeRecord g{};
    if (dBPrisGruppe->GetRecord(groupFp, &g)) {
      r.PrisGruppe[0].PrisGruppeFp = groupFp;
      r.PrisGruppe[0].Navn.set(Cut(g.Navn.get(), 20));
      r.PrisGruppe[0].Klasse = static_cast<std::uint8_t>(g.Klasse);
      EPrisGruppe1->SetStr(r.PrisGruppe[0].Navn.get());
    }
  }
  const std::int32_t itemFp = FruktEnhetInnVareFp(*unit);
  if (itemFp > 0 && dBVare) {
    auto item = std::make_unique<TVareRecord>();
    if (dBVare->GetRecord(itemFp, item.get())) {
      // Choosing the same item again leaves VareFelt834 alone; a different item clears it.
      if (itemFp != r.VareFp) {
        EVareAnt->SetInt(0);
        r.VareFelt834 = 0;
      }
      r.VareFp = itemFp;
      r.VareKode.set(Cut(item->VareNr.get(), 20));
      kgPerItem_ = item->KgPrEnhet;
      r.KgPrVare = static_cast<float>(item->KgPrEnhet);
      EVare->SetStr(r.VareKode.get());
      EVareAnt->SetInt(static_cast<std::int32_t>(Crates()));
    }
  }
}

// Empties the lines in the record as well as on the form; a cleared edit alone would leave the
// record numbers in place.
void TLeveringEdit::ClearPriceGroups() {
  for (int i = 0; i < 2; ++i) {
    Rec().PrisGruppe[i] = TLeveringPrisGruppe{};
  }
  EPrisGruppe1->SetStr("");
  EPrisGruppe2->SetStr("");
}

// Shows the pieces for goods priced per piece: 10 crates of 8 are "(80 pcs)". The estimate is
// recalculated only with a real kg per crate, so a typed bulk estimate is left alone.
void TLeveringEdit::UpdateEstimate() {
  const TLeveringRecord& r = Rec();
  if (perPiece_)
    LStk->setText(QString::fromStdString("(" + FloatText(0, Crates() * piecesPerUnit_) +
                                         LanText(" ¦stk¦pcs¦¦)")));
  else
    LStk->setText("");
  if (r.KgPrKasse >= 0.0001) EKgEstimert->SetFloat(Crates() * r.KgPrKasse);
}

void TLeveringEdit::UpdateAverages() {
  // Callers come both with and without filling_ raised, so the former value is put back instead of
  // false.
  const bool was = filling_;
  filling_ = true;
  const double mean = KgPerKasse(static_cast<std::int32_t>(CratesWeighed()), Crates(),
                                 KgEstimated(), KgWeighed());
  ESnittPrKasse->SetStr(WholeOrFraction(mean));
  // The extrapolated weight is of use only when some but not all crates are weighed, such as 5 of
  // 20. It is hidden with none weighed or all weighed.
  const bool show = CratesWeighed() > 0 && CratesWeighed() < RoundUpInt(Crates());
  ESnittPrKasse->setVisible(CratesWeighed() > 0);
  LSnittPrKasse->setVisible(CratesWeighed() > 0);
  EKgExtrapolert->setVisible(show);
  LKgExtrapolert->setVisible(show);
  if (show) {
    // The current fields are read into a copy, because LeveringKg needs a whole record while the
    // form's own must not change yet.
    TLeveringRecord l = Rec();
    FormToRecord(&l);
    EKgExtrapolert->SetFloat(std::round(LeveringKg(l)));
  }
  filling_ = was;
  // Placed after filling_ is put back, so the store rows are spread under the caller's own state.
  if (show) DistributeToStore(-1);
}

// Pallets are counted by crates per pallet, taken up: 100 crates at 24 give 5. An unknown number
// per pallet gives 0, which also avoids dividing by zero. Other packaging counts one per crate, so
// 12.5 crates give 13; a blank line gives 0.
std::int32_t TLeveringEdit::CountPackaging(int Entry) {
  if (TrimText(FKKasser[Entry]->Text()).empty()) return 0;
  if (packagingIsPallet_[Entry])
    return unitsPerPackage_[Entry] == 0 ? 0 : RoundUpInt(Crates() / unitsPerPackage_[Entry]);
  return RoundUpInt(Crates());
}

// The number per pallet comes from the finished item, not from the packaging code. Without an item
// a pallet line therefore counts 0.
void TLeveringEdit::FKKasserChange(int Entry) {
  auto code = std::make_unique<TFKRecord>();
  packagingIsPallet_[Entry] = false;
  unitsPerPackage_[Entry] = 0;
  if (dBFK && dBFK->GetCode("EM", TrimText(FKKasser[Entry]->Text()), code.get())) {
    packagingIsPallet_[Entry] = EmballasjeIsPalle(*code);
    if (packagingIsPallet_[Entry] && Rec().VareFp > 0 && dBVare) {
      auto item = std::make_unique<TVareRecord>();
      if (dBVare->GetRecord(Rec().VareFp, item.get()))
        unitsPerPackage_[Entry] = static_cast<std::uint16_t>(item->AntPrPalle);
    }
  }
  EKasser[Entry]->SetInt(CountPackaging(Entry));
}

void TLeveringEdit::EAntallChange() {
  if (filling_) return;
  if (!settings_.SeveralAnnouncements) CheckOpenAnnouncements();
  UpdateEstimate();
  BtnVeie->setEnabled(Crates() > 0);
  // What follows belongs to typing alone: it resets the weighed crates and overwrites packaging,
  // item and field counts.
  if (!Typing(EAntall)) return;
  EAntKassarVegd->SetInt(0);
  UpdateAverages();
  // Only noted here; EAntallCommitted spreads the crates when the field is left.
  cratesTyped_ = true;
  if (Rec().VareFp > 0) EVareAnt->SetInt(static_cast<std::int32_t>(Crates()));
  for (int i = 0; i < 4; ++i) EKasser[i]->SetInt(CountPackaging(i));
  if (DBLookupFelt[0]->CurrentFp() > 0) {
    double others = 0;
    // The first field takes what the others leave: 30 crates with 10 and 5 on two other fields
    // give 15.
    for (int i = 1; i < 5; ++i) others += EFeltKasser[i]->GetFloat();
    EFeltKasser[0]->SetFloat(Crates() - others);
  }
}

void TLeveringEdit::EAntallCommitted() {
  // The store rows follow the count once it is given (the field left with
  // a number), never the figures passed on the way to it: 30 typed over as
  // 42 passes 4, and a text that is no number is no count.
  if (filling_ || !isVisible() || !cratesTyped_ || !EAntall->HoldsNumber()) return;
  // Lowered before spreading, so that leaving the field again without typing does not overwrite
  // store rows changed by hand since.
  cratesTyped_ = false;
  DistributeToStore(store::kCratesTyped);
}

void TLeveringEdit::EKgEstimertChange() {
  if (filling_) return;
  if (Typing(EKgEstimert)) UpdateAverages();
  // A bulk delivery is stored by its estimate until a weight of at least 0.5 kg is given; from
  // then on EKgVegdChange supplies the kg.
  if (IsBulk() && KgWeighed() < 0.5) SetBulkStore(KgEstimated());
}

void TLeveringEdit::EKgVegdChange() {
  if (filling_) return;
  UpdateAverages();
  if (KgWeighed() > 0.5) DistributeToStore(-1);
  if (IsBulk()) SetBulkStore(KgWeighed());
}

void TLeveringEdit::ENrExit() {
  // The handler is shared with the price fields and runs whenever one of them is left. Leaving for
  // the close button asks nothing, and an unchanged number ends it on the next line.
  if (filling_ || !isVisible() || CloseBtn->hasFocus() || IsNewDelivery()) return;
  if (ENr->GetInt() == loaded_.Number) return;
  // A delivery already on pallets carries its number on the pallet lines:
  // the user confirms the change, or "no" puts the loaded number back.
  const std::int32_t pallets = CountPalletsForDelivery(Rec().Header.RecNo);
  if (pallets > 0) {
    const std::int32_t answer = UiBridge().MessageDlg(
        LanText("¦Levering har¦Delivery have¦¦ ") + std::to_string(pallets) +
            LanText(" ¦paller¦pallets¦pallar¦¦") +
            LanText(", ¦vil du virkelig endre leveringsnummer¦Do you really want to change the "
                    "delivery number¦¦ ?"),
        TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    if (answer == mrNo) {
      ENr->SetInt(loaded_.Number);
      return;
    }
  }
  CheckNumberUnique();
}

// Looks for the number among the member's deliveries of the year up to the delivery date: for day
// 45000 that is day 44635 to 45000. True means the number can be used. Level 8 and up may reuse a
// number on a delivery already stored, but not on a new one.
bool TLeveringEdit::CheckNumberUnique() {
  if (!IsNewDelivery() && CurrentUser.Level >= 8) return true;
  auto* table = dynamic_cast<TdBLevering*>(Table());
  if (!table) return true;
  std::int32_t last = EDato->GetDayNumber();
  // A delivery date not filled in would give a meaningless year to search, so today is used.
  if (last < kFirstRealDay) last = TodayDayNumber();
  std::int32_t count = 0;
  const std::int32_t found =
      table->FindLeveringByNr(Rec().MedlemFp, ENr->GetInt(), last - 365, last, count);
  // A stored delivery may find itself, so a single hit is a clash only if it is another record;
  // for a new delivery one hit is enough.
  const bool clash = count >= 2 || (count == 1 && IsNewDelivery()) ||
                     (count == 1 && found != Rec().Header.RecNo);
  if (!clash) return true;
  return Refuse(leveringedit::kNumberExists, ENr);
}

void TLeveringEdit::EDatoChange() {
  if (filling_) return;
  LoadMainGroup();
  // A main group that cannot be read counts as ordinary fruit, so the field search date follows
  // the delivery date.
  if (!mainGroupLoaded_ || !HovedGruppeDeliveryOverNewYear(mainGroup_))
    DFelt->SetDayNumber(EDato->GetDayNumber());
}

void TLeveringEdit::EDatoExit() {
  if (filling_) return;
  // The limit is the date the delivery was loaded with, not today. The refused date is replaced
  // before the received date is built from it below.
  if (MemberLogin() && EDato->GetDayNumber() < loaded_.Day) {
    UiBridge().MessageDlg(LanText("¦Dato kan ikke settes tilbake¦Date can not be set back"
                                  "¦Dato kan ikkje setjast tilbake¦¦"),
                          TMsgDlgType::Error, mbOK);
    EDato->SetDayNumber(loaded_.Day);
  }
  // Day number and time of day are added into one date and time value.
  if (RegisterIntoStore) DDatoInn->SetDateTime(EDato->GetDayNumber() + ETid->GetTime());
}

void TLeveringEdit::DFeltChange() {
  if (filling_ || !dBFelt) return;
  for (TDBLookup* l : DBLookupFelt)
    dBFelt->SetFieldLookup(*l, Rec().MedlemFp, DFelt->GetDayNumber(),
                           TrimText(FKHovedGruppe->Text()), TrimText(FKUnderGruppe->Text()));
}

void TLeveringEdit::DBLookupFeltLookupInit(int Entry, std::int32_t& TableNo, std::string& Text,
                                           std::int32_t& Fp) {
  // Hands the lookup its starting text and record number from the record's field line; -1 stands
  // for no table.
  TableNo = dBFelt ? dBFelt->TableNo : -1;
  Text = Rec().FeltRad[Entry].FeltNavn.get();
  Fp = Rec().FeltRad[Entry].FeltFp;
}

void TLeveringEdit::DBLookupFeltLookupFillList(int Entry) {
  if (dBFelt)
    dBFelt->SetFieldLookup(*DBLookupFelt[Entry], Rec().MedlemFp, DFelt->GetDayNumber(),
                           TrimText(FKHovedGruppe->Text()), TrimText(FKUnderGruppe->Text()));
}

void TLeveringEdit::DBLookupFeltLookupChange(int Entry, const std::string& Text, std::int32_t Fp) {
  if (filling_) return;
  TLeveringFeltRad& f = Rec().FeltRad[Entry];
  f.FeltFp = Fp;
  f.FeltNavn.set(Cut(Text, 30));
  // The first field gets the whole crate count; for another one the user is taken to its count,
  // which is then subtracted from the first.
  if (Entry == 0)
    EFeltKasser[0]->SetFloat(Crates());
  else
    EFeltKasser[Entry]->setFocus();
  UpdateOrganicFromFields();
  // Comes after the field line is stored, since the search goes by fields as soon as one is
  // chosen.
  UpdateHentefrist();
}

void TLeveringEdit::UpdateOrganicFromFields() {
  if (!dBFelt) return;
  std::string list;
  // Builds a list such as "12,15," with a comma after each number. With no field chosen the mark
  // stays as the variety or the user set it.
  for (std::int32_t fp : FieldFps())
    if (fp > 0) list += std::to_string(fp) + ",";
  if (!list.empty()) CEcological->setChecked(dBFelt->IsOrganic(list));
}

void TLeveringEdit::EFeltKasserChange(int Entry) {
  if (filling_ || Entry < 1) return;
  double others = 0;
  for (int i = 1; i <= Entry; ++i) others += EFeltKasser[i]->GetFloat();
  EFeltKasser[0]->SetFloat(Crates() - others);
}

namespace {
// Starch and refractometer are divisors; while one of them is still blank the index is 0.
double StreifIndex(double Firmness, double Starch, double Refractometer) {
  return Starch > 0 && Refractometer > 0 ? Firmness / Starch / Refractometer : 0;
}
}  // namespace

void TLeveringEdit::Streif1Update() {
  // Rounded to three decimals: 7.5 / 6 / 12 is 0.10417 and shows as 0.104.
  EStreif1->SetFloat(std::round(StreifIndex(ETrykkfast1->GetFloat(), EStivelse1->GetFloat(),
                                            ERefraktometer1->GetFloat()) * 1000) / 1000);
}

void TLeveringEdit::Streif2Update() {
  EStreif2->SetFloat(std::round(StreifIndex(ETrykkfast2->GetFloat(), EStivelse2->GetFloat(),
                                            ERefraktometer2->GetFloat()) * 1000) / 1000);
}

void TLeveringEdit::ETestChange() {
  if (filling_) return;
  // The first figure typed fills in date and tester; values already there are kept.
  if (DTestDato->GetDayNumber() < kFirstRealDay) DTestDato->SetDayNumber(TodayDayNumber());
  if (TrimText(LTestAv->GetStr()).empty()) LTestAv->SetStr(Cut(CurrentUser.Name.get(), 16));
  double sum = 0;
  for (TMyEdit* e : ETest) sum += e->GetFloat();
  ETestRes->SetStr(PercentText(sum, ETestAnt->GetFloat()));
}

void TLeveringEdit::CHeimePakkaClick() {
  const bool home = HomePacked();
  // Home-packed goods are not weighed in at reception, so those fields of the fruit group
  // disappear. For a member they stay hidden in either case.
  for (QWidget* w : Tagged(Reception))
    if (InFruitGroup(w)) w->setVisible(!home && !MemberLogin());
  if (MemberLogin()) {
    for (QWidget* w : std::initializer_list<QWidget*>{LKgVegd, EKgVegd, LKgVegdKg})
      w->setVisible(!home);
  }
}

void TLeveringEdit::TabSheetHeimePKShow() {
  TLeveringRecord& r = Rec();
  // The page opens with clean values when the delivery is not home-packed: the first price group
  // gets the whole 100 percent and the item is removed from both record and form.
  if (!HomePacked()) {
    // Like the mass update of the price groups: price groups and the
    // finished item go, the settled date stays.
    ClearPriceGroups();
    r.PrisGruppe1Andel = 100;
    EPr1->SetFloat(100);
    EPr2->SetFloat(0);
    r.VareFp = 0;
    r.VareKode.set("");
    EVare->SetStr("");
    EVareAnt->SetInt(0);
  }
  if (StaffLogin() || LoginProfile.SubPacker) {
    // This page has its own rule on top of ApplyLoginRules: the level alone is not enough, the
    // delivery must also be home-packed.
    const bool editable = HomePacked() && CurrentUser.Level >= 6;
    for (QWidget* w : std::initializer_list<QWidget*>{EPrisGruppe1, EPr1, EPrisGruppe2, EPr2,
                                                      EVare, EVareAnt})
      SetEditableLook(w, editable);
    SetEditableLook(DAvrekna, HomePacked() && CurrentUser.Level >= 11);
  }
}

namespace {

// One of the delivery's two price group lines chosen again among the price
// groups of MainGroup; false when none was chosen (the line unchanged).
bool LevPickPriceGroup(QWidget* Owner, const std::string& MainGroup, TLeveringPrisGruppe& Line) {
  if (!dBPrisGruppe) return false;
  TPrisGruppeRecord g{};
  if (!dBPrisGruppe->SelectPriceGroupByMainGroup(Owner, MainGroup, Line.PrisGruppeFp, &g))
    return false;
  // Number, name and class are replaced together and only after a choice, so a cancelled search
  // leaves the line consistent.
  Line.PrisGruppeFp = g.Header.RecNo;
  Line.Navn.set(Cut(g.Navn.get(), 20));
  Line.Klasse = static_cast<std::uint8_t>(g.Klasse);
  return true;
}

}  // namespace

void TLeveringEdit::EPrisGruppe1lClick() {
  TLeveringPrisGruppe& e = Rec().PrisGruppe[0];
  if (!LevPickPriceGroup(this, TrimText(FKHovedGruppe->Text()), e)) return;
  EPrisGruppe1->SetStr(e.Navn.get());
  // The picked name is already in the record; with the flag lowered AfterRead does not read the
  // edit over it.
  priceGroup1Typed_ = false;
}

void TLeveringEdit::EPrisGruppe2Click() {
  TLeveringPrisGruppe& e = Rec().PrisGruppe[1];
  if (!LevPickPriceGroup(this, TrimText(FKHovedGruppe->Text()), e)) return;
  EPrisGruppe2->SetStr(e.Navn.get());
  priceGroup2Typed_ = false;
}

// The two shares add up to 100: 30 typed in one puts 70 in the other. Both are hooked to
// textEdited, so setting the other edit does not call back.
void TLeveringEdit::EPr1Change() { EPr2->SetFloat(100 - EPr1->GetFloat()); }
void TLeveringEdit::EPr2Change() { EPr1->SetFloat(100 - EPr2->GetFloat()); }

void TLeveringEdit::EVarelClick() {
  std::int32_t fp = Rec().VareFp;
  const std::string filter =
      TrimText(FKSalgOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text());
  // The item search of the products module, through the screen registry.
  TScreenArgs args;
  args.Text = filter;
  args.P2 = fp;
  args.Left = 160;
  args.Top = 150;
  fp = ChooseOnScreen("TVareSearch", this, args);
  // No choice, or an item that cannot be read, leaves the former item in place.
  if (fp <= 0 || !dBVare) return;
  auto item = std::make_unique<TVareRecord>();
  if (!dBVare->GetRecord(fp, item.get())) return;
  Rec().VareFp = fp;
  Rec().VareKode.set(Cut(item->VareNr.get(), 20));
  // The new kg per item reaches the record through AfterRead, and EVareAntChange uses it as soon
  // as a count is typed.
  kgPerItem_ = item->KgPrEnhet;
  EVare->SetStr(Rec().VareKode.get());
  EVareAnt->SetStr("");
  itemTyped_ = false;
}

void TLeveringEdit::EVareAntChange() {
  // 40 items of 2.5 kg give an estimate of 100 kg; without a kg per item the estimate becomes 0.
  // Setting the field also runs EKgEstimertChange.
  EKgEstimert->SetFloat(kgPerItem_ > 0 ? EVareAnt->GetInt() * kgPerItem_ : 0);
}

// Rejecting a delivery fills in the dates that are missing and leaves those already given. Taking
// the rejection back clears the rejection date and name, while the received date, the dates out
// and the internal note stay.
void TLeveringEdit::CVraketClick() {
  TLeveringRecord& r = Rec();
  if (CVraket->isChecked()) {
    if (DDatoInn->GetDateTime() < 100) {
      // The remark goes in front of the existing internal note, which is kept.
      MemoIntern->setPlainText(
          QString::fromStdString(LanText("¦Vraket: Ikke mottatt på lager¦Rejected: Not received in store"
                                         "¦Vraka: Ikkje mottatt på lager¦¦ !!") +
                                 "\r\n") +
          MemoIntern->toPlainText());
      // Setting the date fires its change handler as it does for typing; the flag is raised for
      // just this one change.
      SuspendReceivedDateChange = true;
      DDatoInn->SetDateTime(NowDateTime());
      SuspendReceivedDateChange = false;
    }
    if (DVraket->GetDayNumber() < 100) DVraket->SetDayNumber(TodayDayNumber());
    if (DDatoUt0->GetDayNumber() < 100) {
      // Parts holding crates or kg and still without a date out leave the store today; empty parts
      // get no date.
      for (int i = 0; i < 5; ++i)
        if ((EAnt[i]->GetFloat() > 0 || EKg[i]->GetFloat() > 0) && DDatoUt[i]->GetDayNumber() < 100)
          DDatoUt[i]->SetDayNumber(TodayDayNumber());
      // Uses the rejection date, which the lines above have made sure is set.
      DDatoUt0->SetDayNumber(DVraket->GetDayNumber());
    }
    EVraketAv->SetStr(Cut(CurrentUser.Name.get(), 30));
    EVraketGrunn->setFocus();
  } else {
    DVraket->SetDayNumber(0);
    EVraketAv->SetStr("");
  }
  (void)r;
}

void TLeveringEdit::FormDestroy() {}

bool TLeveringEdit::AskNewPad() {
  const std::int32_t pad = settings_.PadSize;
  // With pads of 50, number 149 leads to the question, as 150 is divisible by 50; 148 does not. A
  // pad size of 0 turns the question off and also keeps the division from failing.
  const std::int32_t number = ENr->GetInt();
  // A pad is used up when the next number starts a new one.
  if (pad <= 0 || (number + 1) % pad != 0) return true;
  std::int32_t answer = 0;
  auto* dlg = new TMyInputShortStr(this);
  dlg->Prepare("Nummer", "", std::to_string(number + 1));
  dlg->setWindowTitle("Ny følgebrevsblokk");
  const bool ok = dlg->exec() == mrOk && ParseIntText(TrimText(dlg->MyEdit1->GetStr()), answer);
  delete dlg;
  // Cancelling or entering something that is no number gives false, and FormShow then closes the
  // form.
  if (!ok) return false;
  ENr->SetInt(answer);
  // The number goes into the record as well as the edit, replacing the one proposed by
  // PrepareRecord.
  Rec().LeveringNr = answer;
  return true;
}

// These readings come from the fields on screen, so calculations follow the typing before the
// values have reached the record.
double TLeveringEdit::Crates() const { return EAntall->GetFloat(); }
double TLeveringEdit::KgEstimated() const { return EKgEstimert->GetFloat(); }
double TLeveringEdit::KgWeighed() const { return EKgVegd->GetFloat(); }
double TLeveringEdit::CratesWeighed() const { return EAntKassarVegd->GetFloat(); }
// The cast is needed because Rec is not const; nothing is changed through it.
bool TLeveringEdit::IsBulk() const { return const_cast<TLeveringEdit*>(this)->Rec().Bulk != 0; }
bool TLeveringEdit::HomePacked() const { return CHeimePakka->isChecked(); }

#include "moc_LeveringEdit.cpp"
