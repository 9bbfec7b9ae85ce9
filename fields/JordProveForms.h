#pragma once
// The soil-sample screens: the edit form of one sample (TJordProveEdit) and
// the overview of one grower's samples or of all (TJordProveOversikt).

#include <cstdint>
#include <string>

#include "fields/MyJordProve.h"
#include "records/fields/JordProveRecord.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class QPlainTextEdit;
class TDBLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TScreenArgs;

class TJordProveEdit : public TBuiltEdit<TJordProveRecord> {
 public:
  TJordProveEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption);

  TMyLabel* LMedlem;
  TMyDate* DDate;
  TMyEdit* ENr;
  TDBLookup* DBLookup1;
  TMyEdit* EJordtype;
  TMyEdit* EPosisjon;
  QPlainTextEdit* MAnmerk;
  TMyEdit* EVekt;
  TMyEdit* EMold;
  TMyEdit* EPh;
  TMyEdit* EPAl;
  TMyEdit* EKAl;
  TMyEdit* EMgAl;
  TMyEdit* ECaAl;
  TMyEdit* EKHno3;
  TMyEdit* ENaAl;

  void AfterFormCreate() override;

 protected:
  void AfterFill(const TJordProveRecord& Record) override;
};

class TJordProveOversikt : public TdBForm {
 public:
  static constexpr int TagByttProdusent = 2001;

  // N2 the grower's member number, N3 the grower's member record number and
  // Filter the grower's name (0, 0 and empty: all growers).
  TJordProveOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                     std::uint32_t N1, std::int32_t N2, std::int32_t N3, std::int32_t N4,
                     const std::string& Filter);
  // The screen "TJordProveOversikt": the arguments' view values; the
  // grower from the switches "MemberNo", "MemberFp" and "MemberName" when
  // given (a member's login always has its own).
  TJordProveOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyLabel* LProdusent;
  TMyBitBtn* BtnSelMedlem;
  TMyBitBtn* BtnByttProdusent;  // user level above 9

  const TJordProveGrower& Grower() const { return grower_; }
  // The grower (record number 0: all): the label, the caption, the grid's
  // values for new samples and the list renewed.
  void SetGrower(const TJordProveGrower& Grower);
  // "Velg produsent": the member search with the present grower.
  void SelectGrower();
  // The list with the grower as it stands.
  void RefreshList();
  // "Bytt produsent": asks for the member number (the installation's system
  // id offered) and moves the selected samples to that member. The number
  // of samples moved; 0 when cancelled, the text is no whole number or no
  // member has that number (the user is told).
  std::int32_t ChangeProducer();
  // Every selected sample that can be read with lock gets the member's
  // number and record number; the others are skipped. The number moved.
  std::int32_t MoveSelectedTo(const TMedlemRecord& Member);

  void FormMessage(TViewButtonMsg& Msg) override;

  void FormShow() override;

 private:
  TJordProveGrower grower_;
  std::int32_t viewNo_ = 1;
  std::uint32_t recMask_ = 1;
  bool building_ = true;
};
