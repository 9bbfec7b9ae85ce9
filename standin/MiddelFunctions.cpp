// The stand-in server's part in the pesticide register:
//
// - "Middel" 2001: merges one product into another: the treatments' product
//   slots, the do-not-mix pairs and the other products' alternatives that
//   name the first move to the second; I3 the number of references moved;
// - "Middel" 2003: the toxicity classes the products use, one per line;
// - "Middel" list 1002 (any view number): the active products of a type
//   code (filter, blank all) usable for a treatment type (N4, 0 all);
// - "MiddelIkkeBlande" 2001 stores pairs, 2002 lists a product's partners,
//   2004 the mixing check; list 1002/1001 the pairs of one product;
// - record hooks: writes and deletes of products and pairs need the
//   treatment right (access area 9), as do the functions 2001 that write.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"

namespace standin_middel {

// Answers which products must not be mixed and keeps the references between products in step when
// two are merged, working on the raw bytes of three tables. A query function takes its input from
// the fields of the call and writes its answer back over the same fields, while a list builder
// fills columns and lines. Single products are read through ReadProduct and pairs through PairsOf,
// and both pass over deactivated records. A pair is written with the smaller record number first
// but is looked up from either side. Merging collects its changes during a table scan and stores
// them after it.
constexpr const char* kMiddelTable = "Middel";
constexpr const char* kPairTable = "MiddelIkkeBlande";
constexpr const char* kSprayTable = "SPROYT";

// Copies the head of the stored bytes into Out. A record shorter than the struct gives false and
// leaves Out untouched; a longer one is accepted and its tail ignored. The copy avoids reading the
// struct in place from bytes that may not be aligned for it.
template <class TRec>
bool MiddelRecordAt(std::string_view Bytes, TRec& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(&Out, Bytes.data(), sizeof Out);
  return true;
}

// The counterpart of MiddelRecordAt: the whole struct as bytes, padding included, so a record
// should be zeroed or read from the table before it is filled and stored.
template <class TRec>
std::string MiddelBytesOf(const TRec& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

bool MiddelActive(const TRecordHeader& h) { return (h.Flags & RecFlagActive) != 0; }

bool MayTreat(TFunctionContext& c) { return c.Rights().HasArea(MiddelTreatmentArea); }

std::string NoTreatmentRight(TFunctionContext& c) {
  return c.Lan(
      "¦Du mangler retten Behandling (sprøyting, gjødsling)¦You lack the treatment right¦Du manglar "
      "retten Behandling (sprøyting, gjødsling)¦¦");
}

// An active product; false when it is missing or deleted.
bool ReadProduct(TFunctionContext& c, std::int32_t Fp, TMiddelRecord& Out) {
  // The tests run from left to right, so nothing is read for a number of 0 or below or for an
  // unknown table. Out may already be filled when a deactivated product makes the result false, so
  // callers must go by the result and not by Out.
  std::string bytes;
  const std::int32_t table = c.TableNumber(kMiddelTable);
  return Fp > 0 && table > 0 && c.ReadRecord(table, Fp, bytes) && MiddelRecordAt(bytes, Out) &&
         MiddelActive(Out.Header);
}

// The record numbers of a comma-separated text; what is not a number is
// left out.
std::vector<std::int32_t> NumbersOf(const std::string& Text) {
  std::vector<std::int32_t> out;
  std::string part;
  // Ends the current item. Since n starts at 0, an empty item, such as the one between "\r" and
  // "\n", adds nothing. A number already taken is dropped, and the order of first appearance is
  // kept: "12, 7;12" gives 12 and 7.
  auto take = [&] {
    std::int32_t n = 0;
    if (ParseIntText(TrimText(part), n) && n > 0 &&
        std::find(out.begin(), out.end(), n) == out.end())
      out.push_back(n);
    part.clear();
  };
  for (char ch : Text) {
    if (ch == ',' || ch == ';' || ch == '\r' || ch == '\n')
      take();
    else
      part += ch;
  }
  // The last item has no separator after it and is taken here.
  take();
  return out;
}

struct TPair {
  // The pair's own record number, needed to store or delete it again; the product numbers are in
  // Rec.
  std::int32_t Fp = 0;
  TMiddelIkkeBlandeRecord Rec{};
};

// The active pairs that name Product.
std::vector<TPair> PairsOf(TFunctionContext& c, std::int32_t Product) {
  std::vector<TPair> out;
  // Without the pair table the result is empty, so callers that loop over it never reach their
  // writes with an invalid table number.
  const std::int32_t table = c.TableNumber(kPairTable);
  if (table <= 0) return out;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TPair p;
    if (MiddelRecordAt(bytes, p.Rec) && MiddelActive(p.Rec.Header) &&
        (p.Rec.Middel1Fp == Product || p.Rec.Middel2Fp == Product)) {
      p.Fp = fp;
      out.push_back(p);
    }
    return true;
  });
  return out;
}

// The other side of a pair. Product must be on one of the two sides, as it is for the pairs
// PairsOf returns; otherwise the first side comes back.
std::int32_t PartnerOf(const TMiddelIkkeBlandeRecord& r, std::int32_t Product) {
  return r.Middel1Fp == Product ? r.Middel2Fp : r.Middel1Fp;
}

// Being a set, the result names a partner once even if two records hold the same pair, and runs in
// ascending order.
std::set<std::int32_t> PartnersOf(TFunctionContext& c, std::int32_t Product) {
  std::set<std::int32_t> out;
  for (const TPair& p : PairsOf(c, Product)) out.insert(PartnerOf(p.Rec, Product));
  return out;
}

// Writes a new pair (record number 0) with the smaller product first, so 9 and 4 are stored as 4
// and 9. It does not look for an existing pair; the caller must have checked that.
bool StorePair(TFunctionContext& c, std::int32_t A, std::int32_t B) {
  TMiddelIkkeBlandeRecord r;
  // Clears the padding too, since the struct is stored byte for byte.
  std::memset(&r, 0, sizeof r);
  r.Header.Flags = RecFlagActive;
  r.Middel1Fp = std::min(A, B);
  r.Middel2Fp = std::max(A, B);
  return c.StoreRecord(c.TableNumber(kPairTable), 0, MiddelBytesOf(r)) > 0;
}

// ---------------------------------------------------------------------------
// "Middel"

std::int32_t MergeProducts(TFunctionContext& c, TQueryCall& call) {
  if (!MayTreat(c)) return call.Refuse(NoTreatmentRight(c));
  const std::int32_t from = call.I1, into = call.I2;
  TMiddelRecord gone, kept;
  // Merging a product into itself is refused as well: it would delete or rewrite references for
  // nothing. Both products must be active, and kept supplies the name copied into the references
  // below.
  if (from == into || !ReadProduct(c, from, gone) || !ReadProduct(c, into, kept))
    return call.Refuse(c.Lan("¦Ukjent middel¦Unknown product¦Ukjent middel¦¦"));
  std::int32_t moved = 0;

  // The treatments' product slots.
  if (const std::int32_t spray = c.TableNumber(kSprayTable); spray > 0) {
    // The changed records wait here until the scan is over, so that the table is not written while
    // it is being walked.
    std::vector<std::pair<std::int32_t, std::string>> changed;
    c.ForEachRecord(spray, [&](std::int32_t fp, std::string_view bytes) {
      TSproytRecord t;
      if (!MiddelRecordAt(bytes, t)) return true;
      int slots = 0;
      for (TSproytMiddel& m : t.Middel)
        if (m.MiddelFp == from) {
          // The slot holds the product's name beside its number, and both must change together or
          // the treatment would show the old name.
          m.MiddelFp = into;
          m.Navn = kept.Navn;
          ++slots;
        }
      if (slots > 0) {
        // Starts from the full stored bytes and overwrites only the struct's part, so anything
        // stored after it survives.
        std::string rec(bytes);
        std::memcpy(rec.data(), &t, sizeof t);
        changed.emplace_back(fp, std::move(rec));
        // Treatments are counted by slot: a treatment that names the product in two slots adds 2.
        moved += slots;
      }
      return true;
    });
    for (auto& [fp, rec] : changed)
      if (c.StoreRecord(spray, fp, rec) <= 0) {
        TSproytRecord t;
        MiddelRecordAt(rec, t);
        for (const TSproytMiddel& m : t.Middel)
          if (m.MiddelFp == into) --moved;  // not stored: not moved
      }
  }

  // The pairs: a pair the kept product already has, or one with the kept
  // product itself, goes; the others name the kept product.
  const std::int32_t pairs = c.TableNumber(kPairTable);
  // Read before any pair is changed, then kept up to date in the loop, so that it shows what the
  // kept product already has.
  std::set<std::int32_t> keptPartners = PartnersOf(c, into);
  for (TPair& p : PairsOf(c, from)) {
    const std::int32_t other = PartnerOf(p.Rec, from);
    // Merging 5 into 8 with the pairs 5-8, 3-5, 2-5 and 3-8: 5-8 would become 8-8 and 3-5 a second
    // 3-8, so both are deleted, while 2-5 becomes 2-8. A deleted pair counts as moved, which makes
    // 3 here.
    if (other == into || keptPartners.count(other) > 0) {
      if (c.DeleteRecord(pairs, p.Fp)) ++moved;
      continue;
    }
    // Restores the order of smaller number first, which the new partner may have turned round.
    p.Rec.Middel1Fp = std::min(other, into);
    p.Rec.Middel2Fp = std::max(other, into);
    if (c.StoreRecord(pairs, p.Fp, MiddelBytesOf(p.Rec)) > 0) {
      // A second record with the same partner is then deleted in a later round and not stored as a
      // duplicate.
      keptPartners.insert(other);
      ++moved;
    }
  }

  // Other products that name the merged one as an alternative.
  const std::int32_t products = c.TableNumber(kMiddelTable);
  std::vector<std::pair<std::int32_t, TMiddelRecord>> alternatives;
  c.ForEachRecord(products, [&](std::int32_t fp, std::string_view bytes) {
    TMiddelRecord m;
    // The merged product's own record is passed over, so its alternatives stay as they are.
    if (fp == from || !MiddelRecordAt(bytes, m) || !MiddelActive(m.Header)) return true;
    bool any = false;
    if (m.Alternativ1Fp == from) {
      m.Alternativ1Fp = into;
      m.Alternativ1Navn.set(kept.Navn.get());
      any = true;
    }
    if (m.Alternativ2Fp == from) {
      m.Alternativ2Fp = into;
      m.Alternativ2Navn.set(kept.Navn.get());
      any = true;
    }
    // A product is stored and counted once, even if both its alternatives named the merged
    // product.
    if (any) alternatives.emplace_back(fp, m);
    return true;
  });
  for (auto& [fp, m] : alternatives)
    if (c.StoreRecord(products, fp, MiddelBytesOf(m)) > 0) ++moved;

  call.I3 = moved;
  call.S1.clear();
  return 1;
}

std::int32_t ToxicityClasses(TFunctionContext& c, TQueryCall& call) {
  // The set sorts the classes and drops repeats. They are compared as written, so two spellings
  // that differ in case are two classes.
  std::set<std::string> classes;
  c.ForEachRecord(c.TableNumber(kMiddelTable), [&](std::int32_t, std::string_view bytes) {
    TMiddelRecord m;
    if (MiddelRecordAt(bytes, m) && MiddelActive(m.Header)) {
      const std::string k = TrimText(m.GiftKlasse.get());
      if (!k.empty()) classes.insert(k);
    }
    return true;
  });
  call.S1.clear();
  for (const std::string& k : classes) call.S1 += k + "\r\n";
  return 1;
}

// The order here must match the order in which ProductList fills its cells.
std::vector<TViewField> ProductColumns() {
  using R = TMiddelRecord;
  return {
      ViewColumn('S', offsetof(R, Navn), 20, 'A', 'S', 10, 20, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', offsetof(R, KortNavn), 20, 'A', 'S', 8, 14, "¦Kort navn¦Short name¦Kort namn¦¦"),
      ViewColumn('S', offsetof(R, MiddelType), 30, 'A', 'S', 8, 14, "¦Type¦Type¦Type¦¦"),
      ViewColumn('S', offsetof(R, Stoff), 60, 'A', 'S', 10, 20, "¦Virkestoff¦Substance¦Verkestoff¦¦"),
      ViewColumn('S', offsetof(R, GiftKlasse), 10, 'A', 'S', 4, 8, "¦Giftklasse¦Toxicity¦Giftklasse¦¦"),
      ViewColumn('L', offsetof(R, HenteFrist), 4, 'I', 'S', 4, 6, "¦Hentefrist¦Picking interval¦Hentefrist¦¦"),
      ViewColumn('L', offsetof(R, BlandeRekkefolge), 4, 'I', 'S', 4, 6, "¦Blanding¦Mixing¦Blanding¦¦"),
  };
}

bool ProductWanted(const TListRequest& r, const TMiddelRecord& m) {
  const bool active = MiddelActive(m.Header);
  // Bit 1 asks for active products and bit 2 for deactivated ones, so 3 gives both; a mask of 0
  // counts as 1.
  const std::int32_t mask = r.RecMask == 0 ? 1 : r.RecMask;
  if (active ? (mask & 1) == 0 : (mask & 2) == 0) return false;
  const std::string type = CodeKey(BarFields(r.Filter, 1)[0].substr(0, 30));
  if (!type.empty() && CodeKey(m.MiddelType.get()) != type) return false;
  // The treatment type counts from 1, so 3 tests Behandling[2]. A value of 0 or above
  // MiddelBehandlinger does not restrict the list.
  const std::int32_t treatment = r.L3;
  if (treatment >= 1 && treatment <= MiddelBehandlinger && m.Behandling[treatment - 1] == 0)
    return false;
  return true;
}

bool ProductList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = ProductColumns();
  const std::int32_t table = c.TableNo();
  struct TProductLine {
    std::string Key;
    TBuiltListLine Line;
  };
  std::vector<TProductLine> lines;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TMiddelRecord m;
    // A product that the session may not read is left out of the list without an error.
    if (!MiddelRecordAt(bytes, m) || !ProductWanted(r, m) || !c.MayRead(table, fp, bytes))
      return true;
    TProductLine l;
    l.Key = CodeKey(m.Navn.get());
    l.Line.Fp = fp;
    l.Line.Cells = {m.Navn.get(),     m.KortNavn.get(),
                    m.MiddelType.get(), m.Stoff.get(),
                    m.GiftKlasse.get(), std::to_string(m.HenteFrist),
                    std::to_string(m.BlandeRekkefolge)};
    lines.push_back(std::move(l));
    return true;
  });
  // Sorted by the name's CodeKey; products with equal keys keep the order of the scan.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TProductLine& a, const TProductLine& b) { return a.Key < b.Key; });
  for (TProductLine& l : lines) List.Lines.push_back(std::move(l.Line));
  return true;
}

// ---------------------------------------------------------------------------
// "MiddelIkkeBlande"

std::int32_t StorePairs(TFunctionContext& c, TQueryCall& call) {
  if (!MayTreat(c)) return call.Refuse(NoTreatmentRight(c));
  TMiddelRecord product;
  if (!ReadProduct(c, call.I1, product))
    return call.Refuse(c.Lan("¦Ukjent middel¦Unknown product¦Ukjent middel¦¦"));
  // Holds partners from either side of a pair, so a pair entered earlier from the other product is
  // not stored again.
  std::set<std::int32_t> partners = PartnersOf(c, call.I1);
  std::int32_t stored = 0;
  for (std::int32_t other : NumbersOf(call.S1)) {
    TMiddelRecord m;
    // Unusable items are skipped and do not stop the rest. With product 5 already paired with 3,
    // the text "3,5,9,9" stores only 5-9, given that 9 is active, and I3 becomes 1.
    if (other == call.I1 || partners.count(other) > 0 || !ReadProduct(c, other, m)) continue;
    if (StorePair(c, call.I1, other)) {
      partners.insert(other);
      ++stored;
    }
  }
  call.I3 = stored;
  call.S1.clear();
  return 1;
}

// The pairs 5-9 and 2-5 asked for with 5 give "2,9", a form that NumbersOf can read back.
std::int32_t ListPartners(TFunctionContext& c, TQueryCall& call) {
  call.S1.clear();
  for (std::int32_t p : PartnersOf(c, call.I1)) {
    if (!call.S1.empty()) call.S1 += ',';
    call.S1 += std::to_string(p);
  }
  return 1;
}

std::int32_t CheckMix(TFunctionContext& c, TQueryCall& call) {
  // Read first, because I1 is overwritten with the answer below. The products in S1 are compared
  // with I1's product only, not with one another.
  const std::set<std::int32_t> partners = PartnersOf(c, call.I1);
  std::string names;
  for (std::int32_t n : NumbersOf(call.S1)) {
    if (partners.count(n) == 0) continue;
    TMiddelRecord m;
    // A partner that is missing or deactivated is reported by its number, so the warning is not
    // lost.
    const std::string name = ReadProduct(c, n, m) ? m.Navn.get() : std::to_string(n);
    if (!names.empty()) names += ", ";
    names += name;
  }
  call.I1 = names.empty() ? 0 : 1;
  call.S1 = names;
  return 1;
}

bool PairList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  // The columns carry no record offset or width, since the cells come from the partner product and
  // not from the pair's record.
  List.Columns = {ViewColumn('S', 0, 0, 'A', 'S', 10, 20, "¦Navn¦Name¦Namn¦¦"),
                  ViewColumn('S', 0, 0, 'A', 'S', 8, 14, "¦Type¦Type¦Type¦¦"),
                  ViewColumn('S', 0, 0, 'A', 'S', 10, 20, "¦Virkestoff¦Substance¦Verkestoff¦¦")};
  std::vector<std::pair<std::string, TBuiltListLine>> lines;
  for (const TPair& p : PairsOf(c, r.L1)) {
    TMiddelRecord m;
    const std::int32_t other = PartnerOf(p.Rec, r.L1);
    TBuiltListLine line;
    // The line stands for the pair, so its number is the pair's record and not the partner's.
    line.Fp = p.Fp;
    if (ReadProduct(c, other, m))
      line.Cells = {m.Navn.get(), m.MiddelType.get(), m.Stoff.get()};
    else
      line.Cells = {std::to_string(other), "", ""};
    lines.emplace_back(CodeKey(line.Cells[0]), std::move(line));
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& l : lines) List.Lines.push_back(std::move(l.second));
  return true;
}

// Writes and deletes need the treatment right.
std::string AllowTreatmentWrites(TFunctionContext& c, TRecordAccess Access, std::int32_t,
                                 std::string_view) {
  // An empty text allows the access and any other text is the reason for refusing it. Reading
  // needs no treatment right here.
  if (Access == TRecordAccess::Read || MayTreat(c)) return {};
  return "the treatment right is needed to change the pesticide register";
}

}  // namespace standin_middel

// Ties the functions to their tables. The hooks guard the generic record requests on both tables,
// while MergeProducts and StorePairs check the same right themselves.
void RegisterMiddelFunctions() {
  using namespace standin_middel;
  RegisterQueryFunction(kMiddelTable, MiddelFn::Merge, MergeProducts);
  RegisterQueryFunction(kMiddelTable, MiddelFn::ToxicityClasses, ToxicityClasses);
  RegisterListBuilder(kMiddelTable, MiddelView::ListType, ProductList);
  RegisterQueryFunction(kPairTable, MiddelFn::StorePairs, StorePairs);
  RegisterQueryFunction(kPairTable, MiddelFn::Partners, ListPartners);
  RegisterQueryFunction(kPairTable, MiddelFn::CheckMix, CheckMix);
  RegisterListBuilder(kPairTable, MiddelView::PairsType, PairList);
  TRecordHooks products;
  products.Allow = AllowTreatmentWrites;
  AddRecordHooks(kMiddelTable, std::move(products));
  TRecordHooks pairs;
  pairs.Allow = AllowTreatmentWrites;
  AddRecordHooks(kPairTable, std::move(pairs));
}
