// The waybill's printout, PDF, transport labels and order overview.
// Placeholders until the printout is built: each says that it is missing.
#include "pallets/MyFraktBrev.h"

#include "foundation/lib/UiBridge.h"

namespace {
bool FraktBrevOutputMissing(QWidget* Owner) {
  (void)Owner;
  return false;
}
}  // namespace

bool TdBFraktBrev::PrintFraktBrevPdf(QWidget* Owner, const TFraktBrevRecord&, const std::string&,
                                     bool, const std::string&, int, TLinkView*) {
  return FraktBrevOutputMissing(Owner);
}

bool TdBFraktBrev::MakePdf(QWidget* Owner, const TFraktBrevRecord& FraktBrev,
                           const std::string& NameSuffix) {
  return PrintFraktBrevPdf(Owner, FraktBrev, NameSuffix, true, std::string());
}

bool TdBFraktBrev::PrintTransportLabels(QWidget* Owner, const TFraktBrevRecord&, bool,
                                        const std::vector<std::int32_t>&,
                                        const TFraktbrevItemRecord*,
                                        const std::vector<std::int32_t>&) {
  return FraktBrevOutputMissing(Owner);
}

bool TdBFraktBrev::PrintPalletTransportLabel(QWidget* Owner, const TFraktBrevRecord&, bool,
                                             std::int32_t, const TFraktbrevItemRecord&) {
  return FraktBrevOutputMissing(Owner);
}

void TdBFraktBrev::ShowOrderOverview(QWidget* Owner, const TFraktBrevRecord&) {
  FraktBrevOutputMissing(Owner);
}
