#pragma once
// Production from recipes: the form that turns customer orders for mixed
// products into production (TProduserFraResept) and the dialog that picks
// the delivered batch a raw item is taken from and weighs it
// (TLeveringVelgOgVeiParti).
//
// The form lists the orders of items made from recipes, lets the server
// work out the recipes and raw items they need, has every raw item weighed
// from a batch, and on "PRODUSER" books the products into stock, their
// consumption out of stock and one sorting record per raw item that books
// the batch's fruit as class 1 (what went into the product) and "AVRENSK"
// (the rest).

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "products/ProductScreens.h"
#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyTime;
class TPrint;
class TView;

class TProduserFraResept : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TProduserFraResept(QWidget* Owner = nullptr);

  // Orders.
  TMyDate* EFra;
  TMyDate* ETil;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKMaskin;
  TView* ViewBestilling;
  TMyBitBtn* BtnOppdater;
  TMyBitBtn* BtnMerkAlle;
  TMyBitBtn* BtnBeregn;
  // Recipes and raw items.
  TView* ViewResept;
  TView* ViewBasisVarer;
  TMyBitBtn* BtnSplitt;
  TMyBitBtn* BtnVeie;
  TMyBitBtn* BtnSlettRavare;
  // Production.
  TMyEdit* ELotNr;
  TMyTime* ETidsforbruk;
  TMyBitBtn* BtnProduser;
  TMyBitBtn* BtnBlandeliste;
  TMyBitBtn* BtnBestillinger;

  // The moment the form was made: the start of the sorting records.
  double StartTime = 0;

  // The order list fetched again.
  void RefreshOrders();
  // Clears the marks, or marks every order, alternately.
  void MarkAllClick();
  // "Beregn resepter og råvarer": the recipe and raw-item lists of the
  // marked orders (all of them when none is marked).
  void CalculateRecipes();
  // The current raw-item line split in two halves.
  void SplitRawItem();
  // The current raw-item line removed after a yes.
  void DeleteRawItem();
  // The current raw-item line weighed from a batch; true after OK.
  bool WeighFromBatch();
  // "PRODUSER": true when the bookings and sorting records were written.
  bool Produce();
  // The printouts; into the PDF file when one is named, else the preview.
  TPrint* PrintOrders(const std::string& PdfFile = {});
  TPrint* PrintMixingList(const std::string& PdfFile = {});

 private:
  bool clearMarksNext_ = true;
};

// The scale of the batch dialog's "Veie": BatchScale() in ProductScreens.h.

class TLeveringVelgOgVeiParti : public TMyLanForm2 {
  Q_OBJECT
 public:
  TLeveringVelgOgVeiParti(QWidget* Owner, const std::string& Variety, const std::string& MainGroup,
                          const std::string& SalgsOrg);

  TView* ViewLevering;
  TMyEdit* ETotalVekt;
  TMyEdit* ETara;
  TMyEdit* ENettoVekt;
  TMyBitBtn* BtnVeieVekt;
  TMyEdit* ETotal;
  TMyEdit* EBrukt;
  TMyEdit* EGjenstaar;

  // A delivery line chosen: its figures shown, the weights set to 0.
  void DeliveryClicked(std::int32_t Line);
  // "Veie": the scale's weighing into gross and tare.
  void Weigh();
  // Net = gross - tare, shown.
  void CalcNet();

  // The results after OK; 0 after Cancel.
  double NetWeight() const;
  std::int32_t DeliveryFp() const;
  std::int32_t DeliveryNo() const;

 private:
  std::int32_t deliveryFp_ = 0;
  std::int32_t deliveryNo_ = 0;
};
