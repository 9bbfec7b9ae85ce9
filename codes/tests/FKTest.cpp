// The code-table record read field by field from known bytes at known
// offsets, and the code-table object against a real stand-in server: codes
// with their 6-byte reals written and read back exactly, the lookups, new
// codes from a list, captions, currencies, the category menu and the pick
// list of a code lookup.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <cmath>
#include <cstring>
#include <functional>

#include "codes/MyFK.h"
#include "foundation/entity/MyList.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "ui/forms/LookupCombos.h"

namespace {

using linktest::Body;
using testsupport::PeerFrame;
using testsupport::PeerReply;
using testsupport::ScriptedPeer;

// Copies the record's raw memory with an explicit length, so zero bytes inside it do not end the
// string. Comparing two results therefore also compares length bytes, unused string tails and
// reserved space, which the field getters would not show.
std::string BytesOf(const TFKRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The 6-byte real of a value: exponent, then 5 fraction bytes from the
// lowest, sign in the top bit of the last.
std::string R48(std::uint8_t exponent, std::uint64_t fraction, bool negative) {
  // The fraction has 39 bits, because the top bit of the last byte belongs to the sign. R48(130, 1
  // << 37, true) puts 0x20 in the last byte and the sign makes it 0xA0. It reads as -(1 + 2^37 /
  // 2^39) * 2^(130 - 129) = -1.25 * 2 = -2.5.
  std::string b(6, '\0');
  b[0] = static_cast<char>(exponent);
  for (int i = 0; i < 5; ++i) b[1 + i] = static_cast<char>((fraction >> (8 * i)) & 0xFF);
  if (negative) b[5] = static_cast<char>(static_cast<unsigned char>(b[5]) | 0x80);
  return b;
}

// A new code-table record of a category.
TFKRecord NewCode(const std::string& category, const std::string& code, const std::string& name) {
  TFKRecord r;
  // Zeroing first leaves record number 0, which marks the record as new, and gives the untouched
  // bytes a known value for the byte comparisons. It has to come before the setters, or it would
  // wipe what they wrote.
  std::memset(&r, 0, sizeof r);
  r.Header.Flags = RecFlagActive;
  r.Category.set(category);
  r.Code.set(code);
  r.Name.set(name);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// The layout

TEST(FKRecord, EveryFieldReadsBackFromItsOffset) {
  // Whatever the test does not set stays zero. The final comparison of the whole record relies on
  // that, and the copy into the record needs this buffer to be as long as the record.
  std::string raw(FKRecordSize, '\0');
  auto str = [&](std::size_t offset, std::string_view cp1252) {
    // A string field is a length byte followed by its characters. "F2" at 110 puts 2 at 110 and
    // the letters at 111 and 112, so the next field can begin at 113.
    raw[offset] = static_cast<char>(cp1252.size());
    std::memcpy(raw.data() + offset + 1, cp1252.data(), cp1252.size());
  };
  // The integers are copied in the host's byte order and through memcpy, since odd offsets such as
  // 185 are not aligned for them.
  auto i16 = [&](std::size_t offset, std::int16_t v) { std::memcpy(raw.data() + offset, &v, 2); };
  auto i32 = [&](std::size_t offset, std::int32_t v) { std::memcpy(raw.data() + offset, &v, 4); };
  auto bytes = [&](std::size_t offset, const std::string& b) {
    std::memcpy(raw.data() + offset, b.data(), b.size());
  };
  i32(4, 31);
  // The single byte F8 is ø in code page 1252, while the getter is expected to return UTF-8. The
  // escape ends by itself here because n is not a hexadecimal digit.
  str(49, "Gr\xF8nn Gravenstein");
  str(110, "F2");
  str(113, "GRAVENSTEIN");
  str(144, "Undergruppe");
  i16(185, 30);
  i16(187, 1);
  i16(189, -2);
  i16(191, 85);
  i32(193, 0x00FF00);
  i32(197, 250);
  i32(201, 44);
  bytes(205, R48(129, 0, false));               // 1
  bytes(211, R48(130, 1ULL << 37, true));       // -2.5
  bytes(217, R48(0, 0, false));                 // 0
  str(223, "    1   10  100");
  str(284, "GRAV-K");
  str(345, "GRAV-\xD8");
  str(406, "F1");
  str(409, "EPLE");
  str(440, "kommentar 1\r\nkommentar 2");
  str(696, "VT-1");
  str(757, "FS-2");
  str(818, "AVD");
  str(879, "tre");
  // The explicit count of 12 keeps the closing zero: 4 letters, 2 line-break characters, 5 letters
  // and the terminator. Without the count the string would stop before it.
  bytes(940, std::string("GALA\r\nAROMA\0", 12));
  str(1964, "Trykk|Sukker");
  raw[2220] = 1;
  raw[2221] = 2;
  raw[2222] = 3;
  raw[2223] = 4;
  raw[2224] = 5;
  raw[2225] = 6;
  raw[2226] = 7;
  raw[2229] = 9;
  // The last byte of the reserved block, 2230 + 4095 = 6325. Reading it back as Reserved2230[4095]
  // pins both the start and the length of that block.
  raw[6325] = 'z';

  TFKRecord r;
  std::memcpy(&r, raw.data(), sizeof r);
  EXPECT_EQ(r.Header.RecNo, 31);
  EXPECT_EQ(r.Name.get(), "Grønn Gravenstein");
  EXPECT_EQ(r.Category.get(), "F2");
  EXPECT_EQ(r.Code.get(), "GRAVENSTEIN");
  EXPECT_EQ(r.CategoryCaption.get(), "Undergruppe");
  EXPECT_EQ(r.MaxCodeLength, 30);
  EXPECT_EQ(r.Int187, 1);
  EXPECT_EQ(r.Int189, -2);
  EXPECT_EQ(r.Int191, 85);
  EXPECT_EQ(r.Int193, 0x00FF00);
  EXPECT_EQ(r.Int197, 250);
  EXPECT_EQ(r.Int201, 44);
  EXPECT_EQ(r.Real205.get(), 1.0);
  EXPECT_EQ(r.Real211.get(), -2.5);
  EXPECT_EQ(r.Real217.get(), 0.0);
  EXPECT_EQ(r.Str223.get(), "    1   10  100");
  EXPECT_EQ(r.Str284.get(), "GRAV-K");
  EXPECT_EQ(r.Str345.get(), "GRAV-Ø");
  EXPECT_EQ(r.MasterCategory.get(), "F1");
  EXPECT_EQ(r.MasterCode.get(), "EPLE");
  EXPECT_EQ(r.Str440.get(), "kommentar 1\r\nkommentar 2");
  EXPECT_EQ(r.Str696.get(), "VT-1");
  EXPECT_EQ(r.Str757.get(), "FS-2");
  EXPECT_EQ(r.Str818.get(), "AVD");
  EXPECT_EQ(r.Str879.get(), "tre");
  EXPECT_STREQ(r.Text940, "GALA\r\nAROMA");
  EXPECT_EQ(r.Str1964.get(), "Trykk|Sukker");
  EXPECT_EQ(r.Flag2220, 1);
  EXPECT_EQ(r.Flag2221, 2);
  EXPECT_EQ(r.Flag2222, 3);
  EXPECT_EQ(r.Flag2223, 4);
  EXPECT_EQ(r.Flag2224, 5);
  EXPECT_EQ(r.Flag2225, 6);
  EXPECT_EQ(r.Flag2226, 7);
  EXPECT_EQ(r.Flag2229, 9);
  EXPECT_EQ(r.Reserved2230[4095], 'z');
  // Catches what the single checks above can't, such as a stray byte between two fields or a
  // record of another size than FKRecordSize.
  EXPECT_EQ(BytesOf(r), raw);

  // Written through the fields, the reals take the same bytes.
  TFKRecord w;
  std::memset(&w, 0, sizeof w);
  w.Real205 = 1.0;
  w.Real211 = -2.5;
  // Twelve bytes from 205 cover two neighbouring reals of six bytes, at 205 and 211.
  EXPECT_EQ(BytesOf(w).substr(205, 12), R48(129, 0, false) + R48(130, 1ULL << 37, true));
}

TEST(FKCodes, SameCodeIgnoresTrailingBlanksButNotCase) {
  // The two results differ just where the first code is blank: BlankOrSameCode then accepts any
  // second code, but SameCode does not hold even for two blanks. A blank second code gets no such
  // treatment, as the pair EPLE and empty shows.
  struct Case {
    const char *a, *b;
    bool same, blankOrSame;
  };
  const Case cases[] = {
      {"", "", false, true},         {"  ", "EPLE", false, true}, {"EPLE", "EPLE", true, true},
      {"EPLE ", "EPLE", true, true}, {"EPLE", "EPLE\t", true, true},
      {"Eple", "EPLE", false, false}, {"EPLE", "", false, false}, {"EPLE", "PÆRE", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "/" + c.b);
    EXPECT_EQ(TdBFK::SameCode(c.a, c.b), c.same);
    EXPECT_EQ(TdBFK::BlankOrSameCode(c.a, c.b), c.blankOrSame);
  }
}

TEST(FKCodes, TheEditCaptionNamesNewCopiedAndChangedCodes) {
  // No owner, link or table number is needed here, as the captions are built from the record and
  // the current language alone.
  TdBFK fk(nullptr);
  CurrentLan = LanEnglish;
  TFKRecord r = NewCode("F1", "EPLE", "Eple");
  r.CategoryCaption.set("Hovedgruppe");
  std::string caption;
  fk.EditCaption(&r, caption);
  EXPECT_EQ(caption, "New Hovedgruppe");
  // A copy is recognised in two ways: by record number -1, as here, or by the copy flag on a
  // record numbered 0, as in the next step.
  r.Header.RecNo = -1;
  fk.EditCaption(&r, caption);
  EXPECT_EQ(caption, "Copy Hovedgruppe");
  r.Header.RecNo = 0;
  r.Header.Flags |= RecFlagCopy;
  fk.EditCaption(&r, caption);
  EXPECT_EQ(caption, "Copy Hovedgruppe");
  // Assigning the flags anew drops the copy flag, so that the positive record number decides and
  // the caption loses its leading word.
  r.Header.Flags = RecFlagActive;
  r.Header.RecNo = 12;
  fk.EditCaption(&r, caption);
  EXPECT_EQ(caption, "Hovedgruppe");
  // Up to here the change date was zero and the caption ended after the category. A date adds the
  // tail with day and user, in the current language.
  r.Header.ChangeDate = 45352;  // 1 March 2024
  r.Header.ChangedBy.set("Kari");
  fk.EditCaption(&r, caption);
  EXPECT_EQ(caption, "Hovedgruppe, last changed 01.03.2024 by Kari");
  CurrentLan = LanNynorsk;
  fk.EditCaption(&r, caption);
  EXPECT_EQ(caption, "Hovedgruppe, sist endra 01.03.2024 av Kari");
  // The language is a global shared by all tests in the process, so it is put back before the test
  // ends.
  CurrentLan = LanBokmal;
  std::string text;
  fk.GetRecordText(&r, text);
  EXPECT_EQ(text, "Eple");
}

// ---------------------------------------------------------------------------
// Against a real server

class FKServer : public linktest::LinkFixture {
 protected:
  // The order matters. The link must be in dBLink and the table in TableList before
  // BindTableNumbers runs, because that call gives the table its number and requests need one.
  void SetUp() override {
    LinkFixture::SetUp();
    // A fatal failure inside a helper only leaves the helper. The wrapper makes it stop the set-up
    // as well, so no later step runs without a server.
    ASSERT_NO_FATAL_FAILURE(StartAsAdmin(server, "Admin-Pw-1"));
    CurrentUser.Level = 11;
    dBLink = link.get();
    CreateTableList();
    fk = std::make_unique<TdBFK>(nullptr);
    TableList.Add(fk.get());
    ASSERT_TRUE(TdbView::BindTableNumbers());
    ASSERT_GT(fk->TableNo, 0);
  }

  void TearDown() override {
    // The list was given a plain pointer to the table, so it is emptied before the table is
    // destroyed. dBLink is cleared likewise before the base class takes the link down.
    TableList.Clear();
    fk.reset();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // Stores a code; its record number.
  std::int32_t Store(TFKRecord r) {
    // The record is passed by value, so the new record number lands in the copy. The caller's
    // record keeps number 0 and can be altered and stored again as another new code. The checks
    // are EXPECT because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(fk->WriteRecord(&r));
    EXPECT_GT(r.Header.RecNo, 0);
    return r.Header.RecNo;
  }

  testsupport::StandIn server;
  std::unique_ptr<TdBFK> fk;
};

TEST_F(FKServer, CodesWithTheirRealsAreWrittenAndReadBackExactly) {
  TFKRecord unit = NewCode("FI", "KG10", "Kasse 10 kg");
  unit.MasterCategory.set("F1");
  unit.MasterCode.set("EPLE");
  unit.Int187 = 12;
  unit.Int189 = 80;
  unit.Int193 = 501;
  unit.Int197 = 502;
  unit.Real205 = 10.3;   // not exact in binary: the 6-byte real keeps 39 bits
  unit.Real211 = 0.65;
  unit.Real217 = -1234.5;
  unit.Str345.set("EURPALL");
  std::strcpy(unit.Text940, "GALA\r\nAROMA");
  unit.Flag2221 = 1;
  unit.Flag2229 = 1;
  // Fills the reserved block with a non-zero byte, so that a record cut short on its way to or
  // from the server would show in the comparison.
  std::memset(unit.Reserved2230, 0x5C, sizeof unit.Reserved2230);
  const std::int32_t fp = Store(unit);

  TFKRecord back;
  // The master code comes before the code here, whereas FindSlaveCodeRecNo and SlaveCodeExists
  // take the code first. Both are strings, so the compiler won't notice a swap.
  ASSERT_TRUE(fk->GetSlaveCode("FI|F1", "EPLE", "KG10", &back));
  EXPECT_EQ(back.Header.RecNo, fp);
  // Everything after the header comes back byte for byte.
  EXPECT_EQ(BytesOf(back).substr(49), BytesOf(unit).substr(49));
  // Comparing the six raw bytes is stricter than comparing values: a real decoded and encoded
  // again with another rounding would fail here.
  EXPECT_EQ(std::memcmp(&back.Real205, &unit.Real205, 6), 0);
  EXPECT_EQ(back.Real205.get(), unit.Real205.get());
  // 10.3 is 1.2875 * 2^3, so with 39 fraction bits neighbouring values lie 2^-36 apart, about
  // 1.5e-11. The tolerance of 1e-10 leaves room for that rounding and little more.
  EXPECT_NEAR(back.Real205.get(), 10.3, 1e-10);
  EXPECT_EQ(back.Real217.get(), -1234.5);

  // The plain read of the table gives the same record.
  TFKRecord read;
  ASSERT_TRUE(fk->GetRecord(fp, &read));
  EXPECT_EQ(BytesOf(read).substr(49), BytesOf(unit).substr(49));

  // A change of a real is stored exactly.
  back.Real205 = 12.125;
  ASSERT_TRUE(fk->WriteRecord(&back));
  TFKRecord again;
  ASSERT_TRUE(fk->GetSlaveCode("FI|F1", "EPLE", "KG10", &again));
  EXPECT_EQ(again.Real205.get(), 12.125);
}

TEST_F(FKServer, CodesAreFoundByCategoryCodeAndMasterCode) {
  const std::int32_t eple = Store(NewCode("F1", "EPLE", "Eple"));
  const std::int32_t paere = Store(NewCode("F1", "PÆRE", "Pære"));
  TFKRecord gala = NewCode("F2", "GALA", "Gala");
  gala.MasterCategory.set("F1");
  gala.MasterCode.set("EPLE");
  const std::int32_t galaFp = Store(gala);
  // Same category and code as the record before, with another master code. The slave lookups below
  // must tell the two apart by the master alone.
  TFKRecord galaPaere = gala;
  galaPaere.MasterCode.set("PÆRE");
  const std::int32_t galaPaereFp = Store(galaPaere);
  TFKRecord gone = NewCode("F1", "GAMMEL", "Gammel");
  const std::int32_t goneFp = Store(gone);
  ASSERT_TRUE(fk->DeleteRecord(goneFp, 0, 0, 1, "test"));
  const std::int32_t longFp = Store(NewCode("SS", std::string(30, 'L'), "Lang"));

  // Starts at a value that no lookup returns, so that a found number and the 0 after a failed
  // search both show as changes.
  std::int32_t recNo = -1;
  EXPECT_TRUE(fk->FindCodeRecNo("F1", "EPLE", recNo));
  EXPECT_EQ(recNo, eple);
  EXPECT_TRUE(fk->FindCodeRecNo("F1", "PÆRE", recNo));
  EXPECT_EQ(recNo, paere);
  EXPECT_TRUE(fk->CodeExists("F1", "eple "));  // the server ignores case and trailing blanks
  // EPLE exists, but in F1. The category is part of the search, and a miss sets the number to 0
  // instead of leaving the old one.
  EXPECT_FALSE(fk->FindCodeRecNo("F2", "EPLE", recNo));
  EXPECT_EQ(recNo, 0);
  EXPECT_FALSE(fk->CodeExists("F1", "GAMMEL"));  // deleted codes are not found
  // A code of 40 characters is cut to 30 before it is sent.
  EXPECT_TRUE(fk->FindCodeRecNo("SS", std::string(40, 'L'), recNo));
  EXPECT_EQ(recNo, longFp);

  EXPECT_TRUE(fk->FindSlaveCodeRecNo("F2|F1", "GALA", recNo, "PÆRE"));
  EXPECT_EQ(recNo, galaPaereFp);
  EXPECT_TRUE(fk->SlaveCodeExists("F2|F1", "GALA", "EPLE"));
  EXPECT_FALSE(fk->SlaveCodeExists("F2|F1", "GALA", "PLOMME"));

  TFKRecord r;
  EXPECT_TRUE(fk->GetCode("F1", "EPLE", &r));
  EXPECT_EQ(r.Name.get(), "Eple");
  EXPECT_TRUE(fk->GetSlaveCode("F2|F1", "EPLE", "GALA", &r));
  EXPECT_EQ(r.Header.RecNo, galaFp);
  // The record still holds GALA from the call before, so the zero bytes expected next prove that a
  // failed lookup clears it.
  EXPECT_FALSE(fk->GetCode("F1", "PLOMME", &r));
  EXPECT_EQ(BytesOf(r), std::string(FKRecordSize, '\0'));

  // A blank category or code: false and a cleared record, without a request.
  std::memset(&r, 'x', sizeof r);
  dBLink = nullptr;
  EXPECT_FALSE(fk->GetCode(" ", "EPLE", &r));
  EXPECT_EQ(BytesOf(r), std::string(FKRecordSize, '\0'));
  EXPECT_FALSE(fk->GetCode("F1", "", &r));
  dBLink = link.get();
}

TEST_F(FKServer, ReadingACodeForAChangeLocksIt) {
  const std::int32_t fp = Store(NewCode("PO", "STD", "Standard"));
  TFKRecord r;
  ASSERT_TRUE(fk->GetCodeMode1("PO", "STD", &r));
  EXPECT_TRUE(TdbView::IsLockedByMe(&r));
  EXPECT_TRUE(link->IsRecordLocked(fk->TableNo, fp));

  // A second connection finds the code but not its lock.
  TClientSocket socket("127.0.0.1", server.Port());
  ASSERT_TRUE(socket.Open());
  TLink other(socket);
  std::string message, systemMessage;
  ASSERT_TRUE(other.Login("admin", "Admin-Pw-1", "Login|test", 2, 0, nullptr, message, systemMessage));
  std::int32_t i1 = 0, i2 = 1;
  // The query takes category and code as one text: the two characters PO followed directly by STD.
  std::string text = "POSTD";
  TFKRecord theirs;
  ASSERT_TRUE(other.QueryDatabase2(fk->TableNo, kFKGetCode, i1, i2, text, &theirs, sizeof theirs));
  EXPECT_EQ(theirs.Header.RecNo, fp);
  EXPECT_FALSE(TdbView::IsLockedByMe(&theirs));

  // The plain read does not lock.
  ASSERT_TRUE(fk->UnlockRecord(&r));
  ASSERT_TRUE(fk->GetCode("PO", "STD", &r));
  EXPECT_FALSE(link->IsRecordLocked(fk->TableNo, fp));
}

TEST_F(FKServer, CodesAreFoundByTheirText) {
  Store(NewCode("EM", "KASSE", "Kasse"));
  const std::int32_t eur = Store(NewCode("EM", "EUR", "Palle EUR"));
  std::int32_t recNo = 0;
  std::string code;
  // The text matches part of the name "Palle EUR" without regard to case, and the result is the
  // code and its record number.
  EXPECT_TRUE(fk->FindCodeByText("EM", "PALLE", recNo, code, "", ""));
  EXPECT_EQ(recNo, eur);
  EXPECT_EQ(code, "EUR");
  // A code equal to the text wins over a name that contains it.
  const std::int32_t palle = Store(NewCode("EM", "PALLE", "Annen"));
  EXPECT_TRUE(fk->FindCodeByText("EM", "palle", recNo, code, "", ""));
  EXPECT_EQ(recNo, palle);
  EXPECT_EQ(code, "PALLE");
  // A miss clears both results, here overwriting the number and code left by the search before.
  EXPECT_FALSE(fk->FindCodeByText("EM", "CONTAINER", recNo, code, "", ""));
  EXPECT_EQ(recNo, 0);
  EXPECT_EQ(code, "");

  TFKRecord quality = NewCode("QA", "A", "Klasse A");
  quality.MasterCategory.set("F1");
  quality.MasterCode.set("PÆRE");
  const std::int32_t qa = Store(quality);
  // The last two arguments are the master code and then the master category. The same text is
  // missed under EPLE and found under PÆRE.
  EXPECT_FALSE(fk->FindCodeByText("QA", "Klasse A", recNo, code, "EPLE", "F1"));
  EXPECT_TRUE(fk->FindCodeByText("QA", "Klasse A", recNo, code, "PÆRE", "F1"));
  EXPECT_EQ(recNo, qa);
}

TEST_F(FKServer, ANewCodeFromAListTakesItsCategoryFromTheFilterAndTheServer) {
  linktest::FakeView view;
  TFKRecord r;
  // A filter reads category, master category, master code, with bars between. For FIXX the master
  // F1 is not in the filter, so it has to come from the server's data on category FI.
  struct Case {
    const char* filter;
    const char *category, *caption, *master, *masterCode;
  };
  const Case cases[] = {
      {"F2|F1|EPLE", "F2", "Undergruppe", "F1", "EPLE"},
      {"VA", "VA", "Valuta", "", ""},
      {"FIXX", "FI", "Enhet", "F1", ""},  // without a bar the first two characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // The x bytes would survive in any field InitNewRecord left alone, so the empty code and the
    // record number 0 show that it clears the record.
    std::memset(&r, 'x', sizeof r);
    ASSERT_TRUE(fk->InitNewRecord(c.filter, &r, &view));
    EXPECT_EQ(r.Header.Flags, RecFlagActive);
    EXPECT_EQ(r.Header.RecNo, 0);
    EXPECT_EQ(r.Category.get(), c.category);
    EXPECT_EQ(r.CategoryCaption.get(), c.caption);
    EXPECT_EQ(r.MasterCategory.get(), c.master);
    EXPECT_EQ(r.MasterCode.get(), c.masterCode);
    EXPECT_EQ(r.MaxCodeLength, 30);
    EXPECT_EQ(r.Code.get(), "");
  }
  // Not added from a list: only the plain initialisation.
  ASSERT_TRUE(fk->InitNewRecord("F2|F1|EPLE", &r, nullptr));
  EXPECT_EQ(r.Category.get(), "");

  std::string caption, master;
  std::int32_t maxLength = 0;
  // The caption comes back with its texts for three languages between bars, while the record above
  // got a single one of them.
  ASSERT_TRUE(fk->GetCategoryInfo("FI|F1|EPLE", caption, master, maxLength));
  EXPECT_EQ(caption, "¦Enhet¦Unit¦Eining¦¦");
  EXPECT_EQ(master, "F1");
  EXPECT_EQ(maxLength, 30);
}

TEST_F(FKServer, CurrenciesConvertThroughTheBaseCurrency) {
  TFKRecord nok = NewCode("VA", "NOK", "Norske kroner");
  // Marks the base currency: NOK is the one record here with this field set, and GetBaseCurrency
  // finds it.
  nok.Int187 = 1;
  nok.Real205 = 1.0;
  Store(nok);
  TFKRecord eur = NewCode("VA", "EUR", "Euro");
  eur.Real205 = 11.5;
  Store(eur);
  TFKRecord sek = NewCode("VA", "SEK", "Svenske kroner");
  sek.Real205 = 0.98;
  Store(sek);
  Store(NewCode("VA", "XXX", "Uten kurs"));  // rate 0

  EXPECT_DOUBLE_EQ(fk->GetBaseRate(), 1.0);
  EXPECT_EQ(fk->GetBaseCurrency(), "NOK");
  EXPECT_EQ(fk->GetBaseCurrencyText(), "Norske kroner");
  EXPECT_DOUBLE_EQ(fk->GetCurrencyRate("EUR"), 11.5);
  EXPECT_DOUBLE_EQ(fk->GetCurrencyRate("SEK"), 0.98);
  EXPECT_DOUBLE_EQ(fk->GetCurrencyRate("XXX"), 1.0);   // a stored rate of 0 counts as 1
  EXPECT_DOUBLE_EQ(fk->GetCurrencyRate("USD"), 1.0);   // unknown currency
  EXPECT_DOUBLE_EQ(fk->ToBaseCurrency("EUR", 100), 1150);
  EXPECT_DOUBLE_EQ(fk->FromBaseCurrency("EUR", 1150), 100);
  // Goes by way of the base currency: 100 EUR * 11.5 = 1150 NOK, and 1150 / 0.98 is about 1173.47
  // SEK.
  EXPECT_DOUBLE_EQ(fk->ConvertCurrency("EUR", "SEK", 100), 100 * 11.5 / 0.98);

  // The same code, and the cached base currency, need no request.
  dBLink = nullptr;
  // The trailing blank makes the texts differ, but they count as the same code, so the amount is
  // returned as it is.
  EXPECT_DOUBLE_EQ(fk->ConvertCurrency("EUR ", "EUR", 100), 100);
  EXPECT_DOUBLE_EQ(fk->GetCurrencyRate("NOK "), 1.0);
  EXPECT_DOUBLE_EQ(fk->ToBaseCurrency("NOK", 250), 250);
  dBLink = link.get();
}

TEST_F(FKServer, WithoutAnAnswerTheBaseCurrencyIsEuroAtRateOne) {
  TdBFK unbound(nullptr);  // never bound: no request can go out
  // Loading reports success even though nothing was fetched. The euro stands in as base, and the
  // rate of an unknown currency falls back to 1.
  EXPECT_TRUE(unbound.LoadBaseCurrency());
  EXPECT_DOUBLE_EQ(unbound.GetBaseRate(), 1.0);
  EXPECT_EQ(unbound.GetBaseCurrency(), "Euro");
  EXPECT_EQ(unbound.GetBaseCurrencyText(), "Euro");
  EXPECT_DOUBLE_EQ(unbound.GetCurrencyRate("SEK"), 1.0);
}

// ---------------------------------------------------------------------------
// The category menu and the pick list (user interface)

namespace {

// A code table that notes the category overviews it is asked to show.
class TNotingFK : public TdBFK {
 public:
  using TdBFK::TdBFK;
  // Overrides the call that a menu click ends in, so the test can check category, caption and
  // position without a window being opened.
  void ShowCategoryOverview(const std::string& Category, const std::string& Caption,
                            std::int32_t Top, std::int32_t Left) override {
    shown.push_back({Category, Caption, Top, Left});
  }
  struct Shown {
    std::string category, caption;
    std::int32_t top, left;
  };
  std::vector<Shown> shown;
};

// One row of a list reply: the text, a 32-bit record number, then a 16-bit and a 32-bit field,
// both zero here. The order must match what the list reader expects.
std::string ListLine(const std::string& text, std::int32_t fp) {
  return Body().Text(text).I32(fp).I16(0).I32(0);
}

}  // namespace

class FKMenu : public linktest::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    testsupport::TestApp();
    // The server's category list, and function 2001 for the tags.
    peer.SetDefault(ScriptedPeer::Serve([this](const PeerFrame& req) {
      if (req.header.Command == rqList)
        return PeerReply::Of(
            1, Body().Text("00").Text("AS1030Kategori").Bytes() + ListLine("¦Hovedgruppe¦Main group¦¦", 0) +
                   ListLine("SK-Sorteringsklasse", 0) + ListLine("¦Valuta¦Currency¦¦\rVA", 0));
      if (req.header.Command == rqQueryDataBase) {
        linktest::Reader in(req.body);
        // The function number leads the body and has to be read past before the tag. A tag outside
        // 1 to 3 picks entry 0, whose category and caption are blank.
        in.I16();  // the function
        const std::int32_t tag = in.I32();
        const char* categories[] = {"", "F1", "SK", "VA"};
        const char* captions[] = {"", "¦Hovedgruppe¦Main group¦¦", "SK-Sorteringsklasse",
                                  "¦Valuta¦Currency¦Valuta¦¦"};
        const int i = tag >= 1 && tag <= 3 ? tag : 0;
        return PeerReply::Of(1, Body().I32(tag).I32(0).I32(0).Text(categories[i]).Text(captions[i]).Text(""));
      }
      return PeerReply::Of(1);
    }));
    Connect(peer.Port());
    dBLink = link.get();
    fk = std::make_unique<TNotingFK>(nullptr);
    // No binding takes place in this fixture, so the number is set by hand. A table without one
    // sends no requests.
    fk->TableNo = 3;
    fk->MainFormTop = 10;
    fk->MainFormLeft = 20;
    fk->DeveloperUserCode = "ukv5";
  }
  void TearDown() override {
    fk.reset();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // The function codes of the queries the peer has read, in order.
  std::vector<std::int16_t> Functions() const {
    std::vector<std::int16_t> out;
    for (const PeerFrame& f : peer.Requests()) {
      // List requests are skipped, so the result holds database queries alone. The function number
      // is the first 16-bit value of their bodies.
      if (f.header.Command != rqQueryDataBase) continue;
      linktest::Reader in(f.body);
      out.push_back(in.I16());
    }
    return out;
  }

  ScriptedPeer peer;
  std::unique_ptr<TNotingFK> fk;
};

TEST_F(FKMenu, TheMenuListsTheCategoriesAndOpensTheOverviewOfTheOneClicked) {
  // Differs from DeveloperUserCode, so the SK line is left out. The last item still has tag 3:
  // hidden categories keep their place in the count.
  CurrentUser.Code.set("kari");
  CurrentLan = LanEnglish;
  QMenu menu;
  fk->FillCategoryMenu(&menu);
  const QList<QAction*> items = menu.actions();
  ASSERT_EQ(items.size(), 2);  // "SK-" only for the developer
  EXPECT_EQ(items[0]->text().toStdString(), "Main group");
  EXPECT_EQ(items[0]->data().toInt(), 1);
  EXPECT_EQ(items[1]->text().toStdString(), "Currency");
  EXPECT_EQ(items[1]->data().toInt(), 3);

  items[1]->trigger();
  ASSERT_EQ(fk->shown.size(), 1u);
  EXPECT_EQ(fk->shown[0].category, "VA");
  // The caption is built for three languages at once, so each can be picked from the same string
  // whatever the current language is.
  EXPECT_EQ(LanString(LanBokmal, fk->shown[0].caption), "Oversikt Valuta koder");
  EXPECT_EQ(LanString(LanEnglish, fk->shown[0].caption), "View Currency codes");
  EXPECT_EQ(LanString(LanNynorsk, fk->shown[0].caption), "Oversikt Valuta kodar");
  // Position relative to the main form: top 10 + 50 = 60 and left 20 + 100 = 120.
  EXPECT_EQ(fk->shown[0].top, 60);
  EXPECT_EQ(fk->shown[0].left, 120);
  // Filling the menu took a list request, which Functions leaves out, so the one query is the
  // click asking which category tag 3 stands for.
  EXPECT_EQ(Functions(), std::vector<std::int16_t>{kFKCategoryByTag});

  // A menu that has items is not filled again.
  const std::size_t requests = peer.RequestCount();
  fk->FillCategoryMenu(&menu);
  EXPECT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(peer.RequestCount(), requests);
  CurrentLan = LanBokmal;
}

TEST_F(FKMenu, TheDeveloperSeesTheSKCategories) {
  CurrentUser.Code.set("ukv5");
  QMenu menu;
  fk->FillCategoryMenu(&menu);
  ASSERT_EQ(menu.actions().size(), 3);
  EXPECT_EQ(menu.actions()[1]->text().toStdString(), "SK-Sorteringsklasse");
  EXPECT_EQ(menu.actions()[1]->data().toInt(), 2);
  // A tag the server does not know opens nothing.
  fk->OpenCategoryOverview(9);
  EXPECT_TRUE(fk->shown.empty());
}

TEST_F(FKMenu, ThePickListOfALookupAsksTheDialogAndGivesTheFirstColumn) {
  TFKLookup lookup;
  lookup.SetFKCode("FI|F1");
  lookup.SetMasterNameCode("EPLE");
  lookup.L1 = 80;
  lookup.move(30, 70);
  dBFK = fk.get();
  std::string code = "KG10";
  // The call fails, and the code passed in is emptied all the same. A caller that wants to keep
  // the old code must hold its own copy.
  EXPECT_FALSE(ShowFKSelectList(&lookup, code, 0));  // no dialog registered
  EXPECT_EQ(code, "");

  TFKSelectRequest asked;
  bool answer = true;
  // Captures the locals by reference: each call stores its request in asked, and changing answer
  // later makes the same dialog refuse.
  RegisterFKSelectDialog([&](const TFKSelectRequest& q, std::string& line) {
    asked = q;
    // The columns of a line are split by a carriage return, and the part before the first one
    // becomes the code.
    line = "KG20\rKasse 20 kg";
    return answer;
  });
  CurrentUser.Level = 10;
  code = "KG10";
  EXPECT_TRUE(ShowFKSelectList(&lookup, code, 0));
  EXPECT_EQ(code, "KG20");
  EXPECT_EQ(asked.Table, fk.get());
  // The lookup's code "FI|F1" and its master code EPLE are joined with a bar.
  EXPECT_EQ(asked.Filter, "FI|F1|EPLE");
  EXPECT_EQ(asked.ViewFilter, "FI|F1|EPLE");
  EXPECT_TRUE(asked.MayEdit);
  EXPECT_EQ(asked.CurrentCode, "KG10");
  EXPECT_EQ(asked.L1, 80);
  // The lookup stands at x 30, y 70, and the list opens 50 below and 40 to the right of that.
  EXPECT_EQ(asked.Top, 120);
  EXPECT_EQ(asked.Left, 70);
  EXPECT_EQ(Functions().back(), kFKCategoryInfo);

  // Level 10 gave the right to edit and 9 does not, so the two calls lie on each side of the
  // limit.
  CurrentUser.Level = 9;
  answer = false;
  code = "KG10";
  EXPECT_FALSE(ShowFKSelectList(&lookup, code, 0));
  EXPECT_EQ(code, "");
  EXPECT_FALSE(asked.MayEdit);

  // A category without master code lists the category alone.
  const TFKSelectRequest plain = MakeFKSelectRequest(*fk, "VA", "", " ");
  EXPECT_EQ(plain.Filter, "VA");
  EXPECT_EQ(plain.ViewFilter, "VA");
  EXPECT_EQ(plain.CurrentCode, "");
  // The registered dialog refers to locals of this test, so it must be removed before they go out
  // of scope. dBFK is cleared for the same reason, as the fixture destroys the table.
  RegisterFKSelectDialog({});
  dBFK = nullptr;
  SetCurrentUserDefaults();
}
