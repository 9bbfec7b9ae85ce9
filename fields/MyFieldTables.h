#pragma once
// The smaller crop-record tables: production-plan corrections; the soil
// samples, the notes and the irrigation have files of their own
// (MyJordProve.h, MyNotat.h, MyVatning.h), included here for the code that finds them
// here.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "fields/MyJordProve.h"
#include "fields/MyNotat.h"
#include "fields/MyVatning.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t ProdKorrRecordSize = CatalogRecordSize("ProdKorr");

// Production-plan corrections of table "ProdKorr": the corrections are
// edited in the cells of their overview (TProdKorrOversikt, made by the
// module's registration); there is no edit form.
class TdBProdKorr : public TTableForms<TdBProdKorr, "TdBProdKorr"> {
 public:
  explicit TdBProdKorr(TEntityWindow* Owner = nullptr);

  // No edit form: null.
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                   std::int32_t Left, std::int16_t TableNo, void* Record,
                                   const std::string& Caption) override;

  // Whether the logged-in user may correct the forecast: not a member's
  // login, access area 13 ("Korrigering Prognose") and level 4 or higher.
  static bool MayCorrect();

  // Stores the correction of Year for an area, fruit kind and variety
  // (function 2001: I1 the year, I2 the correction in percent, I3 the day,
  // S1-S3 the texts cut to 12 characters). False when the server refused
  // or the request failed; Error then says why.
  bool StoreCorrection(std::int32_t Year, std::int32_t Percent, std::int32_t Day,
                       const std::string& Area, const std::string& Main, const std::string& Sub,
                       std::string& Error);
};

// The program's table objects.
extern TdBProdKorr* dBProdKorr;
