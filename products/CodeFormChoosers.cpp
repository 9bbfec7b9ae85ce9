// The products module's answers to the code forms: the pick list of a
// main group's price groups (the delivery unit's "Prisgruppe") and the
// number format of a purchase-order series (its example number).

#include "products/CodeFormChoosers.h"

#include <string>

#include "codes/CodeTableForms2.h"
#include "foundation/lib/HookSlot.h"
#include "products/MyPrisGruppe.h"
#include "products/PODefaults.h"
#include "records/products/PrisGruppeRecord.h"

void RegisterCodeFormChoosers() {
  FKPriceGroupChooser().Set([](QWidget* Owner, const std::string& MainGroup,
                               std::int32_t CurrentFp, std::int32_t& Fp, std::string& Name) {
    if (!CheckWired(dBPrisGruppe != nullptr, "the price-group table of the delivery unit form"))
      return false;
    TPrisGruppeRecord group{};
    if (!dBPrisGruppe->SelectPriceGroupByMainGroup(Owner, MainGroup, CurrentFp, &group))
      return false;
    Fp = group.Header.RecNo;
    Name = group.Navn.get();
    return Fp > 0;
  });
  FKPONumberFormat().Set([](const std::string& Prefix, const std::string& Suffix,
                            std::int32_t Digits, const std::string& Account, std::int32_t Number) {
    std::string number;
    FormatPONumber(Prefix, Suffix, Digits, number, Account, Number);
    return number;
  });
}
