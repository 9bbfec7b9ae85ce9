#pragma once
// The private-delivery screens: the edit form (TLevPrivatEdit) of fruit a
// member sold outside the cooperative, and the overview of a member's
// private deliveries (TLevPrivatOversikt).

#include <array>
#include <cstdint>
#include <string>

#include "records/deliveries/LevPrivatRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TMedlemRecord;
struct TScreenArgs;

// The save checks' messages.
inline constexpr const char* kLevPrivatNoClass =
    "¦Klassifisering ikke valgt¦Classification not selected¦Klassifisering ikkje valgt¦¦";
inline constexpr const char* kLevPrivatNoKg = "¦Kg mangler¦Kg missing¦Kg mangler¦¦";
inline constexpr const char* kLevPrivatNoKr = "¦Kr mangler¦Kr missing¦Kr mangler¦¦";

// The overview's filter: the type letter ("Ø" ecological, "I" not
// ecological, "A" all, by the type choice 1, 2 or 0), then "|" main group
// "|" sub group "|".
std::string LevPrivatFilter(int TypeIndex, const std::string& Main, const std::string& Sub);

// ---------------------------------------------------------------------------
// TLevPrivatEdit

class TLevPrivatEdit : public TBuiltEdit<TLevPrivatRecord> {
  Q_OBJECT
 public:
  TLevPrivatEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption);

  TMyLabel* LMedlem;
  TMyDate* DDato;
  TMyEdit* ETil;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  QComboBox* CKlasse;
  TMyEdit* EKg;
  TMyEdit* EKr;
  TMyCheck* COkologisk;
  std::array<TDBLookup*, LevPrivatFields> DBLookupFelt{};
  std::array<TMyEdit*, LevPrivatFields> EFeltKg{};
  TMyDate* DHentefrist;

  // The three checks before a save: a class chosen, kg and kroner at least
  // 1 each; each refusal says why and puts the focus where it is missing.
  bool CanSave() override;

  // The record numbers of the chosen fields (0: none).
  std::array<std::int32_t, LevPrivatFields> FieldFps() const;
  // "Kg" := the sum of the field kg.
  void SumKg();
  // "Økologisk" and "Hentefrist" from the chosen fields, or from the
  // member's main and sub group when no field is chosen.
  void FieldsChanged();

 protected:
  void AfterFill(const TLevPrivatRecord& Record) override;
  void AfterRead(TLevPrivatRecord& Record) override;

 private:
  // The field lookups list the member's fields of the groups up to the
  // form's date.
  void SetFieldLookups();
  void UpdateHentefrist();
  std::int32_t memberFp_ = 0;
  bool filling_ = false;
};

// ---------------------------------------------------------------------------
// TLevPrivatOversikt

class TLevPrivatOversikt : public TdBForm {
  Q_OBJECT
 public:
  // MemberFp: the member shown (a member's login always its own; 0: every
  // member); FirstDay and LastDay 0: 1 January of this year and today.
  TLevPrivatOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo, std::uint32_t RecMask,
                     std::int32_t MemberFp, std::int32_t FirstDay, std::int32_t LastDay);
  explicit TLevPrivatOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  QComboBox* CType;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnOppdater;

  std::int32_t MemberFp() const { return memberFp_; }
  std::string FilterText() override;
  void Reload();
  // Staff: the member search (a member chosen, or every member).
  void SearchMember();
  // A new record gets today's date and the overview's member.
  void InitNewRecordForm(void* Record) override;
  // "+" for the office without a member chosen: the member search first
  // (a private delivery always belongs to a member); nothing when none is
  // chosen.
  void DoAdd() override;

 private:
  void SetMember(const TMedlemRecord* Member);
  std::int16_t viewNo_;
  std::uint32_t recMask_;
  std::int32_t memberFp_ = 0;
  std::int32_t memberNo_ = 0;
  std::string memberName_;
  bool built_ = false;
};

// Registers the edit form, the overview maker and the screen
// "TLevPrivatOversikt"; part of RegisterDeliveries.
void RegisterLevPrivatScreens();
