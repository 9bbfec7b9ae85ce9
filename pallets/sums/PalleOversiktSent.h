#pragma once
// The pallets between two days: by the day sent (base filter "SD") or by
// the day made (no filter). The pallets-in-store overview with a period in
// place of its scanning group; "Sett FakturaRef" (shown by the opener's
// option "ShowTransportInvoiceButton") sets the transport invoice's
// reference on the selected pallets.

#include <cstdint>
#include <string>

#include "pallets/store/PalleOversikt.h"

class TMyDate;

// The menu map's name of the screen.
inline constexpr const char* PalleOversiktSentScreen = "TPalleSendtOversikt";

class TPalleOversiktSent : public TPalleOversikt {
  Q_OBJECT
 public:
  // P3 and P4 the first and last day (0: the first of this month and
  // today).
  TPalleOversiktSent(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1 = nullptr;
  TMyDate* Date2 = nullptr;
  TMyBitBtn* BtnFakturaRef = nullptr;

  // Base filter, sales organisation, main group, sub-group and GLN, each
  // followed by "|".
  std::string SentFilter() const;
  void Refresh() override;
  // "Sett FakturaRef": asks for the text and sets it on the selected
  // pallets (up to 20 characters).
  void SetTransportInvoiceRef();

  void FormMessage(TViewButtonMsg& Msg) override;
};
