/*
 * Spreads the crates of one delivery over pallets, new or existing, and keeps a list of the
 * delivery's pallets. A delivery comes from the opener, a typed number or a scan; SetLevering
 * copies it into the form, finds its unit, producer and pallet type, and loads the list.
 * CalcCrates then takes the crates already listed from the total, and CalcPallets turns the
 * remainder into a proposed pallet count, so they run in that order. BtnLagPallerClick stores each
 * new pallet with one content line and then notifies the delivery table. While the form is open it
 * also holds the delivery table's barcode handler.
 */
#include "pallets/crates/PalleLagPaller.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/crates/PalleFyllExistingPallet.h"
#include "pallets/crates/PalleLagPallerCalc.h"
#include "pallets/labels/PalleLapp.h"
#include "pallets/waybill/FraktBrevKoblePalle.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleLagPallerView.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace lag_paller {

constexpr int kMsgPrint = 2001;
constexpr int kMsgWaybill = 2002;

// Shows one message with only an OK button. The text may be plain or hold the wordings of the
// languages between ¦ marks.
void Tell(const std::string& Text, TMsgDlgType Type = TMsgDlgType::Error) {
  UiBridge().MessageDlg(Text, Type, mbOK);
}

// The pallet-type combo as the code lists fill it.
class TPalletTypeCombo : public TCodeCombo {
 public:
  explicit TPalletTypeCombo(QComboBox* Combo) : combo_(Combo) {}
  void Clear() override { combo_->clear(); }
  void AddItem(const std::string& Text) override { combo_->addItem(QString::fromStdString(Text)); }
  int ItemCount() const override { return combo_->count(); }
  void SetItemIndex(int Index) override { combo_->setCurrentIndex(Index); }

 private:
  // Borrowed, not owned: the adapter lives on the stack for one call while the combo belongs to
  // the form.
  QComboBox* combo_;
};

// A read-only figure of the form.
TMyEdit* Figure(TMyEdit* Edit) {
  // Blocks typing only; the form still sets these values itself. Returning the same edit lets a
  // control be made, locked and assigned in one expression.
  Edit->SetEditable(false);
  return Edit;
}

}  // namespace lag_paller

using namespace lag_paller;

// ---------------------------------------------------------------------------
// Building

TPalleLagPaller::TPalleLagPaller(QWidget* Owner, TdbView* Table, bool FromDelivery)
    : TdBForm(Owner, Table, TBareTag{}), fromDelivery_(FromDelivery) {
  SetFormName("PalleLagPaller");
  SetLanCaptions("Lag paller", "Make pallets", "Lag pallar");
  // Zeroed records matter: a Header.RecNo of 0 is what the rest of the form tests to see that no
  // delivery, member, item or unit is chosen.
  std::memset(static_cast<void*>(&delivery_), 0, sizeof delivery_);
  std::memset(static_cast<void*>(&member_), 0, sizeof member_);
  std::memset(static_cast<void*>(&item_), 0, sizeof item_);
  std::memset(static_cast<void*>(&unit_), 0, sizeof unit_);
  // The controls must exist before the list is set up, because ListChanged and Create2 write to
  // the edits and buttons.
  BuildControls();
  // New pallets come from "Lag paller" only; the list's pallets open in
  // their edit form.
  HideAddCopy = true;
  AllowAdd = false;
  AllowCopy = false;
  // The item starts as the item table's current item.
  if (dBVare && dBVare->Vare.Header.RecNo > 0) item_ = dBVare->Vare;
  // A flag on the shared pallet table, held for as long as this form lives; the destructor takes
  // it back.
  if (fromDelivery_ && dBPalle) dBPalle->BuildingFromDelivery = true;
  InitOverview(PalleLagPallerView::ListType, PalleLagPallerView::View, 1, 0, 0, 0, std::string(),
               0);
  TakeScanner();
}

// Also runs for a form that was never shown, such as one whose delivery could not be read, so the
// scanner and the flag are given back here too. After a normal close ReleaseScanner finds nothing
// left to do.
TPalleLagPaller::~TPalleLagPaller() {
  ReleaseScanner();
  if (fromDelivery_ && dBPalle) dBPalle->BuildingFromDelivery = false;
}

// The base class decides first whether the form may close. If it refuses, the event is not
// accepted and the form keeps the scanner.
void TPalleLagPaller::closeEvent(QCloseEvent* Event) {
  TdBForm::closeEvent(Event);
  // A closed form gives the scanned codes back at once.
  if (Event->isAccepted()) ReleaseScanner();
}

// The order of the calls on bar is the order on screen. Caption texts hold Bokmål, English and
// Nynorsk between ¦ marks, the same order as the three button texts.
void TPalleLagPaller::BuildControls() {
  TFilterRow bar(TopPanel, "CratesBar", 34, 1100);
  // The delivery and its producer.
  bar.Caption("¦Følgebrev¦Delivery note¦Følgjebrev¦¦", "LLevNr");
  ELevNr = bar.Edit("ELevNr", 80);
  ELevNr->SetDataType(eInt);
  ELevNr->SetAllowNegative(false);
  BtnFindLevering = bar.Button("BtnFindLevering", "Hent", "Get", "Hent");
  bar.Caption("¦Medlem¦Member¦Medlem¦¦", "LMedlem");
  EMedlem = Figure(bar.Edit("EMedlem", 220));
  BtnFindMedlem = bar.Button("BtnFindMedlem", "Finn", "Find", "Finn");
  LLevering = bar.Figure("LLevering", 160);
  LKgLevering = bar.Figure("LKgLevering", 90);
  // The item.
  bar.NextLine();
  bar.Caption("¦Vare¦Item¦Vare¦¦", "LVare");
  EVare = Figure(bar.Edit("EVare", 300));
  BtnFindVare = bar.Button("BtnFindVare", "Finn", "Find", "Finn");
  // Crates and kg of the delivery and of the item.
  bar.NextLine();
  bar.Caption("¦Levering¦Delivery¦Levering¦¦", "LKasserLevering");
  EKasserLevering = Figure(bar.Edit("EKasserLevering", 60));
  EKasserLevering->SetDataType(eInt);
  bar.Caption("¦Pr palle¦Per pallet¦Pr pall¦¦", "LKasserPrPalleLevering");
  EKasserPrPalleLevering = bar.Edit("EKasserPrPalleLevering", 60);
  EKasserPrPalleLevering->SetDataType(eInt);
  EKasserPrPalleLevering->SetAllowNegative(false);
  bar.Caption("¦Kg pr kasse¦Kg per crate¦Kg pr kasse¦¦", "LKgPrKasseLevering");
  EKgPrKasseLevering = bar.Edit("EKgPrKasseLevering", 60);
  EKgPrKasseLevering->SetDataType(eReal);
  EKgPrKasseLevering->SetAllowNegative(false);
  bar.Caption("¦Vare: pr palle¦Item: per pallet¦Vare: pr pall¦¦", "LKasserPrPalleVare");
  EKasserPrPalleVare = bar.Edit("EKasserPrPalleVare", 60);
  EKasserPrPalleVare->SetDataType(eInt);
  EKasserPrPalleVare->SetAllowNegative(false);
  bar.Caption("¦Kg pr kasse¦Kg per unit¦Kg pr kasse¦¦", "LKgPrKasseVare");
  EKgPrKasseVare = bar.Edit("EKgPrKasseVare", 60);
  EKgPrKasseVare->SetDataType(eReal);
  EKgPrKasseVare->SetAllowNegative(false);
  // The totals.
  bar.NextLine();
  bar.Caption("¦Kasser totalt på paller¦Crates on pallets in all¦Kassar totalt på pallar¦¦",
              "LKasserPalleTotal");
  EKasserPalleTotal = Figure(bar.Edit("EKasserPalleTotal", 60));
  EKasserPalleTotal->SetDataType(eInt);
  bar.Caption("¦Paller¦Pallets¦Pallar¦¦", "LKasserOnPalle");
  EKasserOnPalle = Figure(bar.Edit("EKasserOnPalle", 60));
  EKasserOnPalle->SetDataType(eInt);
  bar.Caption("¦Mangler kasser¦Crates to do¦Manglar kassar¦¦", "LKasserPallerToDo");
  EKasserPallerToDo = bar.Edit("EKasserPallerToDo", 60);
  EKasserPallerToDo->SetDataType(eInt);
  LKgPallet = bar.Figure("LKgPallet", 100);
  // Making the pallets.
  bar.NextLine();
  const std::vector<TMyRadio*> method =
      bar.Radios({{"RConvKassar", "¦Konvert kasser¦Convert crates¦Konverter kassar¦¦"},
                  {"RConvKg", "¦Konverter kg¦Convert kg¦Konverter kg¦¦"}});
  RConvKassar = method[0];
  RConvKg = method[1];
  bar.Caption("¦Antall paller¦Number of pallets¦Tal pallar¦¦", "LPalleAnt");
  EPalleAnt = bar.Edit("EPalleAnt", 50);
  EPalleAnt->SetDataType(eInt);
  EPalleAnt->SetAllowNegative(false);
  EPalleAnt->SetInt(1);
  bar.Caption("¦Palledato¦Pallet date¦Palledato¦¦", "LPalle");
  DPalle = new TMyDateTime(bar.Bar());
  DPalle->setObjectName("DPalle");
  DPalle->setMinimumWidth(130);
  DPalle->SetDateTime(NowDateTime());
  bar.Add(DPalle);
  bar.Caption("¦Palletype¦Pallet type¦Palletype¦¦", "LPalletype");
  ComboPalletype = bar.Combo("ComboPalletype", 120);
  // Needed only while the list is filled. The position in the combo is later stored as the
  // pallet's type number, so the entries must keep the order of the code list.
  TPalletTypeCombo filler(ComboPalletype);
  FillPalleTypeCombo(static_cast<std::uint16_t>(CurrentLan), filler);
  ComboPalletype->setCurrentIndex(0);
  BtnLagPaller = bar.Button("BtnLagPaller", "Lag paller", "Make pallets", "Lag pallar");
  // An existing pallet.
  bar.NextLine();
  GFyll = new QGroupBox(bar.Bar());
  GFyll->setObjectName("GFyll");
  GFyll->setTitle(QString::fromStdString(
      LanText("¦Fyll eksisterende palle¦Fill existing pallet¦Fyll eksisterande pall¦¦")));
  auto* fill = new QHBoxLayout(GFyll);
  fill->setContentsMargins(6, 2, 6, 2);
  BtnFillPallet = NamedButton(GFyll, "BtnFillPallet", "Hent palle", "Get pallet", "Hent pall");
  fill->addWidget(BtnFillPallet);
  bar.Add(GFyll);
  bar.Finish();
  // Extra height for the group box on the last line. The panel is measured from the enlarged bar,
  // so this must come first: a bar of 200 becomes 220 and the panel 34 + 220 + 4 = 258.
  bar.Bar()->setFixedHeight(bar.Bar()->height() + 20);
  TopPanel->setFixedHeight(34 + bar.Bar()->height() + 4);

  BtnPrint = NamedMsgButton(this, "BtnPrint", "Produktetikett", "Product label", kMsgPrint, 110, 0);
  BtnTilFraktbrev =
      NamedMsgButton(this, "BtnTilFraktbrev", "Til frakbrev", "To consignment", kMsgWaybill, 100, 0);

  // Both stay off until there is an item and something to place; CalcPallets turns them on.
  BtnLagPaller->setEnabled(false);
  BtnFillPallet->setEnabled(false);

  connect(BtnFindLevering, &QPushButton::clicked, this, [this] { BtnFindLeveringClick(); });
  connect(ELevNr, &QLineEdit::returnPressed, this, [this] { BtnFindLeveringClick(); });
  connect(BtnFindMedlem, &QPushButton::clicked, this, [this] { BtnFindMedlemClick(); });
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  connect(BtnLagPaller, &QPushButton::clicked, this, [this] { BtnLagPallerClick(); });
  connect(BtnFillPallet, &QPushButton::clicked, this, [this] { BtnFillPalletClick(); });
  if (BtnPrint) connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
  if (BtnTilFraktbrev)
    connect(BtnTilFraktbrev, &QPushButton::clicked, this, [this] { BtnTilFraktbrevClick(); });
  // The per-pallet fields recalculate when the operator leaves them, so a half-typed number does
  // not change the proposal.
  connect(EKasserPrPalleLevering, &TMyEdit::Exited, this, [this] { EKasserPrPalleLeveringExit(); });
  connect(EKasserPrPalleVare, &TMyEdit::Exited, this, [this] { Recalculate(); });
  // textEdited fires only for the user's typing and not when code sets the text, so the values
  // written by CalcCrates do not start a new calculation.
  connect(EKgPrKasseLevering, &QLineEdit::textEdited, this, [this] { Recalculate(); });
  connect(EKgPrKasseVare, &QLineEdit::textEdited, this, [this] { Recalculate(); });
  connect(EKasserPallerToDo, &QLineEdit::textEdited, this, [this] { EKasserPallerToDoChange(); });
  connect(RConvKassar, &QRadioButton::clicked, this, [this] { RConvKassarClick(); });
  connect(RConvKg, &QRadioButton::clicked, this, [this] { RConvKgClick(); });
}

// ---------------------------------------------------------------------------
// The delivery

bool TPalleLagPaller::SetLeveringByFp(std::int32_t Fp) {
  // Read into a temporary record, so that a missing or inactive delivery leaves the one on screen
  // untouched.
  auto l = std::make_unique<TLeveringRecord>();
  if (Fp <= 0 || !dBLevering || !dBLevering->GetRecord(Fp, l.get()) ||
      !TdbView::IsActive(l.get())) {
    Tell("Levering ikkje funnen i fp " + std::to_string(std::max(0, Fp)));
    return false;
  }
  // Keeps the first delivery loaded and is not moved by later ones; PublishFigures compares
  // against it.
  if (openedFor_ == 0) openedFor_ = Fp;
  SetLevering(*l);
  return true;
}

// Replaces the whole state of the form with another delivery. The steps depend on each other: the
// unit gives the crates per pallet and perhaps the item, and the list is requested with the
// delivery's record number and must be loaded before its crates are summed.
void TPalleLagPaller::SetLevering(const TLeveringRecord& Delivery) {
  delivery_ = Delivery;
  // The unit of the delivery (a sub-code of its main group).
  std::memset(static_cast<void*>(&unit_), 0, sizeof unit_);
  if (!StrIsBlank(delivery_.Enhet.get()) && dBFK)
    dBFK->GetSlaveCode("FI|F1", delivery_.Hovedgruppe.get(), delivery_.Enhet.get(), &unit_);
  ELevNr->SetInt(delivery_.LeveringNr);
  const std::int32_t crates = RoundUpInt(delivery_.AntKasser);
  LLevering->setText(QString::fromStdString(std::to_string(crates) + " " +
                                            TrimText(delivery_.Enhet.get()) + " " +
                                            TrimText(delivery_.Undergruppe.get())));
  EKgPrKasseLevering->SetFloat(delivery_.KgPrKasse);
  // Without a unit record the field shows 0.
  EKasserPrPalleLevering->SetInt(unit_.Header.RecNo > 0 ? FruktEnhetInnAntPrPalle(unit_) : 0);
  // A home-packed delivery is packed as its finished item: its own, else
  // its unit's.
  if (delivery_.HjemmePakket != 0) {
    // Changes only the form's own copy of the delivery; nothing is written to the table here. If
    // neither the delivery nor the unit names an item, the item chosen earlier stays.
    if (delivery_.VareFp == 0 && unit_.Header.RecNo > 0)
      delivery_.VareFp = FruktEnhetInnVareFp(unit_);
    if (delivery_.VareFp > 0) SetItemByFp(delivery_.VareFp);
  }
  // Uses the crate count before rounding, so 10.5 crates of 8 kg show 84 kg whatever whole number
  // LLevering displays.
  LKgLevering->setText(
      QString::fromStdString(FloatShortText(1, delivery_.KgPrKasse * delivery_.AntKasser) + " kg"));
  // Cleared first, so that a delivery without a member does not keep the producer of the one
  // before it.
  std::memset(static_cast<void*>(&member_), 0, sizeof member_);
  if (dBMedlem && delivery_.MedlemFp > 0) dBMedlem->GetRecord(delivery_.MedlemFp, &member_);
  ShowMember();
  SelectPalletType();
  RefreshPallets();
  CalcCrates();
  CalcPallets();
  // Set here as well because CalcPallets returns early when it has no proposal, which would leave
  // the button as the previous delivery had it.
  const std::int32_t toDo = EKasserPallerToDo->GetInt();
  BtnFillPallet->setEnabled(toDo > 0 && item_.Header.RecNo > 0);
  ShowCaption(toDo);
}

// A negative remainder, when more crates are on pallets than the delivery has, is also shown as
// everything placed.
void TPalleLagPaller::ShowCaption(std::int32_t ToDo) {
  if (ToDo > 0) {
    const std::string n = std::to_string(ToDo);
    SetLanCaptions(n + " kassar til fordeling", n + " boxes to do", n + " kassar til fordeling");
  } else {
    SetLanCaptions("Alle kassene er fordelt på paller", "All boxes are on pallets",
                   "Alle kassane er på pallar");
  }
}

void TPalleLagPaller::ShowMember() {
  if (member_.Header.RecNo <= 0) {
    EMedlem->SetStr("");
    return;
  }
  EMedlem->SetStr(std::to_string(member_.MedlemsNr) + " " + TrimText(member_.ForNavn.get()) + " " +
                  TrimText(member_.EtterNavn.get()));
}

// The sales organisation of the delivery comes first. Once its code record is found the system
// default is not consulted.
void TPalleLagPaller::SelectPalletType() {
  TPalletTypeCombo combo(ComboPalletype);
  auto salesOrg = std::make_unique<TFKRecord>();
  if (dBFK && !StrIsBlank(delivery_.SalgsOrg.get()) &&
      dBFK->GetCode("SS", delivery_.SalgsOrg.get(), salesOrg.get())) {
    SelectSalgsOrgPalleType(combo, SalgsOrgPalleType(*salesOrg));
    return;
  }
  // The system's default pallet type; 0 or one beyond the list leaves the
  // selection as it is.
  const int type = TdBPalle::Settings().PalleTypeDefault;
  if (type > 0 && type < ComboPalletype->count()) ComboPalletype->setCurrentIndex(type);
}

// The arguments are ignored: the list shown depends only on the delivery in delivery_, so any such
// request ends in the same refresh.
void TPalleLagPaller::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t, std::int32_t,
                              std::int32_t, const std::string&) {
  RefreshPallets();
}

// Loads the list for the current delivery; with none loaded the record number passed is 0.
void TPalleLagPaller::RefreshPallets() {
  if (!Table()) return;
  Table()->RequestView(PalleLagPallerView::ListType, PalleLagPallerView::View, 1,
                       delivery_.Header.RecNo, 0, 0, std::string(), *View);
  // No item chosen yet: the item of the first listed pallet.
  if (item_.Header.RecNo <= 0 && View->LineCount() > 0 && dBPalleItem) {
    std::int32_t vareFp = 0;
    if (dBPalleItem->GetPalletItemFp(View->LineFp(0), vareFp) && vareFp > 0) {
      // Choosing an item blanks the crates to do, so both calculations must follow to fill in the
      // remainder and the pallet count again.
      SetItemByFp(vareFp);
      CalcCrates();
      CalcPallets();
    }
  }
}

// Looks for the typed number in steps. With today as day 45000 it first tries days 44910 to 45020;
// if that finds nothing it tries 44820 to 45000. When a search counts more than one match the user
// picks from the deliveries of days 44635 to 45000, and cancelling leaves the form as it was.
void TPalleLagPaller::BtnFindLeveringClick() {
  if (!ELevNr->HoldsNumber()) {
    ELevNr->ReportNotNumber();
    return;
  }
  const std::int32_t number = ELevNr->GetInt();
  // Zero is ignored without a message.
  if (number <= 0 || !dBLevering) return;
  const std::int32_t today = TodayDayNumber();
  std::int32_t count = 0;
  std::int32_t fp = dBLevering->FindLeveringByNr(0, number, today - 90, today + 20, count);
  if (fp <= 0 && count <= 1)
    fp = dBLevering->FindLeveringByNr(0, number, today - 180, today, count);
  if (count > 1) {
    std::int32_t chosen = 0;
    if (!dBLevering->ChooseLeveringByNr(this, 0, number, today - 365, today, chosen) || chosen <= 0)
      return;
    fp = chosen;
  }
  if (fp <= 0) {
    Tell("Levering ikkje funnen i fp 0");
    return;
  }
  SetLeveringByFp(fp);
}

// ---------------------------------------------------------------------------
// The item and the member

void TPalleLagPaller::ShowItem() {
  EVare->SetStr(item_.Header.RecNo > 0 ? TrimText(item_.Navn.get()) : std::string());
  EKasserPrPalleVare->SetInt(item_.AntPrPalle);
  EKgPrKasseVare->SetFloat(item_.KgPrEnhet);
  // The old remainder may have been worked out with another item's weight. The callers of
  // SetItemByFp go on to CalcCrates, which fills it again.
  EKasserPallerToDo->SetStr("");
  CalcPallets();
}

void TPalleLagPaller::SetItemByFp(std::int32_t VareFp) {
  std::memset(static_cast<void*>(&item_), 0, sizeof item_);
  if (VareFp > 0 && dBVare && dBVare->GetRecord(VareFp, &item_) && item_.Header.RecNo > 0) {
    // The choice also becomes the item table's current item, which the constructor takes as the
    // starting item of the next form.
    dBVare->Vare = item_;
  } else {
    // Cleared again, so that a failed read cannot leave parts of a record behind.
    std::memset(static_cast<void*>(&item_), 0, sizeof item_);
  }
  ShowItem();
}

void TPalleLagPaller::BtnFindVareClick() {
  std::int32_t fp = item_.Header.RecNo;
  // The search starts from the current item. Cancelling, or an OK without an item, changes
  // nothing.
  if (SearchVareWithClear(this, std::string(), fp) != mrOk || fp <= 0) return;
  SetItemByFp(fp);
  Recalculate();
}

void TPalleLagPaller::BtnFindMedlemClick() {
  if (!dBMedlem) return;
  // The selection goes into a temporary record, so cancelling keeps the current member.
  auto m = std::make_unique<TMedlemRecord>();
  if (!dBMedlem->SelectMedlem(dynamic_cast<TEntityWindow*>(this), false, m.get(),
                              member_.Header.RecNo) ||
      m->Header.RecNo <= 0)
    return;
  // This member replaces the delivery's own producer on the pallet lines made from now on, until a
  // delivery is loaded again.
  member_ = *m;
  ShowMember();
}

// ---------------------------------------------------------------------------
// The figures

void TPalleLagPaller::Recalculate() {
  CalcCrates();
  CalcPallets();
}

// Overwrites the crates to do, including a number the operator typed, so a typed value lasts only
// until the next recalculation.
void TPalleLagPaller::CalcCrates() {
  const std::int32_t crates = RoundUpInt(delivery_.AntKasser);
  EKasserLevering->SetInt(crates);
  // The two weights per crate are used according to the chosen method; RConvKg decides whether the
  // total is converted by weight.
  const std::int32_t total = LagPallerTotalCrates(crates, EKgPrKasseLevering->GetFloat(),
                                                  EKgPrKasseVare->GetFloat(), RConvKg->isChecked());
  EKasserPalleTotal->SetInt(total);
  // Summed from the list on screen, so the list must already belong to the current delivery.
  const std::int32_t onPallets =
      RoundUpInt(View->ColumnSum(PalleLagPallerView::CratesColumn, false));
  EKasserOnPalle->SetInt(onPallets);
  // Subtracted in 64 bits so the difference itself cannot overflow. With 100 crates in all and 60
  // on pallets, 40 remain; with 120 on pallets the result is -20, which ShowCaption treats as
  // done.
  const std::int64_t toDo = static_cast<std::int64_t>(total) - onPallets;
  EKasserPallerToDo->SetInt(static_cast<std::int32_t>(toDo));
  // With no delivery loaded the form keeps its own title.
  if (delivery_.Header.RecNo > 0) ShowCaption(static_cast<std::int32_t>(toDo));
  PublishFigures(onPallets, static_cast<std::int32_t>(toDo));
}

// Reads the edits and not the stored records, so a number of crates typed by the operator counts.
// When a field holds no number, or no proposal can be made, the pallet count and both buttons stay
// as they are.
void TPalleLagPaller::CalcPallets() {
  std::int32_t pallets = 0;
  if (!EKasserPrPalleVare->HoldsNumber() || !EKasserPallerToDo->HoldsNumber()) return;
  if (!LagPallerProposedPallets(EKasserPallerToDo->GetInt(), EKasserPrPalleVare->GetInt(), pallets))
    return;
  // Replaces a pallet count typed by hand; the operator should therefore change it last, just
  // before making the pallets.
  EPalleAnt->SetInt(pallets);
  const bool item = item_.Header.RecNo > 0;
  BtnLagPaller->setEnabled(pallets > 0 && item);
  // Filling an existing pallet needs no proposed count, only crates left and an item.
  BtnFillPallet->setEnabled(EKasserPallerToDo->GetInt() > 0 && item);
}

void TPalleLagPaller::PublishFigures(std::int32_t OnPallets, std::int32_t ToDo) {
  // Only the delivery the form was opened for: its opener applies them to
  // that delivery.
  if (delivery_.Header.RecNo <= 0 || (openedFor_ > 0 && delivery_.Header.RecNo != openedFor_))
    return;
  // Dynamic Qt properties on the form, which can be read by name through QObject::property without
  // knowing this class.
  setProperty("KasserOnPalle", static_cast<double>(OnPallets));
  setProperty("KasserPallerToDo", static_cast<double>(ToDo));
}

void TPalleLagPaller::ListChanged() {
  TdBForm::ListChanged();
  // Must come before the weight below, which reads the crate count that this call refreshes: 60
  // crates of 7.5 kg give 450 kg.
  Recalculate();
  LKgPallet->setText(QString::fromStdString(
      FloatShortText(1, EKasserOnPalle->GetInt() * EKgPrKasseVare->GetFloat()) + " kg"));
}

void TPalleLagPaller::EKasserPrPalleLeveringExit() { Recalculate(); }

void TPalleLagPaller::EKasserPallerToDoChange() {
  // Typed by the operator: fewer crates than worked out make fewer pallets.
  CalcPallets();
}

void TPalleLagPaller::RConvKassarClick() { Recalculate(); }

void TPalleLagPaller::RConvKgClick() { Recalculate(); }

void TPalleLagPaller::FormShow() {
  // Asked before the base class runs, since that call may mark the form as activated. Later shows
  // must not reset what the operator has typed.
  const bool first = !Activated();
  TdBForm::FormShow();
  if (!first) return;
  BtnFillPallet->setEnabled(false);
  BtnLagPaller->setEnabled(false);
  // Puts the item's figures back and blanks the crates to do, which is why a delivery loaded
  // earlier is recalculated below.
  ShowItem();
  ShowMember();
  // A delivery loaded before the form was shown keeps its figures.
  if (delivery_.Header.RecNo > 0) {
    Recalculate();
    const std::int32_t toDo = EKasserPallerToDo->GetInt();
    BtnFillPallet->setEnabled(toDo > 0 && item_.Header.RecNo > 0);
  }
}

// ---------------------------------------------------------------------------
// Making pallets

std::int32_t TPalleLagPaller::BtnLagPallerClick() {
  // Returns the number of pallets made, 0 when a check refuses. All the checks come before the
  // first write, so a refusal leaves nothing stored.
  if (!dBPalle || !dBPalleItem || delivery_.Header.RecNo <= 0 || item_.Header.RecNo <= 0) return 0;
  for (TMyEdit* e : {EKasserPallerToDo, EPalleAnt, EKasserPrPalleVare}) {
    if (!e->HoldsNumber()) {
      e->ReportNotNumber();
      return 0;
    }
  }
  const double made = DPalle->GetDateTime();
  if (made <= 0) {
    Tell("¦Feil i palledato¦Error in pallet date¦Feil i palledato¦¦");
    DPalle->setFocus();
    return 0;
  }
  const std::int32_t perPallet = EKasserPrPalleVare->GetInt();
  if (perPallet <= 0) {
    Tell("¦Antall pr palle mangler for varen¦The item has no units per pallet¦Tal pr pall manglar "
         "for varen¦¦");
    EKasserPrPalleVare->setFocus();
    return 0;
  }
  const std::int32_t pallets = EPalleAnt->GetInt();
  if (pallets <= 0) return 0;
  // The loop below makes one pallet for each entry, with the entry as the crate count of its line.
  const std::vector<std::int32_t> lines =
      LagPallerLineCrates(EKasserPallerToDo->GetInt(), pallets, perPallet);
  // The producer: the member shown (the delivery's, or the one chosen with
  // "Finn"); the delivery's own fields when no member record could be read.
  const bool member = member_.Header.RecNo > 0;
  const std::int32_t memberFp = member ? member_.Header.RecNo : delivery_.MedlemFp;
  const std::int32_t memberNr = member ? member_.MedlemsNr : delivery_.MedlemNr;
  // Surname first, unlike the member field of the form, and cut to 40.
  const std::string producer =
      Utf8Left(member ? TrimText(member_.EtterNavn.get()) + " " + TrimText(member_.ForNavn.get())
                      : TrimText(delivery_.ProdusentNavn.get()),
               40);
  std::int32_t done = 0;
  for (const std::int32_t crates : lines) {
    auto pallet = std::make_unique<TPalleRecord>();
    dBPalle->InitRecord(pallet.get());
    pallet->DatoLaget = made;
    pallet->LagetAv.set(Utf8Left(CurrentUser.Name.get(), 20));
    pallet->TransportTemp = item_.Temperatur;
    // A negative shelf life on the item is stored as 0.
    pallet->DagerHoldbar = std::max(0, item_.Holdbarhet);
    // A combo without a selection has index -1, which is stored as type 0.
    pallet->PalleType = static_cast<std::uint8_t>(std::max(0, ComboPalletype->currentIndex()));
    pallet->LagetFra.set(Utf8Left("FromDelivery: " + std::to_string(delivery_.LeveringNr) + " " +
                                      TrimText(delivery_.ProdusentNavn.get()),
                                  80));
    // The pallet is stored before its line because the line needs the pallet's record number. A
    // failure stops the loop, but pallets made in earlier rounds stay and are counted.
    if (!dBPalle->WriteKeepLock(pallet.get()) || pallet->Header.RecNo <= 0) {
      Tell("¦Pallen kunne ikke lagres¦The pallet could not be stored¦Pallen kunne ikkje "
           "lagrast¦¦");
      break;
    }
    auto line = std::make_unique<TPalleItemRecord>();
    dBPalleItem->InitRecord(line.get());
    line->PalleFp = pallet->Header.RecNo;
    line->VareFp = item_.Header.RecNo;
    line->Antall = crates;
    // The line carries its own copy of the item's name, unit and weight next to the link to the
    // item.
    line->VareNavn.set(Utf8Left(item_.Navn.get(), 40));
    line->Enhet.set(Utf8Left(item_.Enhet.get(), 16));
    line->KgPrEnhet = item_.KgPrEnhet;
    line->LevFp = delivery_.Header.RecNo;
    line->LevNr = delivery_.LeveringNr;
    line->UnderGruppe.set(delivery_.Undergruppe.get());
    line->MedlemFp = memberFp;
    line->MedlemNr = memberNr;
    line->MedlemNavn.set(producer);
    // If the line fails, the pallet just stored is deleted, and the deletion is reported only when
    // it succeeded. The remaining pallets are not tried.
    if (!dBPalleItem->WriteRecord(line.get())) {
      // A pallet without its line is no pallet of this delivery.
      if (dBPalle->DeleteRecord(pallet->Header.RecNo, 0, 0, 0, "Palle uten linje"))
        dBPalle->ReportDeleted(pallet->Header.RecNo);
      Tell("¦Palledelen kunne ikke lagres¦The pallet line could not be stored¦Palledelen kunne "
           "ikkje lagrast¦¦");
      break;
    }
    std::string text;
    // Saved a second time, now that the line exists, to get the text for the list. If this fails
    // the pallet and its line are already stored, so it still counts as made; it is just not added
    // to the list, and the lock is released.
    if (dBPalle->SaveRecord(pallet.get(), PalleLagPallerView::View, text, 3)) {
      View->InsertLine(0, text, pallet->Header.RecNo);
    } else {
      dBPalle->UnlockRecord(pallet.get());
    }
    ++done;
  }
  View->update();
  // One notice for the whole batch, also when the loop stopped early after making some pallets.
  if (done > 0 && dBLevering) dBLevering->NotifyPalletsChanged(delivery_.Header.RecNo);
  return done;
}

void TPalleLagPaller::BtnFillPalletClick() {
  if (delivery_.Header.RecNo <= 0 || item_.Header.RecNo <= 0) return;
  // What is still to place, not the whole delivery: the crates already on
  // pallets are placed.
  const std::int32_t toPlace = EKasserPallerToDo->GetInt();
  TPalleFyllExistingPallet dlg(this, toPlace, EKasserPrPalleVare->GetInt(), delivery_, item_);
  // The dialog is a local object, so closing it must not delete it; its result is still read after
  // ShowModal returns.
  dlg.SetFreeOnClose(false);
  if (dlg.ShowModal() != mrOk || dlg.PalletFp() <= 0) return;
  // The list again: the pallet filled may be listed already, or hold other
  // deliveries' crates; the list counts this delivery's crates once.
  RefreshPallets();
  std::int32_t line = -1;
  // Looked up after the refresh, because line positions from the old list no longer apply.
  if (View->FindFp(dlg.PalletFp(), line)) View->SelectLine(line);
  // Publishes the new figures before the delivery table's listeners are notified.
  Recalculate();
  if (dBLevering) dBLevering->NotifyPalletsChanged(delivery_.Header.RecNo);
}

void TPalleLagPaller::BtnPrintClick() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  // Only selected lines that have a record number are printed.
  std::vector<std::int32_t> fps;
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    if (View->IsSelected(i) && View->LineFp(i) > 0) fps.push_back(View->LineFp(i));
  PrintPalletLabels(*dBPalle, this, fps, TPalletLabelOutput::ToPrinter(false));
}

void TPalleLagPaller::BtnTilFraktbrevClick() {
  if (View->LineCount() == 0) {
    Tell("¦Ingen paller¦No pallets¦¦");
    return;
  }
  // Takes all the listed pallets, whether selected or not.
  std::vector<std::int32_t> pallets;
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    if (View->LineFp(i) > 0) pallets.push_back(View->LineFp(i));
  TScreenArgs a;
  a.Table = Table();
  a.P2 = item_.Header.RecNo;
  a.Options = {KoblePalleOption(pallets)};
  a.Left = 80;
  a.Top = 110;
  QWidget* w = OpenScreen("TFraktBrevKoblePalle", this, a);
  waybillDialog_ = w;
  if (auto* f = qobject_cast<TMyLanForm*>(w)) {
    // This form may be destroyed before the waybill dialog closes; the guarded pointer then turns
    // null and the refresh is skipped.
    QPointer<TPalleLagPaller> self(this);
    f->OnFormClosed = [self](TMyLanForm*, TCloseAction&) {
      if (self) self->RefreshPallets();
    };
  }
}

// ---------------------------------------------------------------------------
// Scanned deliveries

void TPalleLagPaller::TakeScanner() {
  // A second call must not get past this test: it would save the form's own handler as the old
  // one, and the real one could not be put back.
  if (!dBLevering || scannerTaken_) return;
  scanTable_ = dBLevering;
  oldScan_ = dBLevering->OnBarcode;
  QPointer<TPalleLagPaller> self(this);
  dBLevering->OnBarcode = [self](TdbView&, std::int32_t Fp, const std::string&, const std::string&) {
    if (self) self->DeliveryScanned(Fp);
  };
  scannerTaken_ = true;
}

// Called from both closeEvent and the destructor; scannerTaken_ makes the second call do nothing.
void TPalleLagPaller::ReleaseScanner() {
  if (!scannerTaken_) return;
  scannerTaken_ = false;
  // The old handler is put back only if the global table is still the one it was taken from.
  if (scanTable_ && scanTable_ == dBLevering) scanTable_->OnBarcode = oldScan_;
  oldScan_ = nullptr;
  scanTable_ = nullptr;
}

void TPalleLagPaller::DeliveryScanned(std::int32_t Fp) {
  // Scanning the delivery already shown keeps the figures typed by the operator. A scan without a
  // valid record number goes on to SetLeveringByFp, which tells the user.
  if (Fp == delivery_.Header.RecNo && Fp > 0) return;
  SetLeveringByFp(Fp);
}

// ---------------------------------------------------------------------------
// Registration

void RegisterLagPallerScreens() {
  RegisterScreen("TPalleLagPaller", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBPalle, "TPalleLagPaller");
    if (!table) return nullptr;
    // The FromDelivery option makes the form set the flag on the pallet table.
    auto* f = new TPalleLagPaller(Owner, table, a.Has("FromDelivery"));
    // The delivery the opener names; a delivery that cannot be read opens
    // nothing (its opener keeps its own figures).
    if (a.P2 > 0 && !f->SetLeveringByFp(a.P2)) {
      // Deleting the form runs its destructor, which gives back the scanner and the flag.
      delete f;
      return nullptr;
    }
    return f;
  });
  RegisterFyllExistingPalletScreen();
}

void RegisterLagPallerFormsForLayout() {
  RegisterForm(
      "TPalleLagPaller",
      [](QWidget* Owner) -> QWidget* {
        // Static, so that the table outlives the form, which only holds a pointer to it. Passing
        // false leaves the shared pallet table's flag alone.
        static TdBPalle table;
        return new TPalleLagPaller(Owner, &table, false);
      },
      "Pallets from a delivery's crates");
  RegisterFyllExistingPalletForLayout();
}

#include "moc_PalleLagPaller.cpp"
