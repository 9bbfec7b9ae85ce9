// The weighed crates of one delivery of a sorting, and its Qt-free opener.

#include "deliveries/crates/KasseVegdOversiktSortering.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/crates/KasseVegdOversiktSorteringScreens.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/grid/MyView.h"

namespace {

constexpr double kSortingCratesHourBefore = 1.0 / 24.0;

// The caption: the delivery's sub group, its crates rounded up and its
// estimated kg. Empty when the delivery cannot be read.
std::string SortingCratesCaption(std::int32_t DeliveryFp) {
  if (DeliveryFp <= 0 || dBLevering == nullptr) return {};
  auto d = std::make_unique<TLeveringRecord>();
  if (!dBLevering->GetRecord(DeliveryFp, d.get())) return {};
  return TrimText(d->Undergruppe.get()) + " " + IntText(RoundUpInt(d->AntKasser)) +
         " ¦kasser¦boxes¦kassar¦¦ / " + FloatText(1, d->KgEstimert) +
         " kg ¦estimert¦estimated¦estimert¦¦";
}

}  // namespace

bool CrateWeighedForSorting(double Tid, double StartTid, double SluttTid) {
  if (StartTid > 0 && SluttTid > 0 && SluttTid < StartTid) std::swap(StartTid, SluttTid);
  const double from =
      StartTid > 0 ? StartTid - kSortingCratesHourBefore : -std::numeric_limits<double>::infinity();
  const double to = SluttTid > 0 ? SluttTid : std::numeric_limits<double>::infinity();
  return Tid > from && Tid < to;
}

TKasseVegdOversiktSortering::TKasseVegdOversiktSortering(QWidget* Owner, TdbView* Table,
                                                         std::int32_t DeliveryFp, double StartTid,
                                                         double SluttTid)
    : TKasseVegdOversikt(Owner, Table, DeliveryFp), startTid_(StartTid), sluttTid_(SluttTid) {
  SetFormName("KasseVegdOversiktSortering");
  const std::string caption = SortingCratesCaption(DeliveryFp);
  if (!caption.empty()) SetScreenCaption(caption);
  // The figures the opener takes are those of the list as it stands when
  // the close button is pressed: read again, so that weighings changed in
  // an edit form count as stored.
  OnCloseClicked = [this](QObject*) {
    Reload();
    closedByButton_ = true;
  };
  ready_ = true;
  SelectWindow();
}

void TKasseVegdOversiktSortering::SelectWindow() {
  if (selecting_) return;
  selecting_ = true;
  std::int32_t count = 0;
  double kg = 0;
  View->UnselectAll();
  WeighedCrateRecord r;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    const std::int32_t fp = View->LineFp(i);
    // The time of the weighing from its record: the list shows it to the
    // minute only.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    if (fp <= 0 || Table() == nullptr || !Table()->GetRecord(fp, &r)) continue;
    if (!CrateWeighedForSorting(r.Tid, startTid_, sluttTid_)) continue;
    View->AddToSelection(i);
    ++count;
    kg += r.Kg;
  }
  windowCount_ = count;
  windowKg_ = kg;
  selecting_ = false;
}

void TKasseVegdOversiktSortering::ListChanged() {
  TKasseVegdOversikt::ListChanged();
  if (ready_) SelectWindow();
}

void TKasseVegdOversiktSortering::InitNewRecordForm(void* Record) {
  TKasseVegdOversikt::InitNewRecordForm(Record);
  if (startTid_ <= 0) return;
  WeighedCrateRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Tid = startTid_;
  std::memcpy(Record, &r, sizeof r);
}

TSortingCratesAnswer ShowSortingCrates(QWidget* Owner, std::int32_t DeliveryFp, double StartTid,
                                       double SluttTid, int Left, int Top) {
  TSortingCratesAnswer answer;
  if (DeliveryFp <= 0 || dBKasseVegd == nullptr) return answer;
  auto* overview =
      new TKasseVegdOversiktSortering(Owner, dBKasseVegd, DeliveryFp, StartTid, SluttTid);
  overview->move(Left, Top);
  overview->ShowModal();
  answer.Closed = overview->ClosedWithCloseButton();
  answer.Count = overview->WindowCount();
  answer.Kg = overview->WindowKg();
  delete overview;
  return answer;
}

#include "moc_KasseVegdOversiktSortering.cpp"
