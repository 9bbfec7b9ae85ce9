#pragma once
// The small modal dialogs of the order operations: cancelling an order,
// setting price and discount on several orders, holding invoicing, changing
// the accounting-transfer state. The callers fill them before showing them
// and read them after OK.

#include <QtGlobal>

#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

// The cancel question of one order: who ordered what, how much was ordered
// and packed, and the quantity to return to store (EAnt, whole units).
class TBestillingKanseller : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TBestillingKanseller(QWidget* Owner = nullptr);

  TMyLabel* LKunde;     // customer number and name
  TMyLabel* LVare;      // item text
  TMyLabel* LAntBest;   // "Bestillt" line
  TMyLabel* LAntPakka;  // "Pakket" line
  TMyLabel* LReturner;  // "Returner til lager"
  TMyEdit* EAnt;        // quantity to return
  TMyLabel* LUnit;      // unit
  TMyLabel* LSlette;    // "Slette bestilling ?"
};

// Price and discount for several orders: the price per main unit and per kg
// follow each other through KgPrEnhet.
class TBestillingSettPrisOgRabatt : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TBestillingSettPrisOgRabatt(QWidget* Owner = nullptr);

  // Kg per main unit; not above 0 becomes 1 when the dialog shows.
  double KgPrEnhet = 1;

  TMyLabel* LInfo;
  TMyLabel* LPris1;
  TMyEdit* EPrisPrEnhet;  // price per main unit
  TMyLabel* LEnhet;       // the main unit
  TMyLabel* LPris2;
  TMyEdit* EPrisPrKg;     // price per kg
  TMyLabel* LKg;
  TMyLabel* LRabatt;
  TMyEdit* ERabatt;       // discount in per cent
  TMyCheck* COppdaterPris;    // "Oppdater pris" (checked at start)
  TMyCheck* COppdaterRabatt;  // "Oppdater rabatt"

  // The price per main unit, the discount (0 for text that is no number).
  double PricePerUnit() const;
  double Discount() const;
  void SetPricePerUnit(double Price);
  void SetDiscount(double Discount);

  void FormShow() override;
  // The per-kg field from the per-unit field.
  void ShowPerKg();
  // The per-unit field from the per-kg field.
  void ShowPerUnit();
  void EPrisPrEnhetChange();
  void EPrisPrKgChange();
};

// "Vil du utsette fakturering": Yes (6), No (7) or Cancel.
class TBestillingDelayTransfer : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TBestillingDelayTransfer(QWidget* Owner = nullptr);

  TMyLabel* LQuestion;
  TMyBitBtn* BtnNo;
};

// The accounting-transfer state of the selected orders: transferred or not.
class TAvreknEndreOverforStatus : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TAvreknEndreOverforStatus(QWidget* Owner = nullptr);

  TMyLabel* LInfo;
  TMyRadio* ROverfort;     // "Overført" (chosen at start)
  TMyRadio* RNotOverfort;  // "Ikke overført"
};
