// The order response to a received order, compared byte for byte with the
// kept examples in data/ordrsp/: an order delivered as ordered, a line
// reduced from 10 to 6 with a rest date, and a line whose item was
// replaced, each as EDIFACT ORDRSP and as EAN-NOR XML. BRIM_UPDATE_GOLDEN=1
// writes the examples anew; read them through before keeping them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/lib/MyTime.h"
#include "orders/edi/OrderResponse.h"

namespace {

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Data(const std::string& Name) { return std::string(EDI_TEST_DATA) + "/" + Name; }

// The stored message: its requested delivery date and order number.
std::unique_ptr<TEDIRecord> Message() {
  auto m = std::make_unique<TEDIRecord>();
  std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
  m->Header.RecNo = 41;
  m->DeliveryDate = EncodeDateValue(2024, 1, 20) + 0.25;
  m->OrderNo.set("PO-2024-118");
  return m;
}

// Three lines as the office left them, every one delivered as ordered.
std::vector<TEDIItemRecord> AsOrdered() {
  std::vector<TEDIItemRecord> lines(3);
  const char* gtins[] = {"7311111111117", "7322222222224", ""};
  const char* numbers[] = {"4711", "4712", "B-998"};
  const char* names[] = {"Epler Aroma 4 kg", "Pærer Celina", "Plommer Opal: 'beste' + 1?"};
  const char* units[] = {"FPAK", "DPAK", "KARTONG"};
  for (int i = 0; i < 3; ++i) {
    TEDIItemRecord& l = lines[static_cast<std::size_t>(i)];
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    l.Header.RecNo = 100 + i;
    l.EdiFp = 41;
    l.LineId = i + 1;
    l.QuantityOrdered = l.QuantityDeliver = 10 + i;
    l.ItemFpOrdered = l.ItemFpDeliver = 500 + i;
    l.GtinOrdered.set(gtins[i]);
    l.GtinDeliver.set(gtins[i]);
    l.ItemNoDeliver.set(numbers[i]);
    l.ItemNameDeliver.set(names[i]);
    l.UnitDeliver.set(units[i]);
  }
  return lines;
}

struct TCase {
  const char* Name;
  const char* Message;  // in data/
  const char* Golden;   // in data/ordrsp/
  int Change;           // 0 as ordered, 1 reduced with a rest date, 2 replaced item
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Golden; }

std::vector<TEDIItemRecord> Lines(int Change) {
  std::vector<TEDIItemRecord> lines = AsOrdered();
  if (Change == 1) {
    // The first line: 10 ordered, 6 delivered, the rest on 25 January.
    lines[0].QuantityDeliver = 6;
    lines[0].RestDate = EncodeDateValue(2024, 1, 25);
  } else if (Change == 2) {
    // The second: another item, as many as ordered.
    lines[1].ItemFpDeliver = 777;
    lines[1].GtinDeliver.set("7355555555555");
    lines[1].ItemNoDeliver.set("4799");
    lines[1].ItemNameDeliver.set("Pærer Conference");
  }
  return lines;
}

class OrderResponseGolden : public ::testing::TestWithParam<TCase> {};

TEST_P(OrderResponseGolden, IsTheKeptExample) {
  const TCase& c = GetParam();
  const std::string text = ReadFile(Data(c.Message));
  ASSERT_FALSE(text.empty()) << c.Message;
  TOrderResponseSettings settings;
  settings.OwnGlnText = "7090009876543";
  settings.VatId = "NO987654321MVA";
  settings.EanNorNamespace = "http://ean-nor.example/orderresponse";
  const double now = EncodeDateValue(2024, 1, 16) + (9.0 * 60 + 41) / (24 * 60) + 7.0 / 86400;
  const std::string got = OrderResponseText(*Message(), text, Lines(c.Change), 58, 58, settings, now);
  const std::string path = Data(std::string("ordrsp/") + c.Golden);
  if (std::getenv("BRIM_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << got;
  EXPECT_EQ(got, ReadFile(path));
}

INSTANTIATE_TEST_SUITE_P(
    Responses, OrderResponseGolden,
    ::testing::Values(TCase{"EdifactAsOrdered", "edifact_order.edi", "as_ordered.edi", 0},
                      TCase{"EdifactReduced", "edifact_order.edi", "reduced.edi", 1},
                      TCase{"EdifactReplaced", "edifact_order.edi", "replaced.edi", 2},
                      TCase{"XmlAsOrdered", "dedip2_order.xml", "as_ordered.xml", 0},
                      TCase{"XmlReduced", "dedip2_order.xml", "reduced.xml", 1},
                      TCase{"XmlReplaced", "dedip2_order.xml", "replaced.xml", 2}),
    [](const ::testing::TestParamInfo<TCase>& i) { return std::string(i.param.Name); });

TOrderResponseSettings Settings() {
  TOrderResponseSettings s;
  s.OwnGlnText = "7090009876543";
  s.VatId = "NO987654321MVA";
  s.EanNorNamespace = EanNorDefaultNamespace;
  return s;
}

// The segments of an interchange, one per apostrophe.
std::vector<std::string> Segments(const std::string& Text) {
  std::vector<std::string> out;
  std::string s;
  for (char c : Text) {
    if (c == '\'') {
      out.push_back(s);
      s.clear();
    } else {
      s += c;
    }
  }
  return out;
}

std::string SegmentStarting(const std::string& Text, const std::string& Prefix) {
  for (const auto& s : Segments(Text))
    if (s.rfind(Prefix, 0) == 0) return s;
  return {};
}

TEST(OrderResponse, WhatTheThreeEdifactCasesSay) {
  const std::string text = ReadFile(Data("edifact_order.edi"));
  const double now = EncodeDateValue(2024, 1, 16) + 0.4;
  const std::string asOrdered = OrderResponseText(*Message(), text, Lines(0), 7, 7, Settings(), now);
  EXPECT_EQ(SegmentStarting(asOrdered, "BGM+"), "BGM+231+7+29+NA");
  EXPECT_EQ(SegmentStarting(asOrdered, "CNT+"), "CNT+2:0");
  EXPECT_EQ(SegmentStarting(asOrdered, "LIN+"), "");

  const std::string reduced = OrderResponseText(*Message(), text, Lines(1), 7, 7, Settings(), now);
  EXPECT_EQ(SegmentStarting(reduced, "BGM+"), "BGM+231+7+4+NA");
  EXPECT_EQ(SegmentStarting(reduced, "QTY+21:"), "QTY+21:6:PCE");
  EXPECT_EQ(SegmentStarting(reduced, "DTM+44:"), "DTM+44:20240125:102");
  EXPECT_EQ(SegmentStarting(reduced, "QVA+"), "QVA+-4:21:CP+AOE");
  EXPECT_EQ(SegmentStarting(reduced, "CNT+"), "CNT+2:1");

  const std::string replaced = OrderResponseText(*Message(), text, Lines(2), 7, 7, Settings(), now);
  EXPECT_EQ(SegmentStarting(replaced, "PIA+"), "PIA+1+7355555555555:SA::91");
  EXPECT_EQ(SegmentStarting(replaced, "QVA+"), "") << "same quantity: no variance";
  EXPECT_EQ(SegmentStarting(replaced, "DTM+44:"), "");
  // The line's place among all lines of the message.
  EXPECT_EQ(SegmentStarting(replaced, "RFF+ON:PO-2024-118:"), "RFF+ON:PO-2024-118:2");
}

// A received message without its service string advice gives a response
// without it, and the same count in UNT.
TEST(OrderResponse, AMessageWithoutUnaGivesTheSameSegmentCount) {
  const std::string with = ReadFile(Data("edifact_order.edi"));
  ASSERT_EQ(with.rfind("UNA:+.? '", 0), 0u);
  const std::string without = with.substr(with.find('\n') + 1);
  const double now = EncodeDateValue(2024, 1, 16) + 0.4;
  for (int change : {0, 1}) {
    const std::string a = OrderResponseText(*Message(), with, Lines(change), 9, 9, Settings(), now);
    const std::string b = OrderResponseText(*Message(), without, Lines(change), 9, 9, Settings(), now);
    EXPECT_EQ(a.rfind("UNA:+.? '", 0), 0u);
    EXPECT_EQ(b.find("UNA"), std::string::npos);
    EXPECT_EQ(SegmentStarting(a, "UNT+"), SegmentStarting(b, "UNT+"));
    EXPECT_EQ(a.substr(9), b) << "the same apart from UNA";
    // UNT counts its own segments from UNH on.
    const auto segs = Segments(b);
    std::size_t unh = 0;
    while (unh < segs.size() && segs[unh].rfind("UNH+", 0) != 0) ++unh;
    EXPECT_EQ(SegmentStarting(b, "UNT+"), "UNT+" + std::to_string(segs.size() - 1 - unh) + "+1");
  }
}

TEST(OrderResponse, AMessageOfAnotherFormatGivesNoText) {
  const std::string zado = ReadFile(Data("zado_order_add.xml"));
  EXPECT_EQ(OrderResponseText(*Message(), zado, Lines(1), 1, 1, Settings(), 45000), "");
  EXPECT_EQ(OrderResponseText(*Message(), "", Lines(1), 1, 1, Settings(), 45000), "");
}

TEST(OrderResponse, ChangedLines) {
  auto lines = Lines(0);
  EXPECT_FALSE(AnyEDILineChanged(lines));
  struct {
    int Ordered, Deliver, ItemOrdered, ItemDeliver;
    bool Changed;
  } cases[] = {
      {10, 10, 5, 5, false}, {10, 6, 5, 5, true}, {10, 10, 5, 7, true},
      {10, 10, 0, 7, false},  // no ordered item: only the quantity counts
      {0, 1, 0, 0, true},
  };
  for (const auto& c : cases) {
    TEDIItemRecord l = lines[0];
    l.QuantityOrdered = c.Ordered;
    l.QuantityDeliver = c.Deliver;
    l.ItemFpOrdered = c.ItemOrdered;
    l.ItemFpDeliver = c.ItemDeliver;
    EXPECT_EQ(EDILineChanged(l), c.Changed) << c.Ordered << " " << c.Deliver << " " << c.ItemOrdered
                                            << " " << c.ItemDeliver;
  }
}

}  // namespace
