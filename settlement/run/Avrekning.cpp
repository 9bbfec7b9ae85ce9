// One member's settlement: the request sent to the server, the reply taken
// in, and the amounts derived from it.
#include "settlement/run/Avrekning.h"

#include <cstring>

TAvrekning::TAvrekning(const TAvreknParam& P) : Medlem(std::make_unique<TMedlemRecord>()), Param(P) {
  std::memset(static_cast<void*>(Medlem.get()), 0, sizeof(TMedlemRecord));
}
TAvrekning::~TAvrekning() = default;
bool TAvrekning::FetchAvrekning() { return false; }
bool TAvrekning::ReadReply(const std::uint8_t*, std::size_t) { return false; }
bool TAvrekning::GetLinje(int Index, TAvreknLinje& Line) const {
  if (Index < 0 || Index >= AntLinjer()) return false;
  Line = Linjer[static_cast<std::size_t>(Index)];
  return true;
}
bool TAvrekning::GetTrekkLinje(int Index, TAvreknTrekk& Line) const {
  if (Index < 0 || Index >= AntTrekk()) return false;
  Line = Trekk[static_cast<std::size_t>(Index)];
  return true;
}
bool TAvrekning::SetKrPrKg(double) { return false; }
bool TAvrekning::SetKgGrunnlag(double) { return false; }
bool TAvrekning::SetFastSum(double) { return false; }
void TAvrekning::CalcUtbetalt() {}
void TAvrekning::LagEkstraTrekk(TLinkView*, std::int32_t) {}
