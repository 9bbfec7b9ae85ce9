#pragma once
// What the EDI order workbench hands to its message import, its order
// responses and its buyers' web-service steps, and those steps themselves.
// The workbench form implements `TEdiWorkbench`; the steps know nothing of
// its widgets beyond this.

#include <cstdint>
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
