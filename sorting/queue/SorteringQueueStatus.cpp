// The grading line's machine status, the flow per exit, the progress bars
// and the text report of a finished batch.

#include "sorting/queue/SorteringBaseQueForm.h"

#include <QProgressBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "sorting/MySortering.h"
#include "sorting/queue/GradingStatusCalc.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

// A control the form does not have reads as empty text, so callers can pass their field pointers
// without checking them first.
std::string FieldText(const TMyEdit* Edit) { return Edit != nullptr ? Edit->GetStr() : std::string(); }
std::string FieldText(const TFKLookup* Lookup) {
  return Lookup != nullptr ? TrimText(Lookup->Text()) : std::string();
}

// The lines of a text file (CR LF or LF).
std::vector<std::string> FileLines(const std::string& Text) {
  // A line is closed at each LF, and one CR just before it is dropped, so "a\r\n\r\nb" gives "a",
  // "" and "b". Blank lines inside the text are kept. A last line without LF is added too, but a
  // text that ends in LF gives no extra empty line.
  std::vector<std::string> lines;
  std::string line;
  for (char c : Text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void TSorteringBaseQueForm::SetStatusBatch(const TLeveringRecord& Delivery,
                                           const TMedlemRecord& Member) {
  // Only the batch's identity is filled in here and nothing is sent. Batch number, progress and
  // exits are added by SendMachineStatus, which also sets the machine and sales organisation
  // again, so a later change in those reaches the next message.
  MachineStatus.MedlemNr = Member.MedlemsNr;
  MachineStatus.MedlemFp = Member.Header.RecNo;
  MachineStatus.Tekst1.set(Member.ForNavn.get());
  MachineStatus.Tekst2.set(Member.EtterNavn.get());
  MachineStatus.LeveringNr = Delivery.LeveringNr;
  MachineStatus.LeveringFp = Delivery.Header.RecNo;
  MachineStatus.Maskin.set(Utf8Left(MachineQueueName, 30));
  MachineStatus.SalgsOrg.set(Utf8Left(FieldText(FKSalgOrg), 30));
  MachineStatus.Hovedgruppe.set(Delivery.Hovedgruppe.get());
  MachineStatus.Undergruppe.set(Delivery.Undergruppe.get());
}

void TSorteringBaseQueForm::SendMachineStatus() {
  // Nothing is sent, and MachineStatus stays untouched, unless the link is up and the sorting
  // table has a number to address the query to.
  if (dBLink == nullptr || !dBLink->ConnectedFlag || dBSortering == nullptr ||
      dBSortering->TableNo <= 0)
    return;
  MachineStatus.Maskin.set(Utf8Left(MachineQueueName, 30));
  MachineStatus.SalgsOrg.set(Utf8Left(FieldText(FKSalgOrg), 30));
  MachineStatus.BatchNr.set(Utf8Left(FieldText(ELotNr), 20));
  TGradingProgress bars;
  if (ProgressBar1 != nullptr) {
    bars.GreenMax = ProgressBar1->maximum();
    bars.GreenPos = ProgressBar1->value();
  }
  if (ProgressBar2 != nullptr) {
    bars.RedMax = ProgressBar2->maximum();
    // A QProgressBar that has not been given a value reports one below its minimum, so -1 for a
    // range from 0. The clamp turns that into no red progress.
    bars.RedPos = std::max(ProgressBar2->value(), 0);
  }
  GradingStatusProgress(bars, MachineStatus.ProgressMax, MachineStatus.ProgressPos);
  std::vector<std::string> texts;
  std::vector<double> kg;
  for (int row = 1; row <= QueueExitRows; ++row) {
    // Rows count from 1 while Exits counts from 0. Both vectors get one item per row, blank or
    // zero included, so the same index means the same exit in each.
    texts.push_back(Utf8Left(FieldText(Exits[row - 1].EGr), 30));
    kg.push_back(ExitKg(row));
  }
  SetGradingStatusExits(MachineStatus, texts, kg);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  // The reply is not used: other screens read the status back by machine.
  dBLink->QueryDatabase2(dBSortering->TableNo, SorteringFn::SendGradingStatus, i1, i2, text,
                         &MachineStatus, sizeof MachineStatus);
}

void TSorteringBaseQueForm::SampleKgPerMinute() {
  const double now = Now();
  // All exits share one ring position. It moves once per call, before the loop, so a slot holds
  // readings from the same moment for every exit.
  KgRingIndex = NextFlowIndex(KgRingIndex);
  double total = 0;
  for (int row = 1; row <= QueueExitRows; ++row) total += ExitKg(row);
  // The decimals follow the total of all exits, not the single exit, so every row is shown with
  // the same precision.
  const std::int32_t decimals = ExitKgDecimals(total);
  for (int row = 1; row <= QueueExitRows; ++row) {
    TQueueExitRow& r = Exits[row - 1];
    const double kg = ExitKg(row);
    // The new reading is stored before the ring is copied, so the rate is worked out with the
    // current sample included. The previous KgPerMinute goes in as well and is replaced by the
    // result.
    r.Ring[KgRingIndex] = {now, kg};
    TFlowSample samples[FlowSamples];
    for (int i = 0; i < FlowSamples; ++i) samples[i] = {r.Ring[i].Time, r.Ring[i].Kg};
    r.KgPerMinute = NextKgPerMinute(samples, FlowSamples, now, kg, r.KgPerMinute);
    // The kg shown with fewer decimals as the batch grows; a field the
    // operator is typing in is left alone.
    if (r.EKg != nullptr && !r.EKg->hasFocus() && kg != 0)
      r.EKg->SetStr(FloatText(decimals, kg));
  }
}

void TSorteringBaseQueForm::ShowProgress() {
  const std::int32_t expected = ExpectedBatchKg(RunningSorting);
  const TGradingProgress bars = CalcGradingProgress(expected, RunningSorting.KgSortert);
  if (ProgressBar1 != nullptr) {
    // A QProgressBar with range 0 to 0 shows a moving busy bar, so an expected weight of 0 gets
    // the range 0 to 1 instead. The range is set before the value because setValue ignores a value
    // outside the current range.
    ProgressBar1->setRange(0, std::max(bars.GreenMax, 1));
    ProgressBar1->setValue(bars.GreenPos);
  }
  if (ProgressBar2 != nullptr) {
    if (bars.RedPos > 0) {
      // The maximum is kept at least one above the minimum: with both at 1000 the range becomes
      // 1000 to 1001. When there is no red progress, the bar goes back to an empty 0 to 1.
      ProgressBar2->setRange(bars.RedMin, std::max(bars.RedMax, bars.RedMin + 1));
      ProgressBar2->setValue(bars.RedPos);
    } else {
      ProgressBar2->setRange(0, 1);
      ProgressBar2->setValue(0);
    }
  }
}

void TSorteringBaseQueForm::ClearProgress() {
  if (ProgressBar1 != nullptr) ProgressBar1->setValue(0);
  if (ProgressBar2 != nullptr) {
    ProgressBar2->setRange(0, 1);
    ProgressBar2->setValue(0);
  }
}

std::string TSorteringBaseQueForm::ReportFolder() {
  // Year, month and day from one reading of the batch's end.
  const double end = RunningSorting.SluttTid > 0 ? RunningSorting.SluttTid : Now();
  std::string folder = LocalPath(GradingReportFolder(end));
  // The folder always ends in a slash, since WriteReport appends the file name directly. Whether
  // the folder could be made is not reported here; WriteReport tests for it before saving.
  if (folder.empty() || folder.back() != '/') folder += '/';
  CreateDirPath(folder);
  return folder;
}

bool TSorteringBaseQueForm::WriteReport() {
  // The same name serves twice: to find the label system's return file and to name the report.
  const std::string name =
      BatchLabelFileName(std::to_string(RunningSorting.MedlemsNr), FieldText(ELeveringNr));
  TGradingReportData data;
  data.LabelSystem = LabelSystemActive;
  if (LabelSystemActive && !StrIsBlank(CamelonPathUt)) {
    std::string returnFile = LocalPath(CamelonPathUt);
    if (!returnFile.empty() && returnFile.back() != '/') returnFile += '/';
    returnFile += name;
    std::string text;
    // The return file is deleted only after its text has been read into the report data. The
    // error_code form of remove does not throw, so a file that cannot be deleted does not stop the
    // report.
    if (std::filesystem::is_regular_file(returnFile) && LoadStrFromFile(returnFile, text)) {
      data.ReturnFound = true;
      data.ReturnLines = FileLines(text);
      std::error_code ignored;
      std::filesystem::remove(returnFile, ignored);
    }
  }
  data.LeveringNr = FieldText(ELeveringNr);
  data.Medlem = FieldText(EMedlem);
  data.SalgsOrg = FieldText(FKSalgOrg);
  data.Hovedgruppe = FieldText(FKHovedGruppe);
  data.Undergruppe = FieldText(FKUnderGruppe);
  // The data holds a pointer and not a copy, so RunningSorting must stay unchanged until
  // GradingReportLines has run.
  data.Sortering = &RunningSorting;
  // Each exit adds a group and a kg text even when both are blank, which keeps the two lists in
  // step with the exit numbers.
  for (const TQueueExitRow& r : Exits) {
    data.ExitGroups.push_back(FieldText(r.EGr));
    data.ExitKg.push_back(FieldText(r.EKg));
  }
  data.KgStd1 = FieldText(EKgStd1);
  data.KgStd2 = FieldText(EKgStd2);
  data.KgUtkast2 = FieldText(EKgUtkast2);
  data.KgPrTime = FieldText(EKgPrTime);

  const std::string folder = ReportFolder();
  if (!std::filesystem::is_directory(folder)) return false;
  std::string file = folder + name;
  // An earlier report under this name is left as it is, and the new one gets a second name made
  // from the current time.
  if (std::filesystem::exists(file)) {
    DebugTrace("Sorting " + std::to_string(RunningSorting.Levering[0].LeveringNr) + "(" +
               FloatText(0, RunningSorting.KgSortert) + ") kg exist, write to new file");
    file = folder + GradingReportSecondName(name, Now());
  }
  std::string text;
  // Every line ends in CR LF, the last one included.
  for (const std::string& line : GradingReportLines(data)) text += line + "\r\n";
  return SaveStrToFile(text, file);
}
