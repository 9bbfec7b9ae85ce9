/*
 * Checks the accounting helpers against fixed expected values: customer and account numbers,
 * amounts, text fields, dates and payment numbers with a check digit. The helpers take their mode
 * from the globals AccountingType and KidSettings, which the fixture resets around each test.
 * Within a test the settings build up from line to line, so the order of the statements matters.
 * The check digits are also tested against a separate calculation in LuhnValid.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "foundation/lib/Accounting.h"
#include "testsupport/TestSupport.h"

namespace {

// The reset before a test gives it the start values; the one after keeps its settings from
// reaching tests outside this fixture.
class AccountingTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAccountingSettings(); }
  void TearDown() override { ResetAccountingSettings(); }
};

// The modulus-10 check digit computed the other way round: a full number is
// valid when, weighting from the right 1, 2, 1, ... (the check digit gets
// 1) and adding the digit sums, the total is a multiple of 10.
bool LuhnValid(const std::string& number) {
  // For "182" the 2 counts once, the 8 doubles to 16 and counts 7, and the 1 counts once: 10, so
  // the number is valid.
  int sum = 0;
  bool twice = false;
  for (auto it = number.rbegin(); it != number.rend(); ++it) {
    int d = *it - '0';
    // Taking 9 from a doubled digit above 9 equals adding its two digits: 16 gives 7, and 1 + 6 is
    // 7.
    if (twice) { d *= 2; if (d > 9) d -= 9; }
    sum += d;
    twice = !twice;
  }
  return sum % 10 == 0;
}

}  // namespace

TEST_F(AccountingTest, StartValues) {
  EXPECT_EQ(AccountingType, 0u);
  EXPECT_EQ(AccountingCustomerNo, "");
  EXPECT_EQ(AccountingDepartmentNo, 0);
  EXPECT_FALSE(KidSettings.UseKid);
  EXPECT_EQ(KidSettings.KidLength, 10);
  EXPECT_FALSE(KidSettings.UseInvoiceNo);
  EXPECT_EQ(KidSettings.InvoiceNoWidth, 6);
  EXPECT_EQ(KidSettings.InvoiceNoPos, 4);
  EXPECT_FALSE(KidSettings.UseCustomerNo);
  EXPECT_EQ(KidSettings.CustomerNoWidth, 6);
  EXPECT_EQ(KidSettings.CustomerNoPos, 4);
}

// A positive second number is used as it stands for both results, whatever the type; 0 and -1 let
// the number be derived. For type 3, 123 becomes customer 100123 and account 10123, while 100000
// stays unchanged. The pairs 99999 and 100000 for type 3, and 19999 and 20000 for type 6, lie on
// either side of a limit.
TEST_F(AccountingTest, CustomerAndAccountNumbers) {
  struct Case { std::uint32_t type; std::int32_t no, accNo, customer, account; };
  const Case cases[] = {
      {3, 123, 0, 100123, 10123},
      {3, 99999, 0, 199999, 99999},
      {3, 100000, 0, 100000, 100000},
      {2, 123, 0, 123, 10123},
      {2, 3000, 0, 3000, 13000},
      {4, 3000, 0, 3000, 3000},
      {7, 3000, 0, 3000, 3000},
      {6, 19999, 0, 19999, 29999},
      {6, 20000, 0, 20000, 20000},
      {2, 25000, 0, 25000, 25000},
      {0, 123, 5000, 5000, 5000},
      {3, 123, 5000, 5000, 5000},
      {8, 123, 5000, 5000, 5000},
      {3, 123, -1, 100123, 10123},
  };
  for (const Case& c : cases) {
    AccountingType = c.type;
    EXPECT_EQ(AccCustomerNo(c.no, c.accNo), c.customer) << c.type << " " << c.no;
    EXPECT_EQ(AccAccountNo(c.no, c.accNo), c.account) << c.type << " " << c.no;
  }
}

TEST_F(AccountingTest, AmountsUseAPointWhateverTheSystemSeparator) {
  testsupport::FixedFormat comma(',');
  EXPECT_EQ(AccAmountText(2, 1234.5), "1234.50");
  EXPECT_EQ(AccAmountText(2, -0.25), "-0.25");
  EXPECT_EQ(AccAmountText(0, 17), "17");
  testsupport::FixedFormat point('.');
  EXPECT_EQ(AccAmountText(3, 2.5), "2.500");
}

// Values such as 254.625 and 0.125 are exact in binary, so they are true halves. Rounding halves
// to even would give 254.62 and 0.12 and fail here.
TEST_F(AccountingTest, AmountsAreRoundedToOreHalvesAwayFromZero) {
  const struct {
    double Value, Rounded;
  } cases[] = {
      {254.625, 254.63}, {1952.125, 1952.13}, {-254.625, -254.63}, {1697.5, 1697.5},
      {0.125, 0.13},     {0.124, 0.12},       {-0.004, 0},         {1e9 + 0.375, 1e9 + 0.38},
      {0.1 + 0.2, 0.3},  {180.0 + 74.625, 254.63},
  };
  for (const char sep : {',', '.'}) {
    testsupport::FixedFormat format(sep);
    for (const auto& c : cases) {
      EXPECT_DOUBLE_EQ(AccRoundAmount(c.Value), c.Rounded) << c.Value << " " << sep;
      // The stored number and the text shown are one.
      EXPECT_EQ(AccAmountText(2, AccRoundAmount(c.Value)), AccAmountText(2, c.Value)) << c.Value;
    }
  }
  EXPECT_EQ(AccAmountText(2, 254.625), "254.63");
}

TEST_F(AccountingTest, TextFields) {
  // For type 3 commas and semicolons inside the text become points, while blanks and commas in
  // front are dropped. A carriage return with its line feed becomes one space, not two.
  AccountingType = 3;
  EXPECT_EQ(AccTextField("a;b"), "a.b");
  EXPECT_EQ(AccTextField("  ,,Epler, 1;2  "), "Epler. 1.2");
  EXPECT_EQ(AccTextField("line 1\r\nline 2"), "line 1 line 2");

  // These types put the text in quotes and leave the semicolon as it is.
  for (std::uint32_t type : {0u, 1u, 2u, 4u, 8u}) {
    AccountingType = type;
    EXPECT_EQ(AccTextField("a;b"), "\"a;b\"") << type;
  }
  AccountingType = 1;
  EXPECT_EQ(AccTextField("  Frukt\r\nog b\u00E6r  "), "\"Frukt og b\u00E6r\"");
  // A lone line feed or carriage return would split an export line too.
  EXPECT_EQ(AccTextField("a\nb\rc"), "\"a b c\"");
  // Quotes inside the text are not doubled.
  EXPECT_EQ(AccTextField("sa \"hei\""), "\"sa \"hei\"\"");
  EXPECT_EQ(AccTextField(""), "\"\"");
}

TEST_F(AccountingTest, DatesPerAccountingType) {
  // The time of day is there to show that it does not reach the text.
  const double march5 = testsupport::DateTimeOf(2024, 3, 5, 13, 30);
  const char* expected[] = {
      "",            // 0 none
      "05032024",    // 1
      "20240305",    // 2
      "05.03.2024",  // 3
      "05032024",    // 4
      "20240305",    // 5
      "20240305",    // 6
      "05032024",    // 7
      "",            // 8
      "",            // 9 (unknown)
  };
  // The type is also the index into expected, so the entries must stay in the order of the type
  // numbers.
  for (std::uint32_t type = 0; type <= 9; ++type) {
    AccountingType = type;
    EXPECT_EQ(AccDateText(march5), expected[type]) << type;
  }
  AccountingType = 1;
  // Small day numbers count as no date and give a fixed row of zeros. If day 0 is 30 December
  // 1899, then 9 April 1900 is day 100, the first one written out, and 99.9 lies just below it.
  EXPECT_EQ(AccDateText(50), "00000");
  EXPECT_EQ(AccDateText(0), "00000");
  EXPECT_EQ(AccDateText(testsupport::DateTimeOf(1900, 4, 9)), "09041900");
  AccountingType = 3;
  EXPECT_EQ(AccDateText(99.9), "00.00.0");
  AccountingType = 6;
  EXPECT_EQ(AccDateText(testsupport::DateTimeOf(2023, 12, 31, 23, 59)), "20231231");
}

TEST_F(AccountingTest, KidMod10) {
  EXPECT_EQ(KidMod10("7992739871"), "79927398713");  // the classic Luhn example
  EXPECT_EQ(KidMod10("1234567890"), "12345678903");
  EXPECT_EQ(KidMod10("0000000000"), "00000000000");
  EXPECT_EQ(KidMod10("0000000420"), "00000004200");
  EXPECT_EQ(KidMod10("18"), "182");
  EXPECT_EQ(KidMod10(""), "0");
  // Every result checks out the other way round, and only its own check digit
  // does.
  for (std::uint32_t n = 1; n < 200000; n = n * 3 + 7) {
    // The numbers run 1, 10, 37, 118 and on to 88570, so lengths from one to five digits are
    // covered.
    const std::string digits = std::to_string(n);
    const std::string kid = KidMod10(digits);
    // Fatal checks, because the comparisons below mean nothing if the digits were changed or the
    // length is wrong.
    ASSERT_EQ(kid.substr(0, digits.size()), digits);
    ASSERT_EQ(kid.size(), digits.size() + 1);
    EXPECT_TRUE(LuhnValid(kid)) << kid;
    // Each of the nine other digits must fail, which shows that the check digit is the only one
    // that fits.
    for (char d = '0'; d <= '9'; ++d) {
      if (d != kid.back()) {
        EXPECT_FALSE(LuhnValid(digits + d)) << digits << d;
      }
    }
  }
}

TEST_F(AccountingTest, PutDigits) {
  std::string result;
  // Positions count from 1: width 6 at position 4 fills places 4 to 9 with 000042 and leaves the
  // last zero of the pattern.
  PutDigits(42, 6, "0000000000", result, 4);
  EXPECT_EQ(result, "0000000420");
  // The result is built afresh from the pattern on each call; nothing of the previous text
  // remains.
  PutDigits(42, 3, "abcdef", result, 1);
  EXPECT_EQ(result, "042def");
  PutDigits(7, 2, "abcdef", result, 5);  // the field ends at the last character
  EXPECT_EQ(result, "abcd07");
  PutDigits(7, 2, "abcdef", result, 6);  // one character short: unchanged
  EXPECT_EQ(result, "abcdef");
  PutDigits(1234567, 6, "0000000000", result, 4);  // too wide for its field
  EXPECT_EQ(result, "0000000000");
  // A negative number, a width of 0 and a position of 0 each give back the pattern unchanged.
  PutDigits(-5, 6, "0000000000", result, 4);
  EXPECT_EQ(result, "0000000000");
  PutDigits(5, 0, "0000000000", result, 4);
  EXPECT_EQ(result, "0000000000");
  PutDigits(5, 2, "0000000000", result, 0);
  EXPECT_EQ(result, "0000000000");
}

TEST_F(AccountingTest, MakeKid) {
  EXPECT_EQ(MakeKid(123, 456), "00000000000");  // neither number used

  KidSettings.UseInvoiceNo = true;
  // 42 fills places 4 to 9 of ten zeros, giving 0000000420. The 4 doubles to 8 and the 2 counts
  // once, which makes 10, so the check digit is 0.
  EXPECT_EQ(MakeKid(0, 42), "00000004200");

  // With equal positions the customer number overwrites the invoice number.
  KidSettings.UseCustomerNo = true;
  EXPECT_EQ(MakeKid(789, 42), KidMod10("0000007890"));

  // Now the fields lie side by side: the invoice number in places 1 to 6 and the customer number
  // in 7 to 12, giving 123456000789 before the check digit 4.
  KidSettings.KidLength = 12;
  KidSettings.InvoiceNoPos = 1;
  KidSettings.CustomerNoPos = 7;
  EXPECT_EQ(MakeKid(789, 123456), "1234560007894");
  EXPECT_TRUE(LuhnValid(MakeKid(789, 123456)));

  // A number too wide for its field leaves the field at zeros.
  EXPECT_EQ(MakeKid(789, 1234567), KidMod10("000000000789"));

  // With a length of 0 one zero still remains, followed by its check digit.
  KidSettings.KidLength = 0;
  EXPECT_EQ(MakeKid(1, 1), "00");
}

// The limit itself is not above one, and the sign counts: -3 is not judged by its size.
TEST_F(AccountingTest, AboveOne) {
  EXPECT_FALSE(AccAboveOne(1.0));
  EXPECT_FALSE(AccAboveOne(-3));
  EXPECT_TRUE(AccAboveOne(1.0001));
}
