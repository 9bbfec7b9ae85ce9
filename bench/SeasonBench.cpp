// A large cooperative's season on one StandInServer, through the client's
// own link (TLink), each request beside its floor: the same rows read
// straight from the data folder's SQLite file with sqlite3, no server.
//
//   season_bench [--scale 0.1] [--data DIR] [--keep] [--sample 20]
//                [--mix-seconds 5] [--compare 0.1,1.0]
//
// --data DIR keeps the filled data folder in DIR (with --keep it stays after
// the run); a folder filled at the same scale before is used as it is, so a
// run at 1.0 need not fill again. A kept folder is not changed by the run:
// the requests are timed on a copy of it (DIR.run, removed afterwards).
// --compare runs each scale in turn (in DIR-<scale> when --data is given)
// and prints the growth from the first to the second.
//
// The screens' own requests: the bench opens screens from their menu items
// as the client does (offscreen; the items' rows of the menu map say which
// screen, table and view values), notes the client's figures (time from the
// click to the window's first paint, the longest gap between two paints of
// another window meanwhile) and reads back the list request the screen
// sent, which it then times beside its floor (with what the screen asks
// right after its list, such as the pallet overview's duplicate-SSCC
// check). Every request is timed three times, beside its floor three
// times: the table gives the median and the range (min–max) of each, the
// ratio is that of the medians.
//
// The server's peak memory per request: the peak resident size (VmHWM) of
// the server process is reset before each request (writing 5 to
// /proc/<pid>/clear_refs) and read after it.

#include <QApplication>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ScreenProbe.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/settlement/AvreknRecords.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kUser = "bench";
const std::string kPassword = "Season-Pw-1";

// The season's main groups (the first takes some 60 % of the deliveries),
// three varieties each, and the season's days.
const char* const kMain[] = {"EPLE", "PERE", "PLOMME", "MORELL"};
const char* const kSub[4][3] = {{"AROMA", "DISCOVERY", "GRAVENSTEIN"},
                                {"CLARA", "CONFERENCE", "KEISERINNE"},
                                {"VICTORIA", "OPAL", "REEVES"},
                                {"STELLA", "LAPINS", "SWEETHEART"}};
const char* const kOrgs[] = {"SOGN", "HARDANGER"};
constexpr std::int32_t kFirstDay = 46250;  // mid July
constexpr std::int32_t kDays = 120;

struct TRandom {
  std::uint64_t state;
  std::uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  std::uint32_t Below(std::uint32_t n) { return n == 0 ? 0 : Next() % n; }
  double Unit() { return Next() / 2147483648.0; }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <typename T>
T Zeroed() {
  T r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  return r;
}

// ---- the season's sizes -----------------------------------------------------

struct TScale {
  double Factor = 0.1;
  std::int32_t Growers = 0, Deliveries = 0, Sortings = 0, Pallets = 0, PalletLines = 0,
               Invoices = 0, Orders = 0;
  // Sent pallets go out on waybills of this many pallets, each waybill with
  // this many lines.
  static constexpr std::int32_t kPalletsPerWaybill = 10;
  static constexpr std::int32_t kLinesPerWaybill = 2;
  static TScale At(double f) {
    TScale s;
    s.Factor = f;
    auto n = [f](double full) { return std::max<std::int32_t>(1, static_cast<std::int32_t>(full * f)); };
    s.Growers = n(2000);
    s.Deliveries = n(150000);
    s.Sortings = n(400000);
    s.Pallets = n(60000);
    s.PalletLines = n(90000);
    s.Invoices = n(20000);
    s.Orders = n(30000);
    return s;
  }
  std::int64_t Records() const {
    return std::int64_t{Growers} + Deliveries + Sortings + Pallets + PalletLines + Invoices + Orders;
  }
};

// ---- the server and its link -----------------------------------------------

struct TTables {
  std::int32_t Medlem = 0, Levering = 0, Sortering = 0, Palle = 0, PalleItem = 0, Faktura = 0,
               Bestilling = 0, FK = 0, FruktUtPris = 0, FraktBrev = 0, FraktbrevItem = 0;
};


// One logged-in client connection with its tables bound.
struct TClient {
  std::unique_ptr<TClientSocket> Socket;
  std::unique_ptr<TLink> Link;
  TTables T;
  bool Open(std::uint16_t port, std::string& error) {
    Socket = std::make_unique<TClientSocket>("127.0.0.1", port);
    if (!Socket->Open()) {
      error = "connection: " + Socket->LastError();
      return false;
    }
    Link = std::make_unique<TLink>(*Socket);
    std::string message, systemMessage;
    std::vector<std::uint8_t> userRecord(kUserRecordSize);
    if (!Link->Login(kUser, kPassword, "Login|season", 2, 2, userRecord.data(), message,
                     systemMessage)) {
      error = "login refused: " + message;
      return false;
    }
    std::string names =
        "Medlem\r\nLevering\r\nSortering\r\nPalle\r\nPalleItem\r\nFaktura\r\nBestilling\r\nFK\r\n"
        "FruktUtPris\r\nFraktBrev\r\nFraktbrevItem\r\n";
    if (!Link->BindTables(names)) {
      error = "binding failed";
      return false;
    }
    const auto b = SplitTextLines(names);
    std::int32_t* no[] = {&T.Medlem,     &T.Levering, &T.Sortering,   &T.Palle,
                          &T.PalleItem,  &T.Faktura,  &T.Bestilling,  &T.FK,
                          &T.FruktUtPris, &T.FraktBrev, &T.FraktbrevItem};
    constexpr int kBound = static_cast<int>(sizeof no / sizeof no[0]);
    if (b.size() < 8 * kBound) {
      error = "the binding reply is short";
      return false;
    }
    for (int i = 0; i < kBound; ++i) *no[i] = std::atoi(b[static_cast<std::size_t>(8 * i)].c_str());
    for (int i = 0; i < kBound; ++i)
      if (*no[i] <= 0) {
        error = "a season table is not bound";
        return false;
      }
    return true;
  }
};

// The server process: the child of this program running StandInServer.
pid_t ServerPid() {
  const pid_t me = getpid();
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    const std::string comm = line.substr(line.find('(') + 1, close - line.find('(') - 1);
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == me && comm.rfind("StandInServer", 0) == 0) return static_cast<pid_t>(std::atoi(name.c_str()));
  }
  return -1;
}

// The peak resident size in MB since the last reset; -1 unknown.
double PeakMb(pid_t pid) {
  std::ifstream st("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(st, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}
bool ResetPeak(pid_t pid) {
  std::ofstream f("/proc/" + std::to_string(pid) + "/clear_refs");
  f << "5";
  return static_cast<bool>(f);
}

// ---- fill through the protocol ---------------------------------------------

struct TDelivery {
  std::int32_t Fp, Member, Main, Sub, Day, Nr;
  bool Home;
};

class TFiller {
 public:
  TFiller(TClient& c, const TScale& s) : c_(c), s_(s) {}
  bool Run(std::string& error, double& perSecond);

 private:
  bool Write(std::int32_t table, void* rec, std::int32_t size, std::int32_t& fp) {
    if (!c_.Link->WriteRecord(table, rec, size, kWriteEndEdit)) return false;
    std::memcpy(&fp, static_cast<const char*>(rec) + 4, 4);
    ++written_;
    return fp > 0;
  }
  TClient& c_;
  TScale s_;
  std::int64_t written_ = 0;
};

bool TFiller::Run(std::string& error, double& perSecond) {
  TRandom rnd{20261217};
  const auto start = Clock::now();
  auto progress = [&](const char* what) {
    std::fprintf(stderr, "  %-13s %9lld records, %.0f s\n", what, static_cast<long long>(written_),
                 std::chrono::duration<double>(Clock::now() - start).count());
  };
  // The main groups as "F1" codes, and their out-prices for the season
  // (a base price per main group, and a higher one for its first variety),
  // so that a settlement prices the fruit.
  for (int m = 0; m < 4; ++m) {
    auto k = Zeroed<TFKRecord>();
    k.Category.set("F1");
    k.Code.set(kMain[m]);
    k.Name.set(std::string("Frukt ") + kMain[m]);
    k.CategoryCaption.set("Hovedgruppe");
    k.MaxCodeLength = 30;
    std::int32_t fp = 0;
    if (!Write(c_.T.FK, &k, static_cast<std::int32_t>(FKRecordSize), fp)) return error = "writing an F1 code failed", false;
    for (int v = 0; v < 2; ++v) {
      auto p = Zeroed<TFruktUtPrisRecord>();
      p.Hovedgruppe.set(kMain[m]);
      if (v == 1) p.Undergruppe.set(kSub[m][0]);
      p.DatoFra = kFirstDay - 30;
      p.Grunnpris = 6.5 + m + v * 0.75;
      if (!Write(c_.T.FruktUtPris, &p, FruktUtPrisRecordSize, fp)) return error = "writing an out-price failed", false;
    }
  }
  progress("codes, prices");
  // Growers: half of them grow mainly the first main group.
  std::vector<std::int32_t> growers, growerMain;
  for (std::int32_t i = 0; i < s_.Growers; ++i) {
    auto m = Zeroed<TMedlemRecord>();
    m.ForNavn.set("Produsent");
    m.EtterNavn.set("Gard " + std::to_string(i + 1));
    m.MedlemsNr = 1000 + i;
    m.SalgsOrg.set(kOrgs[i % 2]);
    std::int32_t fp = 0;
    if (!Write(c_.T.Medlem, &m, MedlemRecordSize, fp)) return error = "writing a grower failed", false;
    growers.push_back(fp);
    growerMain.push_back(rnd.Below(10) < 6 ? 0 : static_cast<std::int32_t>(1 + rnd.Below(3)));
  }
  progress("growers");
  // Deliveries: a grower's share is uneven (some deliver much, most
  // little), spread over the season's days, mostly of the grower's own main
  // group; a fifth home-packed; seven in ten out of store.
  std::vector<TDelivery> deliveries;
  deliveries.reserve(static_cast<std::size_t>(s_.Deliveries));
  std::vector<std::int32_t> levNr(growers.size(), 0);
  for (std::int32_t i = 0; i < s_.Deliveries; ++i) {
    const double u = rnd.Unit();
    const auto g = static_cast<std::size_t>(std::min<double>(growers.size() - 1, u * u * growers.size()));
    const std::int32_t main = rnd.Below(10) < 9 ? growerMain[g] : static_cast<std::int32_t>(rnd.Below(4));
    const auto sub = static_cast<std::int32_t>(rnd.Below(3));
    const std::int32_t day = kFirstDay + static_cast<std::int32_t>(rnd.Below(kDays));
    auto d = Zeroed<TLeveringRecord>();
    d.LeveringsDato = day + 0.3;
    d.MedlemFp = growers[g];
    d.MedlemNr = 1000 + static_cast<std::int32_t>(g);
    d.LeveringNr = ++levNr[g];
    d.Hovedgruppe.set(kMain[main]);
    d.Undergruppe.set(kSub[main][sub]);
    d.SalgsOrg.set(kOrgs[g % 2]);
    d.Enhet.set("KASSE");
    d.AntKasser = 4 + rnd.Below(30);
    d.KgPrKasse = 300;
    d.KgEstimert = d.AntKasser * 300;
    d.KgVegd = d.KgEstimert * (0.9 + rnd.Unit() * 0.2);
    d.HjemmePakket = rnd.Below(5) == 0;
    d.DatoInn = day + 0.4;
    d.DatoUt = rnd.Below(10) < 7 ? day + 2 + static_cast<std::int32_t>(rnd.Below(20)) : 0;
    std::int32_t fp = 0;
    if (!Write(c_.T.Levering, &d, LeveringRecordSize, fp)) return error = "writing a delivery failed", false;
    deliveries.push_back({fp, growers[g], main, sub, day, d.LeveringNr, d.HjemmePakket != 0});
    if ((i + 1) % 50000 == 0) progress("deliveries");
  }
  progress("deliveries");
  // Sortings: each of a delivery (sorted fruit), a few per delivery.
  std::vector<std::size_t> sorted;
  for (std::size_t i = 0; i < deliveries.size(); ++i)
    if (!deliveries[i].Home) sorted.push_back(i);
  for (std::int32_t i = 0; i < s_.Sortings && !sorted.empty(); ++i) {
    const TDelivery& d = deliveries[sorted[rnd.Below(static_cast<std::uint32_t>(sorted.size()))]];
    auto s = Zeroed<TSorteringRecord>();
    s.MedlemFp = d.Member;
    s.MedlemsNr = d.Member;
    s.MedlemNavn.set("Gard");
    s.Dato = d.Day + 1;
    s.Hovedgruppe.set(kMain[d.Main]);
    s.Undergruppe.set(kSub[d.Main][d.Sub]);
    s.SalgsOrg.set(kOrgs[d.Member % 2]);
    s.KgInnveid = 500 + rnd.Below(3000);
    s.KgKlasse1 = s.KgInnveid * 0.7;
    s.KgKlasse2 = s.KgInnveid * 0.2;
    s.KgUtkast = s.KgInnveid * 0.1;
    s.KgSortert = s.KgInnveid;
    s.Utgang[0].Kg = static_cast<float>(s.KgKlasse1);
    s.Utgang[0].Klasse = 1;
    s.Utgang[1].Kg = static_cast<float>(s.KgKlasse2);
    s.Utgang[1].Klasse = 2;
    s.Levering[0].LeveringFp = d.Fp;
    s.Levering[0].LeveringNr = d.Nr;
    s.Levering[0].Kg = s.KgInnveid;
    std::int32_t fp = 0;
    if (!Write(c_.T.Sortering, &s, SorteringRecordSize, fp)) return error = "writing a sorting failed", false;
    if ((i + 1) % 100000 == 0) progress("sortings");
  }
  progress("sortings");
  // Pallets: numbered here (the numbering by the server is timed on its
  // own); some 28 % still in store, the others sent, ten to a waybill with
  // two waybill lines (a waybill is written when its first pallet goes).
  std::vector<std::int32_t> pallets;
  struct TWaybill {
    std::int32_t Fp = 0, Nr = 0;
    std::int32_t Lines[TScale::kLinesPerWaybill] = {};
  };
  std::vector<TWaybill> waybills;
  std::vector<std::int32_t> palletWaybill;  // index into waybills; -1: in store
  std::int32_t onWaybill = TScale::kPalletsPerWaybill;
  for (std::int32_t i = 0; i < s_.Pallets; ++i) {
    auto p = Zeroed<TPalleRecord>();
    const std::int32_t day = kFirstDay + static_cast<std::int32_t>(rnd.Below(kDays));
    p.PalleNr = 100000 + i;
    p.DatoLaget = day + 0.5;
    p.DatoSendt = rnd.Below(100) < 28 ? 0 : day + 1 + rnd.Below(10);
    p.LagetAv.set("Pakkeri");
    p.Pos.set("R" + std::to_string(1 + rnd.Below(40)));
    p.PalleType = PalleTypeWood;
    p.KgNetto = 400 + rnd.Below(400);
    std::int32_t waybill = -1;
    if (p.DatoSendt != 0) {
      if (onWaybill == TScale::kPalletsPerWaybill) {
        TWaybill w;
        w.Nr = 5000 + static_cast<std::int32_t>(waybills.size());
        auto f = Zeroed<TFraktBrevRecord>();
        f.FraktBrevNr = w.Nr;
        f.Dato = p.DatoSendt;
        f.Sendt = 1;
        if (!Write(c_.T.FraktBrev, &f, FraktBrevRecordSize, w.Fp)) return error = "writing a waybill failed", false;
        for (std::int32_t& lineFp : w.Lines) {
          auto l = Zeroed<TFraktbrevItemRecord>();
          l.FraktBrevFp = w.Fp;
          l.VareNr.set("EPLE10");
          l.Antall = 5 * TScale::kPalletsPerWaybill;
          l.AntallLevert = l.Antall;
          if (!Write(c_.T.FraktbrevItem, &l, FraktbrevItemRecordSize, lineFp))
            return error = "writing a waybill line failed", false;
        }
        waybills.push_back(w);
        onWaybill = 0;
      }
      ++onWaybill;
      waybill = static_cast<std::int32_t>(waybills.size()) - 1;
      p.FraktBrevFp = waybills.back().Fp;
    }
    std::int32_t fp = 0;
    if (!Write(c_.T.Palle, &p, PalleRecordSize, fp)) return error = "writing a pallet failed", false;
    pallets.push_back(fp);
    palletWaybill.push_back(waybill);
  }
  progress("pallets, waybills");
  // Pallet lines: one or two per pallet, of a delivery.
  for (std::int32_t i = 0; i < s_.PalletLines && !pallets.empty(); ++i) {
    const TDelivery& d = deliveries[rnd.Below(static_cast<std::uint32_t>(deliveries.size()))];
    auto l = Zeroed<TPalleItemRecord>();
    const std::size_t pallet = static_cast<std::size_t>(i) % pallets.size();
    l.PalleFp = pallets[pallet];
    if (palletWaybill[pallet] >= 0) {
      // The line went out on one of its waybill's lines.
      const TWaybill& w = waybills[static_cast<std::size_t>(palletWaybill[pallet])];
      l.FraktBrevItemFp = w.Lines[static_cast<std::size_t>(i) % TScale::kLinesPerWaybill];
      l.FraktBrevNr = w.Nr;
    }
    l.Antall = 40 + static_cast<std::int32_t>(rnd.Below(40));
    l.KgPrEnhet = 10;
    l.VareNavn.set("Eple 10 kg");
    l.LevFp = d.Fp;
    l.LevNr = d.Nr;
    l.UnderGruppe.set(kSub[d.Main][d.Sub]);
    l.MedlemFp = d.Member;
    l.Dato = d.Day + 1;
    std::int32_t fp = 0;
    if (!Write(c_.T.PalleItem, &l, PalleItemRecordSize, fp)) return error = "writing a pallet line failed", false;
  }
  progress("pallet lines");
  for (std::int32_t i = 0; i < s_.Invoices; ++i) {
    auto f = Zeroed<TFakturaRecord>();
    f.FakturaDato = kFirstDay + rnd.Below(kDays + 60);
    f.KundeFp = growers[rnd.Below(static_cast<std::uint32_t>(growers.size()))];
    std::int32_t fp = 0;
    if (!Write(c_.T.Faktura, &f, FakturaRecSize, fp)) return error = "writing an invoice failed", false;
  }
  progress("invoices");
  for (std::int32_t i = 0; i < s_.Orders; ++i) {
    auto b = Zeroed<TBestillingRecord>();
    b.BestillingsDato = kFirstDay + rnd.Below(kDays);
    b.LeveringsDato = b.BestillingsDato + 3;
    b.MedlemFp = growers[rnd.Below(static_cast<std::uint32_t>(growers.size()))];
    std::int32_t fp = 0;
    if (!Write(c_.T.Bestilling, &b, BestillingRecordSize, fp)) return error = "writing an order failed", false;
  }
  progress("orders");
  perSecond = written_ / std::chrono::duration<double>(Clock::now() - start).count();
  return true;
}

// ---- the floor: the same rows straight from the SQLite file -----------------

class TFloor {
 public:
  bool Open(const std::string& dataFolder, std::string& error) {
    std::string file;
    for (const auto& e : fs::directory_iterator(dataFolder))
      if (e.path().extension() == ".sqlite") file = e.path().string();
    if (file.empty() || sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      error = "cannot open the data folder's database";
      return false;
    }
    return true;
  }
  ~TFloor() {
    if (db_) sqlite3_close(db_);
  }
  // Every record of a table in record number order, as its layout (short
  // records zero-padded); Take says whether it counts.
  template <typename TRec>
  std::int64_t Scan(std::int32_t table, const std::function<bool(std::int32_t, const TRec&)>& Take) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT fp, data FROM records WHERE tab = ? ORDER BY fp", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, table);
    std::int64_t n = 0;
    TRec r;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto fp = sqlite3_column_int(st, 0);
      const void* blob = sqlite3_column_blob(st, 1);
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(st, 1));
      std::memset(static_cast<void*>(&r), 0, sizeof r);
      std::memcpy(static_cast<void*>(&r), blob, std::min(size, sizeof r));
      if ((r.Header.Flags & 1) && Take(fp, r)) ++n;
    }
    sqlite3_finalize(st);
    return n;
  }

 private:
  sqlite3* db_ = nullptr;
};

// ---- timing -----------------------------------------------------------------

// The median of three timings and their range.
struct TTimes {
  double Min = -1, Median = -1, Max = -1;
};

struct TRow {
  std::string Name;
  double Lines = -1;
  double MsServer = -1, MsFloor = -1, PeakMb = -1;
  TTimes Server, Floor;  // when timed three times
  std::string Note;
  bool NoFloor = false;  // a latency or a rate, shown without a floor
};

// F timed Runs times (three: the median and the range).
template <typename F>
TTimes Timed(F&& f, int runs = 3) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto at = Clock::now();
    f();
    t.push_back(Ms(Clock::now() - at));
  }
  std::sort(t.begin(), t.end());
  return {t.front(), t[t.size() / 2], t.back()};
}

std::string Fmt(double ms) {
  char b[32];
  if (ms < 0) return "—";
  if (ms >= 1000) std::snprintf(b, sizeof b, "%.2f s", ms / 1000);
  else std::snprintf(b, sizeof b, "%.1f ms", ms);
  return b;
}

// A number with no decimals.
std::string Fmt2(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.0f", v);
  return b;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

struct TOptions {
  std::vector<double> Scales{0.1};
  std::string Data;
  bool Keep = false;
  int Sample = 20;
  int MixSeconds = 5;
};

// The client's figures of one screen opened from its menu item.
struct TScreenRow {
  std::string Name;
  std::int32_t Lines = 0;
  TTimes ToWindow, ToList, PaintGap;
};

struct TResult {
  double Scale = 0;
  double WritesPerSecond = -1;
  std::vector<TRow> Rows;
  std::vector<TScreenRow> Screens;
};

TAvreknParam SettlementRequest(std::int32_t member) {
  auto p = Zeroed<TAvreknParam>();
  p.HovedGruppe.set(kMain[0]);
  p.Alltid1 = 1;
  p.AlleUnderGrupper = 1;
  p.FraDato = kFirstDay;
  p.TilDato = kFirstDay + kDays + 60;
  p.MedlemFp = member;
  p.Spraak = 1;
  p.En4191 = 1;
  p.En4192 = 1;
  p.PrisDeler[AvreknPrisDel::GrunnPris] = 1;
  return p;
}

bool Settle(TLink& link, std::int32_t table, std::int32_t member, std::int32_t& lines) {
  const TAvreknParam p = SettlementRequest(member);
  std::vector<std::uint8_t> buffer(sizeof p);
  std::memcpy(buffer.data(), &p, sizeof p);
  std::int32_t size = static_cast<std::int32_t>(buffer.size()), i1 = 0, i2 = 0;
  std::string text;
  if (!link.QueryDatabase2Realloc(table, AvreknFn, i1, i2, text, buffer, size, 0)) return false;
  lines = 0;
  if (size >= 4) std::memcpy(&lines, buffer.data(), 4);
  return !(i1 == 0 && !text.empty());
}

// The resident size in MB now; -1 unknown.
double RssMb(pid_t pid) {
  std::ifstream st("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(st, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

// Removes a folder when it goes out of scope.
struct TRemovedAfter {
  std::string Path;
  ~TRemovedAfter() {
    std::error_code ec;
    if (!Path.empty()) fs::remove_all(Path, ec);
  }
};

// The floors of the screens' requests: the same rows straight from the
// file for the request the screen sent.
std::int64_t StoreFloor(TFloor& floor, const TTables& T, const TViewCtl& r) {
  // The filter's letters: L in store, E with packages, I and H the
  // deactivated and half-finished pallets too; the days made L2..L3.
  const std::string letters = r.AStr.substr(0, r.AStr.find('|'));
  auto has = [&](char ch) { return letters.find(ch) != std::string::npos; };
  std::set<std::int32_t> inStore;
  floor.Scan<TPalleRecord>(T.Palle, [&](std::int32_t fp, const TPalleRecord& p) {
    const auto day = static_cast<std::int32_t>(std::floor(p.DatoLaget));
    if (p.DatoSendt < 1 && (p.Deaktivert != 1 || has('I')) && (p.Halvfabrikat != 1 || has('H')) &&
        (r.L3 <= 0 || (day >= r.L2 && day <= r.L3)))
      inStore.insert(fp);
    return false;
  });
  std::map<std::int32_t, std::int64_t> packages;
  floor.Scan<TPalleItemRecord>(T.PalleItem, [&](std::int32_t, const TPalleItemRecord& l) {
    if (inStore.count(l.PalleFp)) packages[l.PalleFp] += l.Antall;
    return false;
  });
  if (!has('E')) return static_cast<std::int64_t>(inStore.size());
  return std::count_if(packages.begin(), packages.end(), [](const auto& x) { return x.second > 0; });
}

std::int64_t InvoiceFloor(TFloor& floor, const TTables& T, const TViewCtl& r) {
  return floor.Scan<TFakturaRecord>(T.Faktura, [&](std::int32_t, const TFakturaRecord& f) {
    const auto day = static_cast<std::int32_t>(std::floor(f.FakturaDato));
    return (r.L1 <= 0 || f.KundeFp == r.L1) && (r.L2 <= 0 || day >= r.L2) && (r.L3 <= 0 || day <= r.L3);
  });
}

bool RunScale(const TOptions& o, double scale, const std::string& dataDir, TResult& res,
              std::string& error) {
  res.Scale = scale;
  const TScale s = TScale::At(scale);
  fs::create_directories(dataDir);
  const fs::path marker = fs::path(dataDir) / "season-bench.fill";
  bool filled = false;
  // The marker holds the scale and the version of the fill; a folder of
  // another version is filled anew.
  constexpr int kFillVersion = 2;
  {
    std::ifstream m(marker);
    double was = -1;
    int version = 0;
    filled = static_cast<bool>(m >> was >> version) && std::fabs(was - scale) < 1e-9 && version == kFillVersion;
  }
  if (!filled) {
    // Only a folder this program filled (at another scale), or an empty
    // one, is filled anew.
    if (!fs::is_empty(dataDir) && !fs::exists(marker))
      return error = dataDir + " holds something else: give an empty or new folder", false;
    for (const auto& e : fs::directory_iterator(dataDir)) fs::remove_all(e.path());
  }
  testsupport::StandIn server;
  TClient c;
  bool running = false;
  if (!filled) {
    if (!server.Start(dataDir)) return error = server.LastError(), false;
    if (!server.CreateFirstAdmin(kUser, kPassword)) return error = server.LastError(), false;
    if (!c.Open(server.Port(), error)) return false;
    running = true;
    std::fprintf(stderr, "filling %s at %.2f (%lld records)\n", dataDir.c_str(), scale,
                 static_cast<long long>(s.Records()));
    TFiller filler(c, s);
    if (!filler.Run(error, res.WritesPerSecond)) return false;
    std::ofstream(marker) << scale << " " << kFillVersion << "\n";
  }
  // A kept folder stays as filled: the requests (a login, the numbered
  // pallets, the settlement's locks) go to a copy of it.
  std::string runDir = dataDir;
  TRemovedAfter copy;
  if (o.Keep) {
    if (running) {
      c.Link.reset();
      c.Socket.reset();
      server.Stop();
      running = false;
    }
    runDir = dataDir + ".run";
    std::error_code ec;
    fs::remove_all(runDir, ec);
    copy.Path = runDir;
    fs::copy(dataDir, runDir, fs::copy_options::recursive, ec);
    if (ec) return error = "the kept folder could not be copied: " + ec.message(), false;
  }
  if (!running) {
    if (!server.Start(runDir)) return error = server.LastError(), false;
    if (!c.Open(server.Port(), error)) return false;
  }
  const pid_t pid = ServerPid();

  TFloor floor;
  if (!floor.Open(runDir, error)) return false;
  const TTables& T = c.T;
  const std::string main = kMain[0];
  const std::int32_t first = kFirstDay, last = kFirstDay + kDays + 60;
  // The grower with the most deliveries of the middle: the median grower
  // by delivery count among those who deliver the first main group.
  std::map<std::int32_t, std::int32_t> perGrower;
  floor.Scan<TLeveringRecord>(T.Levering, [&](std::int32_t, const TLeveringRecord& d) {
    if (d.Hovedgruppe.get() == main) ++perGrower[d.MedlemFp];
    return true;
  });
  std::vector<std::pair<std::int32_t, std::int32_t>> byCount;
  for (auto [g, n] : perGrower) byCount.push_back({n, g});
  std::sort(byCount.begin(), byCount.end());
  const std::int32_t grower = byCount.empty() ? 1 : byCount[byCount.size() / 2].second;

  auto peak = [&](const std::function<void()>& f) {
    if (pid <= 0 || !ResetPeak(pid)) return -1.0;
    f();
    return PeakMb(pid);
  };
  auto list = [&](const char* name, std::int32_t table, std::int16_t type, std::int16_t view,
                  std::int32_t l1, std::int32_t l2, std::int32_t l3, const std::string& filter,
                  const std::function<std::int64_t()>& floorRows) {
    TRow r;
    r.Name = name;
    TStrFpList lst;
    r.Server = Timed([&] {
      if (!c.Link->RequestList(table, type, view, 1, l1, l2, l3, filter, lst, false))
        r.Note = "the request failed";
    });
    r.MsServer = r.Server.Median;
    r.Lines = lst.Count();
    r.PeakMb = peak([&] { c.Link->RequestList(table, type, view, 1, l1, l2, l3, filter, lst, false); });
    std::int64_t n = 0;
    r.Floor = Timed([&] { n = floorRows(); });
    r.MsFloor = r.Floor.Median;
    if (n != lst.Count()) r.Note += "floor rows " + std::to_string(n);
    res.Rows.push_back(r);
    std::fprintf(stderr, "  %s: %d lines, %s\n", name, lst.Count(), Fmt(r.MsServer).c_str());
  };
  const std::string levFilter = "0000A||" + main;
  list("deliveries of the season, one main group", T.Levering, LeveringView::ListType,
       LeveringDeskView::All, 0, first, last, levFilter, [&] {
         return floor.Scan<TLeveringRecord>(T.Levering, [&](std::int32_t, const TLeveringRecord& d) {
           const auto day = static_cast<std::int32_t>(std::floor(d.LeveringsDato));
           return d.Hovedgruppe.get() == main && day >= first && day <= last;
         });
       });
  list("one grower's deliveries", T.Levering, LeveringView::ListType, LeveringDeskView::All, grower,
       first, last, "0000A||", [&] {
         return floor.Scan<TLeveringRecord>(T.Levering, [&](std::int32_t, const TLeveringRecord& d) {
           return d.MedlemFp == grower;
         });
       });
  list("sortings, one main group", T.Sortering, SorteringView::ListType, 1, 0, first, last, "||" + main,
       [&] {
         return floor.Scan<TSorteringRecord>(T.Sortering, [&](std::int32_t, const TSorteringRecord& x) {
           return x.Hovedgruppe.get() == main;
         });
       });
  // The screens as the menu opens them: the client's figures, and the list
  // request each screen sent timed again beside its floor (with the
  // duplicate-SSCC check the pallet overview sends after its list).
  {
    bench::TClientSession session;
    std::string why;
    if (!session.Open(server.Port(), kUser, kPassword, why)) return error = "the client: " + why, false;
    struct TScreen {
      const char* Item;
      const char* Name;
      std::function<std::int64_t(const TViewCtl&)> Floor;  // none: the client's figures only
      bool DuplicateCheck;
    };
    const TScreen screens[] = {
        {"MenuAlleLeveringer", "Alle leveringer", nullptr, false},
        {"MenuVisSortert", "Sortert - oversikt", nullptr, false},
        {"MenuPalleOversikt", "pallets in store (\"Oversikt paller på lager\")",
         [&](const TViewCtl& r) { return StoreFloor(floor, T, r); }, true},
        {"MenuFakturaOversikt", "invoices (\"Fakturaoversikt\")",
         [&](const TViewCtl& r) { return InvoiceFloor(floor, T, r); }, false},
    };
    const std::map<std::string, std::int32_t> tableNo = {
        {"Levering", T.Levering}, {"Sortering", T.Sortering}, {"Palle", T.Palle}, {"Faktura", T.Faktura}};
    for (const TScreen& x : screens) {
      TScreenRow sr;
      sr.Name = std::string(x.Name) + " (" + x.Item + ")";
      std::vector<bench::TScreenOpening> openings;
      for (int i = 0; i < 3; ++i) openings.push_back(session.OpenFromMenu(x.Item));
      auto times = [&](qint64 bench::TScreenOpening::*m) {
        std::vector<double> v;
        for (const auto& f : openings) v.push_back(static_cast<double>(f.*m));
        std::sort(v.begin(), v.end());
        return TTimes{v.front(), v[1], v.back()};
      };
      sr.ToWindow = times(&bench::TScreenOpening::ToWindow);
      sr.ToList = times(&bench::TScreenOpening::ToList);
      sr.PaintGap = times(&bench::TScreenOpening::PaintGap);
      sr.Lines = openings.back().Lines;
      res.Screens.push_back(sr);
      const bench::TScreenOpening& opened = openings.back();
      std::fprintf(stderr, "  %s: %d lines, window %s, paint gap %s\n", x.Item, sr.Lines,
                   Fmt(sr.ToWindow.Median).c_str(), Fmt(sr.PaintGap.Median).c_str());
      if (!x.Floor) continue;
      TRow r;
      r.Name = std::string(x.Name) + ", the screen's list " + opened.Table + " " +
               std::to_string(opened.Request.ViewType) + "/" + std::to_string(opened.Request.OversiktNr) +
               (x.DuplicateCheck ? " and its duplicate-SSCC check" : "");
      const auto no = tableNo.find(opened.Table);
      if (!opened.Opened || no == tableNo.end()) {
        r.Note = "the screen did not open";
        res.Rows.push_back(r);
        continue;
      }
      const TViewCtl& q = opened.Request;
      TStrFpList lst;
      std::string fps, answer;
      auto request = [&] {
        if (!c.Link->RequestList(no->second, q.ViewType, static_cast<std::int16_t>(q.OversiktNr), q.RecMask,
                                 q.L1, q.L2, q.L3, q.AStr, lst, false))
          r.Note = "the request failed";
      };
      auto check = [&] {
        fps.clear();
        for (std::int32_t i = 0; i < lst.Count(); ++i) {
          if (lst.GetFp(i) <= 0) continue;
          if (!fps.empty()) fps += ",";
          fps += std::to_string(lst.GetFp(i));
        }
        answer = fps;
        c.Link->QueryS1(no->second, PalleFn::DuplicatedSscc, answer);
      };
      r.Server = Timed([&] {
        request();
        if (x.DuplicateCheck) check();
      });
      r.MsServer = r.Server.Median;
      r.Lines = lst.Count();
      std::int64_t n = 0;
      r.Floor = Timed([&] { n = x.Floor(q); });
      r.MsFloor = r.Floor.Median;
      if (n != lst.Count()) r.Note += "floor rows " + std::to_string(n) + "; ";
      if (x.DuplicateCheck) {
        const TTimes alone = Timed(request);
        const TTimes checked = Timed(check);
        r.Note += "the list alone " + Fmt(alone.Median) + ", the check alone " + Fmt(checked.Median) + "; ";
      }
      // The server's memory for the list beside the reply's size (the
      // lines' texts and their record numbers).
      const double before = pid > 0 ? RssMb(pid) : -1;
      r.PeakMb = peak(request);
      double reply = 0;
      for (std::int32_t i = 0; i < lst.Count(); ++i) reply += static_cast<double>(lst.LineTextView(i).size() + 11);
      char mem[160];
      std::snprintf(mem, sizeof mem, "the server grew by %.1f MB for a reply of %.1f MB; ",
                    before >= 0 && r.PeakMb >= 0 ? r.PeakMb - before : -1.0, reply / 1048576.0);
      r.Note += mem;
      r.Note += "filter \"" + q.AStr + "\", L1..L3 " + std::to_string(q.L1) + ", " + std::to_string(q.L2) +
                ", " + std::to_string(q.L3);
      res.Rows.push_back(r);
      std::fprintf(stderr, "  %s: %d lines, %s\n", r.Name.c_str(), lst.Count(), Fmt(r.MsServer).c_str());
    }
  }
  // Growers to settle: the floor reads the main group's deliveries and
  // sortings the list is made of.
  list("growers to settle, list 1021", T.Medlem, AvreknListType, 1001, 0, first, last, "||" + main + "|||",
       [&] {
         std::map<std::int32_t, int> g;
         floor.Scan<TLeveringRecord>(T.Levering, [&](std::int32_t, const TLeveringRecord& d) {
           if (d.HjemmePakket && d.Hovedgruppe.get() == main) g[d.MedlemFp] = 1;
           return false;
         });
         floor.Scan<TSorteringRecord>(T.Sortering, [&](std::int32_t, const TSorteringRecord& x) {
           if (x.Hovedgruppe.get() == main) g[x.MedlemFp] = 1;
           return false;
         });
         return static_cast<std::int64_t>(g.size());
       });

  // One grower's settlement (2011), beside reading that grower's rows.
  {
    TRow r;
    r.Name = "settlement of one grower (2011)";
    std::int32_t lines = 0;
    bool ok = true;
    r.Server = Timed([&] { ok = Settle(*c.Link, T.Medlem, grower, lines) && ok; });
    r.MsServer = r.Server.Median;
    r.Lines = lines;
    r.PeakMb = peak([&] { Settle(*c.Link, T.Medlem, grower, lines); });
    r.Floor = Timed([&] {
      floor.Scan<TLeveringRecord>(T.Levering, [&](std::int32_t, const TLeveringRecord& d) {
        return d.MedlemFp == grower && d.Hovedgruppe.get() == main;
      });
      floor.Scan<TSorteringRecord>(T.Sortering, [&](std::int32_t, const TSorteringRecord& x) {
        return x.MedlemFp == grower && x.Hovedgruppe.get() == main;
      });
    });
    r.MsFloor = r.Floor.Median;
    if (!ok) r.Note = "refused";
    res.Rows.push_back(r);
    std::fprintf(stderr, "  settlement of one grower: %d lines, %s\n", lines, Fmt(r.MsServer).c_str());
  }

  // One new pallet numbered by the server.
  {
    TRow r;
    r.Name = "one new pallet numbered by the server";
    double total = 0;
    int runs = 5;
    for (int i = 0; i < runs; ++i) {
      auto p = Zeroed<TPalleRecord>();
      p.DatoLaget = kFirstDay + kDays;
      const auto t = Clock::now();
      if (!c.Link->WriteRecord(T.Palle, &p, PalleRecordSize, kWriteEndEdit)) r.Note = "write refused";
      total += Ms(Clock::now() - t);
      if (p.PalleNr <= 0) r.Note = "no number given";
    }
    r.MsServer = total / runs;
    res.Rows.push_back(r);
  }

  // A second client that reads random delivery records at a client's pace
  // until Done, each read's time in Times.
  auto readBeside = [&](std::uint64_t Seed, const std::atomic<bool>& Done, std::vector<double>& Times,
                        std::string& Error) {
    TClient r2;
    if (!r2.Open(server.Port(), Error)) return;
    TRandom rnd{Seed};
    std::vector<std::uint8_t> rec(LeveringRecordSize);
    while (!Done.load()) {
      const auto fp = static_cast<std::int32_t>(1 + rnd.Below(static_cast<std::uint32_t>(s.Deliveries)));
      const auto t = Clock::now();
      r2.Link->ReadRecord(r2.T.Levering, fp, kReadPlain, rec.data(), LeveringRecordSize);
      Times.push_back(Ms(Clock::now() - t));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };

  // Settlement of all growers: a sample of N growers spread over the
  // delivery counts, extrapolated by their mean to every grower; a second
  // client reads delivery records all the while.
  std::vector<double> reads;
  {
    const int n = std::min<int>(o.Sample, static_cast<int>(byCount.size()));
    std::vector<std::int32_t> sample;
    for (int i = 0; i < n; ++i) sample.push_back(byCount[byCount.size() * static_cast<std::size_t>(i) / n].second);
    std::atomic<bool> done{false};
    std::string readerError;
    std::thread reader([&] { readBeside(7, done, reads, readerError); });
    const auto t = Clock::now();
    std::int32_t lines = 0;
    for (std::int32_t g : sample) Settle(*c.Link, T.Medlem, g, lines);
    const double ms = Ms(Clock::now() - t);
    done = true;
    reader.join();
    TRow r;
    r.Name = "settlement of all growers";
    r.MsServer = n > 0 ? ms / n * static_cast<double>(byCount.size()) : -1;
    r.Lines = static_cast<double>(byCount.size());
    r.Note = "the main group's growers; extrapolated from " + std::to_string(n) + " growers (" + Fmt(ms) +
             ") spread over their delivery counts";
    res.Rows.push_back(r);
    TRow l;
    l.Name = "second client's record read during it (max / p99)";
    l.MsServer = reads.empty() ? -1 : *std::max_element(reads.begin(), reads.end());
    l.NoFloor = true;
    l.Note = "p99 " + Fmt(Percentile(reads, 0.99)) + " over " + std::to_string(reads.size()) + " reads" +
             (readerError.empty() ? "" : ", " + readerError);
    res.Rows.push_back(l);
  }

  // Back-to-back locking lists of the settlement (list 1021 with "S": one
  // grower's records locked under a settlement number) beside a second
  // client that reads delivery records all the while: the second client's
  // longest wait is the figure (it should stay under 100 ms). The locks are
  // removed again afterwards (2027), so that a kept folder stays as filled.
  {
    std::atomic<bool> done{false};
    std::vector<double> waits;
    std::string readerError;
    std::thread reader([&] { readBeside(11, done, waits, readerError); });
    const std::string lockFilter = "S||" + main + "|990001||";
    std::vector<double> lists;
    TStrFpList lst;
    const auto until = Clock::now() + std::chrono::seconds(std::max(5, o.MixSeconds));
    while (Clock::now() < until) {
      const auto t = Clock::now();
      if (!c.Link->RequestList(T.Medlem, AvreknListType, 1001, 1, grower, first, last, lockFilter, lst, false))
        break;
      lists.push_back(Ms(Clock::now() - t));
    }
    done = true;
    reader.join();
    std::int32_t unlocked = 0;
    std::string group = main;
    c.Link->QueryS1I1(T.Medlem, AvreknUnlock, group, unlocked);
    TRow l;
    l.Name = "second client's longest wait beside back-to-back locking lists (max / p99)";
    l.MsServer = waits.empty() ? -1 : *std::max_element(waits.begin(), waits.end());
    l.Lines = static_cast<double>(lists.size());
    l.NoFloor = true;
    double mean = 0;
    for (double x : lists) mean += x;
    if (!lists.empty()) mean /= static_cast<double>(lists.size());
    l.Note = "p99 " + Fmt(Percentile(waits, 0.99)) + " over " + std::to_string(waits.size()) +
             " reads; the lines column holds the locking lists, each " + Fmt(mean) + " on average" +
             (readerError.empty() ? "" : ", " + readerError);
    res.Rows.push_back(l);
    std::fprintf(stderr, "  beside locking lists: longest wait %s\n", Fmt(l.MsServer).c_str());
  }

  // The 20-client mix: record reads, lists at 15 % (one grower's
  // deliveries, the list the office opens most); then its baseline, the
  // same mix without lists (record reads only).
  auto mix = [&](int listPercent, const std::string& name) {
    constexpr int kClients = 20;
    std::atomic<bool> stop{false};
    std::vector<std::vector<double>> times(kClients);
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int i = 0; i < kClients; ++i)
      threads.emplace_back([&, i] {
        TClient k;
        std::string e;
        if (!k.Open(server.Port(), e)) {
          ++failed;
          return;
        }
        TRandom rnd{static_cast<std::uint64_t>(100 + i)};
        std::vector<std::uint8_t> rec(LeveringRecordSize);
        TStrFpList lst;
        while (!stop.load()) {
          const auto t = Clock::now();
          if (rnd.Below(100) < static_cast<std::uint32_t>(listPercent)) {
            const std::int32_t g = byCount[rnd.Below(static_cast<std::uint32_t>(byCount.size()))].second;
            k.Link->RequestList(k.T.Levering, LeveringView::ListType, LeveringDeskView::All, 1, g, first,
                                last, "0000A||", lst, false);
          } else {
            const auto fp = static_cast<std::int32_t>(1 + rnd.Below(static_cast<std::uint32_t>(s.Deliveries)));
            k.Link->ReadRecord(k.T.Levering, fp, kReadPlain, rec.data(), LeveringRecordSize);
          }
          times[static_cast<std::size_t>(i)].push_back(Ms(Clock::now() - t));
        }
      });
    std::this_thread::sleep_for(std::chrono::seconds(o.MixSeconds));
    stop = true;
    for (auto& t : threads) t.join();
    std::vector<double> all;
    for (auto& v : times) all.insert(all.end(), v.begin(), v.end());
    TRow r;
    r.Name = name;
    r.Lines = all.size() / static_cast<double>(o.MixSeconds);
    r.MsServer = Percentile(all, 0.99);
    r.NoFloor = true;
    r.Note = "the lines column holds requests/s, the server column p99" +
             (failed > 0 ? ", " + std::to_string(failed.load()) + " clients could not log in" : std::string());
    return r;
  };
  res.Rows.push_back(mix(15, "20 clients, lists at 15 % (requests/s; p99)"));
  TRow baseline = mix(0, "the same 20 clients without lists (requests/s; p99)");
  baseline.Note += "; the mix with lists serves " +
                   Fmt2(baseline.Lines > 0 ? res.Rows.back().Lines / baseline.Lines * 100 : 0) +
                   " % of this rate";
  res.Rows.push_back(baseline);
  server.Stop();
  return true;
}

void Print(const TResult& r) {
  std::printf("\nSeason at %.0f %%", r.Scale * 100);
  if (r.WritesPerSecond > 0) std::printf(" — writes through the protocol: %.0f records/s", r.WritesPerSecond);
  std::printf("\n\n| request | lines | server | floor | ratio | server peak | note |\n|---|---|---|---|---|---|---|\n");
  // A median with its range when the row was timed three times.
  auto timed = [](double ms, const TTimes& t) {
    if (t.Median < 0) return Fmt(ms);
    return Fmt(t.Median) + " (" + Fmt(t.Min) + "–" + Fmt(t.Max) + ")";
  };
  for (const TRow& x : r.Rows) {
    char ratio[32] = "—", mem[32] = "—", lines[32] = "—";
    if (!x.NoFloor && x.MsServer > 0 && x.MsFloor > 0) std::snprintf(ratio, sizeof ratio, "%.2f", x.MsServer / x.MsFloor);
    if (x.PeakMb > 0) std::snprintf(mem, sizeof mem, "%.0f MB", x.PeakMb);
    if (x.Lines >= 0) std::snprintf(lines, sizeof lines, "%.0f", x.Lines);
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", x.Name.c_str(), lines,
                timed(x.MsServer, x.Server).c_str(), timed(x.MsFloor, x.Floor).c_str(), ratio, mem,
                x.Note.c_str());
  }
  if (!r.Screens.empty()) {
    std::printf("\n| screen (menu item) | lines | to window | to list | longest paint gap |\n"
                "|---|---|---|---|---|\n");
    for (const TScreenRow& x : r.Screens)
      std::printf("| %s | %d | %s | %s | %s |\n", x.Name.c_str(), x.Lines, timed(0, x.ToWindow).c_str(),
                  timed(0, x.ToList).c_str(), timed(0, x.PaintGap).c_str());
    std::printf("(each the median of three openings and their range; the window is to show within "
                "300 ms, the paint gap to stay within 100 ms)\n");
  }
  std::fflush(stdout);
}

void PrintCompare(const TResult& a, const TResult& b) {
  std::printf("\n| request | %.0f %% | %.0f %% | growth |\n|---|---|---|---|\n", a.Scale * 100, b.Scale * 100);
  for (std::size_t i = 0; i < a.Rows.size() && i < b.Rows.size(); ++i) {
    char g[32] = "—";
    if (a.Rows[i].MsServer > 0 && b.Rows[i].MsServer > 0)
      std::snprintf(g, sizeof g, "×%.1f", b.Rows[i].MsServer / a.Rows[i].MsServer);
    std::printf("| %s | %s | %s | %s |\n", a.Rows[i].Name.c_str(), Fmt(a.Rows[i].MsServer).c_str(),
                Fmt(b.Rows[i].MsServer).c_str(), g);
  }
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--scale") o.Scales = {std::atof(next().c_str())};
    else if (a == "--compare") {
      o.Scales.clear();
      std::stringstream ss(next());
      std::string part;
      while (std::getline(ss, part, ',')) o.Scales.push_back(std::atof(part.c_str()));
    } else if (a == "--data") o.Data = next();
    else if (a == "--keep") o.Keep = true;
    else if (a == "--sample") o.Sample = std::max(1, std::atoi(next().c_str()));
    else if (a == "--mix-seconds") o.MixSeconds = std::max(1, std::atoi(next().c_str()));
    else {
      std::fprintf(stderr, "usage: season_bench [--scale F] [--compare F1,F2] [--data DIR] [--keep] "
                           "[--sample N] [--mix-seconds S]\n");
      return 2;
    }
  }
  for (double f : o.Scales)
    if (!(f > 0 && f <= 2)) {
      std::fprintf(stderr, "a scale lies between 0 and 2\n");
      return 2;
    }
  // The screens open offscreen unless a display is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetCurrentUserDefaults();
  SetVersionDefaults();
  CurrentLan = 2;
  CurrentUser.CompressionLevel = 2;
  testsupport::TempWorkFolder work;
  std::string base = o.Data;
  bool temporary = false;
  if (base.empty()) {
    base = (fs::temp_directory_path() / "brim-season-XXXXXX").string();
    if (!mkdtemp(base.data())) return 1;
    temporary = true;
  }
  std::vector<TResult> results;
  for (double f : o.Scales) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%g", f);
    const std::string dir = o.Scales.size() > 1 ? base + suffix : base + (temporary ? "/data" : "");
    TResult r;
    std::string error;
    if (!RunScale(o, f, dir, r, error)) {
      std::fprintf(stderr, "season_bench at %g: %s\n", f, error.c_str());
      return 1;
    }
    Print(r);
    results.push_back(r);
    if (!o.Keep && !temporary) fs::remove_all(dir);
  }
  if (results.size() == 2) PrintCompare(results[0], results[1]);
  if (temporary) fs::remove_all(base);
  return 0;
}
