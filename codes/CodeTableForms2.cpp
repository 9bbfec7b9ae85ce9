// The code forms of the main groups, delivery units, packaging, number
// series, shifts, authority groups and item main groups.

#include "codes/CodeTableForms2.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

// Builds the input forms for several categories of one shared code record, whose fields change
// meaning with the category: Int193 is a scale choice for a main group, a price group's number for
// a delivery unit and a count for packaging. CreateFK2EditForm picks the form from the record's
// category. The form constructors lay out rows and bind many of them to record fields through a
// load and a save function; AfterFill and AfterRead carry values that are not bound, and CanSave
// refuses contradictory input before asking the base class. Items and price groups are held as a
// record number plus a name, set together.
TFKPriceGroupChooser& FKPriceGroupChooser() {
  static TFKPriceGroupChooser slot("FKPriceGroupChooser");
  return slot;
}

// The slot is made on the first call, so its use does not depend on the order in which static
// objects are initialised. TFKPONrEdit::ShowExample calls through it to get the sample number.
TFKPONumberFormat& FKPONumberFormat() {
  static TFKPONumberFormat slot("FKPONumberFormat");
  return slot;
}

namespace {

using R = TFKRecord;

// Runs Clicked when the watched control is clicked with the mouse.
class TFK2ClickWatcher : public QObject {
 public:
  TFK2ClickWatcher(QObject* Parent, std::function<void()> Clicked)
      : QObject(Parent), clicked_(std::move(Clicked)) {}

 protected:
  // Acts on the release of the left button and then hands the event to QObject, whose filter
  // returns false, so the control still gets its own mouse handling.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
      clicked_();
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> clicked_;
};

// Gives a plain control, such as a read-only line edit, a click action although it has no clicked
// signal. The control is also the watcher's parent, so Qt deletes the watcher and its callback
// together with the control.
void FK2OnClick(QWidget* Control, std::function<void()> Clicked) {
  Control->installEventFilter(new TFK2ClickWatcher(Control, std::move(Clicked)));
}

// This and the next four helpers move record fields by memcpy, which asks for no alignment of the
// field's address. Use them for numeric fields of the record in place of a direct read or
// assignment.
std::int16_t FK2Int16(const std::int16_t& Field) {
  std::int16_t v;
  std::memcpy(&v, &Field, sizeof v);
  return v;
}
void FK2SetInt16(std::int16_t& Field, std::int16_t Value) {
  std::memcpy(&Field, &Value, sizeof Value);
}
std::int32_t FK2Int32(const std::int32_t& Field) {
  std::int32_t v;
  std::memcpy(&v, &Field, sizeof v);
  return v;
}
void FK2SetInt32(std::int32_t& Field, std::int32_t Value) {
  std::memcpy(&Field, &Value, sizeof Value);
}
double FK2Real(const Real48& Field) {
  Real48 v;
  std::memcpy(&v, &Field, sizeof v);
  return static_cast<double>(v);
}

// The caption carries its languages in one string divided by bars, as in "¦Palle¦Pallet".
// LanString takes out the text for languages 1, 2 and 3, and SetLan shows the one for the current
// language.
TMyRadio* FK2Radio(QWidget* Parent, const std::string& Caption, const char* Name) {
  auto* r = new TMyRadio(LanString(1, Caption), LanString(2, Caption), LanString(3, Caption),
                         Parent);
  r->setObjectName(Name);
  r->SetLan(CurrentLan);
  return r;
}

// Clears every button of a group (a stored value that chooses none).
void FK2ClearChoice(QButtonGroup* Group) {
  // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity is
  // lifted for the loop and restored afterwards. Without this the old choice would stay visible.
  Group->setExclusive(false);
  for (QAbstractButton* b : Group->buttons()) b->setChecked(false);
  Group->setExclusive(true);
}

// The lines of a text, without their line breaks; blank lines left out.
std::vector<std::string> FK2Lines(const std::string& Text) {
  std::vector<std::string> out;
  std::string line;
  // A carriage return is dropped wherever it stands and a line feed ends the line, so "A\r\n\r\n
  // B" gives "A" and "B". The test after the loop picks up a last line that has no line break.
  for (char c : Text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!TrimText(line).empty()) out.push_back(TrimText(line));
      line.clear();
    } else {
      line += c;
    }
  }
  if (!TrimText(line).empty()) out.push_back(TrimText(line));
  return out;
}

// The first column of a list line.
std::string FK2FirstColumn(const std::string& Line) {
  // The columns of a list line are parted by a carriage return or line feed, so "ABC\rName" gives
  // "ABC". A line without either is returned whole.
  const std::size_t end = Line.find_first_of("\r\n");
  return end == std::string::npos ? Line : Line.substr(0, end);
}

// The item search of the products module, Preset marked: mrOk with the
// chosen item's record number, 3 when the choice was removed, else the
// dialog's answer.
std::int32_t FK2SearchItem(QWidget* Owner, const std::string& Filter, std::int32_t Preset,
                           std::int32_t& Fp) {
  TScreenArgs args;
  args.Text = Filter;
  args.P2 = Preset;
  args.Modal = true;
  args.Place = false;
  // The QPointer turns null if the dialog is deleted while it is open, so the casts and the
  // deleteLater below never touch a dead widget. A screen that is not both a QDialog and a
  // TViewForm counts as cancelled.
  QPointer<QWidget> search = OpenScreen("TVareSearch", Owner, args);
  auto* dialog = qobject_cast<QDialog*>(search.data());
  auto* form = dynamic_cast<TViewForm*>(search.data());
  std::int32_t result = mrCancel;
  if (dialog && form) {
    result = dialog->result();
    // Fp is written for mrOk alone; for other answers the caller's value stands. A negative record
    // number becomes 0, which both callers treat as no choice.
    if (result == mrOk) Fp = std::max(0, form->View->CurrentFp());
  }
  if (search) search->deleteLater();
  return result;
}

// An item by its record number; false when it cannot be read.
bool FK2ReadItem(std::int32_t Fp, TVareRecord& Item) {
  // The item is zeroed before the table is looked up, so a missing table or a record number of 0
  // or less leaves an empty record and not leftover bytes.
  std::memset(&Item, 0, sizeof Item);
  TdbView* items = TableList.Find("Vare");
  if (!CheckWired(items != nullptr, "the item table of the code forms") || Fp <= 0) return false;
  return items->GetRecord(Fp, &Item);
}

// ---- the plain forms ------------------------------------------------------

// A time of day held as a fraction of a day.
TMyTime* FK2TimeRow(TFKEdit& f, const std::string& Caption, Real48 R::*Field, const char* Name) {
  auto* t = Named(new TMyTime(f.Panel), Name);
  t->setFixedWidth(f.Fields.CharWidth(6));
  f.Fields.Row(Caption, t);
  // The lambdas copy t and Field, since they are called after this function has returned. Copying
  // the member pointer is what lets one function serve both the start and the end of a shift.
  f.Fields.Bind(
      t, [=](const R& r) { t->SetTime(FK2Real(r.*Field)); },
      [=](R& r) {
        // Minutes since midnight divided by the 1440 minutes of a day: 06:00 is 360 / 1440 = 0.25
        // and 22:00 is 1320 / 1440, about 0.9167.
        const Real48 v = Real48::from(t->GetMinutes() / 1440.0);
        std::memcpy(&(r.*Field), &v, sizeof v);
        return true;
      });
  return t;
}

// The two times are stored independently and no order between them is enforced here, so a night
// shift from 22:00 to 06:00 keeps a start that is larger than its end.
void FK2ShiftFields(TFKEdit& f) {
  f.Fields.Group("Periode");
  FK2TimeRow(f, "¦Fra¦From", &R::Real205, "EFra");
  FK2TimeRow(f, "¦Til¦To", &R::Real211, "ETil");
  f.Fields.EndGroup();
}

void FK2AuthorityGroupFields(TFKEdit& f) {
  auto* e = CountRow(f.Fields, "¦Minstegrense¦Minumium", &R::Int187, "EMinimum",
                     {.WidthChars = 8});
  e->SetLanHints("Bruk i rapporter");
}

// The eight comment lines a main group without comments starts with.
constexpr const char* kFK2StandardComments =
    "Rote (Rotten)\r\nSlag (Mech.Damage)\r\nGnag (Bite)\r\nSprikker (Cracks)\r\n"
    "Stein (Stones)\r\nMakk (Worm)\r\nSkurv (mushroom)\r\nKork (cork)";

// The description of one plant of a culture kind.
const char* FK2PlantName(int Kind) {
  // The kinds are the button ids given to culture_ in the main group form: 1 for CKultur1, 2 for
  // CKultur2 and 3 for CKultur3. The empty default tells CultureChosen to leave the description
  // alone.
  switch (Kind) {
    case 1: return "¦plante¦plant¦¦";
    case 2: return "¦busk¦bush¦¦";
    case 3: return "¦tre¦tree¦¦";
    default: return "";
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TFKFruktHovedGruppe

TFKFruktHovedGruppe::TFKFruktHovedGruppe(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                         std::int16_t TableNo, const void* Record,
                                         const std::string& Caption)
    : TFKEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TFKFruktHovedGruppe");
  auto& b = Fields;
  b.Group("¦Regnskap¦Accounting");
  Named(b.Text("¦Konto¦Account", &R::Str284, 20), "EKonto");
  Named(b.Text("¦MVA Kode¦VAT Code", &R::Str345, 20), "EMVAKode");
  AmountRow(b, "¦MVA sats¦VAT rate", &R::Real211, "EMVAProsent", {.Decimals = 1});
  Named(b.Text("¦Avdeling¦Department", &R::Str818, 20), "EAvd");
  Named(b.Check("¦Avregnes via fraktbrev/paller¦Pay producer via pallets/consignment letter",
                &R::Flag2220),
        "CAvreknPaller");

  b.Group("¦Sortering¦Sorting");
  auto* percent = Named(new TMyLabel("%", "%", "%", Panel), "LOvervektProsent");
  EOvervekt = AmountRow(b, "Fratrekk for overvekt. Gjøres ved korreksjon av sorteringer",
                        &R::Real217, "EOvervekt", {.Decimals = 1, .After = percent});
  Memo1 = MemoRow(b, "Kommentarer:  (klikkbar tekst i sorteringsbilde)", &R::Str440, "Memo1",
                  {.Width = 260, .Height = 80, .Grows = true});
  auto* scale = Named(new QComboBox(Panel), "CInnveging");
  for (const char* item : {"¦Ingen¦None", "¦Vekt standard¦Scale standard", "¦Vekt Rampe¦Scale Ramp",
                           "¦Vekt Stabel¦Scale Stable"})
    scale->addItem(QString::fromStdString(LanText(item)));
  b.Row("¦Innveiing levering¦Scale delivery", scale);
  b.Bind(
      scale,
      [=](const R& r) {
        // The stored number is the index in the list above, 0 to 3, so the order of the items is
        // part of the data format. A number outside the list is shown as no selection.
        const std::int32_t v = FK2Int32(r.Int193);
        scale->setCurrentIndex(v >= 0 && v < scale->count() ? v : -1);
      },
      [=](R& r) {
        // With no selection the record keeps its number, so a stored value this list does not know
        // survives opening and saving the form.
        if (scale->currentIndex() >= 0) FK2SetInt32(r.Int193, scale->currentIndex());
        return true;
      });
  CountRow(b, "¦Estimert Kl1 %¦Esitmated Class1 %", &R::Int191, "EKl1Prosent", {.WidthChars = 6});
  Named(b.Check("Send epost til produsent når sortering er godkjennt", &R::Flag2223),
        "CSorteringSendEMailWhenSorted");
  Named(b.Check("Send epost når levering er ferdig sortert", &R::Flag2224),
        "CSorteringSendEMailWhenDeliveryIsFinished");
  auto* alternatives = Named(new TMyLabel("Bruk alternativ sorteringsprosent:",
                                          "Bruk alternativ sorteringsprosent:",
                                          "Bruk alternativ sorteringsprosent:", Panel),
                             "LSortProsentAlt");
  b.WideRow(alternatives);
  // The two alternatives are separate flags and both boxes can be ticked on screen; CanSave
  // refuses that combination. Leaving both unticked is allowed.
  CSortProsentAlt1 = Named(b.Check("KgPalle / (KgPalle + KgUtkast)", &R::Flag2225), "CSortProsentAlt1");
  CSortProsentAlt2 = Named(b.Check("KgPalle / Levering Kg", &R::Flag2226), "CSortProsentAlt2");

  b.NextColumn();
  b.Group("¦Kultur¦Culture");
  auto* years = Named(new TMyLabel("År", "Years", "År", Panel), "LYear");
  CountRow(b, "¦Forventet levetid¦Expected years", &R::Int189, "EYear",
           {.WidthChars = 6, .After = years});
  CKultur3 = FK2Radio(Panel, "Beregn da fra plante/rad avstand (med stamme) (Frukttre - beregner rad meter)",
                      "CKultur3");
  CKultur1 = FK2Radio(Panel, "Spesifiser areal i da (Grønnsaker, Jordbær)", "CKultur1");
  CKultur2 = FK2Radio(Panel,
                      "Beregn da fra plante/rad avstand (ikke stamme) (busker, planter, jordbær - "
                      "beregner rad meter)",
                      "CKultur2");
  culture_ = new QButtonGroup(this);
  // The ids are the values stored in Int187, so they must stay as they are even if the buttons are
  // shown in another order, as the next loop already does.
  culture_->addButton(CKultur1, 1);
  culture_->addButton(CKultur2, 2);
  culture_->addButton(CKultur3, 3);
  for (TMyRadio* r : {CKultur3, CKultur1, CKultur2}) b.WideRow(r);
  // This is the default for a new main group. The load function below leaves it alone when the
  // record has no record number and holds no valid kind.
  CKultur3->setChecked(true);
  b.Bind(
      CKultur1,
      [this](const R& r) {
        // Kinds 1 to 3 tick their button. For another value an existing record is shown with no
        // choice, so the default is not mistaken for stored data, while a new record keeps
        // CKultur3.
        const std::int16_t kind = FK2Int16(r.Int187);
        if (QAbstractButton* chosen = culture_->button(kind))
          chosen->setChecked(true);
        else if (r.Header.RecNo > 0)
          FK2ClearChoice(culture_);
      },
      [this](R& r) {
        // checkedId gives -1 when no button is chosen, and that is stored as 0. A main group
        // loaded without a choice therefore stays without one until the user picks a kind.
        const int kind = culture_->checkedId();
        FK2SetInt16(r.Int187, static_cast<std::int16_t>(kind >= 1 && kind <= 3 ? kind : 0));
        return true;
      });
  // idClicked comes from the user's clicks and not from setChecked, so loading a record does not
  // replace its stored description with the standard plant name.
  connect(culture_, &QButtonGroup::idClicked, this, [this](int Kind) { CultureChosen(Kind); });
  ETreNavn = Named(b.Text("¦Beskrivelse¦Description", &R::Str879, 20), "ETreNavn");
  Named(b.Check("¦Levering over nyttår¦Delivery past newyear", &R::Flag2222),
        "CDeliveryOverNewYear");
  Named(b.Check("Produsent ser kg på paller i steden for kg sortert", &R::Flag2229),
        "CProducerSeeKgOnPalletInsteadOfKgSorted");

  b.Group("¦Statens Landbruksforvaltning og Skattedirektoratet¦Reports");
  CodeRow(b, "¦SLF Varegruppe¦SLF Group", &R::Str696, "VT", "FKSLFGruppe")->AllowEmptyChoise = true;
  CodeRow(b, "Gruppe Skattedirektoratet", &R::Str757, "FS", "FKSkatteDirGruppe")
      ->AllowEmptyChoise = true;
  b.Group("Anbefalt vannmengde pr da ved sprøyting");
  CountRow(b, "¦Liter pr da¦Liter per da", &R::Int197, "ELiterPrDa", {.WidthChars = 8});
  b.Group("¦Prøver¦Test");
  for (int i = 0; i < 6; ++i) {
    const std::string name = "ETest" + std::to_string(i + 1);
    auto* e = Named(new TMyEdit(Panel), name.c_str());
    e->setMaxLength(30);
    e->setFixedWidth(b.CharWidth(20));
    b.Row(std::to_string(i + 1), e);
    ETest[i] = e;
  }
  // One binding on the first edit serves all six, because the tests share the single field
  // Str1964, joined by bars.
  b.Bind(
      ETest[0],
      [this](const R& r) {
        // "pH|Brix" puts "pH" in the first edit and "Brix" in the second. After the last part,
        // from is set to size + 1, here 8, which is past the end and clears the remaining four
        // edits. The test is "greater than" because a text ending in a bar still has one empty
        // part at position size.
        const std::string tests = r.Str1964.get();
        std::size_t from = 0;
        for (int i = 0; i < 6; ++i) {
          if (from > tests.size()) {
            ETest[i]->SetStr("");
            continue;
          }
          const std::size_t bar = tests.find('|', from);
          ETest[i]->SetStr(tests.substr(from, bar == std::string::npos ? std::string::npos
                                                                        : bar - from));
          from = bar == std::string::npos ? tests.size() + 1 : bar + 1;
        }
      },
      [this](R& r) {
        std::string tests;
        // All five bars are written even for blank tests, so every test keeps its place: only the
        // third filled with "X" gives "||X|||". Six texts of 30 characters and five bars make at
        // most 185 characters, within the 255 allowed.
        for (int i = 0; i < 6; ++i) {
          if (i > 0) tests += '|';
          tests += Utf8Left(ETest[i]->GetStr(), 30);
        }
        r.Str1964.set(Utf8Left(tests, 255));
        return true;
      });
  b.EndGroup();
  Named(b.Check("¦Dekativert¦Inactive", &R::Flag2221), "CDeaktivert");
}

// Replaces whatever description stands in the field with the plant name of the chosen kind, in the
// current language, so the user can still edit it afterwards.
void TFKFruktHovedGruppe::CultureChosen(int Kind) {
  const char* name = FK2PlantName(Kind);
  if (*name) ETreNavn->SetStr(LanText(name));
}

void TFKFruktHovedGruppe::AfterFill(const TFKRecord& Record) {
  // The base class runs first, as the memo can be overruled only once the form has been filled.
  // The standard texts are put in the memo, not in the record handed in here.
  TFKEdit::AfterFill(Record);
  // A main group without comments offers the standard damage texts.
  if (StrIsBlank(Record.Str440.get()))
    Memo1->setPlainText(QString::fromStdString(MemoText(kFK2StandardComments)));
}

void TFKFruktHovedGruppe::AfterRead(TFKRecord& Record) {
  // The byte at 223 is written as 0 for a main group.
  reinterpret_cast<std::uint8_t*>(&Record)[223] = 0;
}

// Stops a save with both percentage alternatives ticked and moves the focus to the first of them.
// Otherwise the base class decides.
bool TFKFruktHovedGruppe::CanSave() {
  if (CSortProsentAlt1->isChecked() && CSortProsentAlt2->isChecked()) {
    UiBridge().MessageDlg(LanText("¦Du kan bare velge ett alternativ¦You can only select one "
                                  "alternative¦Du kan berre velgja eit alternativ¦¦"),
                          TMsgDlgType::Error, mbOK);
    CSortProsentAlt1->setFocus();
    return false;
  }
  return TFKEdit::CanSave();
}

// ---------------------------------------------------------------------------
// TFKEditFruktEnhetInn

TFKEditFruktEnhetInn::TFKEditFruktEnhetInn(QWidget* Owner, TLinkView* SourceGrid,
                                           TdbView* Table, std::int16_t TableNo,
                                           const void* Record, const std::string& Caption)
    : TFKEditSlave(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TFKEditFruktEnhetInn");
  auto& b = Fields;
  EKg = AmountRow(b, "¦Kg pr enhet¦Kg per unit", &R::Real205, "EKg", {.Decimals = 3});
  EKg->SetLanHints("Vekt = 0: Bulk levering der produsent kan legge inn estimert total vekt");
  ETara = AmountRow(b, "¦Tara vekt¦Tara Weight", &R::Real211, "ETara", {.Decimals = 3});
  CountRow(b, "¦Ant pr palle¦No on pallet", &R::Int189, "EAntPrPalle", {.WidthChars = 8});
  cHeime = Named(b.Check("¦Heimepakka¦Packed at home", &R::Flag2221), "cHeime");
  EPrisGruppe = Named(new TMyEdit(Panel), "EPrisGruppe");
  EPrisGruppe->setReadOnly(true);
  EPrisGruppe->setFixedWidth(b.CharWidth(24));
  b.Row("¦Prisgruppe¦Price Group", EPrisGruppe);
  // The edit shows the name while the number that identifies the price group lives in
  // priceGroupFp_. Both are loaded and saved by this one binding so that they stay a pair; the
  // item below works the same way with itemFp_ and Str284.
  b.Bind(
      EPrisGruppe,
      [this](const R& r) {
        priceGroupFp_ = FK2Int32(r.Int193);
        EPrisGruppe->SetStr(r.Str223.get());
      },
      [this](R& r) {
        FK2SetInt32(r.Int193, priceGroupFp_);
        r.Str223.set(EPrisGruppe->GetStr());
        return true;
      });
  // The edit is read-only, so a click on it is the way to choose a price group.
  FK2OnClick(EPrisGruppe, [this] { ChoosePriceGroup(); });
  EVare = Named(new TMyEdit(Panel), "EVare");
  EVare->setReadOnly(true);
  EVare->setFixedWidth(b.CharWidth(24));
  b.Row("¦Ferdigvare¦Product", EVare);
  b.Bind(
      EVare,
      [this](const R& r) {
        itemFp_ = FK2Int32(r.Int197);
        EVare->SetStr(r.Str284.get());
      },
      [this](R& r) {
        FK2SetInt32(r.Int197, itemFp_);
        r.Str284.set(EVare->GetStr());
        return true;
      });
  FK2OnClick(EVare, [this] { ChooseItem(); });
  b.Group("¦Automatisk innlevering av emballasje¦Automatic delivery of boxes");
  CodeRow(b, "¦Emballasje¦Box type", &R::Str345, FKPackaging, "FKEmballasje1")->AllowEmptyChoise =
      true;
  CodeRow(b, "¦Emballasje¦Box type", &R::Str696, FKPackaging, "FKEmballasje2")->AllowEmptyChoise =
      true;
  b.EndGroup();
  Named(b.Check("¦Ikke vis for produsent¦Hide for producer", &R::Flag2220), "CProduceHide");

  b.NextColumn();
  auto* limit = Named(new TMyLabel("Begrens synlighet til undergrupper", "Limit use to sub-groups",
                                   "Begrens synlighet til undergrupper", Panel),
                      "LCheckListBox");
  b.WideRow(limit);
  CheckListBox = Named(new QListWidget(Panel), "CheckListBox");
  CheckListBox->setMinimumSize(180, 100);
  b.WideRow(CheckListBox);
  // Loading rebuilds the list from the code table and saving writes the ticked codes, one to a
  // line, in the form FK2Lines reads back. Codes not in the list are not written, so a stored code
  // that no longer exists falls away at the next save.
  b.Bind(
      CheckListBox, [this](const R& r) { FillVarieties(r); },
      [this](R& r) {
        std::string text;
        for (int i = 0; i < CheckListBox->count(); ++i) {
          QListWidgetItem* item = CheckListBox->item(i);
          if (item->checkState() != Qt::Checked) continue;
          const std::string line = item->text().toStdString() + "\r\n";
          // One byte of the field is kept free, and a line that does not fit is left out whole.
          // Cutting it instead could store a shortened code that matches a different variety or
          // none.
          if (text.size() + line.size() > FKTextBytes - 1) break;
          text += line;
        }
        SetZText(r.Text940, text);
        return true;
      });

  GUnderEnheter = b.Group("¦Underenheter (for hjemmepakket)¦Sub units (for home packed)");
  GUnderEnheter->setObjectName("GUnderEnheter");
  Named(b.Text("¦Navn¦Name", &R::Str440, 20), "EEnhetNavn");
  EAntPrKasse =
      CountRow(b, "¦Ant pr kasse¦Units per box", &R::Int187, "EAntPrKasse", {.WidthChars = 8});
  auto* price = Named(new TMyLabel("Avregningspris:", "Payment price:", "Avregningspris:", Panel),
                      "LAvregningspris");
  b.WideRow(price);
  RPrisPrKg = FK2Radio(Panel, "¦Pris i kg¦Price in kg", "RPrisPrKg");
  RPrisPrEnhet = FK2Radio(Panel, "¦Pris pr enhet¦Price per unit", "RPrisPrEnhet");
  auto* prices = new QButtonGroup(this);
  prices->addButton(RPrisPrKg);
  prices->addButton(RPrisPrEnhet);
  b.WideRow(RPrisPrKg);
  b.WideRow(RPrisPrEnhet);
  b.Bind(
      RPrisPrKg,
      [this](const R& r) {
        // Neither stored: priced per kg.
        (r.Flag2229 && !r.Flag2222 ? RPrisPrEnhet : RPrisPrKg)->setChecked(true);
      },
      [this](R& r) {
        // The buttons are exclusive, so a save sets one flag and clears the other. Loading chooses
        // the unit price only for Flag2229 without Flag2222, which makes the price per kg win if
        // both are set.
        r.Flag2222 = RPrisPrKg->isChecked() ? 1 : 0;
        r.Flag2229 = RPrisPrEnhet->isChecked() ? 1 : 0;
        return true;
      });
  b.EndGroup();
  // Connected after the sub-unit group has been built, since the slot uses it. The toggled signal
  // covers changes made by code as well as by the user.
  connect(cHeime, &QCheckBox::toggled, this, [this] { HomePackedChanged(); });
}

// Lists the varieties that belong to the record's main group and ticks those named in Text940.
// Without a code table or a main group code the list stays empty.
void TFKEditFruktEnhetInn::FillVarieties(const TFKRecord& Record) {
  CheckListBox->clear();
  const std::string master = TrimText(Record.MasterCode.get());
  std::vector<std::string> varieties;
  if (TdBFK* table = CodeTable(); table && !master.empty()) {
    TStrFpList list;
    // The leading colons are needed: inside this class plain FKMainGroup is the form's control,
    // whose Text() the choosers read, while ::FKMainGroup is the category name.
    if (table->ListSlaveCodes(FKVariety, ::FKMainGroup, list, master))
      for (std::int32_t row = 0; row < list.Count(); ++row)
        varieties.push_back(TrimText(FK2FirstColumn(list.GetLineText(row))));
  }
  std::sort(varieties.begin(), varieties.end());
  // The stored lines come back trimmed and the codes above are trimmed too, so the comparison is
  // exact apart from outer blanks. Upper and lower case count as different.
  const std::vector<std::string> stored = FK2Lines(ZText(Record.Text940));
  const std::set<std::string> ticked(stored.begin(), stored.end());
  for (const std::string& v : varieties) {
    auto* item = new QListWidgetItem(QString::fromStdString(v), CheckListBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked.count(v) ? Qt::Checked : Qt::Unchecked);
  }
}

void TFKEditFruktEnhetInn::HomePackedChanged() { GUnderEnheter->setEnabled(cHeime->isChecked()); }

// Notes the weight and the home-packed flag as loaded, for MarkChangedFields to compare with at
// the save. HomePackedChanged is called directly because a box that was unticked and stays so
// sends no toggled signal, which would leave the sub-unit group enabled.
void TFKEditFruktEnhetInn::AfterFill(const TFKRecord& Record) {
  TFKEditSlave::AfterFill(Record);
  loadedKg_ = FK2Real(Record.Real205);
  loadedHomePacked_ = Record.Flag2221 != 0;
  HomePackedChanged();
}

// Nothing is left to copy here, since the record numbers of the price group and the item are saved
// by the bindings of their edits.
void TFKEditFruktEnhetInn::AfterRead(TFKRecord&) {}

void TFKEditFruktEnhetInn::ChoosePriceGroup() {
  // The click watcher also fires on a form opened for reading, so the choosers have to turn that
  // case away themselves.
  if (ReadOnly()) return;
  std::int32_t fp = 0;
  std::string name;
  // The chooser is given the main group's code and the present choice. When it answers false,
  // number and name both stay as they were.
  if (!FKPriceGroupChooser()(this, TrimText(FKMainGroup->Text()), priceGroupFp_, fp, name)) return;
  priceGroupFp_ = fp;
  EPrisGruppe->SetStr(name);
  // The number sits in a member and the name was set by code, so the form is told outright that it
  // has something to save.
  SetForcedChanged(true);
}

void TFKEditFruktEnhetInn::ChooseItem() {
  if (ReadOnly()) return;
  std::int32_t fp = 0;
  // The search text is a bar followed by the main group's code. An answer other than mrOk, or a
  // record number of 0 or less, keeps the present item.
  if (FK2SearchItem(this, "|" + TrimText(FKMainGroup->Text()), itemFp_, fp) != mrOk || fp <= 0)
    return;
  TVareRecord item;
  // The item is read before anything is changed, so a failed read cannot leave a new number beside
  // the old name.
  if (!FK2ReadItem(fp, item)) return;
  itemFp_ = fp;
  EVare->SetStr(item.Navn.get());
  SetForcedChanged(true);
}

bool TFKEditFruktEnhetInn::CanSave() {
  // A price per sub-unit needs a number of units per box above zero. The test is skipped when the
  // unit is not home packed, as the sub-unit fields are disabled then.
  if (cHeime->isChecked() && RPrisPrEnhet->isChecked()) {
    std::int32_t units = 0;
    ParseIntText(EAntPrKasse->GetStr(), units);
    if (units <= 0) {
      UiBridge().MessageDlg(
          LanText("¦Avregningspris pr enhet kan ikke brukes når antall enheter er null¦Payment "
                  "price pr sub unit not possible when number of sub units is zero¦Avregningspris "
                  "pr enhet kan ikkje brukast når antall enheter er null¦¦"),
          TMsgDlgType::Error, mbOK);
      EAntPrKasse->setFocus();
      return false;
    }
  }
  return TFKEditSlave::CanSave();
}

// Sets a flag in the record's header when the weight per unit or the home-packed setting differs
// from what AfterFill noted. It works on a local copy and writes it back only when the flag is
// added.
void TFKEditFruktEnhetInn::MarkChangedFields(void* Record) {
  TFKRecord r;
  std::memcpy(&r, Record, sizeof r);
  // The tolerance keeps tiny floating point differences from counting as a change: 10.0 against
  // 10.0 gives 0 and no flag, while 10.0 changed to 12.5 gives 2.5 and sets it.
  const bool kgChanged = std::fabs(FK2Real(r.Real205) - loadedKg_) > 1e-9;
  const bool homeChanged = (r.Flag2221 != 0) != loadedHomePacked_;
  if (kgChanged || homeChanged) {
    // The flag is added with OR, so other bits already set in UserCtl are kept.
    r.Header.UserCtl = static_cast<std::uint8_t>(r.Header.UserCtl | FKUnitWeightChangedFlag);
    std::memcpy(Record, &r, sizeof r);
  }
}

// ---------------------------------------------------------------------------
// TFKEditEmballasje

TFKEditEmballasje::TFKEditEmballasje(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                     std::int16_t TableNo, const void* Record,
                                     const std::string& Caption)
    : TFKEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TFKEditEmballasje");
  auto& b = Fields;
  EVare = Named(new TMyEdit(Panel), "EVare");
  EVare->setReadOnly(true);
  EVare->setFixedWidth(b.CharWidth(24));
  LUnit = Named(new TMyLabel(Panel), "LUnit");
  BtnFinn = Named(new TMyBitBtn("Finn", "Find", "Finn", Panel), "BtnFinn");
  BtnFinn->SetLan(CurrentLan);
  b.Row("¦Vare¦Part", {EVare, LUnit, BtnFinn});
  connect(BtnFinn, &QPushButton::clicked, this, [this] { BtnFinnClick(); });
  RBox = FK2Radio(Panel, "¦Emballsje / Kasse¦Box", "RBox");
  RPallet = FK2Radio(Panel, "¦Palle¦Pallet", "RPallet");
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(RBox);
  kinds->addButton(RPallet);
  b.Row("", {RBox, RPallet});
  // The value 1 means box; anything else is shown as a pallet and is stored as 0 at the next save.
  b.Bind(
      RBox, [this](const R& r) { (FK2Int16(r.Int187) == 1 ? RBox : RPallet)->setChecked(true); },
      [this](R& r) {
        FK2SetInt16(r.Int187, RBox->isChecked() ? 1 : 0);
        return true;
      });
  CLimited = Named(b.Check("¦Begrenset antall¦Limited supply", &R::Int189), "CLimited");
  auto* total = Named(new TMyLabel("Totalt", "Total", "Totalt", Panel), "LTotal");
  ECount = CountRow(b, "¦Antall¦Count", &R::Int193, "ECount", {.WidthChars = 8, .After = total});
  Named(b.Check("¦Retur på avregning til produsent¦Return  on producer payment", &R::Int191),
        "CReturn");
  // The clicked signal is used and not toggled, because LimitedClicked moves the focus and can
  // reset the count. That must follow a user's click and not the filling of the form.
  connect(CLimited, &QCheckBox::clicked, this, [this] { LimitedClicked(); });
}

// The item's number, name and unit are not bound in this form: they are taken from the record here
// and put back by AfterRead, so a change to one of the two methods needs its match in the other.
void TFKEditEmballasje::AfterFill(const TFKRecord& Record) {
  TFKEdit::AfterFill(Record);
  itemFp_ = FK2Int32(Record.Int197);
  unit_ = Record.Str284.get();
  EVare->SetStr(Record.Str223.get());
  LUnit->setText(QString::fromStdString(unit_));
  // Filling the form does not run LimitedClicked, so the count is locked or opened here to fit the
  // box just loaded.
  ECount->setReadOnly(!CLimited->isChecked());
}

void TFKEditEmballasje::AfterRead(TFKRecord& Record) {
  FK2SetInt32(Record.Int197, itemFp_);
  Record.Str223.set(EVare->GetStr());
  Record.Str284.set(unit_);
}

void TFKEditEmballasje::BtnFinnClick() {
  if (ReadOnly()) return;
  std::int32_t fp = 0;
  // An answer of 3 means the user removed the item. Number, unit and name are then cleared
  // together, because AfterRead stores all three.
  const std::int32_t result = FK2SearchItem(this, "", itemFp_, fp);
  if (result == 3) {
    // The choice removed.
    itemFp_ = 0;
    unit_.clear();
    EVare->SetStr("");
    LUnit->clear();
    SetForcedChanged(true);
    return;
  }
  if (result != mrOk || fp <= 0) return;
  TVareRecord item;
  // As long as the chosen item cannot be read, the old number, unit and name stay together
  // unchanged.
  if (!FK2ReadItem(fp, item)) return;
  itemFp_ = fp;
  unit_ = item.Enhet.get();
  EVare->SetStr(item.Navn.get());
  LUnit->setText(QString::fromStdString(unit_));
  SetForcedChanged(true);
}

// Ticking the box opens the count and puts the cursor in it. Unticking locks the count and sets it
// to 0, so no old limit remains on an item with unlimited supply.
void TFKEditEmballasje::LimitedClicked() {
  if (CLimited->isChecked()) {
    ECount->setReadOnly(false);
    ECount->setFocus();
  } else {
    ECount->setReadOnly(true);
    ECount->SetStr("0");
  }
}

// ---------------------------------------------------------------------------
// TFKPONrEdit

namespace {

// The number of digits of a series (1-10; 3 when outside).
std::int32_t FK2SeriesDigits(std::int32_t Digits) { return Digits >= 1 && Digits <= 10 ? Digits : 3; }

// A whole number of digits only (at most ten, within 32 bits).
bool FK2WholeNumber(const std::string& Text, std::int32_t& Value) {
  Value = 0;
  // Ten digits are the most a positive 32-bit number can have, and the limit also keeps v far from
  // overflowing its 64 bits. Empty text, signs and blanks are refused, so callers trim first.
  if (Text.empty() || Text.size() > 10) return false;
  long long v = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // "2147483647" passes and "2147483648" is refused. Value is still 0 after any refusal.
  if (v > 2147483647LL) return false;
  Value = static_cast<std::int32_t>(v);
  return true;
}

// Number 42 with 5 digits gives "00042", and 7 with 0 digits gives "007" through the default of 3.
// A number longer than the width is not cut: 1234 with 3 digits stays "1234".
std::string FK2Padded(std::int32_t Number, std::int32_t Digits) {
  std::string text = std::to_string(Number);
  const auto width = static_cast<std::size_t>(FK2SeriesDigits(Digits));
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

TFKPONrEdit::TFKPONrEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TFKEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TFKPONrEdit");
  SetLanCaption(1, "PO Nummer Oppsett");
  SetLanCaption(2, "PO Nummer Oppsett");
  SetLanCaption(3, "PO Nummer Oppsett");
  auto& b = Fields;
  b.Tab("¦Ordrenummer¦PO Number");
  b.Group("¦Ordre nummer¦PO Number");
  EPrefiks = Named(b.Text("Prefix", &R::Str223, 20), "EPrefiks");
  EPrefiks->setMaxLength(20);
  ENr = Named(new TMyEdit(Panel), "ENr");
  ENr->setMaxLength(10);
  ENr->setFixedWidth(b.CharWidth(12));
  ENr->SetHints("Dette nummeret inkrementeres for hver ordre",
                "This number will be incrementetd for each PO", "");
  b.Row("¦Nr¦No", ENr);
  ESuffiks = Named(b.Text("Suffix", &R::Str284, 20), "ESuffiks");
  ESuffiks->setMaxLength(20);
  LEksempel = Named(new TMyLabel(Panel), "LEksempel");
  b.Row("¦Eksempel¦Example", LEksempel);
  LInfo = Named(new TMyLabel("Sett inn i prefix eller suffix:\r\n$(ACC)  = Konto\r\n$(YEAR) = Årstall",
                             "Insert into prefix or suffix:\r\n$(ACC)  = Account\r\n$(YEAR) = Year",
                             "Insert into prefix or suffix:\r\n$(ACC)  = Account\r\n$(YEAR) = Year",
                             Panel),
                "LInfo");
  LInfo->SetLan(CurrentLan);
  b.WideRow(LInfo);
  BtnOverride = Named(new TMyBitBtn("Overstyr løpenummer", "Override sequence number",
                                    "Overstyr løpenummer", Panel),
                      "BtnOverride");
  BtnOverride->SetLan(CurrentLan);
  BtnOverride->SetHints("Bruk denne hvis du etter nyttår skal starte på 1 igjen",
                        "Use this if you want to start after newyear at 1", "");
  b.WideRow(BtnOverride);
  b.EndGroup();
  // The override only where the number series are kept at the office, for
  // level 10 and above.
  BtnOverride->setVisible(Table && Table->OfficeOnly && CurrentUser.Level >= 10);
  connect(BtnOverride, &QPushButton::clicked, this, [this] { BtnOverrideClick(); });

  b.Tab("¦Avsender¦Sender");
  E1 = Named(new TMyEdit(Panel), "E1");
  E1->setFixedWidth(b.CharWidth(30));
  b.Row("¦Firma¦Company", E1);
  M1 = Named(new QPlainTextEdit(Panel), "M1");
  M1->setMinimumSize(240, 60);
  b.Row("¦Adresse¦Address", M1);
  EEnhet = Named(b.Text("¦Enhet¦Unit", &R::Str440, 30), "EEnhet");
  EOrgNr = Named(b.Text("¦Org.Nr¦Org.No", &R::Str696, 20), "EOrgNr");
  b.Tab("¦Leveringsadresse¦Delivery address");
  E2 = Named(new TMyEdit(Panel), "E2");
  E2->setFixedWidth(b.CharWidth(30));
  b.Row("¦Firma¦Company", E2);
  M2 = Named(new QPlainTextEdit(Panel), "M2");
  M2->setMinimumSize(240, 60);
  b.Row("¦Adresse¦Address", M2);
  b.Tab("¦Fakturaadresse¦Invoice address");
  E3 = Named(new TMyEdit(Panel), "E3");
  E3->setFixedWidth(b.CharWidth(30));
  b.Row("¦Firma¦Company", E3);
  M3 = Named(new QPlainTextEdit(Panel), "M3");
  M3->setMinimumSize(240, 60);
  b.Row("¦Adresse¦Address", M3);
  EEpost = Named(b.Text("¦EPost¦Email", &R::Str757, 30), "EEpost");
  // Found through the panel after all tabs have been added, and null if there is no tab widget,
  // which is why CanSave tests it too. The form opens on the number tab.
  Tabs = Panel->findChild<QTabWidget*>();
  if (Tabs) {
    Tabs->setObjectName("Tabs");
    Tabs->setCurrentIndex(0);
  }

  // One edit serves two fields: the next number in Int193 and its width in Int197. Typing "0042"
  // stores 42 and 4, from which FK2Padded makes "0042" again.
  b.Bind(
      ENr,
      [this](const R& r) { ENr->SetStr(FK2Padded(FK2Int32(r.Int193), FK2Int32(r.Int197))); },
      [this](R& r) {
        const std::string text = TrimText(ENr->GetStr());
        std::int32_t next = 0;
        // Blank text is accepted and stored as number 0 with width 0, which is shown as "000" at
        // the next load. Other text that is not a whole number makes the save function fail;
        // CanSave applies the same test with a message.
        if (!text.empty() && !FK2WholeNumber(text, next)) return false;
        FK2SetInt32(r.Int193, next);
        FK2SetInt32(r.Int197, static_cast<std::int32_t>(Utf8Length(text)));
        return true;
      });
  // textChanged also comes when the text is set by code, so the example follows any change of
  // prefix, number or suffix. BtnOverrideClick blocks the signal for that reason.
  for (TMyEdit* e : {EPrefiks, ENr, ESuffiks})
    connect(e, &QLineEdit::textChanged, this, [this] { ShowExample(); });
}

void TFKPONrEdit::ShowExample() {
  // What counts from the number edit is the length of its text, so "0042" asks for a width of 4.
  // The typed number itself is not passed on.
  const std::string example =
      FKPONumberFormat()(EPrefiks->GetStr(), ESuffiks->GetStr(),
                         static_cast<std::int32_t>(Utf8Length(ENr->GetStr())), "XXXX", 1);
  LEksempel->setText(QString::fromStdString(example));
  // The example goes into the record at once.
  auto* r = static_cast<TFKRecord*>(EditRecord());
  if (r) r->Str345.set(example);
}

// The three addresses are kept as ini text in Text940 and are not bound to fields. The keys used
// here must match those written by AfterRead, or an address is lost at the next save.
void TFKPONrEdit::AfterFill(const TFKRecord& Record) {
  TFKEdit::AfterFill(Record);
  const TIniFile ini = TIniFile::CreateFromText(ZText(Record.Text940));
  E1->SetStr(ini.GetStr("A1", ""));
  M1->setPlainText(QString::fromStdString(MemoText(ini.GetStr("A2", ""))));
  // The keys M1 and M2 belong to the delivery address in E2 and M2, not to the control named M1,
  // which holds the sender's address under A2.
  E2->SetStr(ini.GetStr("M1", ""));
  M2->setPlainText(QString::fromStdString(MemoText(ini.GetStr("M2", ""))));
  E3->SetStr(ini.GetStr("F1", ""));
  M3->setPlainText(QString::fromStdString(MemoText(ini.GetStr("F2", ""))));
  LEksempel->setText(QString::fromStdString(Record.Str345.get()));
}

void TFKPONrEdit::AfterRead(TFKRecord& Record) {
  TIniFile ini = TIniFile::CreateEmpty();
  ini.PutStr("A1", E1->GetStr());
  // The memo's text passes through StoredLines before it becomes an ini value, and AfterFill turns
  // it back with MemoText, so the two calls have to be kept as a pair.
  ini.PutStr("A2", StoredLines(M1->toPlainText().toStdString()));
  ini.PutStr("M1", E2->GetStr());
  ini.PutStr("M2", StoredLines(M2->toPlainText().toStdString()));
  ini.PutStr("F1", E3->GetStr());
  ini.PutStr("F2", StoredLines(M3->toPlainText().toStdString()));
  std::string text = ini.GetTextStr();
  // The text is limited to one byte less than the field holds. A cut takes away the end of the ini
  // text, and Utf8Left is used so that it does not split a character.
  if (text.size() > FKTextBytes - 1) text = Utf8Left(text, FKTextBytes - 1);
  SetZText(Record.Text940, text);
  Record.Str345.set(LEksempel->text().toStdString());
}

bool TFKPONrEdit::CanSave() {
  std::int32_t next = 0;
  const std::string text = TrimText(ENr->GetStr());
  if (!text.empty() && !FK2WholeNumber(text, next)) {
    UiBridge().MessageDlg(LanText("¦Nr må være et heltall med høyst 10 siffer¦No must be a whole "
                                  "number of at most 10 digits¦Nr må vere eit heiltal med høgst 10 "
                                  "siffer¦¦"),
                          TMsgDlgType::Error, mbOK);
    // The number edit lies on the first tab, which has to be in front before the edit can take the
    // focus.
    if (Tabs) Tabs->setCurrentIndex(0);
    ENr->setFocus();
    return false;
  }
  return TFKEdit::CanSave();
}

// Stores a new next number straight into the table, without waiting for the form to be saved, and
// then brings the form's own record and display in line with it.
void TFKPONrEdit::BtnOverrideClick() {
  std::string answer = "1";
  if (!AskShortStr(this, LanText("¦Neste¦Next"), LanText("¦Ordre nummer¦PO number"), answer))
    return;
  std::int32_t next = 0;
  if (!FK2WholeNumber(TrimText(answer), next)) {
    UiBridge().MessageDlg(
        LanText("¦Neste nummer må være et heltall¦The next number must be a whole "
                "number¦Neste nummer må vere eit heiltal¦¦"),
        TMsgDlgType::Error, mbOK);
    return;
  }
  auto* shown = static_cast<TFKRecord*>(EditRecord());
  TdbView* table = Table();
  // A series that has not been saved yet has no record number. With 0 neither branch below runs,
  // and the user is told that nothing was stored.
  const std::int32_t fp = shown ? shown->Header.RecNo : 0;
  TFKRecord series;
  bool stored = false;
  if (table && fp > 0) {
    if (TdbView::IsLockedByMe(shown)) {
      // The form holds the series: stored through its lock, which it keeps.
      if (table->ReadAndLock(fp, &series) && TdbView::IsLockedByMe(&series)) {
        FK2SetInt32(series.Int193, next);
        stored = table->WriteKeepLock(&series);
      }
    } else if (table->ReadAndCheckLock(fp, &series)) {
      // A form that shows the series only: locked for the store and given
      // back by it.
      FK2SetInt32(series.Int193, next);
      stored = table->WriteRecord(&series);
      // A failed write can leave the record locked, and this branch took the lock only for the
      // store, so it is released here.
      if (!stored && TdbView::IsLockedByMe(&series)) table->UnlockRecord(&series);
    }
  }
  if (!stored) {
    UiBridge().MessageDlg(LanText("¦Neste nummer ble ikke lagret¦The next number was not "
                                  "stored¦Neste nummer vart ikkje lagra¦¦"),
                          TMsgDlgType::Error, mbOK);
    return;
  }
  // The form's record gets the new number too; otherwise a later save could put the old one back.
  // EditRecord was not null above, since stored can be true only when it gave a record number.
  auto* r = static_cast<TFKRecord*>(EditRecord());
  FK2SetInt32(r->Int193, next);
  // Holds back textChanged until the method ends, so setting the text does not set off its
  // listeners. ShowExample is therefore called by hand at the end.
  const QSignalBlocker block(ENr);
  ENr->SetStr(FK2Padded(next, FK2Int32(series.Int197)));
  // The number is already in the table, so the edit must not count as changed by the user.
  ENr->setModified(false);
  ShowExample();
}

// ---------------------------------------------------------------------------
// The maker

TdBEdit* CreateFK2EditForm(QWidget* Owner, TLinkView* View, TdbView* Table, std::int16_t TableNo,
                           void* Record, const std::string& Caption) {
  TFKRecord r;
  std::memcpy(&r, Record, sizeof r);
  // Trimmed and put in upper case, so a category stored as "fi " still finds its form.
  const std::string category = UpperText(TrimText(r.Category.get()));
  TFKEdit* form = nullptr;
  // Makes a standard TFKEdit with the extra rows that add supplies, or none when add is null. The
  // object name is set last and tells these forms apart, as they share one class.
  auto plain = [&](void (*add)(TFKEdit&), const char* name) {
    form = new TFKEdit(Owner, View, Table, TableNo, Record, Caption);
    if (add) add(*form);
    form->setObjectName(name);
  };
  if (category == FKMainGroup)
    form = new TFKFruktHovedGruppe(Owner, View, Table, TableNo, Record, Caption);
  else if (category == FKDeliveryUnit)
    form = new TFKEditFruktEnhetInn(Owner, View, Table, TableNo, Record, Caption);
  else if (category == FKPackaging)
    form = new TFKEditEmballasje(Owner, View, Table, TableNo, Record, Caption);
  else if (category == FKPurchaseOrderSeries)
    form = new TFKPONrEdit(Owner, View, Table, TableNo, Record, Caption);
  else if (category == FKShift)
    plain(FK2ShiftFields, "TFKEditSkiftx");
  else if (category == FKAuthorityGroup)
    plain(FK2AuthorityGroupFields, "TFKSlfGrupper");
  else if (category == "FS")
    plain(nullptr, "TFKSkatteDirGrupper");
  else if (category == "V1")
    plain(nullptr, "TFKVareHovedGruppe");
  else
    return nullptr;
  // Called once the constructor and any extra rows are done, so the layout is finished with every
  // row in place. An unknown category has already returned nullptr by then.
  form->LayoutDone();
  return form;
}

// ---------------------------------------------------------------------------
// The layout check

void RegisterCodeForms2ForLayout() {
  struct TFK2LayoutCase {
    const char* Name;
    const char* Category;
    const char* MasterCategory;
  };
  static const TFK2LayoutCase cases[] = {
      {"TFKFruktHovedGruppe", "F1", ""}, {"TFKEditFruktEnhetInn", "FI", "F1"},
      {"TFKEditEmballasje", "EM", ""},   {"TFKPONrEdit", "PO", ""},
      {"TFKEditSkiftx", "WS", ""},       {"TFKSlfGrupper", "FF", ""},
  };
  // The lambda copies the case, so the registered maker does not depend on the loop variable when
  // it is called later.
  for (const TFK2LayoutCase& c : cases)
    RegisterForm(
        c.Name,
        [c](QWidget* Owner) -> QWidget* {
          // A code table of its own, not bound: the forms need its record
          // size only.
          static TdBFK table(nullptr);
          // A zeroed record with just the two categories, a code and a name is enough to open the
          // form, and the record number 0 makes it a new one.
          TFKRecord r;
          std::memset(&r, 0, sizeof r);
          r.Category.set(c.Category);
          r.MasterCategory.set(c.MasterCategory);
          r.Code.set("KODE");
          r.Name.set("Kode");
          TdBEdit* form = CreateFK2EditForm(Owner, nullptr, &table, 0, &r, "");
          // CreateFK2EditForm does not call FormCreated, so it is done here. The test covers a
          // category for which no form is made.
          if (form) form->FormCreated();
          return form;
        },
        "A code form of the program's code table");
}
