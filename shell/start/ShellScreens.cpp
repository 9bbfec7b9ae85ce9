#include "shell/start/ShellScreens.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveScreens.h"
#include "archive/ArchiveTables.h"
#include "archive/MyDoc.h"
#include "codes/CodeScreens.h"
#include "codes/CodeTables.h"
#include "deliveries/DeliveryScreens.h"
#include "deliveries/DeliveryTables.h"
#include "deliveries/LeveringAnalyse.h"
#include "deliveries/SiloForms.h"
#include "deliveries/scale/ScaleFormScreens.h"
#include "fields/FieldScreens.h"
#include "fields/FeltOversikt.h"
#include "fields/FieldTables.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/dBView.h"
#include "labels/LabelScreens.h"
#include "labels/LabelTables.h"
#include "members/MemberScreens.h"
#include "members/MemberTables.h"
#include "orders/OrderScreens.h"
#include "orders/OrderTables.h"
#include "orders/edi/EdiEdit.h"
#include "orders/import/OrderFiles.h"
#include "pallets/PalletTables.h"
#include "pallets/sums/PalleSumOversikt.h"
#include "pallets/waybill/FraktBrevLagGrunnlag.h"
#include "pallets/waybill/WaybillChecks.h"
#include "products/PODefaults.h"
#include "products/ProductScreens.h"
#include "products/ProductTables.h"
#include "settlement/SettlementTables.h"
#include "settlement/reports/SettlementStatistics.h"
#include "sorting/import/SortingImportScreens.h"
#include "staff/StaffScreens.h"
#include "staff/pickstats/PickStatsForms.h"
#include "shell/ShellTables.h"
#include "shell/admin/AdminScreens.h"
#include "foundation/lib/MyHeader.h"
#include "shell/login/LoginDialogs.h"
#include "shell/login/LoginSettings.h"
#include "shell/settings/SystemConfigForm.h"
#include "shell/settings/uLocalConfig.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/DroppedFiles.h"
#include "shell/start/Main.h"
#include "shell/start/TableObjects.h"
#include "shell/users/UserForms.h"
#include "shell/users/UserTables.h"
#include "records/shell/UserRecord.h"
#include "sorting/SortingScreens.h"
#include "sorting/queue/SorteringQueueSystem.h"
#include "sorting/SortingTables.h"
#include "sorting/checkweigh/KontrollVegeEdit.h"
#include "staff/StaffTables.h"
#include "ui/forms/UiTables.h"
#include "ui/output/Melding.h"

void RegisterAllTables() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUiTables();
  RegisterCodeTables();
  RegisterArchiveTables();
  RegisterMemberTables();
  RegisterProductTables();
  RegisterFieldTables();
  RegisterDeliveryTables();
  RegisterSortingTables();
  RegisterOrderTables();
  RegisterPalletTables();
  RegisterSettlementTables();
  RegisterStaffTables();
  RegisterLabelTables();
  RegisterShellTables();
}

void RegisterAllScreens() {
  // Every registration replaces what it registered before, so a second
  // call puts the program's own screens and hooks back.
  RegisterAllTables();
  // The modules, each after the ones it uses.
  RegisterCodes();
  RegisterArchive();
  RegisterMembers();
  RegisterProducts();
  RegisterFields();
  RegisterDeliveries();
  RegisterSorting();
  RegisterOrders();
  RegisterSettlement();
  RegisterPallets();
  RegisterStaff();
  RegisterLabels();
  // The shell above them.
  RegisterShell();
}

void RegisterShell() {
  // A packing line's result file dropped on the main window is imported as
  // sortings.
  DroppedFileHandlers().ImportSortingFile = ImportDroppedSortingFile;
  // An order file dropped on the main window becomes orders: the program's
  // own order file and the Velmora order file.
  DroppedFileHandlers().ImportOrderFile = ImportOrderFile;
  DroppedFileHandlers().ImportForeignOrderFile = ImportForeignOrderFile;
  RegisterSettingsScreens();
  RegisterUserScreens();
  RegisterSmsScreens();
  RegisterAdmin();
  RegisterPrivacyNotice();
  // The help menu's about box, the one the login dialog's "Om ..." shows.
  RegisterScreen("TAboutBox", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TAboutBox(Owner);
  });

  // The silo overview is the temporary-storage overview where grading goes
  // into temporary storage and not into silos (the system settings).
  SiloTemporaryStorageOnly().Set([] {
    return SystemConfig.SorterTilMellomlager != 0 && SystemConfig.SorterTilSilo == 0;
  });

  // The developer's user code sees the check weighing's "Test vekt".
  TKontrollVegeEdit::SupportUser() = [] { return IsDeveloperUserCode(CurrentUser.Code.get()); };

  // The service user (the user code "ServiceUserCode" of the login settings;
  // empty: nobody) gets the service tools of the archive and the fields.
  const auto serviceUser = [] {
    return !LoginSettings.ServiceUserCode.empty() &&
           LoginSettings.ServiceUserCode == CurrentUser.Code.get();
  };
  TdbDoc::SpecialUser().Set(serviceUser);
  FeltSpecialUser().Set(serviceUser);
  EdiSupportUser().Set(serviceUser);
  StaffServiceUser().Set(serviceUser);
  // The field overview offers the picking areas where the system runs
  // harvest picking.
  FeltHarvestPickingOn().Set([] { return SystemConfig.PickingOnly != 0; });
  // The delivery analyses open on the installation's default period.
  AnalyseDefaultPeriod().Set([](std::int32_t& First, std::int32_t& Last) {
    double from = 0, to = 0;
    DefaultPeriod(false, from, to);
    First = static_cast<std::int32_t>(from);
    Last = static_cast<std::int32_t>(to);
  });
  // So do the sub-packers' volumes of the settlement statistics.
  SubPackerDefaultPeriod().Set(AnalyseDefaultPeriod().Function());

  // The buyers' export of waybill lines opens on the period pickers' default.
  WaybillExportDefaultPeriod().Set([](std::int32_t& First, std::int32_t& Last) {
    double from = 0, to = 0;
    DefaultPeriod(true, from, to);
    First = static_cast<std::int32_t>(from);
    Last = static_cast<std::int32_t>(to);
  });

  // The pallet sums sent or produced open on the period pickers' default.
  PalletSumDefaultPeriod().Set([](std::int32_t& First, std::int32_t& Last) {
    double from = 0, to = 0;
    DefaultPeriod(true, from, to);
    First = static_cast<std::int32_t>(from);
    Last = static_cast<std::int32_t>(to);
  });

  // So does the list of suspect pickings.
  PickingErrorsDefaultPeriod().Set(AnalyseDefaultPeriod().Function());

  // The waybill check opens on the installation's default period too.
  WaybillCheckDefaultPeriod().Set([](std::int32_t& First, std::int32_t& Last) {
    double from = 0, to = 0;
    DefaultPeriod(false, from, to);
    First = static_cast<std::int32_t>(from);
    Last = static_cast<std::int32_t>(to);
  });

  // The grading lines follow the system settings for where graded fruit
  // goes and how a batch is numbered.
  GradingSystemSettings().Set([] {
    TGradingSystemSettings s;
    s.SortToStock = SystemConfig.SorterTilVarelager != 0;
    s.SortToSilo = SystemConfig.SorterTilSilo != 0;
    s.SortToIntermediate = SystemConfig.SorterTilMellomlager != 0;
    s.BatchNoMode = SystemConfig.BatchNoMode;
    s.FirmaNavn = SystemConfig.Name.get();
    return s;
  });

  // The weighing forms keep the pallet tare in the workstation settings.
  WorkstationPalletTare().Set([] { return LocalConfig.PalleTara; });
  StoreWorkstationPalletTare().Set([](double Kg) {
    LocalConfig.PalleTara = Kg;
    return WriteLocalConfig();
  });

  // The system settings hand the staff settings to the staff module
  // whenever they are read or saved: the salary set-ups (the hour split
  // of work periods follows them), the salary period's start day, the
  // work-hour graph limits and the work types' export codes.
  SystemConfigReceivers.SalarySetups.Set(
      [](const std::array<TSalarySetup, 6>& Setups) { ApplyStaffSalarySetups(Setups); });
  SystemConfigReceivers.SalaryPeriodStart.Set(
      [](std::int32_t Day) { ApplyStaffSalaryPeriodStart(Day); });
  SystemConfigReceivers.WorkHourGraphs.Set([](const TWorkHourGraphSettings& Graphs) {
    ApplyStaffWorkHourLimits(Graphs.Limits, Graphs.Colours);
  });
  SystemConfigReceivers.WorkTypeExportCodes.Set([](const TWorkTypeExportCodes& c) {
    StaffWorkTypeCodes = {{{c.WorkFast, c.WorkSesong, c.WorkExp},
                           {c.TrainingFast, c.TrainingSesong, c.TrainingExp},
                           {c.Sick, c.Sick, c.SickExp},
                           {c.Holliday, c.Holliday, c.HollidayExp},
                           {c.TimeOff, c.TimeOff, c.TimeOffExp},
                           {c.Permisjon, c.Permisjon, c.PermisjonExp},
                           {c.Other, c.Other, c.OtherExp}}};
  });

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
      },
      [](const std::string& Name) {
        auto* users = dynamic_cast<TdBUser2*>(TableList.Find("USER"));
        std::int64_t gln = 0;
        std::int32_t recNo = 0;
        if (!users || !users->GetPakkeriGLN(Name, gln, recNo) || recNo <= 0) return std::string();
        auto u = std::make_unique<TUserRecord>();
        if (!users->GetRecord(recNo, u.get())) return std::string();
        return std::string(u->SubPackerAddress.get());
      }};
}
