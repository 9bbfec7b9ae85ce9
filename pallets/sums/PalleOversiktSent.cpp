/*
 * Shows pallets over a chosen period on top of the store overview, whose scanning group and some
 * of whose filters it hides. The constructor asks the base not to refresh, adds the two dates and
 * then calls Refresh itself, which reads the period and the filter fields anew each time. Its one
 * added tool writes an invoice reference to the selected pallets; other messages go on to the
 * base.
 */
#include "pallets/sums/PalleOversiktSent.h"

#include <QCheckBox>
#include <QPushButton>

#include <memory>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "pallets/MyPalle.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {
// FormMessage tests this number before the base sees it, so a base tool with the same number would
// never be reached.
constexpr int kMsgFakturaRef = 2020;
}  // namespace

TPalleOversiktSent::TPalleOversiktSent(QWidget* Owner, const TScreenArgs& Args)
    : TPalleOversikt(Owner, Args, TNoFirstRefresh{}) {
  SetFormName("PalleOversiktSent");
  // The period in place of the scanning group, which this overview has not.
  if (QWidget* scan = TopPanel->findChild<QWidget*>("ScanBar")) scan->hide();
  GScan->hide();
  MemoDebug->hide();
  // Neither the letters of the store's filter nor its CSV file on refresh.
  CVisInaktive->hide();
  CVisHalvfabrikat->hide();
  CLagreCsv->hide();
  TFilterRow period(TopPanel, "PeriodBar", 66, 600);
  period.Period(Date1, Date2);
  period.Finish();
  const std::int32_t today = TodayDayNumber();
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(today), y, m, d);
  // Dates passed in win; otherwise the period runs from the first of the current month to today,
  // for example 1 to 17 March.
  Date1->SetDayNumber(Args.P3 > 0 ? Args.P3 : EncodeDayNumber(1, m, y));
  Date2->SetDayNumber(Args.P4 > 0 ? Args.P4 : today);

  BtnFakturaRef = AddMsgButton("Sett FakturaRef", "Set invoice ref", kMsgFakturaRef, 110, 6);
  if (BtnFakturaRef) {
    BtnFakturaRef->setObjectName("BtnFakturaRef");
    BtnFakturaRef->setVisible(Args.Has("ShowTransportInvoiceButton"));
  }
  Refresh();
}

std::string TPalleOversiktSent::SentFilter() const {
  // Empty codes keep their bars: base filter L and sales organisation SO alone, with gln_ still 0,
  // give "L|SO|||0|".
  return baseFilter_ + "|" + TrimText(FKSalgsOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) +
         "|" + TrimText(FKUnderGruppe->Text()) + "|" + std::to_string(PakkeriFilterGln()) + "|";
}

void TPalleOversiktSent::Refresh() {
  if (building_ || !Date1 || !Date2) return;
  Create2(viewType_, viewNo_, recMask_, l1_, Date1->GetDayNumber(), Date2->GetDayNumber(),
          SentFilter());
  ListChanged();
}

void TPalleOversiktSent::SetTransportInvoiceRef() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  std::string value;
  if (!AskShortStr(this, LanText("¦Tekst¦Text¦¦"), LanText("¦Faktura transport¦Invoice transport¦¦"),
                   value))
    return;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) {
    auto p = std::make_unique<TPalleRecord>();
    // A pallet that cannot be read and locked is left out; the rest still get the text.
    if (!dBPalle->ReadAndCheckLock(fp, p.get())) continue;
    p->TranspFaktRef.set(value);
    SavePallet(*p, row);
  }
  View->update();
}

void TPalleOversiktSent::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kMsgFakturaRef) {
    SetTransportInvoiceRef();
    return;
  }
  TPalleOversikt::FormMessage(Msg);
}

#include "moc_PalleOversiktSent.cpp"
