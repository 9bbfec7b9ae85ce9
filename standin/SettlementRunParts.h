#pragma once
// What one member's settlement (function 2011 on "Medlem") hands from its
// result lines to the deduction and addition definitions and to the
// packaging lines: each result line's priced entries with the facts the
// definitions filter on, and the deliveries that stand behind the lines.
//
// A delivery belongs to exactly one result line over all runs: a
// home-packed delivery to its own line, a sorted delivery to the sorting of
// the lowest record number that names it, and in a pallet settlement to its
// pallet line of the lowest record number. Its crates, gross kg and the
// packaging it brought in are thus counted once, whichever run settles it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/settlement/AvreknRecords.h"

class TFunctionContext;

namespace standin_avrrun {

// One priced entry of a result line.
struct TAvrPost {
  double Kg = 0;
  double Kr = 0;
  int Klasse = 0;
  std::int32_t PrisGruppeFp = 0;
  double Units = 0;  // the sub-units (consumer packs, else crates) of the entry
};

// A delivery that a result line stands for.
struct TAvrLeveringFakta {
  std::int32_t Fp = 0;
  double KgBrutto = 0;  // weighed kg, else the estimate
  double Kasser = 0;    // crates (units) delivered
  bool LevertSelv = false;
  TLeveringEmballasje Emballasje[LeveringEmballasjeRader]{};
};

// A packaged item a result line carries (pallet lines): the item and its
// packages less the ones returned.
struct TAvrVareFakta {
  std::int32_t VareFp = 0;
  double Antall = 0;
};

// One result line as the definitions and the packaging see it.
struct TAvrFakta {
  std::uint8_t Kind = 0;  // AvreknLinjeKind
  bool Heimepakka = false;
  bool Okologisk = false;
  std::string UnderGruppe, Enhet, SalgOrg;  // code keys
  // A pallet line on a waybill: the waybill receiver's sales organisation.
  bool PaaFraktbrev = false;
  std::string KundeSalgOrg;
  std::int64_t PakkeriGLN = 0;
  double SortProsent = -1;  // the sorting result in percent; below 0: none
  std::vector<TAvrPost> Poster;
  std::vector<TAvrLeveringFakta> Leveringer;  // the deliveries this line owns
  std::vector<TAvrVareFakta> Varer;
};

struct TAvrFaktaListe {
  std::vector<TAvrFakta> Linjer;
  std::string MedlemArea;  // the member's area code key
};

// The active deduction and addition definitions of the request's main
// group, level by level, as extra lines.
void AvrDefinitionLines(TFunctionContext& C, const TAvreknParam& P, const TAvrFaktaListe& F,
                        std::vector<TAvreknTrekk>& Out);

// The packaging lines of the reply header and their kroner and VAT.
void AvrPackagingLines(TFunctionContext& C, const TAvrFaktaListe& F, TAvreknHeader& H);

}  // namespace standin_avrrun
