// The Celox grader's packets without a connection: frames cut from bytes as
// they arrive, bzip2 with its limits, and the keys read from packet texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sorting/celox/CeloxProtocol.h"

namespace {

// Builds a string from numbers so that zero bytes and values above 127 can be written plainly; a C
// string would end at the first zero.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s.push_back(char(x));
  return s;
}

TEST(CeloxFrameReader, LengthWordInPiecesWaitsForItsPayload) {
  // 0x00 0x00 0x01 0x2C announces 300 payload bytes.
  TCeloxFrameReader r;
  std::string payload;
  r.Feed(Bytes({0x00, 0x00}));
  EXPECT_EQ(r.Next(payload), TCeloxFrameReader::TState::NeedMore);
  // The length stays 0 until all four bytes of the length word are in; a partial value must not be
  // taken for a length.
  EXPECT_EQ(r.PendingLength(), 0u);
  r.Feed(Bytes({0x01}));
  EXPECT_EQ(r.Next(payload), TCeloxFrameReader::TState::NeedMore);
  r.Feed(Bytes({0x2C}));
  // The word is read with the highest byte first: 0x01 * 256 + 0x2C = 256 + 44 = 300.
  EXPECT_EQ(r.PendingLength(), 300u);
  r.Feed(std::string(299, 'x'));
  EXPECT_EQ(r.Next(payload), TCeloxFrameReader::TState::NeedMore);
  // One byte is still missing, so the reader counts as inside a frame; it leaves that state when
  // the payload is handed out.
  EXPECT_TRUE(r.InFrame());
  r.Feed(std::string("y"));
  ASSERT_EQ(r.Next(payload), TCeloxFrameReader::TState::Frame);
  EXPECT_EQ(payload, std::string(299, 'x') + "y");
  EXPECT_FALSE(r.InFrame());
}

TEST(CeloxFrameReader, BytesOfTheNextFrameStayForIt) {
  // Every way of cutting two frames (one empty) into two reads gives the
  // same two payloads in order.
  const std::string both = CeloxFrame("first packet") + CeloxFrame("") + CeloxFrame("third");
  // The bounds include both ends, so one of the two reads may be empty. The bytes number 16 + 4 +
  // 9 = 29, which makes 30 cuts; a cut at 18, for example, splits the length word of the empty
  // frame.
  for (std::size_t cut = 0; cut <= both.size(); ++cut) {
    TCeloxFrameReader r;
    std::vector<std::string> got;
    std::string p;
    // Next() hands out one frame per call, so it is called until no whole frame is left. An empty
    // frame must come back as a frame, not as a request for more bytes.
    r.Feed(both.substr(0, cut));
    while (r.Next(p) == TCeloxFrameReader::TState::Frame) got.push_back(p);
    r.Feed(both.substr(cut));
    while (r.Next(p) == TCeloxFrameReader::TState::Frame) got.push_back(p);
    ASSERT_EQ(got, (std::vector<std::string>{"first packet", "", "third"})) << "cut at " << cut;
    EXPECT_FALSE(r.InFrame());
  }
}

// The length word alone is fed, so the refusal comes before any payload is collected. The limit
// itself is still accepted, and 0xFFFFFFFF must be compared unsigned, since as a signed number it
// would be -1 and slip below the limit.
TEST(CeloxFrameReader, LengthAboveTheLimitIsRefused) {
  struct Case {
    std::uint32_t length;
    TCeloxFrameReader::TState state;
  } cases[] = {
      {CeloxMaxFrameLength, TCeloxFrameReader::TState::NeedMore},
      {CeloxMaxFrameLength + 1, TCeloxFrameReader::TState::TooLong},
      {0xFFFFFFFFu, TCeloxFrameReader::TState::TooLong},
  };
  for (const Case& c : cases) {
    TCeloxFrameReader r;
    std::string p;
    const std::uint32_t n = c.length;
    r.Feed(Bytes({int(n >> 24), int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF)}));
    EXPECT_EQ(r.Next(p), c.state) << c.length;
  }
}

TEST(CeloxBzip2, RoundTripAndBrokenStreams) {
  const std::string text = CeloxSampleProgram();
  const std::string z = CeloxCompress(text);
  ASSERT_FALSE(z.empty());
  std::string out, msg;
  ASSERT_EQ(CeloxDecompress(z, out, msg), TBzResult::Ok) << msg;
  EXPECT_EQ(out, text);

  std::string flipped = z;
  // Flips four bits of the middle byte (0x55 is 01010101). Damage that still unpacks is caught by
  // the checksums bzip2 keeps.
  flipped[z.size() / 2] = char(flipped[z.size() / 2] ^ 0x55);
  struct Case {
    const char* what;
    std::string payload;
  } broken[] = {
      {"empty", ""},
      {"plain text", text},
      {"cut short", z.substr(0, z.size() - 10)},
      {"one bit changed", flipped},
  };
  for (const Case& c : broken) {
    // out still holds the text of the successful call at first, so finding it empty shows that a
    // failure clears it instead of leaving old text behind.
    EXPECT_EQ(CeloxDecompress(c.payload, out, msg), TBzResult::Broken) << c.what;
    EXPECT_FALSE(msg.empty()) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(CeloxBzip2, TextBeyondTheLimitIsRefused) {
  const std::string big(1'000'000, 'a');
  const std::string z = CeloxCompress(big);
  std::string out, msg;
  // The limit applies to the unpacked size, because a million equal letters pack into very little.
  // Exactly 1,000,000 passes; with a limit of 999,999 the same stream is refused and no partial
  // text is returned.
  EXPECT_EQ(CeloxDecompress(z, out, msg, big.size()), TBzResult::Ok);
  EXPECT_EQ(out.size(), big.size());
  EXPECT_EQ(CeloxDecompress(z, out, msg, big.size() - 1), TBzResult::TooLarge);
  EXPECT_TRUE(out.empty());
}

TEST(CeloxJson, KeysByExactNameFromTheTopLevel) {
  TCeloxJson j;
  ASSERT_TRUE(j.Parse(R"({"inner":{"packetType":"fake"},"packetTypeX":"no",)"
                      R"("packetType" : "product_list", "total_prod":"12", "n":2.5,)"
                      R"("m":-2.5,"name":"Gr\u00F8nn \"A\"","list":["a,b", 3, "\u00e6"]})"));
  // The nested "fake" and the longer key packetTypeX must not be found in its place, and the
  // spelling of the key counts, as the next check shows.
  EXPECT_EQ(j.Text("packetType"), "product_list");
  EXPECT_EQ(j.Text("packettype"), "");
  EXPECT_EQ(j.Int("total_prod"), 12);
  // Halves round upwards, not away from zero: 2.5 gives 3 and -2.5 gives -2.
  EXPECT_EQ(j.Int("n"), 3);
  EXPECT_EQ(j.Int("m"), -2);
  EXPECT_EQ(j.Int("missing", -7), -7);
  EXPECT_EQ(j.Text("name"), "Grønn \"A\"");
  EXPECT_EQ(j.Texts("list"), (std::vector<std::string>{"a,b", "3", "æ"}));
  // Items that are not numbers become 0 instead of being left out, so that lists read side by side
  // keep their positions.
  EXPECT_EQ(j.Ints("list"), (std::vector<std::int64_t>{0, 3, 0}));
  EXPECT_FALSE(j.Has("inner.packetType"));
}

TEST(CeloxJson, WindowsTextAndEscapesGiveTheSameLetters) {
  // A Windows-1252 ø, the escape in lower and upper case, and UTF-8.
  for (const std::string& name : {std::string("\"Gr\xF8nn\""), std::string("\"Gr\\u00f8nn\""),
                                 std::string("\"Gr\\u00F8nn\""), std::string("\"Gr\xC3\xB8nn\"")}) {
    TCeloxJson j;
    ASSERT_TRUE(j.Parse("{\"classWasteMetaName\":" + name + "}")) << name;
    EXPECT_EQ(j.Text("classWasteMetaName"), "Grønn") << name;
  }
}

TEST(CeloxJson, MalformedTextsAreRefused) {
  for (const char* text : {"", "[1,2]", "{\"a\":1", "{\"a\" 1}", "{\"a\":[1,2}", "{a:1}",
                           "{\"a\":1} trailing", "{\"a\":\"open}"}) {
    TCeloxJson j;
    EXPECT_FALSE(j.Parse(text)) << text;
    EXPECT_FALSE(j.Error().empty()) << text;
    // In some of these texts "a":1 is complete before the error, yet a failed Parse must leave no
    // key behind.
    EXPECT_FALSE(j.Has("a")) << text;
  }
}

TEST(CeloxFileType, OnlyLettersDigitsAndUnderscoreNameAFile) {
  struct Case {
    const char* type;
    const char* file;
  } cases[] = {
      {"programPacket", "programPacket"}, {"product_list", "product_list"},
      {"UtilizationInfo", "UtilizationInfo"}, {"v2_Info9", "v2_Info9"},
      {"", "unknown"}, {"../x", "unknown"}, {"a b", "unknown"}, {"a\\b", "unknown"},
      {"pr\xC3\xB8ve", "unknown"}, {"x.txt", "unknown"},
  };
  // A type with any other character is replaced as a whole, not trimmed: "x.txt" gives "unknown",
  // not "xtxt". Letters outside ASCII count as other characters too.
  for (const Case& c : cases) EXPECT_EQ(CeloxFileType(c.type), c.file) << c.type;
}

TEST(CeloxProgram, ClassesNamesAndOutlets) {
  TCeloxJson j;
  ASSERT_TRUE(j.Parse(R"({"packetType":"programPacket","classWasteMetaName":"Utkast",)"
                      R"("classMetaName":["42x50","45x52","50x65","65x","","",""],)"
                      R"("classOutletNo":[3,4,5,6,0,0,0],"classVolumeMin":[100,120,150,200],)"
                      R"("classVolumeMax":[119,149,199,999,0,0,0]})"));
  const TCeloxProgram p = CeloxDecodeProgram(j);
  EXPECT_TRUE(p.HasWaste);
  EXPECT_EQ(p.WasteName, "Utkast");
  ASSERT_TRUE(p.HasClasses);
  // The names decide how many classes there are, here seven; the volume minima have four items,
  // and the classes after them get 0.
  ASSERT_EQ(p.Classes.size(), 7u);
  EXPECT_EQ(p.Classes[0], (TCeloxClass{"42x50", 3, 100, 119}));
  EXPECT_EQ(p.Classes[3], (TCeloxClass{"65x", 6, 200, 999}));
  // Missing minima count 0.
  EXPECT_EQ(p.Classes[4], (TCeloxClass{"", 0, 0, 0}));
  EXPECT_EQ(p.Classes[6], (TCeloxClass{"", 0, 0, 0}));
}

TEST(CeloxProgram, WithoutNamesOrBeyondTheRows) {
  TCeloxJson j;
  ASSERT_TRUE(j.Parse(R"({"packetType":"programPacket","classWasteMetaName":" "})"));
  TCeloxProgram p = CeloxDecodeProgram(j);
  // A waste name of blanks counts as none.
  EXPECT_FALSE(p.HasWaste);
  EXPECT_FALSE(p.HasClasses);

  std::string names;
  // Makes the names C1 to C30, four more than there are exit rows; the surplus is cut off at the
  // end, so C26 is the last one kept.
  for (int k = 1; k <= 30; ++k) names += (k > 1 ? ",\"C" : "\"C") + std::to_string(k) + "\"";
  ASSERT_TRUE(j.Parse("{\"classMetaName\":[" + names + "]}"));
  p = CeloxDecodeProgram(j);
  ASSERT_EQ(p.Classes.size(), 26u);
  EXPECT_EQ(p.Classes[25].Name, "C26");
}

TEST(CeloxProducts, GramsPerClass) {
  struct Case {
    const char* text;
    bool valid;
    std::vector<std::pair<int, std::int64_t>> grams;  // class, grams; others 0
  } cases[] = {
      {R"({"total_prod":4,"volume":[100,200,300,400],"class":[0,1,1,3]})", true,
       {{0, 100}, {1, 500}, {3, 400}}},
      {R"({"total_prod":3,"volume":[100,200,300],"class":[26,-1,25]})", true, {{25, 300}}},
      {R"({"total_prod":0,"volume":[100,200],"class":[1,1]})", false, {}},
      {R"({"volume":[100,200],"class":[1,1]})", false, {}},
      // The products are the volume items, not total_prod; a product
      // without class is waste.
      {R"({"total_prod":1,"volume":[100,200,50],"class":[2]})", true, {{2, 100}, {0, 250}}},
      {R"({"total_prod":2,"volume":[100.4,"x"],"class":[2.6,2]})", true, {{3, 100}}},
  };
  for (const Case& c : cases) {
    TCeloxJson j;
    ASSERT_TRUE(j.Parse(c.text)) << c.text;
    // In the fifth case total_prod says 1 but three volumes count: 100 g go to class 2, and 200 +
    // 50 = 250 g without a class go to waste. In the last, 100.4 rounds to 100, class 2.6 to 3,
    // and "x" weighs 0.
    const TCeloxProducts r = CeloxDecodeProducts(j);
    EXPECT_EQ(r.Valid, c.valid) << c.text;
    // Starts with zeros in every class, so the comparison also fails when grams turn up in a class
    // the case does not list.
    std::array<std::int64_t, CeloxExitRows> want{};
    for (auto [cls, g] : c.grams) want[std::size_t(cls)] = g;
    EXPECT_EQ(r.Grams, want) << c.text;
  }
}

TEST(CeloxProducts, LargeListAddsUp) {
  TCeloxJson j;
  ASSERT_TRUE(j.Parse(CeloxProductListText(100000)));
  const TCeloxProducts r = CeloxDecodeProducts(j);
  EXPECT_EQ(r.Products, 100000);
  std::array<std::int64_t, CeloxExitRows> want{};
  // Repeats the rule the sample list is built by, so the two must change together. Product 0 puts
  // 100 g in class 0 and product 13 adds 100 + 481 % 300 = 281 g to it.
  for (int k = 0; k < 100000; ++k) want[std::size_t(k % 13)] += 100 + (k * 37) % 300;
  EXPECT_EQ(r.Grams, want);
}

}  // namespace
