/*
 * Turns the key=value text of the defaults into a record and back, and builds PO numbers and
 * addresses from a number series. Loading fills the named fields and sets aside the entries of
 * other keys; saving writes the fields first and those entries after them. The key names therefore
 * have to agree in three places: the load, the save and kKeys. The remaining functions read a
 * series record, prepare a new order or split and join address memos, and keep no state of their
 * own.
 */
#include "products/PODefaults.h"

#include <cstring>

#include "records/codes/FKRecord.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/products/PORecord.h"

TPODefaults PODefaults;

namespace {

// The keys of "PO.CFG" in the order they are written.
constexpr const char* kKeys[] = {"CompanyName",   "CompanyAdr",   "DeliverToName",    "DeliverToAdr",
                                 "InvoiceToName", "InvoiceToAdr", "Signature",        "BottomText",
                                 "Enhet",         "Tlf",          "InvoiceEMail",     "EMail",
                                 "ExtraMsg",      "HidePrices",   "ExtraMsgFontSize", "ExtraMsgFontColor",
                                 "DefaultSeries"};

// Trims the key and ignores case, so " tlf " counts as "Tlf". A key that is loaded into a field
// but absent from kKeys would also land in OtherLines and be written twice by the next save.
bool IsKnownKey(std::string_view Key) {
  const std::string k = UpperText(TrimText(Key));
  for (const char* known : kKeys)
    if (k == UpperText(known)) return true;
  return false;
}

// The length limits are applied here, at load; SavePODefaultsText writes the fields uncut.
std::string Kept(const TIniFile& Ini, const char* Key, std::size_t Chars) {
  return Utf8Left(Ini.GetStr(Key, ""), Chars);
}

// Every occurrence of Old replaced by New, case-sensitive.
std::string ReplaceExact(std::string Text, std::string_view Old, std::string_view New) {
  // An empty Old is found at every position, so the loop below would never end.
  if (Old.empty()) return Text;
  std::size_t pos = 0;
  while ((pos = Text.find(Old, pos)) != std::string::npos) {
    Text.replace(pos, Old.size(), New);
    // Continues after the inserted text, so a New that itself contains Old is inserted once and
    // not expanded again without end.
    pos += New.size();
  }
  return Text;
}

}  // namespace

void LoadPODefaultsText(const std::string& Text, TPODefaults& Defaults) {
  const TIniFile ini = TIniFile::CreateFromText(Text);
  Defaults.CompanyName = Kept(ini, "CompanyName", 60);
  Defaults.CompanyAdr = Kept(ini, "CompanyAdr", 200);
  Defaults.DeliverToName = Kept(ini, "DeliverToName", 60);
  Defaults.DeliverToAdr = Kept(ini, "DeliverToAdr", 200);
  Defaults.InvoiceToName = Kept(ini, "InvoiceToName", 60);
  Defaults.InvoiceToAdr = Kept(ini, "InvoiceToAdr", 200);
  Defaults.Signature = Kept(ini, "Signature", 255);
  Defaults.BottomText = Kept(ini, "BottomText", 255);
  Defaults.Enhet = Kept(ini, "Enhet", 255);
  Defaults.Tlf = Kept(ini, "Tlf", 255);
  Defaults.InvoiceEMail = Kept(ini, "InvoiceEMail", 255);
  Defaults.EMail = Kept(ini, "EMail", 255);
  // Read without Kept because this text has no length limit.
  Defaults.ExtraMsg = ini.GetStr("ExtraMsg", "");
  Defaults.HidePrices = ini.GetBool("HidePrices", false);
  Defaults.ExtraMsgFontSize = ini.GetInt("ExtraMsgFontSize", 0);
  Defaults.ExtraMsgFontColor = ini.GetInt("ExtraMsgFontColor", 0);
  Defaults.DefaultSeries = Kept(ini, "DefaultSeries", 30);
  // The entries of other keys, each with its continuation lines.
  Defaults.OtherLines.clear();
  // The decision made at a line with "=" holds for the lines without one that follow it. From
  // "Foo=1", "more", "Tlf=2" the first two are kept and the third is dropped. Lines before the
  // first "=" are dropped too, because keeping starts false.
  bool keeping = false;
  for (const std::string& line : ini.Lines) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) keeping = !IsKnownKey(std::string_view(line).substr(0, eq));
    if (keeping) Defaults.OtherLines.push_back(line);
  }
}

void SavePODefaultsText(std::string& Text, const TPODefaults& Defaults) {
  // Built from nothing, so the previous content of Text is replaced and not merged; foreign
  // entries survive only through OtherLines.
  TIniFile ini = TIniFile::CreateEmpty();
  ini.PutStr("CompanyName", Defaults.CompanyName);
  ini.PutStr("CompanyAdr", Defaults.CompanyAdr);
  ini.PutStr("DeliverToName", Defaults.DeliverToName);
  ini.PutStr("DeliverToAdr", Defaults.DeliverToAdr);
  ini.PutStr("InvoiceToName", Defaults.InvoiceToName);
  ini.PutStr("InvoiceToAdr", Defaults.InvoiceToAdr);
  ini.PutStr("Signature", Defaults.Signature);
  ini.PutStr("BottomText", Defaults.BottomText);
  ini.PutStr("Enhet", Defaults.Enhet);
  ini.PutStr("Tlf", Defaults.Tlf);
  ini.PutStr("InvoiceEMail", Defaults.InvoiceEMail);
  ini.PutStr("EMail", Defaults.EMail);
  ini.PutStr("ExtraMsg", Defaults.ExtraMsg);
  ini.PutBool("HidePrices", Defaults.HidePrices);
  ini.PutInt("ExtraMsgFontSize", Defaults.ExtraMsgFontSize);
  ini.PutInt("ExtraMsgFontColor", Defaults.ExtraMsgFontColor);
  if (!TrimText(Defaults.DefaultSeries).empty()) ini.PutStr("DefaultSeries", Defaults.DefaultSeries);
  // Added as raw lines, since a continuation line has no key to put it under.
  for (const std::string& line : Defaults.OtherLines) ini.Lines.push_back(line);
  Text = ini.GetTextStr();
}

// Writes straight to the global record. LoadPODefaultsText does not touch these two fields, so
// either call may come first.
void SetPODefaultsOrganisation(const std::string& OrgNr, const std::string& OrgVat) {
  PODefaults.OrgNr = Utf8Left(OrgNr, 255);
  PODefaults.OrgVat = Utf8Left(OrgVat, 255);
}

void FormatPONumber(const std::string& Prefix, const std::string& Suffix, std::int32_t Digits,
                    std::string& Result, const std::string& Account, std::int32_t Number) {
  if (Digits < 1 || Digits > 10) Digits = 3;
  std::string number;
  // Digits is a least width, not a limit: with 3 digits, 7 gives "007", 1234 stays "1234" and 0
  // gives "nnn".
  if (Number > 0) {
    number = std::to_string(Number);
    if (number.size() < static_cast<std::size_t>(Digits))
      number.insert(0, static_cast<std::size_t>(Digits) - number.size(), '0');
  } else {
    number.assign(static_cast<std::size_t>(Digits), 'n');
  }
  Result = Prefix + number + Suffix;
  // A blank account leaves "$(ACC)" standing in the result. Prefix "$(ACC)-", 3 digits, number 7
  // and account "K1" give "K1-007". The account goes in before the year, so a "$(YEAR)" inside the
  // account text is replaced as well.
  if (!TrimText(Account).empty()) Result = ReplaceExact(Result, "$(ACC)", Account);
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  Result = ReplaceExact(Result, "$(YEAR)", std::to_string(year));
}

void GetPOSeriesAddresses(const TFKRecord& Series, std::string& A1, std::string& A2,
                          std::string& M1, std::string& M2, std::string& F1, std::string& F2) {
  A1.clear(); A2.clear(); M1.clear(); M2.clear(); F1.clear(); F2.clear();
  std::string text = ZText(Series.Text940);
  // The fallback text goes through the same parser, so it too must hold the keys A1 to F2 to give
  // any address.
  if (TrimText(text).empty()) text = GetPOSeriesAddressText(Series);
  const TIniFile ini = TIniFile::CreateFromText(text);
  A1 = ini.GetStr("A1", "");
  A2 = ini.GetStr("A2", "");
  M1 = ini.GetStr("M1", "");
  M2 = ini.GetStr("M2", "");
  F1 = ini.GetStr("F1", "");
  F2 = ini.GetStr("F2", "");
}

std::string GetPOSeriesSenderName(const TFKRecord& Series) {
  std::string a1, a2, m1, m2, f1, f2;
  GetPOSeriesAddresses(Series, a1, a2, m1, m2, f1, f2);
  return a1;
}
std::string GetPOSeriesInvoiceEmail(const TFKRecord& Series) { return Series.Str757.get(); }
std::string GetPOSeriesOrgNr(const TFKRecord& Series) { return Series.Str696.get(); }
// The series' address text: the sender-unit text, the series' one free text
// besides its key=value settings.
std::string GetPOSeriesAddressText(const TFKRecord& Series) { return Series.Str440.get(); }
std::string GetPOSeriesPrefix(const TFKRecord& Series) { return Series.Str223.get(); }
std::string GetPOSeriesSuffix(const TFKRecord& Series) { return Series.Str284.get(); }
std::int32_t GetPOSeriesDigits(const TFKRecord& Series) { return Series.Int197; }

// Sets three fields and leaves the others alone, so the caller passes a record that is already
// initialised.
void POInitRecord(TPORecord& Record) {
  Record.Title.set("(Title)");
  Record.OrderDate = NowDateTime();
  Record.Status = POStatusDraft;
}

void SplitNameAddress(const std::string& Memo, std::string& Name, std::string& Address) {
  // Despite its name, cr is the first break of either kind. For "Acme\r\nStreet 1" cr is 4 and lf
  // is 5, giving "Acme" and "Street 1"; with a bare LF both are 4 and the result is the same.
  const std::size_t cr = Memo.find_first_of("\r\n");
  const std::size_t lf = Memo.find('\n');
  if (cr == std::string::npos) {
    Name = Memo;
    Address = Memo;
    return;
  }
  Name = Memo.substr(0, cr);
  Address = lf == std::string::npos ? std::string() : Memo.substr(lf + 1);
}

// SplitNameAddress gets both parts back as long as Name contains no line break.
std::string JoinNameAddress(const std::string& Name, const std::string& Address) {
  return Name + "\r\n" + Address;
}
