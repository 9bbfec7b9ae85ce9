#pragma once
// TSorteringKontrollOversikt: the sortings of a period that the server
// finds faulty under one chosen check, with the repairs: take the
// deliveries out of store, open the correction form, show the deliveries,
// set the overweight percentage and swap a price group by name in the
// exits (TSorteringKontrollSwapPriceGroup).

#include <QDialog>

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QComboBox;
class TDBLookup;
class TFKLookup;
class TMyDate;
class TMyEdit;
struct TScreenArgs;

// Asks for the new price group (a lookup of the main group's price
// groups) and the name of the old one.
class TSorteringKontrollSwapPriceGroup : public QDialog {
  Q_OBJECT
 public:
  TSorteringKontrollSwapPriceGroup(QWidget* Owner, const std::string& MainGroup);

  TFKLookup* FKHovedGruppe;
  TDBLookup* LookupPrisGruppe;
  TMyEdit* EGammelNavn;

  std::string MainGroup() const;
  std::int32_t NewPriceGroupFp() const;
  // The old name exactly as typed.
  std::string OldName() const;
  // OK: refused with a message while a value is missing.
  void BtnOKClick();

 private:
  void MainGroupChanged();
};

class TSorteringKontrollOversikt : public TdBForm {
  Q_OBJECT
 public:
  TSorteringKontrollOversikt(QWidget* Owner, TdbView* Table, std::int32_t FromDay = 0,
                             std::int32_t ToDay = 0);
  TSorteringKontrollOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  QComboBox* CType;
  TMyBitBtn* BtnOppdater;
  TMyBitBtn* BtnUtFraLager = nullptr;
  TMyBitBtn* BtnKorriger = nullptr;
  TMyBitBtn* BtnVisLevering = nullptr;
  TMyBitBtn* BtnOvervekt = nullptr;
  TMyBitBtn* BtnPrisgruppe = nullptr;

  // The variant of the list: 1102 + the chosen check's position.
  std::int16_t Variant() const { return variant_; }
  std::string ListFilter() const;
  std::string MainGroup() const;

  void RefreshList();
  // The line of a sorting asked again: cleared column 5 when the sorting
  // no longer fails the check.
  void RefreshSortingLine(std::int32_t LineNr);
  void BtnUtFraLagerClick();
  void BtnKorrigerClick();
  void BtnVisLeveringClick();
  void BtnOvervektClick();
  // The swap; the number of exit entries changed, -1 when nothing was run.
  int BtnPrisgruppeClick();
  // The swap over the selected lines with the given values.
  int SwapPriceGroup(std::int32_t NewFp, const std::string& OldName);

  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  std::int16_t variant_ = 1102;
  bool building_ = true;
};
