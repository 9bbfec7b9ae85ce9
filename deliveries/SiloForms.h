#pragma once
// The silo screens: the silo overview (TSiloOversikt) and edit form
// (TSiloEdit), the movement overview (TSiloInnUtOversikt) and edit form
// (TSiloInnUtEdit), and the dialog that empties a silo
// (TSiloEmptyOrTransfer).

#include <cstdint>
#include <string>

#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyDateTime;
class TMyEdit;
class TMyLabel;
class TMyRadio;
struct TScreenArgs;

// The label form of a movement ("IFCO lapp"): the label's two variable
// texts (the silo name first, the price group second, as the button's hint
// tells the user) and the movement's record number. Set by the label module.
using TSiloMovementLabelForm = THookSlot<QWidget*(
    QWidget* Owner, const std::string& Variable1, const std::string& Variable2, std::int32_t Fp)>;
TSiloMovementLabelForm& SiloMovementLabelForm();

// Whether the silo screens are captioned for temporary storages: the
// system settings grade into temporary storage and not into silos. Set by
// the main window; false until then.
THookSlot<bool()>& SiloTemporaryStorageOnly();

// The first day of the movement overview: the 1st of the month before the
// day Today (a day number); in January the 1st of December the year before.
std::int32_t SiloOverviewFirstDay(std::int32_t Today);

// The GLN a new silo gets: the packing house the login is bound to, else
// the own company's.
std::int64_t NewSiloGln();

// ---------------------------------------------------------------------------
// TSiloEdit

class TSiloEdit : public TBuiltEdit<TSiloRecord> {
  Q_OBJECT
 public:
  TSiloEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
            const void* Record, const std::string& Caption);

  TMyEdit* ENavn;
  TMyEdit* EStorrelse;
  TMyEdit* EInneholder;
  TFKLookup* FKFrukt;
  TFKLookup* FKSort;
  TMyBitBtn* BtnPrisGruppe;
  TMyEdit* EGln;
  TMyCheck* CMellomlager;
  TMyCheck* CIkkeBehold;
  TMyCheck* CUtkast;

  // A name used by another silo stops the save ("Silonavn er i bruk").
  bool CanSave() override;
  // The price-group chooser by main and sub group.
  void ChoosePriceGroup();

 protected:
  void AfterFill(const TSiloRecord& Record) override;
  void AfterRead(TSiloRecord& Record) override;

 private:
  std::int32_t priceFp_ = 0;
  std::string priceName_;
};

// ---------------------------------------------------------------------------
// TSiloOversikt

class TSiloOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int TagShowInOut = 2001;

  TSiloOversikt(QWidget* Owner, TdbView* Table);
  explicit TSiloOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyBitBtn* BtnOppdater;
  TMyBitBtn* BtnShowInOut;

  // "SM|" main group "|" sub group.
  std::string ListFilter() const;
  void RefreshList();
  // "Vis inn-ut": the movement overview of the one selected silo; null
  // unless exactly one line is selected.
  QWidget* ShowInOut();

  void FormMessage(TViewButtonMsg& Msg) override;
  std::string FilterText() override;
};

// ---------------------------------------------------------------------------
// TSiloInnUtOversikt

class TSiloInnUtOversikt : public TdBForm {
  Q_OBJECT
 public:
  // SiloNo: the silo shown (0: all silos).
  TSiloInnUtOversikt(QWidget* Owner, TdbView* Table, std::int32_t SiloNo);

  TDBLookup* LookupSilo;
  TMyDate* DFra;
  TMyDate* DTil;
  TMyCheck* CVisAlle;
  TMyBitBtn* BtnOppdater;

  std::int32_t SiloNo() const { return siloNo_; }
  // Another silo chosen (0: none).
  void SetSilo(std::int32_t SiloNo, const std::string& Name);
  void RefreshList();
  std::string FilterText() override;

 private:
  void UpdateAdd();
  std::int32_t siloNo_ = 0;
};

// ---------------------------------------------------------------------------
// TSiloInnUtEdit

class TSiloInnUtEdit : public TBuiltEdit<TSiloInnUtRecord> {
  Q_OBJECT
 public:
  TSiloInnUtEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption);

  TDBLookup* LookupSilo;
  TMyDateTime* DDatoInn;
  TMyDateTime* DDatoUt;
  TMyBitBtn* BtnUtNa;
  TMyEdit* EKgInn;
  TMyEdit* EKgIgjen;
  TMyEdit* EKgOvervekt;
  TMyEdit* EKgUtkast;
  TMyEdit* ELevering;
  TMyEdit* EInfo;
  TMyBitBtn* BtnPrisGruppe;
  TMyBitBtn* BtnFinnInnmelding;
  TMyBitBtn* BtnIfco;

  // "Finn innmelding": asks for a delivery-note number and fills the
  // movement from the delivery; false when nothing was filled.
  bool FindDelivery();
  // The filling for a number as entered (the dialog's answer).
  bool FillFromDeliveryNumber(const std::string& Entered);
  // The price-group click.
  void ChoosePriceGroup();
  // "IFCO lapp": the label form of this movement (null when none opened).
  QWidget* OpenLabel();

  // The whole kg remaining the movement was loaded with.
  std::int64_t LoadedKgIgjen() const { return loadedKg_; }

 protected:
  void AfterFill(const TSiloInnUtRecord& Record) override;
  void AfterRead(TSiloInnUtRecord& Record) override;

 private:
  std::int64_t loadedKg_ = 0;
  TSiloInnUtRecord filled_{};  // what the form adds beyond its fields
};

// ---------------------------------------------------------------------------
// TSiloEmptyOrTransfer

class TSiloEmptyOrTransfer : public TOverlappedEditForm {
  Q_OBJECT
 public:
  TSiloEmptyOrTransfer(QWidget* Owner, std::int32_t SiloNo, const std::string& SiloName,
                       double Kg);

  TMyGroup* GroupHow;
  TMyRadio* RTom;
  TMyRadio* RVrak;

  // The description sent with the emptying, in the current language.
  std::string Description() const;
  bool IsChanged() override { return false; }
  void DoSave() override;

 private:
  std::int32_t siloNo_;
  double kg_;
};

// Registers the silo forms for the layout check.
void RegisterSiloFormsForLayout();
