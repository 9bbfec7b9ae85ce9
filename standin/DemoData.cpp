#include "standin/DemoData.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "records/members/MedlemRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/CodeCategories.h"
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

std::string Folded(std::string_view Text) { return UpperText(TrimText(Text)); }

// One run: the store, its registry and the report.
class TDemoWriter {
 public:
  TDemoWriter(TStandInStore& Store, TDemoDataReport& Report) : store_(Store), report_(Report) {}

  bool LoadTables(std::string& Error) {
    tables_ = store_.LoadRegistry();
    for (const char* name : {"FK", "Medlem", "Vare", "PrisGruppe", "Silo"})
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

  const std::string& Failure() const { return failed_; }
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

// The grower, by member number.
void WriteGrower(TDemoWriter& w) {
  const std::string what = "Medlem " + std::to_string(kDemoMemberNo);
  if (w.Find<TMedlemRecord>("Medlem",
                            [](const TMedlemRecord& r) { return r.MedlemsNr == kDemoMemberNo; }) >
      0) {
    w.Report().Found.push_back(what);
    return;
  }
  TMedlemRecord m;
  std::memset(&m, 0, sizeof m);
  m.ForNavn.set("Demo");
  m.EtterNavn.set("Fruktdyrkar");
  m.Adresse.set("Frukthagen 1\r\n5780 Kinsarvik");
  m.MedlemsNr = kDemoMemberNo;
  m.Telefon.set("55000000");
  m.Mobil.set("99000000");
  w.Append("Medlem", m, what);
}

// The price group of the unit, by main group and name.
std::int32_t WritePriceGroup(TDemoWriter& w, const std::string& Name) {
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
  c.SorterTilSilo = 1;
  c.AntArk = 50;
  c.PalleNrMode = 1;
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

bool WriteAll(TDemoWriter& w) {
  WriteGrower(w);
  w.Code(FKMainGroup, "", kDemoMainGroup, "Eple", [](TFKRecord& r) {
    r.Int191 = 80;          // class-1 percentage
    r.Real211 = 15.0;       // VAT percentage
    r.Int187 = 3;           // trees on a rootstock: area from the distances
    r.Int189 = 20;          // expected lifetime of a field, years
  });
  w.Code(FKVariety, kDemoMainGroup, kDemoVariety, "Aroma");
  w.Code(FKVariety, kDemoMainGroup, "DISCOVERY", "Discovery");
  w.Code(FKPackaging, "", "KASSE", "Fruktkasse", [](TFKRecord& r) { r.Int187 = 1; });
  w.Code(FKPackaging, "", "EUROPALL", "EUR-pall", [](TFKRecord& r) { r.Int187 = 0; });
  const std::string priceGroup = "Eple klasse 1";
  const std::int32_t priceGroupFp = WritePriceGroup(w, priceGroup);
  const std::int32_t aroma =
      WriteItem(w, {"1001", "Eple Aroma 6 kg", kDemoVariety, 1, 6.0, 80}, priceGroupFp, priceGroup);
  WriteItem(w, {"1002", "Eple Discovery 6 kg", "DISCOVERY", 2, 6.0, 80}, priceGroupFp,
            priceGroup);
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
