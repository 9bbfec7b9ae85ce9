#pragma once
// "Bestill vare": the overview with which a member logged in as a member
// orders items over the web and sees his orders not yet delivered. He may
// delete an order only within the days the system settings give.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TMyBitBtn;
struct TScreenArgs;

class TMedlemBestillerOversikt : public TdBForm {
  Q_OBJECT
 public:
  // The login's own member's orders: view 1020 when the login hides prices,
  // else 1019.
  TMedlemBestillerOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyBitBtn* BtnFindVare = nullptr;  // "Finn vare"
  TMyBitBtn* BtnAnnaVare = nullptr;  // "Anna vare"

  // The item search; the picked items become web orders of the member.
  void BtnFindVareClick();
  // A new order of an item that is not stocked, in the order edit form.
  void BtnAnnaVareClick();
  // The one marked order deleted when it was made within the days a member
  // may delete in; otherwise the user is told.
  void DeleteOwnOrder();

  // New orders from here are the member's web orders.
  std::string FilterText() override;
  void DoAdd() override;
  void DoDelete() override;

 private:
  void SetOwnPresets();
};
