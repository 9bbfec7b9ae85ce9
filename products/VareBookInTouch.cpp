// The touch booking into store.

#include "products/VareBookInTouch.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "records/pallets/PalleItemRecord.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "products/ProductScreens.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

// The tables of later modules, found in the table list by name: this module
// reads and writes their records through their layouts only.
TdbView* TableLevering() { return TableList.Find("Levering"); }
// The name is looked up at each call, and callers must test the result for null before using the
// table.
TdbView* TablePalle() { return TableList.Find("Palle"); }
TdbView* TablePalleItem() { return TableList.Find("PalleItem"); }

// The column description of the log list: time, count, unit, item.
constexpr const char* kLogHeader =
    "LF04¦Kl¦Time¦¦\r\nJF04¦Ant¦Count¦¦\r\nAS0406¦Enhet¦Unit¦¦\r\nAS1030¦Vare¦Item¦¦";
// How far back a delivery number is looked for, in days.
constexpr std::int32_t kDeliveryDays = 200;
// Where the pallet's form opens, right of and below this form.
constexpr int kPalletFormLeft = 200;
constexpr int kPalletFormTop = 150;
// Sizes for fingers.
constexpr int kDigitSize = 64;

// Days are whole numbers of the date value and the fraction is the time of day, so rounding down
// gives the same number from midnight to midnight.
std::int32_t TodayNumber() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

// Shared builder of the touch buttons. Name becomes the Qt object name; Qt copies the text, so a
// temporary string will do.
TMyBitBtn* TouchButton(const std::string& Bokmal, const std::string& English,
                       const std::string& Nynorsk, QWidget* Parent, const char* Name) {
  auto* b = new TMyBitBtn(Bokmal, English, Nynorsk, Parent);
  b->setObjectName(Name);
  b->setMinimumSize(kDigitSize, kDigitSize);
  QFont f = b->font();
  f.setPointSize(16);
  b->setFont(f);
  b->SetLan(CurrentLan);
  // In a dialog, Qt lets Enter press an auto-default button. Switched off, Enter in a field does
  // not set off one of these.
  b->setAutoDefault(false);
  return b;
}

TFKLookup* CodeLookup(const char* Category, QWidget* Parent, const char* Name) {
  auto* l = new TFKLookup(Parent);
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setMinimumWidth(160);
  return l;
}

// The pallet table's own edit form, modal, for the pallet just made. Its
// units are in stock already (booked in by the touch booking), so the form
// takes it as a pallet in store whose count changes move stock, not as a
// new pallet whose packages go into stock when it is saved.
bool EditPalletWithTableForm(QWidget*, TPalleRecord& Pallet, int Left, int Top) {
  // MakePallet treats false as a cancel and deletes the pallet it has just written, so a missing
  // table has the same effect as the operator's cancel.
  if (!TablePalle()) return false;
  TRecordEditForm* form =
      TablePalle()->CreateEditFormForCopy(nullptr, nullptr, Top, Left, &Pallet, std::string(), false);
  auto* dialog = dynamic_cast<TMyLanForm*>(form);
  if (!dialog) return false;
  const int result = dialog->ShowModal();
  const bool ok = result == mrOk;
  // The copy has to be taken before the form is deleted below, as the edited record is reached
  // through the form. It is a raw copy, so the form's record must have the layout of TPalleRecord.
  if (ok) std::memcpy(&Pallet, form->EditRecord(), sizeof Pallet);
  delete dialog;
  return ok;
}

}  // namespace

THookSlot<bool(QWidget* Owner, TPalleRecord& Pallet, int Left, int Top)>&
TVareBookInTouch::EditPallet() {
  // A function static: the slot is made at the first call, and from then on each touch form shares
  // it, so replacing the function changes it for all of them.
  static THookSlot<bool(QWidget*, TPalleRecord&, int, int)> slot("TVareBookInTouch::EditPallet",
                                                                 EditPalletWithTableForm);
  return slot;
}

THookSlot<void(QWidget* Owner, const TPalleRecord& Pallet)>& TouchBookingPrintPalletLabel() {
  static THookSlot<void(QWidget*, const TPalleRecord&)> slot("TVareBookInTouch::PrintPalletLabel");
  return slot;
}

// The class member and the free function above hand out one and the same slot; setting it through
// either one serves both.
THookSlot<void(QWidget* Owner, const TPalleRecord& Pallet)>& TVareBookInTouch::PrintPalletLabel() {
  return TouchBookingPrintPalletLabel();
}

THookSlot<std::int32_t(std::int32_t Number, std::int32_t First, std::int32_t Last)>&
TouchBookingFindDelivery() {
  // Set by the deliveries module's registration (the delivery table's
  // search by number, any member).
  static THookSlot<std::int32_t(std::int32_t, std::int32_t, std::int32_t)> slot(
      "TVareBookInTouch::FindDelivery");
  return slot;
}

THookSlot<std::int32_t(std::int32_t Number, std::int32_t First, std::int32_t Last)>&
TVareBookInTouch::FindDelivery() {
  return TouchBookingFindDelivery();
}

THookSlot<bool()>& TVareBookInTouch::SortsToStore() {
  static THookSlot<bool()> slot("TVareBookInTouch::SortsToStore", [] { return false; });
  return slot;
}

// The parts are joined without separators. 3 May at 09:07 gives "0503" from month and day, then
// "9" and "7": "050397".
std::string TVareBookInTouch::BatchCodeNow(double Now) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Now, year, month, day);
  // The fraction of a day is rarely exact in binary: 09:07 is minute 547 but may come out as
  // 546.99999999, which rounding down would turn into 546. The small addition lifts such values
  // over the edge and is far too small to move a real time into the next minute.
  const double minutesOfDay = std::floor((Now - std::floor(Now)) * 1440.0 + 1e-6);
  const int hour = static_cast<int>(minutesOfDay) / 60;
  const int minute = static_cast<int>(minutesOfDay) % 60;
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%d%d", month, day, hour, minute);
  return text;
}

TVareBookInTouch::TVareBookInTouch(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("VareBookInTouch");
  SetLanCaptions("Touch - Inn på lager + lage paller", "Touch - Into store + create pallets",
                 "Touch - Inn på lager + laga pallar");
  // The form deletes itself when it is closed, so a pointer to it must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1000, 700);

  auto* main = new QHBoxLayout(this);
  // Left: the filters and the item list.
  auto* left = new QVBoxLayout;
  auto* filters = new QGridLayout;
  CSalgsOrg = CodeLookup("SS", this, "CSalgsOrg");
  CHovedGruppe = CodeLookup("V1", this, "CHovedGruppe");
  CUnderGruppe = CodeLookup("V2|V1", this, "CUnderGruppe");
  CHovedGruppe->FKSlave = CUnderGruppe;
  filters->addWidget(new TMyLabel("Salgsorg.", "Sales org.", "Salsorg.", this), 0, 0);
  filters->addWidget(CSalgsOrg, 0, 1);
  filters->addWidget(new TMyLabel("Hovedgruppe", "Main Group", "Hovudgruppe", this), 1, 0);
  filters->addWidget(CHovedGruppe, 1, 1);
  filters->addWidget(new TMyLabel("Undergruppe", "Sub Group", "Undergruppe", this), 2, 0);
  filters->addWidget(CUnderGruppe, 2, 1);
  left->addLayout(filters);
  ItemList = new TView(this);
  ItemList->setObjectName("ItemList");
  // Just one item can be chosen at a time, which matches the single record number in chosenItem_.
  ItemList->MultiSelect = false;
  ItemList->setMinimumSize(420, 400);
  left->addWidget(ItemList, 1);
  main->addLayout(left, 1);

  // Right: the choice, the digits, the actions and the log.
  auto* right = new QVBoxLayout;
  auto* fields = new QGridLayout;
  EVare = new TMyEdit(this);
  EVare->setObjectName("EVare");
  // The operator cannot type here: the text is set by ItemClicked and RefreshItems together with
  // chosenItem_, and so keeps naming the item that Save will book.
  EVare->SetEditable(false);
  LEnhet = new TMyLabel(this);
  LEnhet->setObjectName("LEnhet");
  // The chosen item's unit and the delivery found take the room they are
  // given: a long text does not widen the column, so the digit buttons
  // stay where the operator's fingers expect them.
  LEnhet->setMinimumWidth(90);
  LEnhet->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  fields->addWidget(new TMyLabel("Vare", "Item", "Vare", this), 0, 0);
  fields->addWidget(EVare, 0, 1);
  fields->addWidget(LEnhet, 0, 2);
  EAntall = new TMyEdit(this);
  EAntall->setObjectName("EAntall");
  EAntall->SetDataType(eInt);
  fields->addWidget(new TMyLabel("Antal", "No", "Antal", this), 1, 0);
  fields->addWidget(EAntall, 1, 1);
  ELevNr = new TMyEdit(this);
  ELevNr->setObjectName("ELevNr");
  ELevNr->SetDataType(eInt);
  LLevering = new TMyLabel(this);
  LLevering->setObjectName("LLevering");
  LLevering->setMinimumWidth(90);
  LLevering->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  fields->addWidget(new TMyLabel("Levering", "Delivery", "Levering", this), 2, 0);
  fields->addWidget(ELevNr, 2, 1);
  fields->addWidget(LLevering, 2, 2);
  for (QWidget* w : {static_cast<QWidget*>(EVare), static_cast<QWidget*>(EAntall),
                     static_cast<QWidget*>(ELevNr)}) {
    QFont f = w->font();
    f.setPointSize(16);
    w->setFont(f);
  }
  right->addLayout(fields);

  auto* digits = new QGridLayout;
  for (int d = 0; d <= 9; ++d) {
    const std::string text = std::to_string(d);
    const std::string name = "BtnDigit" + text;
    BtnDigit[d] = TouchButton(text, text, text, this, name.c_str());
    // Places count from the top left in rows of three. Digits 1 to 9 take places 0 to 8 and 0
    // takes place 9: digit 5 is place 4, row 1, column 1, while 0 lands in row 3, column 0.
    const int pos = d == 0 ? 9 : d - 1;
    digits->addWidget(BtnDigit[d], pos / 3, pos % 3);
    // The digit is captured by value, since the loop variable is gone by the time the button is
    // pressed.
    connect(BtnDigit[d], &QPushButton::clicked, this, [this, d] { DigitClick(d); });
  }
  BtnSlett = TouchButton("Slett", "Clear", "Slett", this, "BtnSlett");
  // Fills the two columns left free beside the 0 in the last digit row.
  digits->addWidget(BtnSlett, 3, 1, 1, 2);
  // Save and undo stand beside the digits, so that the form fits a screen
  // of 768 pixels with its title bar.
  auto* pad = new QHBoxLayout;
  pad->addLayout(digits);
  auto* actions = new QVBoxLayout;
  BtnLagre = TouchButton("Lagre", "Save", "Lagre", this, "BtnLagre");
  BtnAngre = TouchButton("Angre", "Undo", "Angre", this, "BtnAngre");
  actions->addWidget(BtnLagre);
  actions->addWidget(BtnAngre);
  actions->addStretch(1);
  pad->addLayout(actions);
  right->addLayout(pad);

  CLagPaller = new TMyCheck("Lag paller", "Create pallets", "Lag pallar", this);
  CLagPaller->setObjectName("CLagPaller");
  CMerkPaller = new TMyCheck("Merk paller", "Label pallets", "Merk pallar", this);
  CMerkPaller->setObjectName("CMerkPaller");
  // Both boxes start ticked. Setting them from code does not send Qt's clicked signal, so
  // LagPallerClicked, which would clear the label box, is not run by this.
  CLagPaller->setChecked(true);
  CMerkPaller->setChecked(true);
  BtnPrintLast = TouchButton("Skriv ut siste pallelapp", "Print last pallet label",
                             "Skriv ut siste pallelapp", this, "BtnPrintLast");
  auto* pallets = new QHBoxLayout;
  pallets->addWidget(CLagPaller);
  pallets->addWidget(CMerkPaller);
  right->addLayout(pallets);
  right->addWidget(BtnPrintLast);

  LogList = new TView(this);
  LogList->setObjectName("LogList");
  LogList->setMinimumHeight(120);
  LogList->SetHeader(kLogHeader);
  right->addWidget(LogList, 1);
  main->addLayout(right);

  // Has to come after the last label is created, because the search finds only the children that
  // exist at this point.
  for (QWidget* w : findChildren<TMyLabel*>()) static_cast<TMyLabel*>(w)->SetLan(CurrentLan);
  CLagPaller->SetLan(CurrentLan);
  CMerkPaller->SetLan(CurrentLan);

  // Events.
  auto refresh = [this](TFKLookup*) { RefreshItems(); };
  // The list is filled when a filter changes or when RefreshItems is called from outside; the
  // constructor itself does not request it.
  CSalgsOrg->OnFKChanged = refresh;
  CHovedGruppe->OnFKChanged = refresh;
  CUnderGruppe->OnFKChanged = refresh;
  ItemList->OnListClicked = [this](TView*, std::int32_t LineNr, std::int32_t) {
    ItemClicked(LineNr);
  };
  // Undo works on the selected log line, so its button must follow the selection.
  LogList->OnListSelChanged = [this](TView*) { UpdateButtons(); };
  connect(EAntall, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  // Both number fields report to eventFilter, which is how the form knows where the next digit
  // goes.
  EAntall->installEventFilter(this);
  ELevNr->installEventFilter(this);
  connect(ELevNr, &TMyEdit::Exited, this, [this] { LevNrExit(); });
  connect(BtnSlett, &QPushButton::clicked, this, [this] { ClearClick(); });
  connect(BtnLagre, &QPushButton::clicked, this, [this] { Save(); });
  connect(BtnAngre, &QPushButton::clicked, this, [this] { Undo(); });
  connect(CLagPaller, &QCheckBox::clicked, this, [this] { LagPallerClicked(); });
  connect(CMerkPaller, &QCheckBox::clicked, this, [this] { MerkPallerClicked(); });
  connect(BtnPrintLast, &QPushButton::clicked, this, [this] { PrintLastClick(); });

  if (TablePalle()) TablePalle()->InitRecord(&lastPallet_);
  // Record number 0 means that no pallet has been made yet; HasLastPallet tests for this.
  lastPallet_.Header.RecNo = 0;
  BtnAngre->setEnabled(false);
  UpdateButtons();
}

TVareBookInTouch::~TVareBookInTouch() = default;

// The field last touched is remembered in mode_, because pressing a digit button can take the
// focus away from it. The event is only observed and goes on to the base class, so the field still
// reacts as usual.
bool TVareBookInTouch::eventFilter(QObject* Watched, QEvent* Event) {
  // Touching a field (or giving it the focus) chooses what the digits type.
  if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::MouseButtonPress) {
    if (Watched == EAntall) mode_ = TMode::Quantity;
    if (Watched == ELevNr) mode_ = TMode::Delivery;
  }
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

// Clears the item and the quantity but leaves the delivery number and leveringFp_ alone, so a
// delivery once found also applies to the items picked from the new list.
void TVareBookInTouch::RefreshItems() {
  if (dBVare) {
    // The three filter texts go in a fixed order, each closed by a bar, and an empty one keeps its
    // place: "A", "B" and nothing give "F||A|B||".
    const std::string filter = "F||" + CSalgsOrg->Text() + "|" + CHovedGruppe->Text() + "|" +
                               CUnderGruppe->Text() + "|";
    dBVare->RequestView(VareView::ListType, VareView::Touch, ItemRecMask, 0, 0, 0, filter,
                        *ItemList);
  }
  EVare->SetStr(std::string());
  EAntall->SetStr(std::string());
  LEnhet->setText(QString());
  // Must be cleared before UpdateButtons, which then disables the save button: without an item
  // there is nothing to book.
  chosenItem_ = 0;
  BtnAngre->setEnabled(false);
  UpdateButtons();
}

void TVareBookInTouch::ItemClicked(std::int32_t LineNr) {
  const TStrFpList& lines = ItemList->Lines();
  const std::int32_t fp = lines.GetFp(LineNr);
  // A line without a record number is no item; the earlier choice then stays as it was.
  if (fp <= 0) return;
  chosenItem_ = fp;
  EVare->SetStr(lines.SubString(LineNr, 0));
  LEnhet->setText(QString::fromStdString(lines.SubString(LineNr, 1)));
  // A quantity typed for the previous item must not be booked on this one.
  EAntall->SetStr(std::string());
  EAntall->setFocus();
  // Set here as well as in eventFilter, since a field that already has the focus gets no new focus
  // event.
  mode_ = TMode::Quantity;
  UpdateButtons();
}

// The digit is added at the end of the text, wherever the cursor stands: "12" and a press on 5
// give "125".
void TVareBookInTouch::DigitClick(int Digit) {
  TMyEdit* field = mode_ == TMode::Delivery ? ELevNr : EAntall;
  field->SetStr(field->GetStr() + std::to_string(Digit));
}

void TVareBookInTouch::ClearClick() {
  TMyEdit* field = mode_ == TMode::Delivery ? ELevNr : EAntall;
  field->SetStr(std::string());
}

// The one place that works out which buttons are usable; whatever changes the item, the quantity,
// the log selection or the pallet boxes has to call it.
void TVareBookInTouch::UpdateButtons() {
  std::int32_t quantity = 0;
  const bool number = ParseIntText(TrimText(EAntall->GetStr()), quantity);
  // The upper limit is not tested here: with 1000 typed the button stays enabled, and Save
  // explains the refusal in a message.
  BtnLagre->setEnabled(chosenItem_ > 0 && number && quantity > 0);
  BtnAngre->setEnabled(LogList->SelectedCount() == 1);
  const bool pallets = CLagPaller->isChecked();
  CMerkPaller->setEnabled(pallets);
  // The label box keeps its tick while it is disabled, so both boxes have to be tested.
  BtnPrintLast->setEnabled(pallets && CMerkPaller->isChecked());
}

void TVareBookInTouch::LevNrExit() {
  // The old delivery is dropped first. An empty field, a bad number or a search without a result
  // then leaves none, rather than the previous one, for the next pallet.
  leveringFp_ = 0;
  LLevering->setText(QString());
  std::int32_t number = 0;
  if (!ParseIntText(TrimText(ELevNr->GetStr()), number) || number < 1) return;
  const std::int32_t today = TodayNumber();
  // The period includes today and reaches back 200 days: on day 45000 it runs from 44800 to 45000.
  const std::int32_t fp = FindDelivery()(number, today - kDeliveryDays, today);
  TLeveringRecord lev;
  if (fp <= 0 || !TableLevering() || !TableLevering()->GetRecord(fp, &lev)) return;
  // Set only once the record has been read, so a positive number here stands for a delivery that
  // is also shown beside the field.
  leveringFp_ = fp;
  LLevering->setText(QString::fromStdString(std::to_string(lev.MedlemNr) + " " +
                                            lev.ProdusentNavn.get() + " " +
                                            lev.Hovedgruppe.get() + " " +
                                            lev.Undergruppe.get()));
}

// The checks are repeated although the button is disabled for bad input, as the method is public
// and can be called directly.
bool TVareBookInTouch::Save() {
  std::int32_t quantity = 0;
  if (!ParseIntText(TrimText(EAntall->GetStr()), quantity) || quantity <= 0 ||
      chosenItem_ <= 0 || !dBVare || !dBVareBookIn)
    return false;
  const std::string unit = LEnhet->text().toStdString();
  // The limit itself is refused: 999 units pass, 1000 do not.
  if (quantity >= MaxQuantity) {
    UiBridge().MessageDlg(LanText("¦Antall¦Number of¦Antall¦¦ ") + unit +
                              LanText(" ¦må være mindre enn¦must be less than¦må vera mindre enn¦¦") +
                              " 1000",
                          TMsgDlgType::Error, mbOK);
    EAntall->setFocus();
    return false;
  }
  TVareRecord item;
  if (!dBVare->GetRecord(chosenItem_, &item)) return false;

  // The booking: counted at once when no pallet is made.
  const double now = NowDateTime();
  // Read once, so that the way the units are booked and the decision to make a pallet cannot
  // disagree.
  const bool makePallet = CLagPaller->isChecked();
  const std::int32_t booking =
      dBVareBookIn->Book(now, chosenItem_, item.Navn.get(), item.Enhet.get(), quantity,
                         std::string(), makePallet ? 0 : 1);
  // Nothing was stored: no log line is added, and the quantity stays in its field for another try.
  if (booking <= 0) return false;
  TStrFpList& log = LogList->Lines();
  // The fields must follow the column order of kLogHeader, since Undo reads count, unit and name
  // back as columns 1 to 3. The booking's record number is attached to the line and tells Undo
  // what to delete.
  log.AddLine(TimeText(false, now - std::floor(now)) + "\r\n" + std::to_string(quantity) +
                  "\r\n" + item.Enhet.get() + "\r\n" + item.Navn.get(),
              booking);
  LogList->UnselectAll();
  LogList->ListChanged(LogList);
  // Emptied so that a second press on the save button does not book the same units again.
  EAntall->SetStr(std::string());

  // The operator cancelled the pallet. The booking itself stands and remains in the log, hence
  // true, but the packaging is not booked out.
  if (makePallet && !MakePallet(quantity, &item)) {
    UpdateButtons();
    return true;
  }

  // The packaging the item consumes.
  const bool sortsToStore = SortsToStore()();
  if (!sortsToStore && dBVareBookUt)
    dBVareBookUt->BookConsumption(item, quantity, std::floor(now),
                                  "TouchSreen In: " + DateTimeText(true, now));
  UpdateButtons();
  return true;
}

// The result tells Save whether to go on: false only when the pallet's form was not accepted.
// Missing tables or a pallet that could not be written give true, and Save then still books the
// packaging. ItemRecord must point to a TVareRecord.
bool TVareBookInTouch::MakePallet(std::int32_t Quantity, const void* ItemRecord) {
  if (!TablePalle() || !TablePalleItem()) return true;
  TVareRecord item;
  std::memcpy(&item, ItemRecord, sizeof item);
  const double now = NowDateTime();
  TPalleRecord pallet;
  TablePalle()->InitRecord(&pallet);
  pallet.DatoLaget = now;
  pallet.LagetAv.set(CurrentUser.Name.get());
  pallet.TransportTemp = item.Temperatur;
  pallet.DagerHoldbar = item.Holdbarhet;
  // The pallet is written before its line because the line needs its record number. The lock is
  // kept, as the same record is written again further down.
  if (!TablePalle()->WriteKeepLock(&pallet)) return true;
  lastPallet_ = pallet;

  TLeveringRecord lev;
  std::memset(&lev, 0, sizeof lev);
  if (leveringFp_ > 0 && TableLevering()) TableLevering()->GetRecord(leveringFp_, &lev);
  TPalleItemRecord line;
  TablePalleItem()->InitRecord(&line);
  line.PalleFp = pallet.Header.RecNo;
  line.VareFp = chosenItem_;
  line.Antall = Quantity;
  line.VareNavn.set(item.Navn.get());
  line.Enhet.set(item.Enhet.get());
  line.KgPrEnhet = item.KgPrEnhet;
  line.Parti.set(BatchCodeNow(now));
  // With a delivery known, the line carries its number, sub group and grower, and the pallet's
  // form is not opened below.
  if (leveringFp_ > 0) {
    line.LevFp = leveringFp_;
    line.LevNr = lev.LeveringNr;
    line.UnderGruppe.set(lev.Undergruppe.get());
    line.MedlemFp = lev.MedlemFp;
    line.MedlemNr = lev.MedlemNr;
    line.MedlemNavn.set(lev.ProdusentNavn.get());
  }
  TablePalleItem()->WriteRecord(&line);

  if (leveringFp_ <= 0) {
    // The operator completes the pallet; cancel removes it again.
    TPalleRecord copy = pallet;
    const int left = x() + kPalletFormLeft, top = y() + kPalletFormTop;
    // The form works on a copy; the pallet as first written stays untouched, and is what gets
    // deleted on a cancel.
    const bool ok = EditPallet()(this, copy, left, top);
    if (!ok) {
      TablePalle()->DeleteRecordBuffer(&pallet, 0, 0);
      TablePalle()->InitRecord(&lastPallet_);
      // Back to the state without a last pallet, so that the print button cannot print a label for
      // the deleted one.
      lastPallet_.Header.RecNo = 0;
      return false;
    }
    // The form's record, still under this client's lock.
    const std::uint8_t lockBits = pallet.Header.Flags & RecFlagLocked;
    // The lock bits had to be saved first, because this overwrites the whole record, header
    // included.
    pallet = copy;
    // The number of the pallet stored above is put back, so that the edited record is written over
    // it.
    pallet.Header.RecNo = lastPallet_.Header.RecNo;
    // The new mark is taken off, since the pallet is stored already, and the saved lock bit is
    // added again.
    pallet.Header.Flags =
        static_cast<std::uint8_t>((pallet.Header.Flags & ~RecFlagNew) | lockBits);
  }
  TablePalle()->WriteRecord(&pallet);
  lastPallet_ = pallet;
  if (CMerkPaller->isChecked()) PrintPalletLabel()(this, lastPallet_);
  return true;
}

bool TVareBookInTouch::Undo() {
  if (LogList->SelectedCount() != 1 || !dBVareBookIn) return false;
  std::int32_t row = -1;
  if (!LogList->NextSelected(row)) return false;
  const TStrFpList& log = LogList->Lines();
  const std::int32_t fp = log.GetFp(row);
  const std::string question = LanText("¦Slette¦Delete¦¦ ") + log.SubString(row, 1) + " " +
                               log.SubString(row, 2) + " " + log.SubString(row, 3);
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;
  TVareBookInRecord booking;
  // The stored booking, not the text in the log, supplies the item and the count to take back.
  if (!dBVareBookIn->GetRecord(fp, &booking)) return false;
  // Only a booking that raised the count (stock flag 1) lowers it again; a
  // booking made with a pallet left the count as it was.
  TVareRecord item;
  if (booking.Lager == 1 && dBVare && dBVare->ReadAndLock(booking.VareFp, &item)) {
    // The count is changed only under this client's own lock, so that another client's change
    // between the reading and the writing is not lost. With 120 in store, undoing a booking of 20
    // writes 100.
    if (TdbView::IsLockedByMe(&item)) {
      item.PaaLager -= booking.Antall;
      dBVare->WriteRecord(&item);
    }
  }
  if (!dBVareBookIn->DeleteRecord(fp, 0, 0, 0, std::string())) return false;
  // The line goes only after the booking has been deleted; if the deletion fails, it stays in the
  // log.
  LogList->Lines().DeleteLine(row);
  LogList->UnselectAll();
  LogList->ListChanged(LogList);
  UpdateButtons();
  return true;
}

// Turning the pallet box on or off clears the label box, which the operator then ticks anew if
// labels are wanted. Clearing it from code does not send clicked, so the buttons are updated here.
void TVareBookInTouch::LagPallerClicked() {
  if (isVisible()) CMerkPaller->setChecked(false);
  UpdateButtons();
}

void TVareBookInTouch::MerkPallerClicked() { UpdateButtons(); }

void TVareBookInTouch::PrintLastClick() {
  // The button depends on the two boxes alone, so it can be pressed before a pallet has been made
  // or after one was cancelled; then nothing is printed.
  if (HasLastPallet()) PrintPalletLabel()(this, lastPallet_);
}

#include "moc_VareBookInTouch.cpp"
