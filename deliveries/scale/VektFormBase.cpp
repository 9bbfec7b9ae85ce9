// The base form of the weighing screens.

#include "deliveries/scale/VektFormBase.h"

#include <QCloseEvent>
#include <QTimer>

#include <chrono>

#include "ui/forms/Myedits.h"

TVektFormBase::TVektFormBase(QWidget* Owner, const std::string& SettingsFile)
    : TMyOverlappedForm(Owner), settingsFile_(SettingsFile), ring_(std::make_unique<TVektStable>(20)) {
  EBrutto = new TMyEdit(this);
  target_ = EBrutto;
  ComPort1 = new TComPort(this);
  TimeoutInit = new QTimer(this);
  PollingTimer = new QTimer(this);
  ZeroTimer = new QTimer(this);
  SimTimer = new QTimer(this);
}
TVektFormBase::~TVektFormBase() = default;
void TVektFormBase::NewWeight(double, bool) {}
double TVektFormBase::GrossWeight() { return 0; }
bool TVektFormBase::HasWeight() { return false; }
void TVektFormBase::GetSortingMachine(std::string& Code) { Code.clear(); }
int TVektFormBase::SetWeightDecimals(int) { return 0; }
bool TVektFormBase::LoadSettings(const std::string&) { return false; }
bool TVektFormBase::SetupPort(const std::string&, int, int, const std::string&, bool, int) { return false; }
std::string TVektFormBase::BuildSimLine(bool, int, double) const { return {}; }
std::string TVektFormBase::BuildModbusFrame(const TModbusMsg& Msg) { return ::BuildModbusFrame(Msg); }
int TVektFormBase::StableSeconds() const { return 0; }
void TVektFormBase::FormDestroy() {}
void TVektFormBase::BtnSetupClick() {}
void TVektFormBase::BtnOKClick() {}
void TVektFormBase::BtnCloseClick() {}
void TVektFormBase::ComPort1ReceiveCallBack(const std::string&) {}
void TVektFormBase::TimeoutInitTimer() {}
void TVektFormBase::PollingTimerTimer() {}
void TVektFormBase::ZeroTimerTimer() {}
void TVektFormBase::SimTimerTimer() {}
void TVektFormBase::BtnsimulateClick() {}
void TVektFormBase::CLoggingClick() {}
void TVektFormBase::BtnShowLoggingBufClick() {}
void TVektFormBase::SetClock(std::function<double()> NowSeconds) { clock_ = std::move(NowSeconds); }
double TVektFormBase::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
void TVektFormBase::TakeReading(double, bool) {}
bool TVektFormBase::IsInputValid(const std::string&) { return false; }
bool TVektFormBase::IsWeightStable(const std::string&) { return false; }
std::string TVektFormBase::GetKgStr(const std::string&) { return {}; }
double TVektFormBase::GetKg(const std::string&) { return 0; }
void TVektFormBase::closeEvent(QCloseEvent* Event) { TMyOverlappedForm::closeEvent(Event); }
void TVektFormBase::StartPolling() {}
void TVektFormBase::Recognised(int, std::size_t) {}
void TVektFormBase::HandleSegFactorReply(const std::string&) {}
TScaleLineParams TVektFormBase::LineParams() const { return {}; }

void SendScalePoll(TVektFormBase*) {}
