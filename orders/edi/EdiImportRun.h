#pragma once
// What the steps of one EDI message import share: the workbench (its notes
// and its list), the message record being filled, and the import's report,
// a printout started at its first line and shown (or written to the
// workbench's PDF file) at the end when anything was printed.
//
// Only the import's own sources include this.

#include <cstdint>
#include <string>

#include "orders/edi/EdiWorkbenchSteps.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"

class TPrint;
class TStrFpList;
class TdbView;
class TEDI_Order_BaseClass;

class TEdiImportRun {
 public:
  TEdiImportRun(TEdiWorkbench& Bench, TEDIRecord& Message);
  ~TEdiImportRun();
  TEdiImportRun(const TEdiImportRun&) = delete;
  TEdiImportRun& operator=(const TEdiImportRun&) = delete;

  TEdiWorkbench& Bench;
  TEDIRecord& Msg;

  // A line in the workbench's notes (a triple-language text).
  void Log(const std::string& Text);
  // A lock taken by force: in the notes and in the program's log.
  void NoteForcedLock(const std::string& Text);
  // A line of the report (a triple-language text), at the left margin.
  void Report(const std::string& Text);
  // A list printed as a table in the report.
  void ReportTable(TStrFpList& List);
  // Ends the report: shown in its preview (file name "TMP\ORDER_" + the
  // reference number), or written to the workbench's PDF file, when
  // anything was printed; otherwise it is dropped.
  void FinishReport();

  // Reads the record with this client's lock; when another holds it, reads
  // it for the change all the same (read mode 2) and notes "Forced lock on "
  // + What. False when it could not be read.
  bool Take(TdbView& Table, std::int32_t Fp, void* Record, const std::string& What);

 private:
  bool StartReport();
  TPrint* report_ = nullptr;
  bool reportFailed_ = false;
  double y_ = 0;
};

// The report line at (X, Y): a new page under its header first when Y lies
// beyond the printable height less 10 mm. Returns the Y below the line and
// a gap of half a millimetre.
double PrintReportLine(TPrint& Report, const std::string& Text, double Y, double X);

// The steps of a ZADO change that reach orders and waybill lines.
bool AdjustOrderToChange(TEdiImportRun& Run, const TEDIItemRecord& Line, std::int32_t OldQuantity,
                         const std::string& Reason);
bool DeleteOrderOfLine(TEdiImportRun& Run, TEDIItemRecord& Line, const std::string& Reason);
void MarkLineDeleted(TEdiImportRun& Run, TEDIItemRecord& Line, const std::string& StatusText,
                     const std::string& ResultText);

// Seller, ordered-by and the parties as customers (steps of the import).
// FindSeller: true when the seller was found (its name stored); otherwise
// the user has been asked, and Drop tells whether the message may be
// dropped.
bool FindSeller(TEdiImportRun& Run, const TEDI_Order_BaseClass& Order, bool Zado, bool& Drop);
void StoreOrderedBy(TEdiImportRun& Run);
void StoreParties(TEdiImportRun& Run, const TEDI_Order_BaseClass& Order, bool ShipToMoved);

// Table objects the import reaches by name (null when not in the table
// list): the waybills, the waybill lines, the pallet lines and the users.
TdbView* EdiTable(const char* Name);

// The current language's part of a triple-language text.
std::string EdiLan(const std::string& Text);
// Today's date and time as day.month.year hours:minutes.
std::string EdiStampText();
