#pragma once
// TKasseVegdOversiktSortering: the weighed crates of one delivery of a
// sorting. It is the weighed-crate overview, captioned with the delivery's
// sub group, crates and estimated kg, with the weighings of the sorting's
// time window (from one hour before its start to its end) selected after
// every change of the list. A weighing added here is stamped with the
// sorting's start time when that is set. Closed with its close button it
// keeps the number and kg of the weighings in the window for its opener.

#include <cstdint>

#include "deliveries/crates/KasseForms.h"

class TKasseVegdOversiktSortering : public TKasseVegdOversikt {
  Q_OBJECT
 public:
  TKasseVegdOversiktSortering(QWidget* Owner, TdbView* Table, std::int32_t DeliveryFp,
                              double StartTid, double SluttTid);

  double StartTid() const { return startTid_; }
  double SluttTid() const { return sluttTid_; }
  // The weighings in the window and their kg, as the list last showed them.
  std::int32_t WindowCount() const { return windowCount_; }
  double WindowKg() const { return windowKg_; }
  // True once the close button closed the overview; the window's figures
  // are then those of the list read again at that moment.
  bool ClosedWithCloseButton() const { return closedByButton_; }

  // Selects the lines whose weighing lies in the window (and only those)
  // and counts them.
  void SelectWindow();

  void ListChanged() override;
  void InitNewRecordForm(void* Record) override;

 private:
  double startTid_;
  double sluttTid_;
  std::int32_t windowCount_ = 0;
  double windowKg_ = 0;
  bool closedByButton_ = false;
  bool ready_ = false;
  bool selecting_ = false;
};
