#pragma once
// TVareOversikt: the overview of the items, filtered by location, sales
// organisation, main and sub group, main order group and supplier, with a
// search box; its bottom buttons book stock in and out, adjust stock, make
// purchase orders from marked items, show orders and sales of an item and
// drop the menu of item tools (VareTools.cpp) that change many items at
// once.
//
// A member's or sub-packer's login sees no internal and no deactivated
// items and none of the staff buttons.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "records/products/VareRecord.h"
#include "ui/forms/udBForm.h"

class QMenu;
class QAction;
class TDBLookup;
class TFKLookup;
struct TScreenArgs;

// The record mask of the item lists: 1, then for a staff login 0x10000
// when only internal items are asked for, for other logins 0x20000 (no
// internal items); 0x40000 with the deactivated items, else 0x80000; logins
// other than staff always add 0x20000 and 0x80000.
std::uint32_t VareRecMask(bool StaffLogin, bool OnlyInternal, bool WithDeactivated);
// The filter text of the item lists: "F|" + location + "|" + sales
// organisation + "|" + main group + "|" + sub group + "|" + main order group.
std::string VareFilterText(const std::string& Location, const std::string& SalesOrg,
                           const std::string& MainGroup, const std::string& SubGroup,
                           const std::string& MainOrder);

// The screens of other parts of the program that the item screens call:
//   the item search (modal, view number, pre-selected item; true and the
//   chosen item's record number on OK); no default;
THookSlot<bool(QWidget* Owner, std::int16_t ViewNo, std::int32_t& Fp)>& VareFindItem();
//   a new purchase order from marked items; by default the screen
//   "TPOFromItems" opened with the items as the switch "Items=fp,fp,...".
THookSlot<void(QWidget* Owner, const std::vector<std::int32_t>& Items)>& VareOrderFromItems();

class TVareOversikt : public TdBForm {
  Q_OBJECT
 public:
  TVareOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
                std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                const std::string& AStr);
  // The overview of the screen "TVareOversikt": the table and view values of
  // the arguments (view 1 when none is given). The registry applies the
  // standard options (ScreenRegistry.h).
  TVareOversikt(QWidget* Owner, const TScreenArgs& Args);
  // The windows it opened no longer report back.
  ~TVareOversikt() override;

  TFKLookup* FKLokasjon;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKHovedOrdre;
  TDBLookup* LULev;
  TMyCheck* CBareInterne;
  TMyCheck* CVisDeaktiverte;
  TMyEdit* ESok;
  QWidget* LHovedOrdre;
  QWidget* LLokasjon;
  QWidget* LLev;
  QWidget* LSok;
  TMyBitBtn* BtnBestill;
  TMyBitBtn* BtnVisBestillinger;
  TMyBitBtn* BtnInnPaaLager;
  TMyBitBtn* BtnVisSalg;
  TMyBitBtn* BtnVerktoy;
  TMyBitBtn* BtnJustering;
  TMyBitBtn* BtnUtAvLager;
  QMenu* ToolsMenu;

  // The supplier filter (0: none).
  std::int32_t SupplierFp() const { return supplierFp_; }
  const std::string& SupplierName() const { return supplierName_; }
  // Sets the supplier filter and refreshes the list.
  void SetSupplier(std::int32_t Fp, const std::string& Name);

  std::uint32_t CurrentRecMask() const;
  std::string CurrentFilterText() const;
  void RefreshList();
  // The item's line fetched again in the current view (view 1 counts as 0).
  void RefreshItemLine(std::int32_t Fp);
  // The record numbers of the marked lines, in grid order.
  std::vector<std::int32_t> MarkedFps() const;

  // ---- bottom buttons ----
  void Bestill();
  QWidget* VisBestillinger();
  QWidget* VisSalg();
  QWidget* InnPaaLager();
  QWidget* UtAvLager();
  QWidget* Justering();
  void Verktoy();

  // ---- tools (VareTools.cpp) ----
  // Each marked item read with lock, changed by Change (false: left
  // alone), saved in the grid's view with flags 3 and its line replaced; an
  // item locked elsewhere is skipped. The number of items saved.
  int ChangeMarked(const std::function<bool(TVareRecord&)>& Change);
  void BtnKasserClick();
  // Scraps Quantity of the item Fp with Reason; true when it was stored.
  bool Scrap(std::int32_t Fp, std::int32_t Quantity, const std::string& Reason);
  void BtnDealerClick();
  void BtnSetFGroupClick();
  void SetPriceIn();
  void SetPricePerKg();
  void SetPriceOut();
  // The price tools with the value given (what the questions lead to).
  int ApplyPriceIn(double Value);
  int ApplyPricePerKg(double Value);
  int ApplyPriceOut(double Value);
  void SetInternal();
  void BtnSetHovedOrdreClick();
  void SetLocation();
  void SetAccounting();
  void SetPackaging();
  void SetSubUnitUse();
  void Combine();
  // Combines each of Others into Kept (TdBVare::CombineItems); the lines of
  // the merged items leave the overview. The number of combine requests
  // that succeeded.
  int CombineInto(std::int32_t Kept, const std::vector<std::int32_t>& Others);
  // The export file for the accounting system; the path written, empty
  // when nothing was written.
  std::string ExportToAccounting();
  void SetRawGroups();
  void SetDaysGood();
  QWidget* OpenOrderPrices();

  // ---- TdBForm ----
  void FormShow() override;
  // In picker or search use the bottom buttons go with the filters.
  void HideFilterControls() override;

 private:
  void BuildFilters();
  void BuildButtons();
  void BuildToolsMenu();
  void ShowForLogin();
  void LocationEtcChanged();
  void MainOrderChanged();
  // The item of the one selected line (the grid's notice otherwise).
  bool OneItem(TVareRecord& Item, std::int32_t& Fp);
  bool AskPrice(const char* Info, double& Value);
  bool ChooseOneCode(const std::string& Caption, const std::string& Label,
                     const std::string& Category, std::string& Code);
  QWidget* OpenBookings(bool In);
  // The item's line follows every booking or adjustment saved in the
  // window (a booking or adjustment overview), as it is saved.
  void RefreshOnClose(QWidget* Window, std::int32_t Fp);

  std::vector<QMetaObject::Connection> followed_;
  std::int16_t viewType_;
  std::int32_t supplierFp_ = 0;
  std::string supplierName_;
  bool building_ = true;
};
