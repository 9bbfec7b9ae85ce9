#pragma once
// The code-table object the program creates at login: TdBFK with forms of
// its own for some categories (RegisterCodes), the defaults of new varieties and rootstocks,
// the rule of who may add and delete codes in a pick list, the printout
// "Forkortelser" and three small readers for the other modules.
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "codes/MyFK.h"

class TdBFK2 : public TdBFK {
 public:
  explicit TdBFK2(TEntityWindow* Owner);

  // Title "Forkortelser" and a row "Navn" with the name.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The code-table initialisation, then the defaults of the category: a
  // variety's expected crops by plant age, a rootstock's crop rate 100.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // "Oppsett forkortelser" sets up every category; without it only the
  // labels ("ET"), for a user with "Sortering 2" at level 6 or more.
  bool CanEditCodes(const std::string& Category, const std::string& CurrentCode,
                    const std::string& MasterCode) override;

  // The overweight deduction percentage of a main group; 0 when the code is
  // not found.
  double MainGroupOverweight(const std::string& MainGroup);
  // A store room that takes only one lot at a time.
  static bool StoreRoomOnlyOneLot(const TFKRecord& StoreRoom);
  // The colour of a variety in the silo displays; 0 when the code is not
  // found.
  std::int32_t VarietyColour(const std::string& Variety);
};

// The defaults a new code of its category gets (variety crops, rootstock
// rate); other categories are left as they are.
void SetNewCodeDefaults(TFKRecord& Record);

// The access areas of the code-table rule.
inline constexpr int kAccessSetupCodes = 40;  // "Oppsett forkortelser"
inline constexpr int kAccessSorting2 = 15;    // "Sortering 2 - ..."
