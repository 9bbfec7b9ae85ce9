#include "shell/start/ShellScreens.h"

#include <cstdint>
#include <string>
#include <vector>

#include "codes/CodeScreens.h"
#include "deliveries/DeliveryScreens.h"
#include "fields/FieldScreens.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/dBView.h"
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
  // Every registration replaces what it registered before, so a second
  // call puts the program's own screens and hooks back.
  // The modules, each after the ones it uses.
  RegisterCodes();
  RegisterMembers();
  RegisterProducts();
  RegisterFields();
  RegisterDeliveries();
  RegisterLabels();
  // The shell above them.
  RegisterShell();
}

void RegisterShell() {
  RegisterSettingsScreens();
  RegisterUserScreens();
  RegisterSmsScreens();
  RegisterAdmin();

  // The system settings hand their organisation numbers to the
  // purchase-order defaults whenever they are read or saved.
  SystemConfigReceivers.PurchaseOrderDefaults.Set(
      [](const ShortStr<255>& Org, const ShortStr<255>& OrgVat) {
        SetPODefaultsOrganisation(Org.get(), OrgVat.get());
      });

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
