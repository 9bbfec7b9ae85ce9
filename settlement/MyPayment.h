#pragma once
// The payment table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/settlement/PaymentRecord.h"
#include "records/shell/TableCatalog.h"

struct TMedlemRecord;

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t PaymentRecordSize = CatalogRecordSize("Payment");
static_assert(PaymentRecordSize == PaymentRecSize);

// A member's balances of one main group as the server counts them (kroner).
struct TPaymentBalances {
  double AdvancePaid = 0;   // advances paid out
  double AdvanceUsed = 0;   // advances already set off
  double DebtBooked = 0;    // debt booked
  double DebtUsed = 0;      // debt already set off
};

// Payments to growers of table "Payment". The payment edit form and the
// payments overview come from the payment screens' registration.
class TdBPayment : public TTableForms<TdBPayment, "TdBPayment", TUnsetForms::Plain> {
 public:
  explicit TdBPayment(TEntityWindow* Owner = nullptr);

  // The standard page header, the member's name under "Payment", a rule and
  // (when asked) the attached text; false.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // Cleared as every record, dated today.
  void InitRecord(void* Record) override;
  // A payment has no label texts.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;

  // Function 2003: the member's balances of a main group; all 0 when the
  // query fails.
  TPaymentBalances QueryMemberBalances(std::int32_t MedlemFp, const std::string& HovedGruppe);
  // The remaining advance and debt of a member for a main group.
  double GetAKontoBalance(std::int32_t MedlemFp, const std::string& HovedGruppe);
  double GetGjeldBalance(std::int32_t MedlemFp, const std::string& HovedGruppe);
  // Function 2005: the deliveries, sortings and pallet items carrying the
  // payment's settlement mark (CountOnly), or released for a new settlement;
  // 0 for record number 0 or a failed query.
  std::int32_t ResetSettlementMarks(std::int32_t PaymentFp, bool CountOnly);
  // Function 2007: the server refills the payment's accounts and VAT codes
  // from the current settings; true when it did (result 1).
  bool RefreshCodes(std::int32_t PaymentFp, std::int32_t ViewNo, std::string& LineText,
                    std::int32_t& Count);
  // Function 2002: the first settlement number of a year; 0 when it fails.
  std::int32_t FirstSettlementNo(std::int32_t Year);
  // Function 2006: new opening-status records from the advances and debts
  // of the period (From and To 0: zero balances); the number made, -1 when
  // the request failed.
  std::int32_t MakeOpeningStatus(std::int32_t ToDay, std::int32_t FromDay, std::int32_t StatusDay);

  // ---- the accounting file of payments (settlement/payment/PaymentExport.cpp)
  // Texts are UTF-8; PaymentExportFileBytes gives the bytes of the file.
  // The start of a file by the accounting type in force (AccountingType).
  void ExportHeader(std::string& Text);
  // One payment's text by the accounting type; the member is read by the
  // payment's member record number. Empty for types without a layout.
  void ExportPayment(const TPaymentRecord& P, std::string& Text);
  // The end of a file.
  void ExportFooter(std::string& Text);
  // The layouts themselves, for a payment and its member.
  static std::string ExportXml(const TPaymentRecord& P, const TMedlemRecord& M);
  static std::string ExportAgroCsv(const TPaymentRecord& P, const TMedlemRecord& M);
  static std::string ExportDuettCsv(const TPaymentRecord& P, const TMedlemRecord& M);
  static std::string ExportDiCsv(const TPaymentRecord& P, const TMedlemRecord& M);
  static std::string ExportVismaBusiness(const TPaymentRecord& P, const TMedlemRecord& M,
                                         std::int32_t VoucherType);
  // ExportPayment for a given member (no server read).
  static std::string ExportPaymentText(const TPaymentRecord& P, const TMedlemRecord& M,
                                       std::int32_t VoucherType);
  // The voucher type of Visma Business batches (the settings' value; 0 or
  // below gives "10012"). Read from the system settings by ExportHeader.
  std::int32_t ExportVoucherType = 0;
};

// The bytes of an accounting file: UTF-8 for the own XML layout, else
// Windows-1252.
std::string PaymentExportFileBytes(const std::string& Text);

// An advance or a debt of a member, as the advance screen stores it: kind 4,
// or kind 5 when a debt is given (one record carries both amounts).
void FillAdvanceRecord(TPaymentRecord& P, std::int32_t Today, const std::string& HovedGruppe,
                       std::int32_t MedlemFp, std::int32_t MedlemNr, const std::string& Navn,
                       double Sum, double Gjeld, const std::string& Info);

// The program's table objects.
extern TdBPayment* dBPayment;
