#pragma once
// The files the grading line exchanges with the packing line's label
// system (Kameleon). The client writes into the label system's input
// folder: one batch-label file per label printer when a batch starts (or an
// operator asks for it), and "STOP.TXT" when the batch ends. The label
// system answers in its output folder: "3_Signal_SorteringFerdig.txt" says
// the batch is finished, and its account of the batch (read by the batch
// report) lies there under the batch's name.
//
// Every file is key=value lines in Windows-1252, each line ended by CR LF.
//
// Qt-free.

#include <cstdint>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"

inline constexpr const char* LabelSignalFileName = "3_Signal_SorteringFerdig.txt";
inline constexpr const char* LabelStopFileName = "STOP.TXT";
inline constexpr const char* LabelStatusStart = "Start";
inline constexpr const char* LabelStatusProducerChange = "Producer Change";

// What one batch-label file says, in the order of its lines.
struct TBatchLabel {
  std::string Status;            // "Start" or "Producer Change"
  std::int32_t DeliveryNo = 0;
  std::string LotNo;             // the batch number as shown
  std::string Fruit;             // main group
  std::string Type;              // sub group (variety)
  std::string Name;              // the variety code's name
  std::string FruitCode;         // the variety's fruit code
  std::int32_t ProducerNo = 0;
  std::string FirstName;
  std::string LastName;
  double HarvestDate = 0;        // the delivery's date
  double DeliveryDate = 0;       // into store
  // The grading line writes the packing date; the window for deliveries
  // labelled by hand does not.
  bool WithPackingDate = true;
  double PackingDate = 0;
  std::string Organisation;      // sales organisation (30 characters)
  std::string Country;
  std::string LabelName;
  std::string BarCode;
  std::int32_t BagsInBox = 0;
  double KgInBox = 0;
  bool Ecological = false;
  bool Historical = false;
  std::string Info3;
  std::string Info4;
  double KgEstimate = 0;
  double KgWeighted = 0;
  std::string PackingFactory;    // the own company's name
  double TimeStamp = 0;          // now
};

// The fields of a batch label taken from the delivery, its member, the
// variety code (category "F2"; null when not found) and the label code
// (category "ET"; null when not found). Status, lot number, packing date,
// organisation, packing factory and time stamp are the caller's.
TBatchLabel BatchLabelOf(const TLeveringRecord& Delivery, const TMedlemRecord& Member,
                         const TFKRecord* Variety, const TFKRecord* Label);

// The lines of the file, without line ends: 28 for the grading line, 27
// without the packing date.
std::vector<std::string> BatchLabelLines(const TBatchLabel& Label);

// The lines of "STOP.TXT" for the batch's (first) delivery number.
std::vector<std::string> StopFileLines(std::int32_t DeliveryNo);

// The name of a printer's batch-label file: member number + "-" + delivery
// numbers + "_BatchLabel_" + printer + ".txt". Empty when the name would
// not be one plain file name inside a folder (a folder separator, "..", a
// character a file name cannot hold, a control character, or nothing where
// the member, deliveries or printer belong); Why then says what is wrong.
std::string BatchLabelPrinterFileName(const std::string& MemberNo, const std::string& DeliveryNos,
                                      const std::string& Printer, std::string* Why = nullptr);

// Whether Name is one plain file name: not empty, no folder separator, not
// "." or "..", and only characters a file name may hold.
bool IsPlainFileName(const std::string& Name);

// Writes Lines (UTF-8) into Folder (system form, "\" or "/") under Name,
// converted to Windows-1252 and each ended by CR LF; a file of that name is
// replaced. True when every byte was written.
bool WriteLabelFile(const std::string& Folder, const std::string& Name,
                    const std::vector<std::string>& Lines);

// The local path of a file in a folder given in system form.
std::string LabelFolderFile(const std::string& Folder, const std::string& Name);

// Moves every file of Folder whose name ends in ".txt" (any case) into
// ReportFolder, replacing a file of the same name there. The number moved;
// a file that could not be moved stays and is named in Failed.
int MoveLabelFilesToReport(const std::string& Folder, const std::string& ReportFolder,
                           std::vector<std::string>* Failed = nullptr);
