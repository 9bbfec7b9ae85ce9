// The grading line's machine status, the flow per exit, the progress bars
// and the text report of a finished batch.
// (First bodies: nothing is sent or written yet.)

#include "sorting/queue/SorteringBaseQueForm.h"

void TSorteringBaseQueForm::SetStatusBatch(const TLeveringRecord&, const TMedlemRecord&) {}
void TSorteringBaseQueForm::SendMachineStatus() {}
void TSorteringBaseQueForm::SampleKgPerMinute() {}
void TSorteringBaseQueForm::ShowProgress() {}
void TSorteringBaseQueForm::ClearProgress() {}
std::string TSorteringBaseQueForm::ReportFolder() { return {}; }
bool TSorteringBaseQueForm::WriteReport() { return true; }
