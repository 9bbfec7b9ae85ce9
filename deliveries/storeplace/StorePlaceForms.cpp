/*
 * Shows the deliveries that stand in store and records where a delivery is put, working on the
 * delivery table. The two store overviews share a filter bar; its text goes to the table through
 * Create2 with a list view type, and the lines that come back are read by column number, either to
 * open one location's deliveries or to build a batch for manual sorting. That batch leaves through
 * a hook, so the list needs no knowledge of the sorting window. The touch form has a fixed order:
 * OK looks up the number and keeps the record in foundFp_, room and position follow, and Save
 * locks and rewrites that record. The batch number search sends its number and period when its
 * button is pressed.
 */
#include "deliveries/storeplace/StorePlaceForms.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/grid/MyView.h"

namespace {

constexpr int kStoreTagSort = 1;
constexpr int kStoreTagShow = 2;

// The whole part of the clock value is the day and the fraction the time of day, so 45000.75 gives
// day 45000.
std::int32_t StoreToday() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

// Sizes are set in pixels, not points, because the touch form places its controls at fixed pixel
// positions and the text must fit them at any screen resolution setting. The widget's own font is
// copied first, so its family is kept.
void StoreTouchFont(QWidget* W, int Pixels) {
  QFont f = W->font();
  f.setPixelSize(Pixels);
  f.setBold(true);
  W->setFont(f);
}

}  // namespace

// The slot is a local static, built at the first call, so a module may set it at any point of the
// start-up. It is returned by reference: the module that sets it and the list that calls it must
// meet in the same object.
THookSlot<bool(QWidget* Owner, const TStoreSortBatch& Batch)>& StoreSortManual() {
  static THookSlot<bool(QWidget*, const TStoreSortBatch&)> slot("StoreSortManual");
  return slot;
}

// The new line goes first, so the cut at 255 takes the end of the old note and never the line just
// added, unless the name itself is very long. With the plain name "Kari" the first line is 18
// characters and the line break 2, which leaves 235 for the old note. An empty old note adds no
// line break.
std::string IntoStoreNote(const std::string& UserName, const std::string& OldNote) {
  std::string text = "Into store by " + TrimText(UserName);
  if (!OldNote.empty()) text += "\r\n" + OldNote;
  return Utf8Left(text, 255);
}

// ---------------------------------------------------------------------------
// TStoreFilterOverview

TStoreFilterOverview::TStoreFilterOverview(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                           const std::string& FormName)
    : TdBForm(Owner, Table, ViewType, kStoreListView, 1, 0, 0, 0, ""), storeViewType_(ViewType) {
  SetFormName(FormName);
  View->PrintLayouts = "WE";
  // These lists are for looking only: adding, copying and deleting are turned off both in the
  // form's flags and on the buttons themselves.
  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = HideDelete = true;
  TBtnAdd->setEnabled(false);
  TBtnCopyRec->setEnabled(false);
  TBtnDelete->setEnabled(false);
  // The sales organisation, fruit and variety, then "Oppdater".
  TFilterRow bar(TopPanel, "StoreFilterBar", 34, 760);
  bar.Label("Salgs.Org", "Sales org", "Salgs.Org");
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 120);
  bar.Label("Frukt", "Fruit", "Frukt");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 120);
  bar.Label("Sort", "Variety", "Sort");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 120);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // A change in any of the three lookups asks the list again at once, just as the button does. The
  // calls go to the virtual Refresh, so the derived list's own version runs once it is built.
  for (TFKLookup* l : {FKSalgOrg, FKHovedGruppe, FKUnderGruppe})
    l->OnFKChanged = [this](TFKLookup*) { Refresh(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Refresh(); });
  // The form grows to at least 780 by 460 but is never made smaller than it already is.
  resize(std::max(width(), 780), std::max(height(), 460));
}

// Both bars are written even when fields are empty, because the position of a field tells what it
// is. With "A", "B" and no variety the text is "A|B|". Callers add the location as a fourth field
// after one more bar.
std::string TStoreFilterOverview::StoreFilter() const {
  return TrimText(FKSalgOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) + "|" +
         TrimText(FKUnderGruppe->Text());
}

// Until the derived constructor has set built_, a lookup that changes asks for nothing, so no list
// is requested from a half-built form.
void TStoreFilterOverview::Refresh() {
  if (!built_) return;
  Create2(storeViewType_, kStoreListView, 1, 0, 0, 0, StoreFilter());
}

// ---------------------------------------------------------------------------
// TLeveringOversiktInnePaaLager

TLeveringOversiktInnePaaLager::TLeveringOversiktInnePaaLager(QWidget* Owner, TdbView* Table)
    : TStoreFilterOverview(Owner, Table, kStoreByLocationType, "LeveringOversiktInnePaaLager") {
  SetLanCaptions("Oversikt leveringer på lager fordelt pr lokasjon", "Oversikt Deliveries",
                 "Oversikt leveringar på lager fordelt pr lokasjon");
  NoListOpen = true;
  BtnVis = AddMsgButton("Vis detaljer", "Show details", kStoreTagShow, 110, 0);
  if (BtnVis != nullptr) {
    BtnVis->setObjectName("BtnVis");
    BtnVis->SetLanHints("¦Vis leveringer for valgt lager¦Show the deliveries of the chosen "
                        "store¦Vis leveringar for valt lager¦¦");
    // Drops every connection from the button to this form before the direct one is made, so that
    // one click cannot be handled twice here.
    QObject::disconnect(BtnVis, nullptr, this, nullptr);
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
  }
  AnchorAtCurrentSize(this);
  // Set last, after the button and the anchoring; the Refresh that follows would return at once
  // without it.
  built_ = true;
  Refresh();
}

void TLeveringOversiktInnePaaLager::Refresh() { TStoreFilterOverview::Refresh(); }

// One selected line wins over the current line. With no selection the current line is used if it
// is a real one; several selected lines, or no valid line at all, give the message and null.
QWidget* TLeveringOversiktInnePaaLager::BtnVisClick() {
  std::int32_t line = View->CurrentLine();
  if (View->SelectedCount() == 1) {
    // NextSelected searches onwards from the index it is given and writes back what it finds, so
    // -1 makes it start before the first line.
    line = -1;
    View->NextSelected(line);
  } else if (View->SelectedCount() > 1 || line < 0 || line >= View->LineCount()) {
    View->RequireOneSelected(windowTitle().toStdString());
    return nullptr;
  }
  // The location becomes the fourth filter field. It narrows the same view type that the list of
  // all positions asks for with that field empty.
  const std::string location = TrimText(View->Cell(line, kStoreLocationColumn));
  auto* form = new TdBForm(this, Table(), kStoreByPositionType, kStoreListView, 1, 0, 0, 0,
                           StoreFilter() + "|" + location);
  const std::string caption = "Frukt inn lagerbeholdning (" + location + ") for " +
                              TrimText(FKSalgOrg->Text()) + " " +
                              TrimText(FKHovedGruppe->Text()) + " " +
                              TrimText(FKUnderGruppe->Text());
  form->SetLanCaptions(caption, caption, caption);
  form->View->SortByColumn(kStoreSortColumn, true);
  // Moved 100 pixels right and down so that the overview behind stays partly in view.
  form->move(x() + 100, y() + 100);
  form->show();
  return form;
}

// ---------------------------------------------------------------------------
// TLeveringOversiktInneAllePaaLager

TLeveringOversiktInneAllePaaLager::TLeveringOversiktInneAllePaaLager(QWidget* Owner,
                                                                     TdbView* Table)
    : TStoreFilterOverview(Owner, Table, kStoreByPositionType, "LeveringOversiktInneAllePaaLager") {
  SetLanCaptions("Oversikt leveringer på lager fordelt pr lokasjon",
                 "Oversikt Deliveries in store pr location",
                 "Oversikt leveringar på lager fordelt pr lokasjon");
  BtnSorter = AddMsgButton("Sorter", "Sort", kStoreTagSort, 90, 8);
  if (BtnSorter != nullptr) {
    BtnSorter->setObjectName("BtnSorter");
    QObject::disconnect(BtnSorter, nullptr, this, nullptr);
    connect(BtnSorter, &QPushButton::clicked, this, [this] { BtnSorterClick(); });
  }
  AnchorAtCurrentSize(this);
  built_ = true;
  Refresh();
}

// Calls Create2 itself because the filter needs a fourth field, and therefore repeats the built_
// check of the base version. The lines without a location are removed from the bottom up: deleting
// a line moves those below it, and a walk downwards would skip the one that slides into its place.
void TLeveringOversiktInneAllePaaLager::Refresh() {
  if (!built_) return;
  // The fourth field (the location) empty: every position.
  Create2(storeViewType_, kStoreListView, 1, 0, 0, 0, StoreFilter() + "|");
  // Received deliveries with nothing in store come without a location.
  for (std::int32_t i = View->LineCount() - 1; i >= 0; --i)
    if (TrimText(View->Cell(i, kStoreLocationColumn)).empty()) View->DeleteLine(i);
  View->SortByColumn(kStoreSortColumn, true);
}

// Works in two passes. The first reads and checks the selected lines, the second adds up crates,
// kg and text from the entries that remain. A batch emptied by a refusal therefore also has zero
// totals and no text.
TStoreSortBatch TLeveringOversiktInneAllePaaLager::MakeSortBatch() {
  TStoreSortBatch batch;
  std::string mainGroup;
  std::int32_t line = -1;
  while (View->NextSelected(line)) {
    const std::int32_t fp = View->LineFp(line);
    // A line without a record number is passed over without a message, and so is one whose record
    // cannot be read below. Neither counts towards the limit.
    if (fp <= 0) continue;
    TStoreSortEntry entry;
    std::memset(static_cast<void*>(&entry.Delivery), 0, sizeof entry.Delivery);
    if (Table() == nullptr || !Table()->GetRecord(fp, &entry.Delivery)) continue;
    // This check and the main group check come before the limit, so a sixth delivery that fails
    // one of them empties the whole batch instead of leaving the first five.
    if (entry.Delivery.HjemmePakket != 0) {
      UiBridge().MessageDlg(LanText("¦Levert i hjemmepakket kasse, kan ikke sorteres¦Delivered "
                                    "in home packed box, can not be sorted¦Levert i heimepakka "
                                    "kasse, kan ikkje sorterast"),
                            TMsgDlgType::Warning, mbOK);
      batch.Entries.clear();
      break;
    }
    // The first delivery accepted sets the main group the others must match; lines passed over
    // earlier have no say in it.
    if (batch.Entries.empty()) {
      mainGroup = entry.Delivery.Hovedgruppe.get();
    } else if (!TdBFK::SameCode(mainGroup, entry.Delivery.Hovedgruppe.get())) {
      UiBridge().MessageDlg(LanText("¦Leveringer ikke samme hovedgruppe¦Deliveries not the same "
                                    "main group¦Leveringar ikkje samme hovedgruppe"),
                            TMsgDlgType::Warning, mbOK);
      batch.Entries.clear();
      break;
    }
    // Reached only when five are already held and a sixth usable one turns up, so exactly five
    // give no message.
    if (static_cast<int>(batch.Entries.size()) >= kStoreSortMaxDeliveries) {
      UiBridge().MessageDlg(
          LanText("¦Maks leveringer er¦Max deliveries are¦Maks leveringar er¦¦ ") +
              std::to_string(kStoreSortMaxDeliveries),
          TMsgDlgType::Warning, mbOK);
      // Unlike the two refusals above, this leaves the entries in place, and the sorting starts
      // with the first five.
      break;
    }
    // The crates standing at that position.
    entry.Crates = std::trunc(View->CellFloat(line, kStoreCratesColumn));
    entry.LineText = View->Cell(line, kStoreText2Column) + " " + View->Cell(line, kStoreText1Column);
    batch.Entries.push_back(entry);
  }
  for (const TStoreSortEntry& e : batch.Entries) {
    // The weighed kg counts when there is one, otherwise the estimate: weighed 0 and estimated 480
    // gives 480.
    const double kg = e.Delivery.KgVegd > 0 ? e.Delivery.KgVegd : e.Delivery.KgEstimert;
    batch.Crates += e.Crates;
    batch.Kg += kg;
    // Each delivery's own texts (not those of the last line for all).
    batch.Text += FloatText(0, kg) + " kg " + e.LineText + "\r\n";
  }
  return batch;
}

// An empty batch means that a refusal has already shown its message or that no selected line had a
// readable record; the sorting is then not called. The batch lives only until this method returns,
// so the receiver must copy what it wants to keep.
void TLeveringOversiktInneAllePaaLager::BtnSorterClick() {
  if (View->SelectedCount() < 1) {
    View->RequireSelection(windowTitle().toStdString());
    return;
  }
  const TStoreSortBatch batch = MakeSortBatch();
  if (!batch.Entries.empty()) StoreSortManual()(this, batch);
}

// ---------------------------------------------------------------------------
// TLeverinInToStoreTouch

TLeverinInToStoreTouch::TLeverinInToStoreTouch(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("LeverinInToStoreTouch");
  SetLanCaptions("Registrer lagerposisjon", "Register store position", "Registrer lagerposisjon");
  auto edit = [this](const char* Name, int x, int y, int w) {
    auto* e = NamedEdit(this, Name, w, eString);
    StoreTouchFont(e, 26);
    e->setGeometry(x, y, w, 44);
    // Lets eventFilter see when a field gets the focus, so that the digit buttons follow the field
    // the user touches.
    e->installEventFilter(this);
    return e;
  };
  ELevNr = edit("ELevNr", 150, 12, 200);
  LLev = new TMyLabel(this);
  LLev->setObjectName("LLev");
  StoreTouchFont(LLev, 20);
  LLev->setGeometry(370, 20, 560, 30);
  LBLager1 = new QListWidget(this);
  LBLager1->setObjectName("LBLager1");
  StoreTouchFont(LBLager1, 22);
  LBLager1->setGeometry(16, 70, 320, 420);
  ELager = edit("ELager", 490, 72, 220);
  EPos = edit("EPos", 490, 132, 220);
  EAnt = edit("EAnt", 490, 192, 220);
  for (int d = 0; d < 10; ++d) {
    const std::string digit = std::to_string(d);
    Btn[d] = NamedButton(this, "Btn" + digit, digit.c_str(), digit.c_str(), digit.c_str());
    Btn[d]->SetTag(d);
    StoreTouchFont(Btn[d], 30);
    // Digits 1 to 9 fill three rows of three, and 0 stands alone in the middle of the fourth.
    // Digit 5 gets column 1 and row 1, which is x 816 and y 158; digit 0 gets x 816 and y 330,
    // between Clear at 730 and OK at 902. The step of 86 leaves 6 pixels between buttons.
    const int col = d == 0 ? 1 : (d - 1) % 3, row = d == 0 ? 3 : (d - 1) / 3;
    Btn[d]->setGeometry(730 + col * 86, 72 + row * 86, 80, 80);
    // The digit is captured by value, since the loop variable no longer exists when the button is
    // clicked.
    connect(Btn[d], &QPushButton::clicked, this, [this, d] { DigitClick(d); });
  }
  BtnClr = NamedButton(this, "BtnClr", "Slett", "Clear", "Slett");
  BtnOK = NamedButton(this, "BtnOK", "OK", "OK", "OK");
  BtnSave = NamedButton(this, "BtnSave", "Lagre", "Save", "Lagre");
  for (TMyBitBtn* b : {BtnClr, BtnOK, BtnSave}) StoreTouchFont(b, 26);
  BtnClr->setGeometry(730, 330, 80, 80);
  BtnOK->setGeometry(902, 330, 80, 80);
  BtnSave->setGeometry(490, 262, 220, 70);
  // The captions in the touch screen's large type, at their places.
  const struct {
    const char* Bokmal;
    const char* English;
    int X, Y, Pixels;
  } captions[] = {{"Nr", "No", 16, 20, 22},
                  {"Lager", "Store", 360, 80, 22},
                  {"Posisjon", "Position", 360, 140, 22},
                  {"Kasser", "Boxes", 360, 200, 22},
                  {"Setter dato inn på lager om nødvendig", "Sets the date into store when needed",
                   360, 350, 16}};
  for (const auto& c : captions) {
    TMyLabel* caption = NamedLabel(this, "", c.Bokmal, c.English, c.Bokmal);
    StoreTouchFont(caption, c.Pixels);
    // Must come after the font is set, because the label's size is worked out from the font it has
    // at this moment.
    caption->adjustSize();
    caption->move(c.X, c.Y);
  }
  resize(1000, 510);

  // 1. Creation.
  EAnt->SetEditable(false);
  // Room and crates cannot be typed. The room comes from the list or the delivery, the crates from
  // the delivery alone.
  ELager->SetEditable(false);
  if (dBFK != nullptr) {
    TStrFpList codes;
    if (dBFK->ListCodes("RM", codes, 101)) {
      // The heading may be in either language; when neither title is found the first column is
      // taken. The loop below starts after the heading lines so that they do not become rooms.
      std::int32_t col = codes.FindColumnByTitle("Kode");
      if (col < 0) col = codes.FindColumnByTitle("Code");
      if (col < 0) col = 0;
      for (std::int32_t i = codes.HeadLines; i < codes.Count(); ++i) {
        const std::string code = TrimText(codes.SubString(i, col));
        if (!code.empty()) LBLager1->addItem(QString::fromStdString(code));
      }
    }
  }
  ClearFields();
  // Qt reports row -1 when the list loses its current row, and that is no choice of a room.
  connect(LBLager1, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (Row >= 0) RoomChosen(Row);
  });
  connect(BtnClr, &QPushButton::clicked, this, [this] { BtnClrClick(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
  AnchorAtCurrentSize(this);
}

// Leaves lastRoom_ alone on purpose: the next delivery without a room is offered the room used
// last. With foundFp_ at 0, Save refuses until OK has found a delivery again.
void TLeverinInToStoreTouch::ClearFields() {
  for (TMyEdit* e : {ELevNr, ELager, EPos, EAnt}) e->clear();
  LLev->clear();
  foundFp_ = 0;
}

// Each time the form is shown the digits go to the delivery number, the first step of the work.
void TLeverinInToStoreTouch::showEvent(QShowEvent* Event) {
  TMyOverlappedForm::showEvent(Event);
  SetTarget(TargetNumber);
}

// Only the number and position fields can take over the digits; focus in the room or crates field
// leaves the target as it was. The comparison with target_ avoids a needless second SetTarget when
// the focus came from SetTarget itself. The event is still passed on to the base form.
bool TLeverinInToStoreTouch::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusIn) {
    if (Watched == ELevNr && target_ != TargetNumber) SetTarget(TargetNumber);
    if (Watched == EPos && target_ != TargetPosition) SetTarget(TargetPosition);
  }
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

TMyEdit* TLeverinInToStoreTouch::TargetEdit() const {
  return target_ == TargetNumber ? ELevNr : EPos;
}

// target_ is set before setFocus, since the focus event comes back through eventFilter and must
// find the new target already in place. The yellow field shows where the next digit will land.
void TLeverinInToStoreTouch::SetTarget(TTarget Target) {
  target_ = Target;
  const TColorValue yellow = RgbColor(255, 255, 0);
  ELevNr->SetColor(Target == TargetNumber ? yellow : EditableColor);
  EPos->SetColor(Target == TargetPosition ? yellow : EditableColor);
  TargetEdit()->setFocus();
}

// If the whole text is selected the digit replaces it, otherwise it is added at the end, wherever
// the cursor stands. With "123" in the field, 4 gives "4" when all is selected and "1234" when
// not.
void TLeverinInToStoreTouch::DigitClick(int Digit) {
  TMyEdit* e = TargetEdit();
  const QString digit = QString::number(Digit);
  if (!e->text().isEmpty() && e->selectedText() == e->text())
    e->setText(digit);
  else
    e->setText(e->text() + digit);
}

// Takes away the last character only, so "123" becomes "12"; an empty field stays empty.
void TLeverinInToStoreTouch::BtnClrClick() {
  TMyEdit* e = TargetEdit();
  QString t = e->text();
  if (!t.isEmpty()) t.chop(1);
  e->setText(t);
}

// The position is emptied because it belonged to the room chosen before, and the digits then go to
// the position field.
void TLeverinInToStoreTouch::RoomChosen(int Row) {
  QListWidgetItem* item = LBLager1->item(Row);
  if (item == nullptr) return;
  lastRoom_ = Utf8Left(item->text().toStdString(), 30);
  ELager->setText(QString::fromStdString(lastRoom_));
  EPos->clear();
  SetTarget(TargetPosition);
}

// Looks up the typed number and fills the form from the record. Room, position and foundFp_ are
// reset before the search, so that a failed search cannot leave the previous delivery ready to be
// saved.
void TLeverinInToStoreTouch::BtnOKClick() {
  ELager->clear();
  EPos->clear();
  foundFp_ = 0;
  const std::int32_t number = ELevNr->GetInt();
  const std::int32_t today = StoreToday();
  std::int32_t fp = 0;
  TLeveringRecord l;
  std::memset(static_cast<void*>(&l), 0, sizeof l);
  // The tests run from left to right and stop at the first that fails: a table, a positive number,
  // a match from the last 200 days up to today, and a readable record. foundFp_ is set only when
  // all of them hold.
  if (dBLevering != nullptr && number > 0 &&
      dBLevering->SelectLeveringByNr(this, 0, number, today - 200, today, fp) && fp > 0 &&
      dBLevering->GetRecord(fp, &l)) {
    foundFp_ = fp;
    LLev->setText(QString::fromStdString(std::to_string(l.MedlemNr) + " " +
                                         TrimText(l.ProdusentNavn.get()) + " " +
                                         TrimText(l.Hovedgruppe.get()) + " " +
                                         TrimText(l.Undergruppe.get())));
    // Part crates count as whole ones, so 12.3 shows 13. The tiny amount taken off keeps a
    // rounding error such as 12.0000000001 from becoming 13.
    EAnt->SetInt(static_cast<std::int32_t>(std::ceil(l.AntKasser - 1e-9)));
    const std::string room = TrimText(l.LagerRad[0].Rom.get());
    if (!room.empty()) {
      ELager->setText(QString::fromStdString(room));
    } else {
      ELager->setText(QString::fromStdString(lastRoom_));
      // Clearing the current row matters because Qt reports only a change of row: without it,
      // touching the room that was already current would do nothing. Signals are held back while
      // the row is reset by code.
      LBLager1->blockSignals(true);
      LBLager1->setCurrentRow(-1);
      LBLager1->clearSelection();
      LBLager1->blockSignals(false);
    }
    // Position 0 counts as none, and the field then stays empty.
    if (l.LagerRad[0].Posisjon != 0) EPos->SetInt(l.LagerRad[0].Posisjon);
    SetTarget(TargetPosition);
  } else {
    // The typed number is left in its field so that it can be corrected.
    LLev->clear();
    EAnt->clear();
    ELager->clear();
    EPos->clear();
    SetTarget(TargetNumber);
  }
}

// The record is read afresh under a lock, not taken from what OK read, so changes stored in
// between are kept. Every failure after the lock gives it back before the message opens, so the
// record is not held while the user reads.
bool TLeverinInToStoreTouch::BtnSaveClick() {
  if (foundFp_ <= 0 || dBLevering == nullptr) return false;
  auto l = std::make_unique<TLeveringRecord>();
  if (!dBLevering->ReadAndCheckLock(foundFp_, l.get())) return false;
  const std::string posText = TrimText(EPos->text().toStdString());
  const std::int32_t pos = EPos->GetInt();
  // Turning the number back into text catches what a plain conversion would let through: "7"
  // passes, but "007" and "7a" do not. The upper limit is the largest value the 16-bit position
  // field holds, so 40000 is refused. An empty field is accepted.
  if (!posText.empty() && (pos < 0 || pos > 32767 || std::to_string(pos) != posText)) {
    dBLevering->UnlockRecord(l.get());
    UiBridge().MessageDlg(LanText("¦Ugyldig posisjon¦Invalid position¦Ugyldig posisjon¦¦"),
                          TMsgDlgType::Warning, mbOK);
    return false;
  }
  TLeveringLagerRad& part = l->LagerRad[0];
  part.Rom.set(Utf8Left(TrimText(ELager->text().toStdString()), 12));
  part.Posisjon = static_cast<std::int16_t>(pos);
  // The whole delivery goes into this one row, with crates rounded up the same way as on the
  // screen. Its kg is the weighed figure or else the estimate, to the nearest whole number: 305.5
  // becomes 306.
  part.Kasser = std::ceil(l->AntKasser - 1e-9);
  part.Kg = static_cast<std::int32_t>(std::lround(l->KgVegd > 0 ? l->KgVegd : l->KgEstimert));
  part.DatoUt = 0;
  // The remaining rows are emptied, otherwise crates already written there would count in addition
  // to the full number in the first row. The first row's own comment is left as it was.
  for (int i = 1; i < LeveringLagerRader; ++i) {
    TLeveringLagerRad& p = l->LagerRad[i];
    p.Rom.set("");
    p.Posisjon = 0;
    p.Kasser = 0;
    p.Kg = 0;
    p.DatoUt = 0;
    p.Kommentar.set("");
  }
  // A delivery that already has its date in keeps it, and gets no second note when it is only
  // moved to another place.
  if (l->DatoInn < 1) {
    l->DatoInn = NowDateTime();
    l->InternNotat.set(IntoStoreNote(CurrentUser.Name.get(), l->InternNotat.get()));
  }
  // After a failed write the fields and foundFp_ stay as they are, so Save can be pressed again
  // without a new search.
  if (!dBLevering->WriteRecord(l.get())) {
    dBLevering->UnlockRecord(l.get());
    UiBridge().MessageDlg(LanText("¦Kunne ikke lagre leveringen¦The delivery could not be "
                                  "saved¦Kunne ikkje lagre leveringa¦¦"),
                          TMsgDlgType::Error, mbOK);
    return false;
  }
  // Makes the form ready for the next delivery number; only the last room is remembered.
  ClearFields();
  SetTarget(TargetNumber);
  return true;
}

// ---------------------------------------------------------------------------
// TLeveringFinnLotNrOversikt

TLeveringFinnLotNrOversikt::TLeveringFinnLotNrOversikt(QWidget* Owner, TdbView* Table,
                                                       std::int32_t FirstDay, std::int32_t LastDay)
    : TdBForm(Owner, Table, kStoreByLotType, kStoreListView, 1, 0, 0, 0, "") {
  SetFormName("LeveringFinnLotNrOversikt");
  SetLanCaptions("Søk etter LotNr", "Search batch number", "Søk etter LotNr");
  // The batch number and the period, then "Oppdater" (Enter runs it).
  TFilterRow bar(TopPanel, "LotNrBar", 34, 600);
  bar.Label("LotNr", "Batch no", "LotNr");
  ELotNr = NamedEdit(bar.Bar(), "ELotNr", 90, eInt);
  bar.Add(ELotNr);
  bar.Period(Date1, Date2);
  BtnUpdate = bar.Refresh();
  BtnUpdate->setDefault(true);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  ELotNr->clear();
  // A day of 0 or less means none was given: the period then starts on 1 January of the current
  // year and ends today.
  Date1->SetDayNumber(FirstDay > 0 ? FirstDay : EncodeDayNumber(1, 1, year));
  Date2->SetDayNumber(LastDay > 0 ? LastDay : StoreToday());
  AllowAdd = AllowCopy = AllowDelete = false;
  TBtnAdd->setEnabled(false);
  TBtnCopyRec->setEnabled(false);
  TBtnDelete->setEnabled(false);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  resize(std::max(width(), 760), std::max(height(), 420));
  AnchorAtCurrentSize(this);
}

// The last day is passed before the first day, the reverse of their order on the screen; keep it
// so when changing the call. The filter text stays empty because number and period travel as
// numbers.
void TLeveringFinnLotNrOversikt::BtnUpdateClick() {
  Create2(kStoreByLotType, kStoreListView, 1, Date2->GetDayNumber(), Date1->GetDayNumber(),
          ELotNr->GetInt(), "");
}

#include "moc_StorePlaceForms.cpp"
