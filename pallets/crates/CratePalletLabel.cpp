/*
 * Connects the crate scanning's label slot to the pallet label printing: the label goes to the
 * printer, or to a PDF when the call brings a file name.
 */
#include "pallets/crates/CratePalletLabel.h"

#include <string>

#include "deliveries/crates/CrateScanScreens.h"
#include "pallets/MyPalle.h"
#include "pallets/labels/PalleLapp.h"

void RegisterCratePalletLabel() {
  CrateScanPrintPalletLabel().Set(
      [](QWidget* Owner, const TPalleRecord& Pallet, const std::string& PdfFile) {
        if (dBPalle == nullptr) return;
        PrintPalletLabel(*dBPalle, Owner, Pallet, std::string(),
                         PdfFile.empty() ? TPalletLabelOutput::ToPrinter(true)
                                         : TPalletLabelOutput::ToPdf(PdfFile));
      });
}
