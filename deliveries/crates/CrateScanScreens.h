#pragma once
// What the crate scanning with the scale needs from later modules, as
// Qt-free declarations.

#include <string>

#include "foundation/lib/HookSlot.h"

class QWidget;
struct TPalleRecord;

// The product label of a pallet made from a scanned crate: to the label
// printer, or to the PDF file PdfFile when it is not empty. The pallet
// module prints it and sets this slot from its registration.
THookSlot<void(QWidget* Owner, const TPalleRecord& Pallet, const std::string& PdfFile)>&
CrateScanPrintPalletLabel();
