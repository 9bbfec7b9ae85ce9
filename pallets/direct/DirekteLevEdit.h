#pragma once
// The edit form of a direct delivery (TDirekteLevEdit): producer, buyer,
// pallet type, order reference and pallet building, up to six order lines
// (count, main group, sub group, unit, field, kg), "Levert" with the time
// and who received it, the waybill made, and the delivery list for
// signature. Ticking "Levert" generates the waybill, deliveries, orders,
// waybill lines and pallets (DirekteLevGenerate.h); the record is marked
// delivered only when all of it was made, and is then read-only. With
// pallet building each line prints the product and transport labels of its
// pallets.

#include <array>
#include <cstdint>
#include <string>

#include "pallets/labels/PalleLapp.h"
#include "records/deliveries/DirekteLevRecord.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/RecordEdit.h"

class QLabel;
class QComboBox;
class TDBLookup;
class TFKLookup;
class TView;

class TDirekteLevEdit : public TBuiltEdit<TDirekteLevRecord> {
  Q_OBJECT
 public:
  TDirekteLevEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  TMyDate* DDato;
  TMyEdit* EProdusent;
  TMyEdit* EKjoper;
  QComboBox* CBPalleType;
  TMyEdit* EOrdreRef;
  TMyCheck* CPallebygging;
  TMyCheck* CLevert;
  TMyEdit* EKl;
  TMyEdit* EMottattAv;
  TMyEdit* ESendt;
  TMyEdit* EFraktBrevNr;
  QLabel* LSumKg;
  TMyBitBtn* BtnLeveringsliste;
  // Users above level 9: shows or hides the four lists of the waybill.
  TMyBitBtn* BtnVisLister = nullptr;
  QWidget* ListPanel = nullptr;
  TView* ViewBestilling = nullptr;
  TView* ViewLevering = nullptr;
  TView* ViewPaller = nullptr;
  TView* ViewFraktbrevDeler = nullptr;

  struct TLineControls {
    TMyEdit* Antall = nullptr;
    TFKLookup* HovedGruppe = nullptr;
    TFKLookup* UnderGruppe = nullptr;
    TFKLookup* Enhet = nullptr;
    TDBLookup* Felt = nullptr;
    QLabel* Kg = nullptr;
    TMyBitBtn* Produktetikett = nullptr;
    TMyBitBtn* Transportetikett = nullptr;
    TMyBitBtn* EndrePaller = nullptr;
    TMyBitBtn* NyPalle = nullptr;
  };
  std::array<TLineControls, DirekteLevLines> Lines;

  // Where the labels and the delivery list go: the preview unless a file
  // is named (the tests' PDF files).
  TPalletLabelOutput LabelOutput{};
  std::string DeliveryListPdf;

  // The producer or buyer chosen (a member record number; 0 clears it).
  void ChooseProducer(std::int32_t MedlemFp);
  void ChooseBuyer(std::int32_t MedlemFp);
  // A unit chosen on line Line (0-5): its item and kg per unit, or refused.
  void UnitChosen(int Line);
  // "Levert" ticked by the user.
  void LevertClicked();
  // Everything read-only as a delivered record is.
  void LockDelivered();
  // The delivery list for signature; false when it could not be made.
  bool PrintDeliveryList();
  // The product or transport labels of the pallets of line Line (0-5).
  bool PrintLineLabels(int Line, bool Transport);
  // "Ny palle": a pallet made by hand with the counts typed in the pallet
  // dialog, each line's order, waybill line and count grown by its count.
  void NewPallet();
  // "Endre paller": the pallets of line Line (0-5); null when the line has
  // no waybill line yet.
  QWidget* EditPallets(int Line);
  // The four lists of the waybill asked again.
  void RefreshLists();
  // "Vis lister": shows or hides the four lists; the form grows or shrinks
  // with them, its buttons below them (a form then taller than the screen
  // scrolls its fields).
  void ShowLists(bool Show);

 protected:
  void AfterFormCreate() override;
  void AfterFill(const TDirekteLevRecord& Record) override;
  void AfterRead(TDirekteLevRecord& Record) override;
  void UpdateEditState() override;

 private:
  void BuildLines(QWidget* Parent);
  void SetFieldList(int Line);
  void ShowLineKg(int Line);
  void UpdateSumKg();
  void UpdateLineState();
  std::string MemberText(const TMedlemRecord& Medlem) const;
  // The record as the form holds it now, with its lines.
  TDirekteLevRecord& Rec();

  // The item data of each line (record number, name, kg per unit) and the
  // record numbers of what was generated, kept apart from the controls.
  std::array<TDirekteLevLinje, DirekteLevLines> lineData_{};
  // The producer's and buyer's member records as read when chosen.
  TMedlemRecord produsent_{};
  TMedlemRecord kjoper_{};
  bool filling_ = false;
};

// Installs the direct-delivery edit form in the direct-delivery table's
// form maker.
void RegisterDirekteLevEdit();
