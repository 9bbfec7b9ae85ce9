#pragma once
// Distributing one order among the sub-packers: one row per sub-packer with
// the quantity it packs; "Lag/Oppdater innmeldinger" makes, updates or
// deletes one announced delivery per sub-packer for the order.

#include <cstdint>
#include <string>
#include <vector>

#include "orders/UnderpakkeriCalc.h"
#include "records/orders/BestillingRecord.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class TView;
class TMyBitBtn;

class TBestillingFordelTilUnderpakkeri : public TMyLanForm2 {
  Q_OBJECT
 public:
  // The form of Order (copied). Open refuses an order whose customer has no
  // member record and tells why; else the form, not yet shown.
  static TBestillingFordelTilUnderpakkeri* Open(QWidget* Owner, const TBestillingRecord& Order);
  TBestillingFordelTilUnderpakkeri(QWidget* Owner, const TBestillingRecord& Order);

  TMyLabel* LVare;
  TMyLabel* LVareNr;
  TMyLabel* LAntall;
  TMyLabel* LKg;
  TFKLookup* FKHovedgruppe;  // "F1"
  TFKLookup* FKUnderGruppe;  // "F2|F1"
  TFKLookup* FKEnhet;        // "FI|F1"
  TMyDate* DLeveres;
  TView* View1;
  TMyEdit* ESum;
  TMyBitBtn* BtnLagInnmeldinger;

  // The rows of the sub-packers, in the grid's order.
  std::vector<TUnderpakkeriRow> Rows;
  // The date-time the announcements get.
  double Leveres = 0;

  void FormShow() override;
  // Reads the sub-packers and the deliveries already announced for the
  // order and fills the grid.
  void LoadSubPackers();
  void BtnLagInnmeldingerClick();

 private:
  TUnderpakkeriRow* RowOf(std::int32_t UserFp);
  void UpdateSum();

  TBestillingRecord order_{};
  std::string salesOrg_;
};

// Registers the form by name ("TBestillingFordelTilUnderpakkeri": the EDI
// workbench opens it with an order record).
void RegisterBestillingFordelTilUnderpakkeri();
