#pragma once
// The order exchange with the wholesaler ZADO through the buyers' web
// service (WebService.h), as the EDI order workbench makes it: fetching and
// importing the waiting messages and registering them as received
// (FetchZadoOrders), locking an order for packing (LockZadoOrder), timing
// the service's test operation (TestZadoTimeout) and confirming an order
// (ConfirmZadoOrder, the ZADO branch of the order confirmation). Their
// declarations for the workbench are in EdiWorkbenchSteps.h.
//
// Every call gets a fresh proxy at the settings' address and runs
// synchronously; a call that fails (no address set, no connection, a time-
// out, a fault) is caught, written to the workbench's notes and shown, and
// the action goes on where it can. The debug answers of the test panel are
// taken only when the workbench says so (builds with the developer
// option).

#include <string>

#include "orders/edi/EdiWorkbenchSteps.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"

// Confirms the order of Line through "RegistrerPOC". Message is the line's
// message, read with this client's lock; on success its confirmation time
// and confirming user are set (the caller writes it). False, with the
// reason shown, when the seller identifier is missing or the service
// refused.
bool ConfirmZadoOrder(TEdiWorkbench& Bench, TEDIRecord& Message, const TEDIItemRecord& Line);

// Whether the steps take the test panel's debug answers instead of calling
// the service: only in a build made with the developer option
// (BRIMVALDEN_DEVELOPER), and only while the workbench's box is ticked.
inline bool EdiDebugAnswers(const TEdiWorkbench& Bench) {
#ifdef BRIMVALDEN_DEVELOPER
  return Bench.DebugSkipConnection();
#else
  (void)Bench;
  return false;
#endif
}

// The reply of a call that failed, as the notes show it.
std::string WebServiceFailureText(const std::string& Operation, const std::string& Error);
