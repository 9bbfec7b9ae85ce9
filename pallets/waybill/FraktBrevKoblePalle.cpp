/*
 * Lets the user move pallets between a list of loose pallets and one order line of a waybill,
 * saving each move to the server at once. Choosing a waybill fills its lines, and choosing a line
 * fills the pallets on it; the two arrows then move the selected pallets. The chosen waybill and
 * line are kept in fraktBrev_ and line_, and a record number of 0 there means nothing is chosen
 * yet. Each move changes the pallet, its pallet lines and the item stock, and afterwards the box
 * and weight sums of the list are written back to the waybill line and its order. Other screens
 * open the dialog by its registered name, with the pallets passed as a text option.
 */
#include "pallets/waybill/FraktBrevKoblePalle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/labels/PalleLapp.h"
#include "products/MyVare.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/pallets/WaybillLinkViews.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

constexpr std::int16_t kPalletLinesOfPallet = 0;     // "PalleItem" list 0: a pallet's lines
constexpr std::int16_t kPalletLinesFormat = 1003;
constexpr std::int16_t kLinePalletsList = 1004;      // "PalleItem" 1004: the pallets of a line
constexpr std::int16_t kLinesList = 1002;            // "FraktbrevItem" 1002: a waybill's lines
// Used both to request the line list and to save a line, so the text a save returns fits the
// columns of the row it replaces.
constexpr std::int16_t kLinesFormat = 1003;
constexpr std::int32_t kSaveKind = 3;
constexpr int kDaysBack = 90;
constexpr int kDaysAhead = 20;
// Upper limit for the pallet's remark once an unlink entry has been put in front of it.
constexpr std::size_t kNoteLength = 120;
constexpr const char* kPalletsOption = "Pallets";

// Text is the packed form with one part per language; LanText picks the part to show, so pass it
// untranslated.
void KoblePalleError(const std::string& Text) {
  UiBridge().MessageDlg(LanText(Text), TMsgDlgType::Error, mbOK);
}

// Multi is true for the two pallet lists, where several rows can be moved together, and false for
// waybills and lines, where the rest of the dialog works on one choice.
TView* NewList(QWidget* Parent, const char* Name, bool Multi) {
  auto* v = new TView(Parent);
  v->setObjectName(Name);
  v->MultiSelect = Multi;
  v->setMinimumSize(330, 150);
  return v;
}

}  // namespace

// The controls and their click handlers are set up before the lists are filled. PalleFps are the
// pallets to place and VareFp is their item, which FormShow uses to find the matching waybill
// line.
TFraktBrevKoblePalle::TFraktBrevKoblePalle(QWidget* Owner, std::int32_t VareFp,
                                           const std::vector<std::int32_t>& PalleFps)
    : TOverlappedEditForm(Owner), vareFp_(VareFp) {
  setObjectName("FraktBrevKoblePalle");
  // The dialog deletes itself when closed, so whoever opens it must not keep using the pointer
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  SetLanCaptions("Koble paller til fraktbrev", "Link pallets to consignment",
                 "Koble pallar til fraktbrev");
  // The dialog saves every move at once: nothing to confirm, "Lukk" closes.
  BtnOK->hide();
  BtnCancel->hide();

  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(8, 8, 8, 8);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  form->addLayout(grid, 1);

  ViewFraktbrev = NewList(this, "ViewFraktbrev", false);
  ViewFraktBrevItem = NewList(this, "ViewFraktBrevItem", false);
  ViewLevPaller = NewList(this, "ViewLevPaller", true);
  ViewFraktBrevPaller = NewList(this, "ViewFraktBrevPaller", true);
  grid->addWidget(NamedLabel(this, "LFraktbrev", "1. Velg Fraktbrev", "2. Select consignment",
                             "1. Vel fraktbrev"),
                  0, 0);
  grid->addWidget(ViewFraktbrev, 1, 0);
  grid->addWidget(NamedLabel(this, "LVarelinje", "2. Velg varelinje", "2. Select item",
                             "2. Vel varelinje"),
                  0, 2);
  grid->addWidget(ViewFraktBrevItem, 1, 2);
  grid->addWidget(NamedLabel(this, "LLevPaller", "Paller som ikke er på fraktbrev",
                             "Pallets not on consignments", "Pallar som ikkje er på fraktbrev"),
                  2, 0);
  grid->addWidget(ViewLevPaller, 3, 0);
  grid->addWidget(NamedLabel(this, "LFraktBrevPaller", "Paller på fraktbrev varelinje",
                             "Pallets on consignment item", "Pallar på fraktbrev varelinje"),
                  2, 2);
  grid->addWidget(ViewFraktBrevPaller, 3, 2);
  grid->setRowStretch(1, 1);
  grid->setRowStretch(3, 2);

  // The arrows between the two pallet lists.
  auto* arrows = new QVBoxLayout;
  arrows->addStretch(1);
  BtnTilFraktbrev = NamedButton(this, "BtnTilFraktbrev", "-->", "-->", "-->");
  BtnTilFraktbrev->SetLanHints("¦Legg valgte paller på varelinjen¦Put the selected pallets on the "
                               "item line¦Legg valde pallar på varelinja¦¦");
  BtnFraFraktbrev = NamedButton(this, "BtnFraFraktbrev", "<--", "<--", "<--");
  BtnFraFraktbrev->SetLanHints("¦Ta valgte paller av fraktbrevet¦Take the selected pallets off the "
                               "consignment¦Ta valde pallar av fraktbrevet¦¦");
  arrows->addWidget(BtnTilFraktbrev);
  arrows->addWidget(BtnFraFraktbrev);
  arrows->addStretch(1);
  grid->addLayout(arrows, 3, 1);

  LAnt = NamedLabel(this, "LAnt", "");
  LAnt->setMinimumWidth(200);
  grid->addWidget(LAnt, 4, 2);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  form->addLayout(buttons);
  BtnVelgAlle = NamedButton(this, "BtnVelgAlle", "Velg alle", "Select all", "Vel alle");
  BtnProduktetikett =
      NamedButton(this, "BtnProduktetikett", "Produktetikett", "Product label", "Produktetikett");
  BtnTransportetikett = NamedButton(this, "BtnTransportetikett", "Transportetikett",
                                    "Transport label", "Transportetikett");
  BtnVisFraktbrev =
      NamedButton(this, "BtnVisFraktbrev", "Vis fraktbrev", "Show Consignment", "Vis fraktbrev");
  BtnLukk = NamedButton(this, "BtnLukk", "Lukk", "Close", "Lukk");
  for (QWidget* w : std::initializer_list<QWidget*>{BtnVelgAlle, BtnProduktetikett,
                                                    BtnTransportetikett, BtnVisFraktbrev})
    buttons->addWidget(w);
  buttons->addStretch(1);
  buttons->addWidget(BtnLukk);

  connect(BtnTilFraktbrev, &QPushButton::clicked, this, [this] { LinkSelected(); });
  connect(BtnFraFraktbrev, &QPushButton::clicked, this, [this] { UnlinkSelected(); });
  connect(BtnVelgAlle, &QPushButton::clicked, this, [this] { SelectAllFree(); });
  connect(BtnProduktetikett, &QPushButton::clicked, this, [this] { PrintProductLabels(); });
  connect(BtnTransportetikett, &QPushButton::clicked, this, [this] { PrintTransportLabels(); });
  connect(BtnVisFraktbrev, &QPushButton::clicked, this, [this] { ShowWaybill(); });
  connect(BtnLukk, &QPushButton::clicked, this, [this] { close(); });
  ViewFraktbrev->OwnerListClicked = [this](TView*, std::int32_t, std::int32_t Fp) {
    WaybillClicked(Fp);
  };
  ViewFraktBrevItem->OwnerListClicked = [this](TView*, std::int32_t, std::int32_t Fp) {
    LineClicked(Fp);
  };
  ViewLevPaller->OwnerListClicked = [this](TView*, std::int32_t, std::int32_t) { FreeClicked(); };
  ViewFraktBrevPaller->OwnerListClicked = [this](TView*, std::int32_t, std::int32_t) {
    LineesPalletClicked();
  };

  // The packing house of a packing-house login keeps the waybills to its own.
  if (PakkeriMode() && LoginProfile.SubPacker) gln_ = LoginProfile.OwnGLN;
  FillWaybills();
  FillFreePallets(PalleFps);
  // Both records start empty, so the checks on their record numbers hold back linking and showing
  // until the user has chosen something.
  fraktBrev_ = TFraktBrevRecord{};
  line_ = TFraktbrevItemRecord{};
  ShowSums();
  resize(sizeHint().expandedTo(QSize(760, 560)));
}

// Asks for waybills from 90 days back to 20 days ahead of today. With today as day 1000 the limits
// sent are 1020 and 910, the later one first. The option text carries gln_, so it must be set
// before this runs.
void TFraktBrevKoblePalle::FillWaybills() {
  if (!dBFraktBrev) return;
  const auto today = static_cast<std::int32_t>(DayNumberToday());
  dBFraktBrev->RequestView(WaybillLinkView::WaybillsType, WaybillLinkView::OpenWaybillsFormat, 1,
                           today + kDaysAhead, today - kDaysBack, 0,
                           "NU|" + std::to_string(gln_), *ViewFraktbrev);
  ViewFraktbrev->FitColumnsToWidth();
}

// Lists those of the given pallets that are not on a waybill. A pallet that already is on one is
// left out, but its waybill is remembered so that FormShow can open it; if several are, the last
// one counts. Numbers that are not positive and pallets that cannot be read are passed over.
void TFraktBrevKoblePalle::FillFreePallets(const std::vector<std::int32_t>& PalleFps) {
  if (!dBPalle) return;
  std::string header;
  // Both pallet lists use the same line format. That lets the text returned when a pallet is saved
  // be inserted as a row in either of them.
  dBPalle->GetViewHeader(WaybillLinkView::PalletLine, header);
  ViewLevPaller->SetHeader(header);
  ViewLevPaller->ViewCtl.OversiktNr = WaybillLinkView::PalletLine;
  auto p = std::make_unique<TPalleRecord>();
  for (std::int32_t fp : PalleFps) {
    if (fp <= 0 || !dBPalle->GetRecord(fp, p.get())) continue;
    if (p->FraktBrevFp > 0) {
      givenWaybill_ = p->FraktBrevFp;
      continue;
    }
    std::string text;
    dBPalle->GetViewLine(WaybillLinkView::PalletLine, fp, text);
    ViewLevPaller->AddLine(text, fp);
  }
}

// The preselection runs only the first time the form is shown; a later show must not throw away
// what the user has chosen since.
void TFraktBrevKoblePalle::FormShow() {
  TOverlappedEditForm::FormShow();
  if (shownOnce_) return;
  shownOnce_ = true;
  for (TMyBitBtn* b : {BtnTilFraktbrev, BtnFraFraktbrev, BtnVisFraktbrev}) b->setEnabled(false);
  if (givenWaybill_ <= 0) return;
  if (ViewFraktbrev->SelectFp(givenWaybill_) < 0) return;
  // WaybillClicked leaves fraktBrev_ as it was when the waybill is locked or cannot be read.
  // Comparing the record number therefore tells whether the waybill was really opened, and only
  // then do the rows below belong to it.
  if (fraktBrev_.Header.RecNo != givenWaybill_ || !dBFraktbrevItem) return;
  auto l = std::make_unique<TFraktbrevItemRecord>();
  for (std::int32_t i = 0; i < ViewFraktBrevItem->LineCount(); ++i) {
    const std::int32_t fp = ViewFraktBrevItem->LineFp(i);
    // The first line with the dialog's item is chosen, and the search ends there even if more
    // lines carry the same item.
    if (dBFraktbrevItem->GetRecord(fp, l.get()) && l->VareFp == vareFp_) {
      ViewFraktBrevItem->SelectAndClick(i);
      break;
    }
  }
}

// Makes a waybill the current one. The lock is checked before anything is changed, so a refused
// waybill leaves the former waybill, line and lists in place.
void TFraktBrevKoblePalle::WaybillClicked(std::int32_t Fp) {
  if (!dBFraktBrev || !dBFraktbrevItem || Fp <= 0) return;
  std::string name, department, workstation;
  bool locked = false;
  if (dBFraktBrev->GetLockedBy(Fp, name, department, workstation, locked) && locked) {
    UiBridge().MessageDlg(LanText("¦Fraktbrev er låst av¦Consignment locked by¦Fraktbrev er låst av¦¦") +
                              " " + name + " (" + department + ") " + workstation,
                          TMsgDlgType::Error, mbOK);
    return;
  }
  if (!dBFraktBrev->GetRecord(Fp, &fraktBrev_)) return;
  dBFraktbrevItem->RequestView(kLinesList, kLinesFormat, 1, Fp, 0, 0, "", *ViewFraktBrevItem);
  // The line belonged to the former waybill. Clearing it keeps LinkSelected from putting pallets
  // on that line while marking them with the new waybill.
  line_ = TFraktbrevItemRecord{};
  // A single line needs no choice from the user and is clicked for them. With none or several, the
  // pallet list is emptied and the sums are shown anew until a line is clicked.
  if (ViewFraktBrevItem->LineCount() == 1) {
    ViewFraktBrevItem->SelectAndClick(0);
  } else {
    ViewFraktBrevPaller->ClearAll();
    ShowSums();
  }
  BtnVisFraktbrev->setEnabled(true);
}

// line_ is read first because FillLinePallets takes the line's record number from it.
void TFraktBrevKoblePalle::LineClicked(std::int32_t Fp) {
  if (!dBFraktbrevItem || Fp <= 0) return;
  if (!dBFraktbrevItem->GetRecord(Fp, &line_)) return;
  FillLinePallets();
}

void TFraktBrevKoblePalle::FillLinePallets() {
  if (!dBPalleItem) return;
  dBPalleItem->RequestView(kLinePalletsList, WaybillLinkView::PalletLine, 1, line_.Header.RecNo,
                           0, 0, "", *ViewFraktBrevPaller);
  ShowSums();
}

// Adds up the box column of the pallet list as it stands, so the rows must be up to date before
// this is called. The sum is rounded to the nearest whole box: 87.6 gives 88.
std::int32_t TFraktBrevKoblePalle::LineBoxes() const {
  return static_cast<std::int32_t>(
      std::llround(ViewFraktBrevPaller->ColumnSum(WaybillLinkView::BoxesColumn, false)));
}

double TFraktBrevKoblePalle::LineKg() const {
  return ViewFraktBrevPaller->ColumnSum(WaybillLinkView::KgColumn, false);
}

void TFraktBrevKoblePalle::ShowSums() {
  LAnt->setText(QString::fromStdString(FloatText(0, LineBoxes()) +
                                       LanText(" ¦kasser¦boxes¦kassar¦¦, ") +
                                       FloatText(0, LineKg()) + " kg"));
}

// Only one of the two lists keeps a selection, so at most one arrow can be used. Moving onto the
// waybill also needs a chosen line.
void TFraktBrevKoblePalle::FreeClicked() {
  ViewFraktBrevPaller->UnselectAll();
  BtnTilFraktbrev->setEnabled(ViewLevPaller->SelectedCount() > 0 && line_.Header.RecNo > 0);
  BtnFraFraktbrev->setEnabled(false);
}

void TFraktBrevKoblePalle::LineesPalletClicked() {
  ViewLevPaller->UnselectAll();
  BtnTilFraktbrev->setEnabled(false);
  BtnFraFraktbrev->setEnabled(ViewFraktBrevPaller->SelectedCount() > 0);
}

void TFraktBrevKoblePalle::SelectAllFree() {
  ViewLevPaller->SelectAll();
  BtnTilFraktbrev->setEnabled(line_.Header.RecNo > 0 && ViewLevPaller->LineCount() > 0);
  BtnFraFraktbrev->setEnabled(false);
}

// Returns a copy of the record numbers rather than row numbers. The move loops insert and delete
// rows and change the selection as they go, which would upset a walk over the list itself.
std::vector<std::int32_t> TFraktBrevKoblePalle::SelectedFps(TView& View) const {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < View.LineCount(); ++i)
    if (View.IsSelected(i) && View.LineFp(i) > 0) out.push_back(View.LineFp(i));
  return out;
}

// Gives the record numbers of a pallet's lines, or an empty list when the request fails.
std::vector<std::int32_t> TFraktBrevKoblePalle::PalletLines(std::int32_t PalleFp) {
  std::vector<std::int32_t> out;
  TStrFpList list;
  if (!dBPalleItem ||
      !dBPalleItem->RequestList(kPalletLinesOfPallet, kPalletLinesFormat, 1, PalleFp, 0, 0, "",
                                list, false))
    return out;
  for (std::int32_t i = 0; i < list.Count(); ++i)
    if (list.GetFp(i) > 0) out.push_back(list.GetFp(i));
  return out;
}

// Succeeds only when the pallet was read and the lock is the user's own; otherwise the user is
// told. Pallet is then filled and ready to change, and a caller whose save fails must give the
// lock back. The callers check dBPalle beforehand.
bool TFraktBrevKoblePalle::LockPallet(std::int32_t PalleFp, void* Pallet) {
  if (dBPalle->ReadAndLock(PalleFp, Pallet) && TdbView::IsLockedByMe(Pallet)) return true;
  KoblePalleError("¦Palle er låst og kan ikke endres¦Pallet locked¦Palle er låst og kan ikkje endrast¦¦");
  return false;
}

// Puts the selected loose pallets on the current line, one at a time: lock, save the pallet, move
// its row, then update its pallet lines and the stock. A pallet that cannot be saved is unlocked
// and skipped, and the next one is tried.
void TFraktBrevKoblePalle::LinkSelected() {
  if (!dBPalle || !dBPalleItem || line_.Header.RecNo <= 0 || fraktBrev_.Header.RecNo <= 0) return;
  ViewFraktBrevPaller->UnselectAll();
  auto p = std::make_unique<TPalleRecord>();
  for (std::int32_t palleFp : SelectedFps(*ViewLevPaller)) {
    // A pallet someone else holds stops the move there; the pallets moved
    // before it stay moved and the line is brought up to date for them.
    if (!LockPallet(palleFp, p.get())) break;
    p->FraktBrevFp = fraktBrev_.Header.RecNo;
    p->DatoSendt = fraktBrev_.Dato;
    p->SendtAv.set(Utf8Left(CurrentUser.Code.get(), 20));
    p->TranspFaktRef.set("");
    std::string text;
    if (!dBPalle->SaveRecord(p.get(), WaybillLinkView::PalletLine, text, kSaveKind)) {
      dBPalle->UnlockRecord(p.get());
      continue;
    }
    // The old selection was cleared before the loop, so afterwards just the pallets moved now are
    // selected and their labels can be printed straight away. Each goes in at the top, so the last
    // one moved stands first.
    ViewFraktBrevPaller->InsertLine(0, text, palleFp);
    ViewFraktBrevPaller->AddToSelection(0);
    std::int32_t row = -1;
    // The row is looked up by record number each time, since earlier deletions have shifted the
    // rows.
    if (ViewLevPaller->FindFp(palleFp, row)) ViewLevPaller->DeleteLine(row);
    bool first = true;
    for (std::int32_t lineFp : PalletLines(palleFp)) {
      TPalleItemRecord l{};
      if (!dBPalleItem->ReadAndLock(lineFp, &l) || !TdbView::IsLockedByMe(&l)) continue;
      l.FraktBrevItemFp = line_.Header.RecNo;
      // One line of the pallet is marked as the main one: three lines get 1, 0 and 0. A line that
      // cannot be locked is skipped before the mark is used up, so the next one gets it.
      l.Hovedlinje = first ? 1 : 0;
      first = false;
      // Stock is changed only after the line has been written. A line of 48 takes 48 off its
      // item's stock, and UnlinkSelected puts the same 48 back.
      if (dBPalleItem->WriteRecord(&l) && dBVare && l.VareFp > 0 && l.Antall != 0)
        dBVare->ChangeStock(l.VareFp, -l.Antall);
    }
  }
  ViewFraktBrevPaller->Paint();
  ViewLevPaller->Paint();
  if (ViewLevPaller->LineCount() == 0) BtnTilFraktbrev->setEnabled(false);
  UpdateLine();
}

// The reverse of LinkSelected: clears the waybill fields of the pallet and its lines and returns
// the quantity to stock. Hovedlinje is left as it is, since linking sets it again.
void TFraktBrevKoblePalle::UnlinkSelected() {
  if (!dBPalle || !dBPalleItem) return;
  ViewLevPaller->UnselectAll();
  auto p = std::make_unique<TPalleRecord>();
  for (std::int32_t palleFp : SelectedFps(*ViewFraktBrevPaller)) {
    if (!LockPallet(palleFp, p.get())) break;
    p->FraktBrevFp = 0;
    p->DatoSendt = 0;
    p->SendtAv.set("");
    p->TranspFaktRef.set("");
    // The remark tells which waybill the pallet came from, as the pallet no longer points to it
    // once saved.
    p->Merknad.set(UnlinkNote(p->Merknad.get(), NowDateTime(), fraktBrev_.FraktBrevNr));
    std::string text;
    if (!dBPalle->SaveRecord(p.get(), WaybillLinkView::PalletLine, text, kSaveKind)) {
      dBPalle->UnlockRecord(p.get());
      continue;
    }
    ViewLevPaller->InsertLine(0, text, palleFp);
    ViewLevPaller->AddToSelection(0);
    std::int32_t row = -1;
    if (ViewFraktBrevPaller->FindFp(palleFp, row)) ViewFraktBrevPaller->DeleteLine(row);
    for (std::int32_t lineFp : PalletLines(palleFp)) {
      TPalleItemRecord l{};
      if (!dBPalleItem->ReadAndLock(lineFp, &l) || !TdbView::IsLockedByMe(&l)) continue;
      l.FraktBrevItemFp = 0;
      if (dBPalleItem->WriteRecord(&l) && dBVare && l.VareFp > 0 && l.Antall != 0)
        dBVare->ChangeStock(l.VareFp, l.Antall);
    }
  }
  ViewFraktBrevPaller->Paint();
  ViewLevPaller->Paint();
  BtnFraFraktbrev->setEnabled(false);
  UpdateLine();
}

// Writes the totals of the pallet list to the order and the waybill line. They replace the old
// figures instead of being added to them: with pallets of 48 and 40 boxes both get 88, and after
// the second is taken off, 48. It must therefore run after the rows have been moved, and running
// it twice does no harm.
void TFraktBrevKoblePalle::UpdateLine() {
  ShowSums();
  if (line_.Header.RecNo <= 0 || !dBFraktbrevItem) return;
  const std::int32_t boxes = LineBoxes();
  const double kg = LineKg();
  auto order = std::make_unique<TBestillingRecord>();
  if (dBBestilling && line_.BestillingFp > 0 &&
      dBBestilling->ReadRecordMode2(line_.BestillingFp, order.get())) {
    order->AntallPakket = boxes;
    order->Kg = kg;
    dBBestilling->WriteRecord(order.get());
  }
  // The line is read again instead of saving line_, which dates from when it was clicked. line_ is
  // replaced only after the save has succeeded.
  TFraktbrevItemRecord l{};
  if (!dBFraktbrevItem->ReadRecordMode2(line_.Header.RecNo, &l)) return;
  l.AntallLevert = boxes;
  std::string text;
  if (!dBFraktbrevItem->SaveRecord(&l, kLinesFormat, text, kSaveKind)) return;
  line_ = l;
  std::int32_t row = -1;
  if (ViewFraktBrevItem->FindFp(l.Header.RecNo, row))
    ViewFraktBrevItem->SetLine(row, text, l.Header.RecNo);
}

// Prints for the pallets selected on the waybill line, not for the loose ones; nothing is printed
// without a selection.
void TFraktBrevKoblePalle::PrintProductLabels() {
  if (!dBPalle || !ViewFraktBrevPaller->RequireSelection(Caption())) return;
  PrintPalletLabels(*dBPalle, this, SelectedFps(*ViewFraktBrevPaller),
                    TPalletLabelOutput::ToPrinter(true));
}

void TFraktBrevKoblePalle::PrintTransportLabels() {
  if (!dBFraktBrev || !ViewFraktBrevPaller->RequireSelection(Caption())) return;
  dBFraktBrev->PrintTransportLabels(this, fraktBrev_, true, SelectedFps(*ViewFraktBrevPaller),
                                    &line_, {});
}

// The waybill's record number travels as an option text, because the screen is opened by name and
// gets its input through the arguments.
void TFraktBrevKoblePalle::ShowWaybill() {
  if (fraktBrev_.Header.RecNo <= 0) return;
  TScreenArgs a;
  a.Table = dBFraktBrev;
  a.ViewType = WaybillLinkView::WaybillsType;
  a.ViewNo = 1;
  a.Options = {"FraktBrevFp=" + std::to_string(fraktBrev_.Header.RecNo)};
  a.Left = 30;
  a.Top = 100;
  OpenScreen("TFraktBrevOversikt", this, a);
}

// The newest entry comes first and the whole is cut at the end, so the oldest text is lost when
// room runs out. If the new entry with its line break takes 50 of the 120, the first 70 of the old
// remark remain.
std::string UnlinkNote(const std::string& Note, double Now, std::int32_t FraktBrevNr) {
  return Utf8Left(DateTimeText(false, Now) +
                      LanText(" ¦fjernet fra fraktbrev¦removed from consignment¦fjerna frå fraktbrev¦¦ ") +
                      std::to_string(FraktBrevNr) + "\r\n" + Note,
                  kNoteLength);
}

// Builds the option the registered screen reads back: pallets 12 and 15 give "Pallets=12,15", and
// no pallets give "Pallets=". The separator must match the parsing there.
std::string KoblePalleOption(const std::vector<std::int32_t>& PalleFps) {
  std::string text = std::string(kPalletsOption) + "=";
  for (std::size_t i = 0; i < PalleFps.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(PalleFps[i]);
  }
  return text;
}

// Takes the pallet list from the option and the item's record number from P2. Pieces that are not
// positive numbers are dropped, so "12,x,15" gives 12 and 15.
void RegisterFraktBrevKoblePalleScreen() {
  RegisterScreen("TFraktBrevKoblePalle", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    std::vector<std::int32_t> pallets;
    const std::string list = a.Value(kPalletsOption);
    std::size_t from = 0;
    while (from <= list.size()) {
      // Without a further comma the piece ends at the end of the text. For "12,15" the pieces end
      // at 2 and 5; from then becomes 6, past the length of 5, and the loop stops.
      const std::size_t comma = std::min(list.find(',', from), list.size());
      std::int32_t fp = 0;
      if (ParseIntText(TrimText(list.substr(from, comma - from)), fp) && fp > 0)
        pallets.push_back(fp);
      from = comma + 1;
    }
    return new TFraktBrevKoblePalle(Owner, a.P2, pallets);
  });
}

#include "moc_FraktBrevKoblePalle.cpp"
