// The price-group replace forms (by record number and by name), the swap
// tool of the main menu and the old/new chooser.

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstring>
#include <utility>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/Codepage.h"
#include "products/MyPrisGruppe.h"
#include "products/PrisGruppeFields.h"
#include "products/PrisGruppeForms.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace {

// " ¦funnet¦found¦funnen¦¦" after a count.
std::string FoundText(std::int32_t Count) {
  // A count of 12 gives the number first and then the word for "found" in the user's language, so
  // the result label reads as one phrase.
  return std::to_string(Count) + LanText(" ¦funnet¦found¦funnen¦¦");
}

// The settled records a replacement left as they are, each kind with its
// count on a line of its own; nothing is said when none was left.
void TellSettledLeft(const std::vector<std::pair<const char*, std::int32_t>>& Kinds) {
  // Each kind comes in untranslated and goes through LanText here, when the message is built. A
  // line break is put only between entries: counts of 0 and 3 give one line for the second kind,
  // with no blank line before it.
  std::string text;
  for (const auto& [kind, count] : Kinds) {
    // A kind that was not run keeps its starting count of 0 and is passed over here, so callers
    // can hand in every kind without testing it first.
    if (count <= 0) continue;
    if (!text.empty()) text += "\n";
    text += LanText(kind) + ": " + std::to_string(count);
  }
  if (!text.empty()) UiBridge().MessageDlg(text, TMsgDlgType::Warning, mbOK);
}

// These texts hold one wording per language between the ¦ marks. They stay raw until
// TellSettledLeft translates them, so the constants do not depend on the language in use.
constexpr const char* kSettledDeliveriesLeft =
    "¦Avregnede leveringer som ikke ble endret¦Settled deliveries left unchanged"
    "¦Avrekna leveringar som ikkje vart endra¦¦";
constexpr const char* kSettledSortingsLeft =
    "¦Avregnede sorteringer som ikke ble endret¦Settled sortings left unchanged"
    "¦Avrekna sorteringar som ikkje vart endra¦¦";
// The swap tool gets one settled count for deliveries and sortings together, so it needs a wording
// that covers both kinds.
constexpr const char* kSettledBothLeft =
    "¦Avregnede leveringer og sorteringer som ikke ble endret"
    "¦Settled deliveries and sortings left unchanged"
    "¦Avrekna leveringar og sorteringar som ikkje vart endra¦¦";

// The least width of a figure the tools write (a count, a result).
constexpr int kFigureWidth = 120;

// A price-group lookup over the list of view type 1002.
TDBLookup* NewGroupLookup(QWidget* Parent, const char* Name, std::int16_t ListNo,
                          const std::string& Filter) {
  // Shared by the swap tool and TPrisGruppeVelg2. The Qt parent owns the lookup, so callers keep
  // only a plain pointer. The view type and width set here are defaults that a caller may
  // overwrite afterwards, as TPrisGruppeVelg2 does with both.
  auto* l = new TDBLookup(Parent);
  l->setObjectName(Name);
  l->setMinimumWidth(220);
  l->CViewType = PrisGruppeView::ListType;
  l->COversiktNr = ListNo;
  l->CStr = Filter;
  // The table object may not be registered yet. The lookup is then still built, only without a
  // table number, so that opening the form does not go through a null pointer.
  if (dBPrisGruppe) l->SetTableNo(dBPrisGruppe->TableNo);
  return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// TPrisGruppeOversikt: the replace forms

QWidget* TPrisGruppeOversikt::OpenChange(bool ByName) {
  // The cast gives null when the overview stands on another kind of table. That, a missing current
  // line and a record that cannot be fetched all end in a null return before any form is created.
  auto* table = dynamic_cast<TdBPrisGruppe*>(Table());
  const std::int32_t fp = View->CurrentFp();
  TPrisGruppeRecord r;
  if (!table || fp <= 0 || !table->GetRecord(fp, &r)) return nullptr;
  // The record r lives only in this call. The form copies its record number into oldFp_, shows its
  // texts in edit fields, and its click handlers capture the form alone, so nothing reaches back
  // to r later.
  TPrisGruppeChange* form = ByName ? new TPrisGruppeChangeByName(this, r, MainGroup())
                                   : new TPrisGruppeChange(this, r, MainGroup(), false);
  form->show();
  return form;
}

// ---------------------------------------------------------------------------
// TPrisGruppeChange

TPrisGruppeChange::TPrisGruppeChange(QWidget* Owner, const TPrisGruppeRecord& Old,
                                     const std::string& MainGroup, bool ByName)
    : TMyOverlappedForm(Owner), byName_(ByName), oldFp_(Old.Header.RecNo) {
  setObjectName(ByName ? "PrisGruppeChangeByName" : "PrisGruppeChange");
  if (ByName)
    SetLanCaptions("Finn prisgrupper med navn", "Find price groups by name",
                   "Finn prisgrupper med namn");
  else
    SetLanCaptions("Bytt prisgruppe", "Replace price group", "Byt prisgruppe");
  TFormBuilder f(this);
  EName = new TMyEdit(this);
  EName->setObjectName("EName");
  EName->setFixedWidth(f.CharWidth(30));
  EName->SetStr(Old.Navn.get());
  // Only the by-name form lets the user type another name to search for. In the record-number form
  // the name just shows which group is being replaced.
  EName->SetEditable(ByName);
  f.Row("¦Navn¦Name¦Namn¦¦", EName);
  EOldFp = new TMyEdit(this);
  EOldFp->setObjectName("EOldFp");
  EOldFp->setFixedWidth(f.CharWidth(8));
  // For display only: the replacement uses oldFp_, not the text of this field.
  EOldFp->SetInt(Old.Header.RecNo);
  EOldFp->SetEditable(false);
  // In by-name mode the field gets no row. It must be hidden as well, because a child widget
  // outside the layout would otherwise still be drawn on the form.
  EOldFp->setVisible(!ByName);
  if (!ByName) f.Row("¦Postnr¦Record no¦Postnr¦¦", EOldFp);
  EHovedGruppe = new TMyEdit(this);
  EHovedGruppe->setObjectName("EHovedGruppe");
  EHovedGruppe->setFixedWidth(f.CharWidth(20));
  // The main group chosen in the overview goes before the record's own, which is used only when
  // the overview has none chosen.
  EHovedGruppe->SetStr(MainGroup.empty() ? Old.Hovedgruppe.get() : MainGroup);
  EHovedGruppe->SetEditable(ByName);
  f.Row("¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", EHovedGruppe);
  const int year = PriceCurrentYear();
  DFra = new TMyDate(this);
  DFra->setObjectName("DFra");
  DFra->SetDayNumber(PriceJan1(year));
  f.Row("¦Fra¦From¦Frå¦¦", DFra);
  DTil = new TMyDate(this);
  DTil->setObjectName("DTil");
  DTil->SetDayNumber(PriceDec31(year));
  f.Row("¦Til¦To¦Til¦¦", DTil);
  BtnLevering = new TMyBitBtn("Levering prisgruppe", "Delivery price group",
                              "Levering prisgruppe", this);
  BtnLevering->setObjectName("BtnLevering");
  LLevering = NamedLabel(this, "LLevering", "");
  LLevering->setMinimumWidth(kFigureWidth);
  f.Row("", {BtnLevering, LLevering});
  BtnSortering = new TMyBitBtn("Sortering prisgruppe", "Sorting price group",
                               "Sortering prisgruppe", this);
  BtnSortering->setObjectName("BtnSortering");
  LSortering = NamedLabel(this, "LSortering", "");
  LSortering->setMinimumWidth(kFigureWidth);
  f.Row("", {BtnSortering, LSortering});
  BtnSearch = new TMyBitBtn("Søk og bytt ut", "Search and replace", "Søk og byt ut", this);
  BtnSearch->setObjectName("BtnSearch");
  BtnSearch->SetUserLevel(-2);  // enabled by the choices, not by the rights
  LLeveringCount = NamedLabel(this, "LLeveringCount", "");
  LLeveringCount->setMinimumWidth(kFigureWidth);
  LSorteringCount = NamedLabel(this, "LSorteringCount", "");
  LSorteringCount->setMinimumWidth(kFigureWidth);
  f.Row("", {BtnSearch, LLeveringCount, LSorteringCount});
  for (auto* b : {BtnLevering, BtnSortering, BtnSearch}) b->SetLan(CurrentLan);
  f.Finish();

  connect(BtnLevering, &QPushButton::clicked, this, [this] {
    // Tested at the click and not when the form is built, so the form can open without the table
    // object and the user is told when it is needed.
    if (!CheckWired(dBPrisGruppe != nullptr, "the table object dBPrisGruppe of PrisGruppeTools"))
      return;
    TPrisGruppeRecord r;
    // The main group is read from the field at each click, so an edit in the by-name form counts
    // for the next pick. The number chosen so far goes along, and a pick that returns false leaves
    // that choice and its label as they were.
    if (dBPrisGruppe->SelectPriceGroupByMainGroup(this, EHovedGruppe->GetStr(), NewLeveringFp, &r))
      SetNewLevering(r.Header.RecNo, r.Navn.get());
  });
  connect(BtnSortering, &QPushButton::clicked, this, [this] {
    if (!CheckWired(dBPrisGruppe != nullptr, "the table object dBPrisGruppe of PrisGruppeTools"))
      return;
    TPrisGruppeRecord r;
    if (dBPrisGruppe->SelectPriceGroupBySubGroup(this, EHovedGruppe->GetStr(), "", NewSorteringFp,
                                                 &r))
      SetNewSortering(r.Header.RecNo, r.Navn.get());
  });
  connect(BtnSearch, &QPushButton::clicked, this, [this] { SearchAndReplace(); });
  // Both replacement numbers start at 0, so the button starts out disabled.
  UpdateSearchButton();
}

// The pick dialog and direct callers both come through here, which keeps the number, the label and
// the button in step. Number 17 with the name "Pears" shows as "17 Pears". The number must be
// stored before the button is updated, since the button is set from it.
void TPrisGruppeChange::SetNewLevering(std::int32_t Fp, const std::string& Name) {
  NewLeveringFp = Fp;
  LLevering->setText(QString::fromStdString(std::to_string(Fp) + " " + Name));
  UpdateSearchButton();
}

void TPrisGruppeChange::SetNewSortering(std::int32_t Fp, const std::string& Name) {
  NewSorteringFp = Fp;
  LSortering->setText(QString::fromStdString(std::to_string(Fp) + " " + Name));
  UpdateSearchButton();
}

void TPrisGruppeChange::UpdateSearchButton() {
  // One chosen replacement is enough, because SearchAndReplace skips a kind whose number is 0.
  BtnSearch->setEnabled(NewLeveringFp > 0 || NewSorteringFp > 0);
}

bool TPrisGruppeChange::SearchAndReplace() {
  // Name and main group are checked in both modes, and the first one missing gets the message and
  // the focus. Nothing has been replaced when false is returned.
  const std::string name = TrimText(EName->GetStr());
  const std::string main = Utf8Left(TrimText(EHovedGruppe->GetStr()), 30);
  if (name.empty()) {
    UiBridge().MessageDlg("¦Prisgruppenavn mangler¦Price group name missing¦Prisgruppenavn manglar¦¦",
                          TMsgDlgType::Error, mbOK);
    EName->setFocus();
    return false;
  }
  if (main.empty()) {
    UiBridge().MessageDlg("¦HovedGruppe mangler¦Main group missing¦Hovedgruppe manglar¦¦",
                          TMsgDlgType::Error, mbOK);
    EHovedGruppe->setFocus();
    return false;
  }
  const std::int32_t from = DFra->GetDayNumber(), to = DTil->GetDayNumber();
  // Settled records keep their groups (the server leaves them); the user is
  // told how many of each kind were left.
  std::int32_t settledDeliveries = 0, settledSortings = 0;
  // Deliveries and sortings are replaced by separate calls, each with its own new group. The
  // sortings run whatever count the deliveries gave.
  if (NewLeveringFp > 0) {
    const std::int32_t n =
        byName_ ? TdBPrisGruppe::ReplaceByNameOnDeliveries(NewLeveringFp, from, to, name, main,
                                                           &settledDeliveries)
                : TdBPrisGruppe::ReplaceOnDeliveries(NewLeveringFp, from, to, oldFp_, main,
                                                     &settledDeliveries);
    LLeveringCount->setText(QString::fromStdString(FoundText(n)));
  }
  if (NewSorteringFp > 0) {
    const std::int32_t n =
        byName_ ? TdBPrisGruppe::ReplaceByNameOnSortings(NewSorteringFp, from, to, name, main,
                                                         &settledSortings)
                : TdBPrisGruppe::ReplaceOnSortings(NewSorteringFp, from, to, oldFp_, main,
                                                   &settledSortings);
    LSorteringCount->setText(QString::fromStdString(FoundText(n)));
  }
  // Told once after both replacements, so the user gets a single message with up to two lines.
  TellSettledLeft({{kSettledDeliveriesLeft, settledDeliveries},
                   {kSettledSortingsLeft, settledSortings}});
  // True means that the checks passed and the chosen replacements were called, not that any record
  // was changed. The counts are in the labels.
  return true;
}

// ---------------------------------------------------------------------------
// TToolSwapPriceGroup

TToolSwapPriceGroup::TToolSwapPriceGroup(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("ToolSwapPriceGroup");
  SetLanCaptions("Endre leveringer og sorteringer i perioden",
                 "Change deliveries and sortings in the period",
                 "Endre leveringar og sorteringar i perioden");
  TFormBuilder f(this);
  DFra = new TMyDate(this);
  DFra->setObjectName("DFra");
  DFra->SetDayNumber(PriceJan1(PriceCurrentYear()));
  f.Row("¦Fra¦From¦Frå¦¦", DFra);
  DTil = new TMyDate(this);
  DTil->setObjectName("DTil");
  // The period ends today here, while the replace forms run to 31 December.
  DTil->SetDayNumber(TodayDayNumber());
  f.Row("¦Til¦To¦Til¦¦", DTil);
  FKHovedGruppe = new TFKLookup(this);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKHovedGruppe->setMinimumWidth(160);
  f.Row("¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", FKHovedGruppe);
  FKUnderGruppe = new TFKLookup(this);
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  FKUnderGruppe->SetFKCode("F2|F1");
  FKUnderGruppe->setMinimumWidth(160);
  auto* blankAll = new TMyLabel("(Blank = alle)", "(Blank = all)", "(Blank = alle)", this);
  blankAll->SetLan(CurrentLan);
  f.Row("¦Undergruppe¦Sub Group¦Undergruppe¦¦", {FKUnderGruppe, blankAll});
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  RHjemmepakket = new TMyRadio("Hjemmepakket", "Home packed", "Heimepakka", this);
  RHjemmepakket->setObjectName("RHjemmepakket");
  RSortert = new TMyRadio("Sortert", "Sorted", "Sortert", this);
  RSortert->setObjectName("RSortert");
  // Ticked before the toggled signal is connected further down. ResetLists would otherwise run
  // while the two lookups do not exist yet.
  RSortert->setChecked(true);
  RHjemmepakket->SetLan(CurrentLan);
  RSortert->SetLan(CurrentLan);
  f.Row("", {RHjemmepakket, RSortert});
  // The old group's lookup keeps the filter given here, while the new group's filter is rebuilt in
  // ResetLists whenever the main group or the kind changes.
  LookupOld = NewGroupLookup(this, "LookupOld", 11, "");
  f.Row("¦Gammel prisgruppe¦Old price group¦Gammal prisgruppe¦¦", LookupOld);
  // NewFilter reads the radio buttons and the main group, so those controls must be created before
  // this line.
  LookupNew = NewGroupLookup(this, "LookupNew", 11, NewFilter());
  f.Row("¦Ny prisgruppe¦New price group¦Ny prisgruppe¦¦", LookupNew);
  BtnSwap = new TMyBitBtn("Bytt prisgrupper", "Swap price groups", "Byt prisgrupper", this);
  BtnSwap->setObjectName("BtnSwap");
  BtnSwap->SetUserLevel(-2);  // enabled by the choices, not by the rights
  BtnSwap->SetLan(CurrentLan);
  LResult = NamedLabel(this, "LResult", "");
  LResult->setMinimumWidth(kFigureWidth);
  f.Row("", {BtnSwap, LResult});
  f.Finish();

  // The chosen old group shows as its record number, "-" and its name.
  LookupOld->LookupChange = [this](TDBLookup* l, const std::string& Text, std::int32_t Fp) {
    // The chosen text "Pears" with record number 17 becomes "17 - Pears". Text that already
    // contains " - " is left alone, so a finished text does not get the number put in front a
    // second time.
    if (Fp > 0 && Text.find(" - ") == std::string::npos)
      l->SetValue(l->TableNo(), std::to_string(Fp) + " - " + Text, Fp);
    UpdateSwapButton();
  };
  LookupNew->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t) {
    UpdateSwapButton();
  };
  connect(FKHovedGruppe, &QComboBox::currentTextChanged, this, [this] { ResetLists(); });
  // The two radio buttons exclude each other, so a change of either one toggles RSortert and one
  // connection is enough.
  connect(RSortert, &QRadioButton::toggled, this, [this] { ResetLists(); });
  connect(BtnSwap, &QPushButton::clicked, this, [this] { Swap(); });
  UpdateSwapButton();
}

std::string TToolSwapPriceGroup::NewFilter() const {
  // Home packed with main group "Pears" gives "H|Pears". The main group is trimmed and cut to 30
  // in the same way as in Swap, so the list and the swap work with the same value.
  return std::string(RHjemmepakket->isChecked() ? "H" : "S") + "|" +
         Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
}

void TToolSwapPriceGroup::ResetLists() {
  // Old choices may not belong to the new main group or kind, so both go. The new filter is stored
  // after the clearing, and the button is updated last because it depends on the emptied lookups.
  LookupOld->ClearItems();
  LookupNew->ClearItems();
  LookupNew->CStr = NewFilter();
  UpdateSwapButton();
}

void TToolSwapPriceGroup::UpdateSwapButton() {
  // Both groups are needed here, unlike in TPrisGruppeChange, where one of the two replacements
  // will do.
  BtnSwap->setEnabled(LookupOld->CurrentFp() > 0 && LookupNew->CurrentFp() > 0);
}

std::int32_t TToolSwapPriceGroup::Swap() {
  const std::string main = Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
  if (main.empty()) {
    UiBridge().MessageDlg("¦HovedGruppe mangler¦Main group missing¦Hovedgruppe manglar¦¦",
                          TMsgDlgType::Error, mbOK);
    FKHovedGruppe->setFocus();
    return -1;
  }
  const std::int32_t oldFp = LookupOld->CurrentFp(), newFp = LookupNew->CurrentFp();
  // Swap is public and can be called without the button, so it tests the choices again. This case
  // returns -1 silently, while a missing main group gets a message.
  if (oldFp <= 0 || newFp <= 0) return -1;
  std::int32_t settled = 0;
  // The new group goes in first and the old one after the period. Exchanging them would still
  // compile but would turn the replacement round. A blank sub group is passed on as it is and
  // stands for all, as the form's label says.
  const std::int32_t n = TdBPrisGruppe::SwapPriceGroups(
      newFp, DFra->GetDayNumber(), DTil->GetDayNumber(), oldFp, main,
      Utf8Left(TrimText(FKUnderGruppe->Text()), 30), &settled);
  LResult->setText(QString::fromStdString(std::to_string(n) + " records updated"));
  TellSettledLeft({{kSettledBothLeft, settled}});
  return n;
}

// ---------------------------------------------------------------------------
// TPrisGruppeVelg2

TPrisGruppeVelg2::TPrisGruppeVelg2(QWidget* Owner, const std::string& Filter,
                                   std::int16_t ViewType, std::int16_t ListNo)
    : TMyLanForm2(Owner) {
  setObjectName("PrisGruppeVelg2");
  SetLanCaptions("Bytt prisgruppe", "Replace price group", "Byt prisgruppe");
  LookupOld = NewGroupLookup(Panel1, "LookupOld", ListNo, Filter);
  LookupNew = NewGroupLookup(Panel1, "LookupNew", ListNo, Filter);
  // Must come after NewGroupLookup, which has set both lookups to the price-group list type. The
  // caller's view type replaces it.
  LookupOld->CViewType = LookupNew->CViewType = ViewType;
  // Each group's caption above its lookup.
  TFormBuilder rows(Panel1);
  // The first entry spells out the pair type, and the second, in bare braces, takes its type from
  // it.
  for (const auto& [lookup, caption] :
       {std::pair<TDBLookup*, const char*>{LookupOld, "¦Gammel prisgruppe¦Old price group¦Gammal prisgruppe¦¦"},
        {LookupNew, "¦Ny prisgruppe¦New price group¦Ny prisgruppe¦¦"}}) {
    lookup->setMinimumWidth(240);
    rows.WideRow(NamedLabel(Panel1, "", caption));
    rows.WideRow(lookup);
  }
  // Called when all four rows are in place, since the form is to be sized to them.
  FitToRows();
}

// The form replaces nothing itself; its caller reads the two record numbers and does the work.
// Elsewhere in these tools only a number above 0 counts as a choice.
std::int32_t TPrisGruppeVelg2::OldFp() const { return LookupOld->CurrentFp(); }
std::int32_t TPrisGruppeVelg2::NewFp() const { return LookupNew->CurrentFp(); }
