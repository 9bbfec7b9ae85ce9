#pragma once
// The customer order table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// Every screen reads and writes orders through this object. Besides the
// record operations of TdbView it offers the order operations the order
// screens share: presets of a new order from the overview it is added in,
// delivering (stock out), cancelling (stock back), setting the packing house
// that supplies orders, the stock booking of a changed packed quantity, the
// locks of an order, and the server functions of the order table.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/orders/BestillingRecord.h"

class QWidget;
class TLinkView;

// The locks of one order as the edit forms apply them.
struct TBestillingLocks {
  bool Edi = false;           // an EDI order: its item, quantity, customer ... stay
  bool EdiOnWaybill = false;  // an EDI order on a waybill: packed quantity and price stay too
  bool Invoiced = false;      // invoiced day above 0
  bool Transferred = false;   // transferred to accounting
  bool ServerAsked = false;   // the server was asked (function 2009)
  bool FlagA = false;         // its answer: the invoice is locked or transferred
  bool FlagR = false;         // its answer: the waybill is sent
  // The order is locked (invoiced, transferred, or the server said "A" or "R").
  bool Locked = false;
};

// The new-order presets of an overview: what an order added there starts
// with (InitNewRecord). The overview keeps them in its grid (SetPresets).
struct TBestillingPresets {
  std::int32_t KundeNr = 0;     // integer 1: customer number
  std::int32_t OrderDay = 0;    // integer 2: order day
  std::int32_t DeliveryDay = 0; // integer 3: delivery day
  std::int32_t MedlemFp = 0;    // integer 4: the customer's member record number
  std::string LastName;         // text 1
  std::string FirstName;        // text 2
  std::string Extra;            // text 3: delivery method (direct sale: received by)
  std::string OrdreNr;          // text 4: order reference
  std::string SalesOrg;         // sales organisation
  double Rabatt = 0;            // discount in per cent
};

// Customer order lines of table "Bestilling". The order edit forms (the
// maker chooses by ChooseEditForm) and the order overview come from
// RegisterOrders (OrderScreens.h).
class TdBBestilling : public TTableForms<TdBBestilling, "TdBBestilling", TUnsetForms::Plain> {
 public:
  // Server functions of the order table.
  static constexpr std::int32_t FnPeriodSum = 2007;
  static constexpr std::int32_t FnLockState = 2009;
  static constexpr std::int32_t FnCrateProgress = 2010;
  // The user level that may still change an invoiced order.
  static constexpr std::int32_t InvoicedEditLevel = 11;

  // The filter words of the sales overviews that give a new order its kind.
  static constexpr const char* FilterKontantSalg = "KontantSalg";
  static constexpr const char* FilterDirekteSalg = "DirekteSalg";
  static constexpr const char* FilterTelefonSalg = "TelefonSalg";
  static constexpr const char* FilterBestOverNett = "BestOverNett";

  explicit TdBBestilling(TEntityWindow* Owner = nullptr);

  // The main group and sub group of the last item search of
  // AddOrdersFromItems, and when it was made (date-time; 0: never).
  std::string LastHovedGruppe;
  std::string LastUnderGruppe;
  double LastSearchTime = 0;

  // The presets of the overview whose grid is View (a TView); all empty
  // for another view or none.
  static TBestillingPresets PresetsOf(TLinkView* View);
  static void SetPresets(TLinkView* View, const TBestillingPresets& Presets);

  // ---- the order forms --------------------------------------------------------

  // Which edit form an order opens in.
  enum class TEditFormKind {
    Edit,         // TBestillingEdit, the full order form
    OtherItem,    // TBestillingEditAnnen, an item that is not stocked
    MemberOrder,  // TMedlemBestillingEdit
    PhoneOrder,   // TTelefonSalgTilMedlemEdit
    DirectSale,   // TDirekteSalgTilMedlemEdit
    CashSale,     // TKontantSalg
  };
  // The edit form of Record: a new record by its kind ("other item" first),
  // an existing one (or a new ordinary or EDI order) by the login: a
  // logged-in member (LoggedInMemberNo above 0) gets the member form, staff
  // the full form.
  static TEditFormKind ChooseEditForm(const TBestillingRecord& Record,
                                      std::int32_t LoggedInMemberNo);
  // The logged-in member's number; 0 for staff.
  static std::int32_t LoggedInMemberNo();

  // ---- TdbView ---------------------------------------------------------------

  // The ordered quantity (up to 2 decimals), a blank, the unit, a blank and
  // the item text.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Keeps of the copied order what a new order of the same kind and item
  // needs; the rest starts afresh; order date now, ordered by the user.
  void PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) override;
  // Title, reference and note.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // Title the table's name, body empty.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The presets of the overview the order is added in (its filter word and
  // parameters).
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // The edit form ChooseEditForm names (EditFormMaker); its caption is the
  // order kind's text.
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  // A finished waybill's orders nobody; invoiced orders level 11 and above.
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // The empty record; the own company (or the sub-packer of the login) as
  // supplier.
  void InitRecord(void* Record) override;

  // ---- order operations --------------------------------------------------------

  // Orders of the items the user picks in the item search for one customer
  // (the sales overviews): one item opens its order in the edit form, several
  // are saved at once and added to View.
  void AddOrdersFromItems(TEntityWindow* Form, const std::string& FilterText, TLinkView* View,
                          const std::string& CustomerName, std::int32_t CustomerNo,
                          std::int32_t CustomerFp, std::int32_t Kind);
  // Marks the selected orders of View delivered on DeliveredDate after the
  // user's yes; books the packed quantity out of stock. Orders whose delivery
  // date is locked to another day are refused, left selected and counted in
  // a message. False when the user said no or nothing was selected.
  bool SetDelivered(TLinkView* View, double DeliveredDate);
  // The number of orders the last SetDelivered refused.
  std::int32_t LastRefused() const { return lastRefused_; }
  // Cancels the one selected order of View: the dialog asks the quantity to
  // return, which is booked back into stock once; the order is deleted and
  // its line removed.
  void CancelOrder(TLinkView* View);
  // "Vis vare" and "Vis Kunde" of an order list: the item (not for an
  // unstocked "other item", which is said) or the customer of the one
  // marked order of View, in its edit form 60 pixels right of and below Form.
  void ShowItemOfMarkedOrder(QWidget* Form, TLinkView* View);
  void ShowCustomerOfMarkedOrder(QWidget* Form, TLinkView* View);
  // A consignment note of the selected order lines of View (one customer):
  // checks the lines, gathers the note and has the waybill side make,
  // write and show it (FraktBrevFromOrders.h). Form owns the messages.
  void MakeFraktBrevFromOrders(QWidget* Form, TLinkView* View);
  // The same for the one stored order OrderFp (the order edit form).
  void MakeFraktBrevOfOrder(QWidget* Form, std::int32_t OrderFp);
  // The work of both: Orders are (grid line or -1, order record number);
  // an order already on a waybill is left the only selected line of View
  // (when given).
  void MakeFraktBrevOfOrders(QWidget* Form, const std::vector<std::pair<std::int32_t, std::int32_t>>& Orders,
                             class TView* View);
  // "Sett leveres av": the packing house (Gln, Name) as the supplier of the
  // selected orders of View; EDI orders are left as they are, counted and
  // reported. The number of EDI orders skipped.
  std::int32_t SetSupplierOfSelected(TLinkView* View, std::int64_t Gln, const std::string& Name);
  // "Sett håndteres av": the packing house that handles the selected orders;
  // EDI orders are skipped and reported as above.
  std::int32_t SetHandledByOfSelected(TLinkView* View, std::int64_t Gln, const std::string& Name);

  // The stock booking of an order whose packed quantity went from
  // OldPacked to the record's: the item's count changes by the rounded
  // difference (out of stock for more packed). Nothing for an "other item",
  // an order without item or no change. The change booked (units).
  std::int32_t BookStockChange(const TBestillingRecord& Order, double OldPacked);
  // A quantity as the whole number of units stock moves by: halves go to the
  // even neighbour.
  static std::int32_t StockUnits(double Quantity);

  // The locks of Order (the server is asked only when it must be).
  TBestillingLocks GetLocks(const TBestillingRecord& Order);

  // ---- server functions --------------------------------------------------------

  // Function 2007 with a member number: the sum of the amounts of the
  // member's delivered orders in the period (day numbers), limited by
  // TextB and TextC to the item's main and sub group. 0 when the request
  // fails or the answer is no number.
  double GetPeriodSum(const std::string& TextA, const std::string& TextB, std::int32_t ToDay,
                      std::int32_t FromDay, std::int32_t MemberNo, const std::string& TextC);
  // Function 2007 with a member record number (0: all members), first and
  // last day, main group and sub group: the amount bought.
  double GetPurchaseSum(std::int32_t MemberFp, std::int32_t FromDay, std::int32_t ToDay,
                        const std::string& MainGroup, const std::string& SubGroup);
  // Function 2009: FlagA when the order's invoice is locked or transferred,
  // FlagR when its waybill is sent. False without a request for a number not
  // above 0, or when the answer is shorter than 2 characters.
  bool GetLockState(std::int32_t OrderFp, bool& FlagR, bool& FlagA);
  // Function 2010: ordered and made (crates) and the number of the order's
  // pallet lines. False for a number not above 0 or a failed request.
  bool GetCrateProgress(std::int32_t OrderFp, double& Ordered, double& Made, std::int32_t& Count);

 private:
  std::int32_t lastRefused_ = 0;
};

// The program's table objects.
extern TdBBestilling* dBBestilling;
