/*
 * Turns raw deliveries into lines of a finished item on a pallet. The user chooses an item and
 * lists deliveries by number, selection or scan; MakePallet then writes each delivery's share as a
 * pallet line and opens the pallet edit form. Its saved callback takes the kg off the list and
 * books out deliveries that are nearly empty, while its cancelled callback can remove the written
 * lines again. The list's kg cells are the running account of what is left, and Item and Delivery
 * hold the current choices. A TMade copy travels with each pallet form, so the callbacks know
 * which lines are new.
 */
#include "pallets/convert/LeveringKonvertTilNyVareOnPalle.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/convert/LeveringKonvertCalc.h"
#include "pallets/edit/PalleEdit.h"
#include "platform/printkit/AllBox.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

// The tag of the fields shown read-only.
constexpr int kReadOnlyTag = 1015;

// The columns stand in the order LineText writes its cells, and ColLevNr, ColProdusent and ColKg
// index them. Moving a column means changing all of these together.
constexpr const char* kListHeader =
    "AS0408¦Prod.Nr¦Prod.No¦¦\r\nAS1030¦Navn¦Name¦Namn¦¦\r\nDS1012¦Dato¦Date¦Dato¦¦\r\n"
    "AS1016¦Undergruppe¦Subgroup¦Undergruppe¦¦\r\nIS0408¦Kg¦Kg¦Kg¦¦";
constexpr const char* kClickToSelect = "¦Klikk for å velge¦Click to select¦Klikk for å velgja¦¦";
constexpr const char* kInfoBokmal =
    "Skjemaet konverterer en råvare til en ferdigvare gjennom en prosess, for eksempel bær som "
    "fryses til blokker; kiloene som produseres på en palle tas fra leveringene i listen etter "
    "prosent. Listen over leveringene på en palle skrives ut som full utskrift av pallen. "
    "Leveringsnummer og produsentnavn er tilgjengelige på etiketter i feltet \"Variabel Text\".";
constexpr const char* kInfoNynorsk =
    "Skjemaet konverterer ei råvare til ei ferdigvare gjennom ein prosess, til dømes bær som "
    "vert frosne til blokker; kiloa som vert produserte på ein palle, vert tekne frå leveringane "
    "i lista etter prosent. Lista over leveringane på ein palle vert skriven ut som full utskrift "
    "av pallen. Leveringsnummer og produsentnamn er tilgjengelege på etikettar i feltet "
    "\"Variabel Text\".";
constexpr const char* kInfoEnglish =
    "This form converts a raw item into a finished item through a process, for example berries "
    "frozen into blocks; the kg produced on a pallet are taken from the deliveries in the list by "
    "percentage. The list of deliveries on a pallet is printed as the full printout of the "
    "pallet. Delivery numbers and producer names are available on labels in the field "
    "\"Variable Text 1\".";

// A kg typed: blank is 0; otherwise digits with at most a sign, one
// decimal separator and blanks (letters are no number, never 0).
bool TypedKg(const std::string& Text, double& Kg) {
  const std::string t = TrimText(Text);
  // Set before the checks, so a blank text answers true with 0 while a refused one answers false,
  // also with 0. The caller has to look at the result to tell them apart.
  Kg = 0;
  if (t.empty()) return true;
  for (const char c : t)
    if (!((c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-' || c == ' ')) return false;
  // The digit test refuses texts such as "-" or ",", which pass the character check above. A minus
  // sign with digits is let through to the parser.
  return HasDigit(t) && ParseFloatText(t, Kg) && std::isfinite(Kg);
}

// A whole number typed: digits only.
bool TypedWhole(const std::string& Text, std::int32_t& Value) {
  const std::string t = TrimText(Text);
  Value = 0;
  // Unlike in TypedKg, blank is refused here: there is no pallet number to fall back on.
  if (t.empty()) return false;
  for (const char c : t)
    if (c < '0' || c > '9') return false;
  return ParseIntText(t, Value);
}

// Some callers pass the triple-language text as it is; others pass one already put into the user's
// language with the typed number added at the end.
void ShowError(const std::string& Text) {
  UiBridge().MessageDlg(LanText(Text), TMsgDlgType::Error, mbOK);
}

TMyEdit* Field(QWidget* Parent, const std::string& Name, int Width, FDataTypeItems Type,
               bool ReadOnly) {
  TMyEdit* e = NamedEdit(Parent, Name, Width, Type);
  // Reset finds these fields by the tag through SetEditableByTag, so a field created without it
  // stays open for typing.
  if (ReadOnly) e->SetTag(kReadOnlyTag);
  return e;
}

// The cells of a list line from its text.
std::vector<std::string> CellsOf(const std::string& Line) {
  std::vector<std::string> cells(1);
  for (const char c : Line) {
    if (c == '\r')
      cells.emplace_back();
    else
      cells.back() += c;
  }
  return cells;
}

}  // namespace

// The slot is built on the first call, so it exists whenever another source file reaches for it,
// whatever the start-up order. Handing out a reference gives every caller the one object that
// PrintLabels calls.
TConvertLabelPrinter& ConvertPrintItemLabels() {
  static TConvertLabelPrinter slot("TLeveringKonvertTilNyVareOnPalle::PrintLabels");
  return slot;
}

// Builds the controls group by group, connects them, takes over the scan handler and ends with
// Reset. No record is read here; item and deliveries come in through the user's choices and scans.
TLeveringKonvertTilNyVareOnPalle::TLeveringKonvertTilNyVareOnPalle(QWidget* Owner)
    : TMyOverlappedForm(Owner) {
  setObjectName("LeveringKonvertTilNyVareOnPalle");
  SetLanCaptions("Konverter levering til ferdigvare", "Convert delivery to sales items",
                 "Konvert levering til ferdigvare");
  auto* root = new QVBoxLayout(this);

  // ---- "Vare" ----
  auto* gItem = new QGroupBox(this);
  gItem->setObjectName("GVare");
  gItem->setTitle(QString::fromStdString(LanText("¦Vare¦Item¦Vare¦¦")));
  auto* itemRows = new QVBoxLayout(gItem);
  LInfo = NamedLabel(gItem, "LInfo", "", "", "");
  LInfo->setWordWrap(true);
  QFont bold = LInfo->font();
  bold.setBold(true);
  LInfo->setFont(bold);
  itemRows->addWidget(LInfo);
  auto* itemLine = new QHBoxLayout();
  EVare = Field(gItem, "EVare", 260, eString, true);
  EVare->setToolTip(QString::fromStdString(
      LanText("¦Klikk for å velge vare¦Click to select item¦Klikk for å velja vare¦¦")));
  // The field can't be typed in, so a click is the way to an item.
  ClickToChoose(EVare, [this] { EVareClick(); });
  AddCaptioned(itemLine, "¦Vare¦Item¦Vare¦¦", EVare);
  EKgPrEnhet = Field(gItem, "EKgPrEnhet", 70, eReal, false);
  EKgPrEnhet->SetDecimalsAuto(false);
  EKgPrEnhet->SetDecimals(2);
  EKgPrEnhet->SetAllowNegative(false);
  AddCaptioned(itemLine, "¦Kg pr enhet¦Kg per unit¦Kg pr eining¦¦", EKgPrEnhet);
  EAntPrPalle = Field(gItem, "EAntPrPalle", 60, eInt, false);
  AddCaptioned(itemLine, "¦Antall pr palle¦Items pr pallet¦Tal pr palle¦¦", EAntPrPalle);
  LEnhet = NamedLabel(gItem, "LEnhet", "", "", "");
  LEnhet->setMinimumWidth(80);
  itemLine->addWidget(LEnhet);
  itemLine->addStretch(1);
  itemRows->addLayout(itemLine);
  root->addWidget(gItem);

  // ---- "Legg til levering" ----
  auto* gDelivery = new QGroupBox(this);
  gDelivery->setObjectName("GLevering");
  gDelivery->setTitle(
      QString::fromStdString(LanText("¦Legg til levering¦Add delivery¦Legg til levering¦¦")));
  auto* deliveryRows = new QVBoxLayout(gDelivery);
  auto* fetchLine = new QHBoxLayout();
  ELevNr = Field(gDelivery, "ELevNr", 80, eInt, false);
  ELevNr->SetAllowNegative(false);
  AddCaptioned(fetchLine, "¦Nummer¦Number¦Nummer¦¦", ELevNr);
  BtnHentLevering = NamedButton(gDelivery, "BtnHentLevering", "Hent fra nr", "Get from no.",
                                "Hent frå nr");
  fetchLine->addWidget(BtnHentLevering);
  EProdusent = Field(gDelivery, "EProdusent", 200, eString, true);
  AddCaptioned(fetchLine, "¦Produsent¦Producer¦Produsent¦¦", EProdusent);
  EInnlevert = Field(gDelivery, "EInnlevert", 110, eString, true);
  AddCaptioned(fetchLine, "¦Levert¦Delivered¦Levert¦¦", EInnlevert);
  fetchLine->addStretch(1);
  deliveryRows->addLayout(fetchLine);
  auto* figuresLine = new QHBoxLayout();
  DDatoInn = NamedDate(gDelivery, "DDatoInn", 90);
  SetTagOf(DDatoInn, kReadOnlyTag);
  AddCaptioned(figuresLine, "¦Dato¦Date¦Dato¦¦", DDatoInn);
  EAntKasser = Field(gDelivery, "EAntKasser", 70, eReal, true);
  AddCaptioned(figuresLine, "¦Kasser¦Boxes¦Kassar¦¦", EAntKasser);
  EKgInn = Field(gDelivery, "EKgInn", 80, eReal, true);
  AddCaptioned(figuresLine, "¦Kg¦Kg¦Kg¦¦", EKgInn);
  BtnAddLev = NamedButton(gDelivery, "BtnAddLev", "Legg til levering", "Add delivery",
                          "Legg til levering");
  figuresLine->addWidget(BtnAddLev);
  BtnGetLeveringer = NamedButton(gDelivery, "BtnGetLeveringer", "Velg en eller flere fra leveringer",
                                 "Select one or more from deliveries",
                                 "Vel ein eller fleire frå leveringar");
  figuresLine->addWidget(BtnGetLeveringer);
  figuresLine->addStretch(1);
  deliveryRows->addLayout(figuresLine);
  root->addWidget(gDelivery);

  // ---- the list ----
  root->addWidget(NamedLabel(this, "LDobbeltklikk", "Dobbeltklikk for å endre kg",
                             "Doubleclick to change kg", "Dobbeltklikk for å endra kg"));
  auto* listLine = new QHBoxLayout();
  View1 = new TView(this);
  View1->setObjectName("View1");
  View1->setMinimumSize(560, 180);
  View1->MultiSelect = false;
  listLine->addWidget(View1, 1);
  BtnDel = NamedButton(this, "BtnDel", "Fjern", "Remove", "Fjern");
  BtnDel->setToolTip(QString::fromStdString(
      LanText("¦Fjern levering fra liste¦Remove delivery from list¦Fjern levering frå lista¦¦")));
  listLine->addWidget(BtnDel, 0, Qt::AlignTop);
  root->addLayout(listLine, 1);

  // ---- "Palle" and "Merkelapp" ----
  auto* bottom = new QHBoxLayout();
  auto* gPallet = new QGroupBox(this);
  gPallet->setObjectName("GPalle");
  gPallet->setTitle(QString::fromStdString(LanText("¦Palle¦Pallet¦Palle¦¦")));
  auto* palletRows = new QVBoxLayout(gPallet);
  BtnAddPallet = NamedButton(gPallet, "BtnAddPallet", "Ny palle", "New Pallet", "Ny palle");
  BtnFillPallet = NamedButton(gPallet, "BtnFillPallet", "Fyll eksisterende palle",
                              "Use existing pallet", "Fyll eksisterande palle");
  palletRows->addWidget(BtnAddPallet);
  palletRows->addWidget(BtnFillPallet);
  palletRows->addStretch(1);
  bottom->addWidget(gPallet);

  auto* gLabel = new QGroupBox(this);
  gLabel->setObjectName("GMerkelapp");
  gLabel->setTitle(QString::fromStdString(LanText("¦Merkelapp¦Label¦Merkelapp¦¦")));
  auto* labelGrid = new QGridLayout(gLabel);
  EAntLapper = Field(gLabel, "EAntLapper", 50, eInt, false);
  EAntLapper->SetAllowNegative(false);
  // Set here and not in Reset, so a label count the user has typed is left alone when the form is
  // emptied.
  EAntLapper->SetStr("1");
  AddCaptioned(labelGrid, 0, 0, "¦Antall IFCO lapper¦No of IFCO labels¦Tal IFCO lappar¦¦",
               EAntLapper);
  DDate = NamedDate(gLabel, "DDate", 90);
  AddCaptioned(labelGrid, 0, 2, "¦Dato¦Date¦Dato¦¦", DDate);
  DBLookupEtikett = new TDBLookup(gLabel);
  DBLookupEtikett->setObjectName("DBLookupEtikett");
  DBLookupEtikett->setMinimumWidth(200);
  DBLookupEtikett->SetRefill(true);
  // The label layouts, with no filter.
  DBLookupEtikett->LookupInit = [](TDBLookup* L, std::int32_t& Table, std::string& Text,
                                   std::int32_t& Fp) {
    // The table is looked up by name each time the lookup asks, and not when the form is built.
    // Without such a table the number is 0.
    TdbView* layouts = TableList.Find("PrintEtikett");
    Table = layouts ? layouts->TableNo : 0;
    Text = L->CurrentText();
    Fp = L->CurrentFp();
  };
  AddCaptioned(labelGrid, 1, 0, "¦Etikett¦Label¦Etikett¦¦", DBLookupEtikett);
  auto* printerLine = new QHBoxLayout();
  ComboPrinter = new QComboBox(gLabel);
  ComboPrinter->setObjectName("ComboPrinter");
  ComboPrinter->setMinimumWidth(180);
  printerLine->addWidget(ComboPrinter, 1);
  BtnRemovePrinter = NamedButton(gLabel, "BtnRemovePrinter", "X", "X", "X");
  BtnRemovePrinter->setFixedWidth(26);
  BtnRemovePrinter->setToolTip(
      QString::fromStdString(LanText("¦Fjern skriver¦Remove printer¦Fjern skrivar¦¦")));
  printerLine->addWidget(BtnRemovePrinter);
  labelGrid->addWidget(NamedLabel(gLabel, "LSkriver", "¦Skriver¦Printer¦Skrivar¦¦"), 1, 2);
  labelGrid->addLayout(printerLine, 1, 3);
  ComboPrisGr = new TConvertPriceGroupCombo(gLabel);
  ComboPrisGr->setObjectName("ComboPrisGr");
  ComboPrisGr->setMinimumWidth(160);
  // The names depend on the main group of the deliveries, which changes while the form is open, so
  // the list is filled when it drops down and not here.
  ComboPrisGr->OnDropDown = [this] { ComboPrisGrDropDown(); };
  AddCaptioned(labelGrid, 2, 0, "¦Prisgruppe¦Price group¦Prisgruppe¦¦", ComboPrisGr);
  ELotNr = Field(gLabel, "ELotNr", 90, eInt, false);
  ELotNr->SetAllowNegative(false);
  AddCaptioned(labelGrid, 2, 2, "¦Lot Nr¦Lot No¦Lot Nr¦¦", ELotNr);
  auto* printLine = new QHBoxLayout();
  BtnPrint = NamedButton(gLabel, "BtnPrint", "&Skriv", "&Print", "&Skriv");
  BtnPreview = NamedButton(gLabel, "BtnPreview", "Forhåndsvis", "Preview", "Førehandsvis");
  printLine->addWidget(BtnPrint);
  printLine->addWidget(BtnPreview);
  printLine->addStretch(1);
  labelGrid->addLayout(printLine, 3, 0, 1, 4);
  bottom->addWidget(gLabel, 1);
  root->addLayout(bottom);

  connect(ELevNr, &QLineEdit::textChanged, this, [this] { ELevNrChange(); });
  connect(BtnHentLevering, &QPushButton::clicked, this, [this] { BtnHentLeveringClick(); });
  // Delivery is read at the time of the click, so the button adds whichever delivery was fetched
  // last.
  connect(BtnAddLev, &QPushButton::clicked, this, [this] { AddDelivery(Delivery); });
  connect(BtnGetLeveringer, &QPushButton::clicked, this, [this] { BtnGetLeveringerClick(); });
  connect(BtnDel, &QPushButton::clicked, this, [this] { BtnDelClick(); });
  // Both pallet buttons run the same method; the flag decides whether a new pallet is stored or a
  // typed number is looked up.
  connect(BtnAddPallet, &QPushButton::clicked, this, [this] { MakePallet(false); });
  connect(BtnFillPallet, &QPushButton::clicked, this, [this] { MakePallet(true); });
  connect(BtnRemovePrinter, &QPushButton::clicked, this, [this] { BtnRemovePrinterClick(); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintLabels(false); });
  connect(BtnPreview, &QPushButton::clicked, this, [this] { PrintLabels(true); });
  View1->OwnerListDoubleClicked = [this](TView*, std::int32_t Line, std::int32_t) {
    View1ListDoubleClicked(Line);
  };

  // Every delivery scanned in the program comes here while the form exists.
  if (dBLevering) {
    scanTable_ = dBLevering;
    // The handler that was there before is kept for the destructor to put back. It isn't called
    // while this form holds the slot, so a scan then goes to this form's list.
    keptScanSlot_ = dBLevering->OnBarcode;
    dBLevering->OnBarcode = [this](TdbView&, std::int32_t Fp, const std::string& Code,
                                   const std::string&) { OnScannedDelivery(Fp, Code); };
  }
  // Has to come after all the controls exist, since it writes to nearly every group of them and
  // sets the list's header.
  Reset();
  resize(sizeHint().expandedTo(QSize(820, 600)));
}

// Puts the earlier scan handler back; otherwise the next scan would call into a form that is gone.
// The comparison with dBLevering makes sure the remembered table is still the current one before
// its slot is written.
TLeveringKonvertTilNyVareOnPalle::~TLeveringKonvertTilNyVareOnPalle() {
  if (scanTable_ && scanTable_ == dBLevering) scanTable_->OnBarcode = keptScanSlot_;
}

// ---------------------------------------------------------------------------
// Showing

void TLeveringKonvertTilNyVareOnPalle::FormShow() {
  TMyOverlappedForm::FormShow();
  // The form starts empty once; showing it again (after a minimise) keeps
  // the list, the only record of what is left of each delivery.
  if (firstShown_) return;
  firstShown_ = true;
  Reset();
}

void TLeveringKonvertTilNyVareOnPalle::Reset() {
  LInfo->setText(QString::fromStdString(CurrentLan == LanBokmal    ? kInfoBokmal
                                        : CurrentLan == LanNynorsk ? kInfoNynorsk
                                                                   : kInfoEnglish));
  // Applied before the fields are filled: those tagged as read-only are closed to typing, while
  // SetStr and its like still fill them below.
  SetEditableByTag(this, kReadOnlyTag, false, true);
  if (dBVare) dBVare->InitRecord(&Item);
  // Record number 0 means that no item is chosen, which keeps both pallet buttons off in
  // UpdatePalletButtons. Delivery uses the same mark below, and AddDelivery refuses it.
  Item.Header.RecNo = 0;
  EVare->SetStr(LanText(kClickToSelect));
  EKgPrEnhet->SetStr("");
  EAntPrPalle->SetStr("");
  LEnhet->setText(QString());
  const double now = NowDateTime();
  // Rounded down because the date field takes a whole day, while the batch number below needs the
  // hour as well.
  DDate->SetDayNumber(static_cast<std::int32_t>(std::floor(now)));
  ELotNr->SetStr(ConvertLotText(now));
  ComboPrisGr->setEditText(QString());
  if (dBLevering) dBLevering->InitRecord(&Delivery);
  Delivery.Header.RecNo = 0;
  MainGroup.clear();
  ShowDelivery();
  ELevNr->SetStr("");
  // The printer list is read afresh, yet the choice is kept by name, because a row number could
  // point to another printer afterwards. If the name is gone, findText gives -1 and no printer is
  // chosen. Signals are held back while the list is rebuilt.
  const QSignalBlocker block(ComboPrinter);
  const QString printer = ComboPrinter->currentText();
  ComboPrinter->clear();
  ComboPrinter->addItems(TAllBox::PrinterNames());
  ComboPrinter->setCurrentIndex(printer.isEmpty() ? -1 : ComboPrinter->findText(printer));
  View1->ClearAll();
  View1->SetHeader(kListHeader);
  // These wait for a number, a fetched delivery, or an item with a list. BtnGetLeveringer is left
  // out because choosing from the store needs nothing beforehand.
  for (TMyBitBtn* b : {BtnHentLevering, BtnAddLev, BtnFillPallet, BtnAddPallet}) {
    b->setEnabled(false);
    b->setDefault(false);
  }
}

// Shows the member Delivery, not what stands in the list. Without a record number the figures are
// blanked, so a zero isn't taken for a real weight.
void TLeveringKonvertTilNyVareOnPalle::ShowDelivery() {
  const TLeveringRecord& d = Delivery;
  // A delivery without a main group leaves the last known one standing, so the price group list
  // still has something to go by.
  if (StrNotBlank(d.Hovedgruppe.get())) MainGroup = TrimText(d.Hovedgruppe.get());
  {
    // Showing the number is no typing of a new one.
    const QSignalBlocker block(ELevNr);
    ELevNr->SetStr(d.Header.RecNo > 0 ? IntText(d.LeveringNr) : std::string());
  }
  EProdusent->SetStr(d.ProdusentNavn.get());
  EInnlevert->SetStr(d.Undergruppe.get());
  if (d.Header.RecNo > 0) {
    EAntKasser->SetFloat(d.AntKasser);
    // The weighed kg count from 1 up; below that the estimate is shown. With 0 weighed and 480
    // estimated the field reads 480.
    EKgInn->SetFloat(d.KgVegd >= 1 ? d.KgVegd : d.KgEstimert);
    DDatoInn->SetDate(d.DatoInn);
  } else {
    EAntKasser->SetStr("");
    EKgInn->SetStr("");
    DDatoInn->SetDayNumber(0);
  }
}

// ---------------------------------------------------------------------------
// The item

void TLeveringKonvertTilNyVareOnPalle::EVareClick() {
  if (!dBVare) return;
  std::int32_t fp = Item.Header.RecNo;
  // The current item's sales organisation, main group and subgroup are joined with bars, so the
  // search starts among items like the one already chosen.
  const std::string filter = std::string(Item.SalgsOrg.get()) + "|" + Item.HovedGruppe.get() + "|" +
                             Item.UnderGruppe.get();
  if (SearchVareWithClear(this, filter, fp) != mrOk || fp <= 0) return;
  // Read into a record of its own first: if the read fails, Item and the fields still belong
  // together as they were.
  auto item = std::make_unique<TVareRecord>();
  if (!dBVare->GetActiveRecord(fp, item.get())) return;
  Item = *item;
  EVare->SetStr(Item.Navn.get());
  // The item supplies the starting figures, but both fields stay open for typing. MakePallet reads
  // the fields when it works out the shares.
  EKgPrEnhet->SetFloat(Item.KgPrEnhet);
  EAntPrPalle->SetInt(Item.AntPrPalle);
  LEnhet->setText(QString::fromStdString(TrimText(Item.Enhet.get())));
  UpdatePalletButtons();
  ELevNr->setFocus(Qt::OtherFocusReason);
}

// A pallet needs both an item and at least one listed delivery. Whatever changes either of them
// has to call this, as choosing an item, adding, removing and saving do; otherwise the buttons
// stay as they were.
void TLeveringKonvertTilNyVareOnPalle::UpdatePalletButtons() {
  const bool ready = Item.Header.RecNo > 0 && LineCount() > 0;
  BtnAddPallet->setEnabled(ready);
  BtnFillPallet->setEnabled(ready);
}

// ---------------------------------------------------------------------------
// Deliveries

void TLeveringKonvertTilNyVareOnPalle::ELevNrChange() {
  const bool typed = !TrimText(ELevNr->GetStr()).empty();
  BtnHentLevering->setEnabled(typed);
  BtnHentLevering->setDefault(typed);
}

// Fetching only shows the delivery; it joins the list when the add button is pressed. A number
// that isn't found leaves the earlier Delivery in place.
void TLeveringKonvertTilNyVareOnPalle::BtnHentLeveringClick() {
  if (!dBLevering) return;
  std::int32_t number = 0;
  const std::string text = TrimText(ELevNr->GetStr());
  if (text.empty() || !ParseIntText(text, number)) return;
  const std::int32_t today = TodayDayNumber();
  std::int32_t fp = 0;
  // The search covers the last 400 days and tomorrow: with today as day 46000 it runs from 45600
  // to 46001.
  if (!dBLevering->SelectLeveringByNr(this, 0, number, today - 400, today + 1, fp)) {
    UiBridge().MessageDlg(LanText("¦Fant ikke levering¦Could not find delivery¦Fann ikkje levering¦¦ ") +
                              text,
                          TMsgDlgType::Error, mbOK);
    return;
  }
  auto record = std::make_unique<TLeveringRecord>();
  if (!dBLevering->GetRecord(fp, record.get())) return;
  Delivery = *record;
  ShowDelivery();
  BtnHentLevering->setDefault(false);
  BtnAddLev->setEnabled(true);
  // The default passes from the fetch button to the add button together with the focus, so a
  // second Enter puts the fetched delivery on the list.
  BtnAddLev->setDefault(true);
  BtnAddLev->setFocus(Qt::OtherFocusReason);
}

std::string TLeveringKonvertTilNyVareOnPalle::LineText(const TLeveringRecord& Record,
                                                       double Kg) const {
  // The cells are parted by a carriage return, in the order of kListHeader. A date below 1 is left
  // blank. The kg are written with one decimal, and as the list keeps no other figure, that is
  // also the precision of the later sums.
  return IntText(Record.LeveringNr) + "\r" + Record.ProdusentNavn.get() + "\r" +
         (Record.DatoInn >= 1 ? DateText(false, true, Record.DatoInn) : std::string()) + "\r" +
         Record.Undergruppe.get() + "\r" + FloatText(1, Kg);
}

void TLeveringKonvertTilNyVareOnPalle::AddDelivery(const TLeveringRecord& Record) {
  if (Record.Header.RecNo <= 0) {
    ShowError("¦Levering ikke valgt¦Delivery not selected¦Levering ikkje valgt¦¦");
    return;
  }
  const std::string text = LineText(Record, LeveringKg(Record));
  // The list is keyed by the delivery's record number. One that is listed already gets its line
  // rewritten, because a second line would count its kg twice in TotalKg.
  const std::int32_t line = LineOfDelivery(Record.Header.RecNo);
  if (line >= 0)
    View1->SetLine(line, text, Record.Header.RecNo);
  else
    View1->AddLine(text, Record.Header.RecNo);
  View1->InvalidateRows();
  // Brings the fields back in line with Delivery. For deliveries chosen from the store that is
  // still the one fetched or scanned before, not the one just added.
  ShowDelivery();
  // The number has been used, so both buttons go off until another one is typed and fetched. This
  // also prevents adding the same delivery by a second Enter.
  BtnHentLevering->setEnabled(false);
  BtnHentLevering->setDefault(false);
  BtnAddLev->setEnabled(false);
  BtnAddLev->setDefault(false);
  UpdatePalletButtons();
}

void TLeveringKonvertTilNyVareOnPalle::BtnGetLeveringerClick() {
  if (!dBLevering) return;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  // The choice is limited to the current calendar year, from 1 January to 31 December.
  const auto first = static_cast<std::int32_t>(EncodeDateValue(year, 1, 1));
  const auto last = static_cast<std::int32_t>(EncodeDateValue(year, 12, 31));
  TdbSelectForm form(this, dBLevering, LeveringView::InStore, LeveringView::ListType, 1, first, last,
                     0, "01000000", true, false);
  form.setObjectName("ConvertSelectDeliveries");
  // The form lives on the stack, so it must not delete itself when it closes; that would free
  // memory it doesn't own.
  form.SetFreeOnClose(false);
  form.SetLanCaptions("Leveringer på lager", "Deliveries in store", "Leveringar på lager");
  if (form.ShowModal() != mrOk) return;
  std::vector<std::int32_t> fps;
  std::int32_t row = -1, fp = 0;
  // Starts at row -1 and lets each call move row on to the next marked line. The numbers are
  // gathered first and the records read afterwards.
  while (form.View->NextSelectedFp(row, fp))
    if (fp > 0) fps.push_back(fp);
  // With no line marked, the line the user chose counts as the selection.
  if (fps.empty() && form.ChosenFp() > 0) fps.push_back(form.ChosenFp());
  for (const std::int32_t chosen : fps) {
    auto record = std::make_unique<TLeveringRecord>();
    // A record that can't be read is passed over, and the remaining ones are still added.
    if (!dBLevering->GetRecord(chosen, record.get())) continue;
    // Delivery isn't changed on this way in, so the main group is taken from the chosen record
    // itself.
    if (StrNotBlank(record->Hovedgruppe.get())) MainGroup = TrimText(record->Hovedgruppe.get());
    AddDelivery(*record);
  }
  View1->InvalidateRows();
}

// A scan goes straight onto the list without the add button. It also becomes Delivery, the one
// shown in the fields and handed to the label printing.
void TLeveringKonvertTilNyVareOnPalle::OnScannedDelivery(std::int32_t Fp, const std::string&) {
  if (Fp <= 0 || !dBLevering) return;
  auto record = std::make_unique<TLeveringRecord>();
  if (!dBLevering->GetRecord(Fp, record.get())) return;
  Delivery = *record;
  AddDelivery(Delivery);
}

// ---------------------------------------------------------------------------
// The list

std::int32_t TLeveringKonvertTilNyVareOnPalle::LineCount() const { return View1->LineCount(); }

double TLeveringKonvertTilNyVareOnPalle::LineKg(std::int32_t Line) const {
  double kg = 0;
  // A cell that holds no number counts as 0 kg, so one odd line doesn't spoil the total.
  if (!ParseFloatText(View1->Cell(Line, ColKg), kg)) return 0;
  return kg;
}

void TLeveringKonvertTilNyVareOnPalle::SetLineKg(std::int32_t Line, double Kg) {
  // The cell is the only store of the kg, so what is written is rounded to one decimal: 41.66 is
  // read back as 41.7.
  View1->SetCell(Line, ColKg, FloatText(1, Kg));
}

std::int32_t TLeveringKonvertTilNyVareOnPalle::LineOfDelivery(std::int32_t LevFp) const {
  for (std::int32_t i = 0; i < View1->LineCount(); ++i)
    if (View1->LineFp(i) == LevFp) return i;
  // -1 means not listed; row 0 is a valid answer, so callers test for 0 or above.
  return -1;
}

double TLeveringKonvertTilNyVareOnPalle::TotalKg() const {
  double total = 0;
  for (std::int32_t i = 0; i < LineCount(); ++i) total += LineKg(i);
  return total;
}

// Lets the packer correct what is left of a delivery. This changes the list alone, and the new
// figure counts in the next pallet's shares. Blank means 0 kg, and a line under 2 kg is booked out
// after the next saved pallet.
void TLeveringKonvertTilNyVareOnPalle::View1ListDoubleClicked(std::int32_t Line) {
  if (Line < 0 || Line >= LineCount()) return;
  std::string text = FloatText(1, LineKg(Line));
  if (!AskShortStr(this, "Kg", "¦Endre kg¦Change kg¦Endra kg¦¦", text)) return;
  double kg = 0;
  if (!TypedKg(text, kg)) {
    // Nothing changes, and the packer is told why.
    UiBridge().MessageDlg(LanText("¦Ikke gyldig tall¦Not valid number¦Ikkje gyldig tal¦¦ ") + text,
                          TMsgDlgType::Error, mbOK);
    return;
  }
  SetLineKg(Line, kg);
  View1->InvalidateRows();
}

void TLeveringKonvertTilNyVareOnPalle::BtnDelClick() {
  if (!View1->RequireOneSelected(Caption())) return;
  const std::int32_t line = View1->CurrentLine();
  if (line < 0) return;
  if (UiBridge().MessageDlg(LanText("¦Fjerne levering¦Remove delivery¦Fjerna levering¦¦"),
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // Only the list forgets the delivery; its record isn't written, so it can be added again.
  View1->DeleteLine(line);
  View1->InvalidateRows();
  UpdatePalletButtons();
}

// ---------------------------------------------------------------------------
// Pallets

void TLeveringKonvertTilNyVareOnPalle::FillPalletLine(void* Buffer, std::int32_t PalleFp,
                                                      std::int32_t Count,
                                                      const TLeveringRecord& From) const {
  // The buffer comes in untyped and has to be a TPalleItemRecord. Only the record is filled here;
  // MakePallet stores it.
  auto& l = *static_cast<TPalleItemRecord*>(Buffer);
  // MakePallet uses one buffer for all its lines, so it is cleared first; otherwise values of the
  // line before would carry over into the next.
  dBPalleItem->InitRecord(&l);
  l.PalleFp = PalleFp;
  l.VareFp = Item.Header.RecNo;
  l.Antall = Count;
  // The texts are cut to the lengths used for the line's fields, 40 for the name and 16 for the
  // unit, by Utf8Left and not by a plain byte cut.
  l.VareNavn.set(Utf8Left(Item.Navn.get(), 40));
  l.Enhet.set(Utf8Left(Item.Enhet.get(), 16));
  l.KgPrEnhet = Item.KgPrEnhet;
  // This link is what OnPalletSaved follows from a saved line back to its row in the list. A line
  // without it takes nothing off any delivery.
  l.LevFp = From.Header.RecNo;
  l.LevNr = From.LeveringNr;
  l.UnderGruppe.set(From.Undergruppe.get());
  l.MedlemFp = From.MedlemFp;
  l.MedlemNr = From.MedlemNr;
  l.MedlemNavn.set(From.ProdusentNavn.get());
  l.Dato = TodayDayNumber();
}

// Runs in four steps: check the typed figures, get a pallet record that this client holds, write
// one line per delivery, and open the edit form. The lines are stored before the user has
// confirmed anything, which is why the cancelled callback has to be able to remove them. The
// result is null when no edit form was opened.
TPalleEdit* TLeveringKonvertTilNyVareOnPalle::MakePallet(bool Existing) {
  if (!dBPalle || !dBPalleItem || !dBLevering) return nullptr;
  const std::int32_t perPallet = EAntPrPalle->GetInt();
  if (!EAntPrPalle->HoldsNumber() || perPallet <= 0) {
    ShowError("¦Antall pr palle er 0¦Items per pallet is zero¦Antall pr palle er 0¦¦");
    EAntPrPalle->setFocus(Qt::OtherFocusReason);
    return nullptr;
  }
  if (!EKgPrEnhet->HoldsNumber()) {
    EKgPrEnhet->ReportNotNumber();
    return nullptr;
  }
  const double kgPerUnit = EKgPrEnhet->GetFloat();

  // Collects what the callbacks need later: the pallet, whether it existed before, and the lines
  // it had. They get a copy of their own, so a pallet made afterwards doesn't disturb them.
  TMade made;
  made.Existing = Existing;
  auto pallet = std::make_unique<TPalleRecord>();
  std::int32_t existingPackages = 0;
  double existingKg = 0;
  if (Existing) {
    std::string text;
    // Asked before anything is read or locked, so leaving the question here needs no tidying up.
    if (!AskShortStr(this, "¦Palle nummer¦Pallet number¦¦ ", "¦Fyll palle¦Fill pallet¦¦", text))
      return nullptr;
    std::int32_t number = 0;
    if (!TypedWhole(text, number)) {
      ShowError(LanText("¦Ikke gyldig pallenummer i¦Not valid pallet number in¦Ikkje gylding "
                        "pallenummer i¦¦ ") +
                text);
      return nullptr;
    }
    const std::int32_t fp = dBPalle->FindPalletFp(number, 0);
    if (fp <= 0) {
      ShowError(LanText("¦Fant ikke palle med nummer¦Could not find pallet number¦Fant ikkje palle "
                        "med nummer¦¦ ") +
                text);
      return nullptr;
    }
    // Read with this client's lock: the pallet edit form saves it.
    if (!dBPalle->ReadAndCheckLock(fp, pallet.get())) {
      ShowError(LanText("¦Pallen er låst eller kan ikke leses¦The pallet is locked or cannot be "
                        "read¦Pallen er låst eller kan ikkje lesast¦¦ ") +
                text);
      return nullptr;
    }
    dBPalle->GetPalletKgAndBoxes(*pallet, existingPackages, existingKg);
    // Has to be taken before the first line is written. Saving and cancelling both tell new lines
    // from old by this list; taken later, the new ones would pass for old.
    made.PreviousLines = dBPalleItem->LinesOfPallet(fp);
    // With 40 units per pallet, one that holds 40 or more is refused. From here on the pallet is
    // locked, so each early return has to unlock it first.
    if (existingPackages >= perPallet) {
      dBPalle->UnlockRecord(pallet.get());
      ShowError(LanText("¦Pallen er allerede full¦The pallet is already full¦Pallen er allerede "
                        "full¦¦ (") +
                IntText(existingPackages) + LanText(" ¦kasser¦boxes¦kassar¦¦)"));
      return nullptr;
    }
    const double now = NowDateTime();
    // The days are compared without the time of day, so filling a pallet later on the same day
    // changes neither note nor date. The change is made in the record handed to the edit form and
    // isn't stored here.
    if (std::floor(pallet->DatoLaget) != std::floor(now)) {
      pallet->Merknad.set(ConvertFillNote(CurrentLan, DateText(false, true, pallet->DatoLaget),
                                          DateTimeText(false, now), pallet->Merknad.get()));
      pallet->DatoLaget = now;
    }
  } else {
    dBPalle->InitRecord(pallet.get());
    pallet->LagetAv.set(Utf8Left(CurrentUser.Name.get(), 20));
    // Where the pallet came from: the deliveries converted onto it.
    std::string from = "Convert:";
    // Gives a text such as "Convert: 1041 1042", cut to 80, so a long list loses its last numbers.
    for (std::int32_t i = 0; i < LineCount(); ++i) from += " " + View1->Cell(i, ColLevNr);
    pallet->LagetFra.set(Utf8Left(from, 80));
    // Stored at once: it has its number and stays this client's.
    if (!dBPalle->WriteKeepLock(pallet.get()) || pallet->Header.RecNo <= 0) {
      ShowError("¦Kunne ikke lagre ny palle¦Could not store the new pallet¦Kunne ikkje lagra ny "
                "palle¦¦");
      return nullptr;
    }
  }
  made.PalleFp = pallet->Header.RecNo;

  // For 40 units of 12.5 kg on an empty pallet 500 kg are needed. With 600 and 400 kg listed the
  // total is 1000 and p is 50.
  const double total = TotalKg();
  const double needed = ConvertKgNeeded(perPallet, kgPerUnit, existingKg, total);
  const double p = ConvertPercent(needed, total);
  // With p at 0, as when the kg per unit is 0 or the list holds no kg, no line is written, but the
  // edit form still opens on the pallet.
  if (p > 0) {
    auto delivery = std::make_unique<TLeveringRecord>();
    auto line = std::make_unique<TPalleItemRecord>();
    for (std::int32_t i = 0; i < LineCount(); ++i) {
      if (!dBLevering->GetRecord(View1->LineFp(i), delivery.get())) {
        // The lines stored so far and a new pallet stay; no edit form.
        ShowError("¦Fant ikke palle¦Could not find pallet¦Fant ikkje palle¦¦");
        dBPalle->UnlockRecord(pallet.get());
        return nullptr;
      }
      // Every delivery gives the same percentage of what it has left: at 50 percent, 600 and 400
      // kg give 300 and 200, which makes 24 and 16 units of 12.5 kg. The list isn't lowered yet;
      // that waits until the pallet is saved.
      const double kg = LineKg(i) * p / 100.0;
      FillPalletLine(line.get(), made.PalleFp, ConvertLineUnits(kg, kgPerUnit), *delivery);
      // A line that can't be stored ends the run: the pallet is unlocked and no edit form opens.
      // Lines written before it stay on the pallet.
      if (!dBPalleItem->WriteRecord(line.get())) {
        ShowError("¦Kunne ikke lagre pallelinje¦Could not store the pallet line¦Kunne ikkje lagra "
                  "pallelinje¦¦");
        dBPalle->UnlockRecord(pallet.get());
        return nullptr;
      }
    }
  }

  const QPoint at = pos();
  auto* form = dynamic_cast<TPalleEdit*>(dBPalle->CreateEditFormForCopy(
      nullptr, nullptr, at.y() + 80, at.x() + 90, pallet.get(), std::string(), !Existing));
  // The cast also gives null when the table's form maker returns some other kind of form. Without
  // a form nobody would release the pallet, so it is unlocked here.
  if (!form) {
    dBPalle->UnlockRecord(pallet.get());
    return nullptr;
  }
  form->ShowTransportLabelButtons(false);
  // The pallet form is shown without blocking this one and may outlive it. The guarded pointer
  // turns null when this form is destroyed, and the callbacks then do nothing.
  QPointer<TLeveringKonvertTilNyVareOnPalle> self(this);
  // The callback is set before the form is shown, so the user can't save before it is in place. It
  // holds made by value, since the local one is gone by then.
  form->OnEditSaved = [self, made](QObject*, TdBEdit*) {
    if (self) self->OnPalletSaved(made);
  };
  form->OnEditCancelled = [self, made](QObject*, TdBEdit* Form) {
    if (self) self->OnPalletCancelled(made, dynamic_cast<TPalleEdit*>(Form));
  };
  form->LevKasse.TakeDeliveryPackages(Delivery.Header.RecNo);
  form->move(at.x() + 90, at.y() + 80);
  PalletForm = form;
  form->show();
  // The mode text, once the form has shown its own caption.
  form->setWindowTitle(QString::fromStdString(Existing ? "Existing Pallet" : "New Pallet"));
  return form;
}

void TLeveringKonvertTilNyVareOnPalle::OnPalletSaved(const TMade& Made) {
  if (!dBPalleItem || Made.PalleFp <= 0) return;
  // What the saved lines hold that was not on the pallet before comes off
  // the deliveries' kg.
  auto line = std::make_unique<TPalleItemRecord>();
  // The lines are read back from the table and not remembered from MakePallet, because the user
  // may have changed, added or removed some in the edit form.
  for (const std::int32_t fp : dBPalleItem->LinesOfPallet(Made.PalleFp)) {
    // Lines that were on the pallet beforehand didn't come from this conversion, so they must not
    // lower the list.
    if (std::find(Made.PreviousLines.begin(), Made.PreviousLines.end(), fp) !=
        Made.PreviousLines.end())
      continue;
    if (!dBPalleItem->GetRecord(fp, line.get())) continue;
    // The deduction follows the whole units saved, not the exact share: 24 units of 12.5 kg take
    // 300 off a delivery, and 600 becomes 300.
    const double kg = ConvertLineKg(line->Antall, line->KgPrEnhet);
    // A line with no delivery, or with one that is no longer listed, gets -1 and changes nothing.
    const std::int32_t row = line->LevFp > 0 ? LineOfDelivery(line->LevFp) : -1;
    if (kg > 0 && row >= 0) SetLineKg(row, LineKg(row) - kg);
  }
  // Comes after all the deductions, since it goes by the kg that are left in the list.
  BookOutUsedDeliveries();
  View1->InvalidateRows();
  UpdatePalletButtons();
}

void TLeveringKonvertTilNyVareOnPalle::BookOutUsedDeliveries() {
  if (!dBLevering) return;
  auto d = std::make_unique<TLeveringRecord>();
  // The batch number typed on the form is stored on each delivery booked out; lot starts at 0 in
  // case the field can't be read as a number.
  std::int32_t lot = 0;
  ParseIntText(ELotNr->GetStr(), lot);
  // Goes from the last line up, because deleting a line moves the ones below it; counting upwards
  // would skip the line after each deleted one.
  for (std::int32_t i = LineCount() - 1; i >= 0; --i) {
    const double rest = LineKg(i);
    // A line with 2.0 kg stays and one with 1.9 is booked out. A rest below 0, left when rounding
    // took more than there was, is booked out as well.
    if (rest >= ConvertBookOutBelowKg) continue;
    const std::int32_t fp = View1->LineFp(i);
    bool stored = false;
    // The list holds only display text, so the full record is read here before it is changed and
    // written.
    if (dBLevering->ReadRecordMode2(fp, d.get())) {
      LeveringBookOut(*d, 0);
      d->LotNr = lot;
      // The note names the item, the rest and the user, and goes in front of the old note. The
      // rest recorded is the figure still standing in the list.
      d->Anmerkning.set(ConvertedDeliveryNote(CurrentLan, DateTimeText(false, NowDateTime()),
                                              EVare->GetStr(), rest, CurrentUser.Name.get(),
                                              d->Anmerkning.get()));
      stored = dBLevering->WriteRecord(d.get());
    }
    if (!stored) {
      // The line stays, so that nothing is forgotten: the next save tries
      // again.
      UiBridge().MessageDlg(
          LanText("¦Kunne ikke ta levering ut av lager¦Could not book the delivery out of "
                  "store¦Kunne ikkje ta leveringa ut av lager¦¦ ") +
              View1->Cell(i, ColLevNr),
          TMsgDlgType::Error, mbOK);
      continue;
    }
    // The line goes only after its delivery has been stored as booked out.
    View1->DeleteLine(i);
  }
}

void TLeveringKonvertTilNyVareOnPalle::OnPalletCancelled(const TMade& Made, TPalleEdit* Form) {
  if (!Form || !dBPalle || !dBPalleItem) return;
  // Only the answer Undo goes on to the deleting below. Stored is handled like a save, kg
  // deduction included, and NotStored leaves the pallet and its lines as they are.
  switch (AskKeepPalletOfPrintedLabel(Form)) {
    case TPrintedLabelAnswer::Stored:
      // The printed label stands on the pallet: counted as saved.
      OnPalletSaved(Made);
      return;
    case TPrintedLabelAnswer::NotStored:
      ShowError("¦Kunne ikke lagre pallen¦Could not store the pallet¦Kunne ikkje lagra pallen¦¦");
      return;
    case TPrintedLabelAnswer::Undo:
      break;
  }
  // The lines this form wrote go; a pallet made by "Ny palle" goes with
  // them.
  for (const std::int32_t fp : dBPalleItem->LinesOfPallet(Made.PalleFp)) {
    // Whatever was on the pallet before this conversion is kept; every other line is deleted. The
    // list needs no correction, as its kg are lowered only after a save.
    if (std::find(Made.PreviousLines.begin(), Made.PreviousLines.end(), fp) !=
        Made.PreviousLines.end())
      continue;
    dBPalleItem->DeleteRecord(fp, 0, 0, 0, std::string());
  }
  // The pallet follows its lines, and only if this form made it; an existing one stays. The
  // deletion is reported only when it succeeded.
  if (!Made.Existing && Made.PalleFp > 0 &&
      dBPalle->DeleteRecord(Made.PalleFp, 0, 0, 0, std::string()))
    dBPalle->ReportDeleted(Made.PalleFp);
}

// ---------------------------------------------------------------------------
// Labels

void TLeveringKonvertTilNyVareOnPalle::PrintLabels(bool Preview) {
  const double date = DDate->GetDate();
  const int printer = ComboPrinter->currentIndex();
  // A preview needs no printer, so -1 is accepted for it and passed on as the printer's row.
  if (!Preview && printer < 0) {
    ShowError("¦Printer er ikke valgt¦Printer not selected¦Skrivar er ikkje valgt¦¦");
    ComboPrinter->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!EAntLapper->HoldsNumber()) {
    EAntLapper->ReportNotNumber();
    return;
  }
  // A layout selected in the lookup goes first; otherwise its current one is used.
  const std::int32_t layout =
      DBLookupEtikett->SelectedFp() > 0 ? DBLookupEtikett->SelectedFp() : DBLookupEtikett->CurrentFp();
  // Builds one text line per listed delivery with its number and producer, such as "1041" and the
  // name, so the label can show where the goods came from.
  std::string variable;
  for (std::int32_t i = 0; i < LineCount(); ++i)
    variable += View1->Cell(i, ColLevNr) + " " + View1->Cell(i, ColProdusent) + "\r\n";
  // The printing itself lies behind the slot, which gets the fields as they stand now. Delivery is
  // the one fetched or scanned last, while the variable text covers the whole list.
  ConvertPrintItemLabels()(this, layout, printer, Preview, EAntLapper->GetInt(), Delivery,
                           ELotNr->GetStr(), date, ComboPrisGr->currentText().toStdString(),
                           variable);
}

void TLeveringKonvertTilNyVareOnPalle::ComboPrisGrDropDown() {
  // Clearing the combo would lose what the user has typed or chosen, so the text is kept and put
  // back at the end, even if the new list doesn't hold it.
  const QString text = ComboPrisGr->currentText();
  ComboPrisGr->clear();
  // Without a known main group the list stays empty, but a group can still be typed.
  if (dBPrisGruppe && !MainGroup.empty())
    for (const std::string& name : SplitTextLines(dBPrisGruppe->ListPriceGroupNames(MainGroup)))
      if (!TrimText(name).empty()) ComboPrisGr->addItem(QString::fromStdString(TrimText(name)));
  ComboPrisGr->setEditText(text);
}

// Row -1 means no printer; PrintLabels then refuses to print but still shows a preview.
void TLeveringKonvertTilNyVareOnPalle::BtnRemovePrinterClick() { ComboPrinter->setCurrentIndex(-1); }

// ---------------------------------------------------------------------------

void RegisterConvertScreens() {
  // Registered twice for two uses: here as a screen the program opens by name, placed a little in
  // from its owner's corner, and below in the form registry, where it is built without being
  // moved.
  RegisterScreen("TLeveringKonvertTilNyVareOnPalle",
                 [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
                   auto* form = new TLeveringKonvertTilNyVareOnPalle(Owner);
                   if (Owner) form->move(Owner->x() + 90, Owner->y() + 100);
                   return form;
                 });
  RegisterForm(
      "TLeveringKonvertTilNyVareOnPalle",
      [](QWidget* Owner) -> QWidget* { return new TLeveringKonvertTilNyVareOnPalle(Owner); },
      "Deliveries converted to a finished item on pallets");
}

#include "moc_LeveringKonvertTilNyVareOnPalle.cpp"
