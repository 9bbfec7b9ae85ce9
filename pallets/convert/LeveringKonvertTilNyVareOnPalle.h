#pragma once
// TLeveringKonvertTilNyVareOnPalle: growers' deliveries of a raw product
// (berries, say) converted into pallets of a finished item (frozen blocks).
// The packer lists the deliveries with the kg each still has to give
// (fetched by number, picked from the deliveries in store, or scanned),
// chooses the finished item and makes pallets: the kg a pallet needs is
// taken from every listed delivery by one common percentage, and each
// delivery becomes a pallet line of its own, so that the pallet records
// whose fruit it holds. When the pallet edit form saves, the list's kg go
// down by what the saved lines hold, and a delivery with less than 2 kg
// left is booked out of store with a note on the conversion. The form
// prints labels of the finished item whose variable text lists the
// deliveries.
//
// While the form exists, deliveries scanned anywhere in the program land in
// its list (the delivery table's scan slot); the slot's previous holder
// gets it back when the form goes.

#include <QComboBox>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/dBView.h"
#include "foundation/lib/HookSlot.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/UMyLanForm.h"

class QGroupBox;
class TDBLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TPalleEdit;
class TView;

// The labels of the finished item: the label layout's record number, the
// printer's index in the printer list, preview or print, the count, the
// delivery last fetched, the batch text, the date, the price-group text and
// the variable text (the listed deliveries' numbers and producers, one a
// line). Set by the labels module's registration; unset, the form says that
// label printing is not available.
using TConvertLabelPrinter =
    THookSlot<bool(QWidget* Owner, std::int32_t LayoutFp, std::int32_t PrinterIndex, bool Preview,
                   std::int32_t Copies, const TLeveringRecord& Delivery, const std::string& LotText,
                   double Date, const std::string& PriceGroupText, const std::string& VariableText)>;
TConvertLabelPrinter& ConvertPrintItemLabels();

// The price-group combo: free text, and the main group's price groups as
// its list when it drops down.
class TConvertPriceGroupCombo : public QComboBox {
 public:
  explicit TConvertPriceGroupCombo(QWidget* Parent) : QComboBox(Parent) { setEditable(true); }
  std::function<void()> OnDropDown;
  void showPopup() override {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
  }
};

class TLeveringKonvertTilNyVareOnPalle : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // The columns of the delivery list.
  enum : std::int32_t { ColLevNr = 0, ColProdusent = 1, ColDato = 2, ColUndergruppe = 3, ColKg = 4 };

  explicit TLeveringKonvertTilNyVareOnPalle(QWidget* Owner = nullptr);
  ~TLeveringKonvertTilNyVareOnPalle() override;

  // ---- form state ----
  TVareRecord Item{};          // the finished item; record number 0: none chosen
  TLeveringRecord Delivery{};  // the delivery last fetched by number or scanned
  std::string MainGroup;       // whose price groups the price-group combo offers

  // ---- controls ----
  // "Vare"
  TMyLabel* LInfo;
  TMyEdit* EVare;        // read-only, a click chooses the item (tag 1015)
  TMyEdit* EKgPrEnhet;   // "Kg pr enhet", two decimals
  TMyEdit* EAntPrPalle;  // "Antall pr palle"
  TMyLabel* LEnhet;
  // "Legg til levering"
  TMyEdit* ELevNr;
  TMyBitBtn* BtnHentLevering;   // "Hent fra nr"
  TMyEdit* EProdusent;          // tag 1015
  TMyEdit* EInnlevert;          // the sub group, tag 1015
  TMyDate* DDatoInn;            // tag 1015
  TMyEdit* EAntKasser;
  TMyEdit* EKgInn;
  TMyBitBtn* BtnAddLev;         // "Legg til levering"
  TMyBitBtn* BtnGetLeveringer;  // "Velg en eller flere fra leveringer"
  // The list
  TView* View1;
  TMyBitBtn* BtnDel;            // "Fjern"
  // "Palle"
  TMyBitBtn* BtnAddPallet;      // "Ny palle"
  TMyBitBtn* BtnFillPallet;     // "Fyll eksisterende palle"
  // "Merkelapp"
  TMyEdit* EAntLapper;          // "Antall IFCO lapper"
  TMyDate* DDate;
  TDBLookup* DBLookupEtikett;
  QComboBox* ComboPrinter;
  TMyBitBtn* BtnRemovePrinter;
  TConvertPriceGroupCombo* ComboPrisGr;
  TMyEdit* ELotNr;
  TMyBitBtn* BtnPrint;          // "&Skriv"
  TMyBitBtn* BtnPreview;        // "Forhåndsvis"

  // The pallet edit form opened last (null when closed).
  QPointer<TPalleEdit> PalletForm;

  // ---- the list ----
  std::int32_t LineCount() const;
  // The kg still to convert from a line's delivery (column 4).
  double LineKg(std::int32_t Line) const;
  void SetLineKg(std::int32_t Line, double Kg);
  // The line of a delivery; -1 when it is not listed.
  std::int32_t LineOfDelivery(std::int32_t LevFp) const;
  // The kg of every line.
  double TotalKg() const;

  // ---- operations ----
  void FormShow() override;
  void EVareClick();
  void ELevNrChange();
  void BtnHentLeveringClick();
  void ShowDelivery();
  // Puts the delivery into the list, or its line back to the delivery's
  // whole kg when it is listed.
  void AddDelivery(const TLeveringRecord& Record);
  void BtnGetLeveringerClick();
  // The scan slot: a delivery scanned anywhere in the program.
  void OnScannedDelivery(std::int32_t Fp, const std::string& Text);
  void View1ListDoubleClicked(std::int32_t Line);
  void BtnDelClick();
  // "Ny palle" (Existing false) or "Fyll eksisterende palle": the pallet
  // edit form that opens, null when none does.
  TPalleEdit* MakePallet(bool Existing);
  void PrintLabels(bool Preview);
  void ComboPrisGrDropDown();
  void BtnRemovePrinterClick();

 private:
  // One pallet made or filled, for the pallet edit form's hooks.
  struct TMade {
    bool Existing = false;
    std::int32_t PalleFp = 0;
    std::vector<std::int32_t> PreviousLines;
  };
  void OnPalletSaved(const TMade& Made);
  void OnPalletCancelled(const TMade& Made, TPalleEdit* Form);
  void BookOutUsedDeliveries();
  void UpdatePalletButtons();
  void FillPalletLine(void* Line, std::int32_t PalleFp, std::int32_t Count,
                      const TLeveringRecord& From) const;
  std::string LineText(const TLeveringRecord& Record, double Kg) const;
  void Reset();

  std::function<void(TdbView&, std::int32_t, const std::string&, const std::string&)> keptScanSlot_;
  TdbView* scanTable_ = nullptr;
  bool firstShown_ = false;
};

// Registers "TLeveringKonvertTilNyVareOnPalle" in the screen registry and
// its form for the layout check.
void RegisterConvertScreens();
