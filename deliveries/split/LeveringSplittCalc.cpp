/*
 * Divides one delivery or sorting record into percentage shares. CheckSplitShares decides whether
 * a set of producers may be used, and the two "For" functions then build one scaled copy per
 * producer. The note functions word the texts that link source and copies, and the two "Zero"
 * functions empty the source last. That order matters, because both the copies and the notes read
 * the source's quantities. Nothing is kept between calls: each function works only on the records
 * passed to it, and saving them is left to the caller.
 */
#include "deliveries/split/LeveringSplittCalc.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "deliveries/LeveringCalc.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"

namespace {

// Both offsets come from the record's own layout, so they follow it if members before them change
// size.
constexpr std::size_t kIkkeMottattAt = offsetof(TLeveringRecord, Reserved1446);
constexpr std::size_t kDoubles1724At = offsetof(TLeveringRecord, Reserved1724);

// The bytes are copied rather than read through a double pointer, because the value lies in a
// reserved area that need not be aligned for a double.
double SplitDoubleAt(const void* Record, std::size_t Offset) {
  double v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(Record) + Offset, sizeof v);
  return v;
}
void SplitSetDoubleAt(void* Record, std::size_t Offset, double Value) {
  std::memcpy(static_cast<std::uint8_t*>(Record) + Offset, &Value, sizeof Value);
}

// Scaled and rounded to the nearest whole number, halves to even.
std::int32_t SplitRoundEven(double Value) {
  // nearbyint follows the current rounding mode, which is to nearest even by default: 2.5 gives 2
  // and 3.5 gives 4.
  return static_cast<std::int32_t>(std::nearbyint(Value));
}

}  // namespace

double LeveringIkkeMottatt(const TLeveringRecord& Levering) {
  return SplitDoubleAt(&Levering, kIkkeMottattAt);
}
void SetLeveringIkkeMottatt(TLeveringRecord& Levering, double Value) {
  SplitSetDoubleAt(&Levering, kIkkeMottattAt, Value);
}
double LeveringDouble1724(const TLeveringRecord& Levering, int Index) {
  // The mask keeps the offset within the two doubles whatever Index is: 0 reads the first, 1 the
  // one 8 bytes later, and 2 wraps to the first again.
  return SplitDoubleAt(&Levering, kDoubles1724At + 8 * static_cast<std::size_t>(Index & 1));
}
void SetLeveringDouble1724(TLeveringRecord& Levering, int Index, double Value) {
  SplitSetDoubleAt(&Levering, kDoubles1724At + 8 * static_cast<std::size_t>(Index & 1), Value);
}

TSplitRefusal CheckSplitShares(const TSplitProducers& Producers) {
  double total = 0;
  bool any = false;
  for (const auto& p : Producers) total += p.Share;
  // The extra 1e-9 keeps a sum lying exactly on the limit from being refused through binary
  // rounding. Three shares of 33.33 sum to 99.99 and pass; three of 33.3 sum to 99.9 and are
  // refused.
  if (std::fabs(100.0 - total) > 0.05 + 1e-9) return TSplitRefusal::SumNot100;
  for (const auto& p : Producers) {
    // The loop runs through all four slots even after a producer is found, so a share on a later
    // empty slot is still caught.
    if (p.MedlemFp == 0 && p.Share > 0) return TSplitRefusal::EmptySlotWithShare;
    if (p.MedlemFp != 0) any = true;
  }
  return any ? TSplitRefusal::Ok : TSplitRefusal::NoProducer;
}

void SplitLeveringFor(const TLeveringRecord& Source, const TSplitProducer& Producer,
                      TLeveringRecord& Copy) {
  // The whole record is taken over first, so whatever is not set below, such as the delivery
  // number and the dates, stays as in the source.
  Copy = Source;
  const double f = Producer.Share / 100.0;
  Copy.ProdusentNavn.set(Producer.Navn);
  Copy.MedlemFp = Producer.MedlemFp;
  Copy.MedlemNr = Producer.MedlemNr;
  // The copy must not keep the source's record number, since it is to become a record of its own.
  Copy.Header.RecNo = 0;
  Copy.AntKasser = Source.AntKasser * f;
  Copy.KgEstimert = Source.KgEstimert * f;
  Copy.KgVegd = Source.KgVegd * f;
  Copy.ReklamasjonKg = Source.ReklamasjonKg * f;
  SetLeveringIkkeMottatt(Copy, LeveringIkkeMottatt(Source) * f);
  Copy.KgSortert = Source.KgSortert * f;
  Copy.BelopAvregnet = Source.BelopAvregnet * f;
  Copy.Trekk = Source.Trekk * f;
  for (int i = 0; i < 2; ++i) SetLeveringDouble1724(Copy, i, LeveringDouble1724(Source, i) * f);
  // Each row is rounded on its own: 101 kg at 50 percent is 50.5 and becomes 50, while the crates
  // of the row keep their fraction.
  for (int i = 0; i < LeveringLagerRader; ++i) {
    Copy.LagerRad[i].Kasser = Source.LagerRad[i].Kasser * f;
    Copy.LagerRad[i].Kg = SplitRoundEven(Source.LagerRad[i].Kg * f);
  }
  Copy.AntVarer = SplitRoundEven(Source.AntVarer * f);
  for (int i = 0; i < LeveringEmballasjeRader; ++i)
    Copy.Emballasje[i].Antall = SplitRoundEven(Source.Emballasje[i].Antall * f);
  // Taking off 1e-9 stops floating-point noise from adding a crate: 100 crates at 7 percent
  // compute to slightly more than 7 and must stay 7. A real fraction still rounds up, so 10 at 25
  // percent gives 3.
  Copy.KasserVegd = RoundUpInt(Source.KasserVegd * f - 1e-9);
  for (int i = 0; i < LeveringFeltRader; ++i) {
    Copy.FeltRad[i].FeltFp = 0;
    Copy.FeltRad[i].Kasser = 0;
    // The first byte of the field's name (its length) goes too.
    std::memset(reinterpret_cast<std::uint8_t*>(&Copy.FeltRad[i]) + 12, 0, 1);
  }
  // The copies stand where the source stood: in store while the source is,
  // booked out with it when it was.
  if (Source.DatoUt > 0) LeveringBookOut(Copy, 0);
}

std::string SplitCopyNote(std::uint16_t Lan, const TLeveringRecord& Source,
                          const TSplitProducer& Producer) {
  const std::string line =
      LanString(Lan, "¦Splittet fra levering¦Split from delivery¦Splitta frå levering¦¦") + " " +
      IntText(Source.LeveringNr) + " (" + FloatText(0, Producer.Share) + " %)";
  // The new line stands first, so the cut at 255 takes the end of the old note and not the
  // reference to the source.
  return Utf8Left(line + "\r\n" + Source.Anmerkning.get(), 255);
}

// Call this only after every copy has been made, since SplitLeveringFor scales from these same
// fields.
void ZeroSplitLevering(TLeveringRecord& l) {
  l.AntKasser = 0;
  l.KgEstimert = 0;
  l.KgVegd = 0;
  l.ReklamasjonKg = 0;
  l.AntVarer = 0;
  for (auto& r : l.LagerRad) {
    r.Kasser = 0;
    r.Kg = 0;
  }
  for (auto& e : l.Emballasje) e.Antall = 0;
  SetLeveringIkkeMottatt(l, 0);
  l.KgSortert = 0;
  l.BelopAvregnet = 0;
  l.Trekk = 0;
  // Only the crates go here; the field's link and name stay on the source, unlike in the copies,
  // where they are cleared.
  for (auto& f : l.FeltRad) f.Kasser = 0;
  SetLeveringDouble1724(l, 0, 0);
  SetLeveringDouble1724(l, 1, 0);
  LeveringBookOut(l, 0);
}

void SplitSorteringFor(const TSorteringRecord& Source, const TSplitProducer& Producer,
                       std::int32_t NewLevFp, std::int32_t NewLevNr, TSorteringRecord& Copy) {
  Copy = Source;
  const double f = Producer.Share / 100.0;
  Copy.MedlemsNr = Producer.MedlemNr;
  Copy.MedlemNavn.set(Producer.Navn);
  Copy.MedlemFp = Producer.MedlemFp;
  Copy.Header.RecNo = 0;
  for (int i = 0; i < SorteringUtganger; ++i) {
    Copy.Utgang[i].Kg = static_cast<float>(Source.Utgang[i].Kg * f);
    // The count is rounded before it is narrowed to 16 bits; with a share of at most 100 percent
    // it cannot exceed the source's count.
    Copy.Utgang[i].Antall = static_cast<std::int16_t>(SplitRoundEven(Source.Utgang[i].Antall * f));
    Copy.OrgKg[i] = static_cast<float>(Source.OrgKg[i] * f);
    Copy.KrUtgang[i] = Source.KrUtgang[i] * f;
    Copy.Ferdigvare[i].Antall = SplitRoundEven(Source.Ferdigvare[i].Antall * f);
  }
  Copy.KassarInnveid = static_cast<std::uint16_t>(SplitRoundEven(Source.KassarInnveid * f));
  Copy.KgInnveid = Source.KgInnveid * f;
  Copy.KgSortert = Source.KgSortert * f;
  Copy.KgUtkast = Source.KgUtkast * f;
  Copy.KgKlasse1 = Source.KgKlasse1 * f;
  Copy.KgKlasse2 = Source.KgKlasse2 * f;
  Copy.KgSortertFor = Source.KgSortertFor * f;
  Copy.KgLevert = Source.KgLevert * f;
  Copy.KrAvrekna = Source.KrAvrekna * f;
  Copy.KrTrekk = Source.KrTrekk * f;
  Copy.KgOvervekt = Source.KgOvervekt * f;
  for (int i = 0; i < SorteringLevRader; ++i) {
    Copy.Levering[i].Kg = Source.Levering[i].Kg * f;
    Copy.Levering[i].Kassar = SplitRoundEven(Source.Levering[i].Kassar * f);
    // Every entry gets the same link, even one without quantity, so the new delivery's record
    // number must be known before this is called.
    Copy.Levering[i].LeveringFp = NewLevFp;
    Copy.Levering[i].LeveringNr = NewLevNr;
  }
}

// The delivery entries lose their quantities but keep their record and delivery numbers, so the
// source sorting can still be traced.
void ZeroSplitSortering(TSorteringRecord& s) {
  s.KassarInnveid = 0;
  s.KgInnveid = s.KgSortert = s.KgUtkast = s.KgKlasse1 = s.KgKlasse2 = 0;
  for (int i = 0; i < SorteringUtganger; ++i) {
    s.Utgang[i].Antall = 0;
    s.Utgang[i].Kg = 0;
    s.OrgKg[i] = 0;
    s.Ferdigvare[i].Antall = 0;
    s.KrUtgang[i] = 0;
  }
  s.KgSortertFor = 0;
  s.KgLevert = 0;
  s.KrAvrekna = s.KrTrekk = s.KgOvervekt = 0;
  for (int i = 0; i < SorteringLevRader; ++i) {
    s.Levering[i].Kassar = 0;
    s.Levering[i].Kg = 0;
  }
}

std::string SplitMemberNumbers(const TSplitProducers& Producers) {
  // An empty slot 2 still shows: members 12 and 40 in slots 1 and 3 give "12,0,40".
  std::string text = IntText(Producers[0].MedlemNr) + "," + IntText(Producers[1].MedlemNr);
  for (int i = 2; i < 4; ++i)
    if (Producers[i].MedlemFp != 0) text += "," + IntText(Producers[i].MedlemNr);
  return text;
}

// Build this before ZeroSplitLevering runs, or the sorted kg in the line would read 0.
std::string SplitLeveringNote(std::uint16_t Lan, const TLeveringRecord& Source,
                              const TSplitProducers& Producers) {
  const std::string line =
      "Org kg=" + FloatText(0, LeveringKg(Source)) + " " +
      LanString(Lan, "¦Sortert¦Sorted¦¦") + " kg=" + FloatText(0, Source.KgSortert) + " " +
      LanString(Lan, "¦splittet til produsent¦split to producer¦splitta til produsent¦¦") + " " +
      SplitMemberNumbers(Producers);
  return line + "\r\n" + Source.Anmerkning.get();
}

std::string SplitSorteringNote(std::uint16_t Lan, const TSorteringRecord& Source,
                               const TSplitProducers& Producers) {
  // KgSortert is among the fields ZeroSplitSortering clears, so this text too has to be made
  // first.
  const std::string line =
      "Org kg=" + FloatText(0, Source.KgSortert) + " " +
      LanString(Lan, "¦splittet til produsent¦split to producer¦splitta til produsent¦¦") + " " +
      SplitMemberNumbers(Producers);
  return line + "\r\n" + Source.Anmerkning.get();
}

TKgAvvik KgAvvik(double Figure, double Base) {
  TKgAvvik a;
  // The difference is signed, with a positive value meaning the figure is above the base: 110
  // against 100 gives 10 kg and 10 percent.
  a.Kg = Figure - Base;
  a.Prosent = PercentOf(a.Kg, Base);
  return a;
}
