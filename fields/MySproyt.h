#pragma once
// The spraying journal: treatments and their links to fields.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <array>
#include <cstdint>
#include <string>

#include "fields/records/SproytRecord.h"
#include "foundation/entity/dBView.h"
#include "shell/records/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t SproytLinkRecordSize = CatalogRecordSize("SproytLink");

// Treatments (the spraying journal) of table "SPROYT".
class TdBSproyt : public TdbView {
 public:
  explicit TdBSproyt(TEntityWindow* Owner = nullptr);

  // The picking-stop day that the member's treatments of the main group and
  // variety within the period give (function 2001; the day comes back in
  // I3). The output day takes the answer whenever the server answers, 0
  // included; it is left untouched when the request fails. True when the
  // day is above 0.
  bool GetHentefristByGroup(std::int32_t MedlemFp, std::int32_t FromDay, std::int32_t ToDay,
                            const std::string& Main, const std::string& Sub, std::int32_t& Day);
  // The picking-stop day that the treatments of up to five fields (record
  // numbers; 0 or below: no field) give within the period. Only the
  // numbers above 0 are sent, joined by ",". No field: false and day 0,
  // without a request.
  bool GetHentefristByFields(std::int32_t FromDay, std::int32_t ToDay,
                             const std::array<std::int32_t, 5>& Fields, std::int32_t& Day);
  // The same for a ready field text "fp,fp,..." (function 2003; the day
  // comes back in I1). The day is set to 0 first; a blank text (after
  // trimming blanks and leading commas) answers false without a request.
  bool GetHentefristByFieldText(std::int32_t FromDay, std::int32_t ToDay,
                                const std::string& FieldText, std::int32_t& Day);
  // The field text of GetHentefristByFields: the numbers above 0 in order,
  // separated by ",".
  static std::string HentefristFieldText(const std::array<std::int32_t, 5>& Fields);
};

// Treatment-field links of table "SproytLink".
class TdBSproytLink : public TdbView {
 public:
  explicit TdBSproytLink(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBSproyt* dBSproyt;
extern TdBSproytLink* dBSproytLink;
