/*
 * Lists the pallets that hold goods of one delivery, sums them, and moves that delivery's share of
 * chosen pallets into a silo. Refresh fetches the list and writes the sums. A click on the re-pack
 * button reads the marked pallets, shows their content in the dialog, and on OK lets Repack write
 * to the tables before the list is fetched again. The delivery's record number in leveringFp_ ties
 * this together: it picks the list, and pallet lines of other deliveries are passed over both when
 * counting and when moving.
 */
#include "pallets/split/PalleoversiktForEnLevering.h"

#include <QPushButton>

#include <cmath>
#include <cstring>
#include <memory>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "records/deliveries/DeliverySplitRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/waybill/FraktBrevKoblePalle.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace palsplit {

// The waybill is recognised by the text of the note. The opening bracket is part of the match and
// case is not: "(Fraktbrev 12)" counts, "Fraktbrev 12" does not.
bool NoteIsWaybill(const std::string& Note) {
  const std::string up = UpperText(Note);
  return up.find("(FRAKTBREV") != std::string::npos || up.find("(CONSIGNMENT") != std::string::npos;
}

}  // namespace palsplit

using namespace palsplit;

// ---------------------------------------------------------------------------
// TPalleEmptyIntoSilo

TPalleEmptyIntoSilo::TPalleEmptyIntoSilo(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("PalleEmptyIntoSilo");
  SetLanCaptions("Tøm paller i silo", "Empty pallets into silo", "Tøm pallar i silo");
  TFormBuilder f(this);
  DBLookupSilo = new TDBLookup(this);
  DBLookupSilo->setObjectName("DBLookupSilo");
  DBLookupSilo->CViewType = SiloView::LookupType;
  DBLookupSilo->setFixedWidth(200);
  // Without a silo table the dialog can still be built, for instance to show its layout.
  if (dBSilo) DBLookupSilo->SetTableNo(dBSilo->TableNo);
  // The choice is copied into the dialog's own members, where the caller reads it after the dialog
  // has closed. A record number of 0 or less is stored as 0, which Repack takes as no silo.
  DBLookupSilo->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    siloFp_ = Fp > 0 ? Fp : 0;
    siloText_ = Text;
  };
  f.Row("¦Overføres til¦Transfer to¦¦", DBLookupSilo)->setObjectName("LSilo");
  // What the chosen pallets hold: shown, never typed.
  EProdName = NamedEdit(this, "EProdName", 280);
  EAntPaller = NamedEdit(this, "EAntPaller", 60);
  EAntKasser = NamedEdit(this, "EAntKasser", 60);
  EKg = NamedEdit(this, "EKg", 80);
  for (TMyEdit* e : {EProdName, EAntPaller, EAntKasser, EKg}) e->SetEditable(false);
  f.Row("¦Produsent¦Producer¦¦", EProdName)->setObjectName("LProd");
  f.Row("¦Paller¦Pallets¦¦",
        {EAntPaller, NamedLabel(this, "LKasser", "Kasser", "Crates", ""), EAntKasser})
      ->setObjectName("LPaller");
  f.Row("Kg", EKg)->setObjectName("LKg");
  auto* note = NamedLabel(this, "LNote", "Pallene blir merket som inaktive og fjernet fra lager.",
                          "The pallets are marked inactive and taken out of store.", "");
  note->setWordWrap(true);
  note->setMinimumWidth(390);
  f.WideRow(note);
  EInfo = NamedEdit(this, "EInfo", 280);
  f.Row("Info", EInfo)->setObjectName("LInfo");
  BtnCancel = NamedButton(this, "BtnCancel", "&Avbryt", "&Cancel", "&Avbryt");
  BtnOK = NamedButton(this, "BtnOK", "Overfør", "Transfer", "Overfør");
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

// Sets the silo from code. The two members are set here directly, so they hold the choice whether
// or not the lookup reports a value that was set by code.
void TPalleEmptyIntoSilo::SetSilo(std::int32_t Fp, const std::string& Text) {
  siloFp_ = Fp > 0 ? Fp : 0;
  siloText_ = Text;
  if (Fp > 0) DBLookupSilo->SetValue(dBSilo ? dBSilo->TableNo : -1, Text, Fp);
}

void TPalleEmptyIntoSilo::BtnOKClick() {
  // The test covers the info text alone. The silo may be left open, in which case SiloFp() stays
  // 0.
  if (StrIsBlank(EInfo->GetStr())) {
    UiBridge().MessageDlg("¦Info mangler¦Info missing¦¦", TMsgDlgType::Warning, mbOK);
    EInfo->setFocus();
    return;
  }
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// TPalleoversiktForEnLevering

TPalleoversiktForEnLevering::TPalleoversiktForEnLevering(QWidget* Owner, TdbView* Table,
                                                         std::int32_t LeveringFp)
    : TdBForm(Owner, Table, TBareTag{}), leveringFp_(LeveringFp) {
  SetFormName("PalleoversiktForEnLevering");
  LInfo = new TMyLabel(MsgPanel);
  LInfo->setObjectName("LInfo");
  BtnOmpakk = AddMsgButton("Ompakking", "Re-Packing", 2001, 90, 3);
  BtnTilFraktbrev = AddMsgButton("Til frakbrev", "To consignment", 2002, 100, 3);
  // The bar may give back no button, so both pointers are tested here and again wherever the
  // re-pack button is used.
  if (BtnOmpakk) {
    BtnOmpakk->setObjectName("BtnOmpakk");
    BtnOmpakk->SetLanHints(
        "¦Pallen tømmes og pakkes på nytt med nytt pallenummer. Den gamle pallen blir merket som "
        "inaktiv med info¦The pallet is emptied and packed again with a new pallet number. The "
        "old pallet is marked inactive with the info¦¦");
    connect(BtnOmpakk, &QPushButton::clicked, this, [this] { BtnOmpakkClick(); });
  }
  if (BtnTilFraktbrev) {
    BtnTilFraktbrev->setObjectName("BtnTilFraktbrev");
    connect(BtnTilFraktbrev, &QPushButton::clicked, this, [this] { BtnTilFraktbrevClick(); });
    // The waybill screen is opened by its registered name. When nothing is registered under that
    // name the button stays visible but disabled, with a hint that says why.
    if (!IsScreenRegistered("TFraktBrevKoblePalle")) {
      BtnTilFraktbrev->setEnabled(false);
      BtnTilFraktbrev->SetLanHints(
          "¦Ikke tilgjengelig i denne installasjonen ennå¦Not available in this installation "
          "yet¦¦");
    }
  }
  // These view arguments match those of RequestView in Refresh. Change them together, or the first
  // list and a refreshed one would show different things.
  InitOverview(PalleSplitView::OfDeliveryType, PalleSplitView::OfDelivery, 1, LeveringFp, 0, 1,
               std::string(), 0);
  // The sums stand in the button bar, right of its last button.
  if (LInfo && LastMsgButton) PlaceLabel(LInfo, LastMsgButton->geometry().right() + 12, 8, 420);
}

void TPalleoversiktForEnLevering::Create2(std::int16_t, std::int16_t, std::uint32_t,
                                          std::int32_t L1, std::int32_t, std::int32_t,
                                          const std::string&) {
  // The delivery is the one parameter used here, since the view itself is fixed. An L1 of 0 or
  // less keeps the present delivery, and the call is then a plain refresh.
  if (L1 > 0) leveringFp_ = L1;
  Refresh();
}

void TPalleoversiktForEnLevering::Refresh() {
  if (!Table()) return;
  Table()->RequestView(PalleSplitView::OfDeliveryType, PalleSplitView::OfDelivery, 1,
                       leveringFp_, 0, 1, std::string(), *View);
  // The columns are found by their titles, which may come untranslated or in either language. An
  // index that stays -1 means the column is not in the list, and its sum is then 0.
  std::int32_t kgCol = -1, countCol = -1, noteCol = -1;
  for (std::int32_t c = 0; c < View->ColumnCount(); ++c) {
    const std::string title = View->ColumnTitle(c);
    if (title == "Kg") kgCol = c;
    if (title == "¦Ant¦Count¦¦" || title == "Ant" || title == "Count") countCol = c;
    if (title == "¦Anmerk¦Note¦¦" || title == "Anmerk" || title == "Note") noteCol = c;
  }
  double kg = 0, count = 0, waybillKg = 0;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    const double lineKg = kgCol >= 0 ? View->CellFloat(i, kgCol) : 0;
    kg += lineKg;
    if (countCol >= 0) count += View->CellFloat(i, countCol);
    // The waybill kg are a part of the total, not an addition to it. Lines of 300 and 200 kg, the
    // second with a waybill note, give 500 kg on pallets and 200 kg on consignment.
    if (noteCol >= 0 && NoteIsWaybill(View->Cell(i, noteCol))) waybillKg += lineKg;
  }
  LInfo->setText(QString::fromStdString(
      LanString(CurrentLan, "¦På paller¦On pallets¦¦") + ": " + FloatText(0, count) + " " +
      LanString(CurrentLan, "¦kasser¦boxes¦¦") + " / " + FloatShortText(1, kg) + " kg. " +
      LanString(CurrentLan, "¦På fraktbrev¦On consignment¦¦") + " = " +
      FloatShortText(1, waybillKg) + " kg"));
  // The new list may have other lines and another selection than the old one, so the button is
  // judged again.
  UpdateRepackButton();
}

// Marking lines by click, Ctrl-click, Shift-click or the keyboard decides
// whether there is a pallet to re-pack.
void TPalleoversiktForEnLevering::SelectionChanged() { UpdateRepackButton(); }

// Showing enables the bar's buttons by the user's level; re-packing also
// needs a marked pallet.
void TPalleoversiktForEnLevering::FormShow() {
  // The base class goes first. In the other order its enabling by user level would overwrite the
  // test of the selection.
  TdBForm::FormShow();
  UpdateRepackButton();
}

std::vector<std::int32_t> TPalleoversiktForEnLevering::SelectedPallets() const {
  std::vector<std::int32_t> fps;
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    if (View->IsSelected(i) && View->LineFp(i) > 0) fps.push_back(View->LineFp(i));
  return fps;
}

// Enables re-packing when a marked line has no waybill in its note. If the list has no note
// column, a marked line is enough.
void TPalleoversiktForEnLevering::UpdateRepackButton() {
  if (!BtnOmpakk) return;
  std::int32_t noteCol = -1;
  for (std::int32_t c = 0; c < View->ColumnCount(); ++c) {
    const std::string t = View->ColumnTitle(c);
    if (t == "¦Anmerk¦Note¦¦" || t == "Anmerk" || t == "Note") noteCol = c;
  }
  bool any = false;
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    if (View->IsSelected(i) && !(noteCol >= 0 && NoteIsWaybill(View->Cell(i, noteCol))))
      any = true;
  // A button level below 0 keeps the button disabled for everyone. Otherwise the user's level must
  // be at least the button's.
  const int level = BtnOmpakk->UserLevel();
  BtnOmpakk->setEnabled(any && level >= 0 && CurrentUser.Level >= level);
}

// Adds up what the dialog shows before anything is changed. Pallets is the number of pallets
// passed in, while crates and kg count just the lines of this delivery. The producer is taken from
// the last line counted.
TPalleoversiktForEnLevering::TContent TPalleoversiktForEnLevering::ContentOf(
    const std::vector<std::int32_t>& PalletFps) {
  TContent c;
  c.Pallets = static_cast<std::int32_t>(PalletFps.size());
  if (!dBPalleItem) return c;
  for (const std::int32_t pallet : PalletFps) {
    for (const std::int32_t lineFp : dBPalleItem->LinesOfPallet(pallet)) {
      auto item = std::make_unique<TPalleItemRecord>();
      if (!dBPalleItem->GetRecord(lineFp, item.get()) || item->LevFp != leveringFp_) continue;
      c.Crates += item->Antall;
      // Each line is rounded to whole kg before it is added, exactly as in Repack, so the dialog
      // shows the kg that will be moved. Two lines of 7 crates at 10.35 kg give 72 + 72 = 144, not
      // the 145 of a rounded total.
      c.Kg += std::round(item->Antall * item->KgPrEnhet);
      c.Producer = item->MedlemNavn.get();
    }
  }
  return c;
}

void TPalleoversiktForEnLevering::BtnOmpakkClick() {
  // The selection is read once, before the dialog opens, so the content shown and the pallets
  // re-packed are the same set.
  const std::vector<std::int32_t> pallets = SelectedPallets();
  if (pallets.empty()) return;
  const TContent c = ContentOf(pallets);
  TPalleEmptyIntoSilo dlg(this);
  // The dialog lives on the stack and its fields are read after it has closed, so closing must not
  // delete it.
  dlg.SetFreeOnClose(false);
  dlg.EProdName->SetStr(c.Producer);
  dlg.EAntPaller->SetInt(c.Pallets);
  dlg.EAntKasser->SetInt(c.Crates);
  dlg.EKg->SetStr(FloatText(0, c.Kg));
  dlg.EInfo->SetStr("");
  if (dlg.ShowModal() != mrOk) return;
  Repack(pallets, dlg.SiloFp(), dlg.SiloText(), dlg.EInfo->GetStr());
  Refresh();
}

// Does the writing in a fixed order: for each pallet the delivery's lines are deleted, then the
// pallet is updated, then the delivery's out date is cleared if needed. The silo gets its movement
// last, when the total is known. Returns the kg moved, or 0 when one of the three tables it needs
// is absent.
double TPalleoversiktForEnLevering::Repack(const std::vector<std::int32_t>& PalletFps,
                                          std::int32_t SiloFp, const std::string& SiloText,
                                          const std::string& Info) {
  if (!dBPalleItem || !dBPalle || !dBLevering) return 0;
  double moved = 0;
  for (const std::int32_t palletFp : PalletFps) {
    std::string note;
    double palletKg = 0;
    for (const std::int32_t lineFp : dBPalleItem->LinesOfPallet(palletFp)) {
      auto item = std::make_unique<TPalleItemRecord>();
      // A pallet can hold goods of several deliveries. Lines of the others stay where they are.
      if (!dBPalleItem->GetRecord(lineFp, item.get()) || item->LevFp != leveringFp_) continue;
      // The kg are counted after the line was deleted. A line that could not be deleted adds
      // nothing, so goods still on a pallet do not enter the silo as well.
      if (!dBPalleItem->DeleteRecord(lineFp, 0, 0, 0, "Ompakket til silo")) continue;
      const double kg = std::round(item->Antall * item->KgPrEnhet);
      palletKg += kg;
      note = FloatText(0, kg) + " kg fra " + IntText(item->LevNr) + " " +
             item->MedlemNavn.get() + " til silo " + SiloText;
    }
    moved += palletKg;
    auto pallet = std::make_unique<TPalleRecord>();
    if (dBPalle->ReadRecordMode2(palletFp, pallet.get())) {
      // An empty note means that no line was removed from this pallet, and its old remark is then
      // kept.
      if (!note.empty()) pallet->Merknad.set(note);
      // The content is counted after the deletions, so a pallet that still holds another
      // delivery's goods stays active.
      if (dBPalle->GetPalletContentCount(palletFp) == 0) pallet->Deaktivert = 1;
      dBPalle->WriteRecord(pallet.get());
    }
    // A delivery already taken out of store is in store again.
    auto l = std::make_unique<TLeveringRecord>();
    // An out date below 101 counts as not set. When the first pallet has cleared the date and that
    // is stored, later pallets no longer pass this test, so the remark is added once.
    if (palletKg > 0 && dBLevering->ReadRecordMode2(leveringFp_, l.get()) && l->DatoUt >= 101) {
      l->DatoUt = 0;
      // The out date stands both on the delivery and on each of its store rows, and the two must
      // agree.
      for (auto& part : l->LagerRad) part.DatoUt = 0;
      l->Anmerkning.set(DateText(true, true, TodayDayNumber()) + ": " +
                        LanString(CurrentLan, "¦Resatt dato ut pga¦Date out reset because¦¦") +
                        " " + FloatText(0, palletKg) + " kg " +
                        LanString(CurrentLan, "¦ompakket¦repacked¦¦") + "\r\n" +
                        l->Anmerkning.get());
      dBLevering->WriteRecord(l.get());
    }
  }
  // The pallets share one movement: 120 kg from one and 240 kg from another go in as 360. Without
  // a chosen silo or without kg moved no movement is written.
  if (SiloFp > 0 && moved > 0 && dBSiloInnUt) {
    auto l = std::make_unique<TLeveringRecord>();
    dBLevering->GetRecord(leveringFp_, l.get());
    auto m = std::make_unique<TSiloInnUtRecord>();
    // The record is initialised before its fields are filled, so that this cannot wipe them.
    dBSiloInnUt->InitRecord(m.get());
    m->SiloFp = SiloFp;
    m->LeveringFp = leveringFp_;
    m->SiloNavn.set(SiloText);
    m->KgInn = moved;
    m->KgIgjen = moved;
    m->DatoInn = NowDateTime();
    m->Hovedgruppe.set(l->Hovedgruppe.get());
    m->Undergruppe.set(l->Undergruppe.get());
    m->Info.set(FloatText(0, moved) + " repacked by " + CurrentUser.Name.get() + " at " +
                DateTimeText(true, NowDateTime()) + " " + Info + "\r\n" + m->Info.get());
    m->ProdusentNavn.set(l->ProdusentNavn.get());
    // The movement takes its price group from the first row of the delivery's price groups.
    m->PrisGruppeFp = l->PrisGruppe[0].PrisGruppeFp;
    m->PrisGruppeNavn.set(l->PrisGruppe[0].Navn.get());
    // Delivery 4711 gets the reference "R4711".
    m->Referanse.set("R" + IntText(l->LeveringNr));
    m->MedlemFp = l->MedlemFp;
    m->MedlemNr = l->MedlemNr;
    m->LeveringNr = l->LeveringNr;
    dBSiloInnUt->WriteRecord(m.get());
  }
  return moved;
}

void TPalleoversiktForEnLevering::BtnTilFraktbrevClick() {
  if (View->LineCount() == 0) {
    UiBridge().MessageDlg("¦Ingen paller¦No pallets¦¦", TMsgDlgType::Information, mbOK);
    return;
  }
  // The dialog gets the item of the first pallet and every pallet listed.
  std::int32_t vareFp = 0;
  if (dBPalleItem) dBPalleItem->GetPalletItemFp(View->LineFp(0), vareFp);
  std::vector<std::int32_t> pallets;
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    if (View->LineFp(i) > 0) pallets.push_back(View->LineFp(i));
  TScreenArgs a;
  a.Table = Table();
  a.P2 = vareFp;
  a.Options = {KoblePalleOption(pallets)};
  a.Left = 80;
  a.Top = 110;
  QWidget* w = OpenScreen("TFraktBrevKoblePalle", this, a);
  // If no window was opened, or one of another kind, the cast gives null and no refresh is hooked
  // up.
  if (auto* f = qobject_cast<TMyLanForm*>(w)) {
    // The overview may be closed while the waybill window is still open. QPointer turns null when
    // that happens, so the callback does not reach a deleted window.
    QPointer<TPalleoversiktForEnLevering> self(this);
    f->OnFormClosed = [self](TMyLanForm*, TCloseAction&) {
      if (self) self->Refresh();
    };
  }
}

void RegisterPalletSplitScreens() {
  RegisterScreen("TPalleoversiktForEnLevering",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table = ScreenTable(a, dBPalle, "TPalleoversiktForEnLevering");
                   // Without a table there is nothing to list, and no window is made.
                   if (!table) return nullptr;
                   // The delivery's record number: the first parameter after
                   // the record mask, else the next.
                   const std::int32_t fp = a.P2 > 0 ? a.P2 : a.P3;
                   return new TPalleoversiktForEnLevering(Owner, table, fp);
                 });
}

// Registers the dialog by itself with sample values in two fields, so its layout can be shown
// without a delivery or marked pallets.
void RegisterPalletSplitFormsForLayout() {
  RegisterForm("TPalleEmptyIntoSilo", [](QWidget* Owner) -> QWidget* {
    auto* f = new TPalleEmptyIntoSilo(Owner);
    f->EProdName->SetStr("Nordgard Kari");
    f->EKg->SetStr("375");
    return f;
  });
}

#include "moc_PalleoversiktForEnLevering.cpp"
