#include "foundation/lib/Accounting.h"

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"

std::uint32_t AccountingType = kAccNone;
std::string AccountingCustomerNo;
std::int32_t AccountingDepartmentNo = 0;
TKidSettings KidSettings;

void ResetAccountingSettings() {
  AccountingType = kAccNone;
  AccountingCustomerNo.clear();
  AccountingDepartmentNo = 0;
  KidSettings = TKidSettings{};
}

std::int32_t AccCustomerNo(std::int32_t CustomerNo, std::int32_t AccountingNo) {
  if (AccountingNo > 0) return AccountingNo;
  if (AccountingType == kAccUniMicro && CustomerNo < 100000) return CustomerNo + 100000;
  return CustomerNo;
}

std::int32_t AccAccountNo(std::int32_t No, std::int32_t AccountingNo) {
  if (AccountingNo > 0) return AccountingNo;
  if (AccountingType == kAccDuett || AccountingType == kAccVismaBusiness || No > 19999) return No;
  return No + 10000;
}

double AccRoundAmount(double Value) { return RoundViaText(2, Value); }

std::string AccAmountText(std::int32_t Decimals, double Value) {
  return FloatTextSep(Decimals, U'.', Value);
}

std::string AccTextField(const std::string& Text) {
  // Every line break becomes a blank, a lone CR or LF as well as CR LF: the
  // export files are line-based, and a break inside a field would split a
  // record in two.
  std::string text = ReplaceLineBreaks(TrimText(Text), " ");
  if (AccountingType == kAccUniMicro) {
    for (char& c : text)
      if (c == ';' || c == ',') c = '.';
    return text;
  }
  return "\"" + text + "\"";
}

std::string AccDateText(double Date) {
  int year = 0, month = 0, day = 0;
  if (Date >= 100) DecodeDateValue(Date, year, month, day);
  const std::string dd = IntZeroPad(2, day);
  const std::string mm = IntZeroPad(2, month);
  const std::string yyyy = IntText(year);
  switch (AccountingType) {
    case kAccSolvenar:
    case kAccDuett:
    case kAccVismaBusiness:
      return dd + mm + yyyy;
    case kAccUniMicro:
      return dd + "." + mm + "." + yyyy;
    case kAccAgroOkonomi:
    case kAccDI:
    case kAccVismaGlobal:
      return yyyy + mm + dd;
    default:
      return {};
  }
}

void PutDigits(std::int32_t Number, std::int32_t Width, const std::string& Text,
               std::string& Result, std::int32_t Position) {
  Result = Text;
  if (Width < 1 || Position < 1 || Number < 0) return;
  const std::string digits = IntZeroPad(Width, Number);
  // A number wider than its field does not fit: cutting it would give a
  // reference that points at another invoice or customer, so the field is
  // left as it stands.
  if (static_cast<std::int64_t>(digits.size()) > Width) return;
  std::u32string chars = Utf8ToU32(Text);
  const std::int64_t last = static_cast<std::int64_t>(Position) + Width - 1;
  if (static_cast<std::int64_t>(chars.size()) < last) return;
  for (std::int32_t k = 0; k < Width; ++k)
    chars[static_cast<std::size_t>(Position - 1 + k)] = static_cast<char32_t>(digits[k]);
  Result = U32ToUtf8(chars);
}

std::string KidMod10(const std::string& Digits) {
  // From the last digit leftward the weights are 2, 1, 2, ...; the digit
  // sums of the products are added. A character that is not a digit counts
  // as 0 and keeps its place in the weighting.
  int sum = 0;
  int weight = 2;
  for (auto it = Digits.rbegin(); it != Digits.rend(); ++it) {
    const int digit = (*it >= '0' && *it <= '9') ? *it - '0' : 0;
    const int product = digit * weight;
    sum += product / 10 + product % 10;
    weight = weight == 2 ? 1 : 2;
  }
  const int check = (sum * 9) % 10;
  return Digits + static_cast<char>('0' + check);
}

std::string MakeKid(std::int32_t CustomerNo, std::int32_t InvoiceNo) {
  std::string kid = PadZeros(KidSettings.KidLength, "0");
  if (KidSettings.UseInvoiceNo)
    PutDigits(InvoiceNo, KidSettings.InvoiceNoWidth, std::string(kid), kid, KidSettings.InvoiceNoPos);
  if (KidSettings.UseCustomerNo)
    PutDigits(CustomerNo, KidSettings.CustomerNoWidth, std::string(kid), kid,
              KidSettings.CustomerNoPos);
  return KidMod10(kid);
}

bool AccAboveOne(double Value) { return Value > 1; }
