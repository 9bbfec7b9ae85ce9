#pragma once
// The quota table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/products/KvoteRecord.h"

// Quotas of table "Kvote": a producer's planned volume of one variety in
// one year, over the 53 weeks. Its forms come from RegisterProducts
// (ProductScreens.h).
class TdBKvote : public TTableForms<TdBKvote, "TdBKvote"> {
 public:
  explicit TdBKvote(TEntityWindow* Owner = nullptr);

  // Server function 2001: the record number of the quota of Key, MainGroup
  // and Variety (each cut to 30 characters) for the year and producer; true
  // when one was found (Fp above 0). Fp is 0 otherwise.
  bool FindQuota(std::int32_t ProducerFp, std::int32_t Year, std::int32_t& Fp,
                 const std::string& Variety, const std::string& MainGroup,
                 const std::string& Key);

  // A cleared record, made by the current user's name, made at now.
  void InitRecord(void* Record) override;
  // The bold label "Info" (14 pt) and the information text wrapped beside it.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The table's name as title and a blank body.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
};

// The program's table objects.
extern TdBKvote* dBKvote;
