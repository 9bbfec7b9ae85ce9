#pragma once
// A plain-text account of what an EDI order model holds: the format, every
// header query in slot order, the derived GLN numbers and address blocks,
// and every line with all its fields. Two reads of the same message give the
// same text; the reader tests compare it with kept files and the support
// desk can look at what a message was read as.

#include <string>

#include "orders/edi/EdiOrder.h"

// The account of a container (its format, then its reader's account).
std::string EdiOrderDumpText(const TEDI_Order& order);
// The account of one reader.
std::string EdiOrderDumpText(const TEDI_Order_BaseClass& reader);
