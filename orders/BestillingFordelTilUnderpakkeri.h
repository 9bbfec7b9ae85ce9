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
  TMyBitBtn* BtnSendSMS;  // "Send SMS"

  // The rows of the sub-packers, in the grid's order.
  std::vector<TUnderpakkeriRow> Rows;
  // The date-time the announcements get.
  double Leveres = 0;

  void FormShow() override;
  // Reads the sub-packers and the deliveries already announced for the
  // order and fills the grid.
  void LoadSubPackers();
  void BtnLagInnmeldingerClick();
  // "Send SMS": the mobile numbers of the selected sub-packers' members in
  // the SMS form; a sent message is logged.
  void BtnSendSMSClick();

 private:
  TUnderpakkeriRow* RowOf(std::int32_t UserFp);
  void UpdateSum();

  TBestillingRecord order_{};
  std::string salesOrg_;
};

// Registers the form by name: the screen "TBestillingFordelTilUnderpakkeri"
// (the EDI workbench opens it for the order of an EDI line, the record
// number in P2; the order table in Table, else the program's) and the form
// for the layout check.
void RegisterBestillingFordelTilUnderpakkeri();
