#include "standin/DemoData.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "records/members/MedlemRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/CodeCategories.h"
#include "standin/ItemCounts.h"
#include "standin/Passwords.h"
#include "standin/RecordHeader.h"
#include "standin/Store.h"

namespace fs = std::filesystem;

namespace demo_data {
namespace {

// The server's database file in its data folder and the server value of the
// system settings (hexadecimal digits of the record).
constexpr const char* kDatabaseFileName = "StandIn.sqlite";
constexpr const char* kSystemSettingsKey = "SystemConfig";
// Who the demo records were changed by.
constexpr const char* kDemoUser = "Demo";
// The demo company's GS1 prefix (country prefix included) for SSCC and GTIN
// numbers.
constexpr std::int32_t kDemoGs1Prefix = 7040000;
// EDI: the company's GLN and VAT number (the seller of buyers' orders and
// the "RFF+VA" of the order response), and the GLN and sales organisation
// of the demo customer, a buyer whose order responses are numbered.
constexpr std::int64_t kDemoCompanyGln = 7040000000016LL;
constexpr const char* kDemoCompanyVat = "NO987654321MVA";
constexpr std::int64_t kDemoBuyerGln = 7080001234560LL;
constexpr const char* kDemoBuyerSalesOrg = "COOP";

std::string Folded(std::string_view Text) { return UpperText(TrimText(Text)); }

// One run: the store, its registry and the report.
class TDemoWriter {
 public:
  TDemoWriter(TStandInStore& Store, TDemoDataReport& Report) : store_(Store), report_(Report) {}

  bool LoadTables(std::string& Error) {
    tables_ = store_.LoadRegistry();
    for (const char* name : {"FK", "Medlem", "Vare", "PrisGruppe", "Silo", "FruktUtPris", "Levering",
                             "Sortering", "Palle", "PalleItem", "Bestilling", "Faktura", "Payment"})
      if (!Table(name)) {
        Error = std::string("the data folder has no table ") + name +
                "; the server must open the folder first";
        return false;
      }
    return true;
  }

  // The fp of the first record of a table that Match accepts, deleted
  // records included (a demo record the user deleted stays deleted); 0
  // when there is none.
  template <class TRec>
  std::int32_t Find(const char* TableName, const std::function<bool(const TRec&)>& Match) {
    const TRegisteredTable* t = Table(TableName);
    std::int32_t found = 0;
    store_.ForEachRecord(t->No, [&](std::int32_t Fp, std::string_view Data) {
      if (!Match(RecordAs<TRec>(Data))) return true;
      found = Fp;
      return false;
    });
    return found;
  }

  // Appends a record (its header made here) and returns its fp; 0 when the
  // store refused.
  template <class TRec>
  std::int32_t Append(const char* TableName, TRec Record, const std::string& What) {
    const TRegisteredTable* t = Table(TableName);
    const std::int32_t fp = std::max(store_.MaxFp(t->No), 0) + 1;
    TRecordHeader& h = Record.Header;
    std::memset(&h, 0, sizeof h);
    h.Flags = kFlagActive;
    h.RecNo = fp;
    h.RecId = fp;
    h.SysId = kDemoSystemId;
    h.ChangeDate = TodayDayNumber();
    h.ChangedBy.set(kDemoUser);
    std::string bytes(static_cast<std::size_t>(std::max<std::int32_t>(t->RecordSize, 0)), '\0');
    std::memcpy(bytes.data(), &Record, std::min(bytes.size(), sizeof Record));
    if (!store_.PutRecord(t->No, fp, bytes)) {
      failed_ = What + ": " + store_.LastError();
      return 0;
    }
    report_.Written.push_back(What);
    return fp;
  }

  // A code of the code table, found by category, master code and code.
  // Fill sets the category's own slots. Its fp (0 when it failed).
  std::int32_t Code(const char* Category, const std::string& MasterCode, const std::string& Code,
                    const std::string& Name, const std::function<void(TFKRecord&)>& Fill = {}) {
    const std::string what = std::string("FK ") + Category + " " +
                             (MasterCode.empty() ? "" : MasterCode + "/") + Code;
    const std::int32_t fp = Find<TFKRecord>("FK", [&](const TFKRecord& r) {
      return Folded(r.Category.get()) == Category && Folded(r.Code.get()) == Folded(Code) &&
             Folded(r.MasterCode.get()) == Folded(MasterCode);
    });
    if (fp > 0) {
      report_.Found.push_back(what);
      return fp;
    }
    const TStandInCodeCategory* category = FindStandInCodeCategory(Category);
    TFKRecord r;
    std::memset(&r, 0, sizeof r);
    r.Name.set(Name);
    r.Category.set(Category);
    r.Code.set(Folded(Code));
    if (category) {
      r.CategoryCaption.set(category->Caption);
      r.MaxCodeLength = static_cast<std::int16_t>(category->MaxCodeLength);
      r.MasterCategory.set(category->Master);
    }
    r.MasterCode.set(Folded(MasterCode));
    if (Fill) Fill(r);
    return Append("FK", r, what);
  }

  // The stored record Fp of a table; false when it cannot be read.
  template <class TRec>
  bool Get(const char* TableName, std::int32_t Fp, TRec& Record) {
    std::string bytes;
    if (Fp <= 0 || !store_.GetRecord(Table(TableName)->No, Fp, bytes)) return false;
    Record = RecordAs<TRec>(bytes);
    return true;
  }

  // Stores a changed record of a table under its own number, keeping the
  // bytes beyond the layout as they were.
  template <class TRec>
  bool Put(const char* TableName, std::int32_t Fp, const TRec& Record, const std::string& What) {
    const TRegisteredTable* t = Table(TableName);
    std::string bytes;
    if (!store_.GetRecord(t->No, Fp, bytes)) {
      failed_ = What + ": record " + std::to_string(Fp) + " cannot be read";
      return false;
    }
    std::memcpy(bytes.data(), &Record, std::min(bytes.size(), sizeof Record));
    if (!store_.PutRecord(t->No, Fp, bytes)) {
      failed_ = What + ": " + store_.LastError();
      return false;
    }
    report_.Written.push_back(What);
    return true;
  }

  // Whether a table holds no record at all, deleted ones included.
  bool Empty(const char* TableName) { return store_.MaxFp(Table(TableName)->No) <= 0; }

  const std::string& Failure() const { return failed_; }
  void Fail(const std::string& Why) { failed_ = Why; }
  TStandInStore& Store() { return store_; }
  TDemoDataReport& Report() { return report_; }

 private:
  const TRegisteredTable* Table(const std::string& Name) const {
    for (const auto& t : tables_)
      if (Folded(t.Name) == Folded(Name)) return &t;
    return nullptr;
  }

  TStandInStore& store_;
  TDemoDataReport& report_;
  std::vector<TRegisteredTable> tables_;
  std::string failed_;
};

// The member type of the demo growers.
constexpr const char* kDemoProducerType = "PRODUSENT";
// The area of the demo growers (code list "MG").
constexpr const char* kDemoArea = "HARDANGER";

// A grower of the demo, by member number.
struct TDemoGrower {
  std::int32_t Number;
  const char* FirstName;
  const char* LastName;
  const char* Address;
  const char* Phone;
  const char* Mobile;
};

constexpr TDemoGrower kDemoGrowers[] = {
    {kDemoMemberNo, "Demo", "Fruktdyrkar", "Frukthagen 1\r\n5780 Kinsarvik", "55000000", "99000000"},
    {kDemoSecondGrowerNo, "Ola", "Berg", "Berg gard\r\n5781 Lofthus", "55000001", "99000001"},
    {kDemoCustomerNo, "Kari", "Lie", "Lie\r\n5782 Kinsarvik", "55000002", "99000002"},
};

// The grower's record number (found or written; 0 when it failed).
std::int32_t WriteGrower(TDemoWriter& w, const TDemoGrower& g) {
  const std::string what = "Medlem " + std::to_string(g.Number);
  const std::int32_t fp =
      w.Find<TMedlemRecord>("Medlem", [&](const TMedlemRecord& r) { return r.MedlemsNr == g.Number; });
  if (fp > 0) {
    w.Report().Found.push_back(what);
    return fp;
  }
  TMedlemRecord m;
  std::memset(&m, 0, sizeof m);
  m.ForNavn.set(g.FirstName);
  m.EtterNavn.set(g.LastName);
  m.Adresse.set(g.Address);
  m.MedlemsNr = g.Number;
  m.Telefon.set(g.Phone);
  m.Mobil.set(g.Mobile);
  // The demo growers are producers: their own logins get the producer's
  // screens.
  m.MedlemType.set(kDemoProducerType);
  // The growers' area: the forecast and its correction are per area.
  m.Omraade.set(kDemoArea);
  if (g.Number == kDemoCustomerNo) {
    m.Gln = kDemoBuyerGln;
    m.SalgsOrg.set(kDemoBuyerSalesOrg);
  }
  return w.Append("Medlem", m, what);
}

// The buyer of the direct deliveries (the member search of their buyer
// field lists the members of the type KUNDE); its record number.
std::int32_t WriteBuyer(TDemoWriter& w) {
  const std::string what = "Medlem " + std::to_string(kDemoBuyerNo);
  const std::int32_t fp = w.Find<TMedlemRecord>(
      "Medlem", [&](const TMedlemRecord& r) { return r.MedlemsNr == kDemoBuyerNo; });
  if (fp > 0) {
    w.Report().Found.push_back(what);
    return fp;
  }
  TMedlemRecord m;
  std::memset(&m, 0, sizeof m);
  m.EtterNavn.set("Fruktgrossisten");
  m.Adresse.set("Kaia 2\r\n5780 Kinsarvik");
  m.MedlemsNr = kDemoBuyerNo;
  m.MedlemType.set("KUNDE");
  return w.Append("Medlem", m, what);
}

// The price group of the unit, by main group and name; HomePacked for the
// fruit a grower packs himself (the picking's berry prices take such).
std::int32_t WritePriceGroup(TDemoWriter& w, const std::string& Name, bool HomePacked = false) {
  const std::string what = "PrisGruppe " + Name;
  const std::int32_t fp = w.Find<TPrisGruppeRecord>("PrisGruppe", [&](const TPrisGruppeRecord& r) {
    return Folded(r.Hovedgruppe.get()) == kDemoMainGroup && Folded(r.Navn.get()) == Folded(Name);
  });
  if (fp > 0) {
    w.Report().Found.push_back(what);
    return fp;
  }
  TPrisGruppeRecord p;
  std::memset(&p, 0, sizeof p);
  p.Hovedgruppe.set(kDemoMainGroup);
  p.Navn.set(Name);
  p.Klasse = 1;
  p.Hjemmepakket = HomePacked ? 1 : 0;
  return w.Append("PrisGruppe", p, what);
}

// An item for pallets, by item number; its GTIN-14 from the demo prefix
// and the article number with its check digit.
struct TDemoItem {
  const char* Number;
  const char* Name;
  const char* Variety;
  std::int32_t Article;
  double KgPerUnit;
  std::int32_t PerPallet;
};

std::int32_t WriteItem(TDemoWriter& w, const TDemoItem& Item, std::int32_t PriceGroupFp,
                       const std::string& PriceGroupName) {
  const std::string what = std::string("Vare ") + Item.Number;
  const std::int32_t fp = w.Find<TVareRecord>("Vare", [&](const TVareRecord& r) {
    return Folded(r.VareNr.get()) == Folded(Item.Number);
  });
  if (fp > 0) {
    w.Report().Found.push_back(what);
    return fp;
  }
  std::string digits = std::to_string(kDemoGs1Prefix);
  std::string article = std::to_string(Item.Article);
  digits = "0" + digits + std::string(12 - digits.size() - article.size(), '0') + article;
  digits += GS1CheckDigit(digits);
  TVareRecord v;
  std::memset(&v, 0, sizeof v);
  v.Navn.set(Item.Name);
  v.VareNr.set(Item.Number);
  v.Enhet.set("Kasse");
  v.KgPrEnhet = Item.KgPerUnit;
  v.AntPrPalle = Item.PerPallet;
  v.Emballasje.set("KASSE");
  v.PalleEmballasje.set("EUROPALL");
  v.MvaProsent = 15;
  v.GtinPrefix = kDemoGs1Prefix;
  v.GtinArtikkel = Item.Article;
  v.Gtin.set(digits);
  v.GtinHel = 1;
  v.FruktHovedGruppe.set(kDemoMainGroup);
  v.FruktUnderGruppe.set(Item.Variety);
  v.PrisGruppeFp = PriceGroupFp;
  v.PrisGruppeNavn.set(PriceGroupName);
  v.Holdbarhet = 30;
  return w.Append("Vare", v, what);
}

// The silo, by name.
void WriteSilo(TDemoWriter& w) {
  const std::string what = std::string("Silo ") + kDemoSilo;
  if (w.Find<TSiloRecord>("Silo", [](const TSiloRecord& r) {
        return Folded(r.Navn.get()) == Folded(kDemoSilo);
      }) > 0) {
    w.Report().Found.push_back(what);
    return;
  }
  TSiloRecord s;
  std::memset(&s, 0, sizeof s);
  s.Navn.set(kDemoSilo);
  s.Storrelse = 20000;
  s.Hovedgruppe.set(kDemoMainGroup);
  w.Append("Silo", s, what);
}

// The system settings, when none are stored: a stored record (perhaps
// changed by the user) is left as it is.
bool WriteSystemSettings(TDemoWriter& w) {
  const std::string what = "SystemConfig";
  if (!w.Store().GetValue(kSystemSettingsKey, "").empty()) {
    w.Report().Found.push_back(what);
    return true;
  }
  TSystemConfigRecord c;
  std::memset(&c, 0, sizeof c);
  c.Name.set("Demo Fruktlager");
  c.Adr.set("Fruktvegen 1\r\n5780 Kinsarvik");
  c.GS1 = kDemoGs1Prefix;
  c.GLN = kDemoCompanyGln;
  c.GLNText.set(std::to_string(kDemoCompanyGln));
  c.OrgVat.set(kDemoCompanyVat);
  c.SorterTilSilo = 1;
  c.AntArk = 50;
  c.PalleNrMode = 1;
  // The packing house grades on a Celox line.
  c.SortCelox = 1;
  const std::string bytes(reinterpret_cast<const char*>(&c), sizeof c);
  if (!w.Store().PutValue(kSystemSettingsKey, HexOf(bytes))) return false;
  w.Report().Written.push_back(what);
  return true;
}

// What the cooperative pays per kg of the demo main group's fruit, for the
// settlement: the whole main group and, a little higher, the demo variety;
// valid from the first day on, with an ecological and a premium addition.
void WriteFruitOutPrices(TDemoWriter& w, std::int32_t PriceGroupFp, const std::string& PriceGroup) {
  const struct {
    const char* Sub;
    double Base;
  } prices[] = {{"", 5.0}, {kDemoVariety, 6.0}};
  for (const auto& p : prices) {
    const std::string what = std::string("FruktUtPris ") + kDemoMainGroup + " " + p.Sub;
    if (w.Find<TFruktUtPrisRecord>("FruktUtPris", [&](const TFruktUtPrisRecord& r) {
          return Folded(r.Hovedgruppe.get()) == kDemoMainGroup && Folded(r.Undergruppe.get()) == p.Sub;
        }) > 0) {
      w.Report().Found.push_back(what);
      continue;
    }
    TFruktUtPrisRecord r;
    std::memset(&r, 0, sizeof r);
    r.PrisGruppeFp = PriceGroupFp;
    r.PrisGruppeNavn.set(PriceGroup);
    r.Hovedgruppe.set(kDemoMainGroup);
    r.Undergruppe.set(p.Sub);
    r.DatoFra = 1;
    r.Grunnpris = p.Base;
    r.Tillegg[0] = 0.5;   // ecological
    r.Tillegg[1] = 0.25;  // premium
    w.Append("FruktUtPris", r, what);
  }
}

// What the season is built from: the growers, the price group and the
// items, by record number.
struct TSeasonBase {
  std::int32_t Growers[3] = {};
  std::int32_t Class1 = 0;
  std::string Class1Name;
  std::int32_t Aroma = 0, Discovery = 0;
};

std::string GrowerName(TDemoWriter& w, std::int32_t Fp) {
  TMedlemRecord m;
  if (!w.Get("Medlem", Fp, m)) return {};
  const std::string first = m.ForNavn.get(), last = m.EtterNavn.get();
  return first.empty() ? last : last + ", " + first;
}

// A delivery of the season, received into store a few days ago.
struct TDemoDelivery {
  int Grower;  // index into the demo growers
  const char* Variety;
  std::int32_t Item;
  int DaysAgo;
  double Crates;
  const char* Room;
};

std::int32_t WriteDelivery(TDemoWriter& w, const TSeasonBase& b, const TDemoDelivery& d) {
  const std::int32_t grower = b.Growers[d.Grower];
  const std::int32_t number = kDemoGrowers[d.Grower].Number;
  const std::int32_t today = TodayDayNumber();
  TLeveringRecord l;
  std::memset(&l, 0, sizeof l);
  l.ProdusentNavn.set(GrowerName(w, grower));
  l.LeveringsDato = today - d.DaysAgo + 8.0 / 24;
  l.MedlemFp = grower;
  l.MedlemNr = number;
  l.LeveringNr = 1;
  l.RegistrertAv.set(kDemoUser);
  l.Enhet.set(kDemoUnit);
  l.Hovedgruppe.set(kDemoMainGroup);
  l.Undergruppe.set(d.Variety);
  l.AntKasser = d.Crates;
  l.KgPrKasse = 18.0;
  l.KgEstimert = d.Crates * 18.0;
  l.DatoInn = today - d.DaysAgo + 9.0 / 24;
  l.PrisGruppe[0].PrisGruppeFp = b.Class1;
  l.PrisGruppe[0].Navn.set(b.Class1Name);
  l.PrisGruppe[0].Klasse = 1;
  l.PrisGruppe1Andel = 100;
  l.VareFp = d.Item;
  l.KgPrVare = 6.0;
  l.VareKode.set(d.Item == b.Aroma ? "1001" : "1002");
  l.LagerRad[0].Rom.set(d.Room);
  l.LagerRad[0].Kasser = d.Crates;
  l.LagerRad[0].Kg = static_cast<std::int32_t>(d.Crates * 18.0);
  l.Emballasje[0].Kode.set("KASSE");
  l.Emballasje[0].Antall = static_cast<std::int32_t>(d.Crates);
  l.Kvalitet = 1;
  l.PrisJustering = 100;
  return w.Append("Levering", l, "Levering " + std::to_string(number) + "/1");
}

// The grading of the first grower's delivery on the Celox line: approved,
// its class-1 kg in the demo price group, the delivery taken out of store.
bool WriteGrading(TDemoWriter& w, const TSeasonBase& b, std::int32_t Delivery) {
  TLeveringRecord l;
  if (!w.Get("Levering", Delivery, l)) return false;
  const std::int32_t day = TodayDayNumber() - 2;
  const double class1 = 650;
  const double weighed = l.KgEstimert;
  TSorteringRecord s;
  std::memset(&s, 0, sizeof s);
  s.MedlemsNr = l.MedlemNr;
  s.MedlemFp = l.MedlemFp;
  s.MedlemNavn.set(l.ProdusentNavn.get());
  s.Dato = day;
  s.KgPrKasse = l.KgPrKasse;
  s.Hovedgruppe.set(l.Hovedgruppe.get());
  s.Undergruppe.set(l.Undergruppe.get());
  s.Utgang[0].PrisGruppe = b.Class1;
  s.Utgang[0].PrisGruppeNavn.set(b.Class1Name);
  s.Utgang[0].Kg = static_cast<float>(class1);
  s.Utgang[0].Klasse = 1;
  s.OrgKg[0] = static_cast<float>(class1);
  s.OrgPrisGruppe[0] = static_cast<std::int16_t>(b.Class1);
  s.KassarInnveid = static_cast<std::uint16_t>(l.AntKasser);
  s.KgInnveid = weighed;
  s.KgSortert = class1;
  s.KgKlasse1 = class1;
  s.ProsentKlasse1 = 100.0;
  s.RegistrertAv.set(kDemoUser);
  s.StartTid = day + 10.0 / 24;
  s.SluttTid = day + 10.5 / 24;
  s.Godkjent = 1;
  s.LotNr = l.LeveringNr;
  s.KgLevert = weighed;
  s.Levering[0].LeveringFp = Delivery;
  s.Levering[0].LeveringNr = l.LeveringNr;
  s.Levering[0].Kassar = static_cast<std::int32_t>(l.AntKasser);
  s.Levering[0].Kg = weighed;
  s.Maskin.set(kDemoMachine);
  s.Prisgrunnlag = day;
  if (w.Append("Sortering", s, "Sortering " + std::to_string(l.MedlemNr) + "/1") <= 0) return false;

  // The delivery is graded and out of store.
  l.DatoUt = day;
  l.LagerRad[0].DatoUt = day;
  l.KgSortert = s.KgSortert;
  l.KgKlasse1 = class1;
  l.SorteringsProsent = static_cast<float>(100.0 * class1 / weighed);
  return w.Put("Levering", Delivery, l, "Levering " + std::to_string(l.MedlemNr) + "/1 sortert");
}

// A pallet in store packed from the graded delivery: one line of the
// Aroma item; the item's count in store follows.
bool WritePallet(TDemoWriter& w, const TSeasonBase& b, std::int32_t Delivery) {
  TLeveringRecord l;
  TVareRecord v;
  if (!w.Get("Levering", Delivery, l) || !w.Get("Vare", b.Aroma, v)) return false;
  const std::int32_t boxes = 40;
  const double made = TodayDayNumber() - 1 + 11.0 / 24;
  TPalleRecord p;
  std::memset(&p, 0, sizeof p);
  p.PalleNr = 1;
  p.DatoLaget = made;
  p.LagetAv.set(kDemoUser);
  p.Gs1Prefix = kDemoGs1Prefix;
  p.Pos.set("KJOL1");
  p.PosDato = made;
  p.PalleType = PalleTypeWood;
  p.DagerHoldbar = v.Holdbarhet;
  p.KgNetto = boxes * v.KgPrEnhet;
  const std::int32_t pallet = w.Append("Palle", p, "Palle 1");
  if (pallet <= 0) return false;
  TPalleItemRecord i;
  std::memset(&i, 0, sizeof i);
  i.PalleFp = pallet;
  i.VareFp = b.Aroma;
  i.Antall = boxes;
  i.VareNavn.set(v.Navn.get());
  i.Enhet.set(v.Enhet.get());
  i.KgPrEnhet = v.KgPrEnhet;
  i.LevFp = Delivery;
  i.LevNr = l.LeveringNr;
  i.UnderGruppe.set(l.Undergruppe.get());
  i.MedlemFp = l.MedlemFp;
  i.MedlemNr = l.MedlemNr;
  i.MedlemNavn.set(l.ProdusentNavn.get());
  i.Dato = static_cast<std::int32_t>(made);
  if (w.Append("PalleItem", i, "PalleItem 1") <= 0) return false;
  v.PaaLager += boxes;
  SettleItemCounts(v);
  return w.Put("Vare", b.Aroma, v, "Vare " + v.VareNr.get() + " på lager");
}

// A customer order of the third grower for an item: delivered and invoiced
// when Invoice is above 0, else open for delivery tomorrow.
std::int32_t WriteOrder(TDemoWriter& w, const TSeasonBase& b, std::int32_t Item, double Count,
                        double Price, const char* Reference, std::int32_t Invoice,
                        std::int32_t InvoiceNo) {
  TVareRecord v;
  if (!w.Get("Vare", Item, v)) return 0;
  const std::int32_t today = TodayDayNumber();
  TBestillingRecord o;
  std::memset(&o, 0, sizeof o);
  o.Antall = Count;
  o.BestillingsDato = today - 2 + 12.0 / 24;
  o.LeveringsDato = Invoice > 0 ? today - 1 : today + 1;
  o.BestillingType = BestillingOrdinary;
  o.KundeNr = kDemoCustomerNo;
  o.MedlemFp = b.Growers[2];
  o.VareFp = Item;
  o.LeveringsMetode.set(kDemoDeliveryMethod);
  o.BestilltAv.set(kDemoUser);
  o.VareTekst.set(v.Navn.get());
  o.Enhet.set(v.Enhet.get());
  o.KundeNavn.set(GrowerName(w, b.Growers[2]));
  o.OrdreNr.set(Reference);
  o.Pris = Price;
  o.Belop = Count * Price;
  o.MvaProsent = v.MvaProsent;
  o.BetalingsType = BetalingFaktura;
  o.KgPrEnhet = v.KgPrEnhet;
  o.Kg = Count * v.KgPrEnhet;
  o.VareNr.set(v.VareNr.get());
  o.PrisDag = today - 2;
  if (Invoice > 0) {
    o.AntallPakket = Count;
    o.LevertDato = today - 1 + 14.0 / 24;
    o.LevertAv.set(kDemoUser);
    o.Pakket = 1;
    o.FakturertDag = today;
    o.FakturertAv.set(kDemoUser);
    o.FakturaFp = Invoice;
    o.FakturaNr = InvoiceNo;
  }
  return w.Append("Bestilling", o, std::string("Bestilling ") + Reference);
}

// The invoice of the delivered order; the order is written after it,
// pointing at it.
std::int32_t WriteInvoice(TDemoWriter& w, const TSeasonBase& b, double Net, double VatPercent) {
  TMedlemRecord m;
  if (!w.Get("Medlem", b.Growers[2], m)) return 0;
  TFakturaRecord f;
  std::memset(&f, 0, sizeof f);
  f.KundeNr = m.MedlemsNr;
  f.KundeFp = b.Growers[2];
  f.FakturaDato = TodayDayNumber();
  f.LagetAv.set(kDemoUser);
  SetFakturaSums(f, Net, Net * VatPercent / 100.0);
  f.KundeNavn.set(GrowerName(w, b.Growers[2]));
  f.FakturaNr = 1;
  f.BetalingsMate = FakturaBetaling::Giro;
  f.FakturaNavn.set(m.ForNavn.get() + " " + m.EtterNavn.get());
  f.FakturaAdresse.set(m.Adresse.get());
  f.BetalingsFrist = FakturaDefaultFrist;
  return w.Append("Faktura", f, "Faktura 1");
}

// An advance paid to the second grower on the demo main group.
bool WriteAdvance(TDemoWriter& w, const TSeasonBase& b) {
  TMedlemRecord m;
  if (!w.Get("Medlem", b.Growers[1], m)) return false;
  TPaymentRecord p;
  std::memset(&p, 0, sizeof p);
  p.Dato = TodayDayNumber() - 1;
  p.PaymentType = PaymentKind::Advance;
  p.HovedGruppe.set(kDemoMainGroup);
  p.MedlemFp = b.Growers[1];
  p.MedlemNr = m.MedlemsNr;
  p.Navn.set(GrowerName(w, b.Growers[1]));
  p.AKontoUtBetalt = 2000;
  p.Anmerk.set("Forskudd");
  return w.Append("Payment", p, "Payment forskudd " + std::to_string(m.MedlemsNr)) > 0;
}

// The season: deliveries in store, one graded, a pallet in store, an
// invoiced order and an open one, and an advance. Written only into a data
// folder whose season tables hold no record at all (deleted ones included),
// so that it comes once, into a new folder, and never over what the user
// made or removed.
bool WriteSeason(TDemoWriter& w, const TSeasonBase& b) {
  const char* tables[] = {"Levering", "Sortering", "Palle", "PalleItem", "Bestilling", "Faktura", "Payment"};
  for (const char* t : tables)
    if (!w.Empty(t)) {
      w.Report().Found.push_back("Sesong");
      return true;
    }
  for (std::int32_t fp : {b.Growers[0], b.Growers[1], b.Growers[2], b.Class1, b.Aroma, b.Discovery})
    if (fp <= 0) return true;
  const std::int32_t graded = WriteDelivery(w, b, {0, kDemoVariety, b.Aroma, 3, 40, "KJOL1"});
  const std::int32_t second = WriteDelivery(w, b, {1, "DISCOVERY", b.Discovery, 2, 30, "KJOL2"});
  const std::int32_t third = WriteDelivery(w, b, {2, kDemoVariety, b.Aroma, 1, 25, "KJOL1"});
  if (graded <= 0 || second <= 0 || third <= 0) return false;
  if (!WriteGrading(w, b, graded) || !WritePallet(w, b, graded)) return false;
  TVareRecord discovery;
  if (!w.Get("Vare", b.Discovery, discovery)) return false;
  const double count = 10, price = 90;
  const std::int32_t invoice = WriteInvoice(w, b, count * price, discovery.MvaProsent);
  if (invoice <= 0) return false;
  if (WriteOrder(w, b, b.Discovery, count, price, "DEMO-1", invoice, 1) <= 0) return false;
  if (WriteOrder(w, b, b.Aroma, 20, 95, "DEMO-2", 0, 0) <= 0) return false;
  return WriteAdvance(w, b);
}

bool WriteAll(TDemoWriter& w) {
  TSeasonBase b;
  w.Code("MT", "", kDemoProducerType, "Produsent");
  // The other member type the forms offer: a buyer of direct deliveries.
  w.Code("MT", "", "KUNDE", "Kunde");
  w.Code("MG", "", kDemoArea, "Hardanger");
  // The clock station's activity.
  w.Code("WT", "", "PAKKING", "Pakking");
  for (int i = 0; i < 3; ++i) b.Growers[i] = WriteGrower(w, kDemoGrowers[i]);
  WriteBuyer(w);
  w.Code(FKMainGroup, "", kDemoMainGroup, "Eple", [](TFKRecord& r) {
    r.Int191 = 80;          // class-1 percentage
    r.Real211 = 15.0;       // VAT percentage
    r.Int187 = 3;           // trees on a rootstock: area from the distances
    r.Int189 = 20;          // expected lifetime of a field, years
  });
  w.Code(FKVariety, kDemoMainGroup, kDemoVariety, "Aroma");
  w.Code(FKVariety, kDemoMainGroup, "DISCOVERY", "Discovery");
  // A rootstock: a field of the main group is saved only with one.
  w.Code(FKRootstock, kDemoMainGroup, "M9", "M9");
  w.Code(FKPackaging, "", "KASSE", "Fruktkasse", [](TFKRecord& r) { r.Int187 = 1; });
  w.Code(FKPackaging, "", "EUROPALL", "EUR-pall", [](TFKRecord& r) { r.Int187 = 0; });
  w.Code("LT", "", kDemoDeliveryMethod, "Hentes av kunden");
  w.Code("SS", "", kDemoBuyerSalesOrg, "Coop Norge");
  b.Class1Name = "Eple klasse 1";
  b.Class1 = WritePriceGroup(w, b.Class1Name);
  WritePriceGroup(w, "Eple hjemmepakket", true);
  const std::string& priceGroup = b.Class1Name;
  const std::int32_t priceGroupFp = b.Class1;
  b.Aroma =
      WriteItem(w, {"1001", "Eple Aroma 6 kg", kDemoVariety, 1, 6.0, 80}, priceGroupFp, priceGroup);
  b.Discovery = WriteItem(w, {"1002", "Eple Discovery 6 kg", "DISCOVERY", 2, 6.0, 80},
                          priceGroupFp, priceGroup);
  const std::int32_t aroma = b.Aroma;
  w.Code(FKDeliveryUnit, kDemoMainGroup, kDemoUnit, "Kasse 18 kg", [&](TFKRecord& r) {
    r.Int187 = 1;                 // units per crate
    r.Int189 = 48;                // units per pallet
    r.Int193 = priceGroupFp;      // price group
    r.Int197 = aroma;             // finished item
    r.Real205 = 18.0;             // kg per unit
    r.Real211 = 2.0;              // tare of one unit
    r.Str223.set(priceGroup);
    r.Str284.set("Eple Aroma 6 kg");
    r.Str345.set("KASSE");        // packaging
    r.Str696.set("EUROPALL");     // second packaging
  });
  // The 6 kg box of the Aroma item, for a direct delivery of packed fruit
  // (a unit's kg must be its item's).
  w.Code(FKDeliveryUnit, kDemoMainGroup, "ESKE6", "Eske 6 kg", [&](TFKRecord& r) {
    r.Int187 = 1;                 // units per crate
    r.Int189 = 80;                // units per pallet
    r.Int193 = priceGroupFp;      // price group
    r.Int197 = aroma;             // finished item
    r.Real205 = 6.0;              // kg per unit
    r.Str223.set(priceGroup);
    r.Str284.set("Eple Aroma 6 kg");
    r.Str345.set("KASSE");        // packaging
    r.Str696.set("EUROPALL");     // second packaging
  });
  w.Code(FKStoreRoom, "", "KJOL1", "Kjølelager 1");
  w.Code(FKStoreRoom, "", "KJOL2", "Kjølelager 2");
  w.Code(FKSortingMachine, "", kDemoMachine, "Celox sorteringslinje");
  w.Code(FKCheckWeighing, "", "POSE1KG", "Pose 1 kg", [](TFKRecord& r) {
    r.Int193 = 10000;  // minimum average, kg x 10000
    r.Int197 = 10600;  // maximum
    r.Int201 = 10300;  // maximum average
    r.Real205 = 1.0;   // expected kg
    r.Real211 = 0.985; // minimum weight 1
    r.Real217 = 0.97;  // minimum weight 2
  });
  WriteSilo(w);
  WriteFruitOutPrices(w, priceGroupFp, priceGroup);
  if (!w.Failure().empty()) return false;
  if (!WriteSeason(w, b) || !w.Failure().empty()) {
    if (w.Failure().empty()) w.Fail("the demo season could not be written");
    return false;
  }
  return WriteSystemSettings(w);
}

}  // namespace
}  // namespace demo_data

bool PrepareDemoData(const std::string& DataFolder, TDemoDataReport& Report, std::string& Error) {
  Report = {};
  const fs::path file = fs::path(DataFolder) / demo_data::kDatabaseFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    Error = "no database in " + DataFolder + "; the server must open the folder first";
    return false;
  }
  TStandInStore store;
  if (!store.Open(file.string(), Error)) return false;
  demo_data::TDemoWriter writer(store, Report);
  if (!writer.LoadTables(Error)) {
    store.Close();
    return false;
  }
  if (!store.Begin()) {
    Error = "cannot begin a transaction: " + store.LastError();
    store.Close();
    return false;
  }
  if (!demo_data::WriteAll(writer)) {
    Error = writer.Failure().empty() ? "the system settings could not be stored: " +
                                           store.LastError()
                                     : writer.Failure();
    store.Rollback();
    store.Close();
    Report.Written.clear();
    return false;
  }
  if (!store.Commit()) {
    Error = "cannot commit the demo data: " + store.LastError();
    store.Rollback();
    store.Close();
    Report.Written.clear();
    return false;
  }
  store.Close();
  return true;
}
