#pragma once
// The pesticide register: pesticides and fertilisers, and the pairs that must not be mixed.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>
#include <vector>

#include "records/fields/MiddelRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t MiddelRecordSize = CatalogRecordSize("Middel");
inline constexpr std::int32_t MiddelIkkeBlandeRecordSize = CatalogRecordSize("MiddelIkkeBlande");
static_assert(MiddelRecordSize == MiddelRecordBytes);
static_assert(MiddelIkkeBlandeRecordSize == MiddelIkkeBlandeRecordBytes);

// ---- rules of the register, free of widgets ---------------------------------

// A dose as typed (up to 4 decimals) as stored: a whole number, halves up.
std::int32_t MiddelDoseStored(double Dose);
// The eleven items of the mixing-order box in a language: index = order.
std::vector<std::string> MiddelMixingOrderItems(std::uint16_t Lan);
// Whether a type code names a fertiliser ("Gjødsel" or "Fertil", any case).
bool MiddelIsFertiliser(const std::string& TypeCode);
// Whether a web address may be opened: http or https only.
bool MiddelUrlOpenable(const std::string& Url);
// The "set treatment" tool's answer: n with 1 <= |n| <= 12 sets flag |n|
// (n >= 1) or clears it (n < 0); other answers change nothing (false).
bool MiddelApplyTreatmentAnswer(TMiddelRecord& Record, const std::string& Answer);
// The "set mixing order" tool's answer: any whole number; false for text.
bool MiddelApplyMixingOrderAnswer(TMiddelRecord& Record, const std::string& Answer);
// The text after a merge: merged count and links changed, current language.
std::string MiddelMergeReport(std::int32_t Merged, std::int32_t Links);

// Pesticides and fertilisers of table "Middel". The edit form (TMiddelEdit)
// and the overview (TMiddelOversikt) come from the fields module's
// registration.
class TdBMiddel : public TTableForms<TdBMiddel, "TdBMiddel"> {
 public:
  explicit TdBMiddel(TEntityWindow* Owner = nullptr);

  void GetRecordText(const void* Record, std::string& Text) override;
  // The table's name, an empty second text, true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // Title, reference and note; the attached text when asked for. False.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;

  // The toxicity classes, one per line; false (Text empty) on failure.
  bool GetToxicityClasses(std::string& Text);
  // Merges product FromFp into IntoFp on the server (references moved);
  // Links the number of references changed. False when refused.
  bool MergeInto(std::int32_t FromFp, std::int32_t IntoFp, std::int32_t& Links);
};

// Pesticide pairs that must not be mixed, of table "MiddelIkkeBlande".
class TdBMiddelIkkeBlande : public TdbView {
 public:
  explicit TdBMiddelIkkeBlande(TEntityWindow* Owner = nullptr);

  // Whether the new product may not be mixed with one of Others ("n," each):
  // true when the server says so; Conflict the names. False on failure.
  bool CheckMix(const std::string& Others, std::int32_t NewFp, std::string& Conflict);
  // Pairs Product with each of the comma-separated products.
  bool StorePairs(std::int32_t Product, const std::string& Others);
  // The product's present partners.
  std::vector<std::int32_t> Partners(std::int32_t Product);
};

// The program's table objects.
extern TdBMiddel* dBMiddel;
extern TdBMiddelIkkeBlande* dBMiddelIkkeBlande;
