#pragma once
// The pesticide register's screens: the edit form of one product
// (TMiddelEdit, five tabs) and the overview (TMiddelOversikt) with its type
// filters, tools and merge.

#include <cstdint>
#include <string>

#include "records/fields/MiddelRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class TDBLookup;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TView;
struct TScreenArgs;

class TMiddelEdit : public TBuiltEdit<TMiddelRecord> {
  Q_OBJECT
 public:
  TMiddelEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);

  TMyEdit* ENavn;
  TMyEdit* EKortNavn;
  TFKLookup* FKMiddelType;
  QPlainTextEdit* MAnmerk;
  TMyEdit* EWeb;
  TMyBitBtn* BtnURL;
  TMyEdit* EStoff;
  TDBLookup* DBLookup1;
  TDBLookup* DBLookup2;
  QComboBox* ComboGiftClasse;
  TMyEdit* EHandteringsFrist;
  TMyEdit* EHenteFrist;
  TMyEdit* EYearUse;
  TMyEdit* EYearBuy;
  TMyEdit* Epr100l;
  TMyEdit* EPrDaa;
  TMyEdit* ePr100m;
  TMyEdit* EMaxGangerPrYear;
  TMyEdit* EMaxGramPrYear;
  QComboBox* ComboMixingOrder;
  TMyEdit* EVareNavn;
  TMyEdit* EPris;
  TMyEdit* EAnt;
  QLabel* LUnit;
  TMyBitBtn* BtnUpdate;  // "Velg": the stock item the product is bought as
  TMyEdit* EGjNO3;
  TMyEdit* EGjNH4;
  TMyEdit* EGjNitrogen;
  TView* NoMixView;
  QLabel* LAntNoMix;
  QTabWidget* Tabs;
  QCheckBox* TreatmentBox[MiddelBehandlinger];

  void AfterFormCreate() override;
  // The web button follows the address also after the edit state changes.
  void UpdateEditState() override;
  // A blank short name stops the save and takes the focus there.
  bool CanSave() override;
  // The web address through the shell, only for http and https.
  bool OpenWeb();
  // Fills the toxicity box from the server's classes.
  void LoadToxicityClasses();
  // The do-not-mix tab's list of partners (the product numbered first).
  void LoadPartners();
  // Pairs the product with the products of the comma-separated text.
  bool AddPartners(const std::string& Fps);
  // Deletes the selected pairs.
  void DeleteSelectedPartners();
  // "Legg til": the products chosen in the register's chooser (never the
  // product itself nor its present partners) become its partners.
  void ChoosePartners();
  // "Velg": the stock item chooser; OK takes the item, its remove answer
  // clears the link.
  void ChooseStockItem();
  // Takes the stock item's name, record number, available quantity, unit
  // and price per kg or litre; false when it cannot be read.
  bool TakeStockItem(std::int32_t ItemFp);
  void ClearStockItem();
  // The linked stock item's record number as the form holds it.
  std::int32_t StockItemFp() const { return stockFp_; }

 protected:
  void AfterFill(const TMiddelRecord& Record) override;
  void AfterRead(TMiddelRecord& Record) override;

 private:
  bool shortNameFollows_ = false;
  bool settingShortName_ = false;
  std::string typeShown_;
  std::int32_t stockFp_ = 0;
};

class TMiddelOversikt : public TdBForm {
  Q_OBJECT
 public:
  TMiddelOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                  std::uint32_t N1, std::int32_t N2, std::int32_t N3, std::int32_t N4,
                  const std::string& Filter);
  TMiddelOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKMiddelType;
  QComboBox* ComboType;
  TMyEdit* ESearch;
  TMyBitBtn* BtnTools;
  TMyBitBtn* BtnCombine;

  // The list for the type and treatment type chosen.
  void RefreshList();
  // The record numbers of the selected lines, in line order.
  std::vector<std::int32_t> SelectedFps() const;
  // The tools on the selected lines: each record read with lock, changed
  // by Change (false: left as it was), saved, its line renewed. The number
  // saved.
  int ApplyToSelected(const std::function<bool(TMiddelRecord&)>& Change);
  // Merges the selected products into Kept (one of them): references moved
  // on the server, the others deleted and their lines removed. The merged
  // count; Links the references moved.
  int MergeSelectedInto(std::int32_t Kept, std::int32_t& Links);

 private:
  void ShowToolsMenu();
  void Combine();
  std::int16_t viewNo_;
  std::uint32_t recMask_;
  bool building_ = true;
};

// Registers the register's screens and form makers (the fields module's
// registration calls it).
void RegisterMiddelScreens();
// Registers the register's forms for the layout check.
void RegisterMiddelFormsForLayout();
