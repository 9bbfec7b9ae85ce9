// The program's code-table object: forms per category, new-code defaults,
// the pick list's rule, the printout and the readers of other modules.

#include "codes/MyFK2.h"

#include <algorithm>
#include <cstring>

#include "codes/CodeFields.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "ui/print/uPrintBase.h"

namespace {

// The expected crops of a new variety by plant age (kg per decare).
struct TFK2CropDefault {
  std::int32_t Age;
  std::int32_t Kg;
};
constexpr TFK2CropDefault kFK2CropDefaults[] = {{0, 1},   {1, 10},  {2, 100}, {3, 400},  {4, 600},
                                                {5, 750}, {6, 900}, {7, 1100}, {16, 900}};

// The crop rate of a new rootstock, in percent.
constexpr std::int16_t kFK2NewRootstockRate = 100;

// The level from which "Sortering 2" sets up the labels.
constexpr std::int32_t kFK2LabelSetupLevel = 6;

}  // namespace

void SetNewCodeDefaults(TFKRecord& Record) {
  const std::string category = UpperText(TrimText(Record.Category.get()));
  if (category == FKVariety) {
    Record.Str223.set(std::string(60, ' '));
    for (const TFK2CropDefault& d : kFK2CropDefaults) SetSortAvling(d.Age, d.Kg, Record);
  } else if (category == FKRootstock) {
    const std::int16_t rate = kFK2NewRootstockRate;
    std::memcpy(&Record.Int187, &rate, sizeof rate);
  }
}

TdBFK2::TdBFK2(TEntityWindow* Owner) : TdBFK(Owner) {}

bool TdBFK2::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const auto* r = static_cast<const TFKRecord*>(Record);
  p->Title = p->LanText("¦Forkortelser¦Abbreviations¦Forkortelsar");
  // The page header carries the title; the name below it.
  const double top = p->PrintHeader() + 4;
  p->CurrentY = p->PrintLabelValue(p->LanText("¦Navn¦Name"), r->Name.get(), 0,
                                   std::max(top, p->CurrentY), 30);
  return true;
}

bool TdBFK2::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  if (!TdBFK::InitNewRecord(FilterText, Record, View)) return false;
  if (!Record) return true;
  TFKRecord r;
  std::memcpy(&r, Record, sizeof r);
  SetNewCodeDefaults(r);
  std::memcpy(Record, &r, sizeof r);
  return true;
}

bool TdBFK2::CanEditCodes(const std::string& Category, const std::string&, const std::string&) {
  if (ProfileHasAccess(kAccessSetupCodes)) return true;
  return UpperText(Utf8Left(TrimText(Category), FKCategoryLength)) == FKLabel &&
         ProfileHasAccess(kAccessSorting2) && CurrentUser.Level >= kFK2LabelSetupLevel;
}

double TdBFK2::MainGroupOverweight(const std::string& MainGroup) {
  TFKRecord r;
  if (!GetCode(FKMainGroup, MainGroup, &r)) return 0;
  return HovedGruppeOvervekt(r);
}

bool TdBFK2::StoreRoomOnlyOneLot(const TFKRecord& StoreRoom) {
  std::int16_t v;
  std::memcpy(&v, &StoreRoom.Int187, sizeof v);
  return v == 1;
}

std::int32_t TdBFK2::VarietyColour(const std::string& Variety) {
  TFKRecord r;
  if (!GetCode(FKVariety, Variety, &r)) return 0;
  return SortFarge(r);
}
