// The counter till for a touch screen.

#include "foundation/lib/MyLan.h"
#include "orders/SalgTouch.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "products/MyVare.h"
#include "records/orders/BestillingRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/MyLan.h"

// The basket's eight columns in order: quantity, unit, item, price, discount, VAT rate, base and
// sum. AddItem joins the texts of a new line with \r in this same order, and the Col constants
// given to CellNumber and SetCell index it, so a column moved here has to be moved there too.
const char* const TSalgTouch::BasketHeader =
    "JS0408¦Antall¦Count¦¦\r\nAS0408¦Eining¦Unit¦¦\r\nAS1040¦Vare¦Part¦¦\r\nIS0610¦Pris¦Price¦¦"
    "\r\nIS0610¦Rabatt¦Discount¦¦\r\nIS0610¦Mva%¦VAT%¦¦\r\nIS0614¦Grunnlag¦Base¦¦\r\nIS0614¦Sum¦"
    "Sum¦¦";

namespace {

constexpr TColorValue kBlue = RgbColor(0, 0, 255);
constexpr TColorValue kBlack = RgbColor(0, 0, 0);

// Where the item list's request finds the unit and the item's name.
constexpr std::int32_t kItemName = 0;
constexpr std::int32_t kItemUnit = 1;
// Sizes for fingers.
constexpr int kDigitSize = 72;
constexpr int kFontPx = 24;

// The widget's own font is copied and given a new pixel size, so its family and weight stay as
// they were.
void BigFont(QWidget* W, int Px = kFontPx) {
  QFont f = W->font();
  f.setPixelSize(Px);
  W->setFont(f);
}

// Bokmal is passed for the third language as well, so these buttons have no separate wording
// there. The smallest size is 72 wide and 72 / 2 + 12 = 48 high.
TMyBitBtn* TouchButton(const std::string& Bokmal, const std::string& English, QWidget* Parent,
                       const char* Name) {
  auto* b = new TMyBitBtn(Bokmal, English, Bokmal, Parent);
  b->setObjectName(Name);
  b->setMinimumSize(kDigitSize, kDigitSize / 2 + 12);
  BigFont(b);
  b->SetLan(CurrentLan);
  // In a dialog an auto default button can be pressed by Enter from another field. Here Enter in
  // the quantity is handled by eventFilter instead.
  b->setAutoDefault(false);
  return b;
}

// The one item line of the list (a line with a record number), -1 when
// the list holds none or more.
std::int32_t OnlyItemLine(const TView& View) {
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < View.LineCount(); ++i) {
    if (View.LineFp(i) <= 0) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

// The basket keeps its amounts as displayed text, and totals, orders and the receipt read them
// back through here. The decimals written into a cell are therefore the ones later calculated
// with.
double CellNumber(TView& View, std::int32_t Line, std::int32_t Col) {
  double v = 0;
  ParseFloatText(View.Cell(Line, Col), v);
  return v;
}

}  // namespace

std::int32_t TSalgTouch::StockUnits(double Quantity) {
  // The default rounding mode of the processor: halves to the even neighbour.
  const double r = std::nearbyint(Quantity);
  // Converting a double outside the range of int32 is undefined in C++, so the value is clamped
  // before the cast. Rounding comes first: 2.5 gives 2, 3.5 gives 4, and 0.4 of a unit takes
  // nothing from stock.
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483647.0) return -2147483647;
  return static_cast<std::int32_t>(r);
}

// The line's amount before VAT, with the discount in percent: 3 at 19.90 with 10 % off is 3 *
// 19.90 * 90 / 100 = 53.73. The basket and the stored order both use this formula, so they agree
// on the amount.
double TSalgTouch::LineBase(double Quantity, double Price, double Discount) {
  return RoundViaText(2, Quantity * Price * (100.0 - Discount) / 100.0);
}

// Builds the three columns first and connects the handlers afterwards, because handlers such as
// UpdateAddButton and BasketChanged reach across the columns and need BtnOK, View1, View2, LInfo
// and BtnSave to exist.
TSalgTouch::TSalgTouch(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("SalgTouch");
  SetLanCaptions("Varesalg", "Item sales", "Varesal");
  // Qt deletes the form once a close is accepted, so it has to be created with new; closeEvent is
  // the last chance to keep an unsaved basket.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1178, 730);  // with its title bar, within a laptop's screen

  auto* main = new QHBoxLayout(this);
  // Left: the group filters, the search and the item list.
  auto* left = new QVBoxLayout;
  auto* filters = new QGridLayout;
  FKHovedGruppe = new TFKLookup(this);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("V1");
  FKUnderGruppe = new TFKLookup(this);
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  FKUnderGruppe->SetFKCode("V2|V1");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  filters->addWidget(new TMyLabel("Hovedgruppe", "Main Group", "Hovudgruppe", this), 0, 0);
  filters->addWidget(FKHovedGruppe, 0, 1);
  filters->addWidget(new TMyLabel("Undergruppe", "Sub Group", "Undergruppe", this), 1, 0);
  filters->addWidget(FKUnderGruppe, 1, 1);
  ESeek = new TMyEdit(this);
  ESeek->setObjectName("ESeek");
  filters->addWidget(new TMyLabel("Søk", "Search", "Søk", this), 2, 0);
  filters->addWidget(ESeek, 2, 1);
  left->addLayout(filters);
  View1 = new TView(this);
  View1->setObjectName("View1");
  View1->setMinimumSize(360, 300);
  left->addWidget(View1, 1);
  main->addLayout(left, 2);

  // Middle: the item about to be added and the digits.
  auto* middle = new QVBoxLayout;
  auto* fields = new QGridLayout;
  EVare = new TMyEdit(this);
  EVare->setObjectName("EVare");
  EVare->SetEditable(false);
  LUnit = new TMyLabel(this);
  LUnit->setObjectName("LUnit");
  LUnit->setMinimumWidth(80);
  // With the Ignored policy the label's text does not ask for width, so a long unit name cannot
  // widen the column; the minimum of 80 keeps it readable.
  LUnit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  EAnt = new TMyEdit(this);
  EAnt->setObjectName("EAnt");
  EAnt->SetDataType(eReal);
  fields->addWidget(EVare, 0, 0, 1, 2);
  fields->addWidget(EAnt, 1, 0);
  fields->addWidget(LUnit, 1, 1);
  BigFont(EVare);
  BigFont(EAnt, 32);
  BigFont(LUnit);
  middle->addLayout(fields);
  auto* digits = new QGridLayout;
  for (int d = 0; d <= 9; ++d) {
    const std::string text = std::to_string(d);
    const std::string name = "Btn" + text;
    Btn[d] = TouchButton(text, text, this, name.c_str());
    Btn[d]->SetTag(d);
    // Three keys to a row: 1 to 9 take positions 0 to 8, so 5 lands at position 4, row 1, column
    // 1. Zero takes position 9, row 3, column 0, and BtnClr fills the two columns beside it.
    const int pos = d == 0 ? 9 : d - 1;
    digits->addWidget(Btn[d], pos / 3, pos % 3);
    // The digit is appended to the text already there: 1 followed by 2 reads 12. Setting the text
    // fires textChanged, which brings the add button up to date.
    connect(Btn[d], &QPushButton::clicked, this, [this, d] {
      EAnt->SetStr(EAnt->GetStr() + std::to_string(Btn[d]->Tag()));
    });
  }
  BtnClr = TouchButton("Slett", "Clear", this, "BtnClr");
  digits->addWidget(BtnClr, 3, 1, 1, 2);
  middle->addLayout(digits);
  BtnOK = TouchButton("Legg til (= Enter)", "Add item (=Enter)", this, "BtnOK");
  middle->addWidget(BtnOK);
  middle->addStretch(1);
  main->addLayout(middle, 1);

  // Right: the basket, the buyer, the payment and the actions.
  auto* right = new QVBoxLayout;
  View2 = new TView(this);
  View2->setObjectName("View2");
  View2->setMinimumSize(420, 220);
  View2->SetHeader(BasketHeader);
  right->addWidget(View2, 1);
  LInfo = new TMyLabel(this);
  LInfo->setObjectName("LInfo");
  BigFont(LInfo);
  right->addWidget(LInfo);
  auto* basketButtons = new QHBoxLayout;
  BtnDel = TouchButton("Slett bestilling", "Delete order", this, "BtnDel");
  BtnKunde = TouchButton("Medlem", "Member", this, "BtnKunde");
  BtnKontantKunde = TouchButton("Kontant", "Customer", this, "BtnKontantKunde");
  basketButtons->addWidget(BtnDel);
  basketButtons->addWidget(BtnKunde);
  basketButtons->addWidget(BtnKontantKunde);
  right->addLayout(basketButtons);
  MBuyer = new TMyMemo(this);
  MBuyer->setObjectName("MBuyer");
  MBuyer->setMaximumHeight(110);
  right->addWidget(MBuyer);
  auto* refRow = new QHBoxLayout;
  ERef = new TMyEdit(this);
  ERef->setObjectName("ERef");
  refRow->addWidget(new TMyLabel("Ref", "Ref", "Ref", this));
  refRow->addWidget(ERef, 1);
  right->addLayout(refRow);
  auto* payRow = new QHBoxLayout;
  RFaktura = new TMyRadio("Faktura (medlem)", "Invoice to member", "Faktura (medlem)", this);
  RFaktura->setObjectName("RFaktura");
  RKontant = new TMyRadio("Kontant", "Cash", "Kontant", this);
  RKontant->setObjectName("RKontant");
  RKort = new TMyRadio("Kort", "Credit Card", "Kort", this);
  RKort->setObjectName("RKort");
  for (TMyRadio* r : {RFaktura, RKontant, RKort}) {
    r->SetLan(CurrentLan);
    BigFont(r);
    payRow->addWidget(r);
  }
  right->addLayout(payRow);
  auto* saveRow = new QHBoxLayout;
  BtnSave = TouchButton("Lagre og oppdater varelager", "Save", this, "BtnSave");
  BtnPrint = TouchButton("Skriv kvittering", "Print receipt", this, "BtnPrint");
  saveRow->addWidget(BtnSave);
  saveRow->addWidget(BtnPrint);
  right->addLayout(saveRow);
  main->addLayout(right, 3);

  // Reaches the labels that exist at this point, so a new label has to be created above this line
  // to get its language. Buttons and radio buttons are given theirs where they are made.
  for (auto* l : findChildren<TMyLabel*>()) l->SetLan(CurrentLan);

  // Events.
  auto refresh = [this](TFKLookup*) { RefreshItems(); };
  FKHovedGruppe->OnFKChanged = refresh;
  FKUnderGruppe->OnFKChanged = refresh;
  connect(ESeek, &QLineEdit::textChanged, this, [this] { SeekChanged(); });
  View1->OnListClicked = [this](TView*, std::int32_t LineNr, std::int32_t) {
    // ItemClicked moves the focus to the quantity, so a click reported while the search field has
    // the focus is ignored and the typing there is not interrupted.
    if (!ESeek->hasFocus()) ItemClicked(LineNr);
  };
  View1->OnListSelChanged = [this](TView*) { UpdateAddButton(); };
  View1->OnListDoubleClicked = [this](TView*, std::int32_t, std::int32_t Fp) {
    if (!dBVare || Fp <= 0) return;
    if (TRecordEditForm* f = dBVare->OpenEditFormByFp(nullptr, Fp, y() + 200, x() + 200, ""))
      if (auto* w = dynamic_cast<QWidget*>(f)) w->show();
  };
  View2->OnListClicked = [this](TView*, std::int32_t, std::int32_t) {
    // The delete button follows the selection and is open for exactly one selected line;
    // BasketChanged applies the same rule after the basket has changed.
    BtnDel->setEnabled(View2->SelectedCount() == 1);
  };
  View2->OnListDoubleClicked = [this](TView*, std::int32_t, std::int32_t Fp) { EditLine(Fp); };
  connect(EAnt, &QLineEdit::textChanged, this, [this] { UpdateAddButton(); });
  EAnt->installEventFilter(this);
  connect(BtnClr, &QPushButton::clicked, this, [this] { EAnt->SetStr(std::string()); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(BtnDel, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(BtnKunde, &QPushButton::clicked, this, [this] { KundeClick(); });
  connect(BtnKontantKunde, &QPushButton::clicked, this, [this] { KontantKundeClick(); });
  connect(RFaktura, &QRadioButton::clicked, this, [this] { FakturaClicked(); });
  connect(BtnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });

  EAnt->SetStr("1");
  buyer_.MedlemsNr = 0;
  // A scanned item goes straight into the basket while the till is open.
  if (dBVare)
    dBVare->OnBarcode = [this](TdbView&, std::int32_t Fp, const std::string&, const std::string&) {
      Scanned(Fp);
    };
  BtnDel->setEnabled(false);
  BasketChanged();
  UpdateAddButton();
}

// The barcode handler set in the constructor captures this form. Left in place, the next scan
// would call into a deleted object.
TSalgTouch::~TSalgTouch() {
  if (dBVare) dBVare->OnBarcode = nullptr;
}

void TSalgTouch::showEvent(QShowEvent* Event) {
  TMyOverlappedForm::showEvent(Event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Reloading then would wipe the item and the quantity being typed, so the list is
  // loaded just for shows made by the program.
  if (!Event->spontaneous()) RefreshItems();
}

bool TSalgTouch::eventFilter(QObject* Watched, QEvent* Event) {
  // Enter in the quantity adds the item (the add button is the default
  // only while the quantity has the focus).
  if (Watched == EAnt && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    // Key_Return is the main key and Key_Enter the one on the numeric pad. The key is swallowed
    // even when the add button is disabled, so it never travels on to the edit or the form.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (BtnOK->isEnabled()) AddClick();
      return true;
    }
  }
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

// Loads the item list for the chosen groups and starts a new entry: item name and quantity are
// emptied and the search gets the focus. Runs when the form is shown, when a group changes and
// after a completed save.
void TSalgTouch::RefreshItems() {
  if (dBVare) {
    // The filter's fields are separated by bars: three empty ones, then main group and sub group.
    // Groups A and B give "|||A|B|".
    const std::string filter =
        "|||" + FKHovedGruppe->Text() + "|" + FKUnderGruppe->Text() + "|";
    dBVare->RequestView(VareView::ListType, VareView::Touch, ItemRecMask, 0, 0, 0, filter, *View1);
  }
  EVare->SetStr(std::string());
  EAnt->SetStr(std::string());
  ESeek->setFocus();
  UpdateAddButton();
}

void TSalgTouch::SeekChanged() {
  View1->SearchLinesToTop(ESeek->GetStr());
  // The item is shown when the search leaves exactly one line selected. With none or several, the
  // name and unit shown before stay, and UpdateAddButton decides whether anything can be added.
  if (View1->SelectedCount() == 1) {
    std::int32_t line = -1;
    if (View1->NextSelected(line)) ShowChosenLine(line);
  }
  UpdateAddButton();
}

void TSalgTouch::ShowChosenLine(std::int32_t LineNr) {
  EVare->SetStr(View1->Cell(LineNr, kItemName));
  LUnit->setText(QString::fromStdString(View1->Cell(LineNr, kItemUnit)));
}

void TSalgTouch::ItemClicked(std::int32_t LineNr) {
  // A click outside the lines is ignored, so the cells are read for an existing line only.
  if (LineNr < 0 || LineNr >= View1->LineCount()) return;
  ShowChosenLine(LineNr);
  EAnt->setFocus();
  UpdateAddButton();
}

// Reads the quantity field and returns false when it holds no number. Tell is false where the
// check runs on every change of the text, as in UpdateAddButton, since a message box would
// otherwise interrupt the typing; AddClick passes true.
bool TSalgTouch::TypedQuantity(double& Quantity, bool Tell) {
  Quantity = 0;
  const std::string text = TrimText(EAnt->GetStr());
  if (ParseFloatText(text, Quantity)) return true;
  if (Tell) {
    UiBridge().MessageDlg(LanText("¦Antall er ikke et tall¦The quantity is not a number¦Antal er "
                                  "ikkje eit tal¦¦: ") + text,
                          TMsgDlgType::Error, mbOK);
    EAnt->setFocus();
  }
  return false;
}

void TSalgTouch::UpdateAddButton() {
  double q = 0;
  const bool number = TypedQuantity(q, false);
  // The same choice as in AddClick: one selected line, or else the single item line of the list.
  // Change the two together, or the button would be enabled for an add that finds no line.
  const bool oneItem = OnlyItemLine(*View1) >= 0 || View1->SelectedCount() == 1;
  BtnOK->setEnabled(number && q > 0 && oneItem);
}

void TSalgTouch::AddClick() {
  // An empty field ends the attempt silently, before TypedQuantity could complain about the text.
  if (TrimText(EAnt->GetStr()).empty()) return;
  double q = 0;
  if (!TypedQuantity(q, true)) return;
  std::int32_t line = -1;
  // A selected line goes before the only item line. If neither exists, line stays -1 and nothing
  // is added.
  if (View1->SelectedCount() == 1) View1->NextSelected(line);
  else line = OnlyItemLine(*View1);
  if (line < 0) return;
  if (AddItem(View1->LineFp(line), q)) {
    // Emptying the quantity disables the add button through textChanged, so a second press does
    // not add the item twice. It is done only after a successful add; a refused quantity stays for
    // correction.
    EAnt->SetStr(std::string());
    receiptPrinted_ = false;
  }
}

// Puts an item into the basket, for both AddClick and Scanned. An item already there has its line
// increased, so a record number occurs at most once; FindFp, LineObject and EditLine rely on that.
// Returns false with the basket untouched when the quantity is too small or too large or the item
// cannot be read.
bool TSalgTouch::AddItem(std::int32_t Fp, double Quantity) {
  if (Quantity < 0.001 || Fp < 0) return false;
  if (Quantity > MaxQuantity) {
    UiBridge().MessageDlg(LanText("¦Antall¦Number of¦Antall¦¦ ") + LUnit->text().toStdString() +
                              LanText(" ¦kan ikke være over¦can not be above¦kan ikkje vera over¦¦ ") +
                              FloatShortText(0, MaxQuantity),
                          TMsgDlgType::Warning, mbOK);
    EAnt->setFocus();
    return false;
  }
  std::int32_t line = -1;
  if (View2->FindFp(Fp, line)) {
    // The line's own price, discount and VAT rate are kept, including changes made in EditLine.
    // With 2 at 50.00, 10 % off and 25 % VAT, adding 3 gives 5 * 50 * 0.9 = 225.00 as base and
    // 281.25 as sum.
    const double q = CellNumber(*View2, line, ColAntall) + Quantity;
    const double base =
        LineBase(q, CellNumber(*View2, line, ColPris), CellNumber(*View2, line, ColRabatt));
    const double vat = CellNumber(*View2, line, ColMva);
    View2->SetCell(line, ColAntall, FloatShortText(3, q));
    View2->SetCell(line, ColGrunnlag, FloatGroupedText(2, base));
    View2->SetCell(line, ColSum, FloatGroupedText(2, RoundViaText(2, base + base * vat / 100)));
  } else {
    // A new line takes price, unit and VAT rate from the item's record and starts without
    // discount: 2 at 50.00 with 25 % VAT gives base 100.00 and sum 125.00.
    TVareRecord v{};
    if (!dBVare || !dBVare->GetActiveRecord(Fp, &v)) return false;
    const double base = LineBase(Quantity, v.PrisUt, 0);
    const std::string text = FloatShortText(2, Quantity) + "\r" + v.Enhet.get() + "\r" +
                             v.Navn.get() + "\r" + FloatText(2, v.PrisUt) + "\r0\r" +
                             FloatShortText(1, v.MvaProsent) + "\r" + FloatGroupedText(2, base) +
                             "\r" +
                             FloatGroupedText(2, RoundViaText(2, base + base * v.MvaProsent / 100));
    View2->AddLine(text, Fp);
    // Kept under the item's record number for EditLine, which refuses a line without such an
    // object. DeleteClick and SaveClick erase it together with the line.
    lineObjects_[Fp] = TVareObj::FromItem(v);
  }
  BasketChanged();
  ESeek->SetStr(std::string());
  ESeek->setFocus();
  return true;
}

// Adds a scanned item without a press on the add button. The item is read by its record number, so
// it need not be in the list on the left; if it is, its line is selected and scrolled to.
void TSalgTouch::Scanned(std::int32_t Fp) {
  EVare->setFocus();
  TVareRecord v{};
  if (!dBVare || !dBVare->GetActiveRecord(Fp, &v)) return;
  EVare->SetStr(v.Navn.get());
  LUnit->setText(QString::fromStdString(v.Enhet.get()));
  View1->UnselectAll();
  std::int32_t line = -1;
  if (View1->FindFp(Fp, line)) View1->SelectAndScrollTo(line);
  double q = 0;
  // A quantity typed before the scan is used: 3 and then a scan adds three. When the field holds
  // no number or less than 0.1, one is added.
  if (!TypedQuantity(q, false) || q < 0.1) {
    EAnt->SetStr("1");
    q = 1;
  }
  if (AddItem(Fp, q)) receiptPrinted_ = false;
  // Back to one whether or not the item was added, so the next scan does not reuse this quantity.
  EAnt->SetStr("1");
}

// The pointer leads into lineObjects_ and is valid only until that entry is erased; null when the
// item has none.
const TVareObj* TSalgTouch::LineObject(std::int32_t Fp) const {
  const auto it = lineObjects_.find(Fp);
  return it == lineObjects_.end() ? nullptr : &it->second;
}

// Opens the edit dialog with the basket's present figures, not the item's original ones, and
// writes the results back on OK. Base and sum are taken from the dialog rather than calculated
// again here.
bool TSalgTouch::EditLine(std::int32_t Fp) {
  std::int32_t line = -1;
  const TVareObj* object = LineObject(Fp);
  if (!object || !View2->FindFp(Fp, line)) return false;
  TKasseEditBestilling dialog(this, *object, CellNumber(*View2, line, ColAntall),
                              CellNumber(*View2, line, ColPris),
                              CellNumber(*View2, line, ColRabatt), CellNumber(*View2, line, ColMva));
  if (dialog.ShowModal() != mrOk) return false;
  // The line is looked up again because its number was found before the dialog opened, and the
  // basket may have changed meanwhile.
  if (!View2->FindFp(Fp, line)) return false;
  View2->SetCell(line, ColAntall, FloatShortText(3, dialog.Quantity()));
  View2->SetCell(line, ColPris, FloatText(2, dialog.Price()));
  View2->SetCell(line, ColRabatt, FloatShortText(1, dialog.Discount()));
  View2->SetCell(line, ColMva, FloatShortText(2, dialog.Vat()));
  View2->SetCell(line, ColGrunnlag, FloatGroupedText(2, dialog.Base()));
  View2->SetCell(line, ColSum, FloatGroupedText(2, dialog.Sum()));
  BasketChanged();
  return true;
}

// Has to be called after each change of the basket: it renews the number of lines and the total
// with VAT, and opens or closes the save and delete buttons.
void TSalgTouch::BasketChanged() {
  double total = 0;
  for (std::int32_t i = 0; i < View2->LineCount(); ++i) total += CellNumber(*View2, i, ColSum);
  LInfo->setText(QString::fromStdString(
      std::to_string(View2->LineCount()) + LanText(" ¦varelinjer¦items lines¦¦ = ") +
      FloatGroupedShortText(2, total) + " kr"));
  BtnSave->setEnabled(View2->LineCount() > 0);
  BtnDel->setEnabled(View2->SelectedCount() == 1);
}

void TSalgTouch::DeleteClick() {
  // Backwards, because deleting a line moves the later ones up; going forwards would skip the line
  // after a deleted one.
  for (std::int32_t i = View2->LineCount() - 1; i >= 0; --i)
    if (View2->IsSelected(i)) {
      // Erased before the line goes: afterwards LineFp(i) would name the next line's item or none.
      lineObjects_.erase(View2->LineFp(i));
      View2->DeleteLine(i);
    }
  BasketChanged();
}

void TSalgTouch::KundeClick() {
  if (!dBMedlem) return;
  TMedlemRecord m{};
  // A cancelled search leaves the earlier buyer, the memo and the payment as they were.
  if (!dBMedlem->SelectMedlem(nullptr, false, &m, buyer_.Header.RecNo)) return;
  buyer_ = m;
  std::string text = m.ForNavn.get() + " " + m.EtterNavn.get();
  const std::string address = m.Adresse.get();
  if (!address.empty()) text += "\n" + address;
  MBuyer->SetText(text);
  // Checking a radio button from code emits no clicked signal, so FakturaClicked does not run. The
  // buyer is a member here, which is what that check asks for.
  RFaktura->setChecked(true);
}

// The cash customer is a blank member record carrying the number KontantKundeNr. That number sets
// it apart from 0, which means no buyer chosen and blocks both saving and printing.
void TSalgTouch::KontantKundeClick() {
  buyer_ = TMedlemRecord{};
  buyer_.MedlemsNr = KontantKundeNr;
  MBuyer->SetText("Kontantkunde");
  RKontant->setChecked(true);
}

// An invoice needs a member as buyer. With no buyer, or with the cash customer, a message is shown
// and the choice moves to cash.
void TSalgTouch::FakturaClicked() {
  if (!RFaktura->isChecked()) return;
  if (buyer_.MedlemsNr == 0) {
    UiBridge().MessageDlg(LanText("¦Medlem er ikke valgt¦Member not selected¦Medlem ikkje valgt¦¦"),
                          TMsgDlgType::Warning, mbOK);
    RKontant->setChecked(true);
  } else if (buyer_.MedlemsNr == KontantKundeNr) {
    UiBridge().MessageDlg(
        LanText("¦Faktura kan ikke sendes til kontantkunde¦Invoice can not be sent to cash "
                "customer¦Faktura kan ikkje sendast til kontantkunde¦¦"),
        TMsgDlgType::Warning, mbOK);
    RKontant->setChecked(true);
  }
}

// Cash and card are the same kind of order and differ only in PaymentKind. Both methods give 0
// when no payment is chosen; SaveClick stops on that, so the 0 is never stored.
std::int32_t TSalgTouch::OrderKind() const {
  if (RFaktura->isChecked()) return BestillingDirect;
  if (RKontant->isChecked() || RKort->isChecked()) return BestillingCash;
  return 0;
}

std::int32_t TSalgTouch::PaymentKind() const {
  if (RFaktura->isChecked()) return BetalingFaktura;
  if (RKontant->isChecked()) return BetalingKontant;
  if (RKort->isChecked()) return BetalingKort;
  return 0;
}

// Writes one order per basket line and takes the quantity from stock. The checks come first, and
// each returns with the basket untouched: receipt not printed and the user wants to go back, no
// buyer, no payment chosen. True means every line was saved and the form is ready for the next
// sale; false means something is left to do.
bool TSalgTouch::SaveClick() {
  if (View2->LineCount() > 0 && !receiptPrinted_) {
    if (UiBridge().MessageDlg(
            LanText("¦Kvittering er ikke skrevet ut, vil du gå tilbake¦Receipt not printed, do you "
                    "want to go back¦Kvittering er ikkje skrevet ut, vil du gå tilbake¦¦ ?"),
            TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
      BtnPrint->setFocus();
      return false;
    }
  }
  if (buyer_.MedlemsNr == 0) {
    UiBridge().MessageDlg(
        LanText("¦Kunde er ikke definert¦Customer not defined¦Kunde er ikkje definert¦¦"),
        TMsgDlgType::Error, mbOK);
    return false;
  }
  if (PaymentKind() == 0) {
    UiBridge().MessageDlg(LanText("¦Velg betaling: faktura, kontant eller kort¦Choose the "
                                  "payment: invoice, cash or card¦Vel betaling: faktura, kontant "
                                  "eller kort¦¦"),
                          TMsgDlgType::Warning, mbOK);
    RKontant->setFocus();
    return false;
  }
  if (!dBBestilling) return false;
  const std::string user = CurrentUser.Name.get();
  // The receiver is the memo's first line as it stands on the screen, while the customer's name
  // below comes from the chosen record. Without a line break find gives npos, and substr then
  // takes the whole text.
  const std::string receiver = TrimText(MBuyer->Text().substr(0, MBuyer->Text().find('\n')));
  const std::string customer = buyer_.MedlemsNr == KontantKundeNr
                                   ? std::string("Kontantkunde")
                                   : TrimText(buyer_.ForNavn.get() + " " + buyer_.EtterNavn.get());
  std::string notSaved;
  // The index is not advanced in the loop's head. A saved line is deleted and the next one moves
  // into its place; a failed line stays and is stepped over. Of lines A, B and C with B failing, B
  // alone remains.
  for (std::int32_t i = 0; i < View2->LineCount();) {
    const std::int32_t fp = View2->LineFp(i);
    const double q = CellNumber(*View2, i, ColAntall);
    const double price = CellNumber(*View2, i, ColPris);
    const double discount = CellNumber(*View2, i, ColRabatt);
    TVareRecord item{};
    // Read for what the basket does not hold: location, sales organisation, remark, item number
    // and the list price used for PrisFast.
    if (dBVare) dBVare->GetRecord(fp, &item);
    const double now = NowDateTime();
    TBestillingRecord o{};
    dBBestilling->InitRecord(&o);
    o.Antall = q;
    // A counter sale is ordered, packed and delivered at once, so both quantities are the same and
    // the three dates share one moment.
    o.AntallPakket = q;
    o.BestillingsDato = now;
    o.LeveringsDato = now;
    o.LevertDato = now;
    o.BestillingType = OrderKind();
    o.KundeNr = buyer_.MedlemsNr;
    // The cash customer has no member record to point to, so the reference is 0 and KundeNr alone
    // tells who bought.
    o.MedlemFp = buyer_.MedlemsNr == KontantKundeNr ? 0 : buyer_.Header.RecNo;
    o.VareFp = fp;
    o.LeveringsMetode.set("KASSE");
    o.Lokasjon = item.Lokasjon;
    o.VareFilter = item.SalgsOrg;
    o.BestilltAv.set(user);
    o.LevertAv.set(user);
    o.MottattAv.set(receiver);
    o.Anmerkning.set(item.Anmerkning.get());
    o.VareTekst.set(View2->Cell(i, ColVare));
    o.Enhet.set(View2->Cell(i, ColEnhet));
    o.KundeNavn.set(customer);
    o.OrdreNr.set(ERef->GetStr());
    o.Pris = price;
    o.Rabatt = discount;
    // The amount after discount and before VAT; the rate is stored beside it in MvaProsent.
    o.Belop = LineBase(q, price, discount);
    o.MvaProsent = CellNumber(*View2, i, ColMva);
    o.AnnenVare = 0;
    // Marks a price that differs from the item's own by more than 0.50: with a list price of
    // 20.00, 20.60 gives 1 and 20.40 gives 0.
    o.PrisFast = std::fabs(price - item.PrisUt) > 0.5 ? 1 : 0;
    o.BetalingsType = PaymentKind();
    o.VareNr = item.VareNr;
    // The order is written first; only a written order takes its stock.
    if (!dBBestilling->WriteRecord(&o)) {
      notSaved += "\n" + View2->Cell(i, ColVare);
      ++i;
      continue;
    }
    TVareRecord v{};
    if (dBVare && dBVare->ReadAndLock(fp, &v)) {
      // The item is read afresh under a lock, since its stock may have changed after the read
      // above. It is written back only when the lock is held by this user, so another's change is
      // not overwritten.
      if (TdbView::IsLockedByMe(&v)) {
        v.PaaLager -= StockUnits(q);
        dBVare->WriteRecord(&v);
      }
    }
    lineObjects_.erase(fp);
    View2->DeleteLine(i);
  }
  // Saved lines have already left the basket, while the buyer, the payment and the failed lines
  // remain. Pressing save again tries just those lines and writes no order twice.
  if (!notSaved.empty()) {
    UiBridge().MessageDlg(LanText("¦Disse linjene ble ikke lagret¦These lines were not saved¦Desse "
                                  "linjene vart ikkje lagra¦¦:") + notSaved,
                          TMsgDlgType::Error, mbOK);
    BasketChanged();
    return false;
  }
  // Clearing the buyer makes the next sale choose its own, so it cannot end up on the previous
  // member.
  buyer_ = TMedlemRecord{};
  MBuyer->SetText(std::string());
  BasketChanged();
  RefreshItems();
  return true;
}

void TSalgTouch::PrintClick() { PrintReceipt(); }

// Sums the bases of the basket lines per VAT rate, in ascending order of rate, for the receipt.
// Lines of 100.00 and 50.00 at 25 % and one of 80.00 at 15 % give (15, 80) and (25, 150). An empty
// basket gives an empty list.
std::vector<std::pair<double, double>> TSalgTouch::VatGroups() const {
  std::vector<std::pair<double, double>> groups;  // rate, base
  for (std::int32_t i = 0; i < View2->LineCount(); ++i) {
    const double rate = CellNumber(*View2, i, ColMva);
    const double base = CellNumber(*View2, i, ColGrunnlag);
    // Rates are doubles read back from text, so they count as equal within 0.001 rather than by
    // exact comparison.
    auto g = std::find_if(groups.begin(), groups.end(),
                          [rate](const auto& G) { return std::fabs(G.first - rate) < 0.001; });
    if (g == groups.end()) groups.emplace_back(rate, base);
    else g->second += base;
  }
  std::sort(groups.begin(), groups.end());
  return groups;
}

namespace {

// The system settings (company name, address and numbers); blank when the
// server gives none.
TSystemConfigRecord LoadCompanySettings() {
  TSystemConfigRecord config;
  std::memset(static_cast<void*>(&config), 0, sizeof config);
  if (!dBLink) return config;
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  // The record is cleared once more when the query fails, so that a partly filled answer does not
  // reach the receipt.
  if (!dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &config,
                              static_cast<std::int32_t>(sizeof config)))
    std::memset(static_cast<void*>(&config), 0, sizeof config);
  return config;
}

// Today as the receipt shows it: two-digit day and month and the year
// (four digits when the system's short date format is longer than 9
// characters), with the system's date separator.
std::string ReceiptDate(double Now) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Now, year, month, day);
  // A format such as dd.mm.yyyy has 10 characters and gives 05.03.2024; dd.mm.yy has 8 and gives
  // 05.03.24.
  const bool longYear = SystemFormat().ShortDateFormat.size() > 9;
  char text[32];
  const char sep = SystemFormat().DateSeparator;
  if (longYear) std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", day, sep, month, sep, year);
  else std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", day, sep, month, sep, year % 100);
  return text;
}

}  // namespace

// Prints the basket as it stands, without saving or changing it, so it belongs before SaveClick,
// which empties the basket. The position y runs from block to block: most print calls return where
// the next one may start. Returns false when no buyer is chosen or the report cannot be started or
// finished.
bool TSalgTouch::PrintReceipt() {
  if (buyer_.MedlemsNr == 0) {
    UiBridge().MessageDlg(
        LanText("¦Kunde er ikke definert¦Customer not defined¦Kunde er ikkje definert¦¦"),
        TMsgDlgType::Error, mbOK);
    return false;
  }
  // With invoice chosen the goods are handed out unpaid, so the paper is titled as a packing list
  // and leaves out the line about the sum paid.
  const bool packingList = RFaktura->isChecked();
  const std::string title =
      LanText(packingList ? "¦Utleveringsliste¦Packing list" : "¦Kvittering¦Receipt");
  TPrint* p = TPrint::StartReport(this, title, false, ReceiptPdf);
  if (!p) return false;
  const TSystemConfigRecord config = LoadCompanySettings();

  // 1.-2. Title, date and references.
  p->SetFontName("Times New Roman");
  p->SetFontSize(12);
  p->SetBold(true);
  double y = p->PrintAt(title, 0, 1, 1, 0);
  p->SetFontSize(11);
  p->SetBold(false);
  y = p->PrintLabelValue("¦Dato¦Date", ReceiptDate(NowDateTime()), 1, y, 24);
  y = p->PrintLabelValue("¦Vår Ref¦Our Ref", CurrentUser.Name.get(), 1, y, 24);
  p->PrintLabelValue("¦Din Ref¦Your Ref", ERef->GetStr(), 1, y, 24);

  // 3. The buyer in a frame: the memo's first line, then the others.
  const std::string buyer = MBuyer->Text();
  const std::size_t nl = buyer.find('\n');
  p->DrawRoundRect(1, 32, 85, 28, 0);
  p->SetFontSize(13);
  // For a memo of one line nl is npos; substr then gives the whole text, and the address below is
  // skipped.
  y = p->PrintAt(buyer.substr(0, nl), 0, 3, 33, 82);
  p->SetFontSize(12);
  if (nl != std::string::npos) p->PrintWrapped(buyer.substr(nl + 1), 2, y, 83);

  // 4. The company block.
  p->PrintBitmapFile("Logo1.bmp", 110, 0, 20, 20);
  p->SetFontSize(14);
  p->SetBold(true);
  const TColorValue oldColour = p->SetFontColor(kBlue);
  const std::string& customer = VersionInfo.CustomerText;
  // The company name is the part of CustomerText before the first #, or the whole text when it has
  // none.
  y = p->PrintAt(customer.substr(0, customer.find('#')), 0, 110, 20, 0);
  p->SetFontSize(13);
  p->SetFontColor(kBlack);
  y = p->PrintWrapped(config.Adr.get(), 110, y, p->PrintableWidth() - 112) + 2;
  p->SetBold(false);
  p->SetFontSize(11);
  y = p->PrintLabelValue("¦Telefon¦Telephone", config.Tlf.get(), 110, y, 25);
  y = p->PrintLabelValue("E-mail", config.EMail.get(), 110, y, 25);
  p->PrintLabelValue("¦Org.Nr¦Reg.No", config.Org.get(), 110, y, 25);
  p->SetFontColor(oldColour);

  // 5. The basket lines.
  y = p->PrintTable("", View2->Lines(), 1, 65, 0, false, 0, true, false, false);

  // 6. The VAT summary, one row per rate, ascending, and the grand total.
  TStrFpList vat;
  vat.SetHeader(
      "IS0812¦Grunnlag¦Base sum¦¦\r\nIS0608¦MVA%¦VAT%¦¦\r\nIS0812¦MVA¦VAT¦¦\r\nIS0812¦SUM¦SUM¦¦");
  double total = 0;
  for (const auto& [rate, base] : VatGroups()) {
    // VAT is rounded once for the whole base of a rate, not added up from the basket lines: a base
    // of 20.06 at 15 % gives 3.009, printed as 3.01.
    const double tax = RoundViaText(2, base * rate / 100);
    total += base + tax;
    vat.AddLine(FloatGroupedText(2, base) + "\r" + FloatText(1, rate) + "\r" +
                    FloatGroupedText(2, tax) + "\r" + FloatGroupedText(2, base + tax),
                0);
  }
  // Three empty cells put the grand total under the fourth column, SUM.
  vat.AddLine("\r\r\r" + FloatGroupedText(2, total), 0);
  y = p->PrintTable("", vat, 1, y + 5, 120, false, 0, true, false, false);

  // 7. Paid at the counter.
  if (RKontant->isChecked() || RKort->isChecked()) {
    p->SetFontSize(14);
    p->SetBold(true);
    p->PrintAt(LanText("¦Sum betalt kontant/kort¦Sum payed cash/card¦¦: ") +
                   FloatGroupedText(2, total),
               0, 1, y + 6, 0);
  }

  // 8. Closed and shown (or written).
  if (!p->FinishDoc()) {
    // An unfinished report is deleted here and receiptPrinted_ stays as it was, so SaveClick can
    // still ask for the receipt.
    delete p;
    return false;
  }
  // A receipt written to a file needs no window.
  if (ReceiptPdf.empty()) p->show();
  else delete p;
  // Set only after FinishDoc has succeeded; SaveClick then skips its question. A later add from
  // AddClick or Scanned clears it again, since the paper no longer matches the basket.
  receiptPrinted_ = true;
  return true;
}

// Asks before a basket with unsaved lines is lost. Yes means go back, so the event is ignored and
// the form stays open; no lets it close, and the lines go with it without any order or stock
// change. An empty basket closes without a question.
void TSalgTouch::closeEvent(QCloseEvent* Event) {
  if (View2->LineCount() > 0) {
    const std::string question =
        std::to_string(View2->LineCount()) +
        LanText(" ¦varelinjer er lagt til, men du har ikke lagret og oppdatert varelager¦item lines "
                "are added, but you have not saved and updated store¦¦ ") +
        "\n\n" + LanText("¦Vil du gå tilbake¦Do you want to return¦¦ ?");
    if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
      Event->ignore();
      return;
    }
  }
  TMyOverlappedForm::closeEvent(Event);
}

#include "moc_SalgTouch.cpp"
