#pragma once
// What the settlement tests write and read the same way: growers, main
// groups, codes and out-prices saved through their tables, the system
// settings changed through the link, cleared records, and the golden files
// beside the tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/dBView.h"
#include "foundation/net/dBLink.h"
#include "records/members/MedlemRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/settlement/AvreknRecords.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/shell/UserRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/output/MyInternalFTP.h"

namespace settlementtest {

// The folder of the golden files: beside this source, or found upwards
// from the working folder.
inline std::filesystem::path GoldenDir() {
  namespace fs = std::filesystem;
  const fs::path here = fs::path(__FILE__).parent_path() / "golden";
  if (fs::is_directory(here)) return here;
  for (fs::path p = fs::current_path(); !p.empty(); p = p.parent_path()) {
    if (fs::is_directory(p / "settlement/tests/golden")) return p / "settlement/tests/golden";
    if (p == p.parent_path()) break;
  }
  return here;
}

inline std::string ReadBytes(const std::filesystem::path& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A record of all zero bytes.
template <class T>
T Cleared() {
  T r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  return r;
}

// The value of type T at Offset of a record's stored bytes (0 past the end).
template <class T>
T ValueAt(const std::vector<std::uint8_t>& Bytes, std::size_t Offset) {
  T v{};
  if (Offset + sizeof v <= Bytes.size()) std::memcpy(&v, Bytes.data() + Offset, sizeof v);
  return v;
}

// A grower (member type "PRODUSENT") saved; More changes the record
// first; its record number.
inline std::int32_t WriteProducer(TdbView& Members, std::int32_t Nr, const char* Last,
                                  const char* First,
                                  const std::function<void(TMedlemRecord&)>& More = nullptr) {
  TMedlemRecord m;
  Members.InitRecord(&m);
  m.MedlemsNr = Nr;
  m.EtterNavn.set(Last);
  m.ForNavn.set(First);
  m.MedlemType.set("PRODUSENT");
  if (More) More(m);
  std::string line;
  EXPECT_TRUE(Members.SaveRecord(&m, 1, line));
  return m.Header.RecNo;
}

// A main group ("F1") with 15 % VAT saved; More changes the record first.
inline void WriteMainGroup(TdbView& Codes, const char* Group,
                           const std::function<void(TFKRecord&)>& More = nullptr) {
  TFKRecord r;
  Codes.InitRecord(&r);
  r.Category.set("F1");
  r.Code.set(Group);
  r.Name.set(Group);
  r.Real211 = 15.0;
  if (More) More(r);
  std::string line;
  ASSERT_TRUE(Codes.SaveRecord(&r, 1, line));
}

// A code of Category under the main group Master saved.
inline void WriteSubCode(TdbView& Codes, const char* Category, const char* Value,
                         const char* Master) {
  TFKRecord r;
  Codes.InitRecord(&r);
  r.Category.set(Category);
  r.Code.set(Value);
  r.Name.set(Value);
  r.MasterCategory.set("F1");
  r.MasterCode.set(Master);
  std::string line;
  ASSERT_TRUE(Codes.SaveRecord(&r, 1, line));
}

// An out-price "Klasse 1" from day 1 with the base price Base saved; More
// changes the record first; its record number.
inline std::int32_t WritePrice(TdbView& Prices, const char* Main, const char* Sub, double Base,
                               const std::function<void(TFruktUtPrisRecord&)>& More = nullptr) {
  TFruktUtPrisRecord r;
  Prices.InitRecord(&r);
  r.Hovedgruppe.set(Main);
  r.Undergruppe.set(Sub);
  r.PrisGruppeNavn.set("Klasse 1");
  r.DatoFra = 1;
  r.Grunnpris = Base;
  if (More) More(r);
  std::string line;
  EXPECT_TRUE(Prices.SaveRecord(&r, 1, line));
  return r.Header.RecNo;
}

// A delivery of Kg kilos of Main/Sub, note number Nr, on Day (at 0.4 of
// the day) at full price adjustment, home-packed or not; More changes the
// record first; its record number.
inline std::int32_t WriteDelivery(TdbView& Deliveries, std::int32_t Member,
                                  std::int32_t MemberNo, std::int32_t Nr, std::int32_t Day,
                                  const char* Main, const char* Sub, double Kg, bool HomePacked,
                                  const std::function<void(TLeveringRecord&)>& More = nullptr) {
  auto d = std::make_unique<TLeveringRecord>();
  Deliveries.InitRecord(d.get());
  d->MedlemFp = Member;
  d->MedlemNr = MemberNo;
  d->LeveringNr = Nr;
  d->LeveringsDato = Day + 0.4;
  d->Hovedgruppe.set(Main);
  d->Undergruppe.set(Sub);
  d->KgVegd = Kg;
  d->HjemmePakket = HomePacked ? 1 : 0;
  d->PrisJustering = 100;
  if (More) More(*d);
  std::string line;
  EXPECT_TRUE(Deliveries.SaveRecord(d.get(), 1, line));
  return d->Header.RecNo;
}

// A sorting of "EPLE"/Sub on Day: Kg1 kilos of "Klasse 1" (class 1) and
// KgUtkast of "Utkast" (class 13); More changes the record first; its
// record number.
inline std::int32_t WriteSorting(TdbView& Sortings, std::int32_t Member, std::int32_t MemberNo,
                                 std::int32_t Day, const char* Sub, double Kg1, double KgUtkast,
                                 const std::function<void(TSorteringRecord&)>& More = nullptr) {
  auto s = std::make_unique<TSorteringRecord>();
  Sortings.InitRecord(s.get());
  s->MedlemFp = Member;
  s->MedlemsNr = MemberNo;
  s->Dato = Day;
  s->Hovedgruppe.set("EPLE");
  s->Undergruppe.set(Sub);
  s->Utgang[0].PrisGruppeNavn.set("Klasse 1");
  s->Utgang[0].Kg = static_cast<float>(Kg1);
  s->Utgang[0].Klasse = 1;
  s->Utgang[1].PrisGruppeNavn.set("Utkast");
  s->Utgang[1].Kg = static_cast<float>(KgUtkast);
  s->Utgang[1].Klasse = 13;
  s->KgSortert = Kg1 + KgUtkast;
  if (More) More(*s);
  std::string line;
  EXPECT_TRUE(Sortings.SaveRecord(s.get(), 1, line));
  return s->Header.RecNo;
}

// A login of the level given, written straight into the users' table
// (table number Users); More changes the record first.
inline void WriteUser(TLink& Link, std::int32_t Users, const char* Code, const char* Password,
                      std::int32_t Level,
                      const std::function<void(TUserRecord&)>& More = nullptr) {
  auto u = std::make_unique<TUserRecord>();
  std::memset(static_cast<void*>(u.get()), 0, sizeof(TUserRecord));
  u->Header.Flags = 1;
  u->Code.set(Code);
  u->Password.set(Password);
  u->Name.set(Code);
  u->Level = Level;
  if (More) More(*u);
  ASSERT_TRUE(Link.WriteRecord(Users, u.get(), sizeof *u, 1));
}

// The stored bytes of a record, as the server keeps them.
inline std::vector<std::uint8_t> ReadRaw(TLink& Link, TdbView& Table, std::int32_t Fp) {
  std::vector<std::uint8_t> b(static_cast<std::size_t>(Table.RecordSize), 0);
  EXPECT_TRUE(Link.ReadRecord(Table.TableNo, Fp, 0, b.data(), Table.RecordSize)) << Fp;
  return b;
}

// A settlement request for one member of all subgroups of Main, from 30
// days before Day to 30 days after (language 1, the base price part) in
// the run mode Modus.
inline TAvreknParam AllSubgroupsRequest(const char* Main, std::int32_t Member, std::int32_t Day,
                                        std::int32_t Modus) {
  TAvreknParam p;
  std::memset(&p, 0, sizeof p);
  p.HovedGruppe.set(Main);
  p.Alltid1 = 1;
  std::strcpy(p.UnderGrupper, "\t");
  p.AlleUnderGrupper = 1;
  p.FraDato = Day - 30;
  p.TilDato = Day + 30;
  p.MedlemFp = Member;
  p.Spraak = 1;
  p.En4191 = p.En4192 = 1;
  p.PrisDeler[AvreknPrisDel::GrunnPris] = 1;
  p.Modus = Modus;
  return p;
}

// A settlement reply as the server sends it: Header, then Lines result
// lines and Extras extra lines (each cleared, then filled by Line or Extra
// with its index), then Tail bytes of Fill.
inline std::vector<std::uint8_t> ReplyBytes(const TAvreknHeader& Header, int Lines,
                                            const std::function<void(int, TAvreknLinje&)>& Line,
                                            int Extras,
                                            const std::function<void(int, TAvreknTrekk&)>& Extra,
                                            std::size_t Tail, std::uint8_t Fill) {
  std::vector<std::uint8_t> out(sizeof Header);
  std::memcpy(out.data(), &Header, sizeof Header);
  for (int i = 0; i < Lines; ++i) {
    TAvreknLinje l;
    std::memset(&l, 0, sizeof l);
    Line(i, l);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&l);
    out.insert(out.end(), b, b + sizeof l);
  }
  for (int i = 0; i < Extras; ++i) {
    TAvreknTrekk t;
    std::memset(&t, 0, sizeof t);
    Extra(i, t);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&t);
    out.insert(out.end(), b, b + sizeof t);
  }
  out.resize(out.size() + Tail, Fill);
  return out;
}

// The system settings read through the link, changed and saved back.
inline void EditSystemConfig(const std::function<void(TSystemConfigRecord&)>& Change) {
  auto c = std::make_unique<TSystemConfigRecord>();
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                     static_cast<std::int32_t>(sizeof *c)));
  Change(*c);
  ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                     static_cast<std::int32_t>(sizeof *c)));
}

// An upload to a peer on this machine: switched on, the user and password
// given, the folder "TMP".
inline void SetLoopbackUpload(TExportUpload& Up, std::int32_t Port, const char* User,
                              const char* Password) {
  Up.Export = 1;
  Up.Server.set("127.0.0.1");
  Up.Port = Port;
  Up.User.set(User);
  Up.PassWd.set(Password);
  Up.HomeDir.set("TMP");
}

// Every upload window below Form: its log must not show Password; then it
// is closed.
inline void CloseUploadWindowsHiding(QWidget& Form, const std::string& Password) {
  for (auto* w : Form.findChildren<TMyInternalFTP*>()) {
    EXPECT_EQ(w->LogText().find(Password), std::string::npos);
    w->close();
  }
  QApplication::processEvents();
}

}  // namespace settlementtest
