#pragma once
// What the label printing screens share: the layout and printer chosen last
// (kept for the whole run), the layout lists of the "PrintEtikett" table by
// sales organisation, main group and sub group, the price-group names of a
// main group, the printer lists, and the one place where a label print job
// is handed to the layouts' table object.
//
// Printer indexes are indexes into the workstation's printer list; -1 is
// the default printer (or, on the sorting screen, no printer).
//
// User-interface thread only.

#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"

class QComboBox;
class QWidget;
class TDBLookup;
class TStrFpList;
struct TBestillingRecord;
struct TLeveringRecord;
struct TPrintEtikettRecord;
struct TVareRecord;

// The layout and printer last chosen on the delivery and order label
// screens, and the order screen's last active tab.
struct TLabelChoice {
  std::int32_t LayoutFp = 0;   // 0: none chosen yet
  std::string LayoutName;      // at most 40 characters
  std::int32_t PrinterIndex = -1;
  int OrderTab = 0;
};
TLabelChoice& LastLabelChoice();

// The list of layouts the server gives for a filter text (list 1002 of
// "PrintEtikett", view type 101). False when the table is not there or the
// request failed.
inline constexpr std::int16_t kLayoutListViewType = 101;
inline constexpr std::int16_t kLayoutListNo = 1002;
bool ListLabelLayouts(const std::string& Filter, TStrFpList& List);

// The filter texts of the layout lists: the manual lists
// "|org|main|sub", then "|org|main"; the automatic search "L|org|main|sub",
// then (only when the sub group is not blank) "L|org|main|".
std::vector<std::string> ManualLayoutFilters(const std::string& SalesOrg,
                                             const std::string& MainGroup,
                                             const std::string& SubGroup, bool WithFallback);
std::vector<std::string> AutoLayoutFilters(const std::string& SalesOrg, const std::string& MainGroup,
                                           const std::string& SubGroup);

// The first layout of the first filter that gives any: its fp and name;
// false (fp -1, empty name) when none gives one.
bool FindFirstLayout(const std::vector<std::string>& Filters, std::int32_t& Fp, std::string& Name);

// Makes Lookup list the layouts: each fill tries the filters Filters()
// gives, in order, until one gives layouts.
void SetupLayoutLookup(TDBLookup* Lookup, std::function<std::vector<std::string>()> Filters);

// Reads a layout; false when Fp is not above 0 or it cannot be read.
bool ReadLabelLayout(std::int32_t Fp, TPrintEtikettRecord& Layout);

// The names of the price groups of a main group (empty when there are none
// or the list cannot be had), and a combo filled with them, its text left
// empty.
std::vector<std::string> PriceGroupNames(const std::string& MainGroup);
void FillPriceGroupCombo(QComboBox* Combo, const std::string& MainGroup);

// ---------------------------------------------------------------------------
// Printers

// The workstation's printer names (LabelPrinterNameSource's list).
QStringList LabelPrinterNames();
// Where the printer list the label screens offer comes from: by default the
// print kit's list; a workstation without printers may offer its PDF
// printers here, and tests offer printers of their own (Reset brings back
// the print kit's list).
THookSlot<QStringList()>& LabelPrinterNameSource();

// Fills a printer combo: with DefaultEntry "(standard)" for index -1
// first, else an empty entry for "no printer" (-1); then every printer;
// then selects Index (the first entry when Index is not in the list).
void FillLabelPrinterCombo(QComboBox* Combo, std::int32_t Index, bool DefaultEntry);
std::int32_t LabelPrinterComboIndex(const QComboBox* Combo);
void SelectLabelPrinter(QComboBox* Combo, std::int32_t Index);
// The printer combo "PrinterCombo" of a label screen: filled with the
// default entry first, the printer chosen last selected, and a choice
// remembered as the printer chosen last.
QComboBox* NewLastLabelPrinterCombo(QWidget* Parent);

// ---------------------------------------------------------------------------
// Label print jobs

// One print of a layout: what TdBPrintEtikett::PrintLabel takes.
struct TLabelJob {
  QWidget* Owner = nullptr;
  const TPrintEtikettRecord* Layout = nullptr;
  std::string PriceGroupText;
  double PrintTime = 0;
  std::string LotText;
  const TLeveringRecord* Delivery = nullptr;  // null: an empty delivery
  const TBestillingRecord* Order = nullptr;   // null: an empty order
  const TVareRecord* Item = nullptr;          // null: the order's item
  std::int32_t Copies = 1;
  std::int32_t FirstNumber = 0;
  std::int32_t Total = 0;
  bool Preview = false;
  std::int32_t PrinterIndex = -1;
  std::string VariableText1;
  std::string VariableText2;
};

// Hands a job on: a preview straight to the layout table
// (MakeLabelJob), a job for a printer to the printer sink. True when
// the labels were made.
bool PrintLabelJob(const TLabelJob& Job);
// Makes the labels of a job with the layout table: a delivery label (no
// order) through PrintDeliveryLabel, an order label through
// PrintOrderLabel. False (the missing table logged) without a layout table.
bool MakeLabelJob(const TLabelJob& Job);

// Where jobs for a printer go: by default the printer (MakeLabelJob);
// a workstation may print its labels to files, and tests write them as PDF
// files (Reset brings back the printer).
THookSlot<bool(const TLabelJob& Job)>& LabelPrinterSink();

// Renders a job into a PDF file (a local path): the print kit's document
// with its output channel set to PDF. True when the file was written.
bool RenderLabelJobToPdf(const TLabelJob& Job, const std::string& FileName);
