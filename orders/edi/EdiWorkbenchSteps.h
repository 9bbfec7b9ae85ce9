#pragma once
// What the EDI order workbench hands to its message import, its order
// responses and its buyers' web-service steps, and those steps themselves.
// The workbench form implements `TEdiWorkbench`; the steps know nothing of
// its widgets beyond this.

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

class QWidget;

class TEdiWorkbench {
public:
  virtual ~TEdiWorkbench() = default;
  // The window that owns questions, message boxes and dialogs of a step.
  virtual QWidget* Window() = 0;
  // Puts a line at the top of the workbench's notes: the time of day, ": "
  // and the text (a triple-language text, shown in the current language).
  virtual void AddMessage(const QString& Text) = 0;
  // Record numbers of the EDI lines selected in the list, in list order.
  virtual std::vector<std::int32_t> SelectedLines() const = 0;
  virtual void UnselectAll() = 0;
  // Ticked only in builds made with the developer option: the web-service
  // steps take their debug answers instead of calling the service.
  virtual bool DebugSkipConnection() const = 0;
  // Reloads the workbench's list from the server.
  virtual void RefreshList() = 0;

  // What the exchange steps further ask of the workbench's list and test
  // panel. Each has a body that does without, so that a workbench that
  // does not give it still works (the steps then read the records).

  // The line under the cursor; 0 when none. By default the first selected.
  virtual std::int32_t CurrentLine() const {
    const auto lines = SelectedLines();
    return lines.empty() ? 0 : lines.front();
  }
  // Selects exactly the lines whose list column Column (0-based) holds
  // Text whole (blanks around and case ignored), and unselects all others;
  // the record numbers now selected, in list order. By default the selection stays as it is.
  virtual std::vector<std::int32_t> SelectMatching(int Column, const QString& Text) {
    (void)Column;
    (void)Text;
    return SelectedLines();
  }
  // Makes the line of Fp the only selected line and the current one.
  virtual void SelectOnly(std::int32_t Fp) { (void)Fp; }
  // Puts a new line (its list text as the save returned it) at the top of
  // the list and selects it.
  virtual void InsertLine(std::int32_t Fp, const std::string& LineText) {
    (void)Fp;
    (void)LineText;
  }
  // Replaces the line of Fp, when the list has it, with the list text a
  // save returned; selects it when Select is set.
  virtual void ReplaceLine(std::int32_t Fp, const std::string& LineText, bool Select) {
    (void)Fp;
    (void)LineText;
    (void)Select;
  }
  // The test panel is open ("CExpand" ticked): the import keeps no archive
  // copy of the messages it reads.
  virtual bool TestPanelOpen() const { return false; }
  // The test panel's text ("Memo3"): what "Hent data" imports while the
  // debug answers are in use, and where it puts the web service's reply.
  virtual QString TestText() const { return {}; }
  virtual void SetTestText(const QString& Text) { (void)Text; }
  // When not empty, the import's report is written to this PDF file
  // instead of shown in its preview (for printouts without a screen).
  virtual std::string ImportReportPdf() const { return {}; }
};

// Imports one buyer's order message (EDIFACT, Dedip2 XML or ZADO) with the
// exchange's endpoint profile. True when the message was handled: stored
// (also without lines), or dropped with the user's consent after its
// seller was not found.
bool ImportEDIMessage(TEdiWorkbench& Bench, const QString& Text, int ProfileIndex);

// The ZADO group's "Hent data": fetches the buyer's messages from the web
// service, imports each and registers it as received.
void FetchZadoOrders(TEdiWorkbench& Bench);

// "Lås ordre (RTP)": locks the selected ZADO order for packing.
void LockZadoOrder(TEdiWorkbench& Bench);

// The test panel's "Test Timeout": times the service's test operation.
void TestZadoTimeout(TEdiWorkbench& Bench);

// "Bekreftelse" (exactly one line selected): confirms the line's order with
// an order response file, or for ZADO through the web service.
void ConfirmEdiOrder(TEdiWorkbench& Bench);
