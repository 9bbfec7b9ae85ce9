// The grading line grading a whole silo: the silo chosen on the setup page,
// the queue built for it (one entry per movement into the silo, in the order
// the fruit went in), the change of producer while the silo runs through
// the machine, and the result shared out over the producers at the end.

#include <QComboBox>
#include <QSignalBlocker>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "sorting/MySortering.h"
#include "sorting/queue/SorteringBaseQueForm.h"
#include "sorting/queue/WholeSilo.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kQueueMissingText = "¦Vegekø mangler¦Que missing¦¦";
// The view of the day's sortings on page "Ferdig Sortert".
constexpr std::int16_t kSortedView = 1;
// The silo list of the choice: the silo overview's list with the header of
// its lookup view.
constexpr std::int16_t kSiloChoiceView = 1102;

bool LinkIsUp() { return dBLink && dBLink->ConnectedFlag; }

}  // namespace

void TSorteringBaseQueForm::FillSiloChoice() {
  if (!DBLookupSilo || !DBLookupSilo->isEnabled() || !dBSilo || !LinkIsUp()) return;
  TStrFpList list;
  if (!dBSilo->RequestList(SiloView::ListType, kSiloChoiceView, 1, 0, 0, 0, "SM||", list, false))
    return;
  list.SortByColumn(0, true);
  const QSignalBlocker quiet(DBLookupSilo);
  DBLookupSilo->clear();
  DBLookupSilo->addItem(QString(), 0);
  for (std::int32_t row = 0; row < list.Count(); ++row)
    DBLookupSilo->addItem(QString::fromStdString(TrimText(list.SubString(row, 0))),
                          list.GetFp(row));
  const int shown = DBLookupSilo->findData(SiloFp);
  DBLookupSilo->setCurrentIndex(shown >= 0 ? shown : 0);
}

void TSorteringBaseQueForm::ChooseSilo(std::int32_t Silo) {
  // The caption names the queue again; a whole silo's grading ends.
  std::string caption = Caption();
  const std::string queue = " " + LanText("¦KØ¦QUEUE¦¦") + " = ";
  const std::size_t at = caption.find(queue);
  if (at != std::string::npos) caption.erase(at);
  SetCaption(caption + queue + MachineQueueName);
  SiloFp = Silo > 0 ? Silo : 0;
  RunningSorting.SiloFp = SiloFp;
  WholeSiloMode = false;
  WholeSilo.reset();
  std::string siloName;
  if (SiloFp > 0 && dBSilo) {
    TSiloRecord silo{};
    if (dBSilo->GetRecord(SiloFp, &silo)) siloName = Utf8Left(silo.Navn.get(), 40);
  }
  if (SiloFp == 0) return;
  const std::string machine = TrimText(FKMaskin->Text());
  if (machine.empty()) {
    UiBridge().MessageDlg(LanText(kQueueMissingText), TMsgDlgType::Error, mbOK);
    FKMaskin->setFocus();
    return;
  }
  std::int32_t deliveries = 0, producers = 0, kg = 0;
  if (dBSiloInnUt) dBSiloInnUt->GetSiloContents(SiloFp, deliveries, producers, kg);
  const std::string text = siloName + " " + LanText("¦har¦have¦¦") + " " + std::to_string(kg) +
                           " kg " + LanText("¦fra¦from¦¦") + " " + std::to_string(producers) + " " +
                           LanText("¦prodsenter med¦producers with¦¦") + " " +
                           std::to_string(deliveries) + " " + LanText("¦leveringer¦deliveries¦¦");
  if (deliveries < 2) {
    // One delivery: graded as an ordinary source, the server queues it.
    UiBridge().MessageDlg(text, TMsgDlgType::Information, mbOK);
    return;
  }
  const std::string question =
      text + "\r\n" +
      LanText("¦Sorter hele silo under ett og fordel sorteringsresultat etterpå¦Sort the whole silo "
              "and distribute sortingresult when finished¦Sorter heile silo under eitt og fordel "
              "sorteringsresultat etterpå¦¦");
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;

  WholeSilo = TWholeSilo::Create(SiloFp);
  if (!WholeSilo || WholeSilo->Count() == 0) {
    WholeSilo.reset();
    AddLogLine("Silo: the silo's movements could not be read");
    return;
  }
  WholeSilo->SiloName = siloName;
  WholeSiloMode = true;
  if (dBLeveringVegd) dBLeveringVegd->ClearQueue(machine);
  // The producers come out of the queue in the order their fruit went into
  // the silo: one minute apart, ending a minute ago.
  const int n = WholeSilo->Count();
  double t = Now() - (n + 1) / 1440.0;
  for (int i = 0; i < n; ++i) {
    std::int32_t movement = 0, entryKg = 0, delivery = 0;
    WholeSilo->GetEntry(i, movement, entryKg, delivery);
    TLeveringVegdRecord entry{};
    if (dBLeveringVegd) dBLeveringVegd->InitRecord(&entry);
    entry.LeveringFp = delivery;
    entry.Kasser = 0;
    entry.KoeTid = t;
    entry.Maskin.set(Utf8Left(machine, 30));
    entry.Kg = entryKg;
    entry.Reserved73 = 0;
    entry.SiloFp = SiloFp;
    entry.SiloInnUtFp = movement;
    if (!dBLeveringVegd || !dBLeveringVegd->WriteRecord(&entry))
      AddLogLine("Silo: queue entry for delivery " + std::to_string(delivery) + " refused");
    t += 1 / 1440.0;
  }
  SetCaption(caption + queue + machine + ", " +
             LanText("¦FELLESSORTERING AV¦COMMON GRADING OF¦¦") + " " + siloName);
  BtReReadQueueClick();
}

void TSorteringBaseQueForm::FollowWholeSiloProducer() {
  if (!WholeSiloMode || !WholeSilo) return;
  // The totals of the kg on the exits now (the batch keeps them over the
  // change of producer only when they are counted as sorted).
  RecalcTotals();
  const double sorted = RunningSorting.KgSortert;
  std::int32_t delivery = 0;
  if (!WholeSilo->FindProducerAtKg(WholeKg(sorted), delivery)) return;
  if (delivery == CurrentDelivery.Header.RecNo) return;
  const std::int32_t current = CurrentDelivery.Header.RecNo;
  if (current > 0 && WholeSilo->ClosedDelivery != current) {
    // The producer's turn in the queue is over.
    if (dBLeveringVegd) dBLeveringVegd->DeliveryDone(current);
    WholeSilo->ClosedDelivery = current;
  }
  // The next producer waits in "Neste 1": the batch keeps its exits and kg
  // and loses its producer; the next tick starts that producer into it.
  if (ELeveringNr1->GetInt() > 0) {
    AddLogLine("Silo: producer change at " + FloatText(0, sorted) + " kg");
    StartNewSorting(TLeveringRecord{}, TMedlemRecord{});
  }
}

void TSorteringBaseQueForm::ShareOutWholeSilo() {
  // Whatever comes of it, the silo's grading ends with this batch.
  std::unique_ptr<TWholeSilo> silo = std::move(WholeSilo);
  WholeSiloMode = false;
  if (!silo || silo->Count() == 0) return;
  const double total = EKgSortert->GetFloat();
  if (!(total > 0)) {
    AddLogLine("Silo: nothing sorted, nothing shared out");
    return;
  }
  TSorteringFordelSilo dialog(this);
  for (int i = 0; i < silo->Count(); ++i) {
    const std::int32_t delivery = silo->DeliveryFp(i), kg = silo->EntryKg(i);
    if (!dialog.AddLine(delivery, WholeSiloShare(total, silo->TotalKg(), kg), kg)) {
      // A share without its producer would be stored under nobody: the
      // batch stays one sorting.
      UiBridge().MessageDlg("Levering ikkje funnen i fp " + std::to_string(delivery),
                            TMsgDlgType::Error, mbOK);
      return;
    }
  }
  std::vector<TSorteringFordelSilo::TLine> lines;
  while (true) {
    if (dialog.ShowModal() != mrOk) return;  // saved undivided
    std::string bad;
    if (dialog.ReadLines(lines, bad)) break;
    UiBridge().MessageDlg(LanText("¦Ikke et tall¦Not a number¦Ikkje eit tal¦¦") + ": " + bad,
                          TMsgDlgType::Error, mbOK);
  }
  std::vector<TSorteringFordelSilo::TLine> kept;
  for (const auto& l : lines)
    if (l.SortedKg >= 1) kept.push_back(l);
  if (kept.empty()) return;
  const TSorteringRecord running = RunningSorting;
  const std::string memo2 = Memo2->Text();
  for (std::size_t j = 0; j < kept.size(); ++j) {
    TSorteringRecord copy = WholeSiloShareSorting(running, kept[j].Delivery, silo->SiloName,
                                                  kept[j].SiloKg, kept[j].SortedKg, total, memo2);
    if (j + 1 == kept.size()) {
      // The last producer's share is the batch's own sorting, saved by the
      // finish with its record number.
      RunningSorting = copy;
      continue;
    }
    // The other shares are sortings of their own.
    copy.Header.RecNo = 0;
    copy.Header.Flags = RecFlagActive;
    copy.Header.UserCtl |= 1;
    std::string line;
    if (dBSortering && dBSortering->SaveRecord(&copy, kSortedView, line, 3)) {
      if (View1) View1->InsertLine(0, line, copy.Header.RecNo);
    } else {
      AddLogLine("Silo: the share of delivery " + std::to_string(kept[j].Delivery.LeveringNr) +
                 " could not be saved");
    }
  }
}
