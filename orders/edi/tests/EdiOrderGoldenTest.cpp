// Each sample message in data/ is read through the order model and the
// account of every header query and line (with what went to the debug
// error hook) is compared byte for byte with the kept account beside it
// (<name>.txt). BRIM_UPDATE_GOLDEN=1 writes the accounts anew; read them
// through before keeping them.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/uLogging.h"
#include "orders/edi/Dedip2Order.h"
#include "orders/edi/EdiOrder.h"
#include "orders/edi/EdiOrderDump.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// How a sample is read: through the format choice, as a ZADO message (the
// workbench decides that), or straight with the Dedip2 XML reader (for a
// document the format choice does not take).
enum class TReadAs { Choice, Zado, Dedip2 };

std::string Account(const std::string& text, TReadAs how) {
  std::vector<std::string> errors;
  SetDebugErrorSink([&](const std::string& e) { errors.push_back(e); });
  std::string out;
  if (how == TReadAs::Dedip2) {
    const TEDI_Order_Dedip2_XML reader(text);
    out = "Reader: Dedip2 XML\n" + EdiOrderDumpText(reader);
  } else {
    const TEDI_Order order = how == TReadAs::Zado ? TEDI_Order::CreateZADO(text) : TEDI_Order(text);
    out = EdiOrderDumpText(order);
  }
  SetDebugErrorSink(nullptr);
  for (const std::string& e : errors) out += "DebugError: " + e + "\n";
  return out;
}

struct TGoldenCase {
  const char* File;
  TReadAs How;
};

// The case by its file, so that test names stay the same from run to run.
void PrintTo(const TGoldenCase& c, std::ostream* os) {
  *os << c.File << (c.How == TReadAs::Dedip2 ? " (Dedip2 XML reader)" : "");
}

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
  const std::string account = Account(text, GetParam().How);
  // The same text read again gives the same account.
  EXPECT_EQ(account, Account(text, GetParam().How));

  const std::string kept = dir + "/" + file.substr(0, file.rfind('.')) +
                           (GetParam().How == TReadAs::Dedip2 ? "_reader.txt" : ".txt");
  if (std::getenv("BRIM_UPDATE_GOLDEN")) {
    std::ofstream(kept, std::ios::binary) << account;
    GTEST_SKIP() << "written " << kept;
  }
  EXPECT_EQ(account, ReadFile(kept)) << file;
}

const TGoldenCase kCases[] = {
    {"edifact_order.edi", TReadAs::Choice},
    {"edifact_release.edi", TReadAs::Choice},
    {"edifact_una.edi", TReadAs::Choice},
    {"edifact_lin_without_pia.edi", TReadAs::Choice},
    {"edifact_rush.edi", TReadAs::Choice},
    {"edifact_response_ac.edi", TReadAs::Choice},
    {"edifact_response_ae.edi", TReadAs::Choice},
    {"edifact_response_na.edi", TReadAs::Choice},
    {"edifact_count_mismatch.edi", TReadAs::Choice},
    {"edifact_missing_sections.edi", TReadAs::Choice},
    {"edifact_lowercase.edi", TReadAs::Choice},
    {"dedip2_order.xml", TReadAs::Choice},
    {"dedip2_rush_ae.xml", TReadAs::Choice},
    {"dedip2_response_ac.xml", TReadAs::Choice},
    {"dedip2_response_na.xml", TReadAs::Choice},
    {"dedip2_count_mismatch.xml", TReadAs::Choice},
    {"dedip2_missing_header.xml", TReadAs::Choice},
    {"dedip2_missing_header.xml", TReadAs::Dedip2},
    {"dedip2_missing_sections.xml", TReadAs::Choice},
    {"zado_order_add.xml", TReadAs::Zado},
    {"zado_order_change.xml", TReadAs::Zado},
    {"zado_order_delete.xml", TReadAs::Zado},
    {"zado_goods_add.xml", TReadAs::Zado},
    {"zado_goods_change.xml", TReadAs::Zado},
    {"zado_goods_delete.xml", TReadAs::Zado},
    {"zado_lowercase_lines.xml", TReadAs::Zado},
};

std::string CaseName(const ::testing::TestParamInfo<TGoldenCase>& info) {
  std::string name = info.param.File;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return info.param.How == TReadAs::Dedip2 ? name + "_reader" : name;
}

INSTANTIATE_TEST_SUITE_P(Messages, EdiOrderGolden, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
