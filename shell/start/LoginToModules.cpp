#include "shell/start/LoginToModules.h"

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "fields/MyGrenvakta.h"
#include "pallets/MyPalle.h"
#include "pallets/edit/PalleEditSettings.h"
#include "records/shell/MyUser.h"

namespace {

// Access areas of the pallet rules.
constexpr int kAreaMakePallets = 26;          // "Lage paller"
constexpr int kAreaReplaceDeliverySent = 51;  // "Bytte levering etter at palle er sendt"

}  // namespace

bool OfficeLoginHasArea(int Area) {
  if (!LoginProfile.StaffLogin && !LoginProfile.SubPacker) return false;
  return ProfileHasAccess(Area) || LevelIsAdministrator(CurrentUser.Level);
}

void ApplyLoginToModules() {
  // The grower analysis's settings, as the server holds them now.
  if (dBGrenvakta != nullptr) TdBGrenvakta::ReadSettings();

  // A packing house's login makes its pallets under its own GLN and, when
  // it has one, its own GS1 company prefix (the SSCC names the company that
  // packed the pallet). A sub-packer is a packing house only while the
  // system settings have packing houses in use.
  const bool packingHouse = LoginProfile.SubPacker && PakkeriMode();
  TPalletContext& pallets = TdBPalle::Settings();
  pallets.ErPakkeri = packingHouse;
  pallets.PakkeriGln = packingHouse ? LoginProfile.OwnGLN : 0;
  pallets.PakkeriGs1Prefix = packingHouse ? LoginProfile.GS1PrefixOverride : 0;

  TPalleEditSettings& form = PalleEditSettings();
  form.ErPakkeri = packingHouse;
  form.JusterLevKasser = packingHouse && LoginProfile.AdjustHomePacked != 0;
  form.Rett26 = OfficeLoginHasArea(kAreaMakePallets);
  form.Rett51 = OfficeLoginHasArea(kAreaReplaceDeliverySent);
}
