#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "foundation/lib/Sscc.h"

namespace {

// A complete GS1 number (check digit included) checked the other way round:
// weighting from the right 1, 3, 1, ... (the check digit gets 1), the total
// is a multiple of 10.
bool Gs1Valid(const std::string& number) {
  if (number.empty()) return false;
  int sum = 0;
  bool three = false;
  for (auto it = number.rbegin(); it != number.rend(); ++it) {
    if (*it < '0' || *it > '9') return false;
    sum += (*it - '0') * (three ? 3 : 1);
    three = !three;
  }
  return sum % 10 == 0;
}

std::string AllButLast(const std::string& s) { return s.substr(0, s.size() - 1); }

}  // namespace

TEST(Sscc, KnownGs1NumbersCheckOut) {
  struct Case { const char* number; bool valid; };
  const Case cases[] = {
      {"106141411234567897", true},   // SSCC of the GS1 examples
      {"7038010009457", true},        // EAN-13
      {"6291041500213", true},        // EAN-13
      {"4006381333931", true},        // EAN-13
      {"7038010009458", false},
      {"106141411234567890", false},
      {"4006381333932", false},
  };
  for (const Case& c : cases) {
    const std::string number = c.number;
    ASSERT_EQ(Gs1Valid(number), c.valid) << number;  // the test's own rule agrees
    EXPECT_EQ(GS1CheckDigit(AllButLast(number)) == number.back(), c.valid) << number;
  }
  EXPECT_EQ(GS1CheckDigit("10614141123456789"), '7');
  EXPECT_EQ(GS1CheckDigit("703801000945"), '7');
  EXPECT_EQ(GS1CheckDigit("0"), '0');
  EXPECT_EQ(GS1CheckDigit("1"), '7');
  EXPECT_EQ(GS1CheckDigit(""), 'X');
}

TEST(Sscc, CheckDigitAgreesWithTheValidationRule) {
  for (std::uint64_t n = 1; n < 100000000000ull; n = n * 7 + 3) {
    const std::string digits = std::to_string(n);
    const char check = GS1CheckDigit(digits);
    ASSERT_TRUE(check >= '0' && check <= '9');
    EXPECT_TRUE(Gs1Valid(digits + check)) << digits;
    for (char d = '0'; d <= '9'; ++d) {
      if (d != check) {
        EXPECT_FALSE(Gs1Valid(digits + d)) << digits << d;
      }
    }
  }
}

TEST(Sscc, BuildSscc) {
  // 7-digit prefix: the pallet number is padded to 9 digits.
  const std::string s = BuildSscc(7038010, 123);
  EXPECT_EQ(s, "370380100000001230");
  EXPECT_EQ(s.size(), 18u);
  EXPECT_TRUE(Gs1Valid(s));

  // 10-digit prefix: the pallet number is padded to 6 digits.
  const std::string s10 = BuildSscc(1234567890, 123);
  EXPECT_EQ(AllButLast(s10), "31234567890000123");
  EXPECT_TRUE(Gs1Valid(s10));

  // 9-digit prefix and a 7-digit pallet number fill the 16 digits exactly.
  EXPECT_EQ(AllButLast(BuildSscc(703801012, 1234567)), "37038010121234567");

  // Prefix and pallet number longer than 16 digits together are not cut.
  const std::string longer = BuildSscc(703801012, 12345678);
  EXPECT_EQ(AllButLast(longer), "370380101212345678");
  EXPECT_EQ(longer.size(), 19u);
  EXPECT_TRUE(Gs1Valid(longer));

  EXPECT_EQ(BuildSscc(7038010, 0), "");
  EXPECT_EQ(BuildSscc(7038010, -4), "");
  EXPECT_EQ(BuildSscc(0, 123), "");   // no company prefix: no SSCC
  EXPECT_EQ(BuildSscc(-7, 123), "");
}

TEST(Sscc, BuildGtin) {
  const std::string g9 = BuildGtin(7038010, 45, true);
  EXPECT_EQ(AllButLast(g9), "9703801000045");
  EXPECT_EQ(g9.size(), 14u);
  EXPECT_TRUE(Gs1Valid(g9));

  const std::string g3 = BuildGtin(7038010, 45, false);
  EXPECT_EQ(AllButLast(g3), "3703801000045");
  EXPECT_TRUE(Gs1Valid(g3));

  EXPECT_EQ(AllButLast(BuildGtin(703801012, 1234, true)), "97038010121234");
  EXPECT_EQ(BuildGtin(0, 45, true), "");
  EXPECT_EQ(BuildGtin(7038010, 0, true), "");
  EXPECT_EQ(BuildGtin(-1, 45, false), "");
}

TEST(Sscc, RecognisesScannedCodes) {
  const std::string scan = "00" + BuildSscc(7038010, 123);
  EXPECT_TRUE(IsSsccScan(scan));
  EXPECT_TRUE(IsSsccScan("  " + scan + "\r\n"));
  EXPECT_TRUE(IsSsccScan("\t" + scan + " "));
  EXPECT_FALSE(IsSsccScan(BuildSscc(7038010, 123)));  // 18 digits without "00"
  EXPECT_FALSE(IsSsccScan(scan + "1"));
  EXPECT_FALSE(IsSsccScan(scan.substr(1)));
  EXPECT_FALSE(IsSsccScan("01370380100000001230"));
  EXPECT_FALSE(IsSsccScan("00470380100000001230"));
  EXPECT_FALSE(IsSsccScan(""));
}

TEST(Sscc, TakesScannedCodesApart) {
  // 9-digit prefix: characters 13-19 are the 7-digit pallet number.
  const std::string scan9 = "00" + BuildSscc(703801012, 1234567);
  ASSERT_EQ(scan9.size(), 20u);
  EXPECT_EQ(PalletNoFromSscc(scan9), 1234567);
  EXPECT_EQ(PrefixFromSscc(0, scan9), 703801012);
  EXPECT_EQ(PrefixFromSscc(9, scan9), 703801012);
  EXPECT_EQ(PrefixFromSscc(7, scan9), 7038010);

  // 7-digit prefix: the padding zeros fall in characters 11-12.
  const std::string scan7 = "00" + BuildSscc(7038010, 1234567);
  EXPECT_EQ(PalletNoFromSscc(scan7), 1234567);
  EXPECT_EQ(PalletNoFromSscc(" " + scan7 + "\r\n"), 1234567);
  EXPECT_EQ(PalletNoFromSscc("00" + BuildSscc(7038010, 123)), 123);
  EXPECT_EQ(PrefixFromSscc(Gs1PrefixLength(), scan7), 7038010);

  EXPECT_EQ(PalletNoFromSscc("short"), 0);
  EXPECT_EQ(PalletNoFromSscc(""), 0);
  EXPECT_EQ(PalletNoFromSscc("003703801012--1-2-30"), 0);  // not a number
  EXPECT_EQ(PrefixFromSscc(7, ""), 0);
}

TEST(Sscc, PrefixLengthOfScanChecks) { EXPECT_EQ(Gs1PrefixLength(), 7); }
