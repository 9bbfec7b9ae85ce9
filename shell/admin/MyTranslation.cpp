// The translation table, its edit form and its overview.

#include "shell/admin/MyTranslation.h"

#include <QComboBox>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/ScreenRegistry.h"
#include "records/ui/ListViews.h"

namespace {

// Describes the translation table and builds its edit form and overview. The form binds each
// control to a member of the typed record, with a pair of lambdas where a plain field will not do.
// The table name in the combo decides which group categories the four group lookups use, both
// while the user edits and when a record is loaded. Loading therefore sets the categories first
// and fills the fields afterwards, with the combo's signals held back. Saving starts with a trial
// read of all bound fields.
TTranslationRecord TranslationOf(const void* Record) {
  TTranslationRecord r{};
  if (Record) std::memcpy(&r, Record, sizeof r);
  return r;
}

// An edit for an unsigned id (system id or record id).
TMyEdit* IdEdit(QWidget* Parent, const char* Name) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetDataType(eInt);
  e->setFixedWidth(100);
  return e;
}

// An id as typed: an unsigned whole number; false when it is not one.
bool ReadId(const TMyEdit* Edit, std::uint32_t& Value) {
  std::int64_t v = 0;
  const std::string text = TrimText(Edit->GetStr());
  // A blank edit counts as id 0 and is valid, so an id can be left out.
  if (text.empty()) {
    Value = 0;
    return true;
  }
  // Parsing into 64 bits lets the whole unsigned range be checked before the value is narrowed:
  // 4294967295 is accepted, while 4294967296 and -1 are refused instead of wrapping round.
  if (!ParseInt64Text(text, v) || v < 0 || v > 0xFFFFFFFFll) return false;
  Value = static_cast<std::uint32_t>(v);
  return true;
}

// A code row of the form: 180 pixels wide, as its other fields.
template <std::size_t N>
TFKLookup* Code(TRecordBuilder<TTranslationRecord>& B, const std::string& Caption,
                ShortStr<N> TTranslationRecord::*Field, const char* Category, const char* Name) {
  TFKLookup* l = CodeRow(B, Caption, Field, Category, Name);
  l->setFixedWidth(180);
  return l;
}

// The comparison is exact, so callers pass the name trimmed and in upper case.
bool IsFruitTable(const std::string& Name) { return Name == "LEVERING" || Name == "FELT"; }

}  // namespace

// ---------------------------------------------------------------------------
// TdBTranslation

TdBTranslation::TdBTranslation(TEntityWindow* Owner)
    : TdbView(Owner, "Translation", TranslationRecordSize) {
  Caption1 = "¦Translation¦Translation¦Translation¦¦";
  Caption2 = "¦Translation¦Translations¦Translationr¦¦";
}

TRecordEditForm* TdBTranslation::CreateEditForm(TEntityWindow* Owner, TLinkView* View,
                                                std::int32_t, std::int32_t, std::int16_t TableNo,
                                                void* Record, const std::string& Caption) {
  return new TTranslationEdit(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record,
                              Caption);
}

// The view type, mask, levels and filter passed in are ignored; the overview opens with the fixed
// settings of its own constructor.
TEntityViewForm* TdBTranslation::CreateOverviewForm(TEntityWindow* Owner, std::int16_t,
                                                    std::uint32_t, std::int32_t, std::int32_t,
                                                    std::int32_t, const std::string&) {
  return new TTranslationOversikt(WindowWidget(Owner), this);
}

// ---------------------------------------------------------------------------
// TTranslationEdit

TTranslationEdit::TTranslationEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                   std::int16_t TableNo, const void* Record,
                                   const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TranslationEdit");
  Panel->setObjectName("FieldPanel");
  auto& b = Fields;

  DbCombo = new QComboBox(Panel);
  DbCombo->setObjectName("DbCombo");
  DbCombo->setEditable(true);
  DbCombo->setFixedWidth(180);
  // Empty slots in the table list are skipped. The names go in as upper case, the form in which
  // DbComboChange compares them.
  for (TdbView* t : TableList.Items())
    if (t) DbCombo->addItem(QString::fromStdString(UpperText(t->TableName)));
  // Qt selects the first item added to an empty combo, so the selection is taken away again;
  // otherwise a new form would start out with a table nobody chose.
  DbCombo->setCurrentIndex(-1);
  b.Row("¦DatabaseNavn¦Database name¦¦", DbCombo);
  // The first lambda shows the stored name, the second stores the typed one. The second has no
  // failing case: a name that is not in the list is kept too, without its outer blanks.
  b.Bind(
      DbCombo,
      [this](const TTranslationRecord& r) {
        DbCombo->setEditText(QString::fromStdString(r.TableName.get()));
      },
      [this](TTranslationRecord& r) {
        r.TableName.set(TrimText(DbCombo->currentText().toStdString()));
        return true;
      });

  FKSalgOrg = Code(b, "¦Salgs.Org¦Sale Org.¦¦", &TTranslationRecord::SalgsOrg, "SS", "FKSalgOrg");
  FKSalgOrg->AllowEmptyChoise = true;
  FKHovedGruppe =
      Code(b, "¦Hovedgruppe¦Main Group¦¦", &TTranslationRecord::Hovedgruppe, "F1", "FKHovedGruppe");
  FKUnderGruppe = Code(b, "¦Undergruppe¦Sub Group¦¦", &TTranslationRecord::Undergruppe, "F2|F1",
                       "FKUnderGruppe");
  FKHovedGruppe->FKSlave = FKUnderGruppe;

  // Builds one row of two edits, system id and record id, and binds each to its own member. The
  // edit pointers are passed by reference because the lambda creates the edits and fills the
  // form's members with them.
  auto idPair = [&](const char* Caption_, TMyEdit*& SysEdit, const char* SysName, TMyEdit*& RecEdit,
                    const char* RecName, std::uint32_t TTranslationRecord::*SysField,
                    std::uint32_t TTranslationRecord::*RecField) {
    SysEdit = IdEdit(Panel, SysName);
    RecEdit = IdEdit(Panel, RecName);
    b.Row(Caption_, {SysEdit, RecEdit});
    TMyEdit* s = SysEdit;
    TMyEdit* rc = RecEdit;
    // The bound lambdas run after this constructor has returned, so they capture the edit and the
    // member pointer by value. An id that ReadId refuses returns false and leaves the member as it
    // was, which makes the read of the whole form fail.
    b.Bind(
        s, [=](const TTranslationRecord& r) { s->SetCardinal(r.*SysField); },
        [=](TTranslationRecord& r) {
          std::uint32_t v = 0;
          if (!ReadId(s, v)) return false;
          r.*SysField = v;
          return true;
        });
    b.Bind(
        rc, [=](const TTranslationRecord& r) { rc->SetCardinal(r.*RecField); },
        [=](TTranslationRecord& r) {
          std::uint32_t v = 0;
          if (!ReadId(rc, v)) return false;
          r.*RecField = v;
          return true;
        });
  };
  idPair("Org ID", EOrgIDSysNr, "EOrgIDSysNr", EOrgIDRecNo, "EOrgIDRecNo",
         &TTranslationRecord::OrgSysId, &TTranslationRecord::OrgRecId);
  idPair("¦Ny ID¦New ID¦¦", ENewIDSysNr, "ENewIDSysNr", ENewIDRecNo, "ENewIDRecNo",
         &TTranslationRecord::NewSysId, &TTranslationRecord::NewRecId);
  EOrgNr = b.Int("¦Org Nr¦Org No¦¦", &TTranslationRecord::OrgNr);
  EOrgNr->setObjectName("EOrgNr");
  ENewNr = b.Int("¦Nytt Nr¦New No¦¦", &TTranslationRecord::NewNr);
  ENewNr->setObjectName("ENewNr");
  EOrgText = b.Text("¦Org Tekst¦Org Text¦¦", &TTranslationRecord::OrgText, 40);
  EOrgText->setObjectName("EOrgText");
  ENewText = b.Text("¦Ny Tekst¦New Text¦¦", &TTranslationRecord::NewText, 40);
  ENewText->setObjectName("ENewText");

  FKNewSalgOrg = Code(b, "¦Ny Salgs.Org¦New Sale Org.¦¦", &TTranslationRecord::NewSalgsOrg, "SS",
                      "FKNewSalgOrg");
  FKNewHovedGruppe = Code(b, "¦Ny Hovedgruppe¦New Main Group¦¦",
                          &TTranslationRecord::NewHovedgruppe, "F1", "FKNewHovedGruppe");
  FKNewUnderGruppe = Code(b, "¦Ny Undergruppe¦New Sub Group¦¦",
                          &TTranslationRecord::NewUndergruppe, "F2|F1", "FKNewUnderGruppe");
  FKNewHovedGruppe->FKSlave = FKNewUnderGruppe;

  FinishLayout();
  resize(std::max(width(), 380), height());

  // Connected last, since DbComboChange uses all four group lookups and the combo changes its own
  // text while it is being filled above.
  connect(DbCombo, &QComboBox::currentTextChanged, this,
          [this](const QString& Text) { DbComboChange(Text.toStdString()); });
}

TTranslationEdit::~TTranslationEdit() = default;

void TTranslationEdit::AfterFormCreate() { AddPrevNextButtons(); }

// Runs on each change of the combo text, so it also sees half-typed names. A text such as
// "LEVERIN" matches no branch and leaves the lookups alone; only a complete LEVERING, FELT or
// VARE, in upper or lower case, switches the categories. The old and the new groups are switched
// together, so both sides of a translation use the same kind of group.
void TTranslationEdit::DbComboChange(const std::string& Text) {
  const std::string name = UpperText(TrimText(Text));
  TFKLookup* mains[] = {FKHovedGruppe, FKNewHovedGruppe};
  TFKLookup* subs[] = {FKUnderGruppe, FKNewUnderGruppe};
  if (IsFruitTable(name)) {
    for (TFKLookup* l : mains) l->SetFKCode("F1");
    for (TFKLookup* l : subs) l->SetFKCode("F2|F1");
    // A record that is a delivery or field translation already holds fruit
    // groups: the lists fetched for them stay.
    const std::string stored =
        UpperText(TrimText(TranslationOf(EditRecord()).TableName.get()));
    // The test looks at the record being edited, not at the previous combo text. Going from a
    // stored FELT to LEVERING keeps the lists, while a stored VARE or a blank name has them
    // emptied, because they may hold groups of another category.
    if (!IsFruitTable(stored)) {
      for (TFKLookup* l : mains) l->ClearItems();
      for (TFKLookup* l : subs) l->ClearItems();
    }
  } else if (name == "VARE") {
    // The categories are set on all four lookups before any list is emptied, so a list fetched
    // afterwards belongs to the item groups.
    for (TFKLookup* l : mains) l->SetFKCode("V1");
    for (TFKLookup* l : subs) l->SetFKCode("V2|V1");
    for (TFKLookup* l : mains) l->ClearItems();
    for (TFKLookup* l : subs) l->ClearItems();
  }
}

void TTranslationEdit::RecordToForm(const void* Record) {
  // Without a record nothing is touched, neither the categories nor the fields.
  if (!Record) return;
  const TTranslationRecord r = TranslationOf(Record);
  // The lookups take the categories of the stored table first, so that the
  // stored codes are shown against the right lists.
  const bool items = UpperText(TrimText(r.TableName.get())) == "VARE";
  // Any stored name other than VARE, a blank one included, gets the fruit categories.
  FKHovedGruppe->SetFKCode(items ? "V1" : "F1");
  FKNewHovedGruppe->SetFKCode(items ? "V1" : "F1");
  FKUnderGruppe->SetFKCode(items ? "V2|V1" : "F2|F1");
  FKNewUnderGruppe->SetFKCode(items ? "V2|V1" : "F2|F1");
  // Filling the fields writes the stored name into the combo. With signals on, that would run
  // DbComboChange in the middle of the load, and for VARE it would empty the group lookups again.
  // The categories are already right at this point, so the handler is not needed.
  DbCombo->blockSignals(true);
  TBuiltEdit::RecordToForm(Record);
  DbCombo->blockSignals(false);
}

bool TTranslationEdit::CanSave() {
  TTranslationRecord r{};
  // A trial read into a scratch record: it succeeds only when each bound field accepts its text,
  // and the record being edited is not changed by it. On failure the focus moves to the first
  // field that refused.
  if (Fields.Read(r)) return true;
  LanMessageDlg(this, "¦Ugyldig verdi¦Invalid value¦Ugyldig verdi¦¦", TMsgDlgType::Error, mbOK);
  if (QWidget* w = Fields.FirstInvalid()) w->setFocus();
  return false;
}

// ---------------------------------------------------------------------------
// TTranslationOversikt

TTranslationOversikt::TTranslationOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TTranslationOversikt(Owner, Args.Table) {}

TTranslationOversikt::TTranslationOversikt(QWidget* Owner, TdbView* Table)
    : TdBForm(Owner, Table, ListView::Filtered, 1, 1, 0, 0, 0, std::string()) {
  setObjectName("TranslationOversikt");
  // Output: word processor and spreadsheet.
  TBtnExcel->setVisible(true);
}

#include "moc_MyTranslation.cpp"
