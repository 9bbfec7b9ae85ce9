#pragma once
// The table of settlement extras.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/settlement/AvreknExtraRecord.h"
#include "records/shell/TableCatalog.h"

struct TMedlemRecord;

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t AvreknExtraRecordSize = CatalogRecordSize("AvreknExtra");
static_assert(AvreknExtraRecordSize == AvreknExtraRecSize);

// Settlement extras of table "AvreknExtra". Its forms (TAvreknExtraEdit,
// TAvreknExtraOversikt) come from RegisterAvreknExtraScreens.
class TdBAvreknExtra : public TTableForms<TdBAvreknExtra, "TdBAvreknExtra"> {
 public:
  explicit TdBAvreknExtra(TEntityWindow* Owner = nullptr);

  // Cleared as every record, dated today.
  void InitRecord(void* Record) override;
  // A copy is a new, open extra of today: no settlement, no amount, not
  // postponed and not exported; member, main group, texts, VAT and account
  // are kept.
  void PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) override;

  // ---- the voucher file of extras (own XML layout, UTF-8, CR LF) ----------
  // The declaration line, the document's head with the company, the format
  // and the user, and the opening of the items.
  static std::string VoucherHeader();
  // One extra as an ITEM of the voucher file, for its member.
  static std::string VoucherItem(const TAvreknExtraRecord& E, const TMedlemRecord& M);
  // The closing of the items and the document.
  static std::string VoucherFooter();
};

// VAT and total of an extra (never stored).
inline double AvreknExtraVat(const TAvreknExtraRecord& E) {
  return E.Grunnlag * E.MvaProsent / 100.0;
}
inline double AvreknExtraTotal(const TAvreknExtraRecord& E) {
  return E.Grunnlag + AvreknExtraVat(E);
}

// The program's table objects.
extern TdBAvreknExtra* dBAvreknExtra;
