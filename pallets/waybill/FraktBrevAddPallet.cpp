/*
 * Lets the user put pallets on one line of a waybill, take them off again and split pallets that
 * carry several items. Typed numbers, pallet scans and the store chooser all end in AddPallet,
 * while a single crate becomes a new pallet in AddCrate. Both lock the pallet, write its lines,
 * write the pallet last and then refresh the row, the sums and the opener through
 * InsertPalletLine. The sums are computed from the shown rows, so the list must be up to date
 * before they are used. The pallet and delivery tables send their scans here while the form is
 * open, and the earlier receivers must be put back when it goes.
 */
#include "pallets/waybill/FraktBrevAddPallet.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/labels/PalleLapp.h"
#include "pallets/store/PalletStoreChooser.h"
#include "pallets/thermo/ETI_BlueTooth.h"
#include "products/MyVare.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace {

// The code reads columns of this format by position: 1 for the packages, 2 for the delivery and
// crate key, 4 for the kilos. A change of the format has to be followed in UpdateSums and
// AddCrate.
constexpr std::int16_t kLoadListFormat = 1003;  // the line's pallets and a pallet's lines
constexpr std::int16_t kPalletsOfLineList = 1004;
constexpr int kFormWidth = 800;
// The crate group beside the screen, and the gap between them.
constexpr int kCrateWidth = 200;
// Used twice, as the layout's spacing and in the width the form grows by: 200 + 4 = 204 pixels.
constexpr int kCrateGap = 4;
// The rows of a pallet's lines in the mixed-pallet dialog.
constexpr int kMixedRowHeight = 21;
constexpr int kMixedRowStep = 24;

std::string LoadingLan(const char* Text) { return LanText(Text); }

void LoadingError(const std::string& Text) {
  UiBridge().MessageDlg(LanText(Text), TMsgDlgType::Error, mbOK);
}

// The pallet line record numbers of a pallet (list 0, format 1003).
std::vector<std::int32_t> LinesOfPalletForLoading(std::int32_t PalleFp) {
  // An empty result can mean no table, no pallet number, a failed request or a pallet without
  // lines; callers can't tell these apart.
  std::vector<std::int32_t> out;
  if (!dBPalleItem || PalleFp <= 0) return out;
  TStrFpList list;
  if (!dBPalleItem->RequestList(0, kLoadListFormat, 1, PalleFp, 0, 0, "", list, false)) return out;
  for (std::int32_t i = 0; i < list.Count(); ++i)
    if (list.GetFp(i) > 0) out.push_back(list.GetFp(i));
  return out;
}

// Whether the waybill of that record number is stored (and not deleted).
bool WaybillExists(std::int32_t WaybillFp) {
  if (!dBFraktBrev || WaybillFp <= 0) return false;
  auto w = std::make_unique<TFraktBrevRecord>();
  return dBFraktBrev->GetRecord(WaybillFp, w.get()) && TdbView::IsActive(w.get());
}

// Whether the buyer's sales organisation prints a transport label for every
// pallet put on its waybills ("Automatisk adresseetikett for palle" of its
// code in "SS"). The buyer's member record names the sales organisation;
// without one, the waybill's own copy of it.
bool BuyerPrintsPalletLabels(const TFraktBrevRecord& Waybill) {
  // The waybill's copy serves only when no member record could be read. A member record with a
  // blank organisation gives false.
  std::string salesOrg;
  auto m = std::make_unique<TMedlemRecord>();
  if (dBMedlem && Waybill.BuyerFp > 0 && dBMedlem->GetRecord(Waybill.BuyerFp, m.get()))
    salesOrg = TrimText(m->SalgsOrg.get());
  else
    salesOrg = TrimText(Waybill.SalgOrg.get());
  if (!dBFK || salesOrg.empty()) return false;
  auto code = std::make_unique<TFKRecord>();
  return dBFK->GetCode("SS", salesOrg, code.get()) && SalgsOrgPrintLabel(*code);
}

}  // namespace

// ---------------------------------------------------------------------------
// TFraktBrevAddMixedPallet

TFraktBrevAddMixedPallet::TFraktBrevAddMixedPallet(QWidget* Owner, std::int32_t PalleFp,
                                                   std::int32_t PalleNr, std::int32_t LineFp,
                                                   bool PreAssign, bool ReadOnly,
                                                   const std::string& Info)
    : TOverlappedEditForm(Owner), readOnly_(ReadOnly) {
  setObjectName("FraktBrevAddMixedPallet");
  SetLanCaptions("Blandet palle", "Mixed pallet", "Blanda palle");
  TFormBuilder f(this);
  LInfo = NamedLabel(this, "LInfo", "");
  LInfo->setText(QString::fromStdString(Info));
  LInfo->setMinimumWidth(560);
  f.WideRow(LInfo);
  GPalle = new QGroupBox(this);
  GPalle->setObjectName("GPalle");
  GPalle->setTitle(QString::fromStdString(LanText("¦Palle nr ¦Pallet no ¦Palle nr ¦¦") +
                                          std::to_string(PalleNr)));
  f.WideRow(GPalle);
  // Lines that can't be read or are deleted are left out, so Rows can be shorter than the pallet's
  // list. It is filled completely before the widgets are made, and the loop below keeps references
  // into it.
  for (std::int32_t fp : LinesOfPalletForLoading(PalleFp)) {
    TPalleItemRecord l{};
    if (!dBPalleItem->ReadRecordMode2(fp, &l) || !TdbView::IsActive(&l)) continue;
    TRow r;
    r.LineFp = fp;
    r.FraktBrevItemFp = l.FraktBrevItemFp;
    r.VareFp = l.VareFp;
    r.Antall = l.Antall;
    r.KgPrEnhet = l.KgPrEnhet;
    Rows.push_back(r);
  }
  // The line grid: one row per line and an empty row at the end, each row
  // 21 pixels high and 24 below the one before, so the dialog grows by 24
  // pixels a line.
  auto* grid = new QGridLayout(GPalle);
  grid->setVerticalSpacing(kMixedRowStep - kMixedRowHeight);
  grid->setHorizontalSpacing(6);
  // The index is shared: it is the grid row, the number in the widget names and the argument of
  // Ticked and Quantity.
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    TRow& r = Rows[i];
    const int row = static_cast<int>(i);
    // Read again for the item name and unit, which a row doesn't keep.
    TPalleItemRecord l{};
    dBPalleItem->GetRecord(r.LineFp, &l);
    r.Ok = NamedCheck(GPalle, "COk" + std::to_string(i), "OK", "OK", "OK");
    r.Ok->setFixedSize(50, kMixedRowHeight);
    grid->addWidget(r.Ok, row, 0);
    const bool free = r.FraktBrevItemFp <= 0;
    r.Ok->setChecked(r.FraktBrevItemFp == LineFp || (PreAssign && free));
    r.Name = NamedLabel(GPalle, "LVare" + std::to_string(i), l.VareNavn.get());
    r.Name->setFixedSize(300, kMixedRowHeight);
    grid->addWidget(r.Name, row, 1);
    r.Quantity = NamedEdit(GPalle, "EAntall" + std::to_string(i), 70, eInt);
    r.Quantity->SetInt(r.Antall);
    r.Quantity->setFixedHeight(kMixedRowHeight);
    grid->addWidget(r.Quantity, row, 2);
    r.Unit = NamedLabel(GPalle, "LEnhet" + std::to_string(i), l.Enhet.get());
    r.Unit->setFixedSize(100, kMixedRowHeight);
    grid->addWidget(r.Unit, row, 3);
    r.Ok->setEnabled(!ReadOnly);
    r.Quantity->setReadOnly(ReadOnly);
  }
  grid->setRowMinimumHeight(static_cast<int>(Rows.size()), kMixedRowHeight);
  grid->setColumnStretch(4, 1);
  BtnOK->SetCaptions("OK", "OK", "OK");
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
}

// Reads the check box itself, so the answer is valid after exec as long as the dialog object
// lives. A row outside the list counts as not ticked.
bool TFraktBrevAddMixedPallet::Ticked(std::size_t Row) const {
  return Row < Rows.size() && Rows[Row].Ok->isChecked();
}

// Gives what the field shows now, not the stored quantity in the row; a row outside the list gives
// 0.
std::int32_t TFraktBrevAddMixedPallet::Quantity(std::size_t Row) const {
  return Row < Rows.size() ? Rows[Row].Quantity->GetInt() : 0;
}

// ---------------------------------------------------------------------------
// TFraktBrevAddPallet

TFraktBrevAddPallet::TFraktBrevAddPallet(QWidget* Owner, const TFraktBrevAddPalletArgs& Args,
                                         TPalletsAddedHandler PalletsAdded)
    : TMyOverlappedForm(Owner), args_(Args), palletsAdded_(std::move(PalletsAdded)) {
  setObjectName("FraktBrevAddPallet");
  // The form deletes itself when closed, so pointers to it must not be kept beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  SetLanCaptions("Legg til paller", "Add pallets", "Legg til pallar");

  // The screen is 800 pixels wide; the crate group, when shown, stands
  // right of it and widens the form by its width and 4 pixels.
  auto* form = new QHBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(kCrateGap);
  auto* loading = new QWidget(this);
  loading->setObjectName("pnLoading");
  loading->setFixedWidth(kFormWidth);
  form->addWidget(loading);
  auto* column = new QVBoxLayout(loading);
  column->setContentsMargins(8, 4, 8, 8);

  column->addWidget(BuildOrderGroup(loading));

  // The barcode or pallet number.
  auto* gScan = new QGroupBox(loading);
  gScan->setObjectName("GStrekkode");
  gScan->setTitle(QString::fromStdString(
      LoadingLan("¦Strekkode eller pallenr¦Bar code or pallet number¦Strekkode eller pallenr¦¦")));
  column->addWidget(gScan);
  auto* scanRow = new QHBoxLayout(gScan);
  EPalletNo = NamedEdit(gScan, "EPalletNo", 200);
  scanRow->addWidget(EPalletNo);
  BtnAddPallet = NamedButton(gScan, "BtnAddPallet", "Legg til palle", "Add pallet", "Legg til palle");
  scanRow->addWidget(BtnAddPallet);
  CPrintLabel = NamedCheck(gScan, "CPrintLabel", "Skriv transportetikett", "Print transport label",
                           "Skriv transportetikett");
  scanRow->addSpacing(10);
  scanRow->addWidget(CPrintLabel);
  scanRow->addStretch(1);

  View1 = new TView(loading);
  View1->setObjectName("View1");
  View1->setMinimumHeight(250);
  // RemoveSelected works on all selected rows, so the list has to allow more than one.
  View1->MultiSelect = true;
  column->addWidget(View1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  column->addLayout(buttons);
  BtnRemove = NamedButton(loading, "BtnRemove", "Fjern palle", "Remove pallet", "Fjern palle");
  BtnSelect = NamedButton(loading, "BtnSelect", "Velg paller", "Select pallets", "Vel pallar");
  BtnTransportLabel =
      NamedButton(loading, "BtnTransportLabel", "Transportlapp", "Transportlabel", "Transportlapp");
  BtnShowPallet = NamedButton(loading, "BtnShowPallet", "Vis palle", "Show pallet", "Vis palle");
  CSkannKasser = NamedCheck(loading, "CSkannKasser", "Skanne kasser inn som paller",
                            "Scan boxes and make palllets", "Skanne kassar inn som pallar");
  BtnClose = NamedButton(loading, "BtnClose", "Lukk", "Close", "Lukk");
  for (QWidget* w : std::initializer_list<QWidget*>{BtnRemove, BtnSelect, BtnTransportLabel,
                                                    BtnShowPallet, BtnClose})
    buttons->addWidget(w);
  buttons->addSpacing(4);
  buttons->addWidget(CSkannKasser);
  buttons->addStretch(1);

  // Built in the constructor even though it starts hidden, because AddCrate and the scan handler
  // use its fields whether it is shown or not.
  form->addWidget(BuildCrateGroup(), 0, Qt::AlignTop);
  crateWidth_ = kCrateWidth + kCrateGap;

  resize(sizeHint().expandedTo(QSize(kFormWidth, 490)));

  TempTimer = new QTimer(this);
  TempTimer->setObjectName("TempTimer");
  // A fresh thermometer reading reaches the measured field within about a third of a second.
  TempTimer->setInterval(300);
  connect(TempTimer, &QTimer::timeout, this, [this] { TemperatureTick(); });
  TempTimer->start();

  connect(BtnAddPallet, &QPushButton::clicked, this, [this] { AddByNumber(); });
  connect(EPalletNo, &QLineEdit::returnPressed, this, [this] { AddByNumber(); });
  connect(BtnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(BtnSelect, &QPushButton::clicked, this, [this] { SelectPallets(); });
  connect(BtnTransportLabel, &QPushButton::clicked, this, [this] { PrintTransportLabels(); });
  connect(BtnShowPallet, &QPushButton::clicked, this, [this] { ShowPallet(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(CSkannKasser, &QCheckBox::clicked, this, [this] { CrateGroupToggled(); });
  connect(BtnAddKasse, &QPushButton::clicked, this, [this] { AddCrate(); });
  View1->OwnerListDoubleClicked = [this](TView*, std::int32_t Row, std::int32_t) {
    ChangePalletLines(Row);
  };

  // What the opener gave.
  LVare->setText(QString::fromStdString(ItemText()));
  LAntBestillt->setText(QString::number(args_.Line.Antall));
  // Ordered kilos are the ordered packages times the kilos per unit: 40 packages of 5 kg show 200.
  LKgBestillt->setText(QString::fromStdString(FloatText(0, args_.Line.Antall * args_.KgPrEnhet)));
  EOrdreNr->SetStr(args_.OrdreNr);
  ELevAnmerk->SetStr(args_.LevAnmerk);
  // A temperature of 0 stands for not given and leaves the field blank.
  if (std::fabs(args_.TransportTemp) > 0.0001) ETransportTemp->SetFloat(args_.TransportTemp);
  CPrintLabel->setChecked(BuyerPrintsPalletLabels(args_.FraktBrev));
  if (args_.ReadOnly) {
    // Kept off whatever the user's level (level -2: not enabled by level).
    for (TMyBitBtn* b : {BtnRemove, BtnSelect, BtnAddPallet, BtnAddKasse}) {
      // The buttons are held off in two ways, and the methods behind them test ReadOnly
      // themselves, since scans can reach AddPallet without a button.
      b->SetUserLevel(-2);
      b->setEnabled(false);
    }
  }
  FillList();

  // The scan slots of the pallet and delivery tables, until the form closes.
  if (dBPalle) {
    // The earlier receiver is kept and put back later, so a form below this one gets its scans
    // again. The new receiver holds a pointer to this form and must not outlive it.
    oldPalletSlot_ = dBPalle->OnBarcode;
    dBPalle->OnBarcode = [this](TdbView&, std::int32_t Fp, const std::string& Code,
                                const std::string&) { PalletScanned(Fp, Code); };
  }
  if (dBLevering) {
    oldDeliverySlot_ = dBLevering->OnBarcode;
    dBLevering->OnBarcode = [this](TdbView&, std::int32_t Fp, const std::string&,
                                   const std::string& Extra) { DeliveryScanned(Fp, Extra); };
  }
  // Set even when a table is absent; ReleaseScanSlots tests each table for itself.
  slotsHeld_ = true;
}

QGroupBox* TFraktBrevAddPallet::BuildOrderGroup(QWidget* Parent) {
  // The order: the item, its figures ordered and delivered, the order's
  // reference and note and the temperatures.
  auto* gOrder = new QGroupBox(Parent);
  gOrder->setObjectName("GBestilling");
  gOrder->setTitle(QString::fromStdString(LoadingLan("¦Bestilling¦Order¦Bestilling¦¦")));
  auto* orderRows = new QVBoxLayout(gOrder);
  LVare = NamedLabel(gOrder, "LVare", "");
  LVare->setMinimumWidth(560);
  orderRows->addWidget(LVare);
  auto* orderLine = new QHBoxLayout;
  orderRows->addLayout(orderLine);
  auto* figures = new QGridLayout;
  figures->setHorizontalSpacing(10);
  figures->setVerticalSpacing(1);
  orderLine->addLayout(figures);
  figures->addWidget(NamedLabel(gOrder, "", "Bestilt", "Ordered", "Bestilt"), 0, 1, Qt::AlignRight);
  figures->addWidget(NamedLabel(gOrder, "", "Levert", "Delivered", "Levert"), 0, 2, Qt::AlignRight);
  figures->addWidget(NamedLabel(gOrder, "", "Antall", "Items", "Tal"), 1, 0);
  figures->addWidget(NamedLabel(gOrder, "", "Kg", "Kg", "Kg"), 2, 0);
  figures->addWidget(NamedLabel(gOrder, "", "Paller", "Pallets", "Pallar"), 3, 0);
  // The figures of the order, right-aligned under their heads.
  const struct {
    // A reference to the member pointer, so the loop below sets the form's own label fields and
    // not copies of them.
    QLabel*& label;
    const char* name;
    int row, column;
  } cells[] = {{LAntBestillt, "LAntBestillt", 1, 1}, {LAntLevert, "LAntLevert", 1, 2},
               {LKgBestillt, "LKgBestillt", 2, 1},   {LKgLevert, "LKgLevert", 2, 2},
               {LPallerLevert, "LPallerLevert", 3, 2}};
  for (const auto& c : cells) {
    c.label = NamedLabel(gOrder, c.name, "");
    c.label->setMinimumWidth(70);
    c.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(c.label, c.row, c.column);
  }
  orderLine->addSpacing(20);
  auto* reference = new QGridLayout;
  orderLine->addLayout(reference);
  EOrdreNr = NamedEdit(gOrder, "EOrdreNr", 160);
  AddCaptioned(reference, 0, 0, "¦Ordre Nr¦Order no¦Ordre Nr¦¦", EOrdreNr);
  ELevAnmerk = NamedEdit(gOrder, "ELevAnmerk", 250);
  AddCaptioned(reference, 1, 0, "¦Anmerk¦Remark¦Anmerk¦¦", ELevAnmerk);
  reference->setRowStretch(2, 1);
  orderLine->addStretch(1);
  // The temperatures, each captioned on two lines.
  auto* temperatures = new QGridLayout;
  orderLine->addLayout(temperatures);
  // The two fields must exist before the table below, which copies their pointers, unlike the
  // label table above that holds references.
  ETransportTemp = NamedEdit(gOrder, "ETransportTemp", 60, eReal);
  ETemp1 = NamedEdit(gOrder, "ETemp1", 60, eReal);
  const struct {
    const char *firstBokmal, *firstEnglish, *secondBokmal, *secondEnglish;
    TMyEdit* field;
  } temps[] = {{"Transport", "Transport", "Temperatur", "Temperature", ETransportTemp},
               {"Temperatur", "Temperature", "Målt", "Measured", ETemp1}};
  for (int i = 0; i < 2; ++i) {
    const auto& t = temps[i];
    auto* caption = new QVBoxLayout;
    caption->setSpacing(0);
    caption->addWidget(NamedLabel(gOrder, "", t.firstBokmal, t.firstEnglish, t.firstBokmal));
    caption->addWidget(NamedLabel(gOrder, "", t.secondBokmal, t.secondEnglish, t.secondBokmal));
    temperatures->addLayout(caption, i, 0);
    temperatures->addWidget(t.field, i, 1);
  }
  return gOrder;
}

QGroupBox* TFraktBrevAddPallet::BuildCrateGroup() {
  // The crate group (hidden at first), right of the rest.
  GAddKasse = new QGroupBox(this);
  GAddKasse->setObjectName("GAddKasse");
  GAddKasse->setTitle(QString::fromStdString(LoadingLan("¦Kasse-strekkode¦Box bar code¦Kasse-strekkode¦¦")));
  GAddKasse->setFixedWidth(kCrateWidth);
  auto* crate = new QGridLayout(GAddKasse);
  ELevNr = NamedEdit(GAddKasse, "ELevNr", 100, eInt);
  AddCaptioned(crate, 0, 0, "¦Lev.Nr¦Del.No¦Lev.Nr¦¦", ELevNr);
  EKasseNr = NamedEdit(GAddKasse, "EKasseNr", 100, eInt);
  AddCaptioned(crate, 1, 0, "¦Kasse¦Box¦Kasse¦¦", EKasseNr);
  BtnAddKasse = NamedButton(GAddKasse, "BtnAddKasse", "Legg til kasse", "Add box", "Legg til kasse");
  crate->addWidget(BtnAddKasse, 2, 0, 1, 2);
  // Crates have their own choice of label, apart from the one used for whole pallets.
  CPrintLabel2 = NamedCheck(GAddKasse, "CPrintLabel2", "Skriv transportetikett",
                            "Print transport label", "Skriv transportetikett");
  crate->addWidget(CPrintLabel2, 3, 0, 1, 2);
  GAddKasse->hide();
  return GAddKasse;
}

// Covers a form that is destroyed without being closed first, for instance together with its
// owner.
TFraktBrevAddPallet::~TFraktBrevAddPallet() { ReleaseScanSlots(); }

void TFraktBrevAddPallet::ReleaseScanSlots() {
  // Makes a second call do nothing. Without it the destructor, running after closeEvent, would
  // overwrite a receiver that another form has set in between.
  if (!slotsHeld_) return;
  slotsHeld_ = false;
  if (dBPalle) dBPalle->OnBarcode = oldPalletSlot_;
  if (dBLevering) dBLevering->OnBarcode = oldDeliverySlot_;
}

// The timer and scans are stopped first, so nothing changes the form while it closes. The last
// Report carries the order number, remark and temperature typed since the latest pallet change.
void TFraktBrevAddPallet::closeEvent(QCloseEvent* Event) {
  TempTimer->stop();
  ReleaseScanSlots();
  Report();
  TMyOverlappedForm::closeEvent(Event);
}

// Number and name fall back separately: each comes from the item record if it has one and
// otherwise from the waybill line.
std::string TFraktBrevAddPallet::ItemText() const {
  std::string nr = TrimText(args_.Vare.VareNr.get());
  if (nr.empty()) nr = TrimText(args_.Line.VareNr.get());
  std::string name = TrimText(args_.Vare.Navn.get());
  if (name.empty()) name = TrimText(args_.Line.VareTekst.get());
  return nr + " " + name;
}

void TFraktBrevAddPallet::FillList() {
  View1->ClearAll();
  if (!dBPalleItem) return;
  // Asks for the pallets of this waybill line and item, one row per pallet. The sums are taken
  // from these rows and so come after.
  dBPalleItem->RequestView(kPalletsOfLineList, kLoadListFormat, 1, args_.Line.Header.RecNo, 0, 0,
                           TrimText(args_.Line.VareNr.get()), *View1);
  UpdateSums();
}

// Keeps the totals that Report sends and MoreThanOrderedAgreed compares with the order. It has to
// run after each change of rows, or the question about too many packages rests on old figures.
void TFraktBrevAddPallet::UpdateSums() {
  double kg = 0, quantity = 0;
  const std::int32_t n = View1->LineCount();
  for (std::int32_t i = 0; i < n; ++i) {
    kg += View1->CellFloat(i, 4);
    quantity += View1->CellFloat(i, 1);
  }
  kgLevert_ = kg;
  // The cells are read as floating-point numbers, so the total is rounded, not cut, to get the
  // whole count back.
  antallLevert_ = static_cast<std::int32_t>(std::llround(quantity));
  LKgLevert->setText(QString::fromStdString(FloatText(0, kg)));
  LAntLevert->setText(QString::number(antallLevert_));
  LPallerLevert->setText(QString::number(n));
}

// Hands over complete totals, not the change since the last call, so the opener must replace its
// figures and not add to them. It can get the same figures more than once.
void TFraktBrevAddPallet::Report() {
  if (!palletsAdded_) return;
  TFraktBrevAddPalletResult r;
  r.AntallLevert = antallLevert_;
  r.KgLevert = kgLevert_;
  r.OrdreNr = EOrdreNr->GetStr();
  r.LevAnmerk = ELevAnmerk->GetStr();
  r.TransportTemp = ETransportTemp->GetFloat();
  palletsAdded_(r);
}

std::vector<std::int32_t> TFraktBrevAddPallet::PalletLineFps(std::int32_t PalleFp) {
  return LinesOfPalletForLoading(PalleFp);
}

// Asks the server for one pallet's row in the format the list was filled with, so the text fits
// the same columns. On failure Text is empty and the result false.
bool TFraktBrevAddPallet::FetchLineText(std::int32_t PalleFp, std::string& Text) {
  Text.clear();
  if (!dBLink || !dBPalle || dBPalle->TableNo == 0) return false;
  std::int32_t i1 = kLoadListFormat, i2 = args_.Line.Header.RecNo, i3 = PalleFp;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(dBPalle->TableNo, PalleFn::LineText, i1, i2, i3, s1, s2, s3))
    return false;
  Text = s1;
  return true;
}

void TFraktBrevAddPallet::InsertPalletLine(std::int32_t PalleFp) {
  std::string text;
  if (!FetchLineText(PalleFp, text)) return;
  std::int32_t row = -1;
  // A pallet already in the list, such as a mixed one getting more lines, loses its old row first.
  // It would otherwise be there twice and be counted twice in the sums.
  if (View1->FindFp(PalleFp, row)) View1->DeleteLine(row);
  View1->InsertLine(0, text, PalleFp);
  View1->UnselectAll();
  View1->SelectLine(0);
  View1->AddToSelection(0);
  UpdateSums();
  Report();
}

// Does nothing without thermometers or a fresh reading, so a value typed by hand stays until the
// next reading comes in.
void TFraktBrevAddPallet::TemperatureTick() {
  double t = 0;
  if (TETI_BlueTooth* eti = EtiThermometers(); eti && eti->LastFreshTemperature(t))
    ETemp1->SetFloat(t);
}

// ---- adding ------------------------------------------------------------------------

void TFraktBrevAddPallet::AddByNumber() {
  if (args_.ReadOnly || !dBPalle) return;
  const std::string text = TrimText(EPalletNo->GetStr());
  std::int32_t number = 0, prefix = 0;
  // An SSCC carries both the pallet number and the company prefix. A typed number has no prefix,
  // so that one comes from the current context below.
  if (IsSsccScan(text)) {
    number = PalletNoFromSscc(text);
    prefix = PrefixFromSscc(Gs1PrefixLength(), text);
  } else {
    std::int64_t n = 0;
    // Text that is no number, zero, negative or above 2147483647 is ignored and left in the field.
    // The wide parse comes first, so 3000000000 is seen as too large and not wrapped.
    if (!ParseInt64Text(text, n) || n <= 0 || n > 0x7FFFFFFF) return;
    number = static_cast<std::int32_t>(n);
    const TPalletContext ctx = TdBPalle::CurrentContext();
    // When working as a packing house that has a prefix of its own, that one is used; otherwise
    // the general prefix.
    prefix = ctx.ErPakkeri && ctx.PakkeriGs1Prefix > 0 ? ctx.PakkeriGs1Prefix : ctx.Gs1Prefix;
  }
  std::int32_t fp = dBPalle->FindPalletFp(number, prefix);
  // A pallet not found under the prefix is looked up once more with prefix 0. The search is not
  // repeated when the first one already used 0.
  if (fp <= 0 && prefix > 0) fp = dBPalle->FindPalletFp(number, 0);
  // Emptied whether the pallet was found or not, so the next scan starts in a clean field.
  EPalletNo->SetStr("");
  if (fp <= 0) {
    LoadingError(LanText("¦Kan ikke finne palle nummer¦Can not find pallet no¦Kan ikkje finna palle nummer¦¦ ") +
                 std::to_string(number));
    return;
  }
  AddPallet(fp);
}

// Locks the pallet, decides whether it goes on whole or line by line, and writes the lines first
// and the pallet last. All refusals and questions come before the first line is written, so
// leaving early needs no more than UnlockRecord, and a new early return must do that too.
void TFraktBrevAddPallet::AddPallet(std::int32_t PalleFp) {
  if (args_.ReadOnly || !dBPalle || !dBPalleItem) return;
  auto p = std::make_unique<TPalleRecord>();
  if (!dBPalle->ReadAndCheckLock(PalleFp, p.get())) return;
  const std::int32_t waybillFp = args_.FraktBrev.Header.RecNo;
  const std::int32_t lineFp = args_.Line.Header.RecNo;
  // A pallet wholly on a waybill is refused. A mixed pallet partly loaded
  // goes on further lines of its own waybill only: one pallet leaves on one
  // truck.
  const bool partlyOnOther = p->FraktBrevFp > 0 && p->FraktBrevFp != waybillFp &&
                             dBPalleItem->PalletLinesLinked(PalleFp) && WaybillExists(p->FraktBrevFp);
  // Two cases are refused: lines on another waybill that still exists, and a pallet already wholly
  // on a waybill. A pallet partly loaded on this waybill passes and is split below.
  if (p->FraktBrevFp > 0 && (partlyOnOther || dBPalleItem->PalletOnWaybill(PalleFp))) {
    dBPalle->UnlockRecord(p.get());
    const std::string nr = std::to_string(p->PalleNr);
    if (p->FraktBrevFp == waybillFp) {
      LoadingError(LanText("¦Palle¦Pallet¦¦ ") + nr +
                   LanText(" ¦er allerede på dette fraktbrevet¦is already on this consignment note¦"
                           "er allerede på dette fraktbrevet¦¦"));
    } else {
      auto other = std::make_unique<TFraktBrevRecord>();
      if (dBFraktBrev) dBFraktBrev->GetRecord(p->FraktBrevFp, other.get());
      LoadingError(LanText("¦Palle¦Pallet¦¦ ") + nr +
                   LanText(" ¦kan ikke brukes, den hører til fraktbrev¦can not be used, belongs to¦"
                           "kan ikkje brukast, høyrer til¦¦ ") +
                   std::to_string(other->FraktBrevNr) + " " + TrimText(other->BuyerName.get()));
    }
    return;
  }
  // A pallet whose lines are partly on waybill lines already, or that
  // carries more than one item, is split line by line; any other goes on
  // this line whole.
  const std::vector<std::int32_t> lineFps = PalletLineFps(PalleFp);
  std::vector<std::int32_t> itemsOnPallet;
  // The lines are read without a lock here, just to add up the packages and collect the different
  // items.
  std::int32_t packages = 0;
  for (std::int32_t fp : lineFps) {
    TPalleItemRecord l{};
    if (!dBPalleItem->ReadRecordMode2(fp, &l)) continue;
    packages += l.Antall;
    if (std::find(itemsOnPallet.begin(), itemsOnPallet.end(), l.VareFp) == itemsOnPallet.end())
      itemsOnPallet.push_back(l.VareFp);
  }
  // Two unlinked lines of the same item are not mixed and go on whole. Two different items, or one
  // line already linked, open the dialog.
  const bool mixed = dBPalleItem->PalletLinesLinked(PalleFp) || itemsOnPallet.size() > 1;
  // A whole pallet that packs more than the line ordered asks first.
  if (!mixed && !MoreThanOrderedAgreed(packages)) {
    dBPalle->UnlockRecord(p.get());
    return;
  }
  // In memory until WriteRecord at the end.
  p->FraktBrevFp = waybillFp;
  dBPalle->SetPalletPosition(*p);
  const double measured = ETemp1->GetFloat();
  // 0 stands for no measurement, so the pallet keeps its earlier temperature and time.
  if (std::fabs(measured) > 0.0002) {
    p->TempUt = measured;
    p->TempUtTid = NowDateTime();
  }
  const std::string user = TrimText(CurrentUser.Code.get());
  if (!mixed) {
    p->DatoSendt = args_.Dato;
    p->SendtAv.set(user);
    std::int32_t sum = 0, vareFp = 0;
    bool first = true;
    for (std::int32_t fp : lineFps) {
      TPalleItemRecord l{};
      if (!dBPalleItem->ReadAndCheckLock(fp, &l)) continue;
      l.FraktBrevItemFp = lineFp;
      l.Hovedlinje = first ? 1 : 0;
      // A whole pallet holds a single item here, so the first line's item is right for the total
      // taken from stock.
      if (first) vareFp = l.VareFp;
      first = false;
      // Only lines that were really stored count towards the stock change.
      if (dBPalleItem->WriteRecord(&l)) sum += l.Antall;
    }
    // The boxes leave the stock.
    if (sum > 0 && vareFp > 0 && dBVare) {
      dBVare->ChangeStock(vareFp, -sum);
      if (ETransportTemp->GetFloat() < 0.001) {
        auto v = std::make_unique<TVareRecord>();
        if (dBVare->GetRecord(vareFp, v.get())) ETransportTemp->SetFloat(v->Temperatur);
      }
    }
  } else {
    // A mixed pallet: the user splits its lines.
    TFraktBrevAddMixedPallet dialog(
        this, PalleFp, p->PalleNr, lineFp, true, false,
        LanText("¦Lever varer for¦Deliver items for¦Lever varar for¦¦ ") + ItemText());
    dialog.move(x() + 150, y() + 100);
    // Cancelling leaves the pallet and its lines as stored; only the lock is given back.
    if (dialog.exec() != QDialog::Accepted) {
      dBPalle->UnlockRecord(p.get());
      return;
    }
    // The packages the rows put on this line beyond what was on it.
    std::int32_t added = 0;
    for (std::size_t i = 0; i < dialog.Rows.size(); ++i) {
      TPalleItemRecord l{};
      if (!dialog.Ticked(i) || !dBPalleItem->ReadRecordMode2(dialog.Rows[i].LineFp, &l)) continue;
      // What is on this line already is part of the delivered total, so only the difference
      // counts. A line raised from 10 to 15 adds 5 and a free line of 20 adds 20, which makes 25.
      added += dialog.Quantity(i) - (l.FraktBrevItemFp == lineFp ? l.Antall : 0);
    }
    if (!MoreThanOrderedAgreed(added)) {
      dBPalle->UnlockRecord(p.get());
      return;
    }
    p->DatoSendt = args_.Dato;
    p->SendtAv.set(user);
    for (std::size_t i = 0; i < dialog.Rows.size(); ++i) {
      const auto& row = dialog.Rows[i];
      TPalleItemRecord l{};
      if (!dBPalleItem->ReadAndCheckLock(row.LineFp, &l)) continue;
      const std::int32_t quantity = dialog.Quantity(i);
      const std::int32_t wasOnThisLine = l.FraktBrevItemFp == lineFp ? l.Antall : 0;
      l.Antall = quantity;
      l.Hovedlinje = i == 0 ? 1 : 0;
      std::int32_t stockChange = 0;
      // Stock moves by what changes for this waybill line. With 10 packages on it before, a ticked
      // row of 15 takes 5 more out, and an unticked row puts the 10 back. An unticked row that was
      // not on this line changes no stock.
      if (dialog.Ticked(i)) {
        l.FraktBrevItemFp = lineFp;
        stockChange = -(quantity - wasOnThisLine);
      } else if (l.FraktBrevItemFp == lineFp) {
        l.FraktBrevItemFp = 0;
        stockChange = wasOnThisLine;
      }
      // One line left free is enough to clear the sent date, since part of the pallet has not
      // left.
      if (l.FraktBrevItemFp <= 0) p->DatoSendt = 0;
      if (dBPalleItem->WriteRecord(&l) && stockChange != 0 && row.VareFp > 0 && dBVare)
        dBVare->ChangeStock(row.VareFp, stockChange);
    }
  }
  // The row is shown only once the pallet itself is stored.
  if (dBPalle->WriteRecord(p.get())) InsertPalletLine(PalleFp);
  if (CPrintLabel->isChecked() && dBFraktBrev)
    dBFraktBrev->PrintPalletTransportLabel(this, args_.FraktBrev, false, PalleFp, args_.Line);
  // Emptied so that the next pallet doesn't get this one's measurement.
  ETemp1->SetFloat(0);
  ETemp1->SetStr("");
}

bool TFraktBrevAddPallet::MoreThanOrderedAgreed(std::int32_t Packages) {
  const std::int32_t ordered = args_.Line.Antall;
  const std::int32_t after = antallLevert_ + Packages;
  // No question when nothing was ordered, nothing is added or the order is not exceeded. With 100
  // ordered and 80 delivered, 20 more gives exactly 100 and passes, while 30 gives 110 and asks.
  if (ordered <= 0 || Packages <= 0 || after <= ordered) return true;
  return UiBridge().MessageDlg(LanText("¦Bestilt¦Ordered¦Bestilt¦¦ ") + std::to_string(ordered) + ", " +
                                   LanText("¦levert med denne pallen¦delivered with this pallet"
                                           "¦levert med denne pallen¦¦ ") +
                                   std::to_string(after) + "\r\n\r\n" + LanText("¦Fortsette¦Continue¦¦ ?"),
                               TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

// ---- the scan slots -------------------------------------------------------------------

void TFraktBrevAddPallet::PalletScanned(std::int32_t Fp, const std::string& Code) {
  const std::string code = TrimText(Code);
  // Goes through the field and the button, so a scan runs the same path as a typed number. A
  // disabled button ignores click, which keeps a read-only form unchanged.
  if (IsSsccScan(code)) {
    EPalletNo->SetStr(code);
    BtnAddPallet->click();
    return;
  }
  // The pallet's own record barcode names the pallet itself.
  if (Fp > 0) AddPallet(Fp);
}

void TFraktBrevAddPallet::DeliveryScanned(std::int32_t Fp, const std::string& ExtraCode) {
  if (Fp <= 0 || !dBLevering) return;
  auto d = std::make_unique<TLeveringRecord>();
  if (!dBLevering->GetRecord(Fp, d.get())) return;
  std::int64_t crate = 0;
  // The crate number follows after the first three characters: "xxx12" gives 12. A shorter or
  // unreadable text gives 0, which AddCrate answers with its message about the missing box number.
  const std::string extra = ExtraCode.size() > 3 ? ExtraCode.substr(3) : std::string();
  if (!ParseInt64Text(TrimText(extra), crate)) crate = 0;
  ELevNr->SetInt(d->LeveringNr);
  EKasseNr->SetInt(static_cast<std::int32_t>(crate));
  BtnAddKasse->click();
}

// ---- removing and changing ------------------------------------------------------------

void TFraktBrevAddPallet::RemoveSelected() {
  if (args_.ReadOnly || !dBPalle || !dBPalleItem) return;
  if (!View1->RequireSelection(windowTitle().toStdString())) return;
  const std::int32_t count = View1->SelectedCount();
  if (UiBridge().MessageDlg(LanText("¦Fjerne¦Remove¦¦ ") + std::to_string(count) +
                                LanText(" ¦paller¦pallets¦¦"),
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // The record numbers are collected first, because rows are deleted inside the loop and the
  // selection would shift.
  std::vector<std::int32_t> fps;
  std::int32_t row = -1, fp = 0;
  while (View1->NextSelectedFp(row, fp)) fps.push_back(fp);
  const std::int32_t lineFp = args_.Line.Header.RecNo;
  const std::string log = TrimText(CurrentUser.Code.get()) + " Removed " +
                          DateTimeText(true, NowDateTime());
  for (std::int32_t palleFp : fps) {
    auto p = std::make_unique<TPalleRecord>();
    if (dBPalle->ReadAndCheckLock(palleFp, p.get())) {
      // What was on this line goes back into stock.
      std::vector<std::pair<std::int32_t, std::int32_t>> back;
      for (std::int32_t lfp : PalletLineFps(palleFp)) {
        TPalleItemRecord l{};
        if (dBPalleItem->ReadRecordMode2(lfp, &l) && l.FraktBrevItemFp == lineFp && l.VareFp > 0 &&
            l.Antall != 0)
          back.emplace_back(l.VareFp, l.Antall);
      }
      p->DatoSendt = 0;
      p->SendtAv.set("");
      // The cleared sent fields are stored while the lock is kept, so the pallet stays ours while
      // its lines are taken off.
      dBPalle->WriteKeepLock(p.get());
      const std::int32_t removed = dBPalleItem->RemoveFromFraktbrevItem(palleFp, lineFp, log);
      if (removed > 0 && dBVare)
        for (const auto& [vareFp, n] : back) dBVare->ChangeStock(vareFp, n);
      // The pallet lets go of its waybill only when none of its lines is on one any more; a mixed
      // pallet still partly loaded stays bound.
      if (dBPalleItem->CountLinesOnWaybill(palleFp) == 0) p->FraktBrevFp = 0;
      dBPalle->WriteRecord(p.get());
      if (dBFraktBrev) dBFraktBrev->UpdateFromPallet(palleFp);
    }
    std::int32_t r = -1;
    if (View1->FindFp(palleFp, r)) View1->DeleteLine(r);
  }
  UpdateSums();
  Report();
}

void TFraktBrevAddPallet::ChangePalletLines(std::int32_t Row) {
  if (!dBPalle || !dBPalleItem || Row < 0 || Row >= View1->LineCount()) return;
  const std::int32_t palleFp = View1->LineFp(Row);
  auto p = std::make_unique<TPalleRecord>();
  if (!dBPalle->ReadAndCheckLock(palleFp, p.get())) return;
  const std::int32_t lineFp = args_.Line.Header.RecNo;
  // Free lines start unticked here, unlike in AddPallet, so confirming the dialog unchanged links
  // no further lines.
  TFraktBrevAddMixedPallet dialog(
      this, palleFp, p->PalleNr, lineFp, false, args_.ReadOnly,
      LanText("¦Leverte varer for¦Delivered items for¦Leverte varar for¦¦ ") + ItemText());
  dialog.move(x() + 150, y() + 100);
  // A read-only form may open the dialog to look, but nothing is written even on OK.
  if (dialog.exec() != QDialog::Accepted || args_.ReadOnly) {
    dBPalle->UnlockRecord(p.get());
    return;
  }
  for (std::size_t i = 0; i < dialog.Rows.size(); ++i) {
    TPalleItemRecord l{};
    if (!dBPalleItem->ReadAndCheckLock(dialog.Rows[i].LineFp, &l)) continue;
    l.Antall = dialog.Quantity(i);
    if (dialog.Ticked(i))
      l.FraktBrevItemFp = lineFp;
    else if (l.FraktBrevItemFp == lineFp)
      l.FraktBrevItemFp = 0;
    // Same rule as when adding: a single free line clears the pallet's sent date.
    if (l.FraktBrevItemFp <= 0) p->DatoSendt = 0;
    dBPalleItem->WriteRecord(&l);
  }
  if (dBPalle->WriteRecord(p.get())) {
    // Quantities of several lines can have changed, so the whole list is fetched again and the
    // sums with it.
    FillList();
    Report();
  }
}

// ---- choosing, labels, showing ---------------------------------------------------------

void TFraktBrevAddPallet::SelectPallets() {
  if (args_.ReadOnly) return;
  std::vector<std::int32_t> fps;
  if (!ChoosePalletsInStore(this, TrimText(args_.Line.VareNr.get()), fps)) return;
  // Each pallet goes through the full checks and questions of AddPallet, and a refusal of one
  // doesn't stop the rest.
  for (std::int32_t fp : fps) AddPallet(fp);
}

void TFraktBrevAddPallet::PrintTransportLabels() {
  if (!dBFraktBrev) return;
  // The labels are printed from the form's copy of the line, so the temperature now in the field
  // is put there first.
  args_.Line.TransportTemp = ETransportTemp->GetFloat();
  std::vector<std::int32_t> fps;
  // Takes all rows of the list, not just the selected ones.
  for (std::int32_t i = 0; i < View1->LineCount(); ++i)
    if (View1->LineFp(i) > 0) fps.push_back(View1->LineFp(i));
  dBFraktBrev->PrintTransportLabels(this, args_.FraktBrev, true, fps, &args_.Line, {});
}

void TFraktBrevAddPallet::ShowPallet() {
  if (!dBPalle || !View1->RequireOneSelected(windowTitle().toStdString())) return;
  std::int32_t row = -1, fp = 0;
  if (!View1->NextSelectedFp(row, fp) || fp <= 0) return;
  TRecordEditForm* f = dBPalle->OpenEditFormByFp(nullptr, fp, y() + 100, x() + 100, "");
  auto* w = dynamic_cast<QWidget*>(f);
  if (!w) return;
  // When the pallet's form goes, its line is fetched again.
  QPointer<TFraktBrevAddPallet> self(this);
  connect(w, &QObject::destroyed, this, [self, fp] {
    if (!self) return;
    std::string text;
    std::int32_t r = -1;
    // The row is looked up again by record number, since it may have moved or been removed while
    // the pallet's form was open.
    if (self->View1->FindFp(fp, r) && self->FetchLineText(fp, text)) {
      self->View1->SetLine(r, text, fp);
      self->View1->SelectLine(r);
      self->UpdateSums();
    }
  });
  w->move(x() + 100, y() + 100);
  w->show();
}

// ---- crates ----------------------------------------------------------------------------

void TFraktBrevAddPallet::CrateGroupToggled() {
  const bool on = CSkannKasser->isChecked();
  // Without this test a repeated call with the same state would change the width by 204 pixels
  // once more.
  if (on == GAddKasse->isVisible()) return;
  GAddKasse->setVisible(on);
  // The form's smallest size follows the group at once, so it may narrow.
  layout()->activate();
  resize(width() + (on ? crateWidth_ : -crateWidth_), height());
}

bool TFraktBrevAddPallet::LoadDeliveryByNumber(std::int32_t LeveringNr) {
  // The old delivery is dropped before the search, so a failed one can't leave it behind for
  // AddCrate to use.
  deliveryLoaded_ = false;
  delivery_ = TLeveringRecord{};
  if (!dBLevering) return false;
  const auto today = static_cast<std::int32_t>(DayNumberToday());
  // The search widens in steps back from today, so a delivery found within 90 days is taken before
  // an older one with the same number.
  for (std::int32_t days : {90, 180, 360}) {
    std::int32_t count = 0;
    const std::int32_t fp = dBLevering->FindLeveringByNr(0, LeveringNr, today - days, today, count);
    if (fp > 0 && dBLevering->GetRecord(fp, &delivery_)) {
      deliveryLoaded_ = true;
      ELevNr->SetInt(delivery_.LeveringNr);
      return true;
    }
  }
  delivery_ = TLeveringRecord{};
  return false;
}

// Makes a pallet of its own for one crate, with a single line of one package. The checks come
// first, then the pallet is stored to get its number, then the line, and then the pallet again
// with its final data.
void TFraktBrevAddPallet::AddCrate() {
  if (args_.ReadOnly || !dBPalle || !dBPalleItem) return;
  const std::int32_t levNr = ELevNr->GetInt();
  if (levNr <= 0) return;
  // The loaded delivery is used again while the number stays the same, so scanning many crates of
  // one delivery looks it up once.
  if (!deliveryLoaded_ || levNr != delivery_.LeveringNr) LoadDeliveryByNumber(levNr);
  if (!deliveryLoaded_) {
    LoadingError("¦Levering er ikke funnen¦Delivery not found¦Levering er ikkje funnen¦¦");
    return;
  }
  // The line's item goes first; the item record given by the opener serves when the line has none.
  const std::int32_t vareFp = args_.Line.VareFp > 0 ? args_.Line.VareFp : args_.Vare.Header.RecNo;
  if (vareFp <= 0) {
    LoadingError("¦Vare på bestilling mangler¦Item not found¦Vare mangler på bestilling¦¦");
    return;
  }
  const std::int32_t crate = EKasseNr->GetInt();
  if (crate <= 0) {
    LoadingError("¦Kassenummer er ikke valgt¦Box number not selected¦Kassenummer er ikkje valgt¦¦");
    return;
  }
  // More crates than the delivery has is allowed after a yes: for a delivery of 20, crate 21 asks
  // and crate 20 does not.
  if (crate > delivery_.AntKasser &&
      UiBridge().MessageDlg(LanText("¦Levering har bare¦Delivery has only¦Levering har berre¦¦ ") +
                                FloatText(1, delivery_.AntKasser) +
                                LanText(" ¦kasser¦boxes¦kassar¦¦") + "\r\n\r\n" +
                                LanText("¦Fortsette¦Continue¦¦ ?"),
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // A crate already on the line is not added again.
  const std::string key = std::to_string(delivery_.LeveringNr) + "-" + std::to_string(crate);
  for (std::int32_t i = 0; i < View1->LineCount(); ++i)
    if (TrimText(View1->Cell(i, 2)) == key) {
      View1->UnselectAll();
      return;
    }
  auto p = std::make_unique<TPalleRecord>();
  dBPalle->InitRecord(p.get());
  // The new pallet must be stored before its line, which needs the pallet's record number. The
  // lock is kept because the pallet is written again below.
  if (!dBPalle->WriteKeepLock(p.get()) || p->Header.RecNo <= 0) return;
  double kg = 0;
  std::int32_t weighedFp = 0;
  if (dBKasseVegd) dBKasseVegd->FindCrate(delivery_.Header.RecNo, crate, kg, weighedFp);
  // A crate without a weight of its own gets the delivery's kilos per crate. The negated test
  // catches a value that is not a number as well.
  if (!(kg > 0.01)) kg = delivery_.KgPrKasse;
  auto v = std::make_unique<TVareRecord>();
  if (dBVare) dBVare->GetRecord(vareFp, v.get());
  const std::string subGroup = TrimText(delivery_.Undergruppe.get());
  TPalleItemRecord l{};
  dBPalleItem->InitRecord(&l);
  l.PalleFp = p->Header.RecNo;
  l.FraktBrevItemFp = args_.Line.Header.RecNo;
  l.VareFp = vareFp;
  l.Antall = 1;
  l.VareNavn.set(v->Navn.get());
  l.Enhet.set(v->Enhet.get());
  l.KgPrEnhet = kg;
  l.LevFp = delivery_.Header.RecNo;
  l.LevNr = delivery_.LeveringNr;
  l.UnderGruppe.set(subGroup);
  l.MedlemFp = delivery_.MedlemFp;
  l.MedlemNr = delivery_.MedlemNr;
  l.MedlemNavn.set(delivery_.ProdusentNavn.get());
  l.Hovedlinje = 1;
  l.Dato = static_cast<std::int32_t>(DayNumberToday());
  l.LinjeMerke = 1;
  l.Kg = kg;
  dBPalleItem->WriteRecord(&l);
  const double now = NowDateTime();
  p->FraktBrevFp = args_.FraktBrev.Header.RecNo;
  p->LagetAv.set(TrimText(CurrentUser.Code.get()));
  p->DatoLaget = now;
  p->DatoSendt = args_.Dato;
  p->Merknad.set(subGroup + " - " +
                 LanText("¦Skann til palle: Levering¦Scann to pallet: Delivery¦¦ ") +
                 std::to_string(delivery_.LeveringNr) + LanText(" ¦kasse¦box¦¦ ") +
                 std::to_string(crate) + " = " + FloatText(1, kg) + " kg");
  // The crate is the whole load, so the pallet's net weight equals the weight of its one line.
  p->KgNetto = kg;
  p->PalleType = PalleTypeBox;
  p->Veies = 1;
  p->KasseNr = crate;
  const double measured = ETemp1->GetFloat();
  if (std::fabs(measured) > 0.0002) {
    p->TempUt = measured;
    p->TempUtTid = now;
  }
  const std::int32_t palleFp = p->Header.RecNo;
  // Row and labels follow only when the pallet was stored. A ticked box prints two labels, the
  // transport label of the waybill and the pallet's own.
  if (dBPalle->WriteRecord(p.get())) {
    InsertPalletLine(palleFp);
    if (CPrintLabel2->isChecked()) {
      if (dBFraktBrev)
        dBFraktBrev->PrintPalletTransportLabel(this, args_.FraktBrev, false, palleFp, args_.Line);
      PrintPalletLabel(*dBPalle, this, *p, std::string(), TPalletLabelOutput::ToPrinter(true));
    }
  }
  ETemp1->SetFloat(0);
  ETemp1->SetStr("");
}

#include "moc_FraktBrevAddPallet.cpp"
