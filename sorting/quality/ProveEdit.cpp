/*
 * Builds the edit form of a sample test and keeps its figures up to date while the user types or
 * weighs. Four panels create the controls and bind them to the record with pairs of functions, one
 * for showing and one for reading back. Typed numbers and stable scale weights lead to
 * ComputeLine, which works out a line and then the sums from what the controls show. Fetching a
 * delivery or choosing a test type refills the lines with categories. The delivery's record number
 * and the test type's mode have no control, so the form holds them itself between RecordToForm and
 * AfterRead.
 */
#include "sorting/quality/ProveEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

#include <algorithm>
#include <cstring>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/ReadingScale.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "sorting/MyProve.h"
#include "sorting/quality/ProveItemForms.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/udBForm.h"

namespace {

// In kg; NewWeight ignores readings up to and including this one.
constexpr double kProveScaleMinKg = 0.03;
// The space between the form's right edge and the scale window.
constexpr int kProveScaleGap = 10;

using R = TProveRecord;

// The figures are later parsed from the edit's text, so the decimals set here also limit the
// precision that is calculated with and saved.
TMyEdit* ProveNumberEdit(QWidget* Parent, const std::string& Name, int Decimals, int Width) {
  TMyEdit* e = NamedEdit(Parent, Name, Width, eReal);
  e->SetDecimals(Decimals);
  e->SetDecimalsAuto(false);
  return e;
}

// A day of the record shown as a date text ("" for none); a text that is
// no date leaves the day as it is.
void BindDayText(TProveFields& F, TMyEdit* Edit, std::int32_t R::*Field) {
  // Both functions capture by value, because they run long after this call, when a record is shown
  // or read back.
  F.Bind(
      Edit,
      [=](const R& r) {
        Edit->SetStr(r.*Field > 0 ? DateText(true, true, r.*Field) : std::string());
      },
      [=](R& r) {
        if (const std::int32_t day = ParseDMYDate(TrimText(Edit->GetStr())); day > 0)
          r.*Field = day;
        // The read is never refused here, unlike in BindNumber.
        return true;
      });
}

// A number of the record in Edit, shown with the edit's decimals; a text
// that is no number is refused (blank is 0).
void BindNumber(TProveFields& F, TMyEdit* Edit, TEntryValue<R, double> Value) {
  F.Bind(
      Edit, [=](const R& r) { Edit->SetFloat(Value.Get(r)); },
      [=](R& r) {
        // On a refusal the record keeps its old number, since Value.Set is not reached.
        double v = 0;
        if (!ParseFloatText(TrimText(Edit->GetStr()), v)) return false;
        Value.Set(r, v);
        return true;
      });
}

// A number of each line.
void BindLineNumber(TProveFields& F, TMyEdit* Edit, int Line, double TProveLinje::*Field) {
  // The line index is fixed in the two functions, so a binding stays with its line.
  BindNumber(F, Edit,
             {[=](const R& r) { return r.Linjer[Line].*Field; },
              [=](R& r, double v) { r.Linjer[Line].*Field = v; }});
}

}  // namespace

// ---------------------------------------------------------------------------
// The panels

TProveDeliveryPanel::TProveDeliveryPanel(TProveFields& F)
    : TRecordPanel(F, TPanelBox::Group, "¦Levering¦Delivery¦Levering¦¦") {
  // The button is made before the number's row, because that row takes it as the control to put
  // after the edit.
  BtnHent = new TMyBitBtn("Hent", "Get", "Hent", F.Target());
  BtnHent->setObjectName("BtnHent");
  BtnHent->SetLan(CurrentLan);
  ELeveringNr = Count("¦LeveringsNr¦Delivery no¦LeveringsNr¦¦", &R::LeveringNr, "ELeveringNr",
                      {.Width = 90, .BlankWhenZero = true, .After = BtnHent});
  Own(BtnHent);
  // What comes from the delivery is not typed.
  EDatoLevering = Add("¦Leveringsdato¦Delivery date¦Leveringsdato¦¦",
                      NamedEdit(F.Target(), "EDatoLevering", 100));
  EDatoLevering->setMaxLength(10);
  // Read-only but still bound: TakeDelivery fills it, and the date is saved with the rest.
  Rule(EDatoLevering, {.ReadOnly = true});
  BindDayText(F, EDatoLevering, &R::DatoLevering);
  FKHovedGruppe = Code("¦HovedGruppe¦Main Group¦Hovudgruppe¦¦", &R::HovedGruppe, "F1",
                       "FKHovedGruppe");
  FKUnderGruppe = Code("¦UnderGruppe¦Sub Group¦Undergruppe¦¦", &R::UnderGruppe, "F2",
                       "FKUnderGruppe");
}

TProveTestPanel::TProveTestPanel(TProveFields& F)
    : TRecordPanel(F, TPanelBox::Group, "¦Prøve¦Test¦Prøve¦¦") {
  EDatoProve = Add("¦Dato¦Date¦Dato¦¦", NamedEdit(F.Target(), "EDatoProve", 100));
  EDatoProve->setMaxLength(10);
  BindDayText(F, EDatoProve, &R::DatoProve);
  FKTestGruppe = Code("¦Type¦Type¦Type¦¦", &R::TestGruppe, "PT", "FKTestGruppe");
  CTittel = Add("¦Tittel¦Title¦Tittel¦¦", new QComboBox(F.Target()));
  CTittel->setObjectName("CTittel");
  CTittel->setEditable(true);
  CTittel->setMinimumWidth(200);
  CTittel->lineEdit()->setMaxLength(40);
  // The text of the edit part is bound rather than the chosen item, so a title that is not in the
  // list can be saved too.
  F.Bind(
      CTittel, [this](const R& r) { CTittel->setEditText(QString::fromStdString(r.Tittel.get())); },
      [this](R& r) {
        r.Tittel.set(TrimText(CTittel->currentText().toStdString()));
        return true;
      });
  // The total weight goes into the calculation of every line, so typing here recalculates them
  // all.
  EKgTot = Amount("¦Totalvekt¦Total weight¦Totalvekt¦¦ (kg)", &R::KgTot, "EKgTot",
                  {.Width = 90, .Decimals = 1, .AllDecimals = true});
  // Who took the sample is the login's.
  EProveBy = Rule(Text("¦Utført av¦Done by¦Utført av¦¦", &R::ProveBy, "EProveBy", 22),
                  {.ReadOnly = true});
}

TProveProducerPanel::TProveProducerPanel(TProveFields& F)
    : TRecordPanel(F, TPanelBox::Group,
                   "¦Produsent / leverandør¦Producer / supplier¦Produsent / leverandør¦¦") {
  // The producer comes from the delivery, not typed.
  const TRowRule shown{.ReadOnly = true};
  EMedlemNr = Rule(Count("¦Nr¦No¦Nr¦¦", &R::MedlemNr, "EMedlemNr",
                         {.Width = 90, .BlankWhenZero = true}),
                   shown);
  EMedlem = Rule(Text("¦Navn¦Name¦Namn¦¦", &R::Medlem, "EMedlem", 28), shown);
  ESalgOrg = Rule(Text("¦SalgsOrg¦Sales Org¦SalgsOrg¦¦", &R::SalgOrg, "ESalgOrg", 17), shown);
  Group("¦Kommentar¦Comment¦Kommentar¦¦");
  EKommentar = Add("", TextField(&R::Kommentar, "EKommentar", 36));
  EndGroup();
}

TProveLinesPanel::TProveLinesPanel(TProveFields& F) : TRecordPanel(F, TPanelBox::Column) {
  auto* lines = new TMyGroup(F.Target());
  lines->SetLanCaptions("¦Sortering¦Sorting¦Sortering¦¦");
  lines->SetLan(CurrentLan);
  lines->setObjectName("GSortering");
  auto* grid = new QGridLayout(lines);
  grid->setVerticalSpacing(1);
  grid->addWidget(NamedLabel(lines, "", "¦Prisgruppe¦Price group¦Prisgruppe¦¦"), 0, 0);
  grid->addWidget(NamedLabel(lines, "", "¦Vegd¦Weighed¦Vegd¦¦"), 0, 1);
  grid->addWidget(NamedLabel(lines, "", "¦%Ford¦%Part¦%Ford¦¦"), 0, 2);
  // Its text follows the test type ("Faktor" or "Tillatt").
  LFaktor = NamedLabel(lines, "LFaktor", "");
  LFaktor->setText(QString::fromStdString(LanText("¦Vekttall¦Weight¦Vekttal¦¦")));
  grid->addWidget(LFaktor, 0, 3);
  grid->addWidget(NamedLabel(lines, "", "¦Feilenheter¦Error units¦Feileiningar¦¦"), 0, 4);
  for (int i = 0; i < ProveLinjer; ++i) {
    // Control names count from 1 and the arrays from 0: index 0 is "EGr1". Grid row 0 holds the
    // headings, so line i stands in row i + 1 and the sums follow in row ProveLinjer + 1.
    const std::string n = std::to_string(i + 1);
    const auto k = static_cast<std::size_t>(i);
    EGr[k] = Own(NamedEdit(lines, "EGr" + n, 150));
    EGr[k]->setMaxLength(20);
    EKg[k] = Own(ProveNumberEdit(lines, "EKg" + n, 3, 70));
    // The share and the error units are worked out, never typed.
    EPro[k] = Rule(Own(ProveNumberEdit(lines, "EPro" + n, 1, 60)), {.ReadOnly = true});
    EFaktor[k] = Own(ProveNumberEdit(lines, "EFaktor" + n, 2, 60));
    ESum[k] = Rule(Own(ProveNumberEdit(lines, "ESum" + n, 2, 70)), {.ReadOnly = true});
    int column = 0;
    for (TMyEdit* e : {EGr[k], EKg[k], EPro[k], EFaktor[k], ESum[k]})
      grid->addWidget(e, i + 1, column++);
    TMyEdit* name = EGr[k];
    // The category's record number has no control of its own, so it travels with the name: kept in
    // ItemFp when shown and written back when read.
    F.Bind(
        name,
        [this, name, i, k](const R& r) {
          name->SetStr(r.Linjer[i].Gruppe.get());
          ItemFp[k] = r.Linjer[i].ProveItemFp;
        },
        [this, name, i, k](R& r) {
          r.Linjer[i].Gruppe.set(TrimText(name->GetStr()));
          r.Linjer[i].ProveItemFp = ItemFp[k];
          return true;
        });
    BindLineNumber(F, EKg[k], i, &TProveLinje::Kg);
    // The calculated fields are bound like the typed ones, so the record stores the share and
    // error units as last shown.
    BindLineNumber(F, EPro[k], i, &TProveLinje::Pro);
    BindLineNumber(F, EFaktor[k], i, &TProveLinje::Faktor);
    BindLineNumber(F, ESum[k], i, &TProveLinje::Feilenheter);
  }
  grid->addWidget(NamedLabel(lines, "", "SUM"), ProveLinjer + 1, 0);
  EKgSum = ProveNumberEdit(lines, "EKgSum", 3, 70);
  EPrSum = ProveNumberEdit(lines, "EPrSum", 1, 60);
  ESumSum = ProveNumberEdit(lines, "ESumSum", 2, 70);
  for (TMyEdit* e : {EKgSum, EPrSum, ESumSum}) Rule(Own(e), {.ReadOnly = true});
  grid->addWidget(EKgSum, ProveLinjer + 1, 1);
  grid->addWidget(EPrSum, ProveLinjer + 1, 2);
  grid->addWidget(ESumSum, ProveLinjer + 1, 4);
  // The kg of the lines together; the sums of the shares and units are kept.
  F.Bind(
      EKgSum,
      [this](const R& r) {
        // Added up afresh when a record is shown; there is nothing to store, so the reading
        // function only reports success.
        double kg = 0;
        for (const TProveLinje& l : r.Linjer) kg += l.Kg;
        EKgSum->SetFloat(kg);
      },
      [](R&) { return true; });
  BindNumber(F, EPrSum, record_rows::FieldValue(&R::PrSum));
  BindNumber(F, ESumSum, record_rows::FieldValue(&R::Sum));
  F.WideRow(lines);
}

// ---------------------------------------------------------------------------
// TProveEdit

TProveEdit::TProveEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                       std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Delivery(Fields),
      Test(Fields),
      Producer(Fields),
      Lines(Fields) {
  setObjectName("ProveEdit");
  Panel->setObjectName("Panel");
  // The panels were built in the initializer list, so their rows are in place when the layout is
  // finished.
  FinishLayout();
  resize(std::max(700, width()), height());
  BtnProvetyper = AddFormButton("BtnProvetyper", "Prøvetyper", "Test types", "Prøvetypar", {}, 100);
  BtnProvetyper->SetUserLevel(3);
  ConnectControls();
  // Comes last, because it takes the size the form has now, after the resize and the extra button.
  AnchorAtCurrentSize(this);
}

// The textEdited signal comes only from typing, not from values set by code. Whatever fills a
// weight or factor itself, such as NewWeight and LoadCategories, must therefore call ComputeLine
// afterwards.
void TProveEdit::ConnectControls() {
  for (int i = 0; i < ProveLinjer; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // The filters let eventFilter note which line the user is working on.
    EGr[k]->installEventFilter(this);
    EKg[k]->installEventFilter(this);
    connect(EKg[k], &QLineEdit::textEdited, this, [this, i] { ComputeLine(i); });
    connect(EFaktor[k], &QLineEdit::textEdited, this, [this, i] { ComputeLine(i); });
  }
  connect(BtnHent, &QPushButton::clicked, this, [this] { Hent(); });
  // "Prøvetyper": the categories of the test type, all of them; closing the
  // list loads the categories again.
  connect(BtnProvetyper, &QPushButton::clicked, this, [this] {
    if (!dBProveItem) return;
    TProveItemOversikt* list =
        OpenProveItemOversikt(this, FKTestGruppe->Text(), FKHovedGruppe->Text());
    if (!list) return;
    // The list may be closed after this form is gone; the guarded pointer is then null and nothing
    // is reloaded.
    QPointer<TProveEdit> self(this);
    list->OnListClosed = [self] {
      if (self) self->LoadCategories();
    };
  });
  // Typing a delivery number makes the fetch button the default one, which Enter presses in a
  // dialog.
  connect(ELeveringNr, &QLineEdit::textEdited, this, [this] { BtnHent->setDefault(true); });
  connect(EKgTot, &QLineEdit::textEdited, this, [this] { ComputeAll(); });
  // While a record is being shown the change is ignored; otherwise LoadCategories would replace
  // the names and factors stored in the record.
  FKTestGruppe->OnFKChanged = [this](TFKLookup*) {
    if (!filling_) ChooseTestType(FKTestGruppe->Text());
  };
}

TProveEdit::~TProveEdit() {
  // The scale window is made only for a new test, so there may be none to delete.
  if (scale_) delete scale_.data();
}

// Text that is no number counts as 0, so the sums keep working on a half-typed field. On saving,
// BindNumber refuses such text instead.
double TProveEdit::Value(TMyEdit* Edit) const {
  double v = 0;
  if (!ParseFloatText(TrimText(Edit->GetStr()), v)) return 0;
  return v;
}

// An index outside the lines is ignored, so current_ can be used to index EKg without a further
// check.
void TProveEdit::SetCurrentLine(int Index) {
  if (Index >= 0 && Index < ProveLinjer) current_ = Index;
}

// Decides which line receives the next scale weight. Events are only observed and go on to the
// base class.
bool TProveEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::FocusIn) {
    for (int i = 0; i < ProveLinjer; ++i) {
      const auto k = static_cast<std::size_t>(i);
      // Reaching the kg field by mouse or by Tab makes its line current.
      if (Watched == EKg[k]) current_ = i;
      if (Watched == EGr[k] && Event->type() == QEvent::MouseButtonPress) {
        // A click on the name makes the line current and moves to its kg.
        current_ = i;
        EKg[k]->setFocus();
      }
    }
  }
  return TBuiltEdit::eventFilter(Watched, Event);
}

// Has to be called after tillatt_ changes, since the heading does not follow it by itself.
void TProveEdit::SetFactorTitle() {
  LFaktor->setText(QString::fromStdString(
      LanText(tillatt_ ? "¦Tillatt¦Allowed¦¦" : "¦Faktor¦Factor¦¦")));
}

// Works on a typed copy of the raw record and copies it back, so the defaults are part of the
// record before it is shown. They go by empty fields, not by IsNew: a stored test with total
// weight 0 gets 10 kg as well.
void TProveEdit::RecordLoaded(void* Record) {
  TBuiltEdit::RecordLoaded(Record);
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  // Remembered for RecordToForm, which opens the scale only for a new test.
  newTest_ = IsNew;
  // A new test is dated today and done by the current user.
  if (r.DatoProve == 0) r.DatoProve = static_cast<std::int32_t>(DayNumberToday());
  if (TrimText(r.ProveBy.get()).empty()) r.ProveBy.set(Utf8Left(CurrentUser.Name.get(), 30));
  if (r.KgTot == 0) r.KgTot = 10.0;
  std::memcpy(Record, &r, sizeof r);
}

// Takes over the two values without a control first, then lets the base class fill the bound
// controls. filling_ is set around that step, because filling the test type would otherwise count
// as a choice by the user.
void TProveEdit::RecordToForm(const void* Record) {
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  filling_ = true;
  leveringFp_ = r.LeveringFp;
  tillatt_ = r.Tillatt == 1;
  TBuiltEdit::RecordToForm(Record);
  if (tillatt_) SetFactorTitle();
  filling_ = false;
  // Weighing starts at the first line.
  current_ = 0;
  ReloadTitles();
  // The form can be filled more than once, so an existing scale is kept and not made again.
  if (newTest_ && !scale_) {
    scale_ = MakeReadingScale(ProveVektSettingsFile,
                              [this](double Weight, bool Stable) { NewWeight(Weight, Stable); });
    if (scale_)
      ShowReadingScale(scale_, frameGeometry().right() + kProveScaleGap, y(),
                       "¦Prøvevekt¦Sample scale¦Prøvevekt¦¦");
  }
}

// The counterpart of RecordToForm: puts the held values into the record, so a delivery taken by
// TakeDelivery or a mode set by ChooseTestType is saved.
void TProveEdit::AfterRead(TProveRecord& R) {
  // The delivery fetched and the test type's mode.
  R.LeveringFp = leveringFp_;
  R.Tillatt = tillatt_ ? 1 : 0;
}

// The share and error units come from quality::ComputeLine, given the total weight, the mode, the
// line's kg and its factor. When it returns false, the line and the sums stay as they are.
void TProveEdit::ComputeLine(int Index) {
  if (Index < 0 || Index >= ProveLinjer) return;
  const auto k = static_cast<std::size_t>(Index);
  double pro = 0, units = 0;
  if (!quality::ComputeLine(Value(EKgTot), tillatt_, Value(EKg[k]), Value(EFaktor[k]), pro, units))
    return;
  EPro[k]->SetFloat(pro);
  ESum[k]->SetFloat(units);
  // The sums are taken from the shown values, so they match the printed digits: three shares shown
  // as 33.3 add up to 99.9.
  double kg = 0, prSum = 0, sum = 0;
  for (std::size_t i = 0; i < EKg.size(); ++i) {
    kg += Value(EKg[i]);
    prSum += Value(EPro[i]);
    sum += Value(ESum[i]);
  }
  EKgSum->SetFloat(kg);
  EPrSum->SetFloat(prSum);
  ESumSum->SetFloat(sum);
}

void TProveEdit::ComputeAll() {
  for (int i = 0; i < ProveLinjer; ++i) ComputeLine(i);
}

// Puts a weight into the current line's kg field. The line does not move on by itself, so a new
// stable weight replaces the last one until the user picks another line. A reading of 0.03 kg is
// dropped and 0.031 is taken.
void TProveEdit::NewWeight(double Weight, bool Stable) {
  if (!Stable || Weight <= kProveScaleMinKg || ReadOnly()) return;
  TMyEdit* field = EKg[static_cast<std::size_t>(current_)];
  field->SetFloat(Weight);
  // The green background shows that the weight came from the scale.
  QPalette p = field->palette();
  p.setColor(QPalette::Base, QColor(0, 255, 0));
  p.setColor(QPalette::Text, Qt::black);
  field->setPalette(p);
  ComputeLine(current_);
}

// The mode is read from the type's code, but the categories are reloaded even when the code is not
// found; mode and heading then stay as they were.
void TProveEdit::ChooseTestType(const std::string& Type) {
  TFKRecord code{};
  if (dBFK && !TrimText(Type).empty() && dBFK->GetCode("PT", TrimText(Type), &code)) {
    // Only the low byte counts, so both 1 and 257 give the allowed mode.
    tillatt_ = (code.Int187 & 0xFF) == 1;
    SetFactorTitle();
  }
  LoadCategories();
}

// Replaces name, factor and category number on the lines and leaves the typed kg alone. Does
// nothing on a form that cannot be saved.
void TProveEdit::LoadCategories() {
  if (!OKBtn->isEnabled() || ReadOnly()) return;
  // Cleared before the checks below, so an empty test type or a failed list leaves blank lines and
  // not those of the former type.
  for (std::size_t k = 0; k < EGr.size(); ++k) {
    EGr[k]->SetStr("");
    EFaktor[k]->SetStr("0.00");
    Lines.ItemFp[k] = 0;
  }
  const std::string type = TrimText(FKTestGruppe->Text());
  if (type.empty() || !dBProveItem) return;
  TStrFpList list;
  if (!dBProveItem->RequestList(ProveView::ItemListType, 1, 1, 0, 0, 0, "|" + type, list, false))
    return;
  struct TCategory {
    std::string Name;
    double Factor = 0;
    std::int32_t Fp = 0;
  };
  std::vector<TCategory> cats;
  for (std::int32_t row = 0; row < list.Count(); ++row) {
    TCategory c;
    c.Name = TrimText(std::string(list.CellView(row, 1)));
    ParseFloatText(TrimText(std::string(list.CellView(row, 2))), c.Factor);
    c.Fp = list.GetItem(row) ? list.GetItem(row)->Fp : 0;
    cats.push_back(c);
  }
  // Sorted by name, with equal names left in the order of the list.
  std::stable_sort(cats.begin(), cats.end(),
                   [](const TCategory& a, const TCategory& b) { return a.Name < b.Name; });
  int line = 0;
  for (const TCategory& c : cats) {
    // A category with a factor of 0.01 or less is left out and uses no line: with the factors 0,
    // 1.5 and 2 the last two land on the first and second line. Categories beyond the last line
    // are dropped.
    if (c.Factor <= 0.01) continue;
    if (line >= ProveLinjer) break;
    const auto k = static_cast<std::size_t>(line);
    Lines.ItemFp[k] = c.Fp;
    EGr[k]->SetStr(Utf8Left(c.Name, 20));
    EFaktor[k]->SetFloat(c.Factor);
    // Kg already typed on the line are worked out again with the new factor.
    ComputeLine(line);
    ++line;
  }
}

// Copies the delivery's details into the form and reloads the categories. Returns false with the
// form untouched when the delivery cannot be read.
bool TProveEdit::TakeDelivery(std::int32_t Fp) {
  if (Fp <= 0 || !dBLevering) return false;
  TLeveringRecord d{};
  if (!dBLevering->GetRecord(Fp, &d)) return false;
  // Set only after a successful read, so the held number belongs to the delivery that is shown.
  leveringFp_ = Fp;
  ELeveringNr->SetStr(std::to_string(d.LeveringNr));
  // DatoInn can carry a time of day as a fraction; 45000.75 becomes day 45000.
  EDatoLevering->SetStr(d.DatoInn > 0 ? DateText(true, true, std::floor(d.DatoInn)) : std::string());
  FKHovedGruppe->SetItem(d.Hovedgruppe.get());
  FKUnderGruppe->SetItem(d.Undergruppe.get());
  EMedlemNr->SetStr(std::to_string(d.MedlemNr));
  EMedlem->SetStr(d.ProdusentNavn.get());
  ESalgOrg->SetStr(d.SalgsOrg.get());
  LoadCategories();
  return true;
}

// Takes a delivery that was set beforehand, but only into an editable form whose delivery number
// is still empty.
void TProveEdit::FormShow() {
  TBuiltEdit::FormShow();
  if (deliveryOnShow_ <= 0) return;
  const std::int32_t fp = deliveryOnShow_;
  // Cleared before use, so showing the form again does not fetch a second time.
  deliveryOnShow_ = 0;
  if (!ReadOnly() && OKBtn->isEnabled() && TrimText(ELeveringNr->text().toStdString()).empty())
    TakeDelivery(fp);
}

void TProveEdit::Hent() {
  // Blank or unreadable text gives 0 and ends the fetch.
  const auto number = static_cast<std::int32_t>(Value(ELeveringNr));
  if (number <= 0) return;
  const auto today = static_cast<std::int32_t>(DayNumberToday());
  // Only the last 365 days are searched; when nothing is found the form stays as it is.
  const std::int32_t fp = FindDeliveryByNoAnyMember(number, today - 365, today);
  if (fp > 0) TakeDelivery(fp);
}

void TProveEdit::ReloadTitles() {
  if (!dBProve) return;
  // Clearing the box and adding items change its edit text, so the current title is saved here and
  // put back at the end.
  const QString text = CTittel->currentText();
  CTittel->clear();
  const QStringList titles =
      QString::fromStdString(dBProve->TitlesUsed()).split(QRegularExpression("[\r\n]+"));
  for (const QString& t : titles)
    if (!t.trimmed().isEmpty()) CTittel->addItem(t.trimmed());
  CTittel->setEditText(text);
}

// A title and a test type are required. If one is missing, the user gets a message and the focus
// moves to that field; the base class's handling of OK runs only when both are there.
void TProveEdit::OKBtnClick(QObject* Sender) {
  if (TrimText(CTittel->currentText().toStdString()).empty()) {
    LanMessageDlg(this, LanText("¦Tittel mangler¦Title missing¦¦"), TMsgDlgType::Error, mbOK);
    CTittel->setFocus();
    return;
  }
  if (TrimText(FKTestGruppe->Text()).empty()) {
    LanMessageDlg(this, LanText("¦Gruppe mangler¦Group missing¦¦"), TMsgDlgType::Error, mbOK);
    FKTestGruppe->setFocus();
    return;
  }
  TBuiltEdit::OKBtnClick(Sender);
}

#include "moc_ProveEdit.cpp"
