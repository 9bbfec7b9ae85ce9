#pragma once
// The price tables: price groups and fruit out-prices.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// The price-group replacements on the delivery, sorting, harvest-picking
// and member tables go to those tables' server functions through the table
// list (the tables are found by name), so that this unit needs none of
// their classes.

#include <array>
#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/PrisGruppeRecord.h"

class QWidget;

// The server functions and views of the price tables are PrisGruppeFn,
// PrisGruppeView, FruktUtPrisFn and FruktUtPrisView; the price-group
// replacements are functions of the tables whose references they change
// (LeveringFn, SorteringFn, HentingFn, MedlemFn).

// The right "Oppsett prisgrupper / produksjonstilskot".
inline constexpr int kPriceGroupSetupRight = 34;

// Price groups of table "PrisGruppe"; its forms come from RegisterProducts
// (ProductScreens.h).
class TdBPrisGruppe : public TTableForms<TdBPrisGruppe, "TdBPrisGruppe"> {
 public:
  explicit TdBPrisGruppe(TEntityWindow* Owner = nullptr);

  // Function 2001: the group Name of MainGroup (each cut to 30 characters)
  // into Record (cleared first); true when one was found. No request for a
  // blank name or main group.
  bool FindPriceGroupByName(const std::string& MainGroup, const std::string& Name, void* Record);
  // Function 2002: deliveries, sortings and prices of the group take its
  // name and class; the count, -1 when the request fails.
  std::int32_t UpdateRecordsFromPriceGroup(std::int32_t RecNo, std::int32_t FromDay,
                                           std::int32_t ToDay);
  // Function 2003: Merged is merged into Kept; the count, -1 on failure.
  std::int32_t CombinePriceGroup(std::int32_t Kept, std::int32_t Merged);
  // Function 2004: the names of the main group's groups, one a line (H
  // home-packed, S sorted, L shown for labels); empty on failure.
  std::string ListPriceGroupNames(const std::string& MainGroup, bool H = false, bool S = false,
                                  bool L = false);

  // The pick dialogs over the price-group list (the current group marked):
  // OK reads the chosen group into Record and answers the read's result.
  // By sub group: filter "SA|main|sub"; cancel answers false. By main
  // group: filter "HA|main", remove-choice shown; cancel and remove-choice
  // clear Record and answer false, and Removed (when given) tells which:
  // true only for remove-choice.
  bool SelectPriceGroupBySubGroup(QWidget* Owner, const std::string& MainGroup,
                                  const std::string& SubGroup, std::int32_t CurrentFp,
                                  void* Record);
  bool SelectPriceGroupByMainGroup(QWidget* Owner, const std::string& MainGroup,
                                   std::int32_t CurrentFp, void* Record,
                                   bool* Removed = nullptr);

  // The replacements of a group in deliveries and sortings; each the count
  // the server gives, 0 when the request fails. A settled delivery (for
  // everyone but the maintenance user) and a settled sorting (below the
  // level that may change one) are left as they are; Skipped (when given)
  // gets how many the server left so, from the reply's S3 (0 when it holds
  // no count).
  // Delivery function 2011 / sorting function 2010: by the old group's
  // record number.
  static std::int32_t ReplaceOnDeliveries(std::int32_t NewFp, std::int32_t FromDay,
                                          std::int32_t ToDay, std::int32_t OldFp,
                                          const std::string& MainGroup,
                                          std::int32_t* Skipped = nullptr);
  static std::int32_t ReplaceOnSortings(std::int32_t NewFp, std::int32_t FromDay,
                                        std::int32_t ToDay, std::int32_t OldFp,
                                        const std::string& MainGroup,
                                        std::int32_t* Skipped = nullptr);
  // Delivery and harvest-picking function 2012 (the two counts added) /
  // sorting function 2011: by the old group's name.
  static std::int32_t ReplaceByNameOnDeliveries(std::int32_t NewFp, std::int32_t FromDay,
                                                std::int32_t ToDay, const std::string& OldName,
                                                const std::string& MainGroup,
                                                std::int32_t* Skipped = nullptr);
  static std::int32_t ReplaceByNameOnSortings(std::int32_t NewFp, std::int32_t FromDay,
                                              std::int32_t ToDay, const std::string& OldName,
                                              const std::string& MainGroup,
                                              std::int32_t* Skipped = nullptr);
  // Member function 2014: the swap in a period (SubGroup blank: all), over
  // deliveries and sortings; Skipped the settled ones of both left as they
  // are.
  static std::int32_t SwapPriceGroups(std::int32_t NewFp, std::int32_t FromDay,
                                      std::int32_t ToDay, std::int32_t OldFp,
                                      const std::string& MainGroup, const std::string& SubGroup,
                                      std::int32_t* Skipped = nullptr);

  // The name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // The table object's name, empty body.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // Editing needs the price-group setup right beside the base rule.
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // A new group from an overview gets the overview's main group.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
};

// Fruit out-prices of table "FruktUtPris"; its forms come from
// RegisterProducts (ProductScreens.h).
class TdBFruktUtPris : public TTableForms<TdBFruktUtPris, "TdBFruktUtPris"> {
 public:
  explicit TdBFruktUtPris(TEntityWindow* Owner = nullptr);

  // Function 2002: the price of a day. True when a price was found (RecNo
  // above 0): RecNo its record number and Price the price (the server
  // sends thousandths). A failed request leaves both unchanged.
  bool FindPrice(std::int32_t Day, const std::string& SalesOrg, const std::string& MainGroup,
                 const std::string& SubGroup, std::int32_t& RecNo, double& Price);

  // The names of the ten additions (index 0-9), from the system settings;
  // until the program sets them the defaults "Økologisk", "Premium",
  // "Historisk", "Tillegg 4" ... "Tillegg 10". A blank name keeps the
  // default.
  static const std::string& AdditionTitle(int Index);
  static void SetAdditionTitles(const std::array<std::string, FruktUtPrisTillegg>& Titles);

  // A new price from an overview gets the overview's sales organisation,
  // main group and sub group (its filter "org|main|sub").
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // Main group, sub group and valid-from.
  void GetRecordText(const void* Record, std::string& Text) override;
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
};

// The program's table objects.
extern TdBPrisGruppe* dBPrisGruppe;
extern TdBFruktUtPris* dBFruktUtPris;
