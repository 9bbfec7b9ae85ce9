#pragma once
// The arithmetic of the sorting corrections, apart from the form: the
// sorted column S (the exits' kg as loaded), the corrected column K, the
// marks and the grey (emptied by combining) rows, the column totals and the
// twelve correction kinds. Price groups are reached through callbacks so
// that the rules can be checked without a server.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "records/sorting/SorteringRecord.h"

namespace korreksjon {

inline constexpr int Rows = SorteringUtganger;

enum class TKind {
  JusterSortert,            // "Juster ihht kg inn - overvekt"
  ManuellKombinerGrupper,   // "Slå sammen prisgrupper"
  AutoLikeGrupper,          // "Slå sammen like prisgrupper"
  AutoNestenLikeGrupper,    // "Slå sammen nesten like prisgrupper"
  FlyttOpp,                 // "Flytt opp over tomme linjer"
  SortAlfa,                 // "Sorter alfabetisk"
  FjernKl1FraUtkast,        // class 1 taken out of disposed
  FjernUtkastFraKl1,        // "Korriger Kl1og2 for manuelt utkast"
  KorrigerOvervekt,         // "Korriger for overvekt"
  JusterKrProsentvis,       // "Juster valgte kg prosentvis"
  DeletePrisgruppe,         // "Slett prisgruppe uten kg"
  ReplacePrisGruppe,        // "Bytt prisgruppe"
};
inline constexpr int KindCount = 12;

// A price group as the corrections need it.
struct TPriceGroup {
  std::int32_t Fp = 0;
  std::string Name;
  std::uint8_t Klasse = 0;
};

struct TPriceGroupLookups {
  // The group of that record number.
  std::function<std::optional<TPriceGroup>(std::int32_t Fp)> ByFp;
  // The group of that name within the main group.
  std::function<std::optional<TPriceGroup>(const std::string& MainGroup, const std::string& Name)>
      ByName;
};

// The parameters of the kinds as the form holds them.
struct TParams {
  int LikeTegn = 2;              // "Nødvendig antall like tegn"
  double ProsentKgInn = 0;       // the kg-in adjustment's overweight percentage
  double ProsentOvervekt = 0;    // the overweight correction's percentage
  double ProsentJuster = 0;      // the percentage adjustment
  bool SamtidigOvervekt = false; // "Juster samtidig for overvekt"
  bool JusterOppKl1 = true;      // "Juster opp alle KL1 talene tilsvarende"
  std::string Navn;              // the price group to delete
  std::string Skift;             // the old price group's name
  std::optional<TPriceGroup> Med;  // the new price group
};

struct TState {
  TSorteringRecord Work{};
  std::array<double, Rows> S{};
  std::array<std::optional<double>, Rows> K{};  // empty: shown blank
  std::array<bool, Rows> Marked{};
  std::array<bool, Rows> Grey{};
  double OvervektS = 0;
  std::optional<double> OvervektK;
  double Innveid = 0;     // "Innveid"
  std::string Status;     // what loading reports
};

struct TTotals {
  double Std1 = 0, Std2 = 0, Utkast = 0, Overvekt = 0, Total = 0;
};

// The kg a row is saved with: K when set; an emptied row of a combine 0;
// otherwise (no correction computed for it) S.
double EffectiveK(const TState& St, int Row);

TTotals SortedTotals(const TState& St);
TTotals CorrectedTotals(const TState& St);

// Loads the sorting in St.Work: Utkast / PLOMMER FABRIKK price groups that
// lack their number are looked up, S := the exits' kg, KgSortert := their
// sum, both overweight fields := KgOvervekt and K emptied.
void LoadRows(TState& St, const TPriceGroupLookups& Lookups);

// Marks a kind sets when it is chosen (for the kinds that set any).
void MarksOnChoose(TState& St, TKind Kind);

struct TResult {
  bool Applied = false;      // K computed; the kind group locks until saved
  std::string Message;       // a refusal or notice (triple-language text)
  std::string Log;           // the log line for the store note
  bool ResetToStart = false; // the form goes back to its start copy
};

// Applies Kind to St (the "Juster" button).
TResult Apply(TState& St, TKind Kind, const TParams& P, const TPriceGroupLookups& Lookups);

// Normalises a name for nearly-equal combining: blanks and control
// characters removed, upper case.
std::string SqueezedName(const std::string& Name);

// The exit cleared (27 zero bytes).
void ClearExit(TSorteringUtgang& Exit);

}  // namespace korreksjon
