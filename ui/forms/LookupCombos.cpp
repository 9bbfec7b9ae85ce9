#include "ui/forms/LookupCombos.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/NamedControls.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
std::string S(const QString& Text) { return Text.toStdString(); }

// The item role that holds an item's fp.
constexpr int kFpRole = Qt::UserRole;

}  // namespace

// ---------------------------------------------------------------------------
// TdBLookupBase

TdBLookupBase::TdBLookupBase(QWidget* Parent) : QComboBox(Parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(12);
  setToolTip("Alt key for list");
  // A pick from the list and typing are the user's changes of the value.
  connect(this, &QComboBox::activated, this, [this](int) { HandleSelChange(); });
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { HandleSelChange(); });
}

std::string TdBLookupBase::Text() const { return S(currentText()); }

int TdBLookupBase::ItemIndex() const {
  const QString text = currentText();
  const int current = currentIndex();
  if (current >= 0 && itemText(current) == text) return current;
  // An empty field selects nothing, even where the list has an empty line.
  if (text.isEmpty()) return -1;
  return findText(text, Qt::MatchExactly);
}

std::string TdBLookupBase::ItemText(int Index) const {
  if (Index < 0 || Index >= count()) return {};
  return S(itemText(Index));
}

int TdBLookupBase::FindItemText(const std::string& Text, bool IgnoreCase) const {
  return findText(Q(Text), IgnoreCase ? Qt::MatchFixedString : Qt::MatchExactly);
}

int TdBLookupBase::ValueColumn(const TStrFpList& List) {
  if (List.ColumnCount() >= 2 && List.ColumnTitle(0) == "T") return 1;
  return 0;
}

void TdBLookupBase::SetItem(const std::string& Text) {
  if (StrIsBlank(Text)) {
    setCurrentIndex(-1);
    setEditText(QString());
    return;
  }
  int index = FindItemText(Text, true);
  if (index < 0) {
    addItem(Q(Text));
    index = count() - 1;
  }
  setCurrentIndex(index);
}

void TdBLookupBase::HandleShowList() {}

void TdBLookupBase::HandleSelChange() {}

void TdBLookupBase::SetEditable(bool Editable) { SetComboEditable(this, Editable); }

void TdBLookupBase::DoDropDown() {}

void TdBLookupBase::showPopup() {
  DoDropDown();
  QComboBox::showPopup();
}

bool TdBLookupBase::HandleKey(QKeyEvent* Event) {
  // The list is fetched before the key can match it; what is being typed
  // stays in the field.
  const QString typed = currentText();
  const int cursor = lineEdit() ? lineEdit()->cursorPosition() : 0;
  DoDropDown();
  if (isEditable() && currentText() != typed) {
    setEditText(typed);
    lineEdit()->setCursorPosition(cursor);
  }

  // The Alt key itself (not its auto-repeat while held, nor the keys
  // pressed with it: Alt+Down keeps opening the drop-down).
  const bool alt = Event->key() == Qt::Key_Alt && !Event->isAutoRepeat();
  const bool rightButton = QGuiApplication::mouseButtons() & Qt::RightButton;
  if ((alt && !noAlt_) || rightButton) {
    HandleShowList();
    return true;
  }
  if (Event->key() == Qt::Key_Delete) {
    SetItem(std::string());
    HandleSelChange();
    return true;
  }
  return false;
}

void TdBLookupBase::keyPressEvent(QKeyEvent* Event) {
  if (HandleKey(Event)) {
    Event->accept();
    return;
  }
  QComboBox::keyPressEvent(Event);
}

// ---------------------------------------------------------------------------
// TDBLookup

TDBLookup::TDBLookup(QWidget* Parent) : TdBLookupBase(Parent) {
  setToolTip(Q(LanText(kDBLookupHint)));
}

void TDBLookup::SetTableNo(std::int32_t TableNo) { tableNo_ = TableNo; }

void TDBLookup::SetValue(std::int32_t TableNo, const std::string& Text, std::int32_t Fp) {
  tableNo_ = TableNo;
  currentText_ = Text;
  currentFp_ = Fp;
  if (Fp > 0) {
    const int index = AddItem(Text, Fp);
    // The value just given is what the field shows, also when the list
    // still holds an older text for the record.
    if (!StrIsBlank(Text) && ItemText(index) != Text) setItemText(index, Q(Text));
    setCurrentIndex(index);
  } else if (StrIsBlank(Text)) {
    setCurrentIndex(-1);
    setEditText(QString());
  } else {
    int index = FindItemText(Text, false);
    if (index < 0 || ItemFp(index) != 0) index = AddItem(Text, 0);
    setCurrentIndex(index);
  }
}

void TDBLookup::Init() { RunLookupInit(); }

void TDBLookup::RunLookupInit() {
  ++muteLookupChange_;
  if (LookupInit) {
    std::int32_t tableNo = tableNo_;
    std::string text = currentText_;
    std::int32_t fp = currentFp_;
    LookupInit(this, tableNo, text, fp);
    SetValue(tableNo, text, fp);
  }
  --muteLookupChange_;
}

int TDBLookup::AddItem(const std::string& Text, std::int32_t Fp) {
  int index = -1;
  // Fp 0 names no record, so only a real record number finds its item.
  if (!(Fp > 0 && FindItemByFp(Fp, index))) {
    addItem(StrIsBlank(Text) ? QString() : Q(Text));
    index = count() - 1;
  }
  setItemData(index, Fp, kFpRole);
  return index;
}

std::int32_t TDBLookup::ItemFp(int Index) const {
  if (Index < 0 || Index >= count()) return 0;
  const QVariant data = itemData(Index, kFpRole);
  return data.isValid() ? data.toInt() : 0;
}

bool TDBLookup::FindItemByFp(std::int32_t Fp, int& Index) const {
  for (int i = 0; i < count(); ++i) {
    const QVariant data = itemData(i, kFpRole);
    if (data.isValid() && data.toInt() == Fp) {
      Index = i;
      return true;
    }
  }
  Index = -1;
  return false;
}

std::int32_t TDBLookup::SelectedFp() const {
  const int index = ItemIndex();
  if (index < 0) return 0;
  return ItemFp(index);
}

int TDBLookup::SelectFp(std::int32_t Fp) {
  if (tableNo_ == -1) Init();
  if (!Filled()) DoDropDown();
  int index = -1;
  FindItemByFp(Fp, index);
  setCurrentIndex(index);
  if (index < 0) setEditText(QString());
  SelectedValue(currentText_, currentFp_);
  return index;
}

void TDBLookup::ClearItems() {
  SetFilled(false);
  clear();
  setCurrentIndex(-1);
  setEditText(QString());
  currentText_.clear();
  currentFp_ = 0;
}

void TDBLookup::ClearKeepSelection() {
  const int index = ItemIndex();
  const std::string text = ItemText(index);
  const std::int32_t fp = ItemFp(index);
  ClearItems();
  if (index < 0) return;
  currentText_ = text;
  currentFp_ = fp;
  setCurrentIndex(AddItem(text, fp));
}

void TDBLookup::DoDropDown() {
  if (Filled() && !Refill()) return;
  SetFilled(true);

  std::int16_t viewType = CViewType != 0 ? CViewType : ListView::Lookup;
  std::int16_t oversiktNr = COversiktNr != 0 ? COversiktNr : ListView::Lookup;
  std::uint32_t recMask = CRecMask != 0 ? CRecMask : kLookupRecMask;
  std::int32_t l1 = CL1, l2 = CL2, l3 = CL3;
  std::string text = CStr;
  if (LooupPreFillList) LooupPreFillList(this, viewType, oversiktNr, recMask, l1, l2, l3, text);

  TStrFpList list;
  if (LookupFillList) {
    LookupFillList(this, viewType, oversiktNr, recMask, l1, l2, l3, text, list);
  } else if (tableNo_ >= 0 && dBLink) {
    dBLink->RequestList(tableNo_, viewType, oversiktNr, recMask, l1, l2, l3, text, list, true);
  }
  FillFromList(list);
}

void TDBLookup::FillFromList(TStrFpList& List) {
  const int column = ValueColumn(List);
  // The current record is shown even when the list leaves it out.
  if (currentFp_ > 0 && List.FindFp(currentFp_) < 0) {
    const std::string line = column == 1 ? " \r" + currentText_ : currentText_;
    List.InsertLine(List.HeadLines, line, currentFp_);
  }
  List.SortByColumn(column, true);

  clear();
  for (std::int32_t row = 0; row < List.Count(); ++row)
    AddItem(List.SubString(row, column), List.GetFp(row));
  int index = -1;
  if (currentFp_ > 0 && FindItemByFp(currentFp_, index))
    setCurrentIndex(index);
  else
    setCurrentIndex(-1);
  addItem(" ");
  setItemData(count() - 1, 0, kFpRole);
}

void TDBLookup::SelectedValue(std::string& Text, std::int32_t& Fp) const {
  const int index = ItemIndex();
  if (index < 0) {
    Text.clear();
    Fp = 0;
    return;
  }
  Text = TrimText(ItemText(index));
  Fp = ItemFp(index);
}

void TDBLookup::HandleShowList() {
  if (!LookupShowList) return;
  std::string text;
  std::int32_t fp = 0;
  LookupShowList(this, text, fp);
  // Nothing chosen leaves the value as it is.
  if (text.empty()) return;
  if (fp > 0) {
    setCurrentIndex(AddItem(text, fp));
  } else {
    SetItem(text);
  }
  currentText_ = text;
  currentFp_ = fp;
  if (LookupChange && muteLookupChange_ == 0) LookupChange(this, text, fp);
}

void TDBLookup::HandleSelChange() {
  std::string text;
  std::int32_t fp = 0;
  SelectedValue(text, fp);
  // The user's choice is the current value from now on (a later refill
  // selects it again).
  currentText_ = text;
  currentFp_ = fp;
  if (LookupChange && muteLookupChange_ == 0) LookupChange(this, text, fp);
}

// ---------------------------------------------------------------------------
// TFKLookup

TCodeListPicker& CodeListPicker() {
  static TCodeListPicker picker("CodeListPicker");
  return picker;
}

TFKLookup::TFKLookup(QWidget* Parent) : TdBLookupBase(Parent) {
  resize(73, height());
  setToolTip(Q(LanText(kFKLookupHint)));
}

void TFKLookup::SetFKCode(const std::string& Code) { fkCode_ = Utf8Left(Code, kFKCodeLength); }

void TFKLookup::SetMasterNameCode(const std::string& Code) {
  masterNameCode_ = Utf8Left(Code, kMasterNameCodeLength);
}

void TFKLookup::ChangeMaster(const std::string& Code) {
  SetMasterNameCode(Code);
  setEditText(QString());
  ClearItems();
}

std::string TFKLookup::CategoryText() const {
  if (fkCode_.find('|') == std::string::npos) return fkCode_;
  const std::string head = Utf8Left(fkCode_ + "|", kFKCodeLength + 1);
  return Utf8Left(head + masterNameCode_, kFKCategoryTextLength);
}

void TFKLookup::ClearItems() {
  clear();
  setCurrentIndex(-1);
  setEditText(QString());
  SetFilled(false);
}

std::int32_t TFKLookup::SelectedObject() const {
  const int index = ItemIndex();
  if (index < 0) return -1;
  const QVariant data = itemData(index, kFpRole);
  return data.isValid() ? data.toInt() : 0;
}

void TFKLookup::DoDropDown() {
  if (Filled() && !Refill()) return;
  SetFilled(true);

  OvType = ListView::Lookup;
  const std::string category = CategoryText();
  TStrFpList list;
  if (LookupFillList) {
    LookupFillList(this, ListView::Lookup, static_cast<std::int16_t>(OvType), kLookupRecMask, L1,
                   L2, L3, category, list);
  } else if (dBLink) {
    dBLink->RequestList(dBLink->FKTable, ListView::Lookup, static_cast<std::int16_t>(OvType),
                        kLookupRecMask, L1, L2, L3, category, list, true);
  }

  const std::string remembered = Utf8Left(Text(), kMasterNameCodeLength);
  clear();
  const int column = ValueColumn(list);
  list.SortByColumn(column, true);
  for (std::int32_t row = 0; row < list.Count(); ++row) {
    const std::string text = list.SubString(row, column);
    if (StrIsBlank(text) && !AllowEmptyChoise) continue;
    addItem(Q(text));
    setItemData(count() - 1, list.GetFp(row), kFpRole);
  }
  if (AllowEmptyChoise) {
    addItem(" ");
    setItemData(count() - 1, 0, kFpRole);
  }
  // The same code again: the dependent lookups keep theirs.
  ++muteFKChanged_;
  TdBLookupBase::SetItem(remembered);
  --muteFKChanged_;
  SetFilled(true);
}

void TFKLookup::SlaveFollows(TFKLookup* Slave, const std::string& Text, bool OnlyWhenChanged) {
  if (!Slave || Slave == this) return;
  if (OnlyWhenChanged && Slave->MasterNameCode() == Utf8Left(Text, kMasterNameCodeLength)) return;
  Slave->SetMasterNameCode(Text);
  Slave->ClearItems();
}

void TFKLookup::SetItem(const std::string& Text) {
  TdBLookupBase::SetItem(Text);
  SlaveFollows(FKSlave, Text, false);
  SlaveFollows(FKSlave2, Text, false);
}

void TFKLookup::HandleSelChange() {
  const std::string text = Text();
  SlaveFollows(FKSlave, text, true);
  SlaveFollows(FKSlave2, text, true);
  if (OnFKChanged && muteFKChanged_ == 0) OnFKChanged(this);
}

void TFKLookup::HandleShowList() {
  SetFilled(false);
  std::string code = Text();
  if (CodeListPicker()(this, code, 0)) SetItem(code);
  HandleSelChange();
}

// ---------------------------------------------------------------------------
// The sample form of the developer tool

namespace {

// Sample code lists by category text.
void SampleCodes(TdBLookupBase*, std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                 std::int32_t, std::int32_t, const std::string& Category, TStrFpList& List) {
  List.SetHeader("AS1030Kode");
  if (Category == "F1") {
    List.AddLine("EPLE", 1);
    List.AddLine("PÆRE", 2);
    List.AddLine("PLOMME", 3);
  } else if (Category == "F2|F1|EPLE") {
    List.AddLine("Aroma", 11);
    List.AddLine("Discovery", 12);
  } else if (Category == "F2|F1|PÆRE") {
    List.AddLine("Conference", 21);
  }
}

QWidget* NewLookupSampleForm(QWidget* Owner) {
  auto* form = new TMyLanForm(Owner);
  form->setObjectName("LookupCombos");
  form->SetLanCaptions("Oppslag", "Lookups", "Oppslag");
  form->resize(300, 120);
  auto* mainGroup = new TFKLookup(form);
  mainGroup->setObjectName("FKHovedGruppe");
  mainGroup->setGeometry(110, 10, 120, 22);
  CaptionBeside(mainGroup, "¦Hovedgruppe¦Main group¦¦");
  mainGroup->SetFKCode("F1");
  mainGroup->LookupFillList = SampleCodes;
  auto* variety = new TFKLookup(form);
  variety->setObjectName("FKSort");
  variety->setGeometry(110, 40, 120, 22);
  CaptionBeside(variety, "¦Sort¦Variety¦¦");
  variety->SetFKCode("F2|F1");
  variety->LookupFillList = SampleCodes;
  mainGroup->FKSlave = variety;
  mainGroup->SetItem("EPLE");
  variety->SetItem("Aroma");
  auto* member = new TDBLookup(form);
  member->setObjectName("DBLookupMedlem");
  member->setGeometry(110, 70, 180, 22);
  CaptionBeside(member, "¦Medlem¦Member¦¦");
  member->LookupFillList = [](TdBLookupBase*, std::int16_t, std::int16_t, std::uint32_t,
                              std::int32_t, std::int32_t, std::int32_t, const std::string&,
                              TStrFpList& List) {
    List.SetHeader("AS1030Navn");
    List.AddLine("Hansen Per", 7);
    List.AddLine("Nordmann Kari", 8);
  };
  member->SetValue(-1, "Hansen Per", 7);
  return form;
}

}  // namespace

void RegisterLookupComboForms() {
  RegisterForm("LookupCombos", NewLookupSampleForm,
               "a record lookup and two dependent code lookups on a small form");
}

#include "moc_LookupCombos.cpp"
