#pragma once
// The receipt of a purchase order (TPOMotta): the order's lines with their
// ordered and received quantities; a received quantity typed into the grid
// is stored on the line with today's date and a log entry and booked into
// store; "Motta alle" receives every line in full. Closing after changes
// tells the server, which takes the receipt into stock and sets the
// order's receipt status.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/forms/UMyLanForm.h"

class TView;
class TdBPO;
class TdBForm;

class TPOMotta : public TMyLanForm {
  Q_OBJECT
 public:
  // OnOrderLine gets the order's new overview line (view OversiktNr).
  TPOMotta(QWidget* Owner, TdBPO* Table, std::int32_t OrderFp, std::int16_t OversiktNr,
           std::function<void(std::int32_t Fp, const std::string& LineText)> OnOrderLine);

  // The grid's columns: 0 name, 1 part number, 2 ordered, 3 received.
  static constexpr std::int32_t ColOrdered = 2;
  static constexpr std::int32_t ColReceived = 3;
  static constexpr std::int32_t ColLog = 5;

  TView* View;
  TMyBitBtn* BtnAll;
  TMyBitBtn* BtnLabels;
  TMyBitBtn* BtnClose;

  bool Changed() const { return changed_; }
  std::int32_t OrderFp() const { return orderFp_; }

  void RefreshLines();
  // A received quantity typed into line LineNr: stored and booked. False
  // (the cell keeps its old text) when it is not a whole number >= 0 or
  // the line could not be stored.
  bool CellEdited(std::int32_t LineNr, std::string& Text);
  // "Motta alle" without the question.
  bool ReceiveAll();
  // The labels of the received parts (an overview of the item table).
  TdBForm* ShowLabels();
  // The over-receipt question and the server's receipt; false keeps the
  // form open.
  bool CanClose();

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  TdBPO* po_;
  std::int32_t orderFp_;
  std::int16_t oversiktNr_;
  std::function<void(std::int32_t, const std::string&)> onOrderLine_;
  bool changed_ = false;
  bool closing_ = false;
};
