#pragma once
// What the settlement tests write and read the same way: growers, main
// groups, codes and out-prices saved through their tables, the system
// settings changed through the link, cleared records, and the golden files
// beside the tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "codes/records/FKRecord.h"
#include "foundation/entity/dBView.h"
#include "foundation/net/dBLink.h"
#include "members/records/MedlemRecord.h"
#include "products/records/FruktUtPrisRecord.h"
#include "shell/records/ServerFunctions.h"
#include "shell/records/SystemConfigRecord.h"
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
