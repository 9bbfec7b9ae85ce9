/*
 * Turns the overview's typed and chosen values into texts, view numbers and record changes,
 * without touching a screen or a table. The start text is split at its bars and read by position,
 * and the filter text is built the same way round, so the order of the parts is the contract in
 * both directions. The store functions change the delivery record handed to them; the others work
 * from their arguments alone and keep no state between calls.
 */
#include "deliveries/desk/LeveringOversiktCalc.h"

#include <cmath>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"

namespace {

// The result starts with one empty part, so p[0] exists even for an empty text. Empty parts are
// kept: "a||b" gives "a", "" and "b", which holds later parts at their positions.
std::vector<std::string> LevDeskBarParts(const std::string& Text) {
  std::vector<std::string> out(1);
  for (const char c : Text) {
    if (c == '|')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace

TLevStartText ParseLevStartText(const std::string& Text) {
  TLevStartText s;
  const std::vector<std::string> p = LevDeskBarParts(Text);
  const std::string& flags = p[0];
  if (flags.size() >= 6) {
    s.FlagsGiven = true;
    s.Innmeldt = flags[0] == '1';
    s.InStore = flags[1] == '1';
    s.Pakka = flags[2] == '1';
    s.Plan = flags[3] == '1';
    s.PackStatus = flags[4] == 'H' ? 1 : flags[4] == 'M' ? 2 : 0;
  }
  if (p.size() > 2) s.MainGroup = TrimText(p[2]);
  if (p.size() > 3) s.SubGroup = TrimText(p[3]);
  return s;
}

std::string LevFilterText(const TLevFilter& F) {
  // With announced set and packing status 2 this becomes "1   M"; the type and size letters are
  // then appended. "Ø" takes two bytes in UTF-8, so byte offsets behind it move by one.
  std::string flags(7, ' ');
  if (F.Innmeldt) flags[0] = '1';
  if (F.InStore) flags[1] = '1';
  if (F.Pakka) flags[2] = '1';
  if (F.Plan) flags[3] = '1';
  flags[4] = F.PackStatus == 1 ? 'H' : F.PackStatus == 2 ? 'M' : 'A';
  std::string out = flags.substr(0, 5);
  out += F.Type == 1 ? "Ø" : F.Type == 2 ? "H" : "A";
  out += F.Under ? "U" : F.Over ? "0" : " ";
  if (F.SalgsOrgLev) out += ",LevSalgsOrg";
  for (const std::string* s : {&F.SalesOrg, &F.MainGroup, &F.SubGroup, &F.Quality, &F.Route,
                               &F.PickupPoint, &F.Unit, &F.Area})
    out += "|" + TrimText(*s);
  out += "|" + std::to_string(F.Gln);
  out += "|" + TrimText(F.SizeLimit);
  out += "|" + std::to_string(F.ProdYear);
  return out;
}

std::int16_t LevSizeView(std::int16_t ViewNo, double Limit, bool Over, bool Under) {
  const std::int16_t bySide =
      Under ? LeveringView::InStoreUnderSize
            : (Over ? LeveringView::InStoreOverSize : LeveringView::InStoreUnderSize);
  if (ViewNo == LeveringView::InStore) return Limit > 0.1 ? bySide : ViewNo;
  // A limit of exactly 0.1 switches nothing between the plain and the sized views.
  if (ViewNo == LeveringView::InStoreUnderSize || ViewNo == LeveringView::InStoreOverSize)
    return Limit < 0.1 ? LeveringView::InStore : bySide;
  return ViewNo;
}

std::int16_t LevMemberDeliveredView(bool OverNewYear, bool ProducerSeesPalletKg) {
  if (ProducerSeesPalletKg) return 1020;
  return OverNewYear ? 1018 : 1017;
}

bool IsLevMemberDeliveredView(std::int16_t ViewNo) {
  return ViewNo == 1017 || ViewNo == 1018 || ViewNo == 1020;
}

void LevStoreAllInPart1(TLeveringRecord& L) {
  const double kg = L.KgVegd > 1 ? L.KgVegd : L.KgEstimert;
  L.LagerRad[0].Kasser = L.AntKasser;
  L.LagerRad[0].Kg = static_cast<std::int32_t>(std::lround(kg));
  for (int i = 1; i < LeveringLagerRader; ++i) {
    L.LagerRad[i].Kasser = 0;
    L.LagerRad[i].Kg = 0;
  }
  L.KasserHosProdusent = 0;
  L.KgHosProdusent = 0;
}

void LevReturnAllToProducer(TLeveringRecord& L) {
  for (auto& part : L.LagerRad) {
    part.Kasser = 0;
    part.Kg = 0;
  }
  L.KasserHosProdusent = L.AntKasser;
  L.KgHosProdusent = std::round(L.KgVegd > 1 ? L.KgVegd : L.KgEstimert);
}

// On result 2 Year still holds the typed number: "1989" gives 2 with Year 1989.
int CheckLevProdYear(const std::string& Text, std::int32_t& Year) {
  Year = 0;
  const std::string t = TrimText(Text);
  if (t.empty() || t.size() > 6 ||
      t.find_first_not_of("0123456789") != std::string::npos || !ParseIntText(t, Year))
    return 1;
  if (Year < 1990 || Year > 2100) return 2;
  return 0;
}

std::int32_t LevProdYearDay(std::int32_t Year) {
  return static_cast<std::int32_t>(EncodeDateValue(Year, 10, 1));
}

// For example 100 kg at 1.5 kg per item is 66.67, so 67 items.
std::int32_t LevFinishedItemCount(const TLeveringRecord& L) {
  if (L.KgPrVare <= 0) return 0;
  const double kg = L.KgVegd > 0 ? L.KgVegd : L.KgEstimert;
  return static_cast<std::int32_t>(std::lround(kg / L.KgPrVare));
}
