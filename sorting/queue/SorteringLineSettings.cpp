// The grading line's settings files, its setup page and its six scales.
// (First bodies: nothing is read or written yet.)

#include "sorting/queue/SorteringBaseQueForm.h"

void TSorteringBaseQueForm::CreateSetupControls() {}
void TSorteringBaseQueForm::ReadScaleSettings() {}
void TSorteringBaseQueForm::ReadQueueSettings() {}
void TSorteringBaseQueForm::SaveQueueSettings() {}
void TSorteringBaseQueForm::SaveScaleSettings() {}
void TSorteringBaseQueForm::ReadScalesAndInputs() {}
double TSorteringBaseQueForm::ScaleInputValue(int) const { return 0; }
std::string TSorteringBaseQueForm::ScaleInputText(std::int32_t, std::int32_t, std::int32_t,
                                                  std::int32_t, std::int32_t) {
  return {};
}
void TSorteringBaseQueForm::ResetScale(int) {}
double TSorteringBaseQueForm::ScaleKg(int) const { return 0; }
void TSorteringBaseQueForm::KeepScaleEndReadings() {}
void TSorteringBaseQueForm::ZeroScalesFromEndReadings() {}
void TSorteringBaseQueForm::PollEnabledScales() {}
void TSorteringBaseQueForm::BtnSaveCamelonPathClick() {}
void TSorteringBaseQueForm::BtnResetScaleClick() {}
