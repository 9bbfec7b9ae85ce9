/*
 * Keeps the chemicals table and the table of product pairs used for mix checks, together with the
 * rules for values typed in by the user. The free functions need no server: they round doses,
 * judge type codes and web addresses, and apply typed answers to a record in memory, which the
 * caller still has to save. The methods of both tables send requests under their own table number
 * and treat a missing link or an unbound table as a failure. Output texts and link counts are
 * reset first, so a failed call never leaves old values in them.
 */
#include "fields/MyMiddel.h"

#include <cmath>
#include <cstring>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/print/uPrintBase.h"

TdBMiddel* dBMiddel = nullptr;
TdBMiddelIkkeBlande* dBMiddelIkkeBlande = nullptr;

std::int32_t MiddelDoseStored(double Dose) {
  // NaN and the infinities are stored as 0, as they have no whole number.
  if (!std::isfinite(Dose)) return 0;
  // Halves go upwards, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
  const double r = std::floor(Dose + 0.5);
  // Values outside the 32-bit range are held at its ends, because converting them directly would
  // be undefined behaviour.
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(r);
}

// The position in the list equals the mixing number: item 0 is "not selected" and items 1 to 10
// are the places in the order. Inserting or moving an item would break that match.
std::vector<std::string> MiddelMixingOrderItems(std::uint16_t Lan) {
  const bool english = Lan == LanEnglish;
  std::vector<std::string> out;
  out.push_back(english ? "Not selected" : Lan == LanNynorsk ? "Ikkje valgt" : "Ikke valgt");
  out.push_back(english ? "No 1 (First)" : "Nr 1 (Først)");
  for (int i = 2; i <= 9; ++i) out.push_back((english ? "No " : "Nr ") + std::to_string(i));
  out.push_back(english ? "No 10 (Last)" : "Nr 10 (Sist)");
  return out;
}

namespace {
// Lower case of ASCII letters and of Æ, Ø, Å in UTF-8.
std::string MiddelLower(std::string s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') s[i] = static_cast<char>(c - 'A' + 'a');
    // Æ, Ø and Å are two bytes in UTF-8, 0xC3 and a second byte; their small letters have the same
    // first byte and a second byte 0x20 higher, so Ø (C3 98) becomes ø (C3 B8). The second byte is
    // then skipped, so it is not examined as a character of its own.
    if (c == 0xC3 && i + 1 < s.size()) {
      const unsigned char n = static_cast<unsigned char>(s[i + 1]);
      if (n == 0x86 || n == 0x98 || n == 0x85) s[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    }
  }
  return s;
}
// A whole number: an optional sign and digits only.
bool MiddelWholeNumber(const std::string& Text, std::int32_t& Value) {
  const std::string t = TrimText(Text);
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  // A sign alone or an empty text is refused. At most nine digits are accepted, so std::stoi
  // cannot overflow; leading zeros count as digits.
  if (i >= t.size() || t.size() - i > 9) return false;
  for (std::size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  // The sign is left out of the conversion and applied afterwards: "-12" is read as 12 and
  // multiplied by -1.
  Value = std::stoi(t.substr(i)) * (t[0] == '-' ? -1 : 1);
  return true;
}
}  // namespace

// Looks for part of a word in any letter case, so "GJØDSEL", "Fertiliser" and "Fertilizer" all
// match.
bool MiddelIsFertiliser(const std::string& TypeCode) {
  const std::string t = MiddelLower(TypeCode);
  return t.find("gjødsel") != std::string::npos || t.find("fertil") != std::string::npos;
}

bool MiddelUrlOpenable(const std::string& Url) {
  const std::string u = MiddelLower(TrimText(Url));
  for (const char* scheme : {"http://", "https://"}) {
    const std::size_t n = std::strlen(scheme);
    if (u.size() > n && u.compare(0, n, scheme) == 0) {
      // No blanks or control characters inside the address.
      for (unsigned char c : u)
        if (c <= ' ') return false;
      return true;
    }
  }
  return false;
}

// A positive number switches that treatment on and a negative one switches it off: "3" sets
// Behandling[2] to 1 and "-3" sets it to 0. Zero, text and numbers beyond MiddelBehandlinger
// return false and leave the record unchanged.
bool MiddelApplyTreatmentAnswer(TMiddelRecord& Record, const std::string& Answer) {
  std::int32_t n = 0;
  if (!MiddelWholeNumber(Answer, n)) return false;
  const std::int32_t k = n < 0 ? -n : n;
  if (k < 1 || k > MiddelBehandlinger) return false;
  Record.Behandling[k - 1] = n >= 1 ? 1 : 0;
  return true;
}

bool MiddelApplyMixingOrderAnswer(TMiddelRecord& Record, const std::string& Answer) {
  std::int32_t n = 0;
  if (!MiddelWholeNumber(Answer, n)) return false;
  Record.BlandeRekkefolge = n;
  return true;
}

std::string MiddelMergeReport(std::int32_t Merged, std::int32_t Links) {
  return std::to_string(Merged) + LanText(" ¦Middelber med¦Middels with¦¦ ") +
         std::to_string(Links) + LanText(" ¦koblinger er endret¦links are affected");
}

// ---------------------------------------------------------------------------

TdBMiddel::TdBMiddel(TEntityWindow* Owner) : TTableForms(Owner, "Middel", MiddelRecordSize) {
  Caption1 = "¦Middel¦Chemical¦Middel¦¦";
  Caption2 = "¦Midler¦Chemicals¦Midler¦¦";
}

void TdBMiddel::GetRecordText(const void* Record, std::string& Text) {
  TMiddelRecord r;
  std::memcpy(&r, Record, sizeof r);
  Text = r.Navn.get();
}

bool TdBMiddel::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = LanText(Caption1);
  Body.clear();
  return true;
}

bool TdBMiddel::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                            bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  TMiddelRecord r;
  std::memcpy(&r, Record, sizeof r);
  constexpr double x = 3, w = 25;
  double y = p->CurrentY;
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Tittel¦Title"), r.Navn.get(), x, y, w);
  y += 0.5;
  p->DrawLine(0, y, p->PrintableWidth(), y, 0.1);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);
  y = p->PrintLabelValue(p->LanText("¦Ref¦Ref"), std::to_string(r.Header.RecNo), x, y, w);
  y += 2;
  // The note may fill its whole field without a closing zero, so its length is limited to the size
  // of the field.
  const std::string note(r.Anmerk, strnlen(r.Anmerk, sizeof r.Anmerk));
  y = p->PrintLabelValue(p->LanText("¦Tekst¦Text"), note, x, y, w);
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 2);
  return false;
}

bool TdBMiddel::GetToxicityClasses(std::string& Text) {
  Text.clear();
  if (!dBLink || TableNo <= 0) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, MiddelFn::ToxicityClasses, i1, i2, i3, s1, s2, s3))
    return false;
  // A request that got through can still be refused, so the result code is checked as well before
  // s1 is taken as the answer.
  if (dBLink->LastQueryResult <= 0) return false;
  Text = s1;
  return true;
}

bool TdBMiddel::MergeInto(std::int32_t FromFp, std::int32_t IntoFp, std::int32_t& Links) {
  Links = 0;
  // Merging a product into itself, or with a record number of 0 or less, is stopped before
  // anything is sent.
  if (!dBLink || TableNo <= 0 || FromFp <= 0 || IntoFp <= 0 || FromFp == IntoFp) return false;
  std::int32_t i1 = FromFp, i2 = IntoFp, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, MiddelFn::Merge, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  // The server reports the affected links in i3; a negative count is returned as 0.
  Links = i3 > 0 ? i3 : 0;
  return true;
}

TdBMiddelIkkeBlande::TdBMiddelIkkeBlande(TEntityWindow* Owner)
    : TdbView(Owner, "MiddelIkkeBlande", MiddelIkkeBlandeRecordSize) {
  Caption1 = "¦MiddelIkkeBlande¦MoMediumMix¦MiddelIkkeBlande¦¦";
  Caption2 = "¦MiddelIkkeBlandes¦MoMediumMix¦MiddelIkkeBlandes¦¦";
}

// The products already chosen go out in s1 and the new one in i1; both variables are then read as
// the answer. False with an empty Conflict can also mean that the request failed.
bool TdBMiddelIkkeBlande::CheckMix(const std::string& Others, std::int32_t NewFp,
                                   std::string& Conflict) {
  Conflict.clear();
  if (!dBLink || TableNo <= 0) return false;
  std::int32_t i1 = NewFp, i2 = 0, i3 = 0;
  std::string s1 = Others, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, MiddelFn::CheckMix, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  Conflict = s1;
  return i1 == 1;
}

// Others is passed on as it stands; its format is not checked here.
bool TdBMiddelIkkeBlande::StorePairs(std::int32_t Product, const std::string& Others) {
  if (!dBLink || TableNo <= 0 || Product <= 0) return false;
  std::int32_t i1 = Product, i2 = 0, i3 = 0;
  std::string s1 = Others, s2, s3;
  return dBLink->QueryDataBase(TableNo, MiddelFn::StorePairs, i1, i2, i3, s1, s2, s3) &&
         dBLink->LastQueryResult > 0;
}

std::vector<std::int32_t> TdBMiddelIkkeBlande::Partners(std::int32_t Product) {
  std::vector<std::int32_t> out;
  if (!dBLink || TableNo <= 0 || Product <= 0) return out;
  std::int32_t i1 = Product, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, MiddelFn::Partners, i1, i2, i3, s1, s2, s3)) return out;
  std::string part;
  // The added comma closes the last number, which would otherwise stay in part and be lost.
  // Numbers of 0 or less are dropped: "12,0,7" gives 12 and 7.
  for (char c : s1 + ",") {
    if (c != ',') {
      part += c;
      continue;
    }
    std::int32_t n = 0;
    if (ParseIntText(TrimText(part), n) && n > 0) out.push_back(n);
    part.clear();
  }
  return out;
}
