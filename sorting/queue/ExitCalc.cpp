/*
 * Calculates on row, sorting and scale state that the caller owns; nothing is kept here between
 * calls. An exit's price group is held twice, in its row state and in the sorting's Utgang, and
 * the functions that set it change both together. Row numbers count from 1 while the arrays count
 * from 0. An exit map goes out through WriteExitMap and comes back through ReadExitMap and
 * ApplyExitMap. ScaleTick turns samples into shown kg by way of a TScaleState, which the reset and
 * the batch start also change.
 */
#include "sorting/queue/ExitCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyTime.h"
#include "records/sorting/SorteringCalc.h"

namespace {

bool InRows(int Row) { return Row >= 1 && Row <= GradingExitRows; }

std::string Key(const char* Name, int i) { return std::string(Name) + std::to_string(i); }

// One character that is not a digit makes the whole text 0, as does an empty text. The callers
// pass two digits, so the int cannot overflow.
int DigitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

void ClearExitRows(TExitRows& Rows, TSorteringRecord& Sortering) {
  // Done in a loop of its own because fixed rows lose ClassSeen too, though the loop below leaves
  // them alone.
  for (TExitRowState& r : Rows) r.ClassSeen = false;
  for (int i = 1; i <= GradingExitRows; ++i) {
    TExitRowState& r = Rows[i - 1];
    TSorteringUtgang& u = Sortering.Utgang[i - 1];
    if (i <= GradingMachineRows) {
      r.PriceGroupText.clear();
      r.PriceGroupMissing = false;
      r.Kg = 0;
      r.MeanWeight = 0;
      r.Outlet = 0;
      r.MachineExit = -1;
      r.PrisGruppe = 0;
      r.Klasse = 0;
      // Zeroes the whole exit, name text included, so nothing from the previous program stays in
      // the sorting.
      std::memset(&u, 0, sizeof u);
    } else if (!r.Fixed) {
      r.Kg = 0;
      r.Outlet = 0;
      r.MachineExit = -1;
      u.Antall = 0;
      u.Kg = 0;
    }
  }
}

std::string ApplyExitClass(TExitRows& Rows, TSorteringRecord& Sortering, int Row,
                           const std::string& ClassName, const std::string& MainGroup,
                           std::int32_t Outlet, std::int32_t Value1, std::int32_t Value2,
                           const std::optional<TPriceGroupMatch>& Match) {
  if (!InRows(Row)) return {};
  TExitRowState& r = Rows[Row - 1];
  TSorteringUtgang& u = Sortering.Utgang[Row - 1];
  std::string log;
  if (Match) {
    r.PriceGroupText = Match->Name;
    r.PriceGroupMissing = false;
    r.PrisGruppe = Match->RecNo;
    r.Klasse = Match->Klasse;
    u.PrisGruppe = Match->RecNo;
    u.PrisGruppeNavn.set(Match->Name);
    u.Klasse = static_cast<std::uint8_t>(Match->Klasse);
    log = "Matching class " + ClassName + " to " + Match->Name;
  } else {
    r.PriceGroupText = ClassName;
    r.PriceGroupMissing = true;
    r.PrisGruppe = 0;
    r.Klasse = 0;
    u.PrisGruppe = 0;
    u.Klasse = 0;
    u.PrisGruppeNavn.set(ClassName);
    log = "ERROR: class " + ClassName + " not found for " + MainGroup;
  }
  r.MachineExit = Outlet;
  // Rows 23-26 keep the mean weight they had, with or without a match.
  if (Row <= GradingMachineRows) r.MeanWeight = Match ? Match->MeanWeight : 0;
  r.Outlet = Outlet;
  r.MachineValue1 = Value1;
  r.MachineValue2 = Value2;
  return log;
}

void ApplyChosenPriceGroup(TExitRows& Rows, TSorteringRecord& Sortering, int Row,
                           const TPriceGroupMatch& Group) {
  if (!InRows(Row)) return;
  TExitRowState& r = Rows[Row - 1];
  TSorteringUtgang& u = Sortering.Utgang[Row - 1];
  u.PrisGruppe = Group.RecNo;
  u.PrisGruppeNavn.set(Group.Name);
  u.Klasse = static_cast<std::uint8_t>(Group.Klasse);
  r.PrisGruppe = Group.RecNo;
  r.Klasse = Group.Klasse;
  r.PriceGroupText = Group.Name;
  r.PriceGroupMissing = false;
  // From now on ClearExitRows zeroes the kg of a row 23-26 again, which it skips while Fixed is
  // set.
  r.Fixed = false;
}

std::string ExitMapFileName(std::string_view MainGroup, std::string_view SubGroup) {
  auto safe = [](std::string_view s) {
    if (s.empty() || s.front() == '.') return false;
    // The cast is needed where char is signed: the bytes of a letter such as "ø" would be negative
    // there, count as below 32 and make a valid group name fail.
    for (char c : s)
      if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
    return true;
  };
  if (!safe(MainGroup) || !safe(SubGroup)) return {};
  return "SORTCONFIG\\" + std::string(MainGroup) + "-" + std::string(SubGroup) + ".txt";
}

std::string ExitOutputKindLetter(TExitOutputKind Kind) {
  switch (Kind) {
    case TExitOutputKind::Silo: return "S";
    case TExitOutputKind::IntermediateStore: return "M";
    default: return "V";
  }
}

TExitOutputKind ExitOutputKindFromText(std::string_view Text, TExitOutputKind Current) {
  // Must come before front(), which is undefined on an empty text. The cast below has a similar
  // reason: toupper does not accept negative values.
  if (Text.empty()) return Current;
  switch (std::toupper(static_cast<unsigned char>(Text.front()))) {
    case 'V':
    case 'I': return TExitOutputKind::Item;
    case 'S': return TExitOutputKind::Silo;
    case 'M':
    case 'T': return TExitOutputKind::IntermediateStore;
    default: return Current;
  }
}

void WriteExitMap(const TExitRows& Rows, TIniFile& Ini) {
  // Starts from nothing, so a row that has lost its output or price group leaves no old keys
  // behind.
  Ini.Lines.clear();
  for (int i = 1; i <= GradingExitRows; ++i) {
    const TExitRowState& r = Rows[i - 1];
    if (i > GradingMachineRows && r.PrisGruppe > 0) {
      Ini.PutStr(Key("PrisGrName", i), r.PriceGroupText);
      Ini.PutInt(Key("PrisGrfp", i), r.PrisGruppe);
      Ini.PutInt(Key("Sortering", i), r.Klasse);
    }
    // A row without an output gets no GruppeType key; it is then read back as empty, and
    // ApplyExitMap leaves that row's output as it is.
    if (r.OutputFp > 0) {
      Ini.PutStr(Key("GruppeType", i), ExitOutputKindLetter(r.Kind));
      Ini.PutStr(Key("GruppeNavn", i), r.OutputName);
      Ini.PutInt(Key("Outfp", i), r.OutputFp);
    }
  }
}

TExitMap ReadExitMap(const TIniFile& Ini) {
  TExitMap map;
  for (int i = 1; i <= GradingExitRows; ++i) {
    TExitMapRow& m = map[i - 1];
    // Rows 1-22 keep price group 0 even if the file holds such keys for them, as their groups come
    // from the machine's classes.
    if (i > GradingMachineRows) {
      m.PrisGrfp = Ini.GetInt(Key("PrisGrfp", i), 0);
      m.PrisGrName = Ini.GetStr(Key("PrisGrName", i), "");
      m.Sortering = Ini.GetInt(Key("Sortering", i), 0);
      // ApplyExitMap later casts this to one byte, so a value such as 14 or -1 is turned into 0
      // here first.
      if (m.Sortering < 0 || m.Sortering > 13) m.Sortering = 0;
    }
    m.GruppeType = Ini.GetStr(Key("GruppeType", i), "");
    m.GruppeNavn = Ini.GetStr(Key("GruppeNavn", i), "");
    m.Outfp = Ini.GetInt(Key("Outfp", i), 0);
  }
  return map;
}

double CountFromExitKg(const TExitRowState& Row) {
  // Written as a negation so that NaN is caught along with 0 and negative values, before the
  // division below.
  if (!(Row.KgPrEnhet > 0)) return Row.Count;
  // 25.7 kg at 2.5 kg per item is 10.28, which counts as 10 items.
  if (Row.Kind == TExitOutputKind::Item) return std::trunc(Row.Kg / Row.KgPrEnhet);
  // The kg sent to the present silo; what is carried (not yet booked) is
  // already in the count and is not added twice.
  const double unbooked = Row.Kg - Row.SiloKgBooked - Row.EarlierSiloKg;
  // With 130 kg on the row, 50 sent earlier and 60 booked, 20 are unbooked and the count becomes
  // 80, or stays if it is already higher. With nothing unbooked the count is unchanged.
  return unbooked > 0 ? std::max(Row.Count, Row.Kg - Row.EarlierSiloKg) : Row.Count;
}

std::string ProducedItemNote(const TSorteringRecord& Sortering, const std::string& UserName,
                             const std::string& LotNr) {
  return "Sortert " + SorteringLevNrList(Sortering) + " for " +
         std::to_string(Sortering.MedlemsNr) + " " + Sortering.MedlemNavn.get() + " av " +
         UserName + " Lot=" + LotNr;
}

TScaleInput ParseScaleInput(std::string_view Digits) {
  TScaleInput in;
  // "1200523" gives A 1, B 2, C 0, D 5 and E 23. A wrong length or a single non-digit switches the
  // whole input off, while a part out of range, such as scale 7, only drops that part.
  if (Digits.size() != 7) return in;
  for (char c : Digits)
    if (c < '0' || c > '9') return in;
  auto scale = [](int v) { return v >= 1 && v <= GradingScaleCount ? v : 0; };
  auto row = [](int v) { return v >= 1 && v <= GradingExitRows ? v : 0; };
  in.A = scale(Digits[0] - '0');
  in.B = scale(Digits[1] - '0');
  in.C = scale(Digits[2] - '0');
  in.D = row(DigitsValue(Digits.substr(3, 2)));
  in.E = row(DigitsValue(Digits.substr(5, 2)));
  return in;
}

std::string ScaleInputDigits(const TScaleInput& Input) {
  char buf[16];
  // The remainders and zero padding hold parts from 0 upwards to seven digits, the only length
  // ParseScaleInput accepts.
  std::snprintf(buf, sizeof buf, "%d%d%d%02d%02d", Input.A % 10, Input.B % 10, Input.C % 10,
                Input.D % 100, Input.E % 100);
  return buf;
}

std::string ScaleInputText(const TScaleInput& Input) {
  auto scale = [](int v) { return v >= 1 && v <= GradingScaleCount; };
  auto row = [](int v) { return v >= 1 && v <= GradingExitRows; };
  std::string s;
  // A 1, B 2 and D 5 give "V1-V2-C5".
  if (scale(Input.A)) s += "V" + std::to_string(Input.A);
  if (scale(Input.B)) s += "-V" + std::to_string(Input.B);
  if (scale(Input.C)) s += "+V" + std::to_string(Input.C);
  if (row(Input.D)) s += "-C" + std::to_string(Input.D);
  if (row(Input.E)) s += "-C" + std::to_string(Input.E);
  return s;
}

double ScaleInputValue(const TScaleInput& Input,
                       const std::array<double, GradingScaleCount>& Scales,
                       const std::array<double, GradingExitRows>& Exits) {
  auto scale = [&](int v) { return v >= 1 && v <= GradingScaleCount ? Scales[v - 1] : 0.0; };
  auto row = [&](int v) { return v >= 1 && v <= GradingExitRows ? Exits[v - 1] : 0.0; };
  // Parts that are off add 0 and never index the arrays. With scales 1 and 2 at 120 and 15 kg and
  // row 5 at 30 kg, A 1, B 2 and D 5 give 75. The result can be negative.
  return scale(Input.A) - scale(Input.B) + scale(Input.C) - row(Input.D) - row(Input.E);
}

std::optional<double> ScaleTick(TScaleState& State, const TScaleSample& Reading) {
  const double r = Reading.Reading;
  if (Reading.RunningTotal) return r;
  // Tested before Stable, since a stable reading near 0 would otherwise overwrite LastLoad before
  // it was added. A stable 5 kg shows 5; taken off, a reading of 0.05 moves the offset to 5 and
  // shows 5.05; a next load of 3 shows 8. LastLoad is zeroed so that the load is added once.
  if (r < 0.15 && State.LastLoad > 0.6) {
    State.ZeroOffset += State.LastLoad;
    State.LastLoad = 0;
    return r + State.ZeroOffset;
  }
  if (Reading.Stable) {
    State.LastLoad = r;
    return r + State.ZeroOffset;
  }
  return std::nullopt;
}

void ResetScaleState(TScaleState& State, double LastStable) {
  // With 12 kg on the scale the offset becomes -12, so a stable 12 shows 0. When that load is
  // taken off, ScaleTick adds the 12 back and the empty scale also shows 0.
  State.ZeroOffset = -LastStable;
  State.LastLoad = 0;
}

// The caller must have set EndReading. LastLoad is kept, unlike in ResetScaleState, so that
// removing the old load brings the offset back up even if no stable reading came in between.
void StartBatchScaleState(TScaleState& State) { State.ZeroOffset = -State.EndReading; }

int ValidKgInScale(std::int32_t Value) {
  return Value >= 1 && Value <= GradingScaleCount ? Value : 0;
}

std::string BatchNumberText(std::int32_t Setting, std::int32_t DeliveryNr, double Now,
                            std::int32_t NextRunning) {
  switch (Setting) {
    case 1: return DateTimeToDHNText(Now, "");
    case 2: return std::to_string(NextRunning);
    default: return std::to_string(DeliveryNr);
  }
}
