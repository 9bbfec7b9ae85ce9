// Pallets packed from a silo: the form, its texts for the three settings,
// the silo frame and its refresh, the item, the order's progress, the IFCO
// labels and the close. The pallets themselves (made, saved, cancelled) are
// in SiloLagPalleBooking.cpp.

#include "pallets/silo/SiloLagPalle.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "deliveries/SiloDisplayCalc.h"
#include "deliveries/SiloFrameScreens.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/silo/SiloPalletCalc.h"
#include "platform/printkit/AllBox.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "records/codes/FKRecord.h"
#include "records/labels/PrintEtikettRecord.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The parts between the bars stand in the order SetLanCaptions uses as well: Bokmål, English,
// Nynorsk. ShowItem shows this text when the item has no record number.
constexpr const char* kNoItem =
    "(¦Klikk for å velge vare¦Click to select item¦Klikk for å velgja vare¦¦)";
constexpr const char* kNoWaybill = "(¦Ingen fraktbrev¦no consignment¦ikkje fraktbrev¦¦)";
constexpr const char* kForStore =
    "(¦Lag paller for lager (ikke mot fraktbrev)¦Produce pallet for store (not to "
    "Consignment)¦Lag pallar for lager (ikkje mot fraktbrev)¦¦)";

// Milliseconds between refreshes of the silo's contents. The reference lets RefreshIntervalMs hand
// out the variable itself, so a new value reaches a running form when SiloRefreshTimerTimer next
// restarts its timer.
int& RefreshInterval() {
  static int interval = 1000;
  return interval;
}

// Milliseconds between two readings of the order's progress, changeable in the same way through
// ProgressIntervalMs; Timer1Timer uses the current value each time it rearms.
int& ProgressInterval() {
  static int interval = 10000;
  return interval;
}

TMyEdit* Field(QWidget* Parent, const std::string& Name, int Width, FDataTypeItems Type,
               bool ReadOnly) {
  TMyEdit* e = NamedEdit(Parent, Name, Width, Type);
  if (ReadOnly) e->SetEditable(false);
  return e;
}

// A whole number shown or typed in a field; Ok false for anything else.
std::int32_t WholeOf(const std::string& Text, bool& Ok) {
  const std::string t = TrimText(Text);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The number must fill the whole trimmed text: " 12 " gives 12, while "12 kg", "" and "+5" give
  // Ok false. A number too large for 32 bits fails as well, through the error code. A leading
  // minus is accepted here, so barring negative input is left to the field.
  Ok = !t.empty() && error == std::errc() && end == t.data() + t.size();
  return Ok ? value : 0;
}

}  // namespace

// One slot for the whole program, created on the first call. PrintLabels asks IsSet before it
// calls the slot, so the form also works when no printing function has been put in.
TSiloPalletLabelPrinter& SiloPalletPrintIfcoLabels() {
  static TSiloPalletLabelPrinter slot("TSiloLagPalle::PrintLabels");
  return slot;
}

int& TSiloLagPalle::RefreshIntervalMs() { return RefreshInterval(); }
int& TSiloLagPalle::ProgressIntervalMs() { return ProgressInterval(); }

// Leaves a form without order, item or waybill; SetFromScreenArgs or the single setters fill these
// in before the form is shown.
TSiloLagPalle::TSiloLagPalle(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("SiloLagPalle");
  if (SiloScreensForTemporaryStorage())
    SetLanCaptions("Lag palle fra mellomlager", "Create pallet from temporary storage",
                   "Lag palle frå mellomlager");
  else
    SetLanCaptions("Lag palle fra silo", "Create pallet from silo", "Lag palle frå silo");
  // The records start as zeros because record number 0 means "none" throughout the form: the
  // checks on Header.RecNo decide which texts show, which buttons are enabled and whether progress
  // is read.
  std::memset(&Vare, 0, sizeof Vare);
  std::memset(&Bestilling, 0, sizeof Bestilling);
  std::memset(&FraktBrev, 0, sizeof FraktBrev);
  std::memset(&Levering, 0, sizeof Levering);
  std::memset(&Medlem, 0, sizeof Medlem);
  std::memset(&SiloInnUt, 0, sizeof SiloInnUt);
  BuildControls();

  SiloRefreshTimer = new QTimer(this);
  SiloRefreshTimer->setObjectName("SiloRefreshTimer");
  // This timer is only prepared here. FormShow starts it, since SiloRefreshTimerTimer does nothing
  // while the form is hidden.
  SiloRefreshTimer->setInterval(RefreshInterval());
  connect(SiloRefreshTimer, &QTimer::timeout, this, [this] { SiloRefreshTimerTimer(); });
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(ProgressInterval());
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // Runs from construction on. Until an order is set a tick only rearms the timer.
  Timer1->start();
}

TSiloLagPalle::~TSiloLagPalle() {
  SiloRefreshTimer->stop();
  Timer1->stop();
  if (SiloFrame) {
    // The frame's callbacks capture this form, and child widgets are deleted after this body, in
    // the base class. Clearing the callbacks keeps the frame from calling into a form that is
    // already half destroyed.
    SiloFrame->OnSiloChanged = nullptr;
    SiloFrame->OnContentChosen = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Controls

void TSiloLagPalle::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  SiloFrame = CreateSiloFrame(this);
  QWidget* frame = SiloFrame->Widget();
  frame->setMinimumSize(220, 460);
  outer->addWidget(frame);
  // The silo's number and name are not needed here: the refresh asks the frame for the current
  // silo itself.
  SiloFrame->OnSiloChanged = [this](std::int32_t, const std::string&) { OnSiloChanged(); };
  SiloFrame->OnContentChosen = [this](std::int32_t Delivery, const std::string& PriceGroup,
                                      std::int32_t Movement) {
    OnContentChosen(Delivery, PriceGroup, Movement);
  };

  auto* right = new QVBoxLayout;
  outer->addLayout(right, 1);

  // The item, the customer and the waybill.
  auto* head = new QHBoxLayout;
  auto* itemBox = new QVBoxLayout;
  itemBox->addWidget(NamedLabel(this, "LVare", "Vare", "Item", "Vare"));
  MemoVare = new TMyMemo(this);
  MemoVare->setObjectName("MemoVare");
  MemoVare->setFixedSize(230, 62);
  MemoVare->setFocusPolicy(Qt::StrongFocus);
  MemoVare->setCursor(Qt::PointingHandCursor);
  MemoVare->viewport()->setCursor(Qt::PointingHandCursor);
  // Both the memo and its viewport are watched, because in a scrolling text widget the mouse
  // events arrive at the viewport and the key events at the memo itself.
  MemoVare->installEventFilter(this);
  MemoVare->viewport()->installEventFilter(this);
  itemBox->addWidget(MemoVare);
  head->addLayout(itemBox);
  auto* texts = new QVBoxLayout;
  LCustomer = NamedLabel(this, "LCustomer", "", "", "");
  LCustomer->setWordWrap(true);
  LFraktbrev = NamedLabel(this, "LFraktbrev", "", "", "");
  LFraktbrev->setWordWrap(true);
  texts->addWidget(LCustomer);
  texts->addWidget(LFraktbrev);
  texts->addStretch(1);
  head->addLayout(texts, 1);
  right->addLayout(head);

  // "Palle" and "Totalt".
  auto* middle = new QHBoxLayout;
  auto* pallet = new TMyGroup("Palle", "Pallet", "Palle", this);
  pallet->setObjectName("GroupPalle");
  auto* pg = new QVBoxLayout(pallet);
  LKasserPrPalle = NamedLabel(pallet, "LKasserPrPalle", "", "", "");
  LKgPrKasse = NamedLabel(pallet, "LKgPrKasse", "", "", "");
  pg->addWidget(LKasserPrPalle);
  pg->addWidget(LKgPrKasse);
  BtnNewPallet = NamedButton(pallet, "BtnNewPallet", "Ny palle", "New pallet", "Ny palle");
  BtnFillExisting = NamedButton(pallet, "BtnFillExisting", "Fyll eksisterende palle",
                                "Fill existing pallet", "Fyll eksisterande palle");
  // Both buttons stay off until a content line of the silo is chosen, since a pallet needs the
  // delivery its fruit comes from. OnContentChosen turns them on and OnSiloChanged turns them off
  // again.
  BtnNewPallet->setEnabled(false);
  BtnFillExisting->setEnabled(false);
  pg->addWidget(BtnNewPallet);
  pg->addWidget(BtnFillExisting);
  middle->addWidget(pallet);

  auto* totals = new TMyGroup("Totalt", "Total", "Totalt", this);
  totals->setObjectName("GroupTotalt");
  auto* tg = new QGridLayout(totals);
  EKgTot = Field(totals, "EKgTot", 80, eReal, true);
  EKasserDone = Field(totals, "EKasserDone", 80, eInt, true);
  EAntPaller = Field(totals, "EAntPaller", 80, eInt, true);
  EKasserToDo = Field(totals, "EKasserToDo", 80, eInt, true);
  Lenhet1 = NamedLabel(totals, "Lenhet1", "", "", "");
  LEnhet2 = NamedLabel(totals, "LEnhet2", "", "", "");
  AddCaptioned(tg, 0, 0, "¦Kg¦Kg¦Kg¦¦", EKgTot);
  AddCaptioned(tg, 1, 0, "¦Produsert¦Produced¦Produsert¦¦", EKasserDone);
  tg->addWidget(Lenhet1, 1, 2);
  AddCaptioned(tg, 2, 0, "¦Paller¦Pallets¦Pallar¦¦", EAntPaller);
  AddCaptioned(tg, 3, 0, "¦Gjenstår¦Remaining¦Att¦¦", EKasserToDo);
  tg->addWidget(LEnhet2, 3, 2);
  middle->addWidget(totals);
  middle->addStretch(1);
  right->addLayout(middle);

  // The two printer groups.
  auto* printers = new QHBoxLayout;
  printers->addWidget(BuildPrinterGroup(1));
  printers->addWidget(BuildPrinterGroup(2));
  printers->addStretch(1);
  right->addLayout(printers);
  BtnSetupLabels = NamedButton(this, "BtnSetupLabels", "Oppset IFCO lapper", "Set up IFCO labels",
                               "Oppsett IFCO lappar");
  auto* setup = new QHBoxLayout;
  setup->addWidget(BtnSetupLabels);
  setup->addStretch(1);
  right->addLayout(setup);

  // "Div" and "Kg fordeling".
  auto* bottom = new QHBoxLayout;
  auto* div = new TMyGroup("Div", "Misc", "Div", this);
  div->setObjectName("GroupDiv");
  auto* dg = new QGridLayout(div);
  EBatchNo = Field(div, "EBatchNo", 100, eString, false);
  DPakking = new TMyDateTime(div);
  DPakking->setObjectName("DPakking");
  DPakking->SetDateTime(NowDateTime());
  AddCaptioned(dg, 0, 0, "¦Batch Nr¦Batch No¦Batch Nr¦¦", EBatchNo);
  AddCaptioned(dg, 1, 0, "¦Pakkedato¦Packing date¦Pakkedato¦¦", DPakking);
  bottom->addWidget(div);

  auto* kg = new TMyGroup("Kg fordeling", "Kg consumed", "Kg fordeling", this);
  kg->setObjectName("GroupKgFordeling");
  auto* kgg = new QGridLayout(kg);
  EKgVare = Field(kg, "EKgVare", 90, eReal, true);
  EKgOvervekt = Field(kg, "EKgOvervekt", 90, eReal, true);
  EKgUtkast = Field(kg, "EKgUtkast", 90, eReal, true);
  EKgSum = Field(kg, "EKgSum", 90, eReal, true);
  AddCaptioned(kgg, 0, 0, "¦Kg varer¦Kg items¦Kg varer¦¦", EKgVare);
  AddCaptioned(kgg, 1, 0, "¦Kg overvekt¦Kg overweight¦Kg overvekt¦¦", EKgOvervekt);
  AddCaptioned(kgg, 2, 0, "¦Kg utkast¦Kg disposed¦Kg utkast¦¦", EKgUtkast);
  AddCaptioned(kgg, 3, 0, "¦Sum Kg¦Sum Kg¦Sum Kg¦¦", EKgSum);
  EOvervektProsent = Field(kg, "EOvervektProsent", 50, eReal, false);
  EOvervektProsent->SetAllowNegative(false);
  AddCaptioned(kgg, 1, 2, "¦%¦%¦%¦¦", EOvervektProsent);
  RUtkastProsent = NamedRadio(kg, "RUtkastProsent", "Prosent utkast", "Percent disposed",
                              "Prosent utkast");
  RUtkastProsent->setChecked(true);
  EUtkastProsent = Field(kg, "EUtkastProsent", 50, eReal, false);
  EUtkastProsent->SetAllowNegative(false);
  EUtkastProsent->SetStr("0");
  RUtkastVekt = NamedRadio(kg, "RUtkastVekt", "Vekt (ikke klar)", "Weight (not ready)",
                           "Vekt (ikkje klar)");
  // Disposed kg by weight is not in use yet.
  RUtkastVekt->setEnabled(false);
  kgg->addWidget(RUtkastProsent, 4, 0);
  AddCaptioned(kgg, 4, 1, "¦% Utkast¦% Disposed¦% Utkast¦¦", EUtkastProsent);
  kgg->addWidget(RUtkastVekt, 5, 0);
  bottom->addWidget(kg);
  bottom->addStretch(1);
  right->addLayout(bottom);
  right->addStretch(1);

  // The kg fields start blank rather than at 0. The overweight percentage starts at 0 and is
  // replaced when a chosen delivery's main group has a code record.
  for (TMyEdit* e : {EKgVare, EKgOvervekt, EKgUtkast, EKgSum}) e->SetStr("");
  EOvervektProsent->SetFloat(0);

  connect(BtnNewPallet, &QPushButton::clicked, this, [this] { MakePallet(false); });
  connect(BtnFillExisting, &QPushButton::clicked, this, [this] { MakePallet(true); });
  connect(BtnSetupLabels, &QPushButton::clicked, this, [this] { BtnSetupLabelsClick(); });
  // Once the packer has typed a batch number, OnContentChosen no longer replaces it with the
  // delivery number. settingBatch_ is true while the form fills the field itself, so that its own
  // text never counts as typed.
  connect(EBatchNo, &QLineEdit::textEdited, this, [this] {
    if (!settingBatch_) batchEdited_ = true;
  });
}

QWidget* TSiloLagPalle::BuildPrinterGroup(int Group) {
  // Group is 1 or 2 while the array counts from 0. It is not checked here; BuildControls passes
  // just these two values. The same number ends the control names, so group 2 has "PrinterCombo2".
  TPrinterGroup& g = Printer[static_cast<std::size_t>(Group - 1)];
  const std::string n = std::to_string(Group);
  const std::string caption = "Printer " + n;
  g.Box = new TMyGroup(caption, caption, caption, this);
  g.Box->setObjectName(QString::fromStdString("GroupPrinter" + n));
  auto* grid = new QGridLayout(g.Box);
  g.PrinterCombo = new QComboBox(g.Box);
  g.PrinterCombo->setObjectName(QString::fromStdString("PrinterCombo" + n));
  // The position in this list is the printer number that PrintLabels hands on, so the entries must
  // keep the order of PrinterNames. Index -1 means that no printer is chosen.
  g.PrinterCombo->addItems(TAllBox::PrinterNames());
  g.PrinterCombo->setCurrentIndex(-1);
  g.PrinterCombo->setMinimumWidth(150);
  g.BtnRemovePrinter = NamedButton(g.Box, "BtnRemovePrinter" + n, "X", "X", "X");
  g.BtnRemovePrinter->setFixedWidth(24);
  g.BtnRemovePrinter->SetHints("Fjern skriver", "Remove printer", "Fjern skrivar");
  g.BtnRemovePrinter->SetLan(CurrentLan);
  auto* printer = new QHBoxLayout;
  printer->addWidget(g.PrinterCombo, 1);
  printer->addWidget(g.BtnRemovePrinter);
  grid->addWidget(NamedLabel(g.Box, "", "Skriver", "Printer", "Skrivar"), 0, 0);
  grid->addLayout(printer, 0, 1);
  g.DBLookupEtikett = new TDBLookup(g.Box);
  g.DBLookupEtikett->setObjectName(QString::fromStdString("DBLookupEtikett" + n));
  g.DBLookupEtikett->CViewType = PrintEtikettView::ListType;
  g.DBLookupEtikett->SetRefill(true);
  // The label layouts of the label table.
  g.DBLookupEtikett->LookupInit = [](TDBLookup* L, std::int32_t& Table, std::string& Text,
                                     std::int32_t& Fp) {
    // The table is looked up when the lookup asks, not when the form is built. If the table is not
    // in the list, table number 0 is given instead of following a null pointer.
    TdbView* layouts = TableList.Find("PrintEtikett");
    Table = layouts ? layouts->TableNo : 0;
    Text = L->CurrentText();
    Fp = L->CurrentFp();
  };
  AddCaptioned(grid, 1, 0, "¦Merkelapp¦Label¦Merkelapp¦¦", g.DBLookupEtikett);
  g.ComboPrisGr = new QComboBox(g.Box);
  g.ComboPrisGr->setObjectName(QString::fromStdString("ComboPrisGr" + n));
  AddCaptioned(grid, 2, 0, "¦Prisgruppe¦Price group¦Prisgruppe¦¦", g.ComboPrisGr);
  g.ENoLabels = Field(g.Box, "ENoLabels" + n, 50, eInt, false);
  g.ENoLabels->SetAllowNegative(false);
  g.ENoLabels->SetStr("1");
  AddCaptioned(grid, 3, 0, "¦Ant lapper¦Labels¦Tal lappar¦¦", g.ENoLabels);
  g.BtnPrint = NamedButton(g.Box, "BtnPrint" + n, "&Skriv", "&Print", "&Skriv");
  g.BtnPreview = NamedButton(g.Box, "BtnPreview" + n, "Forhåndsvis", "Preview", "Førehandsvis");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(g.BtnPrint);
  buttons->addWidget(g.BtnPreview);
  grid->addLayout(buttons, 4, 0, 1, 2);
  // Group is captured by value: it is a parameter of this method and is gone by the time a button
  // is clicked.
  connect(g.BtnPrint, &QPushButton::clicked, this, [this, Group] { PrintLabels(Group, false); });
  connect(g.BtnPreview, &QPushButton::clicked, this, [this, Group] { PrintLabels(Group, true); });
  connect(g.BtnRemovePrinter, &QPushButton::clicked, this,
          [this, Group] { BtnRemovePrinterClick(Group); });
  return g.Box;
}

bool TSiloLagPalle::eventFilter(QObject* Watched, QEvent* Event) {
  if (MemoVare && (Watched == MemoVare || Watched == MemoVare->viewport())) {
    if (Event->type() == QEvent::MouseButtonRelease) {
      // The search opens a dialog, so it waits until this mouse event has been fully handled. With
      // the form as context, the call is dropped if the form is destroyed first. Returning true
      // keeps the memo from handling the click.
      QTimer::singleShot(0, this, [this] { MemoVareClick(); });
      return true;
    }
    if (Event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(Event)->key();
      // Just these four keys open the search, which makes the item reachable without a mouse.
      // Other keys go on to the base class.
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
          key == Qt::Key_F4) {
        QTimer::singleShot(0, this, [this] { MemoVareClick(); });
        return true;
      }
    }
  }
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// What the opener sets

void TSiloLagPalle::SetOrder(const TBestillingRecord& Order) {
  // ForLager must be set before this call, because it decides how much of the order is kept. For
  // store the record number becomes 0 too, and with it the progress reading and the remaining
  // count fall away.
  Bestilling = Order;
  if (ForLager) {
    // For store the order's item stays, nothing else of it.
    const std::int32_t item = Bestilling.VareFp;
    std::memset(&Bestilling, 0, sizeof Bestilling);
    Bestilling.VareFp = item;
  }
}

void TSiloLagPalle::SetWaybill(const TFraktBrevRecord& Waybill) {
  // As with the order, ForLager has to be set first. A waybill cleared for store makes ShowTexts
  // keep its store texts.
  FraktBrev = Waybill;
  if (ForLager) std::memset(&FraktBrev, 0, sizeof FraktBrev);
}

void TSiloLagPalle::SetItem(const TVareRecord& Item) {
  Vare = Item;
  // The item's groups become the filter of the next item search, so MemoVareClick first offers
  // items of the same kind. An empty item leaves both parts of the filter empty.
  SokHovedgruppe = Item.HovedGruppe.get();
  SokUndergruppe = Item.UnderGruppe.get();
}

void TSiloLagPalle::SetFromScreenArgs(const TScreenArgs& Args) {
  // Read before anything else, since SetOrder and SetWaybill at the end act on it.
  ForLager = Args.Has("ForLager");
  MottakerEtikett = Args.Value("MottakerEtikett");
  auto order = std::make_unique<TBestillingRecord>();
  std::memset(order.get(), 0, sizeof *order);
  // A failed read clears the buffer again, so that a partly filled record cannot pass for an
  // order. The waybill and the item below are handled in the same way.
  if (Args.P2 > 0 && dBBestilling && !dBBestilling->GetActiveRecord(Args.P2, order.get()))
    std::memset(order.get(), 0, sizeof *order);
  auto waybill = std::make_unique<TFraktBrevRecord>();
  std::memset(waybill.get(), 0, sizeof *waybill);
  // A waybill given by the opener goes before the order's own: with P4 = 0 and an order pointing
  // to waybill 812, 812 is read. The item follows the same rule with P3. Both look at the local
  // order, which is still complete here even when SetOrder is about to clear most of it.
  const std::int32_t waybillFp = Args.P4 > 0 ? Args.P4 : order->FraktBrevFp;
  if (waybillFp > 0 && dBFraktBrev && !dBFraktBrev->GetActiveRecord(waybillFp, waybill.get()))
    std::memset(waybill.get(), 0, sizeof *waybill);
  auto item = std::make_unique<TVareRecord>();
  std::memset(item.get(), 0, sizeof *item);
  const std::int32_t itemFp = Args.P3 > 0 ? Args.P3 : order->VareFp;
  if (itemFp > 0 && dBVare && !dBVare->GetActiveRecord(itemFp, item.get()))
    std::memset(item.get(), 0, sizeof *item);
  SetOrder(*order);
  SetItem(*item);
  SetWaybill(*waybill);
}

// ---------------------------------------------------------------------------
// Showing

void TSiloLagPalle::FormShow() {
  TMyOverlappedForm::FormShow();
  // The rest runs on the first show only; showing the form again must not set the produced crates,
  // kg and pallets back to 0.
  if (firstShown_) return;
  firstShown_ = true;
  BtnFillExisting->setEnabled(Levering.Header.RecNo > 0);
  BtnNewPallet->setEnabled(Levering.Header.RecNo > 0);
  if (Bestilling.Header.RecNo > 0) {
    EKasserToDo->SetEditable(true);
    // An order of 120 with 45 already packed starts at 75 remaining. Timer1Timer later replaces
    // the figure with the server's.
    EKasserToDo->SetInt(RoundUpInt(Bestilling.Antall - Bestilling.AntallPakket));
  } else {
    EKasserToDo->SetEditable(false);
    EKasserToDo->SetStr("---");
  }
  EKasserDone->SetInt(0);
  EKgTot->SetInt(0);
  EAntPaller->SetInt(0);
  ShowTexts();
  ShowItem(Vare);
  // The intervals are taken again because they may have been changed since the constructor set
  // them.
  SiloRefreshTimer->setInterval(RefreshInterval());
  Timer1->setInterval(ProgressInterval());
  SiloRefreshTimer->start();
}

void TSiloLagPalle::ShowTexts() {
  // The store texts are put in first and stay when there is no waybill, so neither label can keep
  // a text from an earlier order.
  LFraktbrev->setText(QString::fromStdString(LanText(kNoWaybill)));
  LCustomer->setText(QString::fromStdString(LanText(kForStore)));
  if (FraktBrev.Header.RecNo <= 0) return;
  // The delivery name goes before the buyer's name, which is used when the delivery name is empty
  // or only blanks.
  std::string customer = TrimText(FraktBrev.DeliverToName.get());
  if (customer.empty()) customer = FraktBrev.BuyerName.get();
  customer += ", " + FloatShortText(4, Bestilling.Antall) + " " + Bestilling.Enhet.get() + " " +
              Bestilling.VareTekst.get();
  LCustomer->setText(QString::fromStdString(customer));
  const std::string waybill =
      LanText("¦Fraktbrev¦Consignment¦¦: ") + std::to_string(FraktBrev.FraktBrevNr) +
      LanText(", ¦Ordre¦Order¦¦: ") + Bestilling.OrdreNr.get() + LanText(", ¦leveres¦deliver¦¦: ") +
      DateText(false, true, FraktBrev.Dato);
  LFraktbrev->setText(QString::fromStdString(waybill));
}

void TSiloLagPalle::ShowItem(const TVareRecord& Item) {
  if (Item.Header.RecNo <= 0) {
    MemoVare->SetText(LanText(kNoItem));
  } else {
    MemoVare->SetText(Item.SalgsOrg.get() + "\n" + Item.Navn.get() + "\n" + Item.Enhet.get());
  }
  // These labels are filled for an empty item as well: the units are then blank and the boxes per
  // pallet show 0.
  const QString unit = QString::fromStdString(Item.Emballasje.get());
  Lenhet1->setText(unit);
  LEnhet2->setText(unit);
  LKgPrKasse->setText(QString::fromStdString(FloatShortText(2, Item.KgPrEnhet) + " " +
                                             LanText("¦kg pr kasse¦kg per box¦¦")));
  LKasserPrPalle->setText(QString::fromStdString(std::to_string(Item.AntPrPalle) + " " +
                                                 LanText("¦kasser pr palle¦boxes per pallet¦¦")));
}

// Takes text and not a number, because "---" stands where no remaining count applies.
void TSiloLagPalle::SetToDo(const std::string& Text) { EKasserToDo->SetStr(Text); }

void TSiloLagPalle::SwitchToStore() {
  // Must come before the two setters. They are given the form's own records and clear them because
  // ForLager is now true; the order keeps its item number.
  ForLager = true;
  SetOrder(Bestilling);
  SetWaybill(FraktBrev);
  LFraktbrev->setText(QString::fromStdString(LanText(kNoWaybill)));
  LCustomer->setText(QString::fromStdString(LanText(kForStore)));
  EKasserToDo->SetEditable(false);
}

// ---------------------------------------------------------------------------
// The silo

void TSiloLagPalle::OnSiloChanged() {
  // Drops everything that belonged to the old silo's content line, so no pallet can be booked on a
  // delivery from the silo just left. The batch number field is left as it is.
  std::memset(&SiloInnUt, 0, sizeof SiloInnUt);
  // The pallets come from the silo's content line: none is chosen yet.
  std::memset(&Levering, 0, sizeof Levering);
  BtnNewPallet->setEnabled(false);
  BtnFillExisting->setEnabled(false);
  // The new silo's contents show at once.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) SiloRefreshTimerTimer();
  });
}

void TSiloLagPalle::OnContentChosen(std::int32_t DeliveryFp, const std::string& PriceGroupName,
                                    std::int32_t MovementFp) {
  // Without a delivery or its table the previous choice stays in force, with its buttons and price
  // groups.
  if (DeliveryFp <= 0 || !dBLevering) return;
  auto delivery = std::make_unique<TLeveringRecord>();
  // Read into a buffer of its own, so that a failed read leaves Levering untouched.
  if (!dBLevering->GetRecord(DeliveryFp, delivery.get())) return;
  Levering = *delivery;
  // Cleared before the read, so that the grower of the previous delivery does not remain when the
  // new one has no grower or the read fails.
  std::memset(&Medlem, 0, sizeof Medlem);
  if (dBMedlem && Levering.MedlemFp > 0) dBMedlem->GetRecord(Levering.MedlemFp, &Medlem);
  SistPalleTid = NowDateTime();
  BtnFillExisting->setEnabled(true);
  BtnNewPallet->setEnabled(true);
  if (!batchEdited_) {
    // The flag is up only around this one change; left set, it would hide the packer's own typing
    // from the batchEdited_ check.
    settingBatch_ = true;
    EBatchNo->SetStr(std::to_string(Levering.LeveringNr));
    settingBatch_ = false;
  }
  std::memset(&SiloInnUt, 0, sizeof SiloInnUt);
  if (dBSiloInnUt && MovementFp > 0) dBSiloInnUt->GetRecord(MovementFp, &SiloInnUt);
  FillPriceGroups(PriceGroupName);
  if (dBFK) {
    auto code = std::make_unique<TFKRecord>();
    // The standard overweight percentage comes from the code record of the delivery's main group.
    // When no code is found, the percentage from before stays in both the field and
    // OvervektProsent.
    if (dBFK->GetCode("F1", Levering.Hovedgruppe.get(), code.get())) {
      OvervektProsent = HovedGruppeOvervekt(*code);
      EOvervektProsent->SetFloat(OvervektProsent);
    }
  }
}

void TSiloLagPalle::FillPriceGroups(const std::string& Chosen) {
  QStringList names;
  if (dBPrisGruppe)
    for (const std::string& line :
         SplitTextLines(dBPrisGruppe->ListPriceGroupNames(Levering.Hovedgruppe.get())))
      if (!TrimText(line).empty()) names << QString::fromStdString(TrimText(line));
  const QString chosen = QString::fromStdString(TrimText(Chosen));
  for (TPrinterGroup& g : Printer) {
    // Both printer groups get the same list and the same choice, so a price group picked by hand
    // is replaced when another content line is chosen.
    g.ComboPrisGr->clear();
    g.ComboPrisGr->addItems(names);
    int i = chosen.isEmpty() ? -1 : g.ComboPrisGr->findText(chosen);
    // A chosen name the table does not list is added at the end, so that it can still be selected:
    // with A and B listed and C chosen, C gets index 2. An empty name selects nothing.
    if (i < 0 && !chosen.isEmpty()) {
      g.ComboPrisGr->addItem(chosen);
      i = g.ComboPrisGr->count() - 1;
    }
    g.ComboPrisGr->setCurrentIndex(i);
  }
}

// Tells whether the list was read. True does not mean it was shown: a reply for a silo that has
// since been left is dropped.
bool TSiloLagPalle::SiloRefreshTimerTimer() {
  const std::int32_t silo = SiloFrame->SiloFp();
  if (!isVisible() || silo <= 0 || !dBSiloInnUt || dBSiloInnUt->TableNo <= 0) return false;
  // The timer stands while the list is asked for, so that refreshes never
  // overlap; it goes on afterwards, also after a failure.
  const bool running = SiloRefreshTimer->isActive();
  SiloRefreshTimer->stop();
  // The form may be destroyed while the request waits for its answer. The guarded pointer turns
  // null then, and the method returns without touching a member.
  QPointer<TSiloLagPalle> self(this);
  TStrFpList list;
  const bool read = dBSiloInnUt->RequestList(SiloInnUtView::ContentsType, SiloInnUtView::ContentsNo,
                                             0, silo, 0, 0, "", list, false);
  if (!self) return false;
  // The packer may have changed silo during the request. The old silo's lines must not appear
  // under the new one, and after a failed read the lines already shown stay.
  if (read && SiloFrame->SiloFp() == silo) {
    std::vector<TSiloLayerLine> lines;
    lines.reserve(static_cast<std::size_t>(list.Count()));
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      TSiloLayerLine l = SiloLayerOfLine(list.LineTextView(i), list.GetFp(i));
      // Lines of another silo are left out even if the reply holds them.
      if (l.SiloFp == silo) lines.push_back(std::move(l));
    }
    // Stable, so that layers with equal sort keys keep the order of the reply and do not change
    // places from one refresh to the next.
    std::stable_sort(lines.begin(), lines.end(), [](const TSiloLayerLine& a, const TSiloLayerLine& b) {
      return a.SortKey < b.SortKey;
    });
    SiloFrame->Clear();
    for (const TSiloLayerLine& l : lines) {
      SiloFrame->AddContentLine(l);
      // Checked after each line, so that a form destroyed during the call is not used for the next
      // one.
      if (!self) return false;
    }
    SiloFrame->EndRefresh();
  }
  // Visibility counts too, because OnSiloChanged can call this while the timer is not running; a
  // form closed in the meantime with the timer already stopped is not started again.
  if (running || isVisible()) SiloRefreshTimer->start(RefreshInterval());
  return read;
}

// ---------------------------------------------------------------------------
// The order's progress

void TSiloLagPalle::Timer1Timer() {
  // Stopped while the server is asked, so a slow answer cannot bring a second reading on top of
  // the first. The timer is started again below in every case.
  Timer1->stop();
  if (Bestilling.Header.RecNo > 0 && !ForLager && dBBestilling) {
    double ordered = 0, made = 0;
    std::int32_t count = 0;
    // With 100 ordered and 64 made the field shows 36; with 100 or more made it shows "---". A
    // failed reading leaves the last figure standing.
    if (dBBestilling->GetCrateProgress(Bestilling.Header.RecNo, ordered, made, count))
      SetToDo(ordered - made > 0 ? std::to_string(RoundUpInt(ordered - made)) : "---");
  }
  Timer1->start(ProgressInterval());
}

// ---------------------------------------------------------------------------
// The item

void TSiloLagPalle::MemoVareClick() {
  // Goes into the search as the current item and comes back as the chosen one. Any other answer
  // than mrOk leaves the form as it was.
  std::int32_t fp = Vare.Header.RecNo;
  if (SearchVareWithClear(this, "|" + SokHovedgruppe + "|" + SokUndergruppe, fp) != mrOk) return;
  auto item = std::make_unique<TVareRecord>();
  // An answer without a record number, or an item that cannot be read, keeps the present item.
  if (fp <= 0 || !dBVare || !dBVare->GetRecord(fp, item.get())) return;
  SetItem(*item);
  ShowItem(Vare);
  // The order in memory follows the item, since PrintLabels passes on both and they should name
  // the same item. Nothing is written to the server here.
  Bestilling.VareFp = Vare.Header.RecNo;
}

// ---------------------------------------------------------------------------
// IFCO labels

void TSiloLagPalle::PrintLabels(int Group, bool Preview) {
  if (Group < 1 || Group > 2) return;
  TPrinterGroup& g = Printer[static_cast<std::size_t>(Group - 1)];
  // The entry selected in the list goes first; the lookup's current record is used when nothing is
  // selected.
  const std::int32_t layout = g.DBLookupEtikett->SelectedFp() > 0 ? g.DBLookupEtikett->SelectedFp()
                                                                  : g.DBLookupEtikett->CurrentFp();
  const int printer = g.PrinterCombo->currentIndex();
  if (layout <= 0 || printer < 0) return;
  bool ok = false;
  std::int32_t copies = WholeOf(g.ENoLabels->GetStr(), ok);
  if (!ok) {
    g.ENoLabels->ReportNotNumber();
    return;
  }
  // A preview shows one copy whatever the field says, but the field has been checked by then, so a
  // faulty number is reported for a preview too.
  if (Preview) copies = 1;
  std::string lot = TrimText(EBatchNo->GetStr());
  // A blank batch field falls back to the delivery number, the same value OnContentChosen
  // suggests.
  if (lot.empty()) lot = std::to_string(Levering.LeveringNr);
  // Asked last, so the message appears only for a press that would otherwise have printed.
  if (!SiloPalletPrintIfcoLabels().IsSet()) {
    UiBridge().MessageDlg(
        "¦Utskrift av etiketter er ikke tilgjengelig i denne installasjonen ennå¦Label printing is "
        "not available in this installation yet¦Utskrift av etikettar er ikkje tilgjengeleg i "
        "denne installasjonen enno¦¦",
        TMsgDlgType::Error, mbOK);
    return;
  }
  SiloPalletPrintIfcoLabels()(this, layout, printer, Preview, copies, Vare, Bestilling, Levering, lot,
                              DPakking->GetDateTime(), g.ComboPrisGr->currentText().toStdString());
}

void TSiloLagPalle::BtnSetupLabelsClick() {
  TScreenArgs a;
  // Opens the same label table that DBLookupEtikett chooses its layouts from.
  a.Table = TableList.Find("PrintEtikett");
  a.ViewType = PrintEtikettView::ListType;
  a.ViewNo = 1;
  a.P1 = 1;
  a.Left = 40;
  a.Top = 60;
  OpenScreen("TPrintEtikettOversikt", this, a);
}

void TSiloLagPalle::BtnRemovePrinterClick(int Group) {
  if (Group < 1 || Group > 2) return;
  // Index -1 is what PrintLabels takes as no printer, so this group's two print buttons do nothing
  // until a printer is chosen again.
  Printer[static_cast<std::size_t>(Group - 1)].PrinterCombo->setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------
// Close

void TSiloLagPalle::FormClose(TCloseAction& Action) {
  if (PalletForm) {
    // The open pallet is booked out of the silo when it is saved: the form
    // stays until the pallet is saved or cancelled.
    UiBridge().MessageDlg(
        "¦Pallen er ikke lagret. Lagre eller avbryt pallen først¦The pallet is not saved. Save or "
        "cancel the pallet first¦Pallen er ikkje lagra. Lagre eller avbryt pallen først¦¦",
        TMsgDlgType::Warning, mbOK);
    // Brings the pallet form to the front, so the packer sees what has to be finished. Both timers
    // go on, as this form stays open.
    PalletForm->raise();
    PalletForm->activateWindow();
    Action = TCloseAction::None;
    return;
  }
  // Stopped before the base class closes the form, so that no further tick sends a request for a
  // form on its way out.
  SiloRefreshTimer->stop();
  Timer1->stop();
  TMyOverlappedForm::FormClose(Action);
}

// ---------------------------------------------------------------------------

void RegisterSiloPalletScreens() {
  RegisterScreen("TSiloLagPalle", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    auto* form = new TSiloLagPalle(Owner);
    // Must be done before the form is shown: FormShow reads the order, item and waybill on the
    // first show only.
    form->SetFromScreenArgs(Args);
    return form;
  });
  // Made without arguments, the form has no order, waybill or item, and shows the store texts, the
  // prompt to choose an item and "---" as remaining.
  RegisterForm(
      "TSiloLagPalle", [](QWidget* Owner) -> QWidget* { return new TSiloLagPalle(Owner); },
      "Pallets from a silo");
}

#include "moc_SiloLagPalle.cpp"
