// The screens of the universal weighing forms, the production's batch
// scale and the workstation's pallet tare.

#include "deliveries/scale/ScaleFormScreens.h"

#include <QPointer>

#include <memory>

#include "deliveries/scale/SorteringVelgVektInput.h"
#include "deliveries/scale/VektFormUniversal.h"
#include "deliveries/scale/VektFormUniversalSorteringsmaskin.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "products/ProductScreens.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

constexpr const char* kWorkstationSettings = "CONFIG\\LocalConfig.cfg";
constexpr double kDefaultPalletTare = 30;

// The settings file of a screen: the one the row or command names, else the
// crate scale's.
std::string SettingsFileOf(const TScreenArgs& Args) {
  const std::string file = TrimText(Args.Text);
  return file.empty() ? std::string(kUniversalScaleSettings) : file;
}

}  // namespace

THookSlot<double()>& WorkstationPalletTare() {
  static THookSlot<double()> slot("WorkstationPalletTare", [] {
    TIniFile ini(kWorkstationSettings);
    return ini.GetFloat("PalleTara", kDefaultPalletTare);
  });
  return slot;
}

THookSlot<bool(double Kg)>& StoreWorkstationPalletTare() {
  static THookSlot<bool(double)> slot("StoreWorkstationPalletTare", [](double Kg) {
    TIniFile ini(kWorkstationSettings);
    ini.PutFloat("PalleTara", Kg);
    return ini.SaveToFile(kWorkstationSettings);
  });
  return slot;
}

void RegisterScaleFormScreens() {
  RegisterScreen("TVektFormUniversal", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    const std::string file = SettingsFileOf(a);
    if (a.Has("SortingMachine")) return new TVektFormUniversalSorteringsmaskin(Owner, file);
    return new TVektFormUniversal(Owner, file);
  });
  // "Veie" of the production's batch dialog: the crates of the batch are
  // weighed on the universal form, shown modally; OK gives the list's total
  // net and the sum of the tares used.
  BatchScale().Set(
      [](QWidget* Owner, const std::string& SettingsFile, double& NetKg, double& TareKg) {
        QPointer<TVektFormUniversal> form = new TVektFormUniversal(Owner, SettingsFile);
        form->SetFreeOnClose(false);
        const int result = form->ShowModal();
        if (!form) return false;
        const bool ok = result == mrOk && form->LeftWithOk();
        if (ok) {
          NetKg = form->GrossWeight();
          TareKg = form->TareSum();
        }
        delete form.data();
        return ok;
      });
}

void RegisterScaleFormsForLayoutCheck() {
  RegisterForm("VektFormUniversal", [](QWidget* Owner) { return new TVektFormUniversal(Owner); });
  RegisterForm("VektFormUniversalSorteringsmaskin",
               [](QWidget* Owner) { return new TVektFormUniversalSorteringsmaskin(Owner); });
  RegisterForm("VektFormUniversalTara",
               [](QWidget* Owner) { return new TVektFormUniversalTara(Owner); });
  RegisterForm("SorteringVelgVektInput", [](QWidget* Owner) {
    return new TSorteringVelgVektInput(Owner, 1, 1, 2, 0, 3, 0);
  });
}
