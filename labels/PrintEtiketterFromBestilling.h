#pragma once
// Numbered box labels for the orders of a picking list. The picking list
// creates the form, adds its selected orders one by one (AddOrder) and
// shows it. Tab "Kasser" holds one row per order: its item, its box count
// and the range of box numbers it gets (the rows numbered from 1 in order);
// tab "Merke Kolli" prints any range of the boxes. Labels are numbered
// "n / total", total being the last box number.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/orders/BestillingRecord.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QGridLayout;
class QTabWidget;
class TDBLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TVareRecord;

// "Skriv" of one row: the first box number and the number of labels.
class TDlgEtikettPrintSomeLables : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TDlgEtikettPrintSomeLables(QWidget* Owner = nullptr);

  TMyEdit* EStartNr = nullptr;  // "Start kolli nummer"
  TMyEdit* EAnt = nullptr;      // "Antall lapper"
  TMyBitBtn* BtnOK = nullptr;   // "Skriv", modal result OK
  TMyBitBtn* BtnCancel = nullptr;
};

class TPrintEtiketterFromBestilling : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TPrintEtiketterFromBestilling(QWidget* Owner = nullptr);
  ~TPrintEtiketterFromBestilling() override;

  // One order's row on "Kasser".
  struct TOrderRow {
    std::int32_t OrderFp = 0;
    TBestillingRecord Order{};
    TMyLabel* LItem = nullptr;    // the order's item text
    TMyEdit* ECount = nullptr;    // number of boxes
    TMyEdit* EFrom = nullptr;     // "Nr fra"
    TMyEdit* ETo = nullptr;       // "til"
    TMyBitBtn* BtnPrint = nullptr;
  };

  QComboBox* PrinterCombo = nullptr;
  TDBLookup* DBLookupEtikett = nullptr;
  TMyDate* DPakking = nullptr;
  QTabWidget* Tabs = nullptr;
  QWidget* TabKasser = nullptr;
  QWidget* TabMerkeKolli = nullptr;
  TMyBitBtn* BtnPrintAll = nullptr;     // "&Skriv Alle"
  TMyEdit* EFirst = nullptr;            // "Første merkelapp"
  TMyEdit* ELast = nullptr;             // "Siste merkelapp"
  TMyEdit* EBoxes = nullptr;            // "Antall kolli"
  TMyBitBtn* BtnPrintBoxes = nullptr;   // "&Skriv" of "Merke Kolli"
  TMyBitBtn* BtnPreview = nullptr;      // "Forhåndsvis"
  TMyBitBtn* BtnSetup = nullptr;        // "Oppset IFCO"
  TMyBitBtn* BtnClose = nullptr;
  std::vector<std::unique_ptr<TOrderRow>> Rows;

  // Reads the order and adds its row; false when it cannot be read.
  bool AddOrder(std::int32_t OrderFp);
  // Numbers all rows from 1 in order and sets the box count.
  void Renumber();
  // The last row's "til" (0 without rows).
  std::int32_t TotalBoxes() const;

  // The buttons; each true when labels were made. A row's "&Skriv" asks
  // the small dialog first.
  bool PrintRow(std::size_t Row);
  bool PrintRowRange(std::size_t Row, std::int32_t StartNr, std::int32_t Count);
  bool BtnPrintAllClick();
  bool BtnPrintBoxesClick();
  bool BtnPreviewClick();
  void BtnSetupClick();

 private:
  // The item of an order (none when the order has none or it cannot be read).
  bool ReadItem(const TBestillingRecord& Order, TVareRecord& Item) const;
  bool PrintOrderLabels(const TBestillingRecord* Order, std::int32_t FirstNumber,
                        std::int32_t Copies, bool Preview);
  void FirstChanged();
  void LastChanged();
  void BoxesChanged();

  QGridLayout* rowsGrid_ = nullptr;
  bool renumbering_ = false;
};
