/*
 * Turns the numeric codes of sortings, deliveries, spraying, pallets, payments and staff into
 * texts for display. In the constant lists the position of an entry is its code, so new entries
 * belong at the end; inserting or reordering changes what existing codes mean. A lookup goes
 * through Entry, which checks the range, and for translated lists on through Pick to LanString,
 * which chooses the language. Fill loads a whole list into a combo in the same order. The only
 * state that can change is ShippingCompany, which affects a single answer of SertKravText.
 */
#include "foundation/lib/CodeLists.h"

#include <cstddef>
#include <string_view>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"

namespace {

// Sorting-check errors, codes 0-26.
constexpr const char* kSorteringErrors[] = {
    " 0-¦Alle feil¦All errors¦Alle feil¦¦",  // 0
    " 1-¦Levering mangler¦Delivery missing¦Levering manglar¦¦",  // 1
    " 2-¦Produsentnummer = 0¦Producer number = 0¦Produsentnummer = 0",  // 2
    " 3-¦Produsentnavn mangler¦Producer name missing¦Medlemsnamn manglar",  // 3
    " 4-¦Leveringnummer = 0¦Delivery numer = 0¦Leveringsnummer = 0",  // 4
    " 5-¦Hovedgruppe er ulik hovedgruppe i levering¦Main group differs from main group in delivery¦Hovedgruppe er ulik hovedgruppe i levering",  // 5
    " 6-¦Undergruppe er ulik undergruppe i levering¦Sub group differs from sub group in delivery¦Undergruppe er ulik undergruppe i levering",  // 6
    " 7-¦Levering feilkobling¦Delivery link error¦Levering feilkopling",  // 7
    " 8-¦Negativ kg vegd, estimert eller levert¦Negative kg weight, estimated or delivered¦Negativ kg vegd, estimert eller levert",  // 8
    " 9-¦Feil leveringsnr iflg levering¦Mismatch in delivery no¦Feil leveringsnr iflg levering",  // 9
    "10-¦Levering ikke tatt ut av lager¦Delivery not out of store¦Levering ikkje tatt ut av lager",  // 10
    "11-¦Prisgruppe fp mangler¦Price group fp missing¦Prisgruppe fp manglar",  // 11
    "12-¦Prisgruppe deaktivert¦Price group deactivted¦Prisgruppe deaktivert",  // 12
    "13-¦Prisgruppe slettet¦Price group deleted¦Prisgruppe sletta",  // 13
    "14-¦Prisgruppe er for annen hovedgruppe¦Price group for other main group",  // 14
    "13-¦Prisgruppe navn mangler¦Price group name missing¦Prisgruppe namn manglar",  // 15
    "14-¦Prisgruppenavn er feil¦Price group name is wrong¦Prisgruppenavn er feil",  // 16
    "15-¦Prisgruppe er hjemmepakket¦Price group is home packed¦Prisgruppe er heimepakka",  // 17
    "16-¦Prisgruppe sorteringstype feil¦Price group class error¦Prisgruppe sorteringstype feil",  // 18
    "17-¦SorteringsDato mangler¦Sorting date missing¦Sorteringsdato mangler",  // 19
    "19-¦Sortering overvekt% feil¦Sorting overweight% Error¦Sortering overvekt% feil",  // 20
    "20-¦Sortering overvekt kg feil¦Sorting overweight kg Error¦Sortering overvekt kg feil",  // 21
    "22-¦Sortert > 90 dager etter leveringa kom inn på lager¦Sorted > 90 days after delivered to lager¦Sortert > 90 dager etter leveringa kom inn på lager",  // 22
    "23-¦Sortert > 2 dager før leveringa kom inn på lager¦Sorted > 2 before after delivered to lager¦Sortert > 2 dager før leveringa kom inn på lager",  // 23
    "24-¦Pris mangler for valgt prisgruppe¦Price missing for selected price group¦Pris manglar for valg prisgruppe¦¦ ",  // 24
    "25-¦Sortering ikke godkjennt¦Sorting not approved¦Sortering ikke godkjennt¦¦ ",  // 25
    "26-¦Prisgruppe i feil Hovedgruppe¦Price group in wrong main group¦Prisgruppe i feil Hovedgruppe¦¦ ",  // 26
};

// Delivery-check errors, codes 0-35.
constexpr const char* kLeveringErrors[] = {
    "¦Alle feil¦All errors¦Alle feil¦¦",  // 0
    "¦Medlemsnummer¦Member number¦Medlemsnummer¦¦",  // 1
    "¦Medlemsnavn¦Member name¦Medlemsnamn¦¦",  // 2
    "¦Leveringsnummer¦Delivery number¦Leveringsnummer¦¦ = 0",  // 3
    "¦Medlem er ikke produsent¦Member not producer¦Medlem er ikkje produsent",  // 4
    "¦Følgebrev dato - ut av lager¦Delivery date - out of store¦Følgebrev dato - ut av lager",  // 5
    "¦Leveringsdato mangler¦Delivery date missing¦Leveringsdato manglar",  // 6
    "¦Dato inn på mangler¦Date into store missing¦Dato inn på lager manglar",  // 7
    "¦Dato ut av lager mangler¦Date out of store missing¦Dato ut av lager manglar",  // 8
    "¦Prisgruppe 1 mangler¦Price group 1 missing¦Prisgruppe 1 manglar",  // 9
    "¦Prisgruppe 1 sorteringstype feil¦Price group 1 class error¦Prisgruppe 1 sorteringstype feil",  // 10
    "¦Prisgruppe 2 sorteringstype feil¦Price group 2 class error¦Prisgruppe 2 sorteringstype feil",  // 11
    "¦Prisgruppe 2 mangler¦Price group 2 missing¦Prisgruppe 2 mangler",  // 12
    "¦Kasse mangler¦Box missing¦Kasse manglar",  // 13
    "¦Hjemmepakket med feil kasse type¦Home packed with wrong box¦Heimepakka med feil kasse type",  // 14
    "¦Sortert med feil kasse type¦Sorted with wrong box¦Sortert med feil kasse type",  // 15
    "¦Levering ikke sortert¦Delivery not sorted¦Levering ikkje sortert",  // 16
    "¦Hjemmepakket er sortert¦Home packed is sorted¦Heimepakka er sortert",  // 17
    "¦Hovedgruppe mangler¦Main group missing¦Hovedgruppe manglar",  // 18
    "¦Undergruppe mangler¦Sub group missing¦Undergruppe manglar",  // 19
    "¦Leveringsnummer duplikat¦Delivery no duplicate¦Leveringsnr duplikat",  // 20
    "¦Prisgruppe1 deaktivert¦Price group 1 de-aktivated¦Prisgruppe 1 deaktivert¦¦ ",  // 21
    "¦Prisgruppe2 deaktivert¦Price group 2 de-aktivated¦Prisgruppe 2 deaktivert¦¦ ",  // 22
    "¦Prisgruppe navn1 mangler¦Price group name1 missing¦Prisgruppe namn1 manglar¦¦ ",  // 23
    "¦Prisgruppe navn2 mangler¦Price group name2 missing¦Prisgruppe namn2 manglar¦¦ ",  // 24
    "¦Prisgruppe1 har feil sorteringstype¦Price group1 wrong price group¦Prisgruppe1 har feil sorteringstype¦¦ ",  // 25
    "¦Prisgruppe2 har feil sorteringstype¦Price group2 wrong price group¦Prisgruppe2 har feil sorteringstype¦¦ ",  // 26
    "¦Prisgruppe1 passer ikke til hovedgruppe¦Price group1 does not match main group¦Prisgruppe 1 passar ikkje til hovedgruppe",  // 27
    "¦Prisgruppe2 passer ikke til hovedgruppe¦Price group2 does not match main group¦Prisgruppe 2 passar ikkje til hovedgruppe",  // 28
    "¦Antall ferdigvarer mangler¦Missing no finished items¦Manglar antall ferdigvarer¦¦ ",  // 29
    "¦Pris mangler for prisgruppe 1¦Price missing for price group 1¦Pris manglar for prisgruppe 1¦¦ ",  // 30
    "¦Pris mangler for prisgruppe 2¦Price missing for price group 2¦Pris manglar for prisgruppe 2¦¦ ",  // 31
    "¦Kontroller estimert vekt¦Check estimated weight¦¦",  // 32
    "¦Alle kasser ikke veid¦All boxes not scaled¦¦",  // 33
    "¦Prisjustering¦Price adjust¦¦",  // 34
    "¦Avregnes på fraktbrev men paller ikke på fraktbrev¦Producer payment on consignment, but pallet not on consignment¦Avreknast på fraktbrev men paller ikkje på fraktbrev¦¦",  // 35
};

// Spraying job types, codes 0-12.
constexpr const char* kSprayTypes[] = {
    "¦Velg¦Select:",  // 0
    "¦PLANTEVERN¦SPRAYING",  // 1
    "¦GJØDSLING FLATE¦FERTILIZE AREA",  // 2
    "¦GJØDSLING STRIPE¦FERTILIZE STRIPE",  // 3
    "¦GJØDSELVANNING (Fylling av tank)¦FERTILIZE WATER (Filling of tank)¦GJØDSELVATNING (Fylling av tank)",  // 4
    "¦UGRAS FLATE¦WEEDING AREA",  // 5
    "¦UGRAS I RAD/STRIPE¦WEEDING STRIPE/ROW",  // 6
    "¦UGRAS FLEKKSPRØYTING¦WEEDING SINGLE PLANTS",  // 7
    "¦BLADGJØDSLING¦FERTILIZE LEAFS",  // 8
    "¦UGRAS MEKANISK¦WEEDING MECHANICAL",  // 9
    "¦ANNA¦OTHER",  // 10
    "¦POLLINERING¦POLLINATION",  // 11
    "¦ROTSKJÆRING¦ROOT CUTTING",  // 12
};

// Compass directions, codes 1-8.
constexpr const char* kCompassDirs[] = {
    "¦Nord¦North¦Nord",  // 1
    "¦NordØst¦NorthEast¦NordAust",  // 2
    "¦Øst¦East¦Aust",  // 3
    "¦SørØst¦SouthEast¦SørAust",  // 4
    "¦Sør¦South¦Sør",  // 5
    "¦SørVest¦SouthWest¦SørVest",  // 6
    "¦Vest¦West¦Vest",  // 7
    "¦NordVest¦NorhtWest¦NordVest",  // 8
};

// Plot practices (pruning and spraying advice), codes 0-4.
constexpr const char* kPlotPractices[] = {
    "¦Velg¦Select¦Velg",  // 0
    "¦Ingen¦None¦Ingen",  // 1
    "¦Egen¦Own¦Egen",  // 2
    "¦Delvis etter rådgiving¦Partly after advise¦Delvis etter rådgjeving¦¦ (50%)",  // 3
    "¦Etter rådgiving¦Comply after advise¦Etter rådgjeving¦¦ (80%)",  // 4
};

// Spraying equipment, codes 0-5.
constexpr const char* kSprayEquipment[] = {
    "¦Velg¦Select¦Velg",  // 0
    "¦Ingen¦None¦Ingen",  // 1
    "¦Rifle¦Rifle¦Rifle",  // 2
    "¦Tåkesprøyte Rundtaggregat¦For sprayer Radial¦Tåkesprøyte Rundtaggregat",  // 3
    "¦Tåkesprøyte Tverrstraums¦For sprayer Vertical beam¦Tåkesprøyte Tverrstraums",  // 4
    "¦Åkersprøyte¦Field sprayer¦Åkersprøyte",  // 5
};

// Cover systems, codes 0-6.
constexpr const char* kCoverTypes[] = {
    "¦Velg¦Select¦Velg",  // 0
    "¦Ingen¦None¦Ingen",  // 1
    "¦En-Streng dekkesystem¦Single-Wire cover¦Ein-Streng dekkesystem",  // 2
    "¦Tre-Streng dekkesystem¦Three-Wire cover¦Tre-Streng dekkesystem",  // 3
    "¦Vøen duk¦Vøen cover¦Vøen duk",  // 4
    "¦Tunell uten takrenner¦Tunnel without gutters¦Tunell uten takrenner",  // 5
    "¦Tunell med takrenner¦Tunnel with gutters¦Tunell med takrenner",  // 6
};

// Production types, codes 0-2.
constexpr const char* kProductionTypes[] = {
    "¦ALLE¦ALL¦¦",  // 0
    "¦KONVENSJONELL¦CONVENTIONAL¦¦",  // 1
    "¦ØKOLOGISK¦ECOLOGICAL¦¦",  // 2
};

// Quality grades, codes 0-3.
constexpr const char* kQualityGrades[] = {
    "¦VELG¦SELECT",  // 0
    "¦God¦Good¦God",  // 1
    "¦Middels¦Medium",  // 2
    "¦Svak¦Bad¦Svak",  // 3
};

// Pallet types, codes 0-5.
constexpr const char* kPalleTypes[] = {
    "¦Ingen¦None¦¦",  // 0
    "¦Tre¦Wood¦¦",  // 1
    "¦Plast¦Plastic¦¦",  // 2
    "¦1/2 Tre¦1/2 Wood¦¦",  // 3
    "¦1/2 Plast¦1/2 Plastic¦¦",  // 4
    "¦Kasse¦Box¦¦",  // 5
};

// Order kinds, codes 1-4 (plain texts).
constexpr const char* kBestillingTypes[] = {
    "Medlems bestiller over nettet",  // 1
    "Telefonbestilling fra medlem",  // 2
    "Direktesalg til medlem",  // 3
    "Kontantsalg",  // 4
};

// Payment types of grower payments, codes 0-6.
constexpr const char* kPaymentTypes[] = {
    "¦Velg¦Select",  // 0
    "¦Avrekning¦Payment",  // 1
    "¦AKonto¦Account payment",  // 2
    "¦Åpningsstatus¦Openings status",  // 3
    "¦Forskudd¦Advance",  // 4
    "¦Gjeld¦Dept",  // 5
    "¦Manuell¦Manual",  // 6
};

// Work-period types, codes 0-8.
constexpr const char* kWorkTypes[] = {
    "¦Ingen¦None",  // 0
    "¦Arbeid¦Work",  // 1
    "¦Syk¦Sick¦Sjuk",  // 2
    "¦Ferie¦Hollyday",  // 3
    "¦Kurs¦Training",  // 4
    "¦Annet¦Other",  // 5
    "¦Avspasering¦Time off",  // 6
    "¦Permisjon¦Leave",  // 7
    "¦Permitert¦Laid off",  // 8
};

// Employee states, codes 0-7.
constexpr const char* kAnsattStatus[] = {
    "¦Alle¦All",  // 0
    "¦Aktiv¦Active",  // 1
    "¦Ferie¦Holliday",  // 2
    "¦Sykemeldt korttid¦Sick short term¦Sjukemeld korttid",  // 3
    "¦Sykemeldt langtid¦Sick long term¦Sjukemeld langtid",  // 4
    "¦Permisjon¦Leave",  // 5
    "¦Sluttet¦Left¦Slutta",  // 6
    "¦Permitert¦Temporarly laid off",  // 7
};

// Employment types, codes 0-6.
constexpr const char* kAnsattTypes[] = {
    "¦Alle¦All",  // 0
    "¦Ansatt¦Employed",  // 1
    "¦Prøvetid¦Probation",  // 2
    "¦Vikar¦Vicar",  // 3
    "¦Innleid¦Hired",  // 4
    "¦Konsulent¦Consultant",  // 5
    "¦Gjest¦Visitor¦Gjest",  // 6
};

// Next-of-kin relations, codes 1-6.
constexpr const char* kRelations[] = {
    "¦Gift¦Married¦Gift",  // 1
    "¦Samboer¦Live together¦Sambuar",  // 2
    "¦Foreldre¦Parents¦Foreldre",  // 3
    "¦Barn¦Children¦Barn",  // 4
    "¦Slekt¦Relatives",  // 5
    "¦Venn¦Friend",  // 6
};

// The text of Code in a list whose first entry has the code First, or
// nullptr when the list has no entry for it.
template <std::size_t N>
const char* Entry(const char* const (&list)[N], std::int32_t Code, std::int32_t First = 0) {
  // Code 0 in a list that starts at 1 stops here, before the difference turns negative and is cast
  // to an unsigned index.
  if (Code < First) return nullptr;
  // Widened to 64 bits so that the subtraction cannot overflow. Compass code 8 with First 1 gives
  // index 7, the last of eight entries; code 9 gives 8 and so nullptr.
  const auto index = static_cast<std::size_t>(static_cast<std::int64_t>(Code) - First);
  // N is deduced from the array, so the limit follows the list when an entry is appended.
  return index < N ? list[index] : nullptr;
}

// LanString of the code's text, or the fallback when there is none.
template <std::size_t N>
std::string Pick(std::uint16_t Lang, const char* const (&list)[N], std::int32_t Code,
                 std::int32_t First = 0, std::string_view Fallback = {}) {
  const char* text = Entry(list, Code, First);
  // The fallback is for codes without an entry and is returned as it stands, not translated.
  // Callers that give none get an empty string.
  if (text == nullptr) return std::string(Fallback);
  return LanString(Lang, text);
}

// Clears the combo, adds every text picked for Lang (so an entry's index is
// its code) and selects the first.
template <std::size_t N>
void Fill(std::uint16_t Lang, TCodeCombo& Combo, const char* const (&list)[N]) {
  // Items left from an earlier fill would shift the indexes away from the codes. For the same
  // reason this suits only lists that start at code 0: kCompassDirs would show code 1 at index 0.
  Combo.Clear();
  for (const char* text : list) Combo.AddItem(LanString(Lang, text));
  Combo.SetItemIndex(0);
}

// The positions are group numbers for the combo and not the codes of kSprayTypes: 2 is weeding
// here but area fertilizing there.
constexpr const char* kSprayGroups[] = {
    "¦ALLE¦ALL", "¦Sprøyting¦Spraying", "¦Ugras¦Weeding",
    "¦Gjødsling¦Fertilizing", "¦Pollinering¦Pollination", "¦Rotskjæring¦Root cutting",
};

// Classes 1 to 13 in the order the class tests below rely on: 1-4 Konsum, 5-8 Regulert, 9-12
// Press, 13 Utkast. Moving a name here means changing those ranges too.
constexpr const char* kSorteringKlasseNames[] = {
    "Konsum 1 (Kl1)",   "Konsum 2 (Kl1)",   "Konsum 3 (Kl1)",   "Konsum 4 (Kl2)",
    "Regulert 1 (Kl1)", "Regulert 2 (Kl1)", "Regulert 3 (Kl1)", "Regulert 4 (Kl2)",
    "Press 1",          "Press 2",          "Press 3",          "Press 4",
    "Utkast",
};

// Runs parallel to kSorteringKlasseNames and must keep its length and order: class 5 is "Regulert
// 1 (Kl1)" there and "R1" here.
constexpr const char* kSorteringKlasseCodes[] = {
    "S1", "S2", "S3", "S4", "R1", "R2", "R3", "R4", "F1", "F2", "F3", "F4", "Utkast",
};

// Codes 0 to 2, in one language only.
constexpr const char* kPaymentKinds[] = {"GIRO", "KONTANT", "KORT"};

// This text and the next differ only in the Norwegian part, so in English the choice between them
// does not show.
constexpr const char* kSertKravShipping = "¦Rederi spesifikk¦Company reuirements";
constexpr const char* kSertKravCompany = "¦Firma spesifikk¦Company reuirements";

}  // namespace

// Read by SertKravText at each call, so a change takes effect for the next text fetched but not
// for texts already on display.
bool ShippingCompany = false;

// --- Sorting classes -------------------------------------------------------

bool IsKlasse1(std::int32_t Class) {
  // Class 4 is left out between the two ranges, and 8 after them, because their names carry (Kl2).
  return (Class >= 1 && Class <= 3) || (Class >= 5 && Class <= 7);
}

// The fourth class of Konsum and the fourth of Regulert, the two marked (Kl2).
bool IsKlasse2(std::int32_t Class) { return Class == 4 || Class == 8; }

// Leaves out 13, so disposed goods do not count as press; IsPressOrUtkast is the test that takes
// both.
bool IsPressKlasse(std::int32_t Class) { return Class >= 9 && Class <= 12; }

bool IsPressOrUtkast(std::int32_t Class) { return Class >= 9 && Class <= 13; }

// The tests do not overlap, so their order does not matter, and together they cover 1 to 13: class
// 6 gives "Klasse 1", class 12 "Press". Any other number gives an empty text, where the name and
// code lookups below answer "Unknown".
std::string KlasseGroupText(std::uint16_t Lang, std::int32_t Class) {
  if (IsKlasse1(Class)) return LanString(Lang, "¦Klasse 1¦Class 1");
  if (IsKlasse2(Class)) return LanString(Lang, "¦Klasse 2¦Class 2");
  if (IsPressKlasse(Class)) return LanString(Lang, "¦Press¦Press");
  if (Class == 13) return LanString(Lang, "¦Utkast¦Disposed");
  return {};
}

std::string SorteringKlasseName(std::int32_t Class) {
  // The list starts at class 1, so class 13 reads index 12, the last entry, while 0 and 14 find
  // nothing.
  const char* text = Entry(kSorteringKlasseNames, Class, 1);
  return text ? text : "Unknown";
}

std::string SorteringKlasseCode(std::int32_t Class) {
  // Class 13 has no short code and gives the full word "Utkast", so callers cannot count on two
  // characters.
  const char* text = Entry(kSorteringKlasseCodes, Class, 1);
  return text ? text : "Unknown";
}

// --- Check errors ----------------------------------------------------------

std::string SorteringErrorText(std::uint16_t Lang, std::int32_t Code) {
  // Code is the position in the list and not the number printed at the start of the text: code 15
  // gives a text that begins with "13-". Codes outside 0 to 26 give an empty string.
  return Pick(Lang, kSorteringErrors, Code);
}

std::string LeveringErrorText(std::uint16_t Lang, std::int32_t Code) {
  // Codes 0 to 35; these texts carry no number, and a code outside the list gives an empty string.
  return Pick(Lang, kLeveringErrors, Code);
}

// --- Fields and spraying ---------------------------------------------------

std::string SprayTypeText(std::uint16_t Lang, std::int32_t Type) {
  // Unlike most lookups here, an unknown type such as 13 gives a visible text instead of an empty
  // one.
  return Pick(Lang, kSprayTypes, Type, 0, "UNKNOWN Spraying Type");
}

std::int32_t SprayTypeAmountDivisor(std::int32_t Type) {
  // Types 1 and 5 to 8 give 1000; the others, unknown ones included, give 1, so the result is
  // never 0 and can be divided by without a test. It is an integer: 2500 / 1000 in whole numbers
  // gives 2, so an amount that must keep its fraction has to be a floating-point value.
  return (Type == 1 || (Type >= 5 && Type <= 8)) ? 1000 : 1;
}

void FillSprayGroupCombo(std::uint16_t Lang, TCodeCombo& Combo) { Fill(Lang, Combo, kSprayGroups); }

// The direction comes first and the language second, the reverse of the neighbouring functions.
// Both are integers, so swapped arguments would still compile. Directions run from 1 to 8, and 0
// gives an empty string.
std::string CompassDirText(std::int32_t Dir, std::uint16_t Lang) {
  return Pick(Lang, kCompassDirs, Dir, 1);
}

// Shares kPlotPractices with SprayingAdviceText, so a changed or added entry shows up in both.
std::string PruningAdviceText(std::uint16_t Lang, std::int32_t Code) {
  return Pick(Lang, kPlotPractices, Code);
}

std::string SprayingAdviceText(std::uint16_t Lang, std::int32_t Code) {
  return Pick(Lang, kPlotPractices, Code);
}

std::string SprayEquipmentText(std::uint16_t Lang, std::int32_t Code) {
  // Code 0 is the prompt to choose and 1 means none, so real equipment starts at 2.
  return Pick(Lang, kSprayEquipment, Code);
}

std::string CoverTypeText(std::uint16_t Lang, std::int32_t Code) {
  // As with the equipment, 0 is the prompt and 1 means no cover.
  return Pick(Lang, kCoverTypes, Code);
}

std::string ProductionTypeText(std::uint16_t Lang, std::int32_t Code) {
  return Pick(Lang, kProductionTypes, Code);
}

void FillProductionTypeCombo(std::uint16_t Lang, TCodeCombo& Combo) {
  // The selected index can be passed to ProductionTypeText as its code; 0 stands for all types.
  Fill(Lang, Combo, kProductionTypes);
}

// --- Deliveries, pallets, orders, payments ---------------------------------

std::string QualityGradeText(std::uint16_t Lang, std::int32_t Code) {
  return Pick(Lang, kQualityGrades, Code);
}

std::string PalleTypeText(std::uint16_t Lang, std::int32_t Code) {
  return Pick(Lang, kPalleTypes, Code);
}

// Selects item 0, "Ingen", so it must run before SelectSalgsOrgPalleType, whose choice it would
// otherwise undo.
void FillPalleTypeCombo(std::uint16_t Lang, TCodeCombo& Combo) { Fill(Lang, Combo, kPalleTypes); }

void SelectSalgsOrgPalleType(TCodeCombo& Combo, std::int32_t SalgsOrgPalleTypeValue) {
  // Values outside 1 to 5 leave the selection as it is, which right after FillPalleTypeCombo is
  // "Ingen". The ItemCount test keeps the index valid when the combo is empty or shorter than the
  // list.
  if (SalgsOrgPalleTypeValue >= 1 && SalgsOrgPalleTypeValue <= 5 &&
      SalgsOrgPalleTypeValue < Combo.ItemCount())
    Combo.SetItemIndex(SalgsOrgPalleTypeValue);
}

std::string BestillingTypeText(std::int32_t Kind) {
  // Kinds start at 1, so kind 3 reads index 2, "Direktesalg til medlem". Kind 0 gives the fallback
  // text.
  const char* text = Entry(kBestillingTypes, Kind, 1);
  return text ? text : "UNKNOWN BestillingsStatus";
}

std::string PaymentKindText(std::int32_t Kind) {
  const char* text = Entry(kPaymentKinds, Kind);
  return text ? text : "???";
}

// A different code set from PaymentKindText: 1 is "Avrekning" here but "KONTANT" there.
std::string PaymentTypeText(std::uint16_t Lang, std::int32_t Type) {
  return Pick(Lang, kPaymentTypes, Type);
}

// --- Staff -----------------------------------------------------------------

std::string WorkTypeText(std::uint16_t Lang, std::int32_t Type) {
  return Pick(Lang, kWorkTypes, Type);
}

bool SertKravText(std::uint16_t Lang, std::int32_t Kind, std::string& Text) {
  const char* text = nullptr;
  switch (Kind) {
    case 0: text = "¦VELG¦SELECT"; break;
    case 1: text = "¦Obligatorisk¦Mandatory"; break;
    // The only kind whose text depends on ShippingCompany as well as on the language.
    case 2: text = ShippingCompany ? kSertKravShipping : kSertKravCompany; break;
    case 3: text = "¦Egendefinert¦Requested"; break;
    default: break;
  }
  // Text is overwritten in every case, so an unknown kind leaves it empty and not with its earlier
  // content.
  Text = text ? LanString(Lang, text) : std::string();
  // The answer tells whether there is a real text: an empty one or a single character counts as
  // none. Characters are counted, not bytes, so a lone "ø" is also none.
  return Utf8Length(Text) > 1;
}

std::string AnsattStatusText(std::uint16_t Lang, std::int32_t Code) {
  // The numbers are not those of AnsattTypeText: 5 is leave here and a consultant there. Only 0,
  // "Alle", means the same in both.
  return Pick(Lang, kAnsattStatus, Code);
}

std::string AnsattTypeText(std::uint16_t Lang, std::int32_t Code) {
  return Pick(Lang, kAnsattTypes, Code);
}

std::string RelationText(std::uint16_t Lang, std::int32_t Kind) {
  // The list starts at 1, so Pick would give an empty string for 0; this returns a single blank
  // instead. Kinds below 0 or above 6 still come back empty.
  if (Kind == 0) return " ";
  return Pick(Lang, kRelations, Kind, 1);
}
