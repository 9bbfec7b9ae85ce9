#pragma once
// Labels from the sorting line: the screen watches what one grading machine
// is sorting and, when a new delivery comes onto it, finds the layout for
// the delivery's groups and prints labels on up to ten printers at once.
// Without a machine, a delivery is chosen by hand ("Velg levering").
//
// The choices (machine, the printer of every row, automatic layout search)
// are kept in "CONFIG\IFCO_Printers_From_Sorting.cfg" and written whenever
// one changes.
//
// The poll runs from a 2-second timer on the user-interface thread and
// stops the timer while it waits for the server, so polls never overlap.

#include <cstdint>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "records/labels/GradingStatusRecord.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QProgressBar;
class QTimer;
class TDBLookup;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyGroup;
class TMyLabel;

inline constexpr int kSortingPrinterRows = 10;
inline constexpr const char* kSortingPrintersFile = "IFCO_Printers_From_Sorting.cfg";

class TPrintEtikettFraSortering : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TPrintEtikettFraSortering(QWidget* Owner = nullptr);
  ~TPrintEtikettFraSortering() override;

  // One printer row ("Printer k").
  struct TPrinterRow {
    TMyGroup* Group = nullptr;
    QComboBox* PrinterCombo = nullptr;     // empty entry: no printer
    TDBLookup* DBLookupEtikett = nullptr;
    QComboBox* ComboPrisGr = nullptr;      // "Prisgruppe"
    TMyEdit* ENoLabels = nullptr;          // "Ant lapper"
    TMyBitBtn* BtnPrint = nullptr;         // "&Skriv", tag k
    TMyBitBtn* BtnPreview = nullptr;       // "Forhåndsvis", tag k
    TMyBitBtn* BtnRemovePrinter = nullptr; // hint "Fjern skriver", tag k
  };
  TPrinterRow Rows[kSortingPrinterRows];

  TFKLookup* FKMaskin = nullptr;           // "Sorteringsmaskin vegekø" (category "SM")
  TMyGroup* GroupSearch = nullptr;         // "Aktuelt søk etter merkelapp (kan endres manuelt)"
  TMyEdit* ESalgsOrg = nullptr;
  TMyEdit* EHovedgruppe = nullptr;
  TMyEdit* EUndergruppe = nullptr;
  TMyCheck* CAutoLabel = nullptr;          // "Søk automatisk etter merkelapp"
  TMyCheck* CAutoPrintOneLabel = nullptr;  // "Skriv en merkelapp ved skifte av parti"
  TMyCheck* CNoPrint = nullptr;            // "Ikke skriv lapper"
  TMyDate* DPackingDate = nullptr;
  TMyBitBtn* BtnGetLev = nullptr;          // "Velg levering"
  TMyEdit* EBatchNoManual = nullptr;       // "Batch Nr"
  QProgressBar* Progress = nullptr;
  TMyLabel* LLevering = nullptr;           // the delivery on the machine
  TMyBitBtn* BtnSetup = nullptr;           // "Oppset IFCO lapper"
  QTimer* Timer = nullptr;

  TGradingStatus Status{};                 // the block the polls send
  TLeveringRecord Levering{};              // the current delivery
  std::int32_t LastLeveringNr = 0;         // the last delivery number seen
  std::int32_t LastFoundLayout = -2;       // the layout found last (-2: none yet)

  // The timer's work; also run by tests.
  void TimerTick();
  // "Velg levering" with the number given (the dialog asks it).
  void BtnGetLevClick();
  bool GetLevering(std::int32_t Number);
  // The automatic layout search (only when "Søk automatisk ..." is ticked).
  void FindLayout();
  // Prints a row (tag 1-10); false when it printed nothing.
  bool BtnPrintClick(int Tag);
  bool BtnPreviewClick(int Tag);
  void BtnRemovePrinterClick(int Tag);
  // Every row in turn unless "Ikke skriv lapper" is ticked; the number of
  // rows that printed.
  int PrintAllRows();
  void BtnSetupClick();

  // The settings file (a path in the system's form).
  static std::string SettingsFile();
  void ReadSettings();
  void WriteSettings();

 private:
  bool PrintRow(int Tag, bool Preview, const char* Operation);
  // The delivery is the current one: the search group, price groups and
  // layout follow it.
  void UseDelivery(const std::string& SalesOrg, const std::string& MainGroup,
                   const std::string& SubGroup);
  void MachineChanged();
  void SearchChanged();
  bool RowHasPrinter(int Row) const;

  bool loading_ = true;
};
