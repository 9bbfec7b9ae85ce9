/*
 * Keeps the rules of a pallet record, such as its defaults, its moves and who may change it, and
 * asks the server about stored pallets. The rules are worked out from a record, a context and a
 * time passed in; the overridden table methods and SetPalletPosition supply these from the login,
 * the shared Settings and the clock. Records arrive as untyped buffers, are copied into a typed
 * record, and are copied back when they were changed. The server methods check the link and the
 * table binding first and clear their results, so a failure reads as zero or empty.
 */
#include "pallets/MyPalle.h"

#include <cmath>
#include <cstring>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "foundation/net/dBLink.h"

TdBPalle* dBPalle = nullptr;

namespace {

constexpr std::size_t kPosHistoryChars = 200;
constexpr std::size_t kPositionChars = 60;
constexpr const char* kNoChangeReason = "¦Du kan ikke endre Palle¦You can not change message¦Du kan ikkje endra Palle¦¦";

// Works on a copy, so the buffer needs no particular alignment, but a change reaches the caller
// only when the record is copied back, as PrepareCopy and InitRecord do. Record must not be null.
TPalleRecord PalleOf(const void* Record) {
  TPalleRecord r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

// The last N characters of a UTF-8 text.
std::string Utf8Last(const std::string& Text, std::size_t N) {
  const std::size_t length = Utf8Length(Text);
  if (length <= N) return Text;
  // Lengths count characters while substr counts bytes, so the part to drop is measured as text
  // first. For "æøå" and N = 2 the head is "æ", two bytes long, and the rest is "øå"; no character
  // is cut in half.
  const std::string head = Utf8Left(Text, length - N);
  return Text.substr(head.size());
}

// Empty fields are kept so that later ones hold their position: "a||b" gives "a", "" and "b". An
// empty text gives one empty field, so the result has at least one entry.
std::vector<std::string> SplitBar(const std::string& Text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = Text.find('|', start);
    out.push_back(Text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

}  // namespace

TdBPalle::TdBPalle(TEntityWindow* Owner) : TTableEditForm(Owner, "Palle", PalleRecordSize) {
  Caption1 = "¦Palle¦Pallet¦Palle¦¦";
  Caption2 = "¦Paller¦Pallets¦Pallar¦¦";
}

// One object for the whole program, made at the first call. It is handed out by reference, so a
// change made through it shows in later contexts.
TPalletContext& TdBPalle::Settings() {
  static TPalletContext settings;
  return settings;
}

TPalletContext TdBPalle::CurrentContext() {
  // The user and level go into a copy, taken afresh at each call, so a new login takes effect
  // without touching the shared settings.
  TPalletContext c = Settings();
  c.Bruker = CurrentUser.Code.get();
  c.Nivaa = CurrentUserLevel();
  return c;
}

// ---------------------------------------------------------------------------
// TdbView

void TdBPalle::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? std::to_string(PalleOf(Record).PalleNr) : std::string();
}

void TdBPalle::PrepareCopy(TLinkView*, void* Record, std::int32_t) {
  if (!Record) return;
  TPalleRecord r = PalleOf(Record);
  r.PalleNr = 0;
  // Without this the number would be cleared in the local copy alone.
  std::memcpy(Record, &r, sizeof r);
}

bool TdBPalle::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record, bool) {
  if (!Print || !Record) return false;
  PrintPalletSheet(Form, Print, PalleOf(Record));
  return true;
}

bool TdBPalle::CanEdit(TRecordEditForm* EditForm, TLinkView*, const void* Record,
                       std::string& Reason) {
  Reason.clear();
  // No record means no editing here, whereas the waybill table allows it.
  if (!Record) return false;
  const TPalleRecord r = PalleOf(Record);
  // A copy carries the copy flag in its header until it is first stored.
  const bool copy = (r.Header.Flags & RecFlagCopy) != 0;
  (void)EditForm;
  return EditRule(r, copy, CurrentUserLevel(), NowDateTime(), Reason);
}

void TdBPalle::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  TPalleRecord r = PalleOf(Record);
  InitPallet(r, CurrentContext(), NowDateTime());
  std::memcpy(Record, &r, sizeof r);
}

// ---------------------------------------------------------------------------
// The pallet rules

std::int32_t TdBPalle::RequiredEditLevel(double DatoSendt, double Now) {
  // Dates count in days, and a value below 1 stands for a pallet not sent yet.
  if (DatoSendt < 1.0) return 5;
  if (Now - DatoSendt < 1.0) return 7;  // less than a day ago, or in the future
  // With Now at 45000.5, a pallet sent at 45000.0 is half a day old and needs level 7; one sent at
  // 44999.25 is 1.25 days old and needs level 9.
  return 9;
}

bool TdBPalle::EditRule(const TPalleRecord& Palle, bool IsCopy, std::int32_t Level, double Now,
                        std::string& Reason) {
  Reason.clear();
  // A pallet not yet stored, or a copy, is open to every level, whatever sending date it carries.
  if (Palle.Header.RecNo <= 0 || IsCopy) return true;
  if (RequiredEditLevel(Palle.DatoSendt, Now) > Level) {
    Reason = kNoChangeReason;
    return false;
  }
  return true;
}

void TdBPalle::InitPallet(TPalleRecord& Palle, const TPalletContext& Context, double Now) {
  Palle.DatoLaget = Now;
  Palle.PosDato = Now;
  Palle.PakkeriGln = Context.EgenGln;
  Palle.Pakkeri.set(Context.FirmaNavn);
  Palle.Gs1Prefix = Context.Gs1Prefix;
  // Overrides the own company's values set just above. The number prefix is replaced only when the
  // packing house has one above 0; otherwise the own company's prefix stays.
  if (Context.ErPakkeri) {
    Palle.PakkeriGln = Context.PakkeriGln;
    Palle.Pakkeri.set(Context.Bruker);
    if (Context.PakkeriGs1Prefix > 0) Palle.Gs1Prefix = Context.PakkeriGs1Prefix;
  }
  // Has to follow the choice of packing house, since it takes over whichever number was settled
  // on.
  Palle.PosGln = Palle.PakkeriGln;
  Palle.Pos.set(Utf8Left(Context.Position, kPositionChars));
  Palle.PosHistorikk.set(
      Utf8Left(DayMonthTimeText(false, Palle.PosDato) + " " + Palle.Pos.get(), kPosHistoryChars));
  Palle.PalleType = Context.PalleTypeDefault;
}

std::string TdBPalle::AppendPosHistory(const std::string& History, const std::string& Entry) {
  // The oldest text falls out at the front: 190 characters of history and an entry of 20 make 210,
  // so the first 10 go, even if that cuts into an entry.
  return Utf8Last(History + Entry, kPosHistoryChars);
}

void TdBPalle::MovePallet(TPalleRecord& Palle, const TPalletContext& Context, double Now) {
  // Cut before the comparison below, because Pos holds the cut text. An uncut longer position
  // would differ from the stored one although the pallet had not moved.
  const std::string position = Utf8Left(Context.Position, kPositionChars);
  const std::string old = Palle.Pos.get();
  // The place being left is noted with the time it was set, so this must run before Pos and
  // PosDato are overwritten. A blank or unchanged position adds no entry, yet the date and PosGln
  // are still renewed.
  if (!StrIsBlank(old) && old != position)
    Palle.PosHistorikk.set(AppendPosHistory(
        Palle.PosHistorikk.get(), DayMonthTimeText(false, Palle.PosDato) + " " + old));
  Palle.Pos.set(position);
  Palle.PosDato = Now;
  Palle.PosGln = Context.ErPakkeri ? Context.PakkeriGln : Context.EgenGln;
}

std::string TdBPalle::Sscc(const TPalleRecord& Palle) {
  // Uses the same pair, prefix and number, that FindPalletFp searches by.
  return BuildSscc(Palle.Gs1Prefix, Palle.PalleNr);
}

std::string TdBPalle::PalletTypeText(std::uint8_t PalleType) {
  switch (PalleType) {
    case PalleTypeNone: return "¦Ingen¦None¦¦";
    case PalleTypeWood: return "¦Tre¦Wood¦¦";
    case PalleTypePlastic: return "¦Plast¦Plastic¦¦";
    case PalleTypeHalfWood: return "¦1/2 Tre¦1/2 Wood¦¦";
    case PalleTypeHalfPlastic: return "¦1/2 Plast¦1/2 Plastic¦¦";
    case PalleTypeBox: return "¦Kasse¦Box¦¦";
    default: return {};
  }
}

std::string TdBPalle::PalletBatchStampAt(double At) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  DecodeDateValue(At, year, month, day);
  DecodeTimeValue(At, hour, minute, second, millis);
  char buf[32];
  // Month and day take two digits each, hour and minute as many as they need: 5 March at 14:30
  // gives "03051430", at 09:07 "030597". The year is left out.
  std::snprintf(buf, sizeof buf, "%02d%02d%d%d", month, day, hour, minute);
  return buf;
}

void TdBPalle::PalletBatchStamp(std::string& Text) { Text = PalletBatchStampAt(NowDateTime()); }

// ---------------------------------------------------------------------------
// Server functions

std::int32_t TdBPalle::FindPalletFp(std::int32_t PalleNr, std::int32_t Gs1Prefix) {
  if (PalleNr <= 0 || !dBLink || !CheckBound("FindPalletFp")) return 0;
  std::int32_t i1 = PalleNr, i2 = Gs1Prefix;
  if (!dBLink->QueryI2(TableNo, PalleFn::FindByNumber, i1, i2)) return 0;
  // The first slot carries the pallet number out and the record number back. The result 0 covers a
  // pallet not found as well as a failed request.
  return i1 > 0 ? i1 : 0;
}

bool TdBPalle::GetPalletSummary(const TPalleRecord& Palle, TPalletSummary& Summary) {
  Summary = {};
  if (!dBLink || !CheckBound("GetPalletSummary")) return false;
  // Only the record number is sent, so the summary describes the pallet as the server has it, not
  // unsaved changes in Palle.
  std::int32_t i1 = Palle.Header.RecNo, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, PalleFn::Summary, i1, i2, i3, s1, s2, s3)) return false;
  Summary.Packages = i2;
  Summary.ProductText = s2;
  const std::vector<std::string> f = SplitBar(s3);
  // Lets a short answer pass: "B7|480|512" fills the batch and the two weights, and the remaining
  // fields are parsed from empty text.
  auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
  Summary.Batch = field(0);
  ParseFloatText(field(1), Summary.NetKg);
  ParseFloatText(field(2), Summary.GrossKg);
  ParseFloatText(field(3), Summary.MaxTopLoadKg);
  ParseIntText(field(4), Summary.ItemGs1Prefix);
  ParseIntText(field(5), Summary.ItemNo);
  return true;
}

std::int32_t TdBPalle::GetPackageCount(const TPalleRecord& Palle) {
  TPalletSummary s;
  // The result is not looked at, because a failed request leaves the summary cleared; the count is
  // then 0, the same as for an empty pallet.
  GetPalletSummary(Palle, s);
  return s.Packages;
}

void TdBPalle::GetPalletKgAndBoxes(const TPalleRecord& Palle, std::int32_t& Packages, double& Kg) {
  TPalletSummary s;
  GetPalletSummary(Palle, s);
  Packages = s.Packages;
  Kg = s.NetKg;
}

bool TdBPalle::GetPalletFraktBrevFp(std::int32_t PalleFp, std::int32_t& FraktBrevFp) {
  FraktBrevFp = 0;
  if (!dBLink || !CheckBound("GetPalletFraktBrevFp")) return false;
  std::int32_t i1 = PalleFp, i2 = 0;
  // A record number below 1 means that the pallet is on no waybill, and gives false just as a
  // failed request does.
  if (!dBLink->QueryI2(TableNo, PalleFn::WaybillOfPallet, i1, i2) || i2 < 1) return false;
  FraktBrevFp = i2;
  return true;
}

std::int32_t TdBPalle::CheckDuplicatePallets(const std::string& Fps, std::string& Text) {
  Text.clear();
  if (!dBLink || !CheckBound("CheckDuplicatePallets")) return 0;
  std::string s1 = Fps;
  // An answer of at most one character counts as no duplicates. The result is a flag, 0 or 1, not
  // the number of duplicates.
  if (!dBLink->QueryS1(TableNo, PalleFn::DuplicatedSscc, s1) || s1.size() <= 1) return 0;
  Text = s1;
  return 1;
}

bool TdBPalle::CountPalletsForDelivery(std::int32_t LevFp, std::int32_t& Count) {
  std::int32_t n2 = 0, n3 = 0;
  // Count is the first of the three numbers; it is 0 when the request fails.
  return GetDeliveryPalletCounts(LevFp, Count, n2, n3);
}

bool TdBPalle::GetDeliveryPalletCounts(std::int32_t LevFp, std::int32_t& N1, std::int32_t& N2,
                                       std::int32_t& N3) {
  N1 = N2 = N3 = 0;
  if (!dBLink || !CheckBound("GetDeliveryPalletCounts")) return false;
  std::int32_t i1 = LevFp, i2 = 0, i3 = 0;
  if (!dBLink->QueryI3(TableNo, PalleFn::DeliveryPalletCounts, i1, i2, i3)) return false;
  N1 = i1, N2 = i2, N3 = i3;
  return true;
}

std::int32_t TdBPalle::GetPalletContentCount(std::int32_t PalleFp) {
  if (PalleFp <= 0 || !dBLink || !CheckBound("GetPalletContentCount")) return 0;
  std::int32_t i1 = PalleFp;
  if (!dBLink->QueryI1(TableNo, PalleFn::ContentCount, i1)) return 0;
  return i1;
}

bool TdBPalle::GetPalletLockInfo(std::int32_t PalleFp, TPalleLockInfo& Info) {
  Info = {};
  // Set before the request, because both number slots go out as 0 and the pallet is named only in
  // this buffer. The server's answer comes back in the same buffer.
  Info.PalleFp = PalleFp;
  if (!dBLink || !CheckBound("GetPalletLockInfo")) return false;
  std::int32_t i1 = 0, i2 = 0;
  std::string s;
  if (!dBLink->QueryDatabase2(TableNo, PalleFn::LockInfo, i1, i2, s, &Info,
                              static_cast<std::int32_t>(sizeof Info)))
    return false;
  return true;
}

void TdBPalle::SetPalletPosition(TPalleRecord& Palle) {
  // Changes the given record in memory; storing it is left to the caller.
  MovePallet(Palle, CurrentContext(), NowDateTime());
}
