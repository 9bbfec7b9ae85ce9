#pragma once
// The item table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// Every screen that names an item (orders, pallet lines, waybills, purchase
// orders, recipes, stock bookings) reads item records through this object.
// Besides the record operations of TdbView it offers the lookups by item
// number and by GTIN, the stock change, the combination of two items and
// the weight query, each a numbered server function of the item table;
// each returns its failure value (false, 0 or -1) when the request fails.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/products/VareRecord.h"

class QWidget;

// The system settings the item screens use. The start-up fills them after
// every load and save of the system settings.
struct TVareSettings {
  // The titles of the four in-price add-ons (up to 20 characters each).
  std::array<std::string, VareTilleggCount> Tillegg;
  // The default GS1 company prefix (country prefix included).
  std::int32_t Gs1Prefix = 0;
  // Recipes and production from recipes are in use.
  bool ReseptInUse = false;
};
TVareSettings& VareSettings();

// The items of table "Vare". The item edit form (TVareEdit) and the item
// overview (TVareOversikt) come from RegisterProducts (ProductScreens.h);
// until then the plain forms of the table are made.
class TdBVare : public TTableForms<TdBVare, "TdBVare", TUnsetForms::Plain> {
 public:
  // The server functions and views of the item table are VareFn and
  // VareView (records/products/VareRecord.h).

  // The VAT percent of an item that cannot be read.
  static constexpr double DefaultMvaProsent = 25.0;
  // The user level a member login needs to save in the item edit form.
  static constexpr int MemberSaveLevel = 11;

  explicit TdBVare(TEntityWindow* Owner = nullptr);

  // The table object's own record buffer, initialised when it is made.
  TVareRecord Vare{};

  // ---- the item forms --------------------------------------------------------
  // ---- TdbView -------------------------------------------------------------

  // The item edit form; for a member login its save button needs level 11.
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  // Item number and name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // The GTIN when it holds a character above blank.
  bool GetLabelBarcode(const void* Record, std::string& Code) override;
  // Title: the name; body: item number, supplier's item number, price with
  // VAT, location and note, one a line.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The full print of one item (false, as the print dialog expects).
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // "Teljeliste" in every language; landscape.
  void CompactPrintCaption(std::int32_t N, std::string& Caption) override;
  bool CompactPrintLandscape() override;
  // One row of the count list; the Y of the next row.
  double PrintRecordCompact(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                            std::int32_t Index, double Y) override;

  // ---- server functions ------------------------------------------------------

  // The record number of an item with this item number and the number of
  // items that have it; true when the count is at least 1 (both 0 when the
  // request fails).
  bool FindVareByNr(const std::string& VareNr, std::int32_t& Fp, std::int32_t& Count);
  // The item with this GTIN into Record (VareRecordSize bytes); true when
  // one was found. A blank GTIN gives false without a request.
  bool GetVareByGtin(const std::string& Gtin, bool Flag, void* Record);
  // Merges item Merged into item Kept on the server; the server's count of
  // what it did, -1 when the request failed.
  std::int32_t CombineItems(std::int32_t KeptFp, std::int32_t MergedFp);
  // Changes the count in store by Change whole units; the new count. Nothing
  // is sent (result 0) for a record number of 0 or less or a change of 0.
  std::int32_t ChangeStock(std::int32_t Fp, std::int32_t Change);
  // Kg per unit as the server computes it from grams; 0 when not known.
  double GetKgPerUnit(std::int32_t Fp);
  // The item's VAT percent through the cache; 25 when it cannot be read.
  double GetMvaProsent(std::int32_t Fp);
  // The main-order list: code, caption and number of each main order, one a
  // line; empty when the request fails.
  std::string GetMainOrderList();

  // The titles of the four add-ons (system settings).
  static std::string TilleggTitle(int Index);
};

// The record of a buffer (VareRecordSize bytes).
TVareRecord VareOf(const void* Record);

// The program's table objects.
extern TdBVare* dBVare;
