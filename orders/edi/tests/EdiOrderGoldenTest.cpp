// Each sample message in data/ is read through the order model and the
// account of every header query and line (with what went to the debug
// error hook) is compared byte for byte with the kept account beside it
// (<name>.txt). BRIM_UPDATE_GOLDEN=1 writes the accounts anew; read them
// through before keeping them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/uLogging.h"
#include "orders/edi/EdiOrder.h"
#include "orders/edi/EdiOrderDump.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The account of a message as the workbench reads it: through the format
// choice, or as a ZADO message when the caller says so.
std::string Account(const std::string& text, bool zado) {
  std::vector<std::string> errors;
  SetDebugErrorSink([&](const std::string& e) { errors.push_back(e); });
  std::string out;
  {
    const TEDI_Order order = zado ? TEDI_Order::CreateZADO(text) : TEDI_Order(text);
    out = EdiOrderDumpText(order);
  }
  SetDebugErrorSink(nullptr);
  for (const std::string& e : errors) out += "DebugError: " + e + "\n";
  return out;
}

struct TGoldenCase {
  const char* File;
  bool Zado;
};

class EdiOrderGolden : public ::testing::TestWithParam<TGoldenCase> {
 protected:
  void SetUp() override {
    SystemFormat().DecimalSeparator = ',';
    CurrentLan = LanBokmal;
  }
};

TEST_P(EdiOrderGolden, ReadsAsKept) {
  const std::string dir = EDI_TEST_DATA;
  const std::string file = GetParam().File;
  const std::string text = ReadFile(dir + "/" + file);
  ASSERT_FALSE(text.empty()) << file;
  const std::string account = Account(text, GetParam().Zado);
  // The same text read again gives the same account.
  EXPECT_EQ(account, Account(text, GetParam().Zado));

  const std::string kept = dir + "/" + file.substr(0, file.rfind('.')) + ".txt";
  if (std::getenv("BRIM_UPDATE_GOLDEN")) {
    std::ofstream(kept, std::ios::binary) << account;
    GTEST_SKIP() << "written " << kept;
  }
  EXPECT_EQ(account, ReadFile(kept)) << file;
}

const TGoldenCase kCases[] = {
    {"edifact_order.edi", false},
    {"edifact_release.edi", false},
    {"edifact_una.edi", false},
    {"edifact_lin_without_pia.edi", false},
    {"edifact_rush.edi", false},
    {"edifact_response_ac.edi", false},
    {"edifact_response_ae.edi", false},
    {"edifact_response_na.edi", false},
    {"edifact_count_mismatch.edi", false},
    {"edifact_missing_sections.edi", false},
    {"edifact_lowercase.edi", false},
    {"dedip2_order.xml", false},
    {"dedip2_rush_ae.xml", false},
    {"dedip2_response_ac.xml", false},
    {"dedip2_response_na.xml", false},
    {"dedip2_count_mismatch.xml", false},
    {"dedip2_missing_header.xml", false},
    {"dedip2_missing_sections.xml", false},
    {"zado_order_add.xml", true},
    {"zado_order_change.xml", true},
    {"zado_order_delete.xml", true},
    {"zado_goods_add.xml", true},
    {"zado_goods_change.xml", true},
    {"zado_goods_delete.xml", true},
    {"zado_lowercase_lines.xml", true},
};

std::string CaseName(const ::testing::TestParamInfo<TGoldenCase>& info) {
  std::string name = info.param.File;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Messages, EdiOrderGolden, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
