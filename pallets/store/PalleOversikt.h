#pragma once
// The pallets in store: the overview of table "Palle" with its filter text,
// code-table filters and tools (book out, tracks and positions by hand or by
// scanning SSCCs with temperatures, days usable, pallet type, combining,
// labels), the booking-out and pallet-type dialogs, the combining dialog and
// the dialog that finds one pallet by number or SSCC.
//
// Opened from the main menu (base filter "LE" with the days made from
// today - 721 to today + 100, or "L"), and as a chooser for a waybill line
// (base filter "L,VareNr=" + item number).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QGroupBox;
class QLabel;
class QComboBox;
class QPlainTextEdit;
class QTimer;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyRadio;
class TView;
struct TPalleRecord;
struct TScreenArgs;

class TPalleOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Filter: the base filter up to the first "|".
  TPalleOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
                 std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& Filter);
  // The screen's arguments; its options "ShowInactive", "ShowCombineButton",
  // "HideWaybillButton" and "Chooser".
  TPalleOversikt(QWidget* Owner, const TScreenArgs& Args);
  ~TPalleOversikt() override;

  // ---- controls ----
  TMyCheck* CVisInaktive;
  TMyCheck* CVisHalvfabrikat;
  TMyCheck* CAutoOppdater;
  TMyCheck* CLagreCsv;
  TMyCheck* CVisPallerMedAndreVarenummer;
  TMyBitBtn* BtnOppdater;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  QLabel* LPakkeri;
  QComboBox* ComboPakkeri;  // the packing-house filter, last entry " " (all)
  TMyBitBtn* BtnSetPakkeri;
  QGroupBox* GScan;
  TMyEdit* ESpor;
  TMyEdit* ETemp;
  TMyRadio* RTempInn;
  TMyRadio* RTempUt;
  TMyRadio* RTempKontroll;
  TMyCheck* CScannPaller;
  QPlainTextEdit* MemoDebug;
  QTimer* AutoTimer;
  QTimer* TempTimer;
  TMyBitBtn* BtnProduktetikett;
  TMyBitBtn* BtnUtAvLager;
  TMyBitBtn* BtnSpor;
  TMyBitBtn* BtnDager;
  TMyBitBtn* BtnVisFraktbrev;
  TMyBitBtn* BtnSlaaSammen;
  TMyBitBtn* BtnDiverse;
  TMyBitBtn* BtnVelg;

  // ---- state ----
  std::string BaseFilter() const { return baseFilter_; }
  // The filter text the list is requested with.
  std::string ListFilter() const;
  virtual void Refresh();
  // Shows the chooser's tools ("Velg", "Slå sammen", other item numbers).
  void MakeChooser();
  void SetCaptionText(const std::string& Caption);

  // ---- tools ----
  void PrintLabels();
  void BookOut();
  // Takes the pallet's lines off the waybill lines they are on and books
  // their boxes back into stock, as taking a pallet off a waybill line does.
  void TakeOffWaybillLines(std::int32_t PalleFp);
  void SetTrack();
  void SetDaysUsable();
  void ShowWaybill();
  void Combine();
  void SetDateOutMissing();
  void SetPalletType();
  // The packing-house filter chosen; "Set Pakkeri" on the selected pallets.
  void PakkeriChosen();
  void SetPakkeri();
  std::int64_t PakkeriFilterGln() const { return gln_; }
  // The special user's tools of "Diverse".
  void ExportSelected();
  void RemoveWaybillDetails();
  void OtherItemsToggled();
  // One scanned text (trailing control characters removed).
  void ScanText(const std::string& Text);
  void ScanToggled();
  // Saves a changed pallet (read with lock) and replaces its line.
  bool SavePallet(TPalleRecord& Pallet, std::int32_t Row);
  // The record numbers of the selected lines.
  std::vector<std::int32_t> SelectedFps() const;

  void FormMessage(TViewButtonMsg& Msg) override;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  // The first refresh of a window the menu opened, once it is painted.
  void FirstListAfterShow() override { Refresh(); }
  // For descendants that refresh in their own way: the overview built from
  // the screen's arguments without its first refresh.
  struct TNoFirstRefresh {};
  TPalleOversikt(QWidget* Owner, const TScreenArgs& Args, TNoFirstRefresh);

 private:
  void Build(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
             std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& Filter);
  // The group "Spor / Temperatur" and the scanner's debug memo.
  void BuildScanBar();
  void DebugLine(const std::string& Text);
  void ReleaseScanner();
  bool LineText(std::int32_t Fp, std::string& Text);

 protected:
  std::string baseFilter_;
  std::string baseFilterOpened_;
  std::int64_t gln_ = 0;
  std::int16_t viewType_ = 0;
  std::int16_t viewNo_ = 0;
  std::uint32_t recMask_ = 1;
  std::int32_t l1_ = 0, l2_ = 0, l3_ = 0;
  bool building_ = true;
  bool firstRefresh_ = true;

 private:
  bool scannerHeld_ = false;
  std::function<void(TdbView&, std::int32_t, const std::string&, const std::string&)> oldScanner_;
};

// Booking out: the info text, the date and the three choices.
class TPalleSetDatoSendt : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TPalleSetDatoSendt(QWidget* Owner);
  QLabel* LInfo;
  TMyDate* DDato;
  TMyRadio* RNull;       // "Sett dato ut av lager til null"
  TMyRadio* RLaget;      // "Sett dato ut til dato laget"
  TMyRadio* RSpesifiser; // "Spesifiser" (the default)
};

// The pallet type for the selected pallets.
class TPalleVelgPalleType : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TPalleVelgPalleType(QWidget* Owner);
  std::vector<std::pair<TMyRadio*, std::uint8_t>> Types;
  std::uint8_t Chosen() const;
};

// Combining pallets: the selected lines; the one marked is kept.
class TPalleCombine : public TMyLanForm2 {
  Q_OBJECT
 public:
  TPalleCombine(QWidget* Owner, TPalleOversikt* Overview);
  TView* View1;
  QLabel* LInfo;
  void Execute();

 private:
  TPalleOversikt* overview_;
};

// Finding one pallet by number or SSCC.
class TPalleFinnPalle : public TMyOverlappedForm {
  Q_OBJECT
 public:
  TPalleFinnPalle(QWidget* Owner, const std::string& Text);
  ~TPalleFinnPalle() override;
  TMyEdit* EPallenummer;
  TMyBitBtn* BtnSok;
  QLabel* LLaget;
  QLabel* LSendt;
  QLabel* LKasser;
  QLabel* LFraktbrev;
  TMyBitBtn* BtnVisPalle;
  TMyBitBtn* BtnVisFraktbrev;
  TMyBitBtn* BtnLukk;
  std::int32_t FoundFp() const { return foundFp_; }
  void Search();
  void Scanned(const std::string& Text);

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void Release();
  std::int32_t foundFp_ = 0;
  std::int32_t foundWaybillFp_ = 0;
  bool held_ = false;
  std::function<void(TdbView&, std::int32_t, const std::string&, const std::string&)> old_;
};

// The pallet number and GS1 prefix of a text typed or scanned to find a
// pallet: trimmed; 18 characters get "00" in front; an SSCC gives both,
// any other whole number the number with prefix 0. False for anything else.
bool PalletNumberOfText(const std::string& Text, std::int32_t& Number, std::int32_t& Prefix);

// Whether the logged-in user is the installation's special support user,
// who gets the export and "Fjern fraktbrev" in the overview's "Diverse".
// Set by the main window; false until then.
THookSlot<bool()>& PalletStoreSpecialUser();

// Whether the packing-house mode is on (the packing-house filter and "Set
// Pakkeri" are shown to users who are not a packing house). Set by the main
// window from the system settings; false until then.
THookSlot<bool()>& PalletStorePakkeriMode();

// Registers "TPalleOversikt" and "TPalleFinnPalle" as screens.
void RegisterPalletStoreScreens();
// The store forms for the layout check.
void RegisterPalletStoreFormsForLayout();
