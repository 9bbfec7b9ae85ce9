/*
 * Turns the sorted kg column S of a sorting into a corrected column K, by scaling rows, moving kg
 * between classes, merging or moving exits, or renaming price groups. LoadRows rebuilds S, K and
 * the grey flags from the exits; Apply then measures the marked kg and the sorted totals once and
 * hands both to the routine of the chosen kind. A routine either refuses, with a message, or fills
 * K and writes a log line, and only then is the result flagged as applied. CorrectedTotals and
 * EffectiveK read the outcome back, so every rule about blank or emptied rows rests on those two.
 */
#include "sorting/correct/KorreksjonCalc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"

namespace korreksjon {

namespace {

// The classes whose kg the overweight and disposed corrections scale; rows of other classes pass
// through those steps without being scaled.
bool KorrQuality12(int Klasse) { return IsKlasse1(Klasse) || IsKlasse2(Klasse); }

std::string KorrBlankName(const TSorteringUtgang& Exit) { return TrimText(Exit.PrisGruppeNavn.get()); }

// Replaces number, name and class together, so that the class-based totals follow the new group.
// Kg and count are left alone, and the name is cut to 15 to fit the exit's field.
void KorrSetGroup(TSorteringUtgang& Exit, const TPriceGroup& G) {
  Exit.PrisGruppe = G.Fp;
  Exit.PrisGruppeNavn.set(Utf8Left(G.Name, 15));
  Exit.Klasse = G.Klasse;
}

// Sums S, never K, so the figure is the same before and after a correction has filled K.
double KorrSumS(const TState& St, bool MarkedOnly) {
  double sum = 0;
  for (int i = 0; i < Rows; ++i)
    if (!MarkedOnly || St.Marked[static_cast<std::size_t>(i)]) sum += St.S[static_cast<std::size_t>(i)];
  return sum;
}

// Used by the kinds that change names instead of kg: K becomes a full copy of S, and the corrected
// total of the rows equals the sorted one.
void KorrAllKFromS(TState& St) {
  for (int i = 0; i < Rows; ++i) St.K[static_cast<std::size_t>(i)] = St.S[static_cast<std::size_t>(i)];
}

constexpr const char* kNoKgMarked =
    "¦Ingen prisgrupper med kg er merket¦No classes with kg are marked¦Ingen prisgrupper med kg er merka¦¦";
constexpr const char* kStdZero = "¦Kg Std1 og Std2 = 0¦Kg Std1 and Std1 = 0¦Kg Std1 og Std2 = 0¦¦";

// Keeps the exits' kg in step with the sorted column before exits move.
void KorrSyncKg(TState& St) {
  // LoadRows reads S back from the exits' kg, so figures typed into the sorted column would be
  // lost without this step. Kg is a float, so S comes back with float precision.
  for (int i = 0; i < Rows; ++i) St.Work.Utgang[i].Kg = static_cast<float>(St.S[static_cast<std::size_t>(i)]);
}

}  // namespace

// Zeroes group number, name, class, count and kg in one go. This is only valid while the exit
// stays a plain byte record without members that own memory.
void ClearExit(TSorteringUtgang& Exit) { std::memset(&Exit, 0, sizeof Exit); }

// "70+ a" becomes "70+A". The loop variable is unsigned so that the bytes of letters such as æ, ø
// and å, which lie above 127, pass the test instead of counting as negative and being dropped.
std::string SqueezedName(const std::string& Name) {
  std::string out;
  for (unsigned char c : Name)
    if (c > 32) out += static_cast<char>(c);
  return UpperText(out);
}

// K is tested before the grey flag, so a figure typed into an emptied row still counts. Without
// one, a grey row gives 0, because its kg already sit in the row that took it over; falling
// through to S would count them twice.
double EffectiveK(const TState& St, int Row) {
  const auto r = static_cast<std::size_t>(Row);
  if (St.K[r]) return *St.K[r];
  if (St.Grey[r]) return 0;
  return St.S[r];
}

// Only classes 9 to 13 count as Utkast here. A row that fits none of the three groups still adds
// to Total, so the parts need not add up to it.
TTotals SortedTotals(const TState& St) {
  TTotals t;
  double sum = 0;
  for (int i = 0; i < Rows; ++i) {
    const double s = St.S[static_cast<std::size_t>(i)];
    const int k = St.Work.Utgang[i].Klasse;
    sum += s;
    if (IsKlasse1(k))
      t.Std1 += s;
    else if (IsKlasse2(k))
      t.Std2 += s;
    else if (k >= 9 && k <= 13)
      t.Utkast += s;
  }
  t.Overvekt = St.OvervektS;
  t.Total = sum + St.OvervektS;
  return t;
}

// Here every row outside class 1 and 2 counts as Utkast, so the four parts always add up to Total.
// Rows go through EffectiveK, which makes the totals valid even while part of K is empty.
TTotals CorrectedTotals(const TState& St) {
  TTotals t;
  double sum = 0;
  for (int i = 0; i < Rows; ++i) {
    const double v = EffectiveK(St, i);
    const int k = St.Work.Utgang[i].Klasse;
    sum += v;
    if (IsKlasse1(k))
      t.Std1 += v;
    else if (IsKlasse2(k))
      t.Std2 += v;
    else
      t.Utkast += v;
  }
  // An empty corrected overweight counts as 0 and does not fall back to the sorted one, unlike an
  // empty K row.
  t.Overvekt = St.OvervektK.value_or(0);
  t.Total = sum + t.Overvekt;
  return t;
}

// Messages are appended to Status, so the caller clears it first when it wants only those of this
// load. The marks are left as they are, which lets the same selection be used on the next sorting.
void LoadRows(TState& St, const TPriceGroupLookups& Lookups) {
  const std::string main = TrimText(St.Work.Hovedgruppe.get());
  double sum = 0;
  for (int i = 0; i < Rows; ++i) {
    TSorteringUtgang& u = St.Work.Utgang[i];
    const std::string pos = std::to_string(i + 1);
    // Only an exit named exactly "Utkast" with number 0 is looked up; when the lookup finds
    // nothing the exit stays as it was and no status is written.
    if (u.PrisGruppeNavn.get() == "Utkast" && u.PrisGruppe == 0 && Lookups.ByName) {
      if (auto g = Lookups.ByName(main, "Utkast")) {
        KorrSetGroup(u, *g);
        St.Status += "Utkast gruppe i pos " + pos + " manglet fp ";
      }
    }
    // A plum exit with kg but neither name nor number gets the factory group. The test on kg keeps
    // empty exits empty.
    if (main == "PLOMMER" && KorrBlankName(u).empty() && u.PrisGruppe == 0 && u.Kg > 0 &&
        Lookups.ByName) {
      if (auto g = Lookups.ByName(main, "PLOMMER FABRIKK")) {
        KorrSetGroup(u, *g);
        St.Status += "PLOMMER FABRIKK gruppe i pos " + pos + " manglet fp ";
      }
    }
    // S is taken after the lookups, and K and the grey flag are cleared with it, so nothing of an
    // earlier correction survives a load. Callers that want K filled do so afterwards.
    St.S[static_cast<std::size_t>(i)] = u.Kg;
    St.K[static_cast<std::size_t>(i)].reset();
    St.Grey[static_cast<std::size_t>(i)] = false;
    sum += u.Kg;
  }
  // The sum of the exits without the overweight. Apply uses it to tell an empty sorting from one
  // where the user forgot to mark rows.
  St.Work.KgSortert = sum;
  St.OvervektS = St.Work.KgOvervekt;
  St.OvervektK = St.Work.KgOvervekt;
}

// Works on the marks alone. The kinds without a case keep what the user has marked.
void MarksOnChoose(TState& St, TKind Kind) {
  switch (Kind) {
    // Among the first twenty rows only the twentieth, index 19, ends up marked.
    case TKind::FjernUtkastFraKl1:
      for (int i = 0; i < 19; ++i) St.Marked[static_cast<std::size_t>(i)] = false;
      St.Marked[19] = true;
      break;
    // Marks the first 22 rows and clears those after them.
    case TKind::KorrigerOvervekt:
      for (int i = 0; i < Rows; ++i) St.Marked[static_cast<std::size_t>(i)] = i < 22;
      break;
    case TKind::JusterKrProsentvis:
      St.Marked.fill(true);
      break;
    default:
      break;
  }
}

namespace {

// What every correction reads: the state, the dialog's parameters, the
// price-group lookups, the marked rows' kg and the sorted totals.
struct TApplyContext {
  // The three references point at the arguments of Apply, so a context is only valid during that
  // call.
  TState& St;
  const TParams& P;
  const TPriceGroupLookups& Lookups;
  // Taken, like Sorted, before the kind changes anything, so both stay the figures of the
  // uncorrected sorting while K and the exits are rewritten.
  double SumMarked;
  TTotals Sorted;
};

// Each correction: false when it refuses (its message says why).
bool ApplyJusterSortert(TApplyContext& C, TResult& res) {
  // Scales the marked rows until all rows together equal the kg weighed in. With 60 and 30 marked,
  // 10 unmarked and 109 weighed in, the factor is (109 - 10) / 90 * 100 = 110, and K becomes 66,
  // 33 and 10.
  TState& St = C.St;
  const TParams& P = C.P;
  const double sumM = C.SumMarked;
  const TTotals& sorted = C.Sorted;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  // Also guards the division by sumM below.
  if (sumM <= 0) {
    res.Message = kNoKgMarked;
    return false;
  }
  // The unmarked rows keep their kg, so only what is left of the weighed-in kg is shared among the
  // marked ones.
  const double sumU = KorrSumS(St, false) - sumM;
  const double factor = (St.Innveid - sumU) / sumM * 100;
  for (int i = 0; i < Rows; ++i)
    St.K[sz(i)] = St.Marked[sz(i)] ? St.S[sz(i)] * factor / 100 : St.S[sz(i)];
  if (P.SamtidigOvervekt) {
    const double p = P.ProsentKgInn;
    St.Work.OvervektProsent = p;
    double a = 0;
    for (int i = 0; i < Rows; ++i)
      if (St.Marked[sz(i)] && KorrQuality12(St.Work.Utgang[i].Klasse)) a += *St.K[sz(i)];
    // Only a notice: the scaling above stands and the correction still counts as applied, but no
    // overweight is taken out.
    if (a <= 0) {
      res.Message =
          "¦Ingen prisgrupper med kl1 kg er merket¦No classes with Cl1. kg are marked¦Ingen "
          "prisgrupper med Kl1 kg er merka¦¦";
    } else {
      // The percentage is reckoned on the net kg, hence the division by p + 100. Continuing the
      // example with both marked rows in class 1 or 2 and p = 10: a = 99, o = 99 * 10 / 110 = 9.
      // With no earlier overweight the rows shrink to 60 and 30, and 60 + 30 + 10 + 9 is again
      // 109.
      const double o = a * p / (p + 100);
      St.OvervektK = o;
      const double r = (o - St.OvervektS) / a * 100;
      for (int i = 0; i < Rows; ++i)
        if (St.Marked[sz(i)] && KorrQuality12(St.Work.Utgang[i].Klasse))
          St.K[sz(i)] = *St.K[sz(i)] - *St.K[sz(i)] * r / 100;
    }
  }
  res.Log = "Juster ihht kg inn fra " + FloatText(1, sorted.Total) + " til " +
            FloatText(1, CorrectedTotals(St).Total);
  return true;
}

// Gathers the kg of all marked rows in the topmost one, which keeps its own price group. Rows 1, 3
// and 4 with 10, 20 and 5 kg give 35 in row 1 and 0 in the others, so the total is unchanged.
bool ApplyManuellKombinerGrupper(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const double sumM = C.SumMarked;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  if (sumM == 0) {
    res.Message = "Ingen prisgrupper er merka for sammenslåing";
    return false;
  }
  bool first = true;
  for (int i = 0; i < Rows; ++i) {
    if (!St.Marked[sz(i)]) {
      St.K[sz(i)] = St.S[sz(i)];
    } else if (first) {
      St.K[sz(i)] = sumM;
      first = false;
    } else {
      // An explicit 0, not an empty K: the row is not grey here, so an empty K would fall back to
      // S and count the kg a second time.
      St.K[sz(i)] = 0.0;
      ClearExit(St.Work.Utgang[i]);
    }
  }
  res.Log = "Kombiner grupper";
  return true;
}

// Each marked exit takes in the later marked exits with the same price group number. Those are
// blanked, cleared and turned grey, so EffectiveK gives 0 for them.
bool ApplyAutoLikeGrupper(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const TPriceGroupLookups& Lookups = C.Lookups;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  // Remembers which rows hold a sum, so that the closing loop does not overwrite it with the row's
  // own S.
  std::array<bool, Rows> took{};
  for (int q = 0; q < Rows; ++q) {
    if (!St.Marked[sz(q)] || St.Grey[sz(q)]) continue;
    // Exits without a price group are not one group.
    if (St.Work.Utgang[q].PrisGruppe <= 0) continue;
    for (int i = q + 1; i < Rows; ++i) {
      if (!St.Marked[sz(i)] || St.Grey[sz(i)]) continue;
      if (St.Work.Utgang[i].PrisGruppe != St.Work.Utgang[q].PrisGruppe) continue;
      // Renews the surviving exit's name and class from the register, since equal numbers may
      // carry different stored names. When the lookup fails the stored values stay.
      if (Lookups.ByFp)
        if (auto g = Lookups.ByFp(St.Work.Utgang[q].PrisGruppe)) KorrSetGroup(St.Work.Utgang[q], *g);
      // K may be empty or already hold S, and taking the larger makes both start from S. Rows of
      // 10, 20 and 5 kg run 10 + 20 = 30, then 30 + 5 = 35.
      St.K[sz(q)] = std::max(St.K[sz(q)].value_or(0), St.S[sz(q)]) + St.S[sz(i)];
      St.K[sz(i)].reset();
      St.Grey[sz(i)] = true;
      ClearExit(St.Work.Utgang[i]);
      took[sz(q)] = true;
    }
  }
  for (int i = 0; i < Rows; ++i)
    if (!St.Grey[sz(i)] && !took[sz(i)]) St.K[sz(i)] = St.S[sz(i)];
  res.Log = "Kombiner like grupper";
  return true;
}

// Merges like ApplyAutoLikeGrupper, but matches on the first n characters of the squeezed names.
// The surviving exit keeps its own name, number and class.
bool ApplyAutoNestenLikeGrupper(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const TParams& P = C.P;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  // With n = 2, "70-80" and "70 + A" both start with "70" and are merged. With n = 0 the prefixes
  // are empty and equal, so the first marked name that starts with a digit takes in every marked,
  // named exit below it.
  const std::size_t n = static_cast<std::size_t>(std::max(0, P.LikeTegn));
  std::array<bool, Rows> took{};
  for (int i = 0; i < Rows; ++i) {
    if (!St.Marked[sz(i)] || St.Grey[sz(i)]) continue;
    const std::string a = SqueezedName(St.Work.Utgang[i].PrisGruppeNavn.get());
    // Only a name that starts with a digit may gather others, so names made of words never start a
    // merge.
    if (a.empty() || a[0] < '0' || a[0] > '9') continue;
    for (int j = i + 1; j < Rows; ++j) {
      if (!St.Marked[sz(j)] || St.Grey[sz(j)]) continue;
      const std::string b = SqueezedName(St.Work.Utgang[j].PrisGruppeNavn.get());
      // substr returns the whole string when a name is shorter than n, so a short name matches
      // only a name of the same length and text.
      if (b.empty() || a.substr(0, n) != b.substr(0, n)) continue;
      St.K[sz(i)] = std::max(St.K[sz(i)].value_or(0), St.S[sz(i)]) + St.S[sz(j)];
      St.K[sz(j)].reset();
      St.Grey[sz(j)] = true;
      ClearExit(St.Work.Utgang[j]);
      took[sz(i)] = true;
    }
  }
  for (int i = 0; i < Rows; ++i)
    if (!St.Grey[sz(i)] && !took[sz(i)]) St.K[sz(i)] = St.S[sz(i)];
  res.Log = "Kombiner nesten like grupper";
  return true;
}

// Each marked row without a name takes the nearest marked, named exit below it. The row it came
// from is cleared and becomes the next gap: blank, A, blank, B ends as A, B, blank, blank.
// Unmarked rows neither move nor get filled.
bool ApplyFlyttOpp(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const TPriceGroupLookups& Lookups = C.Lookups;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  KorrSyncKg(St);
  for (int i = 0; i < Rows; ++i) {
    if (!St.Marked[sz(i)] || !KorrBlankName(St.Work.Utgang[i]).empty()) continue;
    for (int j = i + 1; j < Rows; ++j) {
      if (!St.Marked[sz(j)] || KorrBlankName(St.Work.Utgang[j]).empty()) continue;
      St.Work.Utgang[i] = St.Work.Utgang[j];
      ClearExit(St.Work.Utgang[j]);
      break;
    }
  }
  // S, K and the grey flags still belong to the old positions, so they are rebuilt from the moved
  // exits. The closing loop then fills K for rows above 0.01 kg and leaves the rest blank.
  LoadRows(St, Lookups);
  for (int i = 0; i < Rows; ++i)
    if (St.S[sz(i)] > 0.01) St.K[sz(i)] = St.S[sz(i)];
  res.Log = "Flytta opp over tomme";
  return true;
}

// Sorts only the marked exits that have a name and puts them back into the positions they came
// from. C, blank, A, B becomes A, blank, B, C.
bool ApplySortAlfa(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const TPriceGroupLookups& Lookups = C.Lookups;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  KorrSyncKg(St);
  std::vector<int> rows;
  std::vector<TSorteringUtgang> exits;
  for (int i = 0; i < Rows; ++i)
    if (St.Marked[sz(i)] && !KorrBlankName(St.Work.Utgang[i]).empty()) {
      rows.push_back(i);
      exits.push_back(St.Work.Utgang[i]);
    }
  // The comparison goes by character code, so capitals come before small letters. The stable sort
  // keeps exits with the same name in their former order.
  std::stable_sort(exits.begin(), exits.end(),
                   [](const TSorteringUtgang& A, const TSorteringUtgang& B) {
                     return A.PrisGruppeNavn.get() < B.PrisGruppeNavn.get();
                   });
  for (std::size_t k = 0; k < rows.size(); ++k) St.Work.Utgang[rows[k]] = exits[k];
  LoadRows(St, Lookups);
  for (int i = 0; i < Rows; ++i)
    if (St.S[sz(i)] > 0.5) St.K[sz(i)] = St.S[sz(i)];
  res.Log = "Sortert Alfabetisk";
  return true;
}

// Takes the marked kg out of the disposed rows, from the top down, and spreads the same amount
// over class 1 and 2. With 20 kg marked and class rows of 150 and 50, a is 10 and they rise to 165
// and 55.
bool ApplyFjernKl1FraUtkast(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const TParams& P = C.P;
  const double sumM = C.SumMarked;
  const TTotals& sorted = C.Sorted;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  if (sumM == 0) {
    res.Message =
        "¦Ingen prisgrupper med kg er merket for korrigering¦No price groups with kg are marked "
        "for adjustment¦Ingen prisgrupper er merka for korrigering¦¦";
    return false;
  }
  const double std12 = sorted.Std1 + sorted.Std2;
  if (std12 == 0) {
    res.Message = kStdZero;
    return false;
  }
  const double a = sumM / std12 * 100;
  double rest = sumM;
  for (int i = 0; i < Rows; ++i) {
    const int k = St.Work.Utgang[i].Klasse;
    const double s = St.S[sz(i)];
    if (KorrQuality12(k)) {
      St.K[sz(i)] = P.JusterOppKl1 ? s * (1 + a / 100) : s;
    } else if (k >= 9 && k <= 13) {
      // Uses up each disposed row before going on to the next. With 20 kg to take from rows of 15
      // and 30, the first becomes 0, 5 remain, and the second becomes 25.
      double d = s;
      if (rest > 0) {
        if (rest <= d) {
          d -= rest;
          rest = 0;
        } else {
          rest -= d;
          d = 0;
        }
      }
      St.K[sz(i)] = d;
    }
  }
  // K has already been partly rewritten when the shortage shows, so the form is told to go back to
  // its start copy instead of keeping a half-done correction.
  if (rest > 0) {
    res.Message = "Ikkje nok utkast til å trekke i fra " + FloatText(0, sumM) + " kg";
    res.ResetToStart = true;
    return false;
  }
  res.Log = "FjernKl1FraUtkast " + FloatText(0, sumM);
  return true;
}

// Lowers the class 1 and 2 rows, marked or not, in proportion until they have lost the marked kg.
// With 20 kg marked and rows of 150 and 50, a is 10 and they become 135 and 45; rows of other
// classes keep their kg.
bool ApplyFjernUtkastFraKl1(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const double sumM = C.SumMarked;
  const TTotals& sorted = C.Sorted;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  if (sumM == 0) {
    res.Message =
        "¦Ingen utkast er merket for korrigering¦No disposed kg are selected¦Ingen utkast er "
        "merka for korrigering¦¦";
    return false;
  }
  const double std12 = sorted.Std1 + sorted.Std2;
  if (std12 == 0) {
    res.Message = kStdZero;
    return false;
  }
  const double a = sumM / std12 * 100;
  for (int i = 0; i < Rows; ++i) {
    const double s = St.S[sz(i)];
    St.K[sz(i)] = KorrQuality12(St.Work.Utgang[i].Klasse) ? s - s * a / 100 : s;
  }
  res.Log = "FjernUtkastFraKl1og2, justert" + FloatText(0, sumM) + " til " +
            FloatText(0, CorrectedTotals(St).Total);
  return true;
}

// Moves kg from the marked class 1 and 2 rows into the overweight. With 110 kg in those rows and p
// = 10, the new overweight is 110 * 10 / 110 = 10, leaving 100 in the rows.
bool ApplyKorrigerOvervekt(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const TParams& P = C.P;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  double a = 0;
  for (int i = 0; i < Rows; ++i)
    if (St.Marked[sz(i)] && KorrQuality12(St.Work.Utgang[i].Klasse)) a += St.S[sz(i)];
  if (a <= 0) {
    res.Message = kNoKgMarked;
    return false;
  }
  const double p = P.ProsentOvervekt;
  St.Work.OvervektProsent = p;
  const double o = a * p / (p + 100);
  // Only the change in overweight is taken from the rows, as the former amount is already outside
  // them. With 4 kg before and 10 now, 6 leave the rows: 104 + 10 equals the old 110 + 4.
  const double r = (o - St.OvervektS) / a * 100;
  for (int i = 0; i < Rows; ++i) {
    const double s = St.S[sz(i)];
    St.K[sz(i)] = St.Marked[sz(i)] && KorrQuality12(St.Work.Utgang[i].Klasse) ? s - s * r / 100 : s;
  }
  St.OvervektK = o;
  res.Log = "Juster kg overvekt fra " + FloatText(1, St.OvervektS) + " til " + FloatText(1, o);
  return true;
}

// A signed percentage: -5 turns 200 kg into 190. The two sums in the log cover all rows, marked or
// not, without the overweight.
bool ApplyJusterKrProsentvis(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const TParams& P = C.P;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  const double p = P.ProsentJuster;
  if (p == 0) {
    res.Message = "Prosentsats = 0";
    return false;
  }
  double sumS = 0, sumK = 0;
  for (int i = 0; i < Rows; ++i) {
    const double s = St.S[sz(i)];
    St.K[sz(i)] = St.Marked[sz(i)] ? s + p * s / 100 : s;
    sumS += s;
    sumK += *St.K[sz(i)];
  }
  res.Log = "Juster valgte kg prosentvis med " + FloatText(1, p) + " prosent fra " +
            FloatGroupedText(0, sumS) + " til " + FloatGroupedText(0, sumK) + " kg";
  return true;
}

// Clears marked exits of the given name that hold less than 0.1 kg; the name is compared without
// regard to case or outer blanks. It succeeds even when nothing matched, and then only the log
// line is missing.
bool ApplyDeletePrisgruppe(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const TParams& P = C.P;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  const std::string name = UpperText(TrimText(P.Navn));
  // Comes before the loop so that the zeros set for deleted rows are not overwritten.
  KorrAllKFromS(St);
  int deleted = 0;
  for (int i = 0; i < Rows && !name.empty(); ++i) {
    TSorteringUtgang& u = St.Work.Utgang[i];
    if (!St.Marked[sz(i)] || u.Kg >= 0.1f) continue;
    if (UpperText(TrimText(u.PrisGruppeNavn.get())) != name) continue;
    u.PrisGruppe = 0;
    u.PrisGruppeNavn.clear();
    u.Antall = 0;
    u.Kg = 0;
    St.S[sz(i)] = 0;
    St.K[sz(i)] = 0.0;
    ++deleted;
  }
  if (deleted > 0) res.Log = "Sletta " + P.Navn;
  return true;
}

// Gives the new group to every marked exit whose name matches the old one, ignoring case and outer
// blanks. Kg are untouched, but a new class can move them from one total to another.
bool ApplyReplacePrisGruppe(TApplyContext& C, TResult& res) {
  TState& St = C.St;
  const TParams& P = C.P;
  const TPriceGroupLookups& Lookups = C.Lookups;
  auto sz = [](int i) { return static_cast<std::size_t>(i); };
  const std::string old = UpperText(TrimText(P.Skift));
  if (old.empty()) {
    res.Message =
        "¦Gammel prisgruppe er ikke valgt¦Old price group not selected¦Gammel prisgruppe er "
        "ikkje valgt¦¦";
    return false;
  }
  if (!P.Med || P.Med->Fp <= 0) {
    res.Message = "¦Prisgruppe er ikke valgt¦Price group not selected¦Prisgruppe er ikkje valgt¦¦";
    return false;
  }
  // The group is read again by number to get the current name and class; the copy held by the form
  // serves when that finds nothing.
  TPriceGroup g = *P.Med;
  if (Lookups.ByFp)
    if (auto read = Lookups.ByFp(g.Fp)) g = *read;
  KorrAllKFromS(St);
  int changed = 0;
  for (int i = 0; i < Rows; ++i) {
    TSorteringUtgang& u = St.Work.Utgang[i];
    if (!St.Marked[sz(i)] || UpperText(TrimText(u.PrisGruppeNavn.get())) != old) continue;
    KorrSetGroup(u, g);
    ++changed;
  }
  if (changed > 0)
    res.Log = TrimText(P.Navn).empty() ? "Bytta " + TrimText(P.Skift) + " til " + g.Name
                                       : "Bytta " + P.Navn;
  return true;
}

}  // namespace

// An empty sorting without marks returns silently, while one with kg asks the user to mark rows.
// In both cases nothing is applied.
TResult Apply(TState& St, TKind Kind, const TParams& P, const TPriceGroupLookups& Lookups) {
  TResult res;
  const bool anyMarked = std::any_of(St.Marked.begin(), St.Marked.end(), [](bool b) { return b; });
  if (!anyMarked) {
    if (St.Work.KgSortert > 0) res.Message = "Ingen prisgrupper er merka for korrigering";
    return res;
  }
  // Must be computed before the switch, because the kinds rewrite S, the exits and their classes.
  const double sumM = KorrSumS(St, true);
  const TTotals sorted = SortedTotals(St);

  TApplyContext ctx{St, P, Lookups, sumM, sorted};
  bool done = false;
  // A new kind needs its own case here; without one done stays false and the button has no effect.
  switch (Kind) {
    case TKind::JusterSortert:
      done = ApplyJusterSortert(ctx, res);
      break;
    case TKind::ManuellKombinerGrupper:
      done = ApplyManuellKombinerGrupper(ctx, res);
      break;
    case TKind::AutoLikeGrupper:
      done = ApplyAutoLikeGrupper(ctx, res);
      break;
    case TKind::AutoNestenLikeGrupper:
      done = ApplyAutoNestenLikeGrupper(ctx, res);
      break;
    case TKind::FlyttOpp:
      done = ApplyFlyttOpp(ctx, res);
      break;
    case TKind::SortAlfa:
      done = ApplySortAlfa(ctx, res);
      break;
    case TKind::FjernKl1FraUtkast:
      done = ApplyFjernKl1FraUtkast(ctx, res);
      break;
    case TKind::FjernUtkastFraKl1:
      done = ApplyFjernUtkastFraKl1(ctx, res);
      break;
    case TKind::KorrigerOvervekt:
      done = ApplyKorrigerOvervekt(ctx, res);
      break;
    case TKind::JusterKrProsentvis:
      done = ApplyJusterKrProsentvis(ctx, res);
      break;
    case TKind::DeletePrisgruppe:
      done = ApplyDeletePrisgruppe(ctx, res);
      break;
    case TKind::ReplacePrisGruppe:
      done = ApplyReplacePrisGruppe(ctx, res);
      break;
  }
  if (!done) return res;
  res.Applied = true;
  return res;
}

}  // namespace korreksjon
