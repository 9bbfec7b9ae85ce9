// The store distribution of the goods-receipt form: the rows of the "Lager"
// tab kept in line with the delivery's crates and kg while the user types
// (the rules themselves in StoreDistribution.h), the received and
// out-of-store dates, and the store room check.

#include <QWidget>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/receipt/LeveringEditRules.h"
#include "deliveries/receipt/StoreDistribution.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/ShortStr.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

namespace {

constexpr std::size_t kRoomLength = 12;

// Whole kg, halves going up, as the record keeps the kg of a store part.
double WholeKg(double Kg) { return std::floor(Kg + 0.5); }

// Runs Body with the flag set, and gives the flag its old value afterwards
// whatever happens.
class TFlagScope {
 public:
  TFlagScope(bool& Flag, bool Value) : flag_(Flag), old_(Flag) { flag_ = Value; }
  ~TFlagScope() { flag_ = old_; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The rows as the rules see them

namespace {

store::TStoreSheet SheetOf(const TLeveringEdit& F) {
  store::TStoreSheet s;
  for (int r = 1; r <= store::kParts; ++r) {
    s[r] = {F.EAnt[r - 1]->GetFloat(), F.EKg[r - 1]->GetFloat()};
    if (F.EAnt[r - 1]->hasFocus()) s.FocusRow = r;
    if (F.EKg[r - 1]->hasFocus()) {
      s.FocusRow = r;
      s.FocusOnKg = true;
    }
  }
  s[store::kAtProducer] = {F.EKasserRest->GetFloat(), F.EKgRest->GetFloat()};
  if (F.EKasserRest->hasFocus()) s.FocusRow = store::kAtProducer;
  if (F.EKgRest->hasFocus()) {
    s.FocusRow = store::kAtProducer;
    s.FocusOnKg = true;
  }
  s[store::kSumRow] = {F.EKasseSum->GetFloat(), F.EKgSum->GetFloat()};
  return s;
}

// Writes the rows back; an edit with the focus keeps what the user typed.
void ShowSheet(TLeveringEdit& F, const store::TStoreSheet& S) {
  auto put = [](TMyEdit* Edit, double Value, bool Whole) {
    if (Edit->hasFocus()) return;
    if (Whole)
      Edit->SetInt(static_cast<std::int32_t>(WholeKg(Value)));
    else
      Edit->SetFloat(Value);
  };
  for (int r = 1; r <= store::kParts; ++r) {
    put(F.EAnt[r - 1], S[r].Crates, false);
    put(F.EKg[r - 1], S[r].Kg, true);
  }
  put(F.EKasserRest, S[store::kAtProducer].Crates, false);
  put(F.EKgRest, S[store::kAtProducer].Kg, true);
  put(F.EKasseSum, S[store::kSumRow].Crates, false);
  put(F.EKgSum, S[store::kSumRow].Kg, true);
}

std::array<std::int32_t, 6> OutDatesOf(const TLeveringEdit& F) {
  std::array<std::int32_t, 6> out{};
  for (int r = 1; r <= store::kParts; ++r) out[static_cast<std::size_t>(r)] = F.DDatoUt[r - 1]->GetDayNumber();
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------

void TLeveringEdit::DistributeToStore(int ChangedRow) {
  TFlagScope guard(StoreDistributionAllowed, false);
  store::TDeliveryFigures d;
  d.Crates = Crates();
  d.NominalKgPerUnit = Rec().KgPrKasse;
  d.EstimatedKg = KgEstimated();
  d.WeighedKg = KgWeighed();
  d.CratesWeighed = static_cast<std::int32_t>(std::lround(CratesWeighed()));
  d.ExtrapolatedShown = !EKgExtrapolert->isHidden();
  d.ExtrapolatedKg = EKgExtrapolert->GetFloat();
  d.Bulk = IsBulk();
  d.ReceivedDateTime = DDatoInn->GetDateTime();
  d.MemberLogin = MemberLogin();
  d.RegisterIntoStore = RegisterIntoStore;
  StoreMeanKg = store::MeanKgPerCrate(d);
  StoreTotalKg = store::TotalKg(d);

  store::TStoreSheet s = SheetOf(*this);
  const store::TReceivedAction action = store::Distribute(s, d, ChangedRow);
  ShowSheet(*this, s);

  TFlagScope suspend(SuspendReceivedDateChange, true);
  if (action == store::TReceivedAction::Clear) {
    DDatoInn->SetDateTime(0);
    DDatoUt0->SetDayNumber(0);
  } else if (action == store::TReceivedAction::StampNow) {
    DDatoInn->SetDateTime(NowDateTime());
  }
}

void TLeveringEdit::SetStoreEditable() {
  const bool staff = StaffLogin() && !ReceivedView();
  const bool bulk = IsBulk();
  for (int i = 0; i < store::kParts; ++i) {
    leveringedit::SetEditableLook(FKRom[i], staff);
    leveringedit::SetEditableLook(EPos[i], staff);
    leveringedit::SetEditableLook(EAnt[i], staff && !bulk);
    // The kg of a part follows its crates; only a bulk delivery's part 1
    // is weighed in kg.
    leveringedit::SetEditableLook(EKg[i], staff && bulk && i == 0);
    leveringedit::SetEditableLook(DDatoUt[i], staff);
    leveringedit::SetEditableLook(BtnDateOut[i], staff);
    leveringedit::SetEditableLook(EAnm[i], staff);
  }
  leveringedit::SetEditableLook(EKasserRest, staff && !bulk);
  leveringedit::SetEditableLook(EKgRest, staff && bulk);
  leveringedit::SetEditableLook(DDatoInn, staff);
  leveringedit::SetEditableLook(BtnDatoInn, staff);
  leveringedit::SetEditableLook(BtnDatoUt, staff);
  leveringedit::SetEditableLook(EKasseSum, false);
  leveringedit::SetEditableLook(EKgSum, false);
  DDatoUt0->setEnabled(false);
}

void TLeveringEdit::SetBulkStore(double Kg) {
  TFlagScope guard(StoreDistributionAllowed, false);
  store::TStoreSheet s = SheetOf(*this);
  store::SetBulkStore(s, Kg, DDatoInn->GetDateTime() >= 100);
  ShowSheet(*this, s);
}

void TLeveringEdit::FillStoreDatesOut() {
  std::array<std::int32_t, 6> out = OutDatesOf(*this);
  store::FillOutDates(SheetOf(*this), out, DDatoUt0->GetDayNumber());
  for (int r = 1; r <= store::kParts; ++r) {
    const std::int32_t day = out[static_cast<std::size_t>(r)];
    if (DDatoUt[r - 1]->GetDayNumber() != day) DDatoUt[r - 1]->SetDayNumber(day);
  }
  if (DDatoInn->GetDateTime() <= 100) {
    TFlagScope suspend(SuspendReceivedDateChange, true);
    DDatoInn->SetDateTime(EDato->GetDayNumber());
  }
}

// The row's edit under the user's hands (rows 1-5, 6 the at-producer row).
namespace {
bool RowEditFocused(const TLeveringEdit& F, int Row, bool Kg) {
  if (Row >= 1 && Row <= store::kParts) return (Kg ? F.EKg : F.EAnt)[Row - 1]->hasFocus();
  if (Row == store::kAtProducer) return (Kg ? F.EKgRest : F.EKasserRest)->hasFocus();
  return false;
}
}  // namespace

// Only what the user types redistributes: a value the program puts into a
// row (loading, the distribution itself, other rules) is left as it is.
void TLeveringEdit::EKasserChange(int Row) {
  if (!StoreDistributionAllowed || !isVisible() || !RowEditFocused(*this, Row, false)) return;
  DistributeToStore(Row);
}

void TLeveringEdit::EKg1Change(int Row) {
  if (!StoreDistributionAllowed || !isVisible() || !IsBulk() || !RowEditFocused(*this, Row, true))
    return;
  DistributeToStore(Row);
}

void TLeveringEdit::DDatoInnChange() {
  if (!isVisible() || SuspendReceivedDateChange || !StoreDistributionAllowed) return;
  TFlagScope guard(StoreDistributionAllowed, false);
  store::TDeliveryFigures d;
  d.Crates = Crates();
  d.EstimatedKg = KgEstimated();
  d.WeighedKg = KgWeighed();
  TLeveringRecord asShown = Rec();
  FormToRecord(&asShown);
  store::TStoreSheet s = SheetOf(*this);
  s.FocusRow = 0;  // the date has the focus, not a row
  if (store::ReceivedDateChanged(s, d, DDatoInn->GetDateTime(), Rec().DatoInn, LeveringKg(asShown))) {
    Rec().KasserHosProdusent = 0;
    Rec().KgHosProdusent = 0;
  }
  ShowSheet(*this, s);
}

void TLeveringEdit::BtnDateOutClick(int Row) {
  if (Row < 1 || Row > store::kParts) return;
  DDatoUt[Row - 1]->SetDayNumber(TodayDayNumber());
  if (DDatoInn->GetDateTime() <= 100) {
    TFlagScope suspend(SuspendReceivedDateChange, true);
    DDatoInn->SetDateTime(NowDateTime());
  }
  DDatoUt0->SetDayNumber(store::OutOfStoreDate(SheetOf(*this), OutDatesOf(*this)));
}

void TLeveringEdit::DDatoUtPartChange(int Row) {
  if (Row < 1 || Row > store::kParts || !isVisible()) return;
  if (!DDatoUt[Row - 1]->hasFocus() && !BtnDateOut[Row - 1]->hasFocus()) return;
  DDatoUt0->SetDayNumber(store::OutOfStoreDate(SheetOf(*this), OutDatesOf(*this)));
}

void TLeveringEdit::BtnDatoUtClick() {
  DDatoUt0->SetDayNumber(TodayDayNumber());
  FillStoreDatesOut();
}

void TLeveringEdit::DDatoUtChange() {
  if (isVisible() && DDatoUt0->hasFocus()) FillStoreDatesOut();
}

void TLeveringEdit::BtnDatoInnClick() { DDatoInn->SetDateTime(NowDateTime()); }

void TLeveringEdit::EPosChange(int Row) {
  if (Row < 1 || Row > store::kParts || !isVisible() || !EPos[Row - 1]->hasFocus()) return;
  if (DDatoInn->GetDateTime() > 100) return;
  TFlagScope suspend(SuspendReceivedDateChange, true);
  DDatoInn->SetDateTime(NowDateTime());
}

void TLeveringEdit::FKRomFKChanged(int Row) {
  if (Row < 1 || Row > store::kParts) return;
  const std::string room = Utf8Left(TrimText(FKRom[Row - 1]->Text()), kRoomLength);
  auto* table = dynamic_cast<TdBLevering*>(Table());
  std::int32_t first = 0;
  const std::int32_t count = table && !room.empty() ? table->CountInRoom(room, first) : 0;
  if (count > 0 && dBFK) {
    auto code = std::make_unique<TFKRecord>();
    const bool otherThere = count > 1 || (count == 1 && first != Rec().Header.RecNo);
    if (dBFK->GetCode("RM", room, code.get()) && code->Int187 == 1 && otherThere) {
      // The room takes one batch at a time: the choice stays, the received
      // date is left alone.
      UiBridge().MessageDlg(LanText("¦Lager¦Store¦¦ ") + room +
                                LanText(" ¦er ikke tomt¦is not empty¦er ikkje tomt¦¦"),
                            TMsgDlgType::Warning, mbOK);
      return;
    }
  }
  if (DDatoInn->GetDateTime() > 100) return;
  TFlagScope suspend(SuspendReceivedDateChange, true);
  DDatoInn->SetDateTime(NowDateTime());
}

void TLeveringEdit::FillHoldingStore(const TLeveringRecord& Record) {
  TFlagScope guard(StoreDistributionAllowed, false);
  TFlagScope suspend(SuspendReceivedDateChange, true);
  if (!StoreRowsChecked) {
    // The rows' controls are found by name on the tab: a missing one is a
    // fault of the form, said once.
    StoreRowsChecked = true;
    for (int n = 1; n <= store::kParts; ++n)
      for (const char* name : {"EAnt", "EKg", "EPos", "EAnm"})
        if (!TabSheetLager->findChild<QWidget*>(QString::fromStdString(name + std::to_string(n))))
          UiBridge().MessageDlg(std::string("Error ") + name + std::to_string(n),
                                TMsgDlgType::Error, mbOK);
  }
  Fields.Fill(Record);
  // Row 7: the delivery's crates (0 for bulk, whose crate count means
  // nothing in store) and its kg: weighed, the extrapolated total once
  // shown, else the estimate.
  if (Record.Bulk != 0) {
    EAnt[0]->SetFloat(0);
    EKasserRest->SetFloat(0);
    EKasseSum->SetFloat(0);
  } else {
    EKasseSum->SetFloat(Record.AntKasser);
  }
  double kg = Record.KgVegd;
  if (!EKgExtrapolert->isHidden() && EKgExtrapolert->GetFloat() > 1) kg = EKgExtrapolert->GetFloat();
  if (kg < 0.1) kg = Record.KgEstimert;
  EKgSum->SetFloat(kg);
}
