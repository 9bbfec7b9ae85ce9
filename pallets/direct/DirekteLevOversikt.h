#pragma once
// The overview of direct deliveries (TDirekteLevOversikt): the direct
// deliveries of a period, of one producer or all, and of one buyer or all.
// A member's own login sees its own as producer and chooses no other; a
// new direct delivery made here gets today's date and the overview's
// producer and buyer.

#include <cstdint>
#include <string>

#include "records/members/MedlemRecord.h"
#include "ui/forms/udBForm.h"

struct TScreenArgs;

inline constexpr const char* DirekteLevOversiktScreen = "TDirekteLevOversikt";

class TDirekteLevOversikt : public TdBForm {
  Q_OBJECT
 public:
  // The menu's arguments: P2 the producer (0: none), P3 and P4 the first
  // and the last day.
  TDirekteLevOversikt(QWidget* Owner, const TScreenArgs& Args);
  TDirekteLevOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo, std::int32_t ProducerFp,
                      std::int32_t FirstDay, std::int32_t LastDay);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyEdit* EProdusent;
  TMyEdit* EKjoper;
  TMyBitBtn* BtnUpdate;

  std::int32_t ProducerFp() const { return produsent_.Header.RecNo; }
  std::int32_t BuyerFp() const { return kjoper_.Header.RecNo; }
  // A producer or buyer chosen (0 clears it); caption and list renewed.
  void ChooseProducer(std::int32_t MedlemFp);
  void ChooseBuyer(std::int32_t MedlemFp);
  void RefreshList();

  void InitNewRecordForm(void* Record) override;

 private:
  void ShowProducer();
  std::int16_t viewNo_;
  bool ownProducer_ = false;
  bool building_ = true;
  TMedlemRecord produsent_{};
  TMedlemRecord kjoper_{};
};

// Installs the direct-delivery screens: the edit form as the table's, the
// overview as its overview and as the menu's "TDirekteLevOversikt".
void RegisterDirekteLevScreens();
// The direct-delivery forms in the form registry (developer tools, layout
// check).
void RegisterDirekteLevFormsForLayout();
