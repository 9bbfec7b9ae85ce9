/*
 * Gives settlement extras their start values and turns them into the XML voucher file. A new or
 * copied record first passes through the inherited TdbView step, and its own values are set on
 * top. The voucher file is built from three static pieces joined in order: VoucherHeader once,
 * VoucherItem once for each extra, VoucherFooter once. The pieces depend on each other, since the
 * header leaves tags open that only the footer closes.
 */
#include "settlement/MyAvreknExtra.h"

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "records/members/MedlemRecord.h"

TdBAvreknExtra* dBAvreknExtra = nullptr;

TdBAvreknExtra::TdBAvreknExtra(TEntityWindow* Owner)
    : TTableForms(Owner, "AvreknExtra", AvreknExtraRecordSize) {
  Caption1 = "¦Tillegg/Trekk Avregning¦Extra/Cost payment¦Tillegg/Trekk avrekning¦¦";
  Caption2 = "¦Tillegg/Trekk Avregninger¦Extra/Cost payments¦Tillegg/Trekk avrekningar¦¦";
}

// The date must be set after the inherited call, which clears the record and would wipe it.
void TdBAvreknExtra::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  static_cast<TAvreknExtraRecord*>(Record)->Dato = TodayDayNumber();
}

// Whatever is not reset here stays as the inherited copy left it, so a new field that belongs to
// one particular settlement or export must be added to this list.
void TdBAvreknExtra::PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) {
  TdbView::PrepareCopy(View, Record, SourceFp);
  auto* e = static_cast<TAvreknExtraRecord*>(Record);
  e->Dato = TodayDayNumber();
  e->AvreknDato = 0;
  e->PaymentFp = 0;
  e->AvreknNr = 0;
  e->Grunnlag = 0;
  e->Utsett = 0;
  // The copy is a new extra that nobody has exported yet.
  e->ExportTid = 0;
  e->ExportAv.set("");
}

// Reads the global customer, accounting and user settings when called, so these must be set before
// a file is started. JOURNAL and ITEMS are deliberately left open for the items that follow.
std::string TdBAvreknExtra::VoucherHeader() {
  TXMLMemoryWriter w;
  w.WriteTag("JOURNAL");
  w.WriteTag("COMPANY");
  w.WriteTextElement("NAME", VersionInfo.CustomerText);
  w.WriteTextElement("CLIENT_NUMBER", AccountingCustomerNo);
  w.WriteIntElement("DEPARTMENT", AccountingDepartmentNo);
  w.WriteTag("/COMPANY");
  w.WriteTag("INFO");
  w.WriteTextElement("FORMAT", "SOLVENAR BILAG");
  w.WriteTextElement("DESC1", "EXTRA PAYMENT / COSTS");
  w.WriteTextElement("DESC2",
                     "POSITIVE SUM = PAYMENT TO CUSTOMER = ADDITION, NEGATIVE = PURCHASE FROM "
                     "CUSTOMER = DEDUCTION");
  w.WriteTextElement("USER", CurrentUser.Name.get());
  w.WriteDateTimeElement("DATE", NowDateTime());
  w.WriteTag("/INFO");
  w.WriteTag("ITEMS");
  return w.GetDocText();
}

// Uses a bare writer, because the declaration line may occur only once in the joined file and
// VoucherHeader has already written it.
std::string TdBAvreknExtra::VoucherItem(const TAvreknExtraRecord& E, const TMedlemRecord& M) {
  TXMLMemoryWriter w = TXMLMemoryWriter::CreateBare();
  const std::int32_t supplierNo = AccAccountNo(M.MedlemsNr, M.ReknskapLevNr);
  const std::int32_t customerNo = AccCustomerNo(M.MedlemsNr, M.ReknskapLevNr);
  std::string line1, line2, postCode, place, country;
  SplitPostalAddress(M.Adresse.get(), line1, line2, postCode, place, country);
  w.WriteTag("ITEM");
  w.WriteTag("CUSTOMER");
  w.WriteIntElement("SUPPLIER_NO", supplierNo);
  w.WriteIntElement("CUSTOMER_NO", customerNo);
  w.WriteTextElement("NAME", TrimText(M.ForNavn.get() + " " + M.EtterNavn.get()));
  w.WriteTextElement("ADR1", line1);
  w.WriteTextElement("ADR2", line2);
  w.WriteTextElement("ZIP-CODE", postCode);
  w.WriteTextElement("CITY", place);
  w.WriteTextElement("COUNTRY", M.Land.get());
  w.WriteTextElement("MOBILE", M.Mobil.get());
  w.WriteTextElement("EMAIL", M.EMail.get());
  w.WriteTextElement("BANK", M.Konto.get());
  w.WriteTextElement("ACCOUNT_DEPT", M.ReknskapAvdeling.get());
  w.WriteTag("/CUSTOMER");
  w.WriteTag("DETAIL");
  // The sign of the base amount picks the member's role: above zero the member is paid as a
  // supplier, while zero or below refers to the customer number.
  if (E.Grunnlag > 0) {
    w.WriteTextElement("TYPE", "ADDITION");
    w.WriteIntElement("CUSTOMER_REF", supplierNo);
  } else {
    w.WriteTextElement("TYPE", "DEDUCTION");
    w.WriteIntElement("CUSTOMER_REF", customerNo);
  }
  w.WriteDateElement("DATE", E.Dato);
  w.WriteTextElement("TITLE", E.Tittel.get());
  w.WriteTextElement("INFO", E.Info.get());
  w.WriteTextElement("ACCOUNT", E.Konto.get());
  w.WriteTextElement("VAT_CODE", E.MvaKode.get());
  // VAT follows the sign of the base: -200 at 15 percent gives VAT -30 and total -230, exported as
  // a DEDUCTION with negative sums.
  const double vat = AvreknExtraVat(E), total = AvreknExtraTotal(E);
  w.WriteFloatElement("VAT_PERCENT", 9, true, E.MvaProsent);
  w.WriteFloatElement("SUM_BASE", 9, true, E.Grunnlag);
  w.WriteFloatElement("SUM_VAT", 9, true, vat);
  w.WriteFloatElement("SUM_TOTAL", 9, true, total);
  // Written from the same unrounded values as the elements above, not from their text.
  w.WriteFloatElement("SUM_BASE_2Des", 2, false, E.Grunnlag);
  w.WriteFloatElement("SUM_VAT_2Des", 2, false, vat);
  w.WriteFloatElement("SUM_TOTAL_2Des", 2, false, total);
  w.WriteTag("/DETAIL");
  w.WriteTag("/ITEM");
  return w.GetDocText();
}

// Closes in reverse order the two tags that VoucherHeader left open; bare, so that no second
// declaration lands at the end of the file.
std::string TdBAvreknExtra::VoucherFooter() {
  TXMLMemoryWriter w = TXMLMemoryWriter::CreateBare();
  w.WriteTag("/ITEMS");
  w.WriteTag("/JOURNAL");
  return w.GetDocText();
}
