/*
 * Builds and runs the edit form of one picking: date, times, groups, field, picker and a table of
 * price-group classes with weights. Kilograms are what the record stores; the unit counts are
 * worked out from them with the record's kg per unit, and a typed count is turned into kilograms
 * at once. Record numbers and names picked in the choosers go straight into the form's own record,
 * and AfterRead copies them from there while it takes the weights from the boxes. A new picking
 * starts from the table's LastSaved, filled in by RecordLoaded and renewed by EditDone after a new
 * picking is saved.
 */
#include "staff/picking/HentingEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "products/MyPrisGruppe.h"
#include "records/fields/FeltRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

// The price-group list of a main group's "HA" groups, in the pick lists'
// view (the name in the first column).
constexpr std::int16_t kPriceGroupListType = PrisGruppeView::ListType;
constexpr std::int16_t kPriceGroupListView = PrisGruppeView::Select;

// A count at or below this shows as an empty box.
constexpr double kSmallestCount = 0.01;

std::string UnitText(double Value) { return FloatText(2, Value); }

// A weight with as many decimals as it has (up to three), so that a record
// shown and saved unchanged keeps its weights.
std::string KgText(double Kg) {
  // Three decimals are asked for and the tail is then cut: "12.500" becomes "12.5", and "12.000"
  // becomes "12".
  std::string t = FloatText(3, Kg);
  const std::size_t sep = t.find_first_of(".,");
  // Without a separator the zeros belong to the whole number, so "100" must not be trimmed.
  if (sep == std::string::npos) return t;
  while (t.size() > sep + 1 && t.back() == '0') t.pop_back();
  if (t.size() == sep + 1) t.pop_back();
  return t;
}

bool SameMainGroup(const std::string& A, const std::string& B) { return TdBFK::SameCode(A, B); }

TMyEdit* NumberBox(QWidget* Parent, const std::string& Name, int Tag, int Width) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(QString::fromStdString(Name));
  e->SetDataType(eReal);
  e->SetTag(Tag);
  e->setFixedWidth(Width);
  return e;
}

}  // namespace

THentingEdit::THentingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<THentingRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("HentingEdit");
  using R = THentingRecord;
  auto& f = Fields;

  f.Group("¦Arbeid¦Work¦Arbeid¦¦");
  DDate = new TMyDate(Panel);
  DDate->setObjectName("DDate");
  DDate->SetLanHints("¦En ny henting tar fra-datoen i oversikten¦A new picking takes the "
                     "overview's from date¦Ei ny henting tek frå-datoen i oversikta¦¦");
  f.Row("¦Dato¦Date¦Dato¦¦", DDate);
  // The box shows the whole day while the record may hold a time as well. A record at 45000.35
  // saved with day 45000 keeps the .35; moved to day 45001 it becomes 45001.0. A date of zero or
  // less is refused.
  f.Bind(
      DDate, [this](const R& r) { DDate->SetDate(std::floor(r.Dato)); },
      [this](R& r) {
        const double d = DDate->GetDate();
        if (d <= 0) return false;
        // The crate scale's time of the first crate is kept for the same day.
        if (std::floor(r.Dato) != std::floor(d)) r.Dato = std::floor(d);
        return true;
      });
  hFra = new TMyTime(Panel);
  hFra->setObjectName("hFra");
  hTil = new TMyTime(Panel);
  hTil->setObjectName("hTil");
  LTid = new TMyLabel("", "", "", Panel);
  LTid->setObjectName("LTid");
  f.Row("¦Tid¦Time¦Tid¦¦", {hFra, new TMyLabel("-", "-", "-", Panel), hTil, LTid});
  // Zero is accepted as a time; a negative value from the box is refused and leaves the record's
  // time as it was.
  f.Bind(
      hFra, [this](const R& r) { hFra->SetTime(r.FraTid); },
      [this](R& r) {
        const double v = hFra->GetTime();
        if (v < 0) return false;
        r.FraTid = v;
        return true;
      });
  f.Bind(
      hTil, [this](const R& r) { hTil->SetTime(r.TilTid); },
      [this](R& r) {
        const double v = hTil->GetTime();
        if (v < 0) return false;
        r.TilTid = v;
        return true;
      });
  FKHovedGruppe = CodeRow(f, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", &R::HovedGruppe, "F1",
                          "FKHovedGruppe");
  FKUnderGruppe = CodeRow(f, "¦Undergruppe¦Sub group¦Undergruppe¦¦", &R::UnderGruppe, "F2|F1",
                          "FKUnderGruppe");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  DBLookupFelt1 = new TDBLookup(Panel);
  DBLookupFelt1->setObjectName("DBLookupFelt1");
  DBLookupFelt1->setMinimumWidth(f.CharWidth(22));
  f.Row("¦Felt¦Field¦Felt¦¦", DBLookupFelt1);

  GKg = f.Group("¦Henting¦Picking¦Henting¦¦");
  GKg->setObjectName("GKg");
  auto* grid = new QWidget(Panel);
  auto* g = new QGridLayout(grid);
  g->setContentsMargins(0, 0, 0, 0);
  g->addWidget(new TMyLabel("Klasse", "Class", "Klasse", grid), 0, 0);
  g->addWidget(new TMyLabel("Kg", "Kg", "Kg", grid), 0, 1);
  g->addWidget(new TMyLabel("Antall", "Units", "Tal", grid), 0, 2);
  // Row 0 holds the headings, so slot i stands in grid row i + 1 and carries tag i + 1; the sums
  // follow in the row after the last slot.
  for (int i = 0; i < HentingSlotCount; ++i) {
    const std::string n = std::to_string(i + 1);
    auto* gr = new TMyEdit(grid);
    gr->setObjectName(QString::fromStdString("EGr" + n));
    gr->SetTag(i + 1);
    gr->setReadOnly(true);
    gr->setFixedWidth(f.CharWidth(18));
    // The class box is read-only, so a click on it is caught in eventFilter, which opens the
    // price-group choice for that slot.
    gr->installEventFilter(this);
    EGr[static_cast<std::size_t>(i)] = gr;
    EKg[static_cast<std::size_t>(i)] = NumberBox(grid, "EKg" + n, i + 1, f.CharWidth(9));
    // The tenth box is named "Eant10" with a small a. Object names are case-sensitive, so a search
    // by name must use that spelling.
    EAnt[static_cast<std::size_t>(i)] =
        NumberBox(grid, i == 9 ? "Eant10" : "EAnt" + n, i + 1, f.CharWidth(9));
    g->addWidget(gr, i + 1, 0);
    g->addWidget(EKg[static_cast<std::size_t>(i)], i + 1, 1);
    g->addWidget(EAnt[static_cast<std::size_t>(i)], i + 1, 2);
  }
  ESumKg = NumberBox(grid, "ESumKg", 0, f.CharWidth(9));
  ESumKg->setReadOnly(true);
  ESumAnt = NumberBox(grid, "ESumAnt", 0, f.CharWidth(9));
  ESumAnt->setReadOnly(true);
  g->addWidget(new TMyLabel("Sum", "Sum", "Sum", grid), HentingSlotCount + 1, 0);
  g->addWidget(ESumKg, HentingSlotCount + 1, 1);
  g->addWidget(ESumAnt, HentingSlotCount + 1, 2);
  f.WideRow(grid);
  FKEnhet = CodeRow(f, "¦Enhet¦Unit¦Eining¦¦", &R::Enhet, "FI|F1", "FKEnhet");

  f.NextColumn();
  f.Group("¦Medlem¦Member¦Medlem¦¦");
  EMedlem = new TMyEdit(Panel);
  EMedlem->setObjectName("EMedlem");
  EMedlem->setReadOnly(true);
  EMedlem->setMinimumWidth(f.CharWidth(24));
  f.Row("¦Produsent¦Producer¦Produsent¦¦", EMedlem);
  DBLookupAnsatt = new TDBLookup(Panel);
  DBLookupAnsatt->setObjectName("DBLookupAnsatt");
  DBLookupAnsatt->setMinimumWidth(f.CharWidth(24));
  f.Row("¦Plukker¦Picker¦Hentar¦¦", DBLookupAnsatt);
  f.Group("¦Kommentar¦Comment¦Kommentar¦¦");
  auto* memo = MemoRow(f, "", &R::Kommentar, "Memo1", {.Width = 260, .Height = 90});
  (void)memo;
  f.EndGroup();
  FinishLayout();

  // The field chooser: the grower's fields of the chosen groups.
  if (TdbView* fields = TableList.Find("Felt")) DBLookupFelt1->SetTableNo(fields->TableNo);
  // Grower, groups and today's date are read each time this is called, so the list follows what
  // the form shows at that moment. Main group 10 with sub group 20 gives the filter "|10|20".
  DBLookupFelt1->LooupPreFillList = [this](TDBLookup*, std::int16_t& ViewType, std::int16_t& Nr,
                                           std::uint32_t& Mask, std::int32_t& L1, std::int32_t& L2,
                                           std::int32_t& L3, std::string& Filter) {
    ViewType = 1002;
    Nr = FeltView::Lookup;
    Mask = 1;
    L1 = Rec().MedlemFp;
    L2 = 0;
    L3 = static_cast<std::int32_t>(std::floor(NowDateTime()));
    Filter = "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKUnderGruppe->Text());
  };
  // The choice is stored before the field is looked up, so clearing the field (Fp 0) also reaches
  // the record. A field that is found then brings its own main and sub group into the form.
  DBLookupFelt1->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    THentingRecord& r = Rec();
    r.FeltFp = Fp;
    r.FeltNavn.set(Utf8Left(TrimText(Text), 40));
    TdbView* fields = TableList.Find("Felt");
    auto fr = std::make_unique<TFeltRecord>();
    if (Fp <= 0 || fields == nullptr || !fields->GetRecord(Fp, fr.get())) return;
    FKHovedGruppe->SetItem(fr->Hovedgruppe.get());
    FKUnderGruppe->SetItem(fr->Undergruppe.get());
    // Must come before the unit is set: a new main group changes the unit chooser's master and
    // resets the kg per unit, which would undo a unit chosen earlier.
    MainGroupChanged();
    // The last picking's unit is reused only when it belongs to the same main group as the field.
    // Without the picking table this record's own unit is used.
    const THentingRecord& last = dBHenting ? dBHenting->LastSaved : r;
    if (!last.Enhet.empty() && SameMainGroup(fr->Hovedgruppe.get(), last.HovedGruppe.get())) {
      FKEnhet->SetItem(last.Enhet.get());
      UnitChanged();
    }
  };
  // The picker chooser: the grower's pickers.
  if (dBAnsatt != nullptr) DBLookupAnsatt->SetTableNo(dBAnsatt->TableNo);
  DBLookupAnsatt->LooupPreFillList = [this](TDBLookup*, std::int16_t& ViewType, std::int16_t&,
                                            std::uint32_t& Mask, std::int32_t& L1, std::int32_t&,
                                            std::int32_t&, std::string&) {
    ViewType = HentingView::PickersOfGrower;
    Mask = 1;
    L1 = Rec().MedlemFp;
  };
  DBLookupAnsatt->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    Rec().AnsattFp = Fp;
    Rec().AnsattNavn.set(Utf8Left(TrimText(Text), 60));
  };

  for (int i = 0; i < HentingSlotCount; ++i) {
    // textEdited is sent for typing but not for text set by code. KgEdited and AntEdited write
    // into each other's box, and with textChanged each would set off the other.
    connect(EKg[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this, [this, i] { KgEdited(i); });
    connect(EAnt[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this, [this, i] { AntEdited(i); });
  }
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { MainGroupChanged(); };
  FKEnhet->OnFKChanged = [this](TFKLookup*) { UnitChanged(); };
  // textChanged is used here so that the duration also follows times set by code.
  for (TMyTime* t : {hFra, hTil})
    connect(t, &QLineEdit::textChanged, this, [this] { TimesChanged(); });
}

// The cast is there to call EditRecord from a const method; the record is only read.
double THentingEdit::KgPrEnhet() const {
  return HentingKgPrEnhet(static_cast<const THentingRecord*>(
                              const_cast<THentingEdit*>(this)->EditRecord())->KgPrEnhet);
}

// Prepares the record before it is shown. A new picking (RecNo 0) takes its defaults from the last
// saved one; an existing picking takes only the table's current unit, and only for the same main
// group.
void THentingEdit::RecordLoaded(void* Record) {
  auto& r = *static_cast<THentingRecord*>(Record);
  const TdBHenting* t = dBHenting;
  if (t != nullptr && r.Header.RecNo == 0) {
    const THentingRecord& last = t->LastSaved;
    if (TrimText(r.HovedGruppe.get()).empty()) r.HovedGruppe = last.HovedGruppe;
    if (SameMainGroup(r.HovedGruppe.get(), t->GetHovedGruppe())) {
      r.Enhet.set(t->GetEnhet());
      r.KgPrEnhet = t->GetKgPrEnhet();
    }
    // The new picking starts where the last one ended and gets 1/12 of a day, two hours: a last
    // end at 0.5 (12:00) gives 12:00 to 14:00.
    if (last.TilTid > 0) {
      r.FraTid = last.TilTid;
      r.TilTid = r.FraTid + 1.0 / 12;
    }
    // The last picking's classes are carried over slot by slot, but the weights start at zero.
    if (!TrimText(r.HovedGruppe.get()).empty()) {
      for (int i = 0; i < HentingSlotCount; ++i) {
        r.Slot[i].PrisGruppeFp = last.Slot[i].PrisGruppeFp;
        r.Slot[i].PrisGruppeNavn = last.Slot[i].PrisGruppeNavn;
        r.Slot[i].Kg = 0;
      }
      if (r.Slot[0].PrisGruppeFp == 0) {
        // FillPriceGroups works on the form's own record, so r is copied there and back. Without
        // the first copy, the copy back would wipe out the defaults set above.
        std::memcpy(EditRecord(), &r, sizeof r);
        FillPriceGroups(r.HovedGruppe.get());
        std::memcpy(&r, EditRecord(), sizeof r);
      }
    }
    if (last.AnsattFp > 0) {
      r.AnsattFp = last.AnsattFp;
      r.AnsattNavn = last.AnsattNavn;
    }
  } else if (t != nullptr && SameMainGroup(r.HovedGruppe.get(), t->GetHovedGruppe()) &&
             !TrimText(t->GetHovedGruppe()).empty()) {
    // The table's current unit replaces the one stored with the picking. The weights are
    // untouched, so only the counts look different: 100 kg is 10 units at 10 kg but 20 units at 5
    // kg.
    r.Enhet.set(t->GetEnhet());
    r.KgPrEnhet = t->GetKgPrEnhet();
  }
  // The factor is a divisor for the counts, so a missing or near-zero one becomes 1.
  if (r.KgPrEnhet < 0.001) r.KgPrEnhet = 1.0;
  if (Record != EditRecord()) std::memcpy(EditRecord(), &r, sizeof r);
}

// Gives the slots the main group's price groups in name order. All slots are cleared first, so an
// empty group, a missing table or a failed list leaves them empty. The record's weights are
// cleared too, but the weight boxes are not touched, and those are what AfterRead saves.
void THentingEdit::FillPriceGroups(const std::string& MainGroup) {
  THentingRecord& r = Rec();
  std::memset(static_cast<void*>(r.Slot), 0, sizeof r.Slot);
  const std::string main = TrimText(MainGroup);
  if (main.empty() || dBPrisGruppe == nullptr) return;
  TStrFpList list;
  if (!dBPrisGruppe->RequestList(kPriceGroupListType, kPriceGroupListView, 1, 0, 0, 0, "HA|" + main,
                                 list, false))
    return;
  struct TLine {
    std::string Name;
    std::int32_t Fp;
  };
  std::vector<TLine> lines;
  for (std::int32_t i = 0; i < list.Count(); ++i)
    lines.push_back({std::string(CellOfLine(list.LineTextView(i), 0)), list.GetFp(i)});
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TLine& a, const TLine& b) { return a.Name < b.Name; });
  // Price groups beyond the last slot are left out; slots beyond the last price group stay empty.
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(HentingSlotCount); ++i) {
    r.Slot[i].PrisGruppeFp = lines[i].Fp;
    r.Slot[i].PrisGruppeNavn.set(Utf8Left(TrimText(lines[i].Name), 40));
  }
}

void THentingEdit::AfterFill(const THentingRecord& Record) {
  // While this is set, KgEdited and AntEdited return at once, so the form's own filling is not
  // taken for typing.
  filling_ = true;
  EMedlem->SetStr(std::to_string(Record.MedlemNr) + " " + Record.MedlemNavn.get());
  FKUnderGruppe->SetMasterNameCode(Record.HovedGruppe.get());
  // MainGroupChanged compares a new main group with this master to decide whether the unit must be
  // reset, so it has to match the record shown.
  FKEnhet->SetMasterNameCode(Record.HovedGruppe.get());
  FKEnhet->SetItem(Record.Enhet.get());
  if (Record.FeltFp > 0 && DBLookupFelt1->TableNo() > 0)
    DBLookupFelt1->SetValue(DBLookupFelt1->TableNo(), Record.FeltNavn.get(), Record.FeltFp);
  if (Record.AnsattFp > 0 && DBLookupAnsatt->TableNo() > 0)
    DBLookupAnsatt->SetValue(DBLookupAnsatt->TableNo(), Record.AnsattNavn.get(), Record.AnsattFp);
  const bool counted = !TrimText(Record.Enhet.get()).empty();
  const double perUnit = HentingKgPrEnhet(Record.KgPrEnhet);
  for (int i = 0; i < HentingSlotCount; ++i) {
    const THentingSlot& s = Record.Slot[i];
    const auto k = static_cast<std::size_t>(i);
    EGr[k]->SetStr(s.PrisGruppeNavn.get());
    if (TrimText(s.PrisGruppeNavn.get()).empty()) {
      EKg[k]->SetStr("");
      EAnt[k]->SetStr("");
      continue;
    }
    EKg[k]->SetStr(s.Kg != 0 ? KgText(s.Kg) : std::string());
    // With 12.5 kg at 5 kg per unit the count is 2.5. Without a unit, or at 0.01 or less, the box
    // stays empty.
    EAnt[k]->SetStr(counted && s.Kg / perUnit > kSmallestCount ? UnitText(s.Kg / perUnit)
                                                               : std::string());
  }
  TimesChanged();
  filling_ = false;
  SumUp();
  // Counts can be typed only with both a unit and a usable factor. Otherwise the boxes are locked
  // and emptied, together with the sum that SumUp has just written.
  const bool countsOn = counted && Record.KgPrEnhet >= 0.001;
  for (TMyEdit* e : EAnt) e->setReadOnly(!countsOn || ReadOnly());
  if (!countsOn) {
    for (TMyEdit* e : EAnt) e->SetStr("");
    ESumAnt->SetStr("");
  }
}

// Takes names and weights from the boxes and the rest from the form's record. The count boxes are
// not read, since a typed count is already in the weight box.
void THentingEdit::AfterRead(THentingRecord& Record) {
  for (int i = 0; i < HentingSlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    Record.Slot[i].PrisGruppeNavn.set(Utf8Left(TrimText(EGr[k]->GetStr()), 40));
    double kg = 0;
    ParseFloatText(EKg[k]->GetStr(), kg);
    Record.Slot[i].Kg = kg;
    // The fp and the picker, field and grower are kept in the form's record.
    Record.Slot[i].PrisGruppeFp = Rec().Slot[i].PrisGruppeFp;
  }
  // Added up from the weights themselves rather than taken from ESumKg, which is cut to two
  // decimals: 1.125 and 2.001 are stored as 3.126.
  Record.SumKg = 0;
  for (const THentingSlot& s : Record.Slot) Record.SumKg += s.Kg;
  Record.KgPrEnhet = Rec().KgPrEnhet;
  Record.AnsattFp = Rec().AnsattFp;
  Record.AnsattNavn = Rec().AnsattNavn;
  Record.FeltFp = Rec().FeltFp;
  Record.FeltNavn = Rec().FeltNavn;
}

// Adds up what the boxes show, not the record, and skips a box that cannot be read as a number.
// The counts are summed as displayed, so three counts of 0.33 give 0.99.
void THentingEdit::SumUp() {
  double kg = 0, units = 0;
  for (int i = 0; i < HentingSlotCount; ++i) {
    double v = 0;
    if (ParseFloatText(EKg[static_cast<std::size_t>(i)]->GetStr(), v)) kg += v;
    v = 0;
    if (ParseFloatText(EAnt[static_cast<std::size_t>(i)]->GetStr(), v)) units += v;
  }
  ESumKg->SetStr(FloatText(2, kg));
  ESumAnt->SetStr(units > kSmallestCount ? UnitText(units) : std::string());
}

void THentingEdit::KgEdited(int Slot) {
  if (filling_) return;
  const auto k = static_cast<std::size_t>(Slot);
  // Without a unit there is nothing to convert to, and only the sums change. With 5 kg per unit,
  // 12 kg typed gives a count of 2.4.
  if (!TrimText(FKEnhet->Text()).empty()) {
    double kg = 0;
    ParseFloatText(EKg[k]->GetStr(), kg);
    const double units = kg / KgPrEnhet();
    EAnt[k]->SetStr(units > kSmallestCount ? UnitText(units) : std::string());
  }
  SumUp();
}

// The reverse of KgEdited: 3 units at 4.5 kg put 13.5 in the weight box, and that weight is what
// gets saved.
void THentingEdit::AntEdited(int Slot) {
  if (filling_) return;
  const auto k = static_cast<std::size_t>(Slot);
  if (!TrimText(FKEnhet->Text()).empty()) {
    double units = 0;
    ParseFloatText(EAnt[k]->GetStr(), units);
    EKg[k]->SetStr(KgText(units * KgPrEnhet()));
  }
  SumUp();
}

// Works the counts out anew from unchanged weights: 20 kg goes from 4 units to 2 when the unit
// changes from 5 to 10 kg.
void THentingEdit::ShowUnitCounts() {
  for (int i = 0; i < HentingSlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    double kg = 0;
    const bool blank = TrimText(EKg[k]->GetStr()).empty();
    ParseFloatText(EKg[k]->GetStr(), kg);
    const double units = kg / KgPrEnhet();
    EAnt[k]->SetStr(!blank && units > kSmallestCount ? UnitText(units) : std::string());
    // Opens the boxes again after UnitChanged has locked them for lack of a factor, unless the
    // whole form is read-only.
    EAnt[k]->setReadOnly(ReadOnly());
  }
}

// Looks the unit up within the current main group and stores its kg per unit. The weights stay as
// they are; only the counts follow.
void THentingEdit::UnitChanged() {
  THentingRecord& r = Rec();
  const std::string unit = TrimText(FKEnhet->Text());
  double perUnit = 0;
  TFKRecord code{};
  if (!unit.empty() && dBFK != nullptr &&
      dBFK->GetSlaveCode("FI|F1", TrimText(FKHovedGruppe->Text()), unit, &code))
    perUnit = FruktEnhetInnKg(code);
  // perUnit is still 0 when no unit is chosen or the code is not found. The factor then falls back
  // to 1, and the counts are emptied and locked.
  if (perUnit < 0.001) {
    r.KgPrEnhet = 1.0;
    for (TMyEdit* e : EAnt) {
      e->SetStr("");
      e->setReadOnly(true);
    }
    ESumAnt->SetStr("");
    return;
  }
  r.KgPrEnhet = perUnit;
  ShowUnitCounts();
  SumUp();
}

// Refills the classes for the chosen main group. The unit is reset only if the group differs from
// the unit chooser's master, so choosing the same group again keeps the unit.
void THentingEdit::MainGroupChanged() {
  const std::string main = TrimText(FKHovedGruppe->Text());
  FillPriceGroups(main);
  for (int i = 0; i < HentingSlotCount; ++i)
    EGr[static_cast<std::size_t>(i)]->SetStr(Rec().Slot[i].PrisGruppeNavn.get());
  if (!TdBFK::SameCode(main, FKEnhet->MasterNameCode())) {
    FKEnhet->ChangeMaster(main);
    // Set after ChangeMaster, so the old group's factor is gone until UnitChanged finds a new one.
    Rec().KgPrEnhet = 0;
    SumUp();
  }
}

// Replaces the price group of one slot and leaves its weight alone. A cancelled choice, or a price
// group without a record number, changes nothing.
void THentingEdit::ClassClicked(int Slot) {
  if (ReadOnly() || dBPrisGruppe == nullptr) return;
  THentingRecord& r = Rec();
  auto g = std::make_unique<TPrisGruppeRecord>();
  if (!dBPrisGruppe->SelectPriceGroupByMainGroup(this, TrimText(FKHovedGruppe->Text()),
                                                 r.Slot[Slot].PrisGruppeFp, g.get()) ||
      g->Header.RecNo <= 0)
    return;
  // Record and box must be changed together: AfterRead takes the number from the record but the
  // name from the box.
  r.Slot[Slot].PrisGruppeFp = g->Header.RecNo;
  r.Slot[Slot].PrisGruppeNavn.set(Utf8Left(g->Navn.get(), 40));
  EGr[static_cast<std::size_t>(Slot)]->SetStr(r.Slot[Slot].PrisGruppeNavn.get());
  SumUp();
}

// Shows the length only when both times are above zero and the end is later: 0.25 to 0.5 is six
// hours. A picking that starts at 0:00 or runs past midnight shows none.
void THentingEdit::TimesChanged() {
  const double from = hFra->GetTime(), to = hTil->GetTime();
  if (from > 0 && to > 0 && from < to)
    LTid->setText(QString::fromStdString(HoursMinutesText(':', false, to - from)));
  else
    LTid->setText("");
}

// A mouse release on a class box ends here even when the form is read-only, in which case
// ClassClicked does nothing. Other events go on to the base class.
bool THentingEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonRelease)
    for (int i = 0; i < HentingSlotCount; ++i)
      if (Watched == EGr[static_cast<std::size_t>(i)]) {
        ClassClicked(i);
        return true;
      }
  return TBuiltEdit<THentingRecord>::eventFilter(Watched, Event);
}

void THentingEdit::UpdateEditState() {
  TBuiltEdit<THentingRecord>::UpdateEditState();
  // A worker cannot change a picking dated before yesterday.
  const THentingRecord& r = Rec();
  // Whole days are compared: with today as 45010, a worker may still change day 45009, while 45008
  // is locked.
  const auto today = static_cast<std::int32_t>(std::floor(NowDateTime()));
  if (LoginProfile.WorkerLogin && r.Header.RecNo > 0 && r.Dato > 0 &&
      static_cast<std::int32_t>(std::floor(r.Dato)) < today - 1 && !ReadOnly()) {
    SetReadOnly(true);
    // The base is run once more so that its state follows the read-only flag just set.
    TBuiltEdit<THentingRecord>::UpdateEditState();
  }
  // The weight boxes are not bound through Fields, so their lock is set here, after read-only has
  // been settled.
  for (TMyEdit* e : EKg) e->setReadOnly(ReadOnly());
}

// Noted before saving, because a record that has been given its number no longer shows that it was
// new.
void THentingEdit::BeforeSave() { wasNew_ = Rec().Header.RecNo == 0; }

// Only a newly saved picking becomes the source of defaults, so correcting an old one does not
// change what the next new picking starts with.
void THentingEdit::EditDone(int Cancelled) {
  if (Cancelled == 0 && wasNew_ && dBHenting != nullptr)
    std::memcpy(&dBHenting->LastSaved, EditRecord(), sizeof(THentingRecord));
  // Cleared so that a later close does not act on an earlier save.
  wasNew_ = false;
}

void RegisterHentingEdit() {
  SetEditFormMaker<THentingEdit>(TdBHenting::EditFormMaker());
}
