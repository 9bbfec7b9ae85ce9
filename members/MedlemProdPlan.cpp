// The member table's production-plan calls, the own packing house of a
// sub-packer login and the share-editing password.

#include <QWidget>

#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemEdit.h"
#include "members/MyMedlem.h"
#include "ui/forms/ScreenRegistry.h"

// Exchanges production-plan data and the share-editing password with the server, opens the
// planning screen for the right season and finds the packing house of a sub-packer login. The
// server calls first require a link and a bound table, then send their values in variables that
// also receive the answer. A call that could not be sent gives false, as does a negative answer.
bool TdBMedlem::GetProdPlanBlock(std::int32_t Fp, std::int32_t Value1, std::int32_t Value2,
                                 const std::string& Text1, const std::string& Text2, void* Block,
                                 bool LFlag, bool SFlag, std::int32_t Kind) {
  // Block must have room for ProdPlanBlockSize bytes; it is cleared before the checks, so a
  // refused call leaves zeros and not old data.
  std::memset(Block, 0, ProdPlanBlockSize);
  if (Fp <= 0 || !dBLink || !CheckBound("GetProdPlanBlock")) return false;
  // Kind 1 with LFlag, Fp 812 and the texts "A" and "B" sends "CL|812|A|B".
  std::string text = Kind == 1 ? "C" : Kind == 2 ? "E" : "";
  if (LFlag) text += "L";
  if (SFlag) text += "S";
  text += "|" + std::to_string(Fp) + "|" + Utf8Left(Text1, 30) + "|" + Utf8Left(Text2, 30);
  std::int32_t i1 = Value1, i2 = Value2;
  return dBLink->QueryDatabase2(TableNo, MedlemFn::ProdPlanBlock, i1, i2, text, Block,
                                ProdPlanBlockSize);
}

bool TdBMedlem::FindProdPlanProducer(std::int32_t Value1, std::int32_t Value2, std::int32_t& Fp,
                                     std::string& Text1, std::string& Text2) {
  Fp = 0;
  Text1.clear();
  Text2.clear();
  if (!dBLink || !CheckBound("FindProdPlanProducer")) return false;
  std::int32_t i1 = Value1, i2 = Value2, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, MedlemFn::FindProdPlanProducer, i1, i2, i3, s1, s2, s3))
    return false;
  // The query can succeed without finding a producer; the outputs then stay cleared.
  if (i1 <= 0) return false;
  Fp = i1;
  Text1 = s1;
  Text2 = s2;
  return true;
}

// 1 August 2024 still gives 2024, while 2 August 2024 gives 2025.
std::int32_t TdBMedlem::ProdPlanYear(std::int32_t Today) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(static_cast<double>(Today), year, month, day);
  // After 1 August the agreement is for the coming season.
  const bool afterFirstAugust = month > 8 || (month == 8 && day > 1);
  return afterFirstAugust ? year + 1 : year;
}

bool TdBMedlem::OpenProdPlan(TEntityWindow* Owner, std::int32_t MedlemFp) {
  TScreenArgs args;
  args.Table = nullptr;
  args.P2 = MedlemFp;
  // The floor drops the time of day and leaves the day number.
  args.P3 = ProdPlanYear(static_cast<std::int32_t>(std::floor(NowDateTime())));
  args.Left = 20;
  args.Top = 120;
  return OpenScreen("TZadoProdPlanlegging", dynamic_cast<QWidget*>(Owner), args) != nullptr;
}

// Zero means that no own packing house applies, either because the setting is off or because the
// login is no sub-packer.
std::int64_t TdBMedlem::GetOwnPakkeriGLN() {
  if (!MedlemSettings().SubPackerSwitch) return 0;
  return LoginProfile.SubPacker ? LoginProfile.OwnGLN : 0;
}

std::string TdBMedlem::GetOwnPakkeriGLNText() { return std::to_string(GetOwnPakkeriGLN()); }

bool TdBMedlem::CheckSharePassword(const std::string& Answer) {
  // An empty answer is refused without asking the server.
  if (Answer.empty() || !dBLink || !CheckBound("CheckSharePassword")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = Answer, s2, s3;
  const bool sent =
      dBLink->QueryDataBase(TableNo, MedlemFn::CheckSharePassword, i1, i2, i3, s1, s2, s3);
  return sent && i1 == 1;
}

bool TdBMedlem::SetSharePassword(const std::string& Password, std::string& Reason) {
  Reason.clear();
  if (!dBLink || !CheckBound("SetSharePassword")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = Password, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, MedlemFn::SetSharePassword, i1, i2, i3, s1, s2, s3))
    return false;
  if (i1 == 1) return true;
  // Reason is filled only when the server refused; if it is empty after false, the call itself
  // failed.
  Reason = s1;
  return false;
}
