// The code-table screens: the category overview and the code forms.

#include "codes/CodeTableForms.h"

#include <algorithm>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QString>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/ColourBox.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "records/ui/ListViews.h"

namespace {

// Runs Left when the watched control loses the focus to another control of
// its window (not to a popup, a dialog or another window).
class TLeaveWatcher : public QObject {
 public:
  // The watcher is a child of Parent, so Qt destroys it together with the control it is installed
  // on and nobody has to keep or delete it.
  TLeaveWatcher(QObject* Parent, std::function<void()> Left)
      : QObject(Parent), left_(std::move(Left)) {}

 protected:
  // The result of the base class, false, lets the control handle the event as usual; the callback
  // has run before the control sees its own focus-out. Qt has moved the focus by the time it sends
  // FocusOut, so the callback can ask another control, such as CloseBtn, whether it has the focus
  // now.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::FocusOut) {
      const auto reason = static_cast<QFocusEvent*>(Event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) left_();
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> left_;
};

void WatchLeaving(QWidget* Control, std::function<void()> Left) {
  Control->installEventFilter(new TLeaveWatcher(Control, std::move(Left)));
}

// Rates below this magnitude are shown and stored as 1.
constexpr double kTinyRate = 1e-7;
// A rate change the server is told about.
constexpr double kRateChange = 0.00001;
// Check-weighing limits are stored in kg x 10000.
constexpr double kKgScale = 10000.0;

// Trimmed and in upper case, so that padding or lower case in the stored category cannot make
// CreateFKEditForm miss the form that belongs to it.
std::string CategoryOf(const TFKRecord& r) { return UpperText(TrimText(r.Category.get())); }

TMyEdit* NumberEdit(QWidget* Parent, FDataTypeItems Type, int Decimals, int Width) {
  auto* e = new TMyEdit(Parent);
  e->SetDataType(Type);
  e->SetDecimals(Decimals);
  e->setFixedWidth(Width);
  return e;
}

// ---- the fields of the categories without a class of their own ----------

using R = TFKRecord;

// The numbered slots of the code record are shared between the categories: Int187 is a tick here,
// a percentage in RootstockFields, a count in LabelFields and a choice in TestTypeFields. A slot
// therefore has a meaning only together with the record's category.
void StoreRoomFields(TFKEdit& f) {
  Named(f.Fields.Check("¦Tillat kun et parti om gangen¦Only one delivery at a time", &R::Int187),
        "COnlyOneLot");
}

void OutgoingUnitFields(TFKEdit& f) { Named(f.Fields.Float("Kg", &R::Real205, 3), "EKg"); }

// A whole number of the record's 16-bit field 187 with its unit after it.
TMyEdit* Int187WithUnit(TFKEdit& f, const std::string& Caption, const char* Name,
                        TMyLabel* Unit) {
  return CountRow(f.Fields, Caption, &R::Int187, Name, {.WidthChars = 6, .After = Unit});
}

// A real number of the record with something after it (a unit, a tick).
TMyEdit* RealRow(TFKEdit& f, const std::string& Caption, Real48 R::*Field, const char* Name,
                 int Decimals, QWidget* After) {
  return AmountRow(f.Fields, Caption, Field, Name, {.Decimals = Decimals, .After = After});
}

void RootstockFields(TFKEdit& f) {
  Int187WithUnit(f, "¦Avling¦Crop", "ECrop", NamedLabel(f.Panel, "LCropPercent", "%"));
}

void SortingClassFields(TFKEdit& f) {
  RealRow(f, "Minimum", &R::Real205, "EMin", 2, NamedLabel(f.Panel, "LMinUnit", "mm"));
  RealRow(f, "¦Maksimum¦Maximum", &R::Real211, "EMax", 2, NamedLabel(f.Panel, "LMaxUnit", "mm"));
}

void TestTypeFields(TFKEdit& f) {
  auto& b = f.Fields;
  b.Group("¦Faktor brukes som¦Factor to be used as");
  auto* weighted = Named(new TMyRadio("Vekting av resultat ihht veging", "Multiply kg by factor",
                                      "Vekting av resultat ihht veging", f.Panel),
                         "RWeighted");
  auto* maximum = Named(new TMyRadio("Maksgrense i prosent (ingen vekting)",
                                     "Max allowed in percent (no scaling)",
                                     "Maksgrense i prosent (ingen vekting)", f.Panel),
                        "RMaximum");
  weighted->SetLan(CurrentLan);
  maximum->SetLan(CurrentLan);
  b.WideRow(weighted);
  b.WideRow(maximum);
  b.EndGroup();
  // One binding serves both buttons, because a single number holds the choice: 1 selects the
  // maximum limit, and every other value, 0 included, selects the weighting.
  b.Bind(
      maximum,
      [=](const R& r) {
        // memcpy reads the field without assuming that the record aligns it. The bindings written
        // by hand in these forms move their numbers the same way in both directions; a plain
        // pointer to such a field could be misaligned.
        std::int16_t v;
        std::memcpy(&v, &r.Int187, sizeof v);
        (v == 1 ? maximum : weighted)->setChecked(true);
      },
      [=](R& r) {
        const std::int16_t v = maximum->isChecked() ? 1 : 0;
        std::memcpy(&r.Int187, &v, sizeof v);
        return true;
      });
}

// A weight held in kg x 10000, shown in kg.
void ScaledKg(TFKEdit& f, const std::string& Caption, std::int32_t R::*Field, const char* Name,
              TMyCheck* Tick) {
  // Four decimals match the scale: one step of the stored number is 0.0001 kg, so the field can
  // show each stored value in full.
  auto* e = Named(NumberEdit(f.Panel, eReal, 4, f.Fields.CharWidth(12)), Name);
  if (Tick)
    f.Fields.Row(Caption, {e, Tick});
  else
    f.Fields.Row(Caption, e);
  f.Fields.Bind(
      e,
      [=](const R& r) {
        std::int32_t v;
        std::memcpy(&v, &(r.*Field), sizeof v);
        // The scale is a double, so the division keeps the fraction: a stored 12500 is shown as
        // 1.25.
        e->SetFloat(v / kKgScale);
      },
      [=](R& r) {
        double kg = 0;
        const std::string text = TrimText(e->GetStr());
        // A blank field leaves kg at 0 and stores 0. Text that is not a number returns false
        // before the record is touched.
        if (!text.empty() && !ParseFloatText(text, kg)) return false;
        // Rounding comes before the cast, which would cut the fraction off: a product that lands
        // just below a whole number would otherwise be stored one step too low. Typed 1.25 gives
        // 12500.
        const double scaled = std::round(kg * kKgScale);
        // The range is tested while the value is still a double, because casting a number that
        // does not fit 32 bits is undefined. The largest weight accepted is 214748.3647 kg.
        if (std::fabs(scaled) > 2147483647.0) return false;
        const auto v = static_cast<std::int32_t>(scaled);
        std::memcpy(&(r.*Field), &v, sizeof v);
        return true;
      });
}

// A tick "EPost varsel" bound to a flag byte.
TMyCheck* WarningTick(TFKEdit& f, std::uint8_t R::*Field, const char* Name) {
  // The tick is created and bound here but not placed: the caller hands it to RealRow or ScaledKg,
  // which puts it in the same row after the weight it belongs to.
  auto* c = Named(new TMyCheck("EPost varsel", "E-mail warning", "EPost varsel", f.Panel), Name);
  c->SetLan(CurrentLan);
  // Any non-zero flag byte shows as ticked, not just 1.
  f.Fields.Bind(
      c, [=](const R& r) { c->SetInt(r.*Field ? 1 : 0); },
      [=](R& r) {
        r.*Field = static_cast<std::uint8_t>(c->GetInt());
        return true;
      });
  return c;
}

// The limits are stored in two ways. The first three are Real48 values in kg, shown with three
// decimals; the last three are whole numbers in kg x 10000 and have to go through ScaledKg. The
// flag bytes do not follow the order of the rows: the maximum weight uses Flag2229, while the
// maximum average after it uses Flag2223.
void CheckWeighingFields(TFKEdit& f) {
  RealRow(f, "¦Kg forventet¦Kg expected", &R::Real205, "EExpected", 3, nullptr);
  RealRow(f, "¦Minimum vekt 1¦Minimum weight 1", &R::Real211, "EMin1", 3,
          WarningTick(f, &R::Flag2220, "CMin1"));
  RealRow(f, "¦Minimum vekt 2¦Minimum weight 2", &R::Real217, "EMin2", 3,
          WarningTick(f, &R::Flag2221, "CMin2"));
  ScaledKg(f, "¦Minimum snittvekt¦Minimum average", &R::Int193, "EMinAverage",
           WarningTick(f, &R::Flag2222, "CMinAverage"));
  ScaledKg(f, "¦Maksimum vekt¦Maximum weight", &R::Int197, "EMax",
           WarningTick(f, &R::Flag2229, "CMax"));
  ScaledKg(f, "¦Maksimum snittvekt¦Maximum average", &R::Int201, "EMaxAverage",
           WarningTick(f, &R::Flag2223, "CMaxAverage"));
  auto* mail = Named(f.Fields.Text("¦Varsel til epost¦Warning to email", &R::Str223, 40), "EMail");
  mail->SetLanHints("Bruk semikolon for å skille adresser");
}

// The GLN a new weighing queue gets: a sub-packer's own, else the own
// company's from the system settings; blank when there is none.
std::string NewQueueGln() {
  const std::int64_t gln =
      LoginProfile.SubPacker ? LoginProfile.OwnGLN : OwnPakkeri().Gln;
  // Zero or a negative number counts as no GLN. The empty result tells SortingMachineFields to
  // leave the field as it was filled.
  return gln > 0 ? std::to_string(gln) : std::string();
}

void SortingMachineFields(TFKEdit& f) {
  // The field gets two bindings. The one made by Text moves Str223 in and out; the one added below
  // only proposes a value when the form is filled, so its store step has nothing to do and returns
  // true. The proposal must come after the ordinary fill, or the blank value of the new record
  // would overwrite it.
  auto* gln = Named(f.Fields.Text("GLN", &R::Str223, 16), "EGLN");
  // A new queue belongs to this packing house.
  f.Fields.Bind(
      gln,
      [=](const R& r) {
        // A record number above 0 means that the queue is stored already. Its GLN is kept even
        // when it is blank or differs from this packing house.
        if (r.Header.RecNo > 0) return;
        const std::string own = NewQueueGln();
        if (!own.empty()) gln->SetStr(own);
      },
      [](R&) { return true; });
  Named(f.Fields.Check("¦\"Kg Inn\" settes til \"Kg Sortert\"¦Set \"Kg In\" to \"Kg Sorted\"",
                       &R::Flag2220),
        "CKgInIsSorted");
}

void SalesOrgFields(TFKEdit& f) {
  auto& b = f.Fields;
  Named(b.Text("¦Pakkeri Nr¦Packery No", &R::Str223, 20), "EPakkeriNr");
  b.Group("¦Fraktbrev¦Consignment note");
  Named(b.Int("¦Nr fra¦No from", &R::Int193), "ENrFra");
  Named(b.Int("¦Nr til¦No to", &R::Int197), "ENrTil");
  // The position in the list is the stored value: 0 no change, 1 wood, 2 plastic, 3 no pallet.
  // Reordering the items or inserting one would change the meaning of records already stored, so a
  // new choice belongs at the end.
  auto* pallet = Named(new QComboBox(f.Panel), "CPalletType");
  for (const char* item : {"¦Ikke endre¦No change¦Ikkje endra¦¦", "¦Trepalle¦Wood Pallet¦¦",
                           "¦Plastpalle¦Plastic Pallet¦Plastpalle¦¦",
                           "¦Ingen palle¦No pallet¦Ingen palle¦¦"})
    pallet->addItem(QString::fromStdString(LanText(item)));
  b.Row("¦Sett palletype¦Set pallet type", pallet);
  b.Bind(
      pallet,
      [=](const R& r) {
        std::int16_t v;
        std::memcpy(&v, &r.Int189, sizeof v);
        // A value outside the list selects nothing, index -1, which is what the store step looks
        // for to leave the record alone. With the four items here a stored 7 shows an empty choice
        // and is still 7 after saving.
        pallet->setCurrentIndex(v >= 0 && v < pallet->count() ? v : -1);
      },
      [=](R& r) {
        // A stored value beyond the list stays as it is.
        if (pallet->currentIndex() >= 0) {
          const auto v = static_cast<std::int16_t>(pallet->currentIndex());
          std::memcpy(&r.Int189, &v, sizeof v);
        }
        return true;
      });
  auto* label = Named(new TMyCheck("Automatisk adresseetikett for palle",
                                   "Automatic address label for pallet",
                                   "Automatisk adresseetikett for palle", f.Panel),
                      "CAddressLabel");
  label->SetLan(CurrentLan);
  b.WideRow(label);
  b.Bind(
      label,
      [=](const R& r) {
        std::int16_t v;
        std::memcpy(&v, &r.Int187, sizeof v);
        // Exactly 1 counts as ticked. Any other number shows as not ticked and is written back as
        // 0 by the store step, unlike the pallet type, which keeps a value it does not know.
        label->setChecked(v == 1);
      },
      [=](R& r) {
        const std::int16_t v = label->isChecked() ? 1 : 0;
        std::memcpy(&r.Int187, &v, sizeof v);
        return true;
      });
  b.Group("¦Standard beskjed ved avrekning¦Default payment message");
  MemoRow(b, "", &R::Str440, "MPaymentMessage",
          {.Width = 260, .Height = 50, .Grows = true, .Wide = true});
  b.Group("EDI");
  Named(b.Int("¦Sekvensnr.¦Sequence no", &R::Int201), "ESequence");
  auto* partial = Named(b.Check("¦Tillat delvis levering¦Allow partial delivery", &R::Flag2220),
                        "CPartialDelivery");
  partial->SetHints(
      "Fraktbrev blir ikke automatisk låst om bruker er satt opp med \"Tillat delvis fraktbrev "
      "EDI..\" ",
      "Consignment will not be automatically locked if user has permission to \"Partial EDI "
      "Consignment.'",
      "");
  b.EndGroup();
}

void LabelFields(TFKEdit& f) {
  auto& b = f.Fields;
  b.Group("¦Etikett¦Label");
  auto* name = Named(b.Text("¦Merkelapp¦Label", &R::Str284, 30), "ELabelName");
  auto* barcode = Named(b.Text("¦Strek kode¦Bar Code", &R::Str223, 30), "EBarCode");
  auto* count = Int187WithUnit(f, "¦Antall¦No of", "ECount",
                               NamedLabel(f.Panel, "LBagsPerBox", "¦Pakninger pr kasse¦Bags pr box"));
  auto* kg = Named(b.Float("¦Kg pr kasse¦Kg pr box", &R::Real205, 3), "EKgPerBox");
  b.Group("For kontroll / oversikt");
  // This group is a second lookup on the form, apart from the main group in the third row, which
  // holds the sales organisation for labels. It may stay blank, whereas TFKEditSlave::CanSave
  // refuses a blank main group.
  CodeRow(b, "¦Frukt Hovedgruppe¦Fruit Main Group", &R::Str757, FKMainGroup, "FKMainGroupF1")
      ->AllowEmptyChoise = true;
  b.Group("Variable tekst");
  auto* text1 = Named(b.Text("Tekst 1", &R::Str818, 30), "EText1");
  text1->SetLanHints("Overført til Kameleon som Info3");
  auto* text2 = Named(b.Text("Tekst 2", &R::Str879, 30), "EText2");
  text2->SetLanHints("Overført til Kameleon som Info4");
  b.EndGroup();
  // These fields follow the code form's name and code handling.
  for (TMyEdit* e : {name, barcode, count, kg, text1, text2}) {
    // The form is the context object of the connections, so Qt drops them when it is destroyed and
    // the captured reference is not used after that. CheckCode is virtual: on a label form, which
    // is a TFKEditSlave, the test within the main group runs.
    QObject::connect(e, &QLineEdit::textEdited, &f, [&f] { f.CodeEdited(); });
    QObject::connect(e, &TMyEdit::Exited, &f, [&f] { f.CheckCode(); });
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The overview

TFKOversikt::TFKOversikt(QWidget* Owner, TdbView* Table, const std::string& Category)
    : TdBForm(Owner, Table, ListView::Lookup, 1, 1, 0, 0, 0, Category), category_(Category) {
  SetFormName("FKOversikt");
  // Sorted by the first column, the one FKSelectDialog reads as the code.
  View->SortByColumn(0, true);
}

// Returns null, with no form created, while the code table object does not exist, so a caller that
// uses the result has to test it. An empty Caption leaves the form with the caption it was
// constructed with.
TFKOversikt* ShowFKOverview(const std::string& Category, const std::string& Caption, int Top,
                            int Left, QWidget* Owner) {
  if (!dBFK) return nullptr;
  auto* form = new TFKOversikt(Owner ? Owner : MainForm(), dBFK, Category);
  if (!Caption.empty()) {
    // The parts for languages 1 to 3 are stored on the form one by one; the caption shown now is
    // then taken from the same text in the current language.
    for (int lan = 1; lan <= 3; ++lan)
      form->SetLanCaption(lan, LanString(static_cast<std::uint16_t>(lan), Caption));
    form->SetCaption(LanText(Caption));
  }
  form->move(Left, Top);
  form->show();
  return form;
}

// ---------------------------------------------------------------------------
// TFKEdit

std::string NameFromCode(const std::string& Code) {
  // The case is changed on a QString rather than on the bytes, so that letters outside ASCII
  // follow too: "ØKO" gives "Øko". The test for an empty name is needed because there is no first
  // letter to change then.
  QString name = QString::fromStdString(Code).toLower();
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name.toStdString();
}

// Code and name are created here, before a derived class or the maker adds its own fields, which
// puts them first on every code form. The layout is left open for those fields; LayoutDone closes
// it.
TFKEdit::TFKEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption)
    : TBuiltEdit<TFKRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TFKEdit");
  ECode = Named(Fields.Text("¦Kode¦Code", &R::Code, 20), "ECode");
  ECode->SetColor(RequiredFieldColor);
  EName = Named(Fields.Text("¦Navn¦Name", &R::Name, 40), "EName");
  connect(ECode, &QLineEdit::textEdited, this, [this] { CodeEdited(); });
  connect(ECode, &TMyEdit::Exited, this, [this] {
    // When the focus went to the close button the user is leaving the form, and a notice that
    // pulls the focus back to the code would stand in the way.
    if (!CloseBtn->hasFocus()) CheckCode();
  });
  // Entering the name field is enough to end the following, even if nothing is typed there. It can
  // start again at the next fill, in AfterFill.
  connect(EName, &TMyEdit::Entered, this, [this] { nameFollows_ = false; });
}

void TFKEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

// Runs when the form is filled from a record. The derived classes call it first and then set up
// their own fields, so that code and name are in place by then.
void TFKEdit::AfterFill(const TFKRecord& Record) {
  std::int16_t longest;
  std::memcpy(&longest, &Record.MaxCodeLength, sizeof longest);
  // A length of 0, a negative one or one beyond FKCodeLength is not usable as a limit and gives
  // way to FKCodeLength; a stored 4 limits the field to four characters.
  ECode->setMaxLength(longest > 0 && longest <= static_cast<int>(FKCodeLength)
                          ? longest
                          : static_cast<int>(FKCodeLength));
  // Decided from the stored name, not from the field, since the field is about to be given a name
  // made from the code.
  nameFollows_ = StrIsBlank(Record.Name.get());
  if (nameFollows_) EName->SetStr(NameFromCode(TrimText(ECode->GetStr())));
}

// setText does not emit textEdited, so the correction does not call this method again.
void TFKEdit::CodeEdited() {
  const QString text = ECode->text();
  const QString upper = text.toUpper();
  if (upper != text) {
    // setText moves the cursor to the end. Without putting it back, a small letter typed in the
    // middle of a code would send the next letter to the end of the text.
    const int cursor = ECode->cursorPosition();
    ECode->setText(upper);
    ECode->setCursorPosition(cursor);
  }
  if (nameFollows_) EName->SetStr(NameFromCode(TrimText(ECode->GetStr())));
}

// Null when the form was opened on a table of another class. The duplicate checks then let the
// code pass, and the currency form leaves its base currency label empty.
TdBFK* TFKEdit::CodeTable() const { return dynamic_cast<TdBFK*>(Table()); }

void TFKEdit::CodeExistsNotice(QWidget* Focus) {
  LanNoticeBox(this, "¦Kode eksisterer allerede¦Code already exists",
               "¦Kode for forkortelse¦Code for abbreviation");
  if (Focus) {
    // setFocus can send the focus-out event before it returns, so the flag has to be set around
    // the call. Example: the user goes from a taken code to the main group and the notice moves
    // the focus back; the main group then loses the focus, and without the flag its watcher would
    // run CheckCode again and show the notice twice.
    movingFocus_ = true;
    Focus->setFocus();
    movingFocus_ = false;
  }
}

// The check works on the text on the screen, so it can run before anything is saved. A blank code
// passes, as there is nothing to look up.
bool TFKEdit::CheckCode() {
  TdBFK* table = CodeTable();
  const std::string code = TrimText(ECode->GetStr());
  if (!table || code.empty()) return true;
  const TFKRecord r = Current();
  std::int32_t found = 0;
  // A hit with the record's own number is the record itself, found under its unchanged code, and
  // is no clash.
  if (table->FindCodeRecNo(r.Category.get(), code, found) && found != r.Header.RecNo) {
    CodeExistsNotice(ECode);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TFKEditSlave

TFKEditSlave::TFKEditSlave(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption,
                           const std::string& MasterCaption)
    : TFKEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TFKEditSlave");
  // The category of the main groups is the record's master category.
  FKMainGroup = CodeRow(Fields, MasterCaption, &R::MasterCode, "", "FKMainGroup");
  // Kept so that the caption of the main group can be reached beside its lookup; the text differs
  // between categories, as with the sales organisation of the labels.
  LMainGroup = Fields.CaptionOf(FKMainGroup);
  // A main group chosen (from the list, the pick list or a key that sets
  // it, not while it is being typed) is checked at once, as is leaving the
  // field.
  FKMainGroup->OnFKChanged = [this](TFKLookup* Lookup) {
    // Qt marks the line edit as modified when the user types and clears the mark when the text is
    // set by the program. A half-typed main group is therefore passed over here and checked when
    // the field is left. A lookup without a line edit cannot be typed in and counts as chosen.
    const bool typing = Lookup->lineEdit() && Lookup->lineEdit()->isModified();
    if (!typing && !StrIsBlank(Lookup->Text())) CheckCode();
  };
  WatchLeaving(FKMainGroup, [this] {
    // The close button is exempt for the same reason as in TFKEdit. MovingFocus is true while
    // CodeExistsNotice itself takes the focus away, which is not the user leaving the field.
    if (!CloseBtn->hasFocus() && !MovingFocus()) CheckCode();
  });
}

void TFKEditSlave::AfterFill(const TFKRecord& Record) {
  TFKEdit::AfterFill(Record);
  // The category of this lookup depends on the record, so it is set at each fill and not in the
  // constructor, and before the code that belongs to it is put in.
  FKMainGroup->SetFKCode(TrimText(Record.MasterCategory.get()));
  FKMainGroup->SetItem(Record.MasterCode.get());
}

// Replaces the check of TFKEdit instead of extending it: that one looks for the code in the whole
// category and would refuse a code that is used under another main group.
bool TFKEditSlave::CheckCode() {
  TdBFK* table = CodeTable();
  const std::string code = TrimText(ECode->GetStr());
  const std::string master = TrimText(FKMainGroup->Text());
  // A sub-group code is unique within its main group: while none is chosen
  // there is nothing it could clash with yet (choosing one checks it, and a
  // blank main group is refused on saving).
  if (!table || code.empty() || master.empty()) return true;
  const TFKRecord r = Current();
  // The lookup key joins the two categories with a bar: category A under master category B gives
  // "A|B". Both parts are trimmed, so that padding in the record does not become part of the key.
  const std::string pair =
      TrimText(r.Category.get()) + "|" + TrimText(r.MasterCategory.get());
  std::int32_t found = 0;
  if (table->FindSlaveCodeRecNo(pair, code, found, master) && found != r.Header.RecNo) {
    CodeExistsNotice(ECode);
    return false;
  }
  return true;
}

// Tests the main group alone; duplicates are the business of CheckCode, which runs when a main
// group is chosen or a field is left.
bool TFKEditSlave::CanSave() {
  if (StrIsBlank(FKMainGroup->Text())) {
    LanNoticeBox(this, "¦Du må velge en hovedgruppe¦You must select a main group",
                 "¦Undergruppe¦Subgroup");
    FKMainGroup->setFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TFKEditvaluta

TFKEditvaluta::TFKEditvaluta(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                             std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TFKEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TFKEditvaluta");
  ERate = Named(Fields.Float("¦Kurs¦Ex.Rate", &R::Real205, 3), "ERate");
  LBase = Named(new TMyLabel(Panel), "LBase");
  Fields.Row("", LBase);
  CDefault = Named(Fields.Check("¦Standard valuta¦Default currency", &R::Int187), "CDefault");
  CDefault->SetHints(
      "Kryss av hvis dette er den valuta som skal skal være hovedvaluta i systemet", "", "");
  EDate = Named(Fields.Date("¦Oppdatert¦Updated", &R::Int193), "EDate");
  // The label gives the rate its meaning: with NOK as base currency it reads "NOK = 1".
  if (TdBFK* table = CodeTable()) LBase->setText(QString::fromStdString(table->GetBaseCurrency() + " = 1"));
  // textEdited is emitted for typing and not when the program sets the text, so filling the form
  // with a stored rate does not change its date to today.
  connect(ERate, &QLineEdit::textEdited, this,
          [this] { EDate->SetDayNumber(TodayDayNumber()); });
}

void TFKEditvaluta::AfterFill(const TFKRecord& Record) {
  TFKEdit::AfterFill(Record);
  Real48 stored;
  std::memcpy(&stored, &Record.Real205, sizeof stored);
  double rate = static_cast<double>(stored);
  // A record without a rate holds 0, which is shown as 1. AfterRead makes the same replacement on
  // the way back, so the two have to use the same limit.
  if (std::fabs(rate) < kTinyRate) rate = 1;
  ERate->SetFloat(rate);
  // Read back from the field after it was set, so that a later comparison starts from what the
  // field holds. If it rounds 8.12345 to 8.123, comparing with the stored figure would report a
  // difference of 0.00045, above the limit, though nobody touched the rate.
  rememberedRate_ = ERate->GetFloat();
}

// Replaces a rate of practically zero with 1 in the record read from the form. Clearing the field
// thus stores 1; if 1 was also the remembered rate, MarkChangedFields sees no change.
void TFKEditvaluta::AfterRead(TFKRecord& Record) {
  Real48 stored;
  std::memcpy(&stored, &Record.Real205, sizeof stored);
  if (std::fabs(static_cast<double>(stored)) < kTinyRate) {
    const Real48 one = Real48::from(1.0);
    std::memcpy(&Record.Real205, &one, sizeof one);
  }
}

// Record is an untyped buffer, so it is copied into a TFKRecord, examined there and copied back
// only when the mark was set.
void TFKEditvaluta::MarkChangedFields(void* Record) {
  TFKRecord r;
  std::memcpy(&r, Record, sizeof r);
  Real48 stored;
  std::memcpy(&stored, &r.Real205, sizeof stored);
  // The rate has been through Real48 and the text of a field, so an exact comparison could take a
  // conversion difference for a change. Going from 8.5 to 8.6 is marked; a difference of 0.000001
  // is not.
  if (std::fabs(static_cast<double>(stored) - rememberedRate_) > kRateChange) {
    // The mark is added with OR, which keeps the bits that the control byte has already.
    r.Header.UserCtl = static_cast<std::uint8_t>(r.Header.UserCtl | FKRateChangedFlag);
    std::memcpy(Record, &r, sizeof r);
  }
}

// ---------------------------------------------------------------------------
// TFKEditSort

TFKEditSort::TFKEditSort(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TFKEditSlave(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TFKEditSort");
  auto& b = Fields;
  // Code, name and main group stay in the first column; the crops, settings, colour and item codes
  // go into the second.
  b.NextColumn();
  b.Group("¦Forventet avling i kg/mål¦Expected crop in kg /da");
  // The plant age each field reads and writes.
  static constexpr std::int32_t kAges[9] = {0, 1, 2, 3, 4, 5, 6, 10, 20};
  // Captions and ages belong together by position, so the two lists must change in step. The last
  // two are ranges with one age standing for each: 10 for 7 to 15 years and 20 for 16 years and
  // older.
  static const char* const kCaptions[9] = {"Planteår", "1 år", "2 år", "3 år", "4 år", "5 år",
                                           "6 år", "7 til 15 år", "16 år og eldre"};
  for (int i = 0; i < 9; ++i) {
    const std::int32_t age = kAges[i];
    // The name carries the position, not the age: ECrop7 holds the crop for age 10.
    const std::string name = "ECrop" + std::to_string(i);
    // The crop is reached through a pair of functions instead of a record field, because
    // SortAvling and SetSortAvling find it by age. The age is captured by value, since the
    // functions are called long after the loop has ended.
    auto* e = CountRow(b, kCaptions[i],
                       TEntryValue<R, std::int32_t>{
                           [age](const R& r) { return SortAvling(age, r); },
                           [age](R& r, std::int32_t kg) { SetSortAvling(age, kg, r); }},
                       name.c_str(), {.WidthChars = 7});
    // Five characters hold at most 99999 kg.
    e->setMaxLength(5);
    ECrop[i] = e;
  }
  b.Group("¦Instillinger¦Settings");
  Named(b.Check("¦Tidleg¦Early", &R::Int187), "CEarly");
  Named(b.Check("¦Lys¦Light", &R::Int189), "CLight");
  Named(b.Check("¦Deaktiver (ikke vis for produsent innlevering)¦Deactivate (hide for producer "
                "delivery)",
                &R::Flag2220),
        "CDeactivated");
  b.Group("¦Farge (silo)¦Color (silo)");
  EColour = Named(new TColorBox(Panel), "EColour");
  auto* blackIsDefault = Named(new TMyLabel("Svart = standard farge", "Black = default color",
                                            "Svart = standard farge", Panel),
                               "LBlackIsDefault");
  b.WideRow(EColour);
  b.WideRow(blackIsDefault);
  b.Bind(
      EColour,
      [this](const R& r) {
        std::int32_t v;
        std::memcpy(&v, &r.Int193, sizeof v);
        EColour->SetSelected(v);
      },
      [this](R& r) {
        const std::int32_t v = EColour->Selected();
        std::memcpy(&r.Int193, &v, sizeof v);
        return true;
      });
  b.Group("Zidezoreveduz varekoder");
  // Leaving either item code runs CheckCode as well, in the version of TFKEditSlave, so a clash of
  // the variety's code within its main group is also reported from here.
  auto* conventional = Named(b.Text("¦Konvensjonell¦Conventional", &R::Str284, 20), "EItemConv");
  auto* ecological = Named(b.Text("¦Økologisk¦Ecological", &R::Str345, 20), "EItemEco");
  b.EndGroup();
  for (TMyEdit* e : {conventional, ecological})
    connect(e, &TMyEdit::Exited, this, [this] { CheckCode(); });
}

// ---------------------------------------------------------------------------
// TFKHovedOrdreEdit

TFKHovedOrdreEdit::TFKHovedOrdreEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                     std::int16_t TableNo, const void* Record,
                                     const std::string& Caption)
    : TFKEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TFKHovedOrdreEdit");
  Named(Fields.Check("¦Aktiv¦Active", &R::Int193), "CActive");
  EDeliveryDate = Named(Fields.Date("¦Leveringsdato¦DeliveryDate", &R::Int197), "EDeliveryDate");
  EDeliveryDate->SetHints("Forventet leveringsdato", "Expected delivery date", "");
}

void TFKHovedOrdreEdit::AfterFill(const TFKRecord& Record) {
  TFKEdit::AfterFill(Record);
  // Kept as the raw day number of the record, not read from the field, so that MarkChangedFields
  // compares two stored values.
  std::memcpy(&loadedDate_, &Record.Int197, sizeof loadedDate_);
}

void TFKHovedOrdreEdit::MarkChangedFields(void* Record) {
  TFKRecord r;
  std::memcpy(&r, Record, sizeof r);
  std::int32_t date;
  std::memcpy(&date, &r.Int197, sizeof date);
  // The comparison is with the loaded date, so a date that was changed and then set back is not
  // marked.
  if (date != loadedDate_) {
    // The value 102 is four bits at once (64 + 32 + 4 + 2). OR gives exactly 102 only when the
    // control byte held no bits besides these.
    r.Header.UserCtl = static_cast<std::uint8_t>(r.Header.UserCtl | FKDeliveryDateChangedFlag);
    std::memcpy(Record, &r, sizeof r);
  }
}

// ---------------------------------------------------------------------------
// The maker

TdBEdit* CreateFKEditForm(QWidget* Owner, TLinkView* View, TdbView* Table, std::int16_t TableNo,
                          void* Record, const std::string& Caption) {
  // A copy is enough here: it serves to choose the form, while the form itself is constructed with
  // the caller's Record.
  TFKRecord r;
  std::memcpy(&r, Record, sizeof r);
  const std::string category = CategoryOf(r);
  TFKEdit* form = nullptr;
  // The two helpers construct the form first and let the category's function add its rows to it.
  // The object name comes last because the constructor has set the name of its class, which would
  // otherwise remain.
  auto plain = [&](void (*add)(TFKEdit&), const char* name) {
    form = new TFKEdit(Owner, View, Table, TableNo, Record, Caption);
    add(*form);
    form->setObjectName(name);
  };
  auto slave = [&](void (*add)(TFKEdit&), const char* name,
                   const std::string& master = "¦Hovedgruppe¦Main Group") {
    form = new TFKEditSlave(Owner, View, Table, TableNo, Record, Caption, master);
    add(*form);
    form->setObjectName(name);
  };
  // The order of the tests decides. A category named here gets its own form whether or not the
  // record has a master category; the master category comes next, so a currency record that has
  // one gets the sub-category form and not the currency form. What is left gets the plain form.
  if (category == FKVariety)
    form = new TFKEditSort(Owner, View, Table, TableNo, Record, Caption);
  else if (category == FKMainOrder)
    form = new TFKHovedOrdreEdit(Owner, View, Table, TableNo, Record, Caption);
  else if (category == FKRootstock)
    slave(RootstockFields, "TFKEditStamme");
  else if (category == FKSortingClass)
    slave(SortingClassFields, "TFKEditSorteringsklassifisering");
  else if (category == FKTestType)
    slave(TestTypeFields, "TFKEditProveType");
  else if (category == FKLabel)
    slave(LabelFields, "TFKEditEtikett", "¦Salgsorg¦Sales org");
  else if (category == FKOutgoingUnit)
    plain(OutgoingUnitFields, "TFKEditFruktEnhetUt");
  else if (category == FKStoreRoom)
    plain(StoreRoomFields, "TFKEditLager");
  else if (category == FKSalesOrg)
    plain(SalesOrgFields, "TFKEditSalgsOrg");
  else if (category == FKCheckWeighing)
    plain(CheckWeighingFields, "TFKEditKontrollVege");
  else if (category == FKSortingMachine)
    plain(SortingMachineFields, "TFKEditVegeQueue");
  else if (!StrIsBlank(r.MasterCategory.get()))
    form = new TFKEditSlave(Owner, View, Table, TableNo, Record, Caption);
  else if (category == FKCurrency)
    form = new TFKEditvaluta(Owner, View, Table, TableNo, Record, Caption);
  else
    form = new TFKEdit(Owner, View, Table, TableNo, Record, Caption);
  // Every branch above has created a form and added its fields, so the layout can be closed here,
  // once for all of them.
  form->LayoutDone();
  return form;
}

// ---------------------------------------------------------------------------
// The choose-a-code dialogs

namespace {

void SelectCaptions(TMyLanForm2& Form) {
  Form.SetLanCaption(1, "Velg forkortelse");
  Form.SetLanCaption(2, "Select code");
  Form.SetLanCaption(3, "Velg forkortelse");
  Form.SetCaption(LanText("¦Velg forkortelse¦Select code¦Velg forkortelse"));
}

// One choice of the dialog: a code lookup under the caption "Velg", its
// caption named LabelName.
TFKLookup* ChoiceRow(TFormBuilder& Rows, const char* Name, const char* LabelName, TMyLabel*& Label) {
  // Both dialogs build their rows here, so the lookup and its label get the same look. The label
  // is handed back through the parameter because the dialogs keep it as a member beside the
  // lookup.
  auto* l = Named(new TFKLookup(Rows.Target()), Name);
  l->setMinimumWidth(150);
  Label = Rows.Row("¦Velg¦Select¦Vel¦¦", l);
  Label->setObjectName(LabelName);
  return l;
}

}  // namespace

TFKVelg1::TFKVelg1(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("FKVelg1");
  SelectCaptions(*this);
  TFormBuilder rows(Panel1);
  FKLookup1 = ChoiceRow(rows, "FKLookup1", "Label1", Label1);
  FitToRows();
}

TFKVelg2::TFKVelg2(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("FKVelg2");
  SelectCaptions(*this);
  TFormBuilder rows(Panel1);
  FKLookup1 = ChoiceRow(rows, "FKLookup1", "Label1", Label1);
  FKLookup2 = ChoiceRow(rows, "FKLookup2", "Label2", Label2);
  FitToRows();
  // The lookups accept a blank so that the user can empty them freely. Whether a blank may be
  // taken is decided at OK by CheckChoices, from AllowBlank1 and AllowBlank2, which the caller can
  // set after construction.
  FKLookup1->AllowEmptyChoise = true;
  FKLookup2->AllowEmptyChoise = true;
  FKLookup1->FKSlave = FKLookup2;
  // A blank choice that is not allowed keeps the dialog open.
  connect(BtnOK, &QPushButton::clicked, this, [this] {
    if (!CheckChoices()) SetModalResult(mrNone);
  });
}

// Stops at the first choice that is blank and not allowed to be: with both blank, the message and
// the focus concern the first, and the second is reported at the next OK.
bool TFKVelg2::CheckChoices() {
  const std::pair<TFKLookup*, TMyLabel*> choices[] = {{FKLookup1, Label1}, {FKLookup2, Label2}};
  const bool allowed[] = {AllowBlank1, AllowBlank2};
  for (int i = 0; i < 2; ++i) {
    if (allowed[i] || !StrIsBlank(choices[i].first->Text())) continue;
    UiBridge().MessageDlg(choices[i].second->Caption(1) + " " + LanText("¦mangler¦missing¦manglar¦¦"),
                          TMsgDlgType::Error, mbOK);
    choices[i].first->setFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The pick list of a code lookup

bool FKSelectDialog(const TFKSelectRequest& Request, std::string& LineText) {
  // Without a table there is nothing to show; LineText keeps its value, as it does whenever the
  // result is false.
  if (!Request.Table) return false;
  auto* form = new TdbSelectForm(MainForm(), Request.Table, ListView::Lookup, 1, 1, Request.L1,
                                 Request.L2, Request.L3, Request.Filter, false, false);
  // The chosen row is read from the view after the dialog has closed, so closing must not destroy
  // the form. It is deleted by hand at the end instead.
  form->setAttribute(Qt::WA_DeleteOnClose, false);
  form->setObjectName("FKSelectForm");
  // Codes may be added and deleted here only when the code table allows it.
  form->ReadOnlyView = !Request.MayEdit;
  form->HideAddCopy = !Request.MayEdit;
  form->HideDelete = !Request.MayEdit;
  form->AllowAdd = Request.MayEdit;
  form->AllowDelete = Request.MayEdit;
  for (int lan = 1; lan <= 3; ++lan)
    form->SetLanCaption(lan, LanString(static_cast<std::uint16_t>(lan), Request.Caption));
  form->SetCaption(LanText(Request.Caption));
  const TStrFpList& lines = form->View->Lines();
  // Puts the list on the code the lookup holds already. Both sides are trimmed, as padding would
  // hide the match; the first match wins, and a code that is not in the list leaves the selection
  // as it was.
  if (!StrIsBlank(Request.CurrentCode))
    for (std::int32_t row = 0; row < lines.Count(); ++row)
      if (TrimText(lines.SubString(row, 0)) == TrimText(Request.CurrentCode)) {
        form->SelectFp(lines.GetFp(row));
        break;
      }
  form->move(Request.Left, Request.Top);
  const int result = form->ShowModal();
  const std::int32_t row = form->View->CurrentLineNr;
  bool chosen = false;
  // OK can be pressed with no current row, for example in an empty list, so the row number is
  // tested against both ends before it is used.
  if (result == mrOk && row >= 0 && row < lines.Count()) {
    // The text is copied out before the form is deleted, because lines refers to the form's own
    // view.
    LineText = lines.SubString(row, 0);
    chosen = true;
  }
  delete form;
  return chosen;
}

// Installs the two handlers through which the code lookups reach their dialogs. RegisterCodes
// calls it together with RegisterCodeForms, which sets the makers of the forms and the overview.
void RegisterCodeTableScreens() {
  RegisterFKSelectDialog(FKSelectDialog);
  CodeListPicker().Set(ShowFKSelectList);
}
