// The grading queue form: the batch cycle, the queue and the timer.

#include "sorting/queue/SorteringBaseQueForm.h"

#include <QTimer>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"

TSorteringBaseQueForm::TSorteringBaseQueForm(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("SorteringBaseQueForm");
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
}

TSorteringBaseQueForm::~TSorteringBaseQueForm() = default;

void TSorteringBaseQueForm::DeliveryAdded(std::int32_t, const TLeveringRecord&,
                                          const TMedlemRecord&) {}
void TSorteringBaseQueForm::StartNewSorting(const TLeveringRecord&, const TMedlemRecord&) {}
void TSorteringBaseQueForm::ShowNextLot(const TLeveringRecord&, const TMedlemRecord&) {}
void TSorteringBaseQueForm::SimulateResults() {}
void TSorteringBaseQueForm::ReadMachineSettings(TIniFile&) {}
void TSorteringBaseQueForm::WriteMachineSettings(TIniFile&) {}
bool TSorteringBaseQueForm::InitMachine() { return true; }
bool TSorteringBaseQueForm::ConnectMachine() { return true; }
bool TSorteringBaseQueForm::PrepareNextLot() { return true; }
bool TSorteringBaseQueForm::ReadProgramAndExits() { return true; }
bool TSorteringBaseQueForm::ReadResults() { return true; }
bool TSorteringBaseQueForm::ResetResults() { return true; }
void TSorteringBaseQueForm::LoadExitPriceGroups() {}
void TSorteringBaseQueForm::SkipLot() {}
void TSorteringBaseQueForm::FinishLotHook() {}
void TSorteringBaseQueForm::FinishSortering() {}
void TSorteringBaseQueForm::AddLogLine(const std::string&) {}
void TSorteringBaseQueForm::RecalcTotals() {}
bool TSorteringBaseQueForm::AddDeliveryToBatch(const TLeveringRecord&) { return false; }
bool TSorteringBaseQueForm::LoadDeliveryAndMember(std::int32_t, TLeveringRecord&, TMedlemRecord&) {
  return false;
}
void TSorteringBaseQueForm::ShowNext2(const TLeveringRecord&, const TMedlemRecord&) {}
void TSorteringBaseQueForm::UpdateNextLotButton() {}
void TSorteringBaseQueForm::ShowBatchDeliveries() {}
void TSorteringBaseQueForm::RefreshSortedList() {}
void TSorteringBaseQueForm::BtnGetLeveringClick(int) {}
void TSorteringBaseQueForm::BtnStartNextPartiClick() {}
void TSorteringBaseQueForm::BtReReadQueueClick() {}
void TSorteringBaseQueForm::BtnDelQueueClick() {}
void TSorteringBaseQueForm::BtnCombineClick() {}
void TSorteringBaseQueForm::BtnSkipSortClick() {}
void TSorteringBaseQueForm::BtnResetMaskinClick() {}
void TSorteringBaseQueForm::BtnCopyLogClick() {}
void TSorteringBaseQueForm::FKMaskinChanged() {}
void TSorteringBaseQueForm::FKHovedGruppeChanged() {}
void TSorteringBaseQueForm::CommentLabelClick(int) {}
void TSorteringBaseQueForm::BntEditFKForslagClick() {}
void TSorteringBaseQueForm::KgPrKasseChanged() {}
void TSorteringBaseQueForm::Timer1Timer() {}
void TSorteringBaseQueForm::SetClock(std::function<double()> Now) { clock_ = std::move(Now); }
double TSorteringBaseQueForm::Now() const { return clock_ ? clock_() : NowDateTime(); }
bool TSorteringBaseQueForm::TimerActive() const { return Timer1->isActive(); }
void TSorteringBaseQueForm::showEvent(QShowEvent* Event) { TMyLanForm::showEvent(Event); }
void TSorteringBaseQueForm::closeEvent(QCloseEvent* Event) { TMyLanForm::closeEvent(Event); }
void TSorteringBaseQueForm::BuildForm() {}
void TSorteringBaseQueForm::StartNextLotFromQueue() {}
void TSorteringBaseQueForm::MoveNext2ToNext1() {}
void TSorteringBaseQueForm::FetchNext2FromQueue() {}
void TSorteringBaseQueForm::ShowWaitingLot(int, const TLeveringRecord&, const TMedlemRecord&) {}
void TSorteringBaseQueForm::BookSiloIn() {}
void TSorteringBaseQueForm::StopTimer() {}
void TSorteringBaseQueForm::StartTimer() {}
