// The stand-in server's functions of the pallet tables.
//
//   "Palle"     2004 I1 pallet number, I2 GS1 prefix (0: any) -> I1 its fp
//               2005 I1 pallet fp -> I2 packages, S2 product text, S3
//                    "batch|net kg|gross kg|max top load|item GS1 prefix|item no"
//               2007 I1 pallet fp -> I2 its waybill's fp
//               2010 S1 comma-separated pallet fps -> S1 the duplicated SSCCs
//               2012 I1 pallet fp -> I1 the packages left on it
//               2013 (buffer, 30 bytes; fp at byte 4) -> the waybill's number
//                    at 12 and its locked-or-sent byte at 20
//               a pallet stored with pallet number 0 gets the highest number
//               ever given + 1 (with numbering mode 2 the settings' next
//               number when that is higher); a number is never given twice,
//               also when its pallet was dropped again (its label may exist)
//   "PalleItem" 2001 I1 waybill line -> I1 pallets, I2 packages x 100, I3 kg x 100
//               2003 I1 pallet -> I2 its lines still on a waybill line
//               2004 I1 pallet (0: all), I2 waybill line, S1 log -> the lines
//                    taken off, I2 how many
//               2005 I1 pallet -> I2 1 when a line is linked to a waybill line
//               2006 I1 pallet -> I2 1 when the pallet is on an existing waybill
//                    with every line that has packages on a waybill line
//               2007 I1 from pallet, I2 to pallet -> I1 lines moved
//               2008 I1 waybill -> I2 1 when every line on it names its
//                    delivery; S1 the lines that do not
//               2009 I1 1 trial, 0 change -> I1 the lines whose pallet is
//                    gone (counted, or deleted), S1 a text about them
//               2012 I1 pallet -> I1 the item of its lines
//               2013 I1 delivery -> the grower and delivery number of its
//                    lines brought up to date, I1 how many
//               lists 1003 (a pallet's lines) and 1004 (printable columns),
//               L1 the pallet's fp
//
// Functions answer about records only as far as the session may read them;
// the functions that change lines are limited by the rights table.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "records/shell/UserRecord.h"
#include "foundation/lib/MyString.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/Sscc.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/PalletStoreLists.h"
#include "standin/Passwords.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"
#include "foundation/lib/MyString.h"

namespace {

constexpr const char* kPallets = "Palle";
constexpr const char* kLines = "PalleItem";
constexpr const char* kWaybills = "FraktBrev";
constexpr const char* kWaybillLines = "FraktbrevItem";
constexpr const char* kItems = "Vare";
constexpr const char* kDeliveries = "Levering";

constexpr const char* kPalletNotFound = "¦Palle ikke funnet¦Pallet not found¦Palle ikkje funnen¦¦";

// Every active line of the session's readable lines whose Field (an
// indexed field of the line table) holds a value in Range, with its fp, in
// fp order: only those lines are read. The visitor still tests each line.
template <class TVisit>
void ForEachLineWhere(TFunctionContext& c, const TIndexedField& Field, const TIndexRange& Range,
                      TVisit Visit) {
  const std::int32_t table = c.TableNumber(kLines);
  if (table <= 0) return;
  c.ForEachRecordWhere(table, Field, Range, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || !c.MayRead(table, fp, data)) return true;
    Visit(fp, RecordAs<TPalleItemRecord>(data));
    return true;
  });
}
// The lines of one pallet, of one waybill line, of one delivery.
template <class TVisit>
void ForEachLineOfPallet(TFunctionContext& c, std::int32_t Pallet, TVisit Visit) {
  ForEachLineWhere(c, table_index::PalletLinePallet, TIndexRange::Equal(Pallet), Visit);
}
template <class TVisit>
void ForEachLineOfWaybillLine(TFunctionContext& c, std::int32_t Line, TVisit Visit) {
  ForEachLineWhere(c, table_index::PalletLineWaybillLine, TIndexRange::Equal(Line), Visit);
}

// The active pallet fp as the session may read it.
bool ReadPallet(TFunctionContext& c, std::int32_t Fp, TPalleRecord& Pallet) {
  const std::int32_t table = c.TableNumber(kPallets);
  std::string data;
  if (Fp <= 0 || table <= 0 || !c.ReadRecord(table, Fp, data) || !IsActiveRecord(data) ||
      !c.MayRead(table, Fp, data))
    return false;
  Pallet = RecordAs<TPalleRecord>(data);
  return true;
}

template <class TRec>
bool ReadActive(TFunctionContext& c, const char* Table, std::int32_t Fp, TRec& Rec) {
  const std::int32_t table = c.TableNumber(Table);
  std::string data;
  if (Fp <= 0 || table <= 0 || !c.ReadRecord(table, Fp, data) || !IsActiveRecord(data)) return false;
  Rec = RecordAs<TRec>(data);
  return true;
}

void ClearTexts(TQueryCall& q) {
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
}

// Stores a changed line (the session's rights decide); true when stored.
bool StoreLine(TFunctionContext& c, std::int32_t Fp, const TPalleItemRecord& Line) {
  return c.StoreRecord(c.TableNumber(kLines), Fp, RecordBytes(Line)) == Fp;
}

// ---- Palle ------------------------------------------------------------------

std::int32_t FindByNumber(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t number = q.I1, prefix = q.I2;
  std::int32_t found = 0;
  if (number > 0) {
    const std::int32_t table = c.TableNo();
    c.ForEachRecordWhere(table, table_index::PalletNumber, TIndexRange::Equal(number),
                         [&](std::int32_t fp, std::string_view data) {
      if (!IsActiveRecord(data)) return true;
      const auto p = RecordAs<TPalleRecord>(data);
      if (p.PalleNr != number || (prefix != 0 && p.Gs1Prefix != prefix)) return true;
      if (!c.MayRead(table, fp, data)) return true;
      found = fp;
      return false;
    });
  }
  q.I1 = found;
  ClearTexts(q);
  return 1;
}

// The batch of a content line: its batch text, or the number of the
// delivery it came from (the number the grading machines know the batch
// by) when the line carries no batch text.
std::string LineBatch(const TPalleItemRecord& Line) {
  const std::string parti = TrimText(Line.Parti.get());
  if (!parti.empty()) return parti;
  return Line.LevNr > 0 ? std::to_string(Line.LevNr) : std::string();
}

// The pallet's summary for its labels. A pallet of one item is named by the
// item (its name, number and GS1 prefix, so the label builds its GTIN); a
// pallet of several items gets one line per item (packages, unit,
// name, in the order the items first appear) and no item number, since no
// one trade item holds it. The batch is the one all lines share; lines of
// different batches leave it blank.
std::int32_t Summary(TFunctionContext& c, TQueryCall& q) {
  TPalleRecord pallet;
  if (!ReadPallet(c, q.I1, pallet)) return q.Refuse(c.Lan(kPalletNotFound));
  const std::int32_t palletFp = q.I1;
  struct TItemOnPallet {
    std::int32_t VareFp = 0;
    std::string Name, Unit;
    std::int32_t Packages = 0;
  };
  std::vector<TPalleItemRecord> lines;
  std::int32_t packages = 0;
  double kg = 0;
  ForEachLineOfPallet(c, palletFp, [&](std::int32_t, const TPalleItemRecord& l) {
    if (l.PalleFp != palletFp) return;
    packages += l.Antall;
    kg += PalleItemKg(l);
    lines.push_back(l);
  });
  // Lines without packages carry nothing to name, unless no line has any.
  const bool anyPackages =
      std::any_of(lines.begin(), lines.end(), [](const TPalleItemRecord& l) { return l.Antall != 0; });
  std::vector<TItemOnPallet> items;
  std::string batch;
  bool firstBatch = true;
  for (const TPalleItemRecord& l : lines) {
    if (anyPackages && l.Antall == 0) continue;
    const std::string name = l.VareNavn.get();
    auto same = [&](const TItemOnPallet& i) {
      return l.VareFp > 0 || i.VareFp > 0 ? i.VareFp == l.VareFp : i.Name == name;
    };
    auto it = std::find_if(items.begin(), items.end(), same);
    if (it == items.end()) it = items.insert(items.end(), TItemOnPallet{l.VareFp, name, l.Enhet.get(), 0});
    it->Packages += l.Antall;
    const std::string lineBatch = LineBatch(l);
    if (firstBatch)
      batch = lineBatch;
    else if (lineBatch != batch)
      batch.clear();
    firstBatch = false;
  }
  std::string product;
  std::int32_t itemNo = 0, itemPrefix = 0;
  if (items.size() == 1) {
    product = items[0].Name;
    TVareRecord item;
    if (ReadActive(c, kItems, items[0].VareFp, item)) {
      ParseIntText(item.VareNr.get(), itemNo);
      // The item's own GS1 company prefix; 0 lets the label take the
      // system's prefix.
      itemPrefix = std::max<std::int32_t>(item.GtinPrefix, 0);
    }
  } else {
    for (const TItemOnPallet& i : items) {
      if (!product.empty()) product += "\r\n";
      product += std::to_string(i.Packages) + (TrimText(i.Unit).empty() ? "" : " " + TrimText(i.Unit)) + " " + i.Name;
    }
  }
  q.I2 = packages;
  q.S1.clear();
  q.S2 = product;
  // No tare is kept for the packages here: the gross weight is the net.
  q.S3 = batch + "|" + FloatText(2, kg) + "|" + FloatText(2, kg) + "|0|" + std::to_string(itemPrefix) + "|" +
         std::to_string(itemNo);
  return 1;
}

std::int32_t WaybillOfPallet(TFunctionContext& c, TQueryCall& q) {
  TPalleRecord pallet;
  if (!ReadPallet(c, q.I1, pallet)) return q.Refuse(c.Lan(kPalletNotFound));
  q.I2 = pallet.FraktBrevFp;
  ClearTexts(q);
  return 1;
}

// The pallets among the given ones that share an SSCC, one line per SSCC:
// "SSCC <code>: <fp>, <fp>" (the codes in text order, each code's pallets
// in the order given). The overview sends every pallet it lists: they are
// read in record order, and only pallets that share a number (the end of
// the code) have their codes compared.
std::int32_t DuplicatedSscc(TFunctionContext& c, TQueryCall& q) {
  struct TGiven {
    std::int32_t Fp = 0, At = 0, Number = 0, Prefix = 0;
  };
  std::vector<TGiven> given;
  std::string text = q.S1;
  std::replace(text.begin(), text.end(), ';', ',');
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    std::int32_t fp = 0;
    if (ParseIntText(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), fp) &&
        fp > 0)
      given.push_back({fp, static_cast<std::int32_t>(given.size()), 0, 0});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Each pallet once (where it was first given), read in record order.
  std::stable_sort(given.begin(), given.end(), [](const TGiven& a, const TGiven& b) { return a.Fp < b.Fp; });
  given.erase(std::unique(given.begin(), given.end(),
                          [](const TGiven& a, const TGiven& b) { return a.Fp == b.Fp; }),
              given.end());
  std::vector<TGiven> numbered;
  numbered.reserve(given.size());
  TPalleRecord pallet;
  for (TGiven g : given)
    if (ReadPallet(c, g.Fp, pallet) && pallet.PalleNr > 0) {
      g.Number = pallet.PalleNr;
      g.Prefix = pallet.Gs1Prefix;
      numbered.push_back(g);
    }
  // Pallets of the same code have the same number.
  std::sort(numbered.begin(), numbered.end(), [](const TGiven& a, const TGiven& b) {
    return a.Number != b.Number ? a.Number < b.Number : a.At < b.At;
  });
  std::map<std::string, std::vector<std::int32_t>> bySscc;
  for (std::size_t i = 0; i < numbered.size();) {
    std::size_t j = i + 1;
    while (j < numbered.size() && numbered[j].Number == numbered[i].Number) ++j;
    if (j - i > 1)
      for (std::size_t k = i; k < j; ++k)
        bySscc[BuildSscc(numbered[k].Prefix, numbered[k].Number) + "/" + std::to_string(numbered[k].Number)]
            .push_back(numbered[k].Fp);
    i = j;
  }
  std::string reply;
  for (const auto& [key, fps] : bySscc) {
    if (fps.size() < 2) continue;
    const std::string sscc = key.substr(0, key.find('/'));
    reply += "SSCC " + (sscc.empty() ? key.substr(key.find('/') + 1) : sscc) + ":";
    for (std::size_t i = 0; i < fps.size(); ++i) reply += (i ? ", " : " ") + std::to_string(fps[i]);
    reply += "\r\n";
  }
  q.I1 = q.I2 = q.I3 = 0;
  q.S1 = reply;
  q.S2.clear();
  q.S3.clear();
  return 1;
}

std::int32_t ContentCount(TFunctionContext& c, TQueryCall& q) {
  TPalleRecord pallet;
  if (!ReadPallet(c, q.I1, pallet)) return q.Refuse(c.Lan(kPalletNotFound));
  const std::int32_t palletFp = q.I1;
  std::int32_t left = 0;
  ForEachLineOfPallet(c, palletFp, [&](std::int32_t, const TPalleItemRecord& l) {
    if (l.PalleFp == palletFp) left += l.Antall;
  });
  q.I1 = left;
  ClearTexts(q);
  return 1;
}

std::int32_t LockInfo(TFunctionContext& c, TBufferCall& b) {
  if (b.Buffer.size() != sizeof(TPalleLockInfo))
    return b.Refuse(c.Lan("¦Feil blokkstørrelse¦Wrong block size¦Feil blokkstorleik¦¦"));
  auto info = RecordAs<TPalleLockInfo>(b.Buffer);
  TPalleRecord pallet;
  if (!ReadPallet(c, info.PalleFp, pallet)) return b.Refuse(c.Lan(kPalletNotFound));
  TFraktBrevRecord waybill;
  if (pallet.FraktBrevFp > 0 && ReadActive(c, kWaybills, pallet.FraktBrevFp, waybill)) {
    info.FraktBrevNr = waybill.FraktBrevNr;
    info.FraktBrevLaast = waybill.Sendt != 0 && waybill.LaastOpp == 0 ? 1 : 0;
  } else {
    info.FraktBrevNr = 0;
    info.FraktBrevLaast = 0;
  }
  // No invoices are kept for pallets here.
  info.FakturaNr = 0;
  info.Fakturert = 0;
  b.Buffer = RecordBytes(info);
  return 1;
}

// Numbering on the first store: the highest pallet number given + 1, or
// with numbering mode 2 the system settings' next number when that is
// higher. The highest number given is kept, so that the number (and the
// SSCC built from it) of a pallet dropped before it was saved is not given
// again.
std::string NumberNewPallet(TFunctionContext& c, std::int32_t, std::string& Record) {
  constexpr const char* kGivenKey = "Palle.HighestPalletNo";
  if (Record.size() < sizeof(TPalleRecord)) return {};
  auto pallet = RecordAs<TPalleRecord>(Record);
  if (pallet.PalleNr > 0) return {};
  std::int32_t highest = 0;
  ParseIntText(c.Value(kGivenKey, "0"), highest);
  // The highest number a stored pallet holds, from the pallet-number index.
  const double stored = c.MaxIndexedValue(c.TableNumber(kPallets), table_index::PalletNumber);
  if (stored > highest) highest = static_cast<std::int32_t>(std::min(stored, 2147483647.0));
  std::int32_t number = 0;
  if (!NumberAfter(highest, number)) return NoFreeNumbers(c);
  std::string bytes;
  if (BytesOfHex(c.Value("SystemConfig", ""), bytes) && bytes.size() >= sizeof(TSystemConfigRecord)) {
    const auto settings = RecordAs<TSystemConfigRecord>(bytes);
    if (settings.PalleNrMode == 2 && settings.NextPalleNr > number) number = settings.NextPalleNr;
  }
  if (!c.PutValue(kGivenKey, std::to_string(number))) return "the pallet number could not be kept";
  pallet.PalleNr = number;
  std::memcpy(Record.data(), &pallet, sizeof pallet);
  return {};
}

// ---- PalleItem ----------------------------------------------------------------

std::int32_t WaybillLineTotals(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t lineFp = q.I1;
  std::set<std::int32_t> pallets;
  std::int64_t packages = 0;
  double kg = 0;
  if (lineFp > 0)
    ForEachLineOfWaybillLine(c, lineFp, [&](std::int32_t, const TPalleItemRecord& l) {
      if (l.FraktBrevItemFp != lineFp) return;
      pallets.insert(l.PalleFp);
      packages += l.Antall;
      kg += PalleItemKg(l);
    });
  q.I1 = static_cast<std::int32_t>(pallets.size());
  q.I2 = static_cast<std::int32_t>(packages * 100);
  q.I3 = static_cast<std::int32_t>(std::llround(kg * 100));
  ClearTexts(q);
  return 1;
}

std::int32_t CountLinesOnWaybill(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t palletFp = q.I1;
  std::int32_t n = 0;
  ForEachLineOfPallet(c, palletFp, [&](std::int32_t, const TPalleItemRecord& l) {
    if (l.PalleFp == palletFp && palletFp > 0 && l.FraktBrevItemFp > 0) ++n;
  });
  q.I2 = n;
  ClearTexts(q);
  return 1;
}

std::int32_t RemoveFromWaybillLine(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t palletFp = q.I1, lineFp = q.I2;
  if (lineFp <= 0) return q.Refuse(c.Lan("¦Fraktbrevlinje mangler¦Waybill line missing¦Fraktbrevline manglar¦¦"));
  std::vector<std::pair<std::int32_t, TPalleItemRecord>> changed;
  ForEachLineOfWaybillLine(c, lineFp, [&](std::int32_t fp, const TPalleItemRecord& l) {
    if (l.FraktBrevItemFp != lineFp || (palletFp > 0 && l.PalleFp != palletFp)) return;
    TPalleItemRecord r = l;
    r.FraktBrevItemFp = 0;
    r.FraktBrevNr = 0;
    changed.emplace_back(fp, r);
  });
  std::int32_t n = 0;
  for (const auto& [fp, r] : changed)
    if (StoreLine(c, fp, r)) ++n;
  if (!q.S1.empty()) c.Log(q.S1);
  q.I2 = n;
  ClearTexts(q);
  return 1;
}

std::int32_t LinesLinked(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t palletFp = q.I1;
  bool linked = false;
  ForEachLineOfPallet(c, palletFp, [&](std::int32_t, const TPalleItemRecord& l) {
    if (palletFp > 0 && l.PalleFp == palletFp && l.FraktBrevItemFp > 0) linked = true;
  });
  q.I2 = linked ? 1 : 0;
  ClearTexts(q);
  return 1;
}

// A pallet is really on its waybill when the waybill exists and every line
// with packages is on a waybill line; a mixed pallet whose other lines are
// still free is being loaded line by line and may go on another line.
std::int32_t OnWaybill(TFunctionContext& c, TQueryCall& q) {
  TPalleRecord pallet;
  TFraktBrevRecord waybill;
  bool on = ReadPallet(c, q.I1, pallet) && pallet.FraktBrevFp > 0 &&
            ReadActive(c, kWaybills, pallet.FraktBrevFp, waybill);
  if (on)
    ForEachLineOfPallet(c, q.I1, [&](std::int32_t, const TPalleItemRecord& l) {
      if (l.PalleFp == q.I1 && l.Antall != 0 && l.FraktBrevItemFp <= 0) on = false;
    });
  q.I2 = on ? 1 : 0;
  ClearTexts(q);
  return 1;
}

std::int32_t MoveLines(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t from = q.I1, to = q.I2;
  TPalleRecord target;
  if (from <= 0 || from == to || !ReadPallet(c, to, target))
    return q.Refuse(c.Lan(kPalletNotFound));
  std::vector<std::pair<std::int32_t, TPalleItemRecord>> moving;
  ForEachLineOfPallet(c, from, [&](std::int32_t fp, const TPalleItemRecord& l) {
    if (l.PalleFp != from) return;
    TPalleItemRecord r = l;
    r.PalleFp = to;
    moving.emplace_back(fp, r);
  });
  std::int32_t n = 0;
  for (const auto& [fp, r] : moving)
    if (StoreLine(c, fp, r)) ++n;
  q.I1 = n;
  ClearTexts(q);
  return 1;
}

std::int32_t CheckDeliveryNumbers(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t waybillFp = q.I1;
  std::set<std::int32_t> waybillLines;
  const std::int32_t wl = c.TableNumber(kWaybillLines);
  if (waybillFp > 0 && wl > 0)
    c.ForEachRecordWhere(wl, table_index::WaybillLineWaybill, TIndexRange::Equal(waybillFp),
                         [&](std::int32_t fp, std::string_view data) {
      if (IsActiveRecord(data) && RecordAs<TFraktbrevItemRecord>(data).FraktBrevFp == waybillFp)
        waybillLines.insert(fp);
      return true;
    });
  std::string missing;
  // The pallet lines on those waybill lines, read through the index from
  // the lowest line to the highest (in record order, as the report lists
  // them).
  const TIndexRange onLines =
      waybillLines.empty() ? TIndexRange::Between(1, 0)
                           : TIndexRange::Between(*waybillLines.begin(), *waybillLines.rbegin());
  ForEachLineWhere(c, table_index::PalletLineWaybillLine, onLines,
                   [&](std::int32_t fp, const TPalleItemRecord& l) {
    if (!waybillLines.count(l.FraktBrevItemFp) || l.LevNr > 0) return;
    missing += c.Lan("¦Palledel¦Pallet item¦Palledel¦¦") + " " + std::to_string(fp) + " (" +
               l.VareNavn.get() + "): " +
               c.Lan("¦mangler leveringsnummer¦no delivery number¦manglar leveringsnummer¦¦") +
               "\r\n";
  });
  q.I2 = missing.empty() ? 1 : 0;
  q.S1 = missing;
  q.S2.clear();
  q.S3.clear();
  return 1;
}

// The lines whose pallet does not exist (or is deleted). Trial (I1 1) counts
// and lists them; otherwise they are deleted. The count comes back in I1.
std::int32_t CleanOrphans(TFunctionContext& c, TQueryCall& q) {
  if (c.UserLevel() < UserLevelDbAdmin) return q.Refuse(c.Denied(UserLevelDbAdmin));
  const bool trial = q.I1 != 0;
  const std::int32_t lines = c.TableNo();
  const std::int32_t pallets = c.TableNumber(kPallets);
  if (c.RecordSize() != PalleItemRecordSize || pallets == 0)
    return q.Refuse(c.Lan("¦Palletabellene mangler¦The pallet tables are missing¦Palletabellane manglar¦¦"));
  std::vector<std::int32_t> orphans;
  std::string report;
  std::int32_t checked = 0;
  c.ForEachRecord(lines, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    ++checked;
    const auto item = RecordAs<TPalleItemRecord>(data);
    std::string pallet;
    const bool hasPallet = item.PalleFp > 0 && c.ReadRecord(pallets, item.PalleFp, pallet) &&
                           IsActiveRecord(pallet);
    if (hasPallet) return true;
    orphans.push_back(fp);
    report += c.Lan("¦Palleelement¦Pallet item¦Palleelement¦¦") + " " + std::to_string(fp) + ": " +
              c.Lan("¦palle¦pallet¦palle¦¦") + " " + std::to_string(item.PalleFp) + " " +
              c.Lan("¦finnes ikke¦does not exist¦finst ikkje¦¦") + "\r\n";
    return true;
  });
  std::int32_t done = 0;
  if (trial) {
    done = static_cast<std::int32_t>(orphans.size());
  } else {
    for (const std::int32_t fp : orphans)
      if (c.DeleteRecord(lines, fp)) ++done;
  }
  report += c.Lan("¦Kontrollert¦Checked¦Kontrollert¦¦") + " " + std::to_string(checked) + ", " +
            c.Lan("¦ubrukte¦unused¦ubrukte¦¦") + " " + std::to_string(orphans.size()) + " (" +
            (trial ? c.Lan("¦test, ingenting slettet¦test, nothing deleted¦test, ingenting sletta¦¦")
                   : c.Lan("¦slettet¦deleted¦sletta¦¦") + " " + std::to_string(done)) +
            ")\r\n";
  q.I1 = done;
  q.I2 = q.I3 = 0;
  q.S1 = report;
  q.S2.clear();
  q.S3.clear();
  return 1;
}

std::int32_t ItemOnPallet(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t palletFp = q.I1;
  std::int32_t item = 0;
  if (palletFp > 0)
    ForEachLineOfPallet(c, palletFp, [&](std::int32_t, const TPalleItemRecord& l) {
      if (item == 0 && l.PalleFp == palletFp && l.VareFp > 0) item = l.VareFp;
    });
  q.I1 = item;
  ClearTexts(q);
  return 1;
}

std::int32_t UpdateLinesForDelivery(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t deliveryFp = q.I1;
  TLeveringRecord delivery;
  const std::int32_t deliveries = c.TableNumber(kDeliveries);
  std::string data;
  if (deliveryFp <= 0 || deliveries <= 0 || !c.ReadRecord(deliveries, deliveryFp, data) ||
      !IsActiveRecord(data) || !c.MayRead(deliveries, deliveryFp, data))
    return q.Refuse(c.Lan("¦Levering ikke funnet¦Delivery not found¦Levering ikkje funnen¦¦"));
  delivery = RecordAs<TLeveringRecord>(data);
  std::vector<std::pair<std::int32_t, TPalleItemRecord>> changed;
  ForEachLineWhere(c, table_index::PalletLineDelivery, TIndexRange::Equal(deliveryFp),
                   [&](std::int32_t fp, const TPalleItemRecord& l) {
    if (l.LevFp != deliveryFp) return;
    TPalleItemRecord r = l;
    r.LevNr = delivery.LeveringNr;
    r.MedlemFp = delivery.MedlemFp;
    r.MedlemNr = delivery.MedlemNr;
    r.MedlemNavn.set(delivery.ProdusentNavn.get());
    if (std::memcmp(&r, &l, sizeof r) != 0) changed.emplace_back(fp, r);
  });
  std::int32_t n = 0;
  for (const auto& [fp, r] : changed)
    if (StoreLine(c, fp, r)) ++n;
  q.I1 = n;
  ClearTexts(q);
  return 1;
}

// ---- lists ----------------------------------------------------------------------

TListPredicate LinesOfPallet(TFunctionContext&, const TListRequest& r) {
  const std::int32_t palletFp = r.L1;
  return [palletFp](std::int32_t, std::string_view data) {
    return palletFp > 0 && RecordAs<TPalleItemRecord>(data).PalleFp == palletFp;
  };
}

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', Width, Width, Title);
}

// The printable columns of a pallet's lines: item, packages, kg, delivery,
// grower, batch and packing day.
bool PrintColumns(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (BuildPalletsOfWaybillLine(c, r, List)) return true;
  if (r.ViewNo != PalleItemView::PrintColumns && r.ViewNo != 0) return false;
  List.Columns = {Column('A', 30, "¦Vare¦Item¦Vare¦¦"), Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  Column('J', 10, "Kg"), Column('J', 8, "¦Lev.nr¦Del.no¦Lev.nr¦¦"),
                  Column('A', 30, "¦Produsent¦Grower¦Produsent¦¦"),
                  Column('A', 10, "¦Parti¦Batch¦Parti¦¦"), Column('D', 10, "¦Dato¦Date¦Dato¦¦")};
  const std::int32_t palletFp = r.L1;
  if (palletFp <= 0) return true;
  ForEachLineOfPallet(c, palletFp, [&](std::int32_t fp, const TPalleItemRecord& l) {
    if (l.PalleFp != palletFp) return;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {l.VareNavn.get(),
                  std::to_string(l.Antall),
                  FloatText(1, PalleItemKg(l)),
                  l.LevNr > 0 ? std::to_string(l.LevNr) : std::string(),
                  l.MedlemNavn.get(),
                  l.Parti.get(),
                  l.Dato > 0 ? DateText(true, true, l.Dato) : std::string()};
    List.Lines.push_back(std::move(line));
  });
  return true;
}

}  // namespace

void AddPalletViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kLines);
  if (!t) return;
  TViewDef lines = StandardView(
      {ViewColumn('S', offsetof(TPalleItemRecord, VareNavn), 40, 'A', 'S', 10, 30,
                  "¦Vare¦Item¦Vare¦¦"),
       ViewColumn('L', offsetof(TPalleItemRecord, Antall), 4, 'J', 'S', 4, 8,
                  "¦Antall¦Count¦Tal¦¦"),
       ViewColumn('F', offsetof(TPalleItemRecord, KgPrEnhet), 8, 'J', 'S', 4, 8,
                  "¦Kg pr enhet¦Kg per unit¦Kg per eining¦¦"),
       ViewColumn('L', offsetof(TPalleItemRecord, LevNr), 4, 'J', 'S', 4, 8,
                  "¦Lev.nr¦Del.no¦Lev.nr¦¦"),
       ViewColumn('S', offsetof(TPalleItemRecord, MedlemNavn), 40, 'A', 'S', 10, 30,
                  "¦Produsent¦Grower¦Produsent¦¦")},
      false);
  lines.Number = PalleItemView::LinesOfPallet;
  lines.Name = "¦Palledeler¦Pallet items¦Palledelar¦¦";
  t->Views.push_back(std::move(lines));
  TViewDef print = StandardView({}, false);
  print.Number = PalleItemView::PrintColumns;
  print.Name = "¦Utskrift¦Print¦Utskrift¦¦";
  t->Views.push_back(std::move(print));
}

void RegisterPalletFunctions() {
  RegisterQueryFunction(kPallets, PalleFn::FindByNumber, FindByNumber);
  RegisterQueryFunction(kPallets, PalleFn::Summary, Summary);
  RegisterQueryFunction(kPallets, PalleFn::WaybillOfPallet, WaybillOfPallet);
  RegisterQueryFunction(kPallets, PalleFn::DuplicatedSscc, DuplicatedSscc);
  RegisterQueryFunction(kPallets, PalleFn::ContentCount, ContentCount);
  RegisterBufferFunction(kPallets, PalleFn::LockInfo, LockInfo);
  TRecordHooks pallets;
  pallets.BeforeStore = NumberNewPallet;
  AddRecordHooks(kPallets, std::move(pallets));

  RegisterQueryFunction(kLines, PalleItemFn::WaybillLineTotals, WaybillLineTotals);
  RegisterQueryFunction(kLines, PalleItemFn::CountLinesOnWaybill, CountLinesOnWaybill);
  RegisterQueryFunction(kLines, PalleItemFn::RemoveFromWaybillLine, RemoveFromWaybillLine);
  RegisterQueryFunction(kLines, PalleItemFn::LinesLinked, LinesLinked);
  RegisterQueryFunction(kLines, PalleItemFn::OnWaybill, OnWaybill);
  RegisterQueryFunction(kLines, PalleItemFn::MoveLines, MoveLines);
  RegisterQueryFunction(kLines, PalleItemFn::CheckDeliveryNumbers, CheckDeliveryNumbers);
  RegisterQueryFunction(kLines, PalleItemFn::CleanOrphans, CleanOrphans);
  RegisterQueryFunction(kLines, PalleItemFn::ItemOnPallet, ItemOnPallet);
  RegisterQueryFunction(kLines, PalleItemFn::UpdateLinesForDelivery, UpdateLinesForDelivery);
  RegisterListFilter(kLines, PalleItemView::LinesOfPallet, LinesOfPallet);
  RegisterListFilter(kLines, PalleItemView::PrintColumns, LinesOfPallet);
  RegisterListBuilder(kLines, PalleItemView::PrintColumns, PrintColumns);
}
