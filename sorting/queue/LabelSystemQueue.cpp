// The grading line's side of the packing line's label system: the 14 label
// printer rows, the batch-label files written when a batch starts or a row's
// "Oppdater" is pressed, the stop file at the end of a batch, the label
// system's signal that a batch is finished, and the leftover files moved
// away when the line opens.

#include <QBoxLayout>
#include <QGridLayout>

#include <algorithm>
#include <filesystem>

#include <cstring>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "sorting/queue/GradingLineSettings.h"
#include "sorting/queue/LabelSystemFiles.h"
#include "sorting/queue/SorteringBaseQueForm.h"
#include "sorting/queue/SorteringQueueSystem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// The member number of the running batch: the text of EMedlem up to its
// first blank.
std::string FirstWord(const std::string& Text) {
  // Trimming comes first, since a leading blank would make the first word empty. Text without a
  // blank is returned whole: "120 Name" and "120" both give "120".
  const std::string t = TrimText(Text);
  return t.substr(0, t.find(' '));
}

}  // namespace

// Builds the group once; a later call returns at the first test. FKSalgOrg must already exist,
// since its change handler is set here. Rows are numbered from 1 on the form and in the click
// handler, but the arrays start at 0, hence the i - 1 throughout.
void TSorteringBaseQueForm::CreateLabelPrinterRows(QWidget* Page) {
  if (GKameleon) return;
  GKameleon = new TMyGroup(Page);
  GKameleon->setObjectName("GKameleon");
  GKameleon->SetLanCaptions("Kamelon Label ");
  auto* grid = new QGridLayout(GKameleon);
  grid->setSpacing(2);
  constexpr int kRowsPerColumn = 7;
  for (int i = 1; i <= GradingLabelPrinters; ++i) {
    TLabelPrinterRow& row = LabelPrinters[i - 1];
    auto* printer = new TMyEdit(GKameleon);
    printer->setObjectName(QString("EPrinter%1").arg(i));
    printer->setPlaceholderText(QString("Printer %1").arg(i));
    printer->setMaximumWidth(110);
    EPrinter[i - 1] = printer;
    row.EFKLbl = new TFKLookup(GKameleon);
    // The last two rows are named FKLookup13 and FKLookup14, so a search by object name cannot
    // count on one prefix for all rows.
    row.EFKLbl->setObjectName(i <= 12 ? QString("EFKLbl%1").arg(i) : QString("FKLookup%1").arg(i));
    row.EFKLbl->SetFKCode("ET");
    row.EFKLbl->setMinimumWidth(110);
    // The label codes of the shown sales organisation and main group.
    row.EFKLbl->LookupFillList = [this](TdBLookupBase*, std::int16_t, std::int16_t, std::uint32_t,
                                        std::int32_t, std::int32_t, std::int32_t,
                                        const std::string&, TStrFpList& List) {
      if (!dBLink || !dBLink->ConnectedFlag || dBLink->FKTable <= 0) return;
      // The filter is read from the form each time the list is filled, so a list filled earlier
      // still holds the codes of the former choice until ReloadLabelCodeLists resets it.
      const std::string filter =
          TrimText(FKSalgOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text());
      dBLink->RequestList(dBLink->FKTable, FKView::LabelCodeListType, 1, 1, 0, 0, 0, filter, List,
                          false);
    };
    // After another label code is chosen, the row's next file says "Start" again instead of
    // "Producer Change".
    row.EFKLbl->OnFKChanged = [this, i](TFKLookup*) { LabelPrinters[i - 1].StartSent = false; };
    row.BntPrint = new TMyBitBtn(GKameleon);
    row.BntPrint->setObjectName(QString("BntPrint%1").arg(i));
    row.BntPrint->SetLanCaptions("¦Oppdater¦Update¦Oppdater¦¦");
    connect(row.BntPrint, &QPushButton::clicked, this, [this, i] { BntPrintClick(i); });
    // Rows run down in blocks of seven, each block four grid columns wide. Row 9 gives r = 8 % 7 =
    // 1 and c = 8 / 7 * 4 = 4; the integer division must come before the multiplication.
    const int r = (i - 1) % kRowsPerColumn, c = (i - 1) / kRowsPerColumn * 4;
    grid->addWidget(NamedLabel(GKameleon, "", std::to_string(i)), r, c);
    grid->addWidget(printer, r, c + 1);
    grid->addWidget(row.EFKLbl, r, c + 2);
    grid->addWidget(row.BntPrint, r, c + 3);
  }
  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { ReloadLabelCodeLists(); };
  if (auto* box = qobject_cast<QBoxLayout*>(Page->layout()))
    box->insertWidget(std::max(0, box->count() - 1), GKameleon);
  else if (Page->layout())
    Page->layout()->addWidget(GKameleon);
}

// Resets the filled mark of each list, because its codes depend on the sales organisation in the
// filter. Rows whose lookup has not been created yet are skipped.
void TSorteringBaseQueForm::ReloadLabelCodeLists() {
  for (TLabelPrinterRow& row : LabelPrinters)
    if (row.EFKLbl) row.EFKLbl->SetFilled(false);
}

// Makes the next file of every row say "Start", as for a new batch.
void TSorteringBaseQueForm::ClearLabelStartSent() {
  for (TLabelPrinterRow& row : LabelPrinters) row.StartSent = false;
}

// Writes one printer's file. A false result alone is no error: it also covers an inactive label
// system, an unused row and a refused name. Failed becomes true only when the file itself could
// not be written. The file name is taken from the form's member and delivery fields but the
// contents largely from Delivery, so both must stand for the same batch.
bool TSorteringBaseQueForm::WriteBatchLabelFile(int Row, const TLeveringRecord& Delivery,
                                               const std::string& LotNo, double PackingDate,
                                               bool* Failed) {
  if (Failed) *Failed = false;
  if (Row < 1 || Row > GradingLabelPrinters || !LabelSystemActive) return false;
  TLabelPrinterRow& row = LabelPrinters[Row - 1];
  const std::string printer = EPrinter[Row - 1] ? EPrinter[Row - 1]->text().toStdString() : "";
  const std::string labelCode = row.EFKLbl ? TrimText(row.EFKLbl->Text()) : "";
  // A row without a printer name or label code is simply not in use, so it is passed over without
  // a log line.
  if (StrIsBlank(printer) || labelCode.empty()) return false;
  std::string why;
  const std::string name =
      BatchLabelPrinterFileName(FirstWord(EMedlem->text().toStdString()),
                                TrimText(ELeveringNr->text().toStdString()), printer, &why);
  if (name.empty()) {
    AddLogLine("Kameleon: printer " + std::to_string(Row) + " writes no file: " + why);
    return false;
  }
  // The status has to be picked before the flag is set on the next line; otherwise the first file
  // would already say "Producer Change". Returns above this point leave the flag as it was.
  const char* status = row.StartSent ? LabelStatusProducerChange : LabelStatusStart;
  row.StartSent = true;

  TMedlemRecord member{};
  if (dBMedlem) dBMedlem->GetRecord(Delivery.MedlemFp, &member);
  TFKRecord variety{}, label{};
  // The variety is looked up with both the main group and the sub group of the delivery. If either
  // this or the label code is not found, the file is still written, with those fields at their
  // defaults.
  const bool hasVariety =
      dBFK && dBFK->GetSlaveCode("F2|F1", Delivery.Hovedgruppe.get(), Delivery.Undergruppe.get(),
                                 &variety);
  const bool hasLabel = dBFK && dBFK->GetCode("ET", labelCode, &label);
  TBatchLabel l = BatchLabelOf(Delivery, member, hasVariety ? &variety : nullptr,
                               hasLabel ? &label : nullptr);
  // These fields are set after BatchLabelOf, which returns a whole new label and leaves them at
  // their defaults.
  l.Status = status;
  l.LotNo = LotNo;
  l.PackingDate = PackingDate;
  l.Organisation = TrimText(FKSalgOrg->Text());
  l.PackingFactory = GradingSystemSettings()().FirmaNavn;
  l.TimeStamp = Now();
  if (!WriteLabelFile(CamelonPathInn, name, BatchLabelLines(l))) {
    AddLogLine("Kameleon: could not write " + LabelFolderFile(CamelonPathInn, name));
    if (Failed) *Failed = true;
    return false;
  }
  return true;
}

// Tries every row, and a row that fails does not stop the ones after it. Results are not passed
// on, so a failed write shows only in the log. PackingDate comes before LotNo here, the reverse of
// WriteBatchLabelFile.
void TSorteringBaseQueForm::WriteBatchLabels(const TLeveringRecord& Delivery, double PackingDate,
                                            const std::string& LotNo) {
  for (int i = 1; i <= GradingLabelPrinters; ++i)
    WriteBatchLabelFile(i, Delivery, LotNo, PackingDate);
}

void TSorteringBaseQueForm::BntPrintClick(int Row) {
  if (Row < 1 || Row > GradingLabelPrinters) return;
  // Clearing the flag first makes a file asked for by hand say "Start", even when the row has
  // already had one in this batch.
  LabelPrinters[Row - 1].StartSent = false;
  bool failed = false;
  WriteBatchLabelFile(Row, CurrentDelivery, ELotNr->text().toStdString(), DPackingDate->GetDate(),
                      &failed);
  // Only a failed write brings up the message; pressing the button on a row without printer or
  // label code does nothing visible.
  if (failed)
    UiBridge().MessageDlg(LanText("¦Kunne ikke skrive etikettfila til¦Could not write the label "
                                  "file to¦Kunne ikkje skrive etikettfila til¦¦ ") +
                              CamelonPathInn,
                          TMsgDlgType::Error, mbOK);
}

// Returns true when the label system is inactive, because there is then nothing to write; false
// means that the write failed. Entry 0 of the running sorting supplies the delivery number, so it
// must still be filled when this is called.
bool TSorteringBaseQueForm::WriteStopFile() {
  if (!LabelSystemActive) return true;
  if (WriteLabelFile(CamelonPathInn, LabelStopFileName,
                     StopFileLines(RunningSorting.Levering[0].LeveringNr)))
    return true;
  DebugError("TSorteringBaseQueForm.FinishSortering: Failed to save cameleon file to " +
             CamelonPathInn);
  return false;
}

// Returns true when the signal was there and FinishSortering has been called. Without an output
// folder there is nowhere to look, and the answer is false.
bool TSorteringBaseQueForm::CheckLabelSignal() {
  if (!LabelSystemActive || StrIsBlank(CamelonPathUt)) return false;
  const std::string signal = LabelFolderFile(CamelonPathUt, LabelSignalFileName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(signal, ec)) return false;
  // The signal is removed before the batch is finished, since a file left behind would be found by
  // the next check and finish the following batch too.
  std::filesystem::remove(signal, ec);
  AddLogLine("Kameleon: batch finished by the label system");
  FinishSortering();
  return true;
}

// The signal and stop files also end in ".txt" in some case, so old ones are moved along with the
// labels, and a leftover signal cannot finish a new batch.
void TSorteringBaseQueForm::MoveLeftoverLabelFiles() {
  if (!LabelSystemActive) return;
  // Read once, so both folders are emptied into the same report folder. The output folder goes
  // second, so its file replaces one of the same name from the input folder.
  const std::string report = ReportFolder();
  std::vector<std::string> failed;
  MoveLabelFilesToReport(CamelonPathInn, report, &failed);
  MoveLabelFilesToReport(CamelonPathUt, report, &failed);
  for (const std::string& f : failed) AddLogLine("Kameleon: could not move " + f);
}
