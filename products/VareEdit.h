#pragma once
// TVareEdit: the record edit form of one item.
//
// Besides the ordinary fields the form keeps the item's prices consistent
// while the user types (base price in, add-ons, sum in, VAT, markup, price
// out, price per kg and per sub-unit, campaign price), composes the GTIN
// from the GS1 prefix and the article number or takes a scanned one, links
// the item to a recipe, and logs a manual change of the count in store as a
// stock adjustment.
//
// The fields are laid out and bound to the record by the record builder;
// the price rules are the change handlers below. A handler "typed" acts
// only on the user's own edit of its field, never on a value the form sets.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "records/products/VareRecord.h"
#include "ui/forms/RecordEdit.h"

class QTabWidget;
class TDBLookup;
class TFKLookup;
class TMyDate;
class TMyGroup;
class TMyRadio;

// The access areas the item screens test.
inline constexpr int AccessVaresalg = 5;        // "Varesalg - salg av varer"
inline constexpr int AccessVarelager = 6;       // "Varelager - Administrer"
inline constexpr int AccessVarebestilling = 7;  // "Varebestilling - Bestilling av varer ..."
inline constexpr int AccessFraktbrevEndre = 48; // waybills: "Endre"
inline constexpr int AccessAvrekning = 33;      // "Avrekning"

// The GTIN-changed flag of the record header's control byte.
inline constexpr std::uint8_t VareGtinChangedFlag = 1;

// What the item form needs of a linked recipe.
struct TVareReseptInfo {
  std::string Navn;            // the recipe's name
  std::string VareNr;          // the item number it produces
  double GramPrStk = 0;        // grams per piece
};
// Reads a recipe (through the cache); false when it cannot be read. The
// recipe part of the products module sets it (RegisterProducts); unset, the
// user is told that it is not available (HookSlot.h).
using TVareReseptReader = THookSlot<bool(std::int32_t Fp, TVareReseptInfo& Info)>;
TVareReseptReader& VareReseptReader();

class TVareEdit : public TBuiltEdit<TVareRecord> {
  Q_OBJECT
 public:
  TVareEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
            const void* Record, const std::string& Caption);

  QTabWidget* Tabs = nullptr;
  QWidget* TabLager = nullptr;
  QWidget* TabPriser = nullptr;
  QWidget* TabDiv = nullptr;
  // Details
  TMyEdit* ENavn;
  TMyEdit* EEnhet;
  TMyEdit* EKgPrEnhet;
  TMyEdit* EVareNr;
  TMyEdit* ELevVareNr;
  TFKLookup* FKLokasjon;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TDBLookup* LULev1;
  TDBLookup* LULev2;
  QWidget* MInternMerknad;
  TMyLabel* LInternMerknad;
  // Store
  TMyEdit* EPaaLager;
  TMyEdit* ENormal;
  TMyEdit* EMinimum;
  TMyEdit* EGs1;
  TMyEdit* EArtikkel;
  TMyLabel* LGtin;
  TMyEdit* EScan;
  TMyCheck* CVariabelVekt;
  // Prices
  TFKLookup* FKHovedOrdre;
  TMyEdit* EKampanjePris;
  TMyEdit* ERabatt;
  TMyGroup* GInnkjop;
  TMyEdit* EPrisInn;
  std::array<TMyEdit*, VareTilleggCount> ETillegg{};
  std::array<TMyLabel*, VareTilleggCount> LTillegg{};
  TMyEdit* ESumInn;
  TMyEdit* EMva;
  TMyEdit* ESumTot;
  TMyDate* DPrisInn;
  TMyCheck* CPrisInnFraUtPris;
  TMyRadio* RPrKg;
  TMyRadio* RPrStk;
  TMyGroup* GPriserUt;
  TMyEdit* EPrisUt;
  TMyEdit* EAvanse;
  TMyDate* DPrisUt;
  TMyEdit* EPrKg;
  TMyEdit* EPrSubUnit;
  // Packaging
  TMyEdit* EAntSubUnits;
  TMyEdit* ESubUnitNavn;
  std::array<std::array<TMyRadio*, 3>, 3> REnhetValg{};  // rows waybill, invoice, export
  std::array<TMyLabel*, 3> LEnhetKolonne{};              // unit, "Kg", sub-unit
  // Consumption
  std::array<TDBLookup*, VareForbrukCount> LUForbruk{};
  std::array<TMyEdit*, VareForbrukCount> EForbruk{};
  TMyLabel* LForbrukInfo;
  // Other
  TMyGroup* GResept;
  TDBLookup* LUResept;
  TMyBitBtn* BtnEndreResept;
  TMyCheck* CIntern;
  TDBLookup* LUPrisGruppe;
  TFKLookup* FKFruktHovedGruppe;
  TFKLookup* FKFruktUnderGruppe;
  TFKLookup* FKLeveringsEnhet;

  // The discount of the campaign price in percent (a form value).
  double CampaignDiscount() const;
  // The GTIN the form shows now.
  std::string ShownGtin() const;
  bool ScannedWhole() const { return scannedWhole_; }

  // ---- the price rules ----
  void ApplyMarkup();
  void UpdateCampaignPrice();
  void StampPriceInDate();
  void StampPriceOutDate();
  void SubUnitCaptions();
  void ShowGtin();
  // Applies the linked recipe (item number, name, kg per unit).
  void ApplyRecipe();
  // The name or item number clicked: with a recipe linked, the notice that
  // both are the recipe's and the "Div" page.
  void RecipeFieldClicked();
  void RecipeSaved();
  void UseFruitOutPriceChanged();
  void EInnPriserChange();
  void ESumInnChange(bool SumInnTyped);
  void ESumTotChange();
  void EMvaChange();
  void EAvanseChange();
  void ESumUtChange();
  void ESumPrKgChange();
  void ESumPrEnhetChange();
  void EKampanjePrisChange();
  void ERabattChange();
  void EnhetChange();
  void SubUnitsChange();
  void GtinPartsChange();
  void ScanChange();
  void EndreReseptClick();

  // ---- TdBEdit ----
  void RecordLoaded(void* Record) override;
  void RecordBrowsed(void* Record) override;
  void MarkChangedFields(void* Record) override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  void FormShow() override;
  void UpdateEditState() override;

 protected:
  void AfterFill(const TVareRecord& Record) override;
  void AfterRead(TVareRecord& Record) override;

 private:
  void BuildDetails();
  void BuildStore();
  void BuildPrices();
  void BuildPackaging();
  void BuildConsumption();
  void BuildOther();
  void ApplyLoginRules();
  // Sets a number into a control without running the typed handlers.
  void Put(TMyEdit* Edit, double Value);
  void PutEmpty(TMyEdit* Edit);
  double Val(const TMyEdit* Edit) const;
  double AddOns() const;
  // Runs Handler for a user's edit of Edit (not for the form's own sets).
  void OnTyped(TMyEdit* Edit, void (TVareEdit::*Handler)());
  bool Quiet() const { return busy_ > 0 || loading_; }
  bool AskMissing(const char* Question, QWidget* Field, QWidget* Page);
  void ShowPage(QWidget* Page);
  bool WriteStockAdjustment(const TVareRecord& Record);

  int busy_ = 0;
  bool loading_ = false;
  bool scannedWhole_ = false;
  bool gtinChangedByScan_ = false;
  bool mvaTouched_ = false, kontoTouched_ = false, mvaKodeTouched_ = false;
  std::int32_t loadedPaaLager_ = 0;
  std::string loadedGtin_;
  std::int32_t reseptFp_ = 0;
  std::string reseptNavn_;
  std::vector<TMyEdit*> shownOnly_;
  TMyEdit* EKonto_ = nullptr;
  TMyEdit* EMvaKode_ = nullptr;
};

// The item edit form of a record (as the item table's CreateEditForm makes
// it): for a member login the save button needs user level 11.
TdBEdit* CreateVareEditForm(QWidget* Owner, TLinkView* View, TdbView* Table, std::int16_t TableNo,
                            void* Record, const std::string& Caption);
