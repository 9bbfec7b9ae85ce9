#pragma once
// "Bestilling til kunde": the orders a member phones in, for a chosen
// delivery date, delivery method and order number. Without a member it
// lists the one-off customer's phone orders.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
struct TScreenArgs;

class TTelefonSalgOversikt : public TdBForm {
  Q_OBJECT
 public:
  // P2 a member's record number (0: none), P3 the days from today to the
  // delivery date.
  TTelefonSalgOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem = nullptr;              // "Kunde", read-only
  TMyBitBtn* BtnFindMedlem = nullptr;      // "Finn"
  TMyDate* DLeveres = nullptr;             // "LeveringsDato"
  TFKLookup* FKLeveringsmetode = nullptr;  // "Leveres med", code table "LT"
  TMyEdit* EOrdreNr = nullptr;             // "BestillingsNr"
  TMyBitBtn* BtnFindVare = nullptr;        // "Finn vare"
  TMyBitBtn* BtnAnnaVare = nullptr;        // "Anna vare"

  std::int32_t MemberFp() const { return memberFp_; }

  // The member search; a readable choice becomes the overview's member.
  void BtnFindMedlemClick();
  // The item search; the picked items become phone orders of the member.
  void BtnFindVareClick();
  // A new phone order of an item that is not stocked, in the order edit
  // form; refused without a member.
  void BtnAnnaVareClick();
  // The presets from the member and the controls, and the list again.
  void RefreshOrders();

  std::string FilterText() override;
  void DoAdd() override;

 private:
  // Shows the member (number and name, delivery method); false when it
  // cannot be read.
  bool TakeMember(std::int32_t MedlemFp);
  void SetPhonePresets();
  std::int32_t memberFp_ = 0;
  bool built_ = false;
};
