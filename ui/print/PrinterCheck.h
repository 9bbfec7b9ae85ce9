#pragma once
// Why a printout cannot go to a printer.
//
// Before a document is sent to a printer the print side asks what stands
// in the way: no printing system (CUPS) answering on this computer, no
// printer installed, the chosen printer gone from the list, or no default
// printer set while printers exist. Each has its text in the three
// languages, so the user learns the reason instead of a bare "could not
// print".
//
// User-interface thread only.

#include <cstdint>
#include <string>

enum class TPrinterProblem {
  None,              // the printer is there
  NoPrintingSystem,  // the printing system does not answer
  NoPrinter,         // the printing system answers but knows no printer
  PrinterGone,       // the chosen printer is no longer in the list
  NoDefaultPrinter,  // printers exist, but none is the default one
};

// What stands in the way of printing on printer PrinterIndex (an index
// into TAllBox::PrinterNames(); -1 the default printer).
TPrinterProblem FindPrinterProblem(std::int32_t PrinterIndex);

// Whether the printing system answers: the server that CUPS_SERVER or the
// ServerName of a CUPS client.conf names (a socket path, or a host with an
// optional port), else the local CUPS socket or port 631 (IPP_PORT) on
// this computer. A connection is tried; nothing is sent.
bool PrintingSystemAnswers();

// The reason as a triple-language text (empty for None).
std::string PrinterProblemText(TPrinterProblem Problem);
