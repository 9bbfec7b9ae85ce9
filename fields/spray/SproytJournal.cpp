// The spraying journal's table operations: new and copied treatments, the
// edit-form choice, the printout, the tank table and the server functions of
// the treatment and link tables.
#include "fields/MySproyt.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/print/PrintTables.h"
#include "ui/print/uPrintBase.h"

namespace {

// The link table's list of a treatment's fields, one line each (view type 0).
constexpr std::int16_t kSproytLinkFieldsForPrint = 1013;

// Request 55 on a spraying table; false when the table is not bound, the
// exchange failed or the server refused the function.
bool SproytJournalQuery(const TdbView& T, std::int16_t Fn, std::int32_t& I1, std::int32_t& I2,
                        std::int32_t& I3, std::string& S1, std::string& S2, std::string& S3) {
  // Without a connection or a bound table nothing is sent, and the arguments keep what the caller
  // put in.
  if (!dBLink || T.TableNo <= 0) return false;
  // The integers and strings go both ways: they carry the request and come back holding the
  // answer. The link's result is looked at only after the exchange itself succeeded.
  return dBLink->QueryDataBase(T.TableNo, Fn, I1, I2, I3, S1, S2, S3) &&
         dBLink->LastQueryResult > 0;
}

// Text that does not parse counts as 0, so a missing value in an answer does not stop the rest
// from being read. SproytJournalInt does the same for whole numbers.
double SproytJournalNumber(const std::string& Text) {
  double v = 0;
  return ParseFloatText(Text, v) ? v : 0;
}

std::int32_t SproytJournalInt(const std::string& Text) {
  std::int32_t v = 0;
  return ParseIntText(Text, v) ? v : 0;
}

// Started this hour, finished two hours later, the clock going round at
// midnight (23 gives 1).
void SproytJournalSetHours(TSproytRecord& R) {
  R.TimeStart = HourNow();
  R.TimeSlutt = (R.TimeStart + 2) % 24;
}

// The grower's first sprayer and his water per daa from his member record.
void SproytJournalTakeSprayer(std::int32_t MedlemFp, TSproytRecord& R) {
  // Without a grower or his record the treatment is left as it was; the caller is not told.
  if (!dBMedlem || MedlemFp <= 0) return;
  auto m = std::make_unique<TMedlemRecord>();
  if (!dBMedlem->GetRecord(MedlemFp, m.get())) return;
  // Only the first sprayer is used. The tank volume and the three outputs come from it, while the
  // litres per daa belong to the member himself.
  const TMedlemSproyte& s = m->Sproyter[0];
  R.TankVolum = s.TankVolum;
  R.Ytelse0 = s.LiterAlleOpne;
  R.Ytelse1 = s.LiterEnStengt;
  R.Ytelse2 = s.LiterToStengt;
  R.LiterPrDaa = m->LiterPrDa;
}

}  // namespace

// The grower's name, a space and the title, at most 71 bytes long.
void TdBSproyt::GetRecordText(const void* Record, std::string& Text) {
  const auto* r = static_cast<const TSproytRecord*>(Record);
  Text = r->MedlemNavn.get() + " " + r->Tittel.get();
  if (Text.size() > 71) Text.resize(71);
}
// Lets the base class set up the record, then lays the journal's defaults over it. The grower
// comes first, because the name of who did the treatment is copied from him further down.
bool TdBSproyt::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  std::string filter = FilterText;
  // Cut to the longest filter allowed before the base class gets it; FilterText itself is not
  // changed.
  if (filter.size() > MaxFilterLength) filter.resize(MaxFilterLength);
  if (!TdbView::InitNewRecord(filter, Record, View) || !Record) return false;
  auto* r = static_cast<TSproytRecord*>(Record);
  // Made in a grower's spraying overview: that grower and his sprayer.
  TSproytOversiktDefaults grower;
  // The hook may be unset, so that is tested before it is called. When it is unset or answers
  // false, the fields of the grower and his sprayer keep what the base class gave them.
  if (View && OverviewDefaults().IsSet() && OverviewDefaults()(View, grower)) {
    r->MedlemsNr = grower.MedlemsNr;
    r->MedlemFp = grower.MedlemFp;
    r->MedlemNavn.set(grower.Navn);
    SproytJournalTakeSprayer(grower.MedlemFp, *r);
  }
  r->AlternativVurdert = 1;
  r->Dato = TodayDayNumber();
  if (dBMedlem) r->Hovedgruppe.set(dBMedlem->GetDefaultHovedGruppe());
  // Must come after the grower's name has been set above; otherwise the name copied here would be
  // the earlier one.
  r->BehandletAv.set(r->MedlemNavn.get());
  r->Taakesproyte = 1;
  r->KonsFaktor = 1.0f;
  r->LiterVann = 0;
  SproytJournalSetHours(*r);
  r->HenteFrist = 0;
  r->HandteringsFrist = 0;
  r->JobType = SproytType::Plantevern;
  // Mixing in water and the water requirement start as ticked, like AlternativVurdert above; the
  // user has to clear them where they do not apply.
  r->BlandetIVann = 1;
  r->VannKravFulgt = 1;
  return true;
}
// Makes a copied treatment one of its own: it gets a number if it has none, today's date and the
// current hours, the overview's sprayer outputs, and the field links of SourceFp. If it cannot be
// numbered, nothing more is done.
void TdBSproyt::PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) {
  if (!Record) return;
  auto* r = static_cast<TSproytRecord*>(Record);
  // The copy needs its own number before the fields can be linked to it.
  if (r->Header.RecNo <= 0 && !WriteKeepLock(Record)) return;
  // The date, hours and outputs are set after the numbering write, so they stand only in Record
  // until it is written again.
  r->Dato = TodayDayNumber();
  SproytJournalSetHours(*r);
  TSproytOversiktDefaults overview;
  if (View && OverviewDefaults().IsSet() && OverviewDefaults()(View, overview)) {
    // Only the three outputs are taken from the overview; the tank volume and the litres per daa
    // stay those of the copied treatment.
    r->Ytelse0 = overview.Ytelse0;
    r->Ytelse1 = overview.Ytelse1;
    r->Ytelse2 = overview.Ytelse2;
  }
  if (dBSproytLink && SourceFp > 0 && r->Header.RecNo > 0) {
    // The first number is the treatment that receives the links, the second the one they are read
    // from. Swapping them would copy in the wrong direction. The outcome is not passed on to the
    // caller.
    std::int32_t i1 = r->Header.RecNo, i2 = SourceFp, i3 = 0;
    std::string s1, s2, s3;
    SproytJournalQuery(*dBSproytLink, SproytLinkFn::CopyLinks, i1, i2, i3, s1, s2, s3);
  }
}
TRecordEditForm* TdBSproyt::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                           std::int32_t Left, std::int16_t TableNo, void* Record,
                                           const std::string& Caption) {
  // The setting picks one of two slots. If no form was installed in that slot, the base class
  // makes the form; the other treatment form is not tried.
  auto& maker = ExtendedJournal() ? EditFormMaker2() : EditFormMaker();
  if (!maker.IsSet()) return TdbView::CreateEditForm(Owner, View, Top, Left, TableNo, Record, Caption);
  return maker(Owner, View, this, TableNo, Record, Caption);
}
TEditFormMakerSlot<TdBSproyt>& TdBSproyt::EditFormMaker2() {
  // A static inside the function is created at the first call, so the slot exists whenever
  // registration code asks for it, whatever the order of start-up.
  static TEditFormMakerSlot<TdBSproyt> slot("TdBSproyt::EditFormMaker2");
  return slot;
}
namespace {
// 0 not known yet, 1 off, 2 on.
int sproytExtendedJournal = 0;
}
// The system settings' flag for spraying mixes by area, read once from the
// server the first time it is asked for (while connected).
bool TdBSproyt::ExtendedJournal() {
  // Only a successful answer is remembered. While the link is missing or the request fails, the
  // state stays 0, the function answers false and the next call asks again.
  if (sproytExtendedJournal == 0 && dBLink) {
    auto config = std::make_unique<TSystemConfigRecord>();
    // Zeroed first, so that a part the answer does not fill reads as 0 and not as leftover memory.
    std::memset(static_cast<void*>(config.get()), 0, sizeof *config);
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    if (dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, config.get(),
                               static_cast<std::int32_t>(sizeof *config)) &&
        dBLink->LastQueryResult > 0)
      sproytExtendedJournal = config->BlandEtterDa != 0 ? 2 : 1;
  }
  return sproytExtendedJournal == 2;
}
// Sets the remembered state directly, so ExtendedJournal then answers from it without asking the
// server.
void TdBSproyt::SetExtendedJournal(bool On) { sproytExtendedJournal = On ? 2 : 1; }
THookSlot<bool(TLinkView*, TSproytOversiktDefaults&)>& TdBSproyt::OverviewDefaults() {
  static THookSlot<bool(TLinkView*, TSproytOversiktDefaults&)> slot("TdBSproyt::OverviewDefaults");
  return slot;
}
bool TdBSproyt::CanEdit(TRecordEditForm*, TLinkView*, const void*, std::string& Reason) {
  // No treatment is refused here, so a reason left from an earlier question is cleared.
  Reason.clear();
  return true;
}
bool TdBSproyt::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title.clear();
  Body.clear();
  return true;
}
namespace {

// An hour of 7 becomes "07", while 10 stays "10".
std::string SproytPrintTwoDigits(std::int32_t V) {
  std::string t = std::to_string(V);
  return t.size() < 2 ? "0" + t : t;
}

// The effect a treatment of this type is judged by (spraying, weeding and
// other).
bool SproytPrintHasEffect(std::int32_t Type) {
  // A type not listed here gets no effect line on the printout. A new type that is judged by its
  // effect must be added.
  switch (Type) {
    case SproytType::Plantevern:
    case SproytType::UgrasFlate:
    case SproytType::UgrasRad:
    case SproytType::UgrasFlekk:
    case SproytType::UgrasMekanisk:
    case SproytType::Anna:
      return true;
    default:
      return false;
  }
}

// Two check boxes side by side; the Y below the lower.
double SproytPrintBoxPair(TPrintbase& P, const char* Left, bool LeftOn, const char* Right,
                          bool RightOn, double Y) {
  double y = P.PrintCheckBox(P.LanText(Left), LeftOn, 100, Y);
  // Without a right text only the left box is printed. Both boxes start at the same Y, so the
  // larger result is where the next pair can begin.
  if (Right) y = std::max(y, P.PrintCheckBox(P.LanText(Right), RightOn, 143, Y));
  return y;
}

double SproytPrintTable(TPrintbase& P, TStrFpList& List, double Y) {
  // Tables need a TPrintTables. With another printer the table is left out and Y comes back
  // unchanged, so what follows moves up.
  auto* tables = dynamic_cast<TPrintTables*>(&P);
  if (!tables) return Y;
  return tables->PrintTable("", List, 3, Y, 0, false, 0, false, false, false);
}

}  // namespace

// Prints one treatment on a page: two columns that start at the same height, then the note, the
// products, the tank plan and the fields across the width. The result is false after a full
// printout as well as after an early return, so it does not tell whether anything was printed.
bool TdBSproyt::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  // The printout corrects its own copy; the caller's record stays as it is.
  TSproytRecord r;
  std::memcpy(static_cast<void*>(&r), Record, sizeof r);
  // The negated test also catches NaN. The factor is divided by further down, as is the amount
  // divisor, so both are made usable here.
  if (!(r.KonsFaktor >= 0.001f)) r.KonsFaktor = 1.0f;
  if (r.MengdeDivisor < 1) r.MengdeDivisor = 1;
  // The texts hold their languages separated by "¦", in the order Bokmål, English, Nynorsk;
  // LanText picks the one for the printout.
  auto L = [p](const char* Text) { return p->LanText(Text); };
  const std::string days = " " + L("¦dager¦days¦dagar");

  p->Title = SprayTypeText(p->PrintLanguage, r.JobType);
  // Both columns start at this height, just below the header.
  const double y0 = p->PrintHeader();
  p->SetFontSize(13);
  p->SetBold(true);

  // The grower, the day and what was done.
  double y = y0;
  y = p->PrintLabelValue(L("¦Produsent¦Producer¦Produsent"),
                         std::to_string(r.MedlemsNr) + " - " + r.MedlemNavn.get(), 3, y, 34) + 0.5;
  y = p->PrintLabelValue(L("¦Dato¦Date¦Dato"), DateText(true, true, r.Dato), 3, y, 34);
  y = p->PrintLabelValue(L("¦Gruppe¦Group¦Gruppe"), r.Hovedgruppe.get(), 3, y, 34) + 2;
  y = p->PrintLabelValue(L("¦Behandlet av¦Treated by¦Behandla av"), r.BehandletAv.get(), 3, y, 34);
  y = p->PrintLabelValue(L("¦Beskrivelse¦Description¦Beskrivelse"), r.Tittel.get(), 3, y, 34);
  y = p->PrintLabelValue(L("¦Skadegjører¦Cause¦Skadegjerar"), r.Skadegjorer.get(), 3, y, 34);
  y = p->PrintLabelValue(L("¦Begrunnelse¦Reason¦Grunngjeving"), r.Begrunnelse.get(), 3, y, 34) + 0.5;
  y = p->PrintCheckBox(L("¦Andre alternativ enn sprøyting er vurdert¦Alteratives to chemical treatment are considered"),
                       r.AlternativVurdert != 0, 3, y);
  y = p->PrintCheckBox(L("¦Krav til tiltak mot bekk/vatn  er følgd¦Avoiding rivers / water "),
                       r.VannKravFulgt != 0, 3, y) + 2;
  // The end of the left column so far; the fluid and area lines go on from here once the right
  // column is done.
  const double y1 = y;

  // Time, weather and the delays.
  y = y0;
  // The right column, at 100 across, starts again from the top height y0.
  y = p->PrintLabelValue(L("¦Tidspunkt¦Time¦Tidspunkt"),
                         SproytPrintTwoDigits(r.TimeStart) + ":00 - " +
                             SproytPrintTwoDigits(r.TimeSlutt) + ":00",
                         100, y, 39);
  y = p->PrintLabelValue(L("¦Temperatur¦Temperature¦Temperatur"),
                         std::to_string(r.Temperatur) + " " + L("¦grader¦degrees¦grader"), 100, y, 39);
  y = p->PrintLabelValue(L("¦Vindretning¦Wind direction¦Vindretning"),
                         CompassDirText(r.VindRetning, p->PrintLanguage), 100, y, 39);
  y = p->PrintLabelValue(L("¦Vindhastighet¦Wind speed¦Vindstyrke"),
                         std::to_string(r.VindStyrke) + " " + L("¦m/s¦m/s¦m/s"), 100, y, 39) + 2;
  y = p->PrintLabelValue(L("¦HandteringsFrist¦Handling delay¦HandteringsFrist"),
                         std::to_string(r.HandteringsFrist) + days, 100, y, 39);
  y = p->PrintLabelValue(L("¦Hentefrist¦Picking delay¦Hentefrist"),
                         std::to_string(r.HenteFrist) + days, 100, y, 39);
  // The dates are day numbers, so the delay is simply added: a treatment on 1 June with a delay of
  // 7 days gives 8 June.
  y = p->PrintLabelValue(L("¦Første hentedato¦First day of harvesting¦Fyrste hentedato"),
                         DateText(true, true, r.Dato + r.HenteFrist), 100, y, 39) + 2;
  y = SproytPrintBoxPair(*p, "¦Sol¦Sunny¦Sol", r.Sol, "¦Forebyggende¦Preventive¦Forebyggjande",
                         r.Forebyggende, y);
  y = SproytPrintBoxPair(*p, "¦Skyet¦Cloudy¦Skya", r.Skyet, "¦Kurativ¦Curing¦Kurativ", r.Kurativ, y);
  y = SproytPrintBoxPair(*p, "¦Regn¦Rain¦Regn", r.Regn, nullptr, false, y) + 2;
  y = SproytPrintBoxPair(*p, "¦Tett Traktor¦Closed tractor¦Tett traktor", r.TettTraktor,
                         "¦Tåkesprøyte¦Fogsprayer¦Tåkesprøyte", r.Taakesproyte, y);
  y = SproytPrintBoxPair(*p, "¦Hansker¦Gloves¦Hanskar", r.Hansker, "¦Rifle¦Rifle¦Rifle", r.Rifle, y);
  y = SproytPrintBoxPair(*p, "¦Støvler¦Boots¦Støvlar", r.Stovler, "¦Spreder¦Mechanical¦Spredar",
                         r.Spreder, y);
  y = SproytPrintBoxPair(*p, "¦Maske¦Mask¦Maske", r.Maske,
                         "¦Manuell (hand)¦Manual (hand)¦Manuell (hand)", r.Manuell, y);
  y = SproytPrintBoxPair(*p, "¦Briller¦Goggles¦Briller", r.Briller, "¦Sprøyte m/bom¦Sprayer w/boom",
                         r.SproyteMedBom, y);
  y = SproytPrintBoxPair(*p, "¦Verneklær¦Protective clothing¦Verneklede", r.Verneklaer, nullptr,
                         false, y);
  // The end of the right column. The note later starts below the lower of the two columns, so that
  // it cannot run into either.
  const double y2 = y;

  // Fluid and area.
  const double factor = r.KonsFaktor;
  y = y1;
  // The concentration factor is printed only when the extended journal is off, but the litres
  // below are divided by it in both cases.
  if (!ExtendedJournal())
    y = p->PrintLabelValue(L("¦Kons.Faktor¦Concentration¦Kons.Faktor"), FloatText(1, factor), 3, y, 34);
  // The stored litres are divided by the factor: 1000 litres at factor 2 are printed as 500.
  y = p->PrintLabelValue(L("¦Væske mengd¦Amount water¦Væske mengd"),
                         FloatText(0, r.LiterVann / factor) + " l", 3, y, 34);
  y = p->PrintLabelValue(L("¦Rad lengd¦Row length¦Rad lengd"), FloatText(1, r.RadLengde) + " m", 3, y, 34);
  y = p->PrintLabelValue(L("¦Areal¦Area¦Areal"), FloatText(1, r.Areal) + " da", 3, y, 34);
  y = p->PrintLabelValue(L("¦Væske pr 100m¦Fluid pr 100m¦Væske pr 100m"),
                         FloatText(0, r.LiterPr100m / factor) + " l", 3, y, 34);
  y = p->PrintLabelValue(L("¦Væske pr daa¦Fluid pr daa¦Væske pr daa"),
                         FloatText(0, r.LiterPrDaa / factor) + " l", 3, y, 34) + 2;
  if (SproytPrintHasEffect(r.JobType)) {
    static const char* const effects[] = {"", "¦God¦Good¦¦", "¦Middels¦Medium¦¦", "¦Dårlig¦Bad¦¦"};
    // The range test protects the index into effects. A value of 0 or outside 1 to 3 prints the
    // label without a value.
    const std::string effect = r.Effekt >= 1 && r.Effekt <= 3 ? L(effects[r.Effekt]) : std::string();
    y = p->PrintLabelValue(L("¦Effekt av behandling¦Threatment Effect"), effect, 3, y + 2, 0);
  }

  // The note.
  y = std::max(y2, y) + 5;
  p->SetBold(true);
  p->PrintAt(L("¦Anmerk¦Note¦Anmerk"), 0, 3, y, -1);
  p->SetBold(false);
  // The note is wrapped, so its height depends on the text; the products start from the height it
  // returns.
  y = p->PrintWrapped(r.Anmerk.get(), 37, y, 150) + 5;

  // The products in mixing order.
  p->SetBold(true);
  y = p->PrintAt(L(r.MengdeDivisor == 1
                       ? "¦Middel i blandingsrekkefølge (kg)¦Ingredience in mixing order (kg)¦¦"
                       : "¦Middel i blandingsrekkefølge (ml/gr)¦Ingredience in mixing order (ml/gr)¦¦"),
                 0, 3, y, -1);
  static const char* const titles[] = {"Mengd", "pr100m", "prDaa", "prTre", "Kr"};
  double below = y;
  // Five columns, each 22 wide, start at 73, 95, 117, 139 and 161. The rows below use the same
  // positions, so both must be changed together.
  for (int c = 0; c < 5; ++c) below = std::max(below, p->PrintRight(titles[c], 73 + 22 * c, y, 22));
  y = below + 1;
  p->DrawLine(3, y, p->PrintableWidth() - 3, y, 0.1);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);
  // Divisor 1 means that amounts are in kg and need a decimal; ml and grams are printed whole.
  const std::int32_t amountDecimals = r.MengdeDivisor == 1 ? 1 : 0;
  // One pass over the rows for each place in the mixing order, which sorts the printout without
  // moving the record's rows. Rows with the same place keep their order in the record. A row needs
  // a name and a place from 0 to 10 to be printed.
  for (std::int32_t order = 0; order <= 10; ++order) {
    for (const TSproytMiddel& m : r.Middel) {
      if (m.BlandeRekkefolge != order || !StrNotBlank(m.Navn.get())) continue;
      p->PrintClipped(m.Navn.get(), 3, y, 3 + 69);
      p->PrintFloatRight(amountDecimals, 73, y, 22, m.Mengde);
      p->PrintFloatRight(amountDecimals, 95, y, 22, m.Pr100m);
      p->PrintFloatRight(amountDecimals, 117, y, 22, m.PrDaa);
      p->PrintFloatRight(3, 139, y, 22, m.PrTre);
      // The price applies to the large unit and the amount may be in the small one: a price of 250
      // with 400 grams and divisor 1000 gives 100.
      p->PrintFloatRight(0, 161, y, 22, static_cast<double>(m.Pris) * m.Mengde / r.MengdeDivisor);
      y += p->LineHeight() + 1;
    }
  }

  // The tank plan and the fields.
  y += 10;
  p->SetFontSize(12);
  p->SetBold(false);
  TStrFpList tanks;
  // The plan is built from the corrected copy, so it uses the same factor as the litres printed
  // above.
  BuildTankTable(r, tanks);
  y = SproytPrintTable(*p, tanks, y) + 5;
  TStrFpList fields;
  // The fields are stored as links to the treatment's number, so an unnumbered treatment has none
  // to ask for. If the list cannot be fetched, its table is left out.
  if (dBSproytLink && dBSproytLink->TableNo > 0 && r.Header.RecNo > 0 &&
      dBSproytLink->RequestList(0, kSproytLinkFieldsForPrint, 1, r.Header.RecNo, 0, 0, "",
                                fields, false))
    y = SproytPrintTable(*p, fields, y);
  // Leaves the printer's position below the last table, for whatever is printed next.
  p->CurrentY = y;
  return false;
}
std::int32_t TdBSproyt::CountTreatments(std::int32_t FromDay, std::int32_t ToDay,
                                        std::int32_t MedlemFp, std::int32_t Number,
                                        const std::string& Text) {
  // The member goes out in the first integer, which comes back holding the count. The number
  // travels as text in the second string, as the three integers are taken. A failed request also
  // gives 0, so 0 does not prove that there are no treatments.
  std::int32_t i1 = MedlemFp, i2 = FromDay, i3 = ToDay;
  std::string s1 = Text, s2 = std::to_string(Number), s3;
  if (!SproytJournalQuery(*this, SproytFn::CountOfMember, i1, i2, i3, s1, s2, s3)) return 0;
  return i1;
}

// Asks the server for the content of the stored treatment, so changes made in a form must be
// written first to count. An unnumbered treatment or a refused request gives the default-made
// result.
TSproytGjodselInnhold TdBSproyt::GetFertilizerContent(std::int32_t Fp) {
  TSproytGjodselInnhold out;
  if (Fp <= 0 || !dBLink || TableNo <= 0) return out;
  std::uint8_t buffer[48] = {};
  std::int32_t i1 = Fp, i2 = 0;
  std::string text;
  // Request 59 has no result of its own on the link: a refusal comes back
  // with the integers cleared and its reason in the text.
  if (!dBLink->QueryDatabase2(TableNo, SproytFn::FertilizerContent, i1, i2, text, buffer,
                              sizeof buffer) ||
      i1 != Fp || !text.empty())
    return out;
  float v[6];
  // Only the first six floats of the buffer are used, in the fixed order assigned below. They are
  // copied out instead of read through a cast pointer, which would break the aliasing rules.
  std::memcpy(v, buffer, sizeof v);
  out.NitrogenNO3 = v[0];
  out.NitrogenNH4 = v[1];
  out.NitrogenTotal = v[2];
  out.Fosfor = v[3];
  out.Kalium = v[4];
  out.Kalsium = v[5];
  return out;
}

void TdBSproyt::GetFertigationWater(std::int32_t Fp, std::int32_t& LiterPrDag,
                                    std::int32_t& MaxLiterPrTime) {
  // Both results are zeroed before anything can fail, so after a refusal the caller sees 0 and not
  // old values.
  LiterPrDag = MaxLiterPrTime = 0;
  if (Fp < 1) return;
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!SproytJournalQuery(*this, SproytFn::FertigationWater, i1, i2, i3, s1, s2, s3)) return;
  LiterPrDag = i1;
  MaxLiterPrTime = i2;
}

// Splits the fluid into full tanks and a last partial one, sharing each product by the litres in
// the tank. 1500 litres at factor 1 and a tank of 600 give 600, 600 and 300; a product amount of
// 3000 becomes 1200, 1200 and 600.
void TdBSproyt::BuildTankTable(const TSproytRecord& Record, TStrFpList& List) {
  // A factor of 1 or less, or NaN, counts as 1, so the fluid is never more than the stored litres.
  const double factor = Record.KonsFaktor > 1 ? Record.KonsFaktor : 1.0;
  // At least five product columns: up to the last named of slots 5-9.
  int last = 4;
  // Searched from the end, so the first named slot found is the last one in use. Blank slots
  // before it keep their columns: with slot 7 named, slots 0 to 7 are shown.
  for (int i = SproytMiddelRader - 1; i >= 5; --i) {
    if (StrNotBlank(Record.Middel[i].Navn.get())) {
      last = i;
      break;
    }
  }
  List.Clear();
  // One header entry for each column, separated by line breaks. The lines below are put together
  // in the same order, so a new column must be added in both places.
  std::string header = "JF05Tank\r\nJF05Liter";
  for (int i = 0; i <= last; ++i) header += "\r\nJF11" + Record.Middel[i].Navn.get();
  List.SetHeader(header);
  const double total = Record.LiterVann;
  double fluid = total / factor;
  // Without fluid the list holds only its header. The return also keeps the division by total
  // below from meeting zero.
  if (fluid <= 0) return;
  // A volume below 5 is taken as not filled in and replaced by 600. As the tank is then at least
  // 5, each round uses up fluid and the loop ends.
  const double tank = Record.TankVolum < 5 ? 600.0 : static_cast<double>(Record.TankVolum);
  for (int n = 1; fluid > 0; ++n) {
    const double litres = std::min(fluid, tank);
    // The last tank takes exactly what is left, so the fluid becomes 0 and not a small remainder
    // that would start another tank.
    fluid -= litres;
    std::string line = std::to_string(n) + "\r\n" + FloatText(0, litres);
    // The factor makes up for the smaller volume, so that the shares add up to the whole amount.
    // With 1500 litres at factor 2 the fluid is 750; a tank of 600 gets 3000 x 600 x 2 / 1500 =
    // 2400, and the last 150 litres get 600.
    for (int i = 0; i <= last; ++i)
      line += "\r\n" + FloatText(0, Record.Middel[i].Mengde * litres * factor / total);
    List.AddLine(line, 0);
  }
}

TRecordEditForm* TdBSproytLink::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t, std::int32_t,
                                               std::int16_t, void*, const std::string&) {
  // Links have no edit form of their own; callers get null.
  return nullptr;
}
bool TdBSproytLink::GetFieldLinks(std::int32_t SproytFp, std::string& Text) {
  // Emptied before the request, so a failure leaves no old links in Text. The result tells a
  // failed request from a treatment without fields, as Text is empty in both cases.
  Text.clear();
  std::int32_t i1 = SproytFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!SproytJournalQuery(*this, SproytLinkFn::FieldsOf, i1, i2, i3, s1, s2, s3)) return false;
  Text = s1;
  return true;
}

void TdBSproytLink::SetFieldLinks(std::int32_t SproytFp, std::int32_t Day,
                                  const std::string& FieldText) {
  // The same server function as in SetFieldLinksWithSums, but the sums that come back are dropped
  // and a refusal is not reported.
  std::int32_t i1 = SproytFp, i2 = Day, i3 = 0;
  std::string s1 = FieldText, s2, s3;
  SproytJournalQuery(*this, SproytLinkFn::SetLinks, i1, i2, i3, s1, s2, s3);
}

void TdBSproytLink::SetFieldLinksWithSums(std::int32_t SproytFp, std::int32_t Day,
                                          const std::string& FieldText, double& Areal,
                                          double& StripeAreal, double& RadLengde,
                                          std::int32_t& AntTre, std::int32_t& Minutter) {
  // Cleared first, so a refused request leaves all five sums at 0.
  Areal = StripeAreal = RadLengde = 0;
  AntTre = Minutter = 0;
  std::int32_t i1 = SproytFp, i2 = Day, i3 = 0;
  std::string s1 = FieldText, s2, s3;
  if (!SproytJournalQuery(*this, SproytLinkFn::SetLinks, i1, i2, i3, s1, s2, s3)) return;
  // "area|stripe area|row length|trees|minutes"; a missing value reads 0.
  std::string rest = s1;
  // TakeField cuts the front value off rest at each call, so these lines must stay in the order of
  // the answer. "12.5|3|4200|800|90" gives area 12.5, row length 4200 and 90 minutes.
  Areal = SproytJournalNumber(TakeField(rest, U'|'));
  StripeAreal = SproytJournalNumber(TakeField(rest, U'|'));
  RadLengde = SproytJournalNumber(TakeField(rest, U'|'));
  AntTre = SproytJournalInt(TakeField(rest, U'|'));
  Minutter = SproytJournalInt(TakeField(rest, U'|'));
}

std::int32_t TdBSproytLink::LinkGroupFields(std::int32_t MedlemFp, std::int32_t SproytFp,
                                            std::int32_t Day, const std::string& HovedGruppe,
                                            double& Areal, double& StripeAreal,
                                            double& RadLengde, std::int32_t& AntTre) {
  Areal = StripeAreal = RadLengde = 0;
  AntTre = 0;
  // The server is asked only with a grower, a numbered treatment, a day number from 100 up and a
  // main group. Otherwise the sums stay 0 and so does the result.
  if (MedlemFp == 0 || SproytFp == 0 || Day < 100 || StrIsBlank(HovedGruppe)) return 0;
  ShortStr<30> group;
  // Passed through a short string of 30, so the group sent is no longer than that type can hold.
  group.set(HovedGruppe);
  std::int32_t i1 = MedlemFp, i2 = SproytFp, i3 = Day;
  std::string s1 = group.get(), s2, s3;
  if (!SproytJournalQuery(*this, SproytLinkFn::LinkGroupFields, i1, i2, i3, s1, s2, s3)) return 0;
  // The area and row length come as whole hundredths: 1250 is 12.5. The stripe area comes as text
  // and is not scaled.
  Areal = i1 / 100.0;
  RadLengde = i2 / 100.0;
  AntTre = i3;
  StripeAreal = SproytJournalNumber(s2);
  return SproytJournalInt(s1);
}

bool TdBSproytLink::RemoveLinksForYearChange(std::int32_t SproytFp) {
  std::int32_t i1 = SproytFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // True only when the server accepted the removal, so a caller can tell whether the links are
  // gone.
  return SproytJournalQuery(*this, SproytLinkFn::RemoveForYearChange, i1, i2, i3, s1, s2, s3);
}
