// The in-memory system settings, their load and save, and the apply steps.

#include "shell/settings/uSystemConfig.h"

#include <array>
#include <cstring>

#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/uLogging.h"
#include "fields/MySproyt.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemEdit.h"
#include "orders/PlukkListe.h"
#include "products/MyPrisGruppe.h"
#include "pallets/MyPalle.h"
#include "pallets/edit/PalleEditSettings.h"
#include "products/MyVare.h"
#include "products/VareBookInTouch.h"
#include "ui/output/SmsGateway.h"

TSystemConfigRecord SystemConfig{};
TSystemConfigReceivers SystemConfigReceivers;

namespace {

// Table 0: the server-wide functions.
constexpr std::int32_t kServerTable = 0;

// One exchange of the whole record with the server; the reply's buffer
// replaces the record.
void ExchangeSystemConfig(std::int16_t function) {
  if (!dBLink) {
    LogError("system settings: no link to the server (function " + std::to_string(function) + ")");
    return;
  }
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  dBLink->QueryDatabase2(kServerTable, function, i1, i2, text, &SystemConfig,
                         static_cast<std::int32_t>(sizeof SystemConfig));
}

void ApplyAll() {
  ApplySalarySettings();
  ApplyAccountingSettings();
  ApplySmsSettings();
  ApplyMemberSettings();
  // The item screens' settings: the add-on titles, the GS1 prefix, recipes.
  TVareSettings& vare = VareSettings();
  for (int i = 0; i < VareTilleggCount; ++i)
    vare.Tillegg[static_cast<std::size_t>(i)] = SystemConfig.VareTillegg[i].get();
  vare.Gs1Prefix = SystemConfig.GS1;
  vare.ReseptInUse = SystemConfig.ReseptInUse != 0;
  // The pallet rules: the own company, GS1 prefix and GLN, the default type.
  TPalletContext& pallets = TdBPalle::Settings();
  pallets.FirmaNavn = SystemConfig.Name.get();
  pallets.Gs1Prefix = SystemConfig.GS1;
  pallets.EgenGln = SystemConfig.GLN;
  pallets.PalleTypeDefault = SystemConfig.PalleType;
  // A pallet not yet sent must name its track.
  PalleEditSettings().SporPaakrevd = SystemConfig.ForcePalleSpor != 0;
  // What the picking list's packing list shows, and its old waybill button.
  TPlukkListeSettings& picking = PlukkListeSettings();
  picking.ShowStock = SystemConfig.PakkeListeBeholdning != 0;
  picking.ShowPrice = SystemConfig.PakkeListePris != 0;
  picking.NoOldWaybill = SystemConfig.DisablePlukklisteFraktBrev != 0;
  // The titles of the ten additions of the fruit out-prices.
  std::array<std::string, FruktUtPrisTillegg> additions;
  for (int i = 0; i < FruktUtPrisTillegg; ++i)
    additions[static_cast<std::size_t>(i)] = SystemConfig.Tillegg[i].get();
  TdBFruktUtPris::SetAdditionTitles(additions);
  // Whether grading books into the item stock (the touch booking then books
  // no consumption of its own).
  TVareBookInTouch::SortsToStore().Set([] { return SystemConfig.SorterTilVarelager != 0; });
  SystemConfigReceivers.PurchaseOrderDefaults(SystemConfig.Org, SystemConfig.OrgVat);
  // Treatments are edited in the extended form under the newer mixing rule.
  TdBSproyt::SetExtendedJournal(SystemConfig.BlandEtterDa != 0);
}

}  // namespace

void LoadSystemConfig() {
  ExchangeSystemConfig(ServerFn::LoadSystemConfig);
  ApplyAll();
}

void SaveSystemConfig() {
  ExchangeSystemConfig(ServerFn::SaveSystemConfig);
  ApplyAll();
}

void ApplySalarySettings() {
  const TSystemConfigRecord& c = SystemConfig;
  std::array<TSalarySetup, 6> setups;
  std::memcpy(setups.data(), c.Salary, sizeof c.Salary);
  SystemConfigReceivers.SalarySetups(setups);
  // The certificate-requirement texts read "Firma spesifikk".
  ShippingCompany = false;
  SystemConfigReceivers.SalaryPeriodStart(c.DayMndSalaryStart);
  TWorkHourGraphSettings g;
  g.Limits = {c.wdTimerDayLow,  c.wdTimerDayHigh, c.wdTimerWeekLow,
              c.wdTimerWeekHigh, c.wdTimerMndLow,  c.wdTimerMndHigh};
  g.Colours = {c.wdColDayLow,  c.wdColDayMedium,  c.wdColDayHigh,
               c.wdColWeekLow, c.wdColWeekMedium, c.wdColWeekHigh,
               c.wdColMndLow,  c.wdColMndMedium,  c.wdColMndHigh};
  SystemConfigReceivers.WorkHourGraphs(g);
}

void ApplyAccountingSettings() {
  const TSystemConfigRecord& c = SystemConfig;
  AccountingType = static_cast<std::uint32_t>(c.RekType);
  AccountingCustomerNo = c.RekKundeNr.get();
  AccountingDepartmentNo = c.RekAvdNr;
  KidSettings.UseKid = c.UseKID != 0;
  KidSettings.UseInvoiceNo = c.UseKIDFakturaNr != 0;
  KidSettings.UseCustomerNo = c.UseKIDKundeNr != 0;
  // A length, width or position the settings leave at 0 was never given
  // (a new installation's record): the KID builder's own value stands, so
  // that switching the KID on gives a KID of full length and not "00".
  const TKidSettings builder;
  auto given = [](std::int32_t Value, std::int32_t Default) { return Value > 0 ? Value : Default; };
  KidSettings.KidLength = given(c.KIDAntSiffer, builder.KidLength);
  KidSettings.InvoiceNoWidth = given(c.KIDFakturaNrLen, builder.InvoiceNoWidth);
  KidSettings.InvoiceNoPos = given(c.KIDFakturaNrPos, builder.InvoiceNoPos);
  KidSettings.CustomerNoWidth = given(c.KIDKundeNrLen, builder.CustomerNoWidth);
  KidSettings.CustomerNoPos = given(c.KIDKundeNrPos, builder.CustomerNoPos);
  TWorkTypeExportCodes w;
  w.WorkFast = c.wtWorkFast.get();
  w.WorkSesong = c.wtWorkSesong.get();
  w.WorkExp = c.wtWorkExp != 0;
  w.TrainingFast = c.wtTrainingFast.get();
  w.TrainingSesong = c.wtTrainingSesong.get();
  w.TrainingExp = c.wtTrainingExp != 0;
  w.Sick = c.wtSick.get();
  w.SickExp = c.wtSickExp != 0;
  w.Holliday = c.wtHolliday.get();
  w.HollidayExp = c.wtHollidayExp != 0;
  w.TimeOff = c.wtTimeOff.get();
  w.TimeOffExp = c.wtTimeOffExp != 0;
  w.Permisjon = c.wtPermisjon.get();
  w.PermisjonExp = c.wtPermisjonExp != 0;
  w.Other = c.wtOther.get();
  w.OtherExp = c.wtOtherExp != 0;
  SystemConfigReceivers.WorkTypeExportCodes(w);
}

void ApplySmsSettings() {
  const TSystemConfigRecord& c = SystemConfig;
  const TSmsAccountTexts account{c.SmsSenderName.get(), c.SmsUserName.get(),
                                 c.SmsPassword.get(),   c.SmsPartnerID.get(),
                                 c.SmsPlatformID.get(), c.SmsAccountMarker.get()};
  // The SMS gateway's account (it keeps the settings file's account when
  // the record holds none).
  SetSmsAccount(account);
  SystemConfigReceivers.SmsAccount(account);
}

void ApplyMemberSettings() {
  TMedlemSettings& m = MedlemSettings();
  for (int i = 0; i < MedlemShareSlots && i < 30; ++i)
    m.ShareYears[static_cast<std::size_t>(i)] = SystemConfig.PartYear[i];
  m.ShareUnitText = SystemConfig.PartValue.get();
  m.AnalysisAltTitle = SystemConfig.AltAnalysisTitle != 0;
  // The option bytes after the analysis title (6929: the member form offers
  // the analysis button; 6930: sub-packers in use) are the server's; the
  // member form reads them.
  m.AnalysisShown = SystemConfig.Reserved6929[0] != 0;
  m.SubPackerSwitch = SystemConfig.Reserved6929[1] != 0;
  OwnPakkeri() = {SystemConfig.Name.get(), SystemConfig.GLN};
  PakkeriMode() = m.SubPackerSwitch;
  PalleEditSettings().PakkeriMode = m.SubPackerSwitch;
}
