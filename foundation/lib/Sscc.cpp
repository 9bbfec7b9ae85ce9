#include "foundation/lib/Sscc.h"

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"

namespace {

// Prefix digits, then Number zero-padded so that both together have at
// least Digits digits.
std::string PrefixAndNumber(std::int32_t Prefix, std::int32_t Number, std::int32_t Digits) {
  const std::string prefix = IntText(Prefix);
  const std::int32_t width = Digits - static_cast<std::int32_t>(prefix.size());
  return prefix + PadZeros(width, IntText(Number));
}

// Reads a number from the characters [From, From + Count) of a trimmed
// scan; 0 when they are not a number.
std::int32_t NumberAt(const std::string& Text, std::size_t From, std::size_t Count) {
  std::int32_t value = 0;
  if (!ParseIntText(Utf8Mid(TrimText(Text), From, Count), value)) return 0;
  return value;
}

}  // namespace

char GS1CheckDigit(const std::string& Digits) {
  if (Digits.empty()) return 'X';
  // From the last digit leftward the weights are 3, 1, 3, ...
  long sum = 0;
  int weight = 3;
  for (auto it = Digits.rbegin(); it != Digits.rend(); ++it) {
    sum += static_cast<long>(static_cast<unsigned char>(*it) - '0') * weight;
    weight = weight == 3 ? 1 : 3;
  }
  const long rest = ((sum % 10) + 10) % 10;
  return static_cast<char>('0' + (rest == 0 ? 0 : 10 - rest));
}

std::string BuildSscc(std::int32_t Prefix, std::int32_t PalletNo) {
  // Without a company prefix there is no valid SSCC: the label must not
  // carry a number that another company may also issue.
  if (PalletNo <= 0 || Prefix <= 0) return {};
  const std::string digits = "3" + PrefixAndNumber(Prefix, PalletNo, 16);
  return digits + GS1CheckDigit(digits);
}

std::string BuildGtin(std::int32_t Prefix, std::int32_t ItemNo, bool Indicator9) {
  if (Prefix <= 0 || ItemNo <= 0) return {};
  const std::string digits = (Indicator9 ? "9" : "3") + PrefixAndNumber(Prefix, ItemNo, 12);
  return digits + GS1CheckDigit(digits);
}

bool IsSsccScan(const std::string& Text) {
  const std::string text = TrimText(Text);
  return Utf8Length(text) == 20 && text.compare(0, 3, "003") == 0;
}

std::int32_t PalletNoFromSscc(const std::string& Text) {
  const std::size_t length = Utf8Length(TrimText(Text));
  if (length <= 13) return 0;  // nothing between the first 12 and the last character
  return NumberAt(Text, 12, length - 13);
}

std::int32_t PrefixFromSscc(std::int32_t Digits, const std::string& Text) {
  const std::size_t count = Digits <= 0 ? 9 : static_cast<std::size_t>(Digits);
  return NumberAt(Text, 3, count);
}

std::int32_t Gs1PrefixLength() { return 7; }
