#pragma once
// "Velg type merkelapp": prints the delivery ticket, or crate or pallet
// labels, of one delivery. The kind chosen sets how many labels there are
// ("til") and which printer prints them: label set-up 1 for the small
// labels, set-up 2 for the big ones, this screen's default printer for the
// ticket and the A4 pages. Labels go through the overview print dialog on
// an in-memory list of one line per crate (or pallet); the delivery's label
// table draws each label.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class TLevVirtualdBView;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyGroup;
class TMyRadio;
class TPrint;
class TPrintForm;
class TStrFpList;
class TTablePrint;

class TLeveringPrintLabels : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // The kinds, in the order of their radio buttons.
  enum TKind : int {
    KindTicket = 0,        // "Leveringsseddel"
    KindSmall = 1,         // "Liten merkelapp for hver kasse (84 x 34)"
    KindA4Crate = 2,       // "A4 etikett for hver storkasse"
    KindA4Pallet = 3,      // "A4 etikett for hver palle"
    KindBigCrate = 4,      // "Stor etikett for hver storkasse (100x180)"
    KindBigPallet = 5,     // "Stor etikett for hver palle (100x180)"
  };
  static constexpr int KindCount = 6;

  TLeveringPrintLabels(QWidget* Owner, const TLeveringRecord& Delivery);
  ~TLeveringPrintLabels() override;

  TMyGroup* GroupKind = nullptr;        // "Velg type merkelapp"
  TMyRadio* RKind[KindCount] = {};
  TMyCheck* CExtraLabel = nullptr;      // "Skriv en ekstra merkelapp med bare leveringsnummer"
  TMyEdit* ECopies = nullptr;           // copies of the delivery ticket
  TMyEdit* EFrom = nullptr;             // "Fra"
  TMyEdit* ETo = nullptr;               // "Til"
  QComboBox* PrinterCombo = nullptr;
  TMyBitBtn* BtnLabelSetup = nullptr;   // "&Merkelapp oppsett"
  TMyBitBtn* BtnPrinterSetup = nullptr; // "Oppsett"
  TMyBitBtn* BtnPrint = nullptr;        // "&Skriv"
  TMyBitBtn* BtnPreview = nullptr;      // "&Forhåndsvisning"
  TMyBitBtn* BtnClose = nullptr;        // "Lukk"

  TLeveringRecord Delivery{};
  std::string LabelText = "xx";         // the unit's label text
  std::int32_t CratesPerPallet = 1;     // at least 1
  std::int32_t DefaultPrinterIndex = -1;

  // The crates (rounded up) and the pallets they fill.
  std::int32_t Crates() const;
  std::int32_t Pallets() const;

  TKind Kind() const { return kind_; }
  // Chooses a kind (as its radio button does).
  void SetKind(TKind Kind);
  // The printer chosen by hand: kept in the label set-up or as default.
  void PrinterChosen();
  void BtnLabelSetupClick();
  void BtnPrinterSetupClick();
  // "&Skriv" and "&Forhåndsvisning"; true when something was printed or
  // shown.
  bool BtnPrintClick() { return PrintOrPreview(false); }
  bool BtnPreviewClick() { return PrintOrPreview(true); }

  // The print dialog of the last label print (owned by this form), and the
  // preview of the last delivery ticket.
  TPrintForm* LastDialog() const { return lastDialog_; }
  TTablePrint* TicketPrint() const { return ticketPrint_; }
  // The label lines of the last label print.
  const TStrFpList& Lines() const { return *lines_; }
  // The labels of the last label print, which draws them (null before).
  TLevVirtualdBView* LabelView() const { return view_.get(); }

 private:
  bool PrintOrPreview(bool Preview);
  bool PrintTicket(bool Preview);
  bool PrintLabels(bool Preview);
  bool PalletKind() const { return kind_ == KindA4Pallet || kind_ == KindBigPallet; }

  TKind kind_ = KindTicket;
  std::unique_ptr<TStrFpList> lines_;
  std::unique_ptr<TLevVirtualdBView> view_;
  TTablePrint* setupPrint_ = nullptr;   // reads and keeps the label set-ups
  TTablePrint* ticketPrint_ = nullptr;
  TPrintForm* lastDialog_ = nullptr;
  bool choosing_ = false;
};
