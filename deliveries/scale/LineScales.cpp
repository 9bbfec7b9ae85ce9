/*
 * Runs a grading line's scales through plain QObject pointers, which are cast back to the scale
 * form on entry. Settings go into the form through SetupLineScale and are read back from it by
 * LineScaleSetupOf, which is how OpenLineScale can reopen a port without being given them again.
 * The two dialogs work on the caller's values and hand back changes only on OK.
 */
#include "deliveries/scale/LineScales.h"

#include "foundation/lib/UiBridge.h"

#include "deliveries/scale/ScaleLines.h"
#include "deliveries/scale/SerialPortSelect.h"
#include "deliveries/scale/SorteringVelgVektInput.h"
#include "deliveries/scale/VektFormBase.h"
#include "deliveries/serial/ComPort.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Myedits.h"

namespace {

// Null for a null pointer or an object of another class, so callers test the result before using
// the form.
TVektFormBase* FormOf(QObject* Scale) { return qobject_cast<TVektFormBase*>(Scale); }
const TVektFormBase* FormOf(const QObject* Scale) {
  return qobject_cast<const TVektFormBase*>(Scale);
}

}  // namespace

QObject* CreateLineScale(QWidget* Owner, int Tag) {
  auto* f = new TVektFormBase(Owner, std::string());
  SetTagOf(f, Tag);
  f->hide();
  return f;
}

bool SetupLineScale(QObject* Scale, const TLineScaleSetup& Setup, bool Open) {
  TVektFormBase* f = FormOf(Scale);
  if (!f) return false;
  // SetupPort takes no address, so it is set beforehand; it is also kept when the port stays
  // closed.
  f->SetSegAddress(Setup.Address);
  // Without a port the scale form would ask for one: the scale stays closed.
  if (TrimText(Setup.Port).empty() || Setup.Baud <= 0) {
    f->ComPort1->Close();
    // A closed port is a success only if no open port was asked for.
    return !Open;
  }
  return f->SetupPort(Setup.Port, Setup.Baud, Setup.Bits, Setup.Parity, Open, Setup.Type);
}

bool OpenLineScale(QObject* Scale, bool Open) {
  TVektFormBase* f = FormOf(Scale);
  if (!f) return false;
  if (!Open) {
    f->ComPort1->Close();
    return true;
  }
  // A port already open is left as it is, without being set up again.
  if (f->ComPort1->IsOpen()) return true;
  // If the form reports a blank port or no speed, this ends closed and gives false.
  return SetupLineScale(Scale, LineScaleSetupOf(Scale), true);
}

bool LineScaleOpen(const QObject* Scale) {
  const TVektFormBase* f = FormOf(Scale);
  return f && f->ComPort1->IsOpen();
}

TLineScaleSetup LineScaleSetupOf(const QObject* Scale) {
  TLineScaleSetup s;
  // Any other object gives the struct's defaults, such as 2400 baud and 8 bits.
  if (const TVektFormBase* f = FormOf(Scale)) {
    s.Port = f->PortName();
    s.Baud = f->Baud();
    s.Bits = f->DataBits();
    s.Parity = f->ParityName();
    s.Type = f->ScaleType();
    s.Address = f->SegAddress();
  }
  return s;
}

TLineScaleReading ReadLineScale(const QObject* Scale) {
  TLineScaleReading r;
  if (const TVektFormBase* f = FormOf(Scale)) {
    r.Weight = f->LastWeight();
    r.StableWeight = f->LastStableWeight();
    r.Stable = f->LastStable();
    // The polled belt scale answers with its running total.
    r.RunningTotal = f->ScaleType() == vtBurgPolling;
  }
  return r;
}

void PollLineScale(QObject* Scale) { SendScalePoll(FormOf(Scale)); }

bool ChooseLineScalePort(QWidget* Owner, const std::string& Caption, TLineScaleSetup& Setup) {
  TSerialPortSelect dlg(Owner);
  dlg.setWindowTitle(QString::fromStdString(Caption));
  dlg.SetSettings(Setup.Port, Setup.Baud, Setup.Address, Setup.Type, Setup.Parity, Setup.Bits);
  // Leaves before the first assignment, so a cancelled dialog changes nothing in Setup.
  if (dlg.ShowModal() != mrOk) return false;
  Setup.Port = dlg.GetPortName();
  Setup.Baud = dlg.GetBaud();
  Setup.Bits = dlg.GetDataBits();
  Setup.Parity = dlg.GetParity();
  Setup.Type = dlg.GetScaleType();
  Setup.Address = dlg.GetSegAddress();
  return true;
}

bool ChooseLineScaleInput(QWidget* Owner, std::int32_t OwnClass, std::int32_t (&Numbers)[5]) {
  TSorteringVelgVektInput dlg(Owner, OwnClass, Numbers[0], Numbers[1], Numbers[2], Numbers[3],
                              Numbers[4]);
  if (dlg.ShowModal() != mrOk) return false;
  const TClassWeightChoice c = dlg.GetChoice();
  // Same order as the constructor arguments above; Numbers is a reference, so the caller's array
  // changes.
  Numbers[0] = c.ScaleA;
  Numbers[1] = c.ScaleB;
  Numbers[2] = c.ScaleC;
  Numbers[3] = c.ClassX;
  Numbers[4] = c.ClassY;
  return true;
}
