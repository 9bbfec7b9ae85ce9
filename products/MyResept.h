#pragma once
// The recipe table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/products/ReseptRecord.h"

// Recipes of table "Resept". The recipe overview (TReseptOversikt) and edit
// form (TReseptEdit) come from RegisterProducts (ProductScreens.h).
class TdBResept : public TTableForms<TdBResept, "TdBResept"> {
 public:
  explicit TdBResept(TEntityWindow* Owner = nullptr);

  // The recipe's name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Title the table's name, no body.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // Name, item number, weight, bags per box, note and the mix of the ten
  // raw-item lines; the attached text when asked.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
};

// The price per kg of a fruit variety in the fruit out-prices on a day
// (function 2002 of the out-price table): true and the price when a price
// was found; false, Price unchanged, when none was found or the request
// failed.
bool FindFruitOutPrice(std::int32_t Day, const std::string& SalgsOrg,
                       const std::string& HovedGruppe, const std::string& Sort, double& Price);

// The program's table objects.
extern TdBResept* dBResept;
