#include "shell/start/ShellScreens.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/dBView.h"
#include "fields/FieldScreens.h"
#include "labels/LabelScreens.h"
#include "members/MemberScreens.h"
#include "products/PODefaults.h"
#include "products/ProductScreens.h"
#include "shell/admin/AdminScreens.h"
#include "shell/settings/SystemConfigForm.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/users/UserForms.h"
#include "shell/users/UserTables.h"
#include "ui/output/Melding.h"

void RegisterAllScreens() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSettingsScreens();
  RegisterUserScreens();
  RegisterSmsScreens();
  RegisterDbAdminScreens();
  RegisterBackupScreens();
  RegisterMultiSystemScreens();
  RegisterLabelLayoutScreens();
  RegisterLabelPrintScreens();
  RegisterMemberScreens();
  RegisterSupplierScreens();
  RegisterItemScreens();
  RegisterItemFormScreens();
  RegisterStockScreens();
  RegisterPriceScreens();
  RegisterRecipeScreens();
  RegisterPurchaseScreens();
  RegisterQuotaScreens();
  RegisterFieldScreens();

  // The system settings hand their organisation numbers to the
  // purchase-order defaults whenever they are read or saved.
  SystemConfigReceivers.PurchaseOrderDefaults = [](const ShortStr<255>& Org,
                                                   const ShortStr<255>& OrgVat) {
    SetPODefaultsOrganisation(Org.get(), OrgVat.get());
  };

  // Every packing-house box and chooser of the modules asks the user table
  // for the packing houses: their names and GLNs in the server's order, and
  // the GLN of a name.
  PakkeriSource() = {
      [] {
        auto* users = dynamic_cast<TdBUser2*>(TableList.Find("USER"));
        std::string names, glns;
        if (!users || !users->GetPakkeriList(names, glns)) return std::vector<TPakkeri>();
        return PakkeriListFromText(names, glns);
      },
      [](const std::string& Name, std::int64_t& GLN) {
        auto* users = dynamic_cast<TdBUser2*>(TableList.Find("USER"));
        std::int32_t recNo = 0;
        return users != nullptr && users->GetPakkeriGLN(Name, GLN, recNo);
      }};
}
