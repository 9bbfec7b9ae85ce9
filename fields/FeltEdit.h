#pragma once
// TFeltEdit: the edit form of one field.
//
// The fruit kind's code record (category "F1") steers the form: a one-year
// culture gets its removal date set to 30 December of the planting year, a
// kind whose area is computed from the plant and row distances computes it
// (and the row metres) as the user types, and a kind with rootstock asks
// for the rootstock. The controls of each steering group carry a tag:
//   1015 editable for a one-year culture, 1016 read-only then (the removal
//        date, which the form sets itself);
//   1017 the distances, number of trees and row metres: editable when the
//        area comes from the distances;
//   1018 the active area and the irrigation flows: editable otherwise;
//   1019 the rootstock: editable for a culture with rootstock;
//   1020 read-only for a culture with rootstock (no control has it now).
//
// Beside the record the form shows the normal crop of the variety and
// rootstock, the grower's average crop of the variety over the last three
// years and the delivered kg of this field in that period (the deliveries
// module answers that through FeltDeliveredKg; until it does, 0 kg).

#include <cstdint>
#include <string>

#include "records/codes/FKRecord.h"
#include "records/fields/FeltRecord.h"
#include "fields/FeltScreens.h"
#include "ui/forms/RecordEdit.h"

class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyRadio;
class QPlainTextEdit;

// The steering tags of the field form's controls.
namespace FeltTag {
inline constexpr int OneYearEditable = 1015;
inline constexpr int OneYearReadOnly = 1016;
inline constexpr int FromDistances = 1017;
inline constexpr int AreaTyped = 1018;
inline constexpr int Rootstock = 1019;
inline constexpr int NoRootstock = 1020;
}  // namespace FeltTag

class TFeltEdit : public TBuiltEdit<TFeltRecord> {
  Q_OBJECT
 public:
  TFeltEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
            const void* Record, const std::string& Caption);

  TDBLookup* DBLookup1;       // the plot
  TMyEdit* EFeltNavn;
  TMyEdit* ENr;
  TFKLookup* FKHovedGruppe;   // "F1"
  TFKLookup* FKUnderGruppe;   // "F2|F1"
  TFKLookup* FKStamme;        // "ST|F1", tag 1019
  TMyEdit* EKvistopphav;
  TMyEdit* EClone;
  QPlainTextEdit* MAnmerk;
  TMyEdit* ETreAvstand;       // tag 1017
  TMyEdit* ERadAvstand;       // tag 1017
  TMyEdit* EAntall;           // tag 1017
  TMyEdit* ERadMeter;         // tag 1017, read-only
  TMyEdit* EAreal;            // tag 1018, read-only
  TMyEdit* EKg;
  TMyLabel* CNormal;          // its tag keeps the normal crop
  TMyBitBtn* BtnAvling;       // "<---"
  TMyGroup* GAvling;          // "Snitt totalavling siste 3 år pr Da:"
  TMyLabel* LKgFelt;
  TMyLabel* LKgSort;
  TMyLabel* LAlleFelt;
  TMyDate* DOppdatert;
  TMyBitBtn* BtnUpdate;
  TMyRadio* RKonsum;
  TMyRadio* RIndustri;
  TMyRadio* RNotHarvested;
  TMyDate* DPlanta;
  TMyDate* DRydda;            // tag 1016
  TMyDate* DGyldigFra;
  TMyEdit* EVegFreeWidth;
  TFKLookup* FKVegFree;       // "VS"
  TMyEdit* EVegFreeAreal;     // read-only
  TMyCheck* CEcological;
  TMyEdit* EEcoStart;
  TMyEdit* EDrypplpmt;
  TMyEdit* ELPM;              // tag 1018
  TMyEdit* ELPT;              // tag 1018
  TMyCheck* CGjodselVatning;

  // The fruit kind's code record (cleared when the kind is not found).
  const TFKRecord& FruitKind() const { return fruitKind_; }
  // The normal crop shown (the tag of CNormal).
  std::int32_t NormalCrop() const;

  // The label CNormal: "-" for no normal crop, else the crop in brackets;
  // an empty expected crop gets it.
  void ShowNormalCrop();
  // The averages of the last three years.
  void ShowAverageCrop();
  // Editable or read-only controls after the fruit kind (while visible).
  void ApplyCultureKind();
  // Litres per hour and per minute from the row metres and the drip rate.
  void UpdateDripFlow();

  // The handlers of the controls' changes.
  void FKHovedGruppeChange();
  // A new planting date takes the removal date along while it is the one
  // the fruit kind's lifetime gave for the old planting date.
  void PlantingDateChange();
  void VarietyOrRootstockChange();
  void DistancesChange();
  void RowMetresOrStripChange();
  void BtnUpdateClick();
  void EKgChange();
  void BtnAvlingClick();
  void CEcologicalClick();
  void PlotChosen(std::int32_t Fp);

  // The checks of the save, then the standard save.
  void OKBtnClick(QObject* Sender = nullptr) override;
  // The first failing check's warning, focus on its control; true when
  // every check passes.
  bool CheckFields();

  void AfterFormCreate() override;
  void RecordLoaded(void* Record) override;
  void FormShow() override;

 protected:
  void AfterFill(const TFeltRecord& Record) override;

 private:
  void ReadFruitKind();
  bool Warn(const char* Text, QWidget* Focus);
  TFKRecord fruitKind_{};
  bool filling_ = false;
  std::int32_t plantedShown_ = 0;  // the planting date the removal date was last set from
};

// Registers the field forms for the layout check of the registered forms.
void RegisterFeltFormsForLayout();
