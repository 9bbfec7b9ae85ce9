// The panels of the goods-receipt form: rows bound to the delivery's
// fields.

#include "deliveries/receipt/LeveringEditPanels.h"

#include <QBoxLayout>
#include <QFont>

#include <cmath>
#include <vector>

#include "fields/MyFelt.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NoteMemo.h"
#include "ui/forms/NamedControls.h"

using namespace LeveringEditTags;

namespace {

using R = TLeveringRecord;

// Callers pass one-based row numbers, so the loop index 0 becomes "1" in control names such as
// "EFeltKasser1".
std::string N(int I) { return std::to_string(I); }

// Values inside the entries of the delivery.
TReceiptPanel::TNumber FieldCrates(int I) {
  return {[I](const R& r) { return r.FeltRad[I].Kasser; },
          [I](R& r, double v) { r.FeltRad[I].Kasser = v; }};
}
// The value is a float in the record and a double in the form. A typed 0.1 therefore comes back as
// the nearest float, about 0.100000001, so compare test values with a tolerance and not for
// equality.
TReceiptPanel::TNumber TestValue(int I) {
  return {[I](const R& r) { return static_cast<double>(r.Tester[I].Verdi); },
          [I](R& r, double v) { r.Tester[I].Verdi = static_cast<float>(v); }};
}
TReceiptPanel::TNumber CheckWeighing(int I) {
  return {[I](const R& r) { return r.KontrollVeiing[I]; },
          [I](R& r, double v) { r.KontrollVeiing[I] = v; }};
}
// The code is read and written through the field's get and set, never by assigning to the field
// itself. CodeOf has already trimmed the text that arrives here.
TReceiptPanel::TText PackagingCode(int I) {
  return {[I](const R& r) { return r.Emballasje[I].Kode.get(); },
          [I](R& r, std::string v) { r.Emballasje[I].Kode.set(v); }};
}
// Code and count of one packaging entry are bound separately, so this function changes the count
// and leaves the entry's code as it was.
TReceiptPanel::TWhole PackagingCount(int I) {
  return {[I](const R& r) { return r.Emballasje[I].Antall; },
          [I](R& r, std::int32_t v) { r.Emballasje[I].Antall = v; }};
}

}  // namespace

// ---------------------------------------------------------------------------
// The rows of the goods receipt

TReceiptPanel::TReceiptPanel(TRecordBuilder<R>& Fields, TPanelBox Box, const std::string& Caption,
                             const char* Name)
    : TRecordPanel(Fields, Box, Caption, Name) {}

// Builds a decimal edit and ties it to one value of the delivery. The control is only created and
// bound here; the caller still has to place it with Put. The pointer is returned so that the
// caller can also tag it.
TMyEdit* TReceiptPanel::Number(TNumber Value, const char* Name, int Width) {
  TMyEdit* e = NamedEdit(F.Target(), Name, Width, eReal);
  // The first function fills the control from the record, the second reads the control back into
  // it. The second returns false when the text cannot be taken, and the rows below follow the same
  // pattern.
  F.Bind(
      e, [=](const R& r) { e->SetFloat(Value.Get(r)); },
      [=](R& r) {
        // Parsing goes into a local, so text that ParseFloatText rejects leaves the record's old
        // value untouched. Value.Set runs only after a successful parse.
        double v = 0;
        if (!ParseFloatText(e->GetStr(), v)) return false;
        Value.Set(r, v);
        return true;
      });
  return e;
}

// The counterpart of Number for 32-bit whole values: the edit is of the integer kind and its text
// must pass ParseIntText, otherwise the read is refused and the record keeps its value.
TMyEdit* TReceiptPanel::Whole(TWhole Value, const char* Name, int Width) {
  TMyEdit* e = NamedEdit(F.Target(), Name, Width, eInt);
  F.Bind(
      e, [=](const R& r) { e->SetInt(Value.Get(r)); },
      [=](R& r) {
        std::int32_t v = 0;
        if (!ParseIntText(e->GetStr(), v)) return false;
        Value.Set(r, v);
        return true;
      });
  return e;
}

TMyEdit* TReceiptPanel::Line(TText Value, const char* Name, int Width, int MaxChars,
                             bool Trimmed) {
  TMyEdit* e = NamedEdit(F.Target(), Name, Width);
  // The edit itself stops typing at MaxChars, and the read cuts the text again before storing it.
  e->setMaxLength(MaxChars);
  F.Bind(
      e, [=](const R& r) { e->SetStr(Value.Get(r)); },
      [=](R& r) {
        // Trimming comes before the cut, so blanks that TrimText removes do not use up any of the
        // MaxChars. With Trimmed false the text is kept with the blanks the user typed.
        const std::string text = Trimmed ? TrimText(e->GetStr()) : e->GetStr();
        Value.Set(r, Utf8Left(text, static_cast<std::size_t>(MaxChars)));
        return true;
      });
  return e;
}

// For whole-kg fields whose edit may hold a fraction. It shows the value with SetInt like Whole,
// but reads the text as a decimal number and rounds it, where Whole goes through ParseIntText.
TMyEdit* TReceiptPanel::Kilos(TWhole Value, const char* Name, int Width) {
  TMyEdit* e = NamedEdit(F.Target(), Name, Width, eInt);
  F.Bind(
      e, [=](const R& r) { e->SetInt(Value.Get(r)); },
      [=](R& r) {
        // Whole kg, halves going up, whatever the distribution wrote.
        double v = 0;
        if (!ParseFloatText(e->GetStr(), v)) return false;
        // Adding a half before floor rounds to the nearest kg: 12.4 becomes 12.9 and gives 12,
        // while 12.5 becomes 13.0 and gives 13. A negative half also goes up, so -12.5 gives -12.
        Value.Set(r, static_cast<std::int32_t>(std::floor(v + 0.5)));
        return true;
      });
  return e;
}

// Binds a date control to a day number. A negative number from the control refuses the read and
// keeps the stored day; 0 is accepted and stored like any other day.
TMyDate* TReceiptPanel::Day(TWhole Value, const char* Name, int Width) {
  TMyDate* d = NamedDate(F.Target(), Name, Width);
  F.Bind(
      d, [=](const R& r) { d->SetDayNumber(Value.Get(r)); },
      [=](R& r) {
        const std::int32_t day = d->GetDayNumber();
        if (day < 0) return false;
        Value.Set(r, day);
        return true;
      });
  return d;
}

TNoteMemo* TReceiptPanel::Memo(TText Value, const char* Name) {
  auto* m = new TNoteMemo(F.Target());
  m->setObjectName(Name);
  m->setFixedSize(Wide(), 52);
  // Without this, Tab would be typed into the note as a character instead of moving on to the next
  // control.
  m->setTabChangesFocus(true);
  F.Bind(
      m, [=](const R& r) { m->setPlainText(QString::fromStdString(Value.Get(r))); },
      [=](R& r) {
        // The text is stored as plain text with its line breaks, neither trimmed nor cut here,
        // unlike the single-line edits made by Line. The read cannot fail.
        Value.Set(r, m->toPlainText().toStdString());
        return true;
      });
  return m;
}

// Field is a pointer to a one-byte member of the delivery, so one helper serves every tick box.
// The box carries its own caption and is placed by Add, so callers do not call Put for it.
TMyCheck* TReceiptPanel::Flag(const std::string& Caption, std::uint8_t R::*Field,
                              const char* Name) {
  return Add("", CheckField(Caption, Field, Name));
}

// Binds a code lookup to a text of the delivery. Category picks the code list, and OfMainGroup
// marks the lists that depend on the delivery's main group: sub group, classification and unit.
TFKLookup* TReceiptPanel::CodeOf(TText Value, const char* Category, const char* Name, int Width,
                                 bool OfMainGroup) {
  auto* l = new TFKLookup(F.Target());
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setMinimumWidth(Width);
  F.Bind(
      l,
      [=](const R& r) {
        // The main group has to be set before the item, so that the code is looked up under this
        // delivery's main group and not under that of the record shown before. It comes from the
        // record, not from the main group lookup, so a main group changed on screen is not
        // followed by this binding.
        if (OfMainGroup) l->SetMasterNameCode(r.Hovedgruppe.get());
        l->SetItem(Value.Get(r));
      },
      [=](R& r) {
        // The lookup's text is stored as it stands after trimming. No check against the code list
        // is made here and the read never refuses, so a rule that a code must exist belongs in the
        // save checks.
        Value.Set(r, TrimText(l->Text()));
        return true;
      });
  return l;
}

// For values that are only displayed. The edit is filled from Value, but its read function does
// nothing and reports success, so text typed into it never reaches the record and cannot stop a
// save.
TMyEdit* TReceiptPanel::Shown(std::function<double(const R&)> Value, const char* Name,
                              int Width) {
  TMyEdit* e = NamedEdit(F.Target(), Name, Width, eReal);
  F.Bind(
      e, [=](const R& r) { e->SetFloat(Value(r)); }, [](R&) { return true; });
  return e;
}

// Lays out controls that already exist as one captioned row and then registers each with the panel
// through Own. The caption label is returned for callers that later rename it, tag it or keep it
// as a member.
TMyLabel* TReceiptPanel::Put(const std::string& Caption, std::initializer_list<QWidget*> Controls) {
  TMyLabel* caption = F.Row(Caption, std::vector<QWidget*>(Controls));
  for (QWidget* w : Controls) Own(w);
  return caption;
}

// ---------------------------------------------------------------------------
// Above the tabs

TReceiptNotePanel::TReceiptNotePanel(TRecordBuilder<R>& F) : TReceiptPanel(F, TPanelBox::Here) {
  // The member above everything else.
  LMedlem = new TMyLabel(F.Target());
  LMedlem->setObjectName("LMedlem");
  QFont bold = LMedlem->font();
  bold.setBold(true);
  LMedlem->setFont(bold);
  // The label goes straight into the target's layout instead of through Put, so the target must
  // already have a layout. This has to run before the first Group call for the member to stand
  // above the groups.
  F.Target()->layout()->addWidget(LMedlem);
  // The functions capture this, here and in other panels, so a panel must stay at its address for
  // as long as the bindings are used. The form does so by holding its panels as direct members.
  F.Bind(
      LMedlem,
      [this](const R& r) {
        LMedlem->setText(QString::fromStdString(std::to_string(r.MedlemNr) + " " +
                                                r.ProdusentNavn.get()));
      },
      [](R&) { return true; });

  GroupFolgebrev = Group("¦Følgebrev¦Invoice¦Følgjebrev¦¦");
  GroupFolgebrev->setObjectName("GroupFolgebrev");
  ENr = Whole(Int(&R::LeveringNr), "ENr", Narrow());
  Put("¦Nr¦No¦Nr¦¦", {ENr});
  // The date and the time of day of the delivery note are one value.
  EDato = NamedDate(F.Target(), "EDato", Narrow());
  // The time control gets no binding of its own; the date's binding below fills and reads both. A
  // second binding would have two controls writing the same value.
  ETid = new TMyTime(F.Target());
  ETid->setObjectName("ETid");
  ETid->setFixedWidth(F.CharWidth(6));
  F.Bind(
      EDato,
      [this](const R& r) {
        // The whole part of LeveringsDato is the day and the fraction is the time of day: 45000.25
        // shows day 45000 and passes 0.25, a quarter of a day, to the time control.
        EDato->SetDayNumber(static_cast<std::int32_t>(r.LeveringsDato));
        ETid->SetTime(r.LeveringsDato - std::floor(r.LeveringsDato));
      },
      [this](R& r) {
        // The day is checked before anything is written, so a refused date also leaves the stored
        // time alone. Otherwise the two parts are added again: 45000 + 0.25 = 45000.25.
        const std::int32_t day = EDato->GetDayNumber();
        if (day < 0) return false;
        r.LeveringsDato = day + ETid->GetTime();
        return true;
      });
  Put("¦Dato¦Date¦Dato¦¦", {EDato, ETid});
  // The element type is spelled out because the controls are of different classes and a plain
  // braced list could not deduce a common one. The tags let the form collect controls in groups,
  // as its Tagged function does, instead of naming each one.
  for (QWidget* w : std::initializer_list<QWidget*>{ENr, EDato, ETid}) SetTagOf(w, Announce);

  GroupDiverse = Group("¦Diverse¦Various¦Diverse¦¦");
  GroupDiverse->setObjectName("GroupDiverse");
  CProdLev = Flag("¦Produsent har levert selv (ikke frakt)¦Producer have delivered (not freight)"
                  "¦Produsent har levert sjølv (ikkje frakt)¦¦",
                  &R::LevertSelv, "CProdLev");
  CProdLev->SetTag(Announce);
  CHeimePakka = Flag("¦Hjemmepakket¦Home packed¦Heimepakka¦¦", &R::HjemmePakket, "CHeimePakka");
  CEcological = Flag("¦Økologisk¦Ecological¦Økologisk¦¦", &R::Okologisk, "CEcological");
  CEcological->SetTag(Office);
  CHistorisk = Flag("¦Historisk¦Historical¦Historisk¦¦", &R::Historisk, "CHistorisk");
  CHistorisk->SetTag(Office);
}

// The order of the calls is the order of the rows on screen. Main group, sub group, classification
// and unit are separate bindings, and the last three take their list from the main group stored in
// the record.
TReceiptFruitPanel::TReceiptFruitPanel(TRecordBuilder<R>& F)
    : TReceiptPanel(F, TPanelBox::Column) {
  GroupFrukt = Group("¦Frukt type og mengde¦Fruit type and details¦Frukt type og mengd¦¦");
  GroupFrukt->setObjectName("GroupFrukt");
  const int n = Narrow();
  FKSalgOrg = CodeOf(Txt(&R::SalgsOrg), "SS", "FKSalgOrg", Wide());
  FKSalgOrg->SetTag(Office);
  Put("¦Behandles via¦Sale Org.¦Handsamast via¦¦", {FKSalgOrg});
  FKHovedGruppe = CodeOf(Txt(&R::Hovedgruppe), "F1", "FKHovedGruppe", Wide());
  Put("¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", {FKHovedGruppe});
  FKUnderGruppe = CodeOf(Txt(&R::Undergruppe), "F2|F1", "FKUnderGruppe", Wide(), true);
  Put("¦Undergruppe¦Sub Group¦Undergruppe¦¦", {FKUnderGruppe});
  FKKlassifisering =
      CodeOf(Txt(&R::Klassifisering), "QA|F1", "FKKlassifisering", Wide(), true);
  LKlassifisering = Put("¦Klassifisering¦Classification¦Klassifisering¦¦", {FKKlassifisering});
  // The delivered count is a decimal number, so part of a crate can be entered, whereas the count
  // of weighed crates further down is whole.
  EAntall = Number(Num(&R::AntKasser), "EAntall", n);
  FKEnhet = CodeOf(Txt(&R::Enhet), "FI|F1", "FKEnhet", F.CharWidth(16), true);
  // This label has neither text nor binding here, so showing a record does not change it; the form
  // has to set it.
  LStk = new TMyLabel(F.Target());
  LStk->setObjectName("LStk");
  Put("¦Levert¦Deliv.¦Levert¦¦", {EAntall, FKEnhet, LStk});
  for (QWidget* w : std::initializer_list<QWidget*>{FKHovedGruppe, FKUnderGruppe,
                                                    FKKlassifisering, EAntall, FKEnhet})
    SetTagOf(w, Announce);
  EKgEstimert = Number(Num(&R::KgEstimert), "EKgEstimert", n);
  Put("¦Estimert¦Estimated¦Estimert¦¦", {EKgEstimert});
  EKgVegd = Number(Num(&R::KgVegd), "EKgVegd", n);
  // These two labels stand inside the row between its edits. They are kept as members, like the
  // row's caption, so that the form can reach every part of the weighing row.
  LKgVegdKg = NamedLabel(F.Target(), "LKgVegdKg", "Kg");
  LAntKassarVegd = NamedLabel(F.Target(), "LAntKassarVegd", "¦Kasser¦Boxes¦Kassar¦¦");
  EAntKassarVegd = Whole(Int(&R::KasserVegd), "EAntKassarVegd", n / 2 + 8);
  LKgVegd = Put("¦Vegd¦Veid¦Vegd¦¦", {EKgVegd, LKgVegdKg, LAntKassarVegd, EAntKassarVegd});
  EKgVegd->SetTag(Reception);
  EAntKassarVegd->SetTag(Reception);
  // Worked out by the form from the weighing.
  ESnittPrKasse = NamedEdit(F.Target(), "ESnittPrKasse", n, eReal);
  LSnittPrKasse = Put("¦Snitt pr kasse¦Avg per box¦Snitt pr kasse¦¦", {ESnittPrKasse});
  // Neither this edit nor the average above is bound to the record. Showing another delivery
  // leaves their old text until the form writes them again, and nothing typed here is saved.
  EKgExtrapolert = NamedEdit(F.Target(), "EKgExtrapolert", n, eReal);
  LKgExtrapolert = Put("¦Ekstrapolert tot.¦Extrapolert total¦Ekstrapolert tot.¦¦", {EKgExtrapolert});
}

// ---------------------------------------------------------------------------
// The tabs

TReceiptQualityTab::TReceiptQualityTab(TRecordBuilder<R>& F)
    : TReceiptPanel(F, TPanelBox::Tab, "¦Kvalitet¦Quality¦Kvalitet¦¦", "TabSheetKvalitet"),
      TabSheetKvalitet(static_cast<TMyTabSheet*>(Box())) {
  const int n = Narrow();
  GroupKvalitet = Group("¦Kvalitetsvurdering¦Quality¦Kvalitetsvurdering¦¦");
  GroupKvalitet->setObjectName("GroupKvalitet");
  GroupKvalitet->SetTag(Announce);
  // The quality check of a save puts the focus on the group itself.
  GroupKvalitet->setFocusPolicy(Qt::StrongFocus);
  // The grade: 1 good, 2 medium, 3 weak; none checked keeps it.
  RGood = NamedRadio(F.Target(), "RGood", "God", "Good", "God");
  // The buttons stand for the grades by position: button k of the three, counted from 0, means
  // grade k + 1. The fill loop and the read below both depend on that order.
  RMedium = NamedRadio(F.Target(), "RMedium", "Middels", "Medium", "Middels");
  RWeak = NamedRadio(F.Target(), "RWeak", "Svak", "Weak", "Svak");
  // One binding serves all three buttons, attached to the first of them, because together they
  // hold a single value.
  F.Bind(
      RGood,
      [this](const R& r) {
        TMyRadio* grade[] = {RGood, RMedium, RWeak};
        // Qt does not let the checked button of an exclusive set be unchecked directly, so
        // exclusiveness is lifted while each one is set. Grade 2 checks only the button at k = 1;
        // grade 0 matches none and clears all three. Without this, an ungraded delivery could go
        // on showing the grade of the one before.
        for (int k = 0; k < 3; ++k) {
          TMyRadio* b = grade[k];
          b->setAutoExclusive(false);
          b->setChecked(r.Kvalitet == k + 1);
          b->setAutoExclusive(true);
        }
      },
      [this](R& r) {
        // With no button checked none of the branches runs, so a stored grade outside 1 to 3
        // survives being shown and read back.
        if (RGood->isChecked()) r.Kvalitet = 1;
        else if (RMedium->isChecked()) r.Kvalitet = 2;
        else if (RWeak->isChecked()) r.Kvalitet = 3;
        return true;
      });
  Put("", {RGood, RMedium, RWeak});
  Group("¦Justering av pris¦Price adjustment¦Justering av pris¦¦");
  EPrisjustering = Number(Num(&R::PrisJustering), "EPrisjustering", n / 2 + 8);
  EPrisjustering->SetTag(Office);
  Put("¦Pris/Kvalitet %¦Price/Quality %¦Pris/Kvalitet %¦¦", {EPrisjustering});
  // The harvest the fruit comes from, stored as the index of its choice.
  CHausteNr = Choice("¦HausteNr.¦HarvestNo.¦HausteNr.¦¦", &R::Hausting,
                     {"1.Hausting", "2.Hausting", "3.Hausting", "4.Hausting"}, "CHausteNr");
  // The order of the choices above is part of the stored data, counted from index 0 for
  // "1.Hausting". New choices may only be added at the end, or deliveries already stored would
  // show another harvest.
  SetTagOf(CHausteNr, Announce);
  Group("¦Første hentedato  ihht sprøyting¦Earliest picking according to spraying"
        "¦Første hentedato  ihht sprøyting¦¦");
  DHentefrist = Day(Int(&R::Hentefrist), "DHentefrist", n);
  Put("Hentefrist", {DHentefrist});

  // Rows placed from here on go into the next column, so moving a Group or Put call across this
  // line moves it on screen.
  F.NextColumn();
  GroupFelt = Group("¦Hentet fra felt¦Harvested from field¦Henta frå felt¦¦");
  GroupFelt->setObjectName("GroupFelt");
  // Each row pairs a field lookup with the crates taken from that field. The entry index is
  // captured by value in the bindings, so every row keeps its own entry after the loop ends.
  for (int i = 0; i < 5; ++i) {
    TDBLookup* l = new TDBLookup(F.Target());
    l->setObjectName(QString::fromStdString("DBLookupFelt" + N(i + 1)));
    l->setMinimumWidth(Wide());
    // The field by its record number; its name as the lookup shows it.
    F.Bind(
        l,
        [l, i](const R& r) {
          // A field is shown only when the entry has a positive record number and the field table
          // is there to look it up in. Otherwise the lookup is emptied, so that no field of the
          // delivery shown before stays behind.
          const TLeveringFeltRad& f = r.FeltRad[i];
          if (f.FeltFp > 0 && dBFelt)
            l->SetValue(dBFelt->TableNo, f.FeltNavn.get(), f.FeltFp);
          else
            l->ClearItems();
        },
        [l, i](R& r) {
          // The record number is taken first because it decides about the name. Text typed without
          // a field being chosen gives no positive number, and the name is then stored empty, so a
          // name never stands without its field.
          TLeveringFeltRad& f = r.FeltRad[i];
          f.FeltFp = l->CurrentFp();
          f.FeltNavn.set(f.FeltFp > 0 ? Utf8Left(TrimText(l->CurrentText()), 30) : std::string());
          return true;
        });
    DBLookupFelt[i] = l;
    // The name string lives only until the end of this statement. That is enough because Number
    // passes it on during the call and its bindings do not capture it.
    EFeltKasser[i] = Number(FieldCrates(i), ("EFeltKasser" + N(i + 1)).c_str(), n / 2 + 8);
    Put(i == 0 ? "¦Felt / Ant¦Field / Count¦Felt / Tal¦¦" : "", {l, EFeltKasser[i]});
    l->SetTag(Announce);
    EFeltKasser[i]->SetTag(Announce);
  }
  // Fields are searched before this day; the delivery's day until one is
  // kept.
  DFelt = Day({[](const R& r) {
                 // Day numbers below 1900, including 0, count as no search day. With FeltSokDato 0
                 // and LeveringsDato 45000.25 the control shows 45000. Reading the form then
                 // stores that 45000, and from then on the search day no longer follows the
                 // delivery's date.
                 return r.FeltSokDato < 1900 ? static_cast<std::int32_t>(r.LeveringsDato)
                                             : r.FeltSokDato;
               },
               [](R& r, std::int32_t v) { r.FeltSokDato = v; }},
              "DFelt", n);
  DFelt->SetTag(Announce);
  Put("¦Dato¦Date¦Dato¦¦", {DFelt});

  F.NextColumn();
  Group("¦Merknad¦Notes¦Merknad¦¦");
  MAnmerk = Memo(Txt(&R::Anmerkning), "MAnmerk");
  MAnmerk->SetTag(Announce);
  Put("¦Anmerk¦Note¦Merknad¦¦", {MAnmerk});
  MemoIntern = Memo(Txt(&R::InternNotat), "MemoIntern");
  MemoIntern->SetTag(Internal);
  LIntern = Put("¦Intern anmerk (ikke for produsent)¦Internal note (not for producer)"
                "¦Intern merknad (ikkje for produsent)¦¦",
                {MemoIntern});
  // The caption gets the same tag as the note, so that whatever the form does to controls with
  // this tag reaches both and no caption is left without its note.
  LIntern->SetTag(Internal);
}

// The base class has to be built as a tab first: Box() is then cast to the tab sheet without a
// check, which holds only for TPanelBox::Tab. The other tab panels do the same.
TReceiptControlTab::TReceiptControlTab(TRecordBuilder<R>& F)
    : TReceiptPanel(F, TPanelBox::Tab, "¦Kontroll¦Control¦Kontroll¦¦", "TabSheetKontroll"),
      TabSheetKontroll(static_cast<TMyTabSheet*>(Box())) {
  const int n = Narrow();
  Group("¦Produsent¦Producer¦Produsent¦¦");
  ETrykkfast1 = Number(Num(&R::FasthetProdusent), "ETrykkfast1", n);
  EStivelse1 = Number(Num(&R::StivelseProdusent), "EStivelse1", n);
  ERefraktometer1 = Number(Num(&R::RefraktometerProdusent), "ERefraktometer1", n);
  EStreif1 = Number(Num(&R::StreifProdusent), "EStreif1", n);
  Put("Trykkfasthet", {ETrykkfast1});
  Put("Stivelse", {EStivelse1});
  Put("Refraktometer", {ERefraktometer1});
  Put("Streif", {EStreif1});
  EDaMeter = Number(Num(&R::DaMeter), "EDaMeter", n);
  Put("DA Meter", {EDaMeter});

  F.NextColumn();
  Group("¦Stikkprøve¦Spot check¦Stikkprøve¦¦")->setObjectName("GroupStikkprove");
  // The spot check repeats the grower's four measurements but binds them to fields of their own,
  // so both sets are kept side by side and neither overwrites the other.
  ETrykkfast2 = Number(Num(&R::FasthetKontroll), "ETrykkfast2", n);
  EStivelse2 = Number(Num(&R::StivelseKontroll), "EStivelse2", n);
  ERefraktometer2 = Number(Num(&R::RefraktometerKontroll), "ERefraktometer2", n);
  EStreif2 = Number(Num(&R::StreifKontroll), "EStreif2", n);
  Put("Trykkfasthet", {ETrykkfast2});
  Put("Stivelse", {EStivelse2});
  Put("Refraktometer", {ERefraktometer2});
  Put("Streif", {EStreif2});

  F.NextColumn();
  GroupTest = Group("Test");
  GroupTest->setObjectName("GroupTest");
  for (int i = 0; i < 6; ++i) {
    // A test row has two bindings: this one for the typed value and another on the caption for the
    // test's name.
    ETest[i] = Number(TestValue(i), ("ETest" + N(i + 1)).c_str(), n / 2 + 8);
    TMyLabel* caption = Put("Test " + N(i + 1), {ETest[i]});
    caption->setObjectName(QString::fromStdString("LTest" + N(i + 1)));
    // The caption is the test's name the main group gives.
    F.Bind(
        caption,
        [caption, i](const R& r) {
          // A name that is empty or only blanks falls back to the numbered caption, for example
          // "Test 3" for i = 2. The text is set on every fill, so a name from the previous
          // delivery does not linger.
          const std::string name = TrimText(r.Tester[i].Navn.get());
          caption->setText(QString::fromStdString(name.empty() ? "Test " + N(i + 1) : name));
        },
        [](R&) { return true; });
    LTest[i] = caption;
  }

  F.NextColumn();
  Group("¦Prøve¦Sample¦Prøve¦¦");
  ETestAnt = Number(Num(&R::TestAntFrukter), "ETestAnt", n / 2 + 8);
  Put("¦Antall i prøven¦Test count¦Tal i prøva¦¦", {ETestAnt});
  ETestRes = Line(Txt(&R::TestResultat), "ETestRes", n / 2 + 8, 10);
  Put("¦Resultat¦Result¦Resultat¦¦", {ETestRes});
  DTestDato = Day(Int(&R::TestDato), "DTestDato", n);
  Put("¦Dato¦Date¦Dato¦¦", {DTestDato});
  // This is an edit bound to TestAv, although its name begins like those of the labels.
  LTestAv = Line(Txt(&R::TestAv), "LTestAv", n, 16);
  Put("¦Av¦By¦Av¦¦", {LTestAv});
  GroupKontrollveging = Group("¦Kontrollveging¦Weight control¦Kontrollveging¦¦");
  GroupKontrollveging->setObjectName("GroupKontrollveging");
  for (int i = 0; i < 10; ++i)
    EKontroll[i] = Number(CheckWeighing(i), ("EKontroll" + N(i + 1)).c_str(), n / 2);
  // The ten weighings are placed as two rows of five: array entries 0 to 4 here and 5 to 9 in the
  // next row.
  Put("", {EKontroll[0], EKontroll[1], EKontroll[2], EKontroll[3], EKontroll[4]});
  Put("", {EKontroll[5], EKontroll[6], EKontroll[7], EKontroll[8], EKontroll[9]});
  // The group is hidden only after its rows are built. Its edits exist and are bound all the same,
  // so code that uses EKontroll finds valid controls whether or not the group is shown.
  GroupKontrollveging->setVisible(false);
}

// In this panel the tag of a control is its row: 1 to 5 for the store places, 6 for what is still
// at the producer and 7 for the sums. The form's distribution functions number the rows 1 to 6 in
// the same way, so a new row must fit into both.
TReceiptStoreTab::TReceiptStoreTab(TRecordBuilder<R>& F)
    : TReceiptPanel(F, TPanelBox::Tab, "¦Lager¦Store¦Lager¦¦", "TabSheetLager"),
      TabSheetLager(static_cast<TMyTabSheet*>(Box())) {
  const int n = Narrow();
  Group("¦Lagerplassering¦Store places¦Lagerplassering¦¦");
  for (int i = 0; i < 5; ++i) {
    // The one-based row goes into names and tags, the zero-based i into the arrays and the record;
    // the first store place is row 1 and LagerRad[0].
    const int row = i + 1;
    // CodeOf only trims the text, so the cut to 12 is made here in the setter before the room code
    // is stored.
    FKRom[i] = CodeOf({[i](const R& r) { return r.LagerRad[i].Rom.get(); },
                       [i](R& r, std::string v) { r.LagerRad[i].Rom.set(Utf8Left(v, 12)); }},
                      "RM", ("FKRom" + N(row)).c_str(), F.CharWidth(12));
    EPos[i] = Whole({[i](const R& r) { return static_cast<std::int32_t>(r.LagerRad[i].Posisjon); },
                     [i](R& r, std::int32_t v) {
                       r.LagerRad[i].Posisjon = static_cast<std::int16_t>(v);
                     }},
                    ("EPos" + N(row)).c_str(), n / 2);
    EAnt[i] = Number({[i](const R& r) { return r.LagerRad[i].Kasser; },
                      [i](R& r, double v) { r.LagerRad[i].Kasser = v; }},
                     ("EAnt" + N(row)).c_str(), n / 2 + 8);
    // Kg is a whole number in the record while the distribution works with decimals, so this edit
    // goes through Kilos: 118.5 is stored as 119.
    EKg[i] = Kilos({[i](const R& r) { return r.LagerRad[i].Kg; },
                    [i](R& r, std::int32_t v) { r.LagerRad[i].Kg = v; }},
                   ("EKg" + N(row)).c_str(), n / 2 + 16);
    DDatoUt[i] = Day({[i](const R& r) { return r.LagerRad[i].DatoUt; },
                      [i](R& r, std::int32_t v) { r.LagerRad[i].DatoUt = v; }},
                     ("DDatoUt" + N(row)).c_str(), n);
    // Only the button is made here; what a click does is left to the form, whose BtnDateOutClick
    // takes the row.
    BtnDateOut[i] = NamedButton(F.Target(), ("BtnDateOut" + N(row)).c_str(), "D", "D", "D");
    BtnDateOut[i]->setFixedWidth(24);
    BtnDateOut[i]->SetLanHints("Setter DatoUt til dagens dato");
    // The last argument turns trimming off, so the remark is stored with its leading and trailing
    // blanks, cut to 30.
    EAnm[i] = Line({[i](const R& r) { return r.LagerRad[i].Kommentar.get(); },
                    [i](R& r, std::string v) { r.LagerRad[i].Kommentar.set(v); }},
                   ("EAnm" + N(row)).c_str(), F.CharWidth(18), 30, false);
    for (QObject* o : std::initializer_list<QObject*>{FKRom[i], EPos[i], EAnt[i], EKg[i],
                                                      DDatoUt[i], BtnDateOut[i], EAnm[i]})
      SetTagOf(o, row);
    Put(row == 1 ? "¦Rom / Pos / Kasser / Kg / Ut / Anm¦Room / Pos / Boxes / Kg / Out / Note"
                   "¦Rom / Pos / Kassar / Kg / Ut / Anm¦¦"
                 : "",
        {FKRom[i], EPos[i], EAnt[i], EKg[i], DDatoUt[i], BtnDateOut[i], EAnm[i]});
  }
  // What remains at the producer is kept in two fields of the delivery itself, not in a store row.
  // Its kg go through Number and are not rounded: 12.5 is passed on as 12.5, where a store row
  // would make it 13.
  EKasserRest = Number(Num(&R::KasserHosProdusent), "EKasserRest", n / 2 + 8);
  EKgRest = Number(Num(&R::KgHosProdusent), "EKgRest", n / 2 + 16);
  SetTagOf(EKasserRest, 6);
  SetTagOf(EKgRest, 6);
  Put("¦Ikke hentet hos produsent¦Remaining at producer¦Ikkje henta hos produsent¦¦",
      {EKasserRest, EKgRest});
  // The sums have no binding. The form has to write them after the rows are filled or changed, and
  // they are not stored from here.
  EKasseSum = NamedEdit(F.Target(), "EKasseSum", n / 2 + 8, eReal);
  EKgSum = NamedEdit(F.Target(), "EKgSum", n / 2 + 16, eReal);
  SetTagOf(EKasseSum, 7);
  SetTagOf(EKgSum, 7);
  Put("Sum", {EKasseSum, EKgSum});

  F.NextColumn();
  Group("¦Datoer¦Dates¦Datoar¦¦");
  DDatoInn = new TMyDateTime(F.Target());
  DDatoInn->setObjectName("DDatoInn");
  F.Bind(
      DDatoInn, [this](const R& r) { DDatoInn->SetDateTime(r.DatoInn); },
      [this](R& r) {
        // Date and time come from one control and are stored as given. Unlike the edits made by
        // Day, this read has no refusing branch.
        r.DatoInn = DDatoInn->GetDateTime();
        return true;
      });
  BtnDatoInn = NamedButton(F.Target(), "BtnDatoInn", "<-", "<-", "<-");
  Put("¦Inn på lager¦Into store¦Inn på lager¦¦", {DDatoInn, BtnDatoInn});
  // The member is called DDatoUt0 but the control's object name is "DDatoUt", without a digit. A
  // search by name must use the latter; "DDatoUt1" to "DDatoUt5" are the dates of the store rows.
  DDatoUt0 = Day(Int(&R::DatoUt), "DDatoUt", n);
  BtnDatoUt = NamedButton(F.Target(), "BtnDatoUt", "<-", "<-", "<-");
  Put("¦Ut av lager¦Out of store¦Ut av lager¦¦", {DDatoUt0, BtnDatoUt});
}

TReceiptPackagingTab::TReceiptPackagingTab(TRecordBuilder<R>& F)
    : TReceiptPanel(F, TPanelBox::Tab, "IFCO", "TabSheetIFCO"),
      TabSheetIFCO(static_cast<TMyTabSheet*>(Box())) {
  // Set once for the panel before its rows are built; the rows below set no tags of their own.
  Tag(Announce);
  Group("¦Innlevering av paller / IFCO¦Delivery of pallets / Ifco¦Innlevering av pallar / IFCO¦¦");
  for (int i = 0; i < 4; ++i) {
    FKKasser[i] = CodeOf(PackagingCode(i), "EM", ("FKKasser" + N(i + 1)).c_str(), Wide());
    EKasser[i] = Whole(PackagingCount(i), ("EKasser" + N(i + 1)).c_str(), Narrow() / 2 + 8);
    Put(i == 0 ? "¦Emballasje / Antall¦Packaging / Count¦Emballasje / Tal¦¦" : "",
        {FKKasser[i], EKasser[i]});
  }
}

// Complaint and rejection share a tab but are tagged for different groups: the complaint's
// controls one by one for Office, the rejection through its group for Reception.
TReceiptComplaintTab::TReceiptComplaintTab(TRecordBuilder<R>& F)
    : TReceiptPanel(F, TPanelBox::Tab, "¦Rekl.¦Compl.¦Rekl.¦¦", "TabSheetRekl"),
      TabSheetRekl(static_cast<TMyTabSheet*>(Box())) {
  const int n = Narrow();
  Group("¦Reklamasjon¦Complaint¦Reklamasjon¦¦");
  ERekRef = Line(Txt(&R::ReklamasjonNr), "ERekRef", n * 2, 20);
  Put("¦Ref.Nr¦Ref.No.¦Ref.Nr¦¦", {ERekRef});
  ERekKg = Number(Num(&R::ReklamasjonKg), "ERekKg", n);
  Put("Kg", {ERekKg});
  MRekNote = Memo(Txt(&R::ReklamasjonNotat), "MRekNote");
  Put("¦Merknad¦Note¦Merknad¦¦", {MRekNote});
  for (QWidget* w : std::initializer_list<QWidget*>{ERekRef, ERekKg, MRekNote})
    SetTagOf(w, Office);

  F.NextColumn();
  GroupVraket = Group("¦VRAKET¦REJECTED¦VRAKA¦¦");
  GroupVraket->setObjectName("GroupVraket");
  GroupVraket->SetTag(Reception);
  // The tick, the date, the reason and the name are four separate bindings. Ticking the box fills
  // none of the others here; that is for the form's click handler.
  CVraket = Flag("¦VRAKET¦REJECTED¦VRAKA¦¦", &R::Vraket, "CVraket");
  DVraket = Day(Int(&R::VraketDato), "DVraket", n);
  Put("¦Dato¦Date¦Dato¦¦", {DVraket});
  EVraketGrunn = Line(Txt(&R::VraketGrunn), "EVraketGrunn", Wide(), 100);
  Put("¦Grunn¦Reason¦Grunn¦¦", {EVraketGrunn});
  EVraketAv = Line(Txt(&R::VraketAv), "EVraketAv", n * 2, 30);
  Put("¦Av¦By¦Av¦¦", {EVraketAv});
  Add("", NamedLabel(F.Target(), "", "Levering som er vraket kommer ikke til avrekning",
                     "Delivery which is rejected will not be payed",
                     "Levering som er vraka kjem ikkje til avrekning"));
}

TReceiptHomePackedTab::TReceiptHomePackedTab(TRecordBuilder<R>& F)
    : TReceiptPanel(F, TPanelBox::Tab, "HeimePK", "TabSheetHeimePK"),
      TabSheetHeimePK(static_cast<TMyTabSheet*>(Box())) {
  const int n = Narrow();
  Group("¦Om levering er hjemmepakket skal den avregnes som¦Payed as (if home packed)"
        "¦Om levering er heimepakka skal den avreknast som¦¦");
  // The price groups and the item are chosen in searches: the form shows
  // and takes them.
  EPrisGruppe1 = NamedEdit(F.Target(), "EPrisGruppe1", Wide());
  // Only the first group's share is stored. The second is derived from it as 100 minus this value,
  // so a stored 70 shows 30 in the row below and the two always add up to 100 when a record is
  // filled in.
  EPr1 = Number(Num(&R::PrisGruppe1Andel), "EPr1", n / 2 + 8);
  Put("¦Hovedprisgruppe / Andel¦Main Price Group / Part¦Hovudprisgruppe / Del¦¦",
      {EPrisGruppe1, EPr1});
  EPrisGruppe2 = NamedEdit(F.Target(), "EPrisGruppe2", Wide());
  // The rest of the share is the second group's.
  EPr2 = Shown([](const R& r) { return 100 - r.PrisGruppe1Andel; }, "EPr2", n / 2 + 8);
  Put("¦Underprisgruppe¦Sub price group¦Underprisgruppe¦¦", {EPrisGruppe2, EPr2});

  F.NextColumn();
  Group("¦Kobling mot ferdigvarelager¦Link to finished items¦Kopling mot ferdigvarelager¦¦");
  // Like the two price-group edits, this one has no binding: the form shows the chosen item and
  // puts it into the record itself. The number of units below is bound as usual.
  EVare = NamedEdit(F.Target(), "EVare", n * 2);
  Put("¦Ferdigvare¦Product¦Ferdigvare¦¦", {EVare});
  EVareAnt = Whole(Int(&R::AntVarer), "EVareAnt", n);
  Put("¦Antall¦Units¦Tal¦¦", {EVareAnt});
  Group("¦Ompakket / Flowpakket¦Repacked¦Ompakka / Flowpakka¦¦");
  DLotNr = Day(Int(&R::LotDato), "DLotNr", n);
  Put("¦Dato¦Date¦Dato¦¦", {DLotNr});
  ELotNr = Whole(Int(&R::LotNr), "ELotNr", n);
  Put("¦LotNr¦LotNo¦LotNr¦¦", {ELotNr});
}

// The settlement fields in the first column are bound both ways, while the grading figures in the
// other two are display only, except for the manual override.
TReceiptAdmTab::TReceiptAdmTab(TRecordBuilder<R>& F)
    : TReceiptPanel(F, TPanelBox::Tab, "Adm", "TabSheetAdm"),
      TabSheetAdm(static_cast<TMyTabSheet*>(Box())) {
  const int n = Narrow();
  Group("¦Avregning¦Settlement¦Avrekning¦¦");
  DAvrekna = Day(Int(&R::AvregnetDato), "DAvrekna", n);
  Put("¦Avregnet/Overført¦Invoiced/Transferred¦Avrekna/Overført¦¦", {DAvrekna});
  EAvrekNr = Whole(Int(&R::AvregningNr), "EAvrekNr", n);
  Put("¦Avregningsnr¦PaymentNo¦Avrekningsnr¦¦", {EAvrekNr});
  EAvrekFp = Whole(Int(&R::AvregningFp), "EAvrekFp", n);
  LAvrekFp = Put("¦Avregningsfp¦PaymentFp¦Avrekningsfp¦¦", {EAvrekFp});
  EBilNr = Line(Txt(&R::BilNr), "EBilNr", n, 10);
  Put("¦Bil Nr¦Car No¦Bil Nr¦¦", {EBilNr});
  EKrAvrekna = Number(Num(&R::BelopAvregnet), "EKrAvrekna", n);
  Put("¦Avregnet¦Payed¦Avrekna¦¦", {EKrAvrekna});
  EKrTrekk = Number(Num(&R::Trekk), "EKrTrekk", n);
  Put("¦Trekk¦Costs¦Trekk¦¦", {EKrTrekk});
  for (QWidget* w : std::initializer_list<QWidget*>{DAvrekna, EAvrekNr, EAvrekFp, EBilNr,
                                                    EKrAvrekna, EKrTrekk})
    SetTagOf(w, Office);

  // What grading found is shown; only the manual override is typed.
  F.NextColumn();
  Group("¦Sortering¦Sorting¦Sortering¦¦");
  ESortProsent = Shown([](const R& r) { return r.SorteringsProsent; }, "ESortProsent", n);
  Put("¦Sorteringsprosent¦Sorting procent¦Sorteringsprosent¦¦", {ESortProsent});
  // The caption gives the formula, but nothing is calculated here: the edit shows the percentage
  // already stored in the delivery. Changed kg figures appear in it only once that field has been
  // updated and the record is shown again.
  ESortProsentAlt1 =
      Shown([](const R& r) { return r.SorteringsProsentAlt1; }, "ESortProsentAlt1", n);
  Put("ALT1: KgPalle / (KgPalle + KgUtkast)", {ESortProsentAlt1});
  ESortProsentAlt2 =
      Shown([](const R& r) { return r.SorteringsProsentAlt2; }, "ESortProsentAlt2", n);
  Put("ALT2: KgPalle / Levering Kg", {ESortProsentAlt2});
  // Bound with Number, so it is read back into a field of its own and leaves the calculated
  // percentages as they are.
  ESortProsentOverride = Number(Num(&R::SorteringsProsentManuell), "ESortProsentOverride", n);
  Put("¦Manuell overstyring¦Manual ovverride¦Manuell overstyring¦¦", {ESortProsentOverride});

  F.NextColumn();
  Group("Kg");
  EKgSorted = Shown([](const R& r) { return r.KgSortert; }, "EKgSorted", n);
  Put("Sortert", {EKgSorted});
  // The two classes are added for display: 300 and 150 show 450. A sum could not be split back
  // into its two fields, so it has to stay display only.
  EKgKonsum = Shown([](const R& r) { return r.KgKlasse1 + r.KgKlasse2; }, "EKgKonsum", n);
  Put("Kl1+kl2", {EKgKonsum});
  EKgUtkast = Shown([](const R& r) { return r.KgVrak; }, "EKgUtkast", n);
  Put("Utkast", {EKgUtkast});
  EKgPalle = Shown([](const R& r) { return r.KgPaPaller; }, "EKgPalle", n);
  Put("¦På palle¦On pallets¦På pall¦¦", {EKgPalle});
  // All elements here are of one type, so the plain braced list is enough. The override carries
  // the same tag as the display-only figures, so a rule applied by this tag reaches it too.
  for (TMyEdit* e : {ESortProsent, ESortProsentAlt1, ESortProsentAlt2, ESortProsentOverride,
                     EKgSorted, EKgKonsum, EKgUtkast, EKgPalle})
    e->SetTag(Reception);
}
