// The stand-in server's messages of a waybill's dispatch:
//
//   "EDI"        2002 I2 the message number, I3 the waybill -> S1 an error
//                     text (blank when none), S2 the despatch advice as a
//                     plain text: a head segment with the message number,
//                     the waybill's number, date, sales organisation and
//                     buyer GLN, then one segment per pallet (its record
//                     number, SSCC prefix, type and packages); segments end
//                     with an apostrophe. A waybill without pallets gets an
//                     error text and no message.
//   "FraktBrev"  2006 I1 the waybill -> S1 its pallet-pool report: an EPCIS
//                     capture document (one shipping event from the
//                     sender's GLN to the buyer's with the waybill's pallets
//                     counted by type). Blank when the waybill has no
//                     pallets or lacks one of the two GLNs.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/orders/EDIRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/TableIndexes.h"

namespace {

// A readable waybill of this session.
bool ReadWaybillFor(TFunctionContext& C, std::int32_t Fp, TFraktBrevRecord& W) {
  const std::int32_t table = C.TableNumber("FraktBrev");
  std::string data;
  if (Fp <= 0 || table <= 0 || !C.ReadRecord(table, Fp, data) || !IsActiveRecord(data) ||
      data.size() < sizeof(TFraktBrevRecord) || !C.MayRead(table, Fp, data))
    return false;
  W = RecordAs<TFraktBrevRecord>(data);
  return true;
}

struct TPalletOut {
  std::int32_t Fp = 0;
  TPalleRecord Pallet{};
  std::int32_t Packages = 0;
};

// The active pallets on the waybill, through the pallets' waybill index,
// each with the packages of its active lines.
std::vector<TPalletOut> PalletsOf(TFunctionContext& C, std::int32_t WaybillFp) {
  std::vector<TPalletOut> out;
  const std::int32_t pallets = C.TableNumber("Palle");
  const std::int32_t lines = C.TableNumber("PalleItem");
  if (pallets <= 0) return out;
  C.ForEachRecordWhere(pallets, table_index::PalletWaybill, TIndexRange::Equal(WaybillFp),
                       [&](std::int32_t fp, std::string_view data) {
                         if (!IsActiveRecord(data) || data.size() < sizeof(TPalleRecord)) return true;
                         TPalletOut p;
                         p.Fp = fp;
                         p.Pallet = RecordAs<TPalleRecord>(data);
                         if (p.Pallet.FraktBrevFp == WaybillFp) out.push_back(p);
                         return true;
                       });
  if (lines <= 0) return out;
  for (TPalletOut& p : out)
    C.ForEachRecordWhere(lines, table_index::PalletLinePallet, TIndexRange::Equal(p.Fp),
                         [&](std::int32_t, std::string_view data) {
                           if (!IsActiveRecord(data) || data.size() < sizeof(TPalleItemRecord))
                             return true;
                           const auto l = RecordAs<TPalleItemRecord>(data);
                           if (l.PalleFp == p.Fp) p.Packages += l.Antall;
                           return true;
                         });
  return out;
}

std::string Clean(const std::string& Text) {
  // Segment and field marks of the text do not occur inside a value.
  std::string s;
  for (const char c : Text)
    s += (c == '\'' || c == '+' || c == ':' || c == '?' || static_cast<unsigned char>(c) < 32) ? ' ' : c;
  return s;
}

// 2002 on "EDI".
std::int32_t DespatchAdvice(TFunctionContext& C, TQueryCall& Q) {
  const std::int32_t messageNo = Q.I2;
  const std::int32_t waybillFp = Q.I3;
  Q.I1 = Q.I2 = Q.I3 = 0;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  TFraktBrevRecord w{};
  if (!ReadWaybillFor(C, waybillFp, w)) {
    Q.S1 = C.Lan("¦Fraktbrev finnes ikke¦Consignment note not found¦Fraktbrev finst ikkje¦¦");
    return 1;
  }
  const auto pallets = PalletsOf(C, waybillFp);
  if (pallets.empty()) {
    Q.S1 = C.Lan("¦Ingen paller på fraktbrevet¦No pallets on the consignment note¦Ingen pallar på "
                 "fraktbrevet¦¦");
    return 1;
  }
  std::string text = "UNH+" + std::to_string(messageNo) + "+DESADV:D:96A:UN:EAN005'";
  text += "BGM+351+" + std::to_string(w.FraktBrevNr) + "'";
  text += "DTM+137:" + DateToYMDText(w.Dato, "") + ":102'";
  text += "NAD+BY+" + std::to_string(w.BuyerGln) + "::9'";
  text += "NAD+SU+" + std::to_string(w.SupplierGln) + "::9'";
  text += "FTX+ZZZ+++" + Clean(w.SalgOrg.get()) + "'";
  text += "CPS+" + std::to_string(pallets.size()) + "'";
  int n = 0;
  for (const TPalletOut& p : pallets) {
    text += "PAC+" + std::to_string(++n) + "+" + std::to_string(p.Pallet.PalleType) + "'";
    text += "GIN+BJ+" + std::to_string(p.Pallet.Gs1Prefix) + ":" + std::to_string(p.Fp) + "'";
    text += "QTY+12:" + std::to_string(p.Packages) + "'";
  }
  text += "UNT+" + std::to_string(8 + 3 * n) + "+" + std::to_string(messageNo) + "'";
  Q.S2 = text;
  return 1;
}

// The GLN as an SGLN identifier: a 7-digit company prefix, the location
// reference that follows and extension 0.
std::string Sgln(std::int64_t Gln) {
  std::string digits = std::to_string(Gln);
  if (digits.size() < 13) digits.insert(0, 13 - digits.size(), '0');
  return "urn:epc:id:sgln:" + digits.substr(0, 7) + "." + digits.substr(7, 5) + ".0";
}

const char* PalletTypeName(std::uint8_t Type) {
  switch (Type) {
    case PalleTypeWood: return "EUR";
    case PalleTypePlastic: return "PLASTIC";
    case PalleTypeHalfWood: return "HALF-EUR";
    case PalleTypeHalfPlastic: return "HALF-PLASTIC";
    case PalleTypeBox: return "BOX";
    default: return "OTHER";
  }
}

std::string XmlText(const std::string& Text) {
  std::string s;
  for (const char c : Text) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      default: s += c;
    }
  }
  return s;
}

// 2006 on "FraktBrev".
std::int32_t PalletPoolDocument(TFunctionContext& C, TQueryCall& Q) {
  TFraktBrevRecord w{};
  if (!ReadWaybillFor(C, Q.I1, w))
    return Q.Refuse(C.Lan("¦Fraktbrev finnes ikke¦Consignment note not found¦Fraktbrev finst ikkje¦¦"));
  const auto pallets = PalletsOf(C, Q.I1);
  Q.I1 = Q.I2 = Q.I3 = 0;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  if (pallets.empty() || w.SupplierGln <= 0 || w.BuyerGln <= 0) return 1;
  std::map<std::string, int> byType;
  for (const TPalletOut& p : pallets) ++byType[PalletTypeName(p.Pallet.PalleType)];
  const std::string when = DateToYMDText(w.Dato, "-") + "T" + TimeToHMSText(w.Dato, ":") + "Z";
  std::string x;
  x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  x += "<epcis:EPCISDocument xmlns:epcis=\"urn:epcglobal:epcis:xsd:1\" schemaVersion=\"1.2\" "
       "creationDate=\"" + when + "\">\n";
  x += "  <EPCISBody>\n    <EventList>\n      <ObjectEvent>\n";
  x += "        <eventTime>" + when + "</eventTime>\n";
  x += "        <eventTimeZoneOffset>+00:00</eventTimeZoneOffset>\n";
  x += "        <epcList/>\n        <action>OBSERVE</action>\n";
  x += "        <bizStep>urn:epcglobal:cbv:bizstep:shipping</bizStep>\n";
  x += "        <disposition>urn:epcglobal:cbv:disp:in_transit</disposition>\n";
  x += "        <bizTransactionList>\n          <bizTransaction "
       "type=\"urn:epcglobal:cbv:btt:desadv\">" + std::to_string(w.FraktBrevNr) +
       "</bizTransaction>\n        </bizTransactionList>\n";
  x += "        <extension>\n          <quantityList>\n";
  for (const auto& [type, count] : byType)
    x += "            <quantityElement><epcClass>" + XmlText(type) + "</epcClass><quantity>" +
         std::to_string(count) + "</quantity></quantityElement>\n";
  x += "          </quantityList>\n";
  x += "          <sourceList><source type=\"urn:epcglobal:cbv:sdt:owning_party\">" +
       Sgln(w.SupplierGln) + "</source></sourceList>\n";
  x += "          <destinationList><destination type=\"urn:epcglobal:cbv:sdt:owning_party\">" +
       Sgln(w.BuyerGln) + "</destination></destinationList>\n";
  x += "        </extension>\n      </ObjectEvent>\n    </EventList>\n  </EPCISBody>\n";
  x += "</epcis:EPCISDocument>\n";
  Q.S1 = x;
  return 1;
}

}  // namespace

void RegisterWaybillSendFunctions() {
  RegisterQueryFunction("EDI", EDIFn::DespatchAdvice, DespatchAdvice);
  RegisterQueryFunction("FraktBrev", FraktBrevFn::PalletPoolMessage, PalletPoolDocument);
}
