// The invoice line of an order on the stand-in server: function 2006 of
// table "Bestilling" (request 59) fills the 386-byte line that the
// accounting export writes, from the order and its item.
//
// What the line holds:
// - account, VAT code and department from the item's accounting fields;
//   when the item has no VAT code the line asks the export layout to derive
//   one from the VAT per cent (byte 369);
// - the order's item text, reference and unit; the item number of the order,
//   else the item's export item number, else the item's number;
// - quantity = the packed quantity, the order's price, discount and VAT %;
// - first amount = quantity x price (before discount), second amount = the
//   order's amount;
// - order day, delivery day (delivered, else planned) and kg per unit (the
//   order's, else the item's, else 1).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/lib/MyString.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaLinjeRecord.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/OrderAccess.h"
#include "standin/RecordHeader.h"

namespace {

constexpr const char* kInvLineOrderTable = "Bestilling";

std::int32_t InvLineDay(double DateTime) {
  return DateTime > 0 ? static_cast<std::int32_t>(std::floor(DateTime)) : 0;
}

std::int32_t InvoiceLineOfOrder(TFunctionContext& C, TBufferCall& B) {
  if (static_cast<std::int32_t>(B.Buffer.size()) != FakturaLinjeSize)
    return B.Refuse(C.Lan("¦Feil bufferstørrelse¦Wrong buffer size¦Feil bufferstorleik¦¦"));
  const std::int32_t orderFp = B.I1;
  std::string data;
  if (orderFp <= 0 || !C.ReadRecord(C.TableNo(), orderFp, data) || !IsActiveRecord(data) ||
      data.size() < sizeof(TBestillingRecord) || !C.MayRead(C.TableNo(), orderFp, data) ||
      !MaySeeOrder(C, data))
    return B.Refuse(C.Lan("¦Bestilling finnes ikke¦Order not found¦Bestilling finst ikkje¦¦"));
  const TBestillingRecord o = RecordAs<TBestillingRecord>(data);

  TVareRecord v;
  std::memset(static_cast<void*>(&v), 0, sizeof v);
  const std::int32_t items = C.TableNumber("Vare");
  std::string item;
  if (o.VareFp > 0 && items > 0 && C.ReadRecord(items, o.VareFp, item) && IsActiveRecord(item))
    v = RecordAs<TVareRecord>(item);

  TFakturaLinje l;
  std::memset(static_cast<void*>(&l), 0, sizeof l);
  l.BestillingFp = orderFp;
  l.Konto.set(TrimText(v.Konto.get()));
  const std::string vatCode = TrimText(v.MvaKode.get());
  l.MvaKode.set(vatCode);
  l.MvaKodeFraProsent = vatCode.empty() ? 1 : 0;
  l.Avdeling = v.Avdeling;
  l.Tekst.set(o.VareTekst.get());
  l.OrdreRef.set(o.OrdreNr.get());
  l.Enhet.set(o.Enhet.get());
  l.Antall = o.AntallPakket;
  l.Pris = o.Pris;
  l.Rabatt = o.Rabatt;
  l.Belop1 = o.AntallPakket * o.Pris;
  l.MvaProsent = o.MvaProsent;
  l.Belop2 = o.Belop;
  std::string itemNo = TrimText(o.VareNr.get());
  if (itemNo.empty()) itemNo = TrimText(v.EksportVareNr.get());
  if (itemNo.empty()) itemNo = TrimText(v.VareNr.get());
  l.VareNr.set(itemNo);
  l.OrdreDag = InvLineDay(o.BestillingsDato);
  l.LeveringsDag = o.LevertDato > 0 ? InvLineDay(o.LevertDato) : InvLineDay(o.LeveringsDato);
  l.KgPrEnhet = o.KgPrEnhet > 0 ? o.KgPrEnhet : (v.KgPrEnhet > 0 ? v.KgPrEnhet : 1.0);

  B.Buffer.assign(reinterpret_cast<const char*>(&l), sizeof l);
  B.I1 = orderFp;
  B.I2 = 1;
  B.Text.clear();
  return 1;
}

}  // namespace

void RegisterInvoiceLineFunctions() {
  RegisterBufferFunction(kInvLineOrderTable, FakturaLinjeFn::InvoiceLine, InvoiceLineOfOrder);
}
