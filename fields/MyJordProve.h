#pragma once
// The soil-sample table: the laboratory results of soil samples taken on the
// growers' plots.
//
// The main form creates the object at the first login, adds it to the table
// list and binds it to its server table; the global reference below then
// points to it (null until then).

#include <cstdint>
#include <string>

#include "records/fields/JordProveRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"

class TLinkView;

// The grower an overview's grid carries for samples added there: member
// number, member record number and name (set by the soil-sample overview).
struct TJordProveGrower {
  std::int32_t MedlemsNr = 0;
  std::int32_t MedlemFp = 0;
  std::string Navn;
};
void SetGridGrower(TLinkView* View, const TJordProveGrower& Grower);
bool GridGrower(TLinkView* View, TJordProveGrower& Grower);

// Soil samples of table "JordProve"; its edit form and overview come from
// RegisterFields.
class TdBJordProve : public TTableForms<TdBJordProve, "TdBJordProve"> {
 public:
  explicit TdBJordProve(TEntityWindow* Owner = nullptr);

  // The inherited initialisation; added from a grid that carries a grower,
  // that grower's number, record number and name (40 characters).
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // The table's name and an empty second text.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The sample printout: a title line with the table's name and a rule,
  // then the record number and the note; with IncludeText the attached text.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
};

extern TdBJordProve* dBJordProve;
