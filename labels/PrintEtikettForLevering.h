#pragma once
// "IFCO Merkelapp": prints layout labels for one delivery, or for the
// delivery of one silo movement. The layout lists follow the delivery's
// sales organisation, main group and sub group (without the sub group when
// that gives none); the layout and printer chosen here are remembered for
// the next opening (shared with the order label screen).
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class TDBLookup;
class TMyBitBtn;
class TMyDateTime;
class TMyEdit;

class TPrintEtikettForLevering : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // For a delivery: blank codes are taken from the delivery.
  TPrintEtikettForLevering(QWidget* Owner, const std::string& VariableText1,
                           const std::string& VariableText2, std::int32_t LabelCount,
                           std::int32_t LeveringFp, const std::string& SubGroup,
                           const std::string& MainGroup, const std::string& SalesOrg);
  // For a silo movement: its delivery, one label, the delivery's weighed kg
  // 0 and its estimated kg the movement's kg.
  TPrintEtikettForLevering(QWidget* Owner, const std::string& VariableText1,
                           const std::string& VariableText2, std::int32_t SiloInnUtFp);

  QComboBox* PrinterCombo = nullptr;       // "Skriver"
  TDBLookup* DBLookupEtikett = nullptr;    // "Merkelapp"
  QComboBox* ComboPrisGr = nullptr;        // "Prisgruppe"
  TMyDateTime* DPakking = nullptr;         // packing date and time
  TMyEdit* EAnt = nullptr;                 // "Antall lapper"
  TMyBitBtn* BtnPrint = nullptr;           // "&Skriv"
  TMyBitBtn* BtnPreview = nullptr;         // "Forhåndsvis"
  TMyBitBtn* BtnSetup = nullptr;           // "Oppset IFCO"
  TMyBitBtn* BtnClose = nullptr;           // "Lukk"

  TLeveringRecord Levering{};              // the delivery labelled
  bool LeveringRead = false;
  std::string VariableText1, VariableText2;
  std::string SalesOrg, MainGroup, SubGroup;

  // The buttons. Printing does nothing when no layout is chosen or it
  // cannot be read; true when labels were made.
  bool BtnPrintClick();
  bool BtnPreviewClick();
  void BtnSetupClick();

 private:
  void Build(std::int32_t LabelCount);
  bool PrintLabels(bool Preview);
};
