#pragma once
// The purchase-order tables: orders (and price enquiries) to suppliers and
// their lines.
//
//   TdBPO      the order table: defaults, numbering, rights, statuses and
//              the printout (the print blocks are virtual, so that a
//              descendant can replace single blocks)
//   TdBPO2     the order table the program creates: adds the purchase
//              operations that work on stock items
//   TdBPOItem  the order lines
//
// The main form creates one object of TdBPO2 and of TdBPOItem at the first
// login, adds them to the table list and binds them to their server tables;
// the global references below then point to them (null until then).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/products/PORecord.h"

class TPrintbase;
class TStrFpList;
struct TVareRecord;

// Purchase orders of table "PO".
class TdBPO : public TTableForms<TdBPO, "TdBPO"> {
 public:
  // The server functions and views of the order tables are POFn, POView
  // and POItemView (records/products/PORecord.h).

  explicit TdBPO(TEntityWindow* Owner = nullptr);

  // ---- records ---------------------------------------------------------
  void GetRecordText(const void* Record, std::string& Text) override;
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // A new order: cleared, draft, now, the defaults, our reference, created
  // today, and a PO number of the default series with an "n" sequence part.
  void InitRecord(void* Record) override;
  // The copy's lines are copied on the server once the copy is stored.
  void AfterCopySaved(void* Record, std::int32_t SourceFp) override;
  void CopyLinesAfterCopy(std::int32_t NewFp, std::int32_t SourceFp);
  // Loads the defaults once the table is bound.
  void DoAfterBind() override;
  // The forms of the table, installed by RegisterProducts (ProductScreens.h).
  // The order's edit form (TPOEdit2): while no module sets it, opening an
  // order (a new one, a copy, one of the list) tells the user that it is
  // not available and stores nothing. The order overview (TPOOversikt): L1
  // a supplier, L2 the status choice, L3 the first day; the filter's first
  // field the number series.

  // ---- defaults ----------------------------------------------------------
  // Reads "PO.CFG" from the server into the defaults record (all blank when
  // it cannot be read); true when it was read.
  bool LoadDefaults();
  // Writes the defaults record to "PO.CFG"; true when the server took it.
  bool SaveDefaults();
  bool DefaultsLoaded() const { return defaultsLoaded_; }

  // ---- numbering ---------------------------------------------------------
  // The next sequence number of a series; 0 on failure.
  std::int32_t NextNumber(const std::string& Series);
  // Gives a sequence number back to its series; true when the server took
  // it back. Numbers <= 0 are not sent.
  bool ReturnNumber(const std::string& Series, std::int32_t Number);
  // The accounts and projects used in the last year, one per entry.
  std::vector<std::string> GetAccountList();
  std::vector<std::string> GetProjectList();

  // ---- statuses ------------------------------------------------------------
  // The order's status on the server; -1 when it could not be asked.
  std::int32_t GetStatus(std::int32_t Fp);
  // Sets the order's status on the server; LineText is its new line in the
  // view OversiktNr. False (nothing changed) when the server refused.
  bool SetStatus(std::int32_t OversiktNr, std::int32_t Status, std::int32_t Fp, std::string& LineText);
  // Tells the server that a receipt of the order was made: it takes the
  // received quantities into stock and sets the receipt status. LineText is
  // the order's new line in the view OversiktNr.
  bool ReceiptDone(std::int32_t OversiktNr, std::int32_t Fp, std::string& LineText);

  // ---- rights --------------------------------------------------------------
  virtual bool MayCreate();      // user level above 5
  virtual bool MayAdminister();  // above 7
  virtual bool MayDelete();      // above 6

  // ---- the printout ------------------------------------------------------
  // Whether hidden prices print in parentheses instead of blank.
  bool ShowHiddenValues = false;
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  virtual double PrintPageHeader(TPrintbase& P, const TPORecord& R, double Y);
  virtual double PrintAfterHeader(TPrintbase& P, const TPORecord& R, double Y);
  virtual double PrintNextPageHeader(TPrintbase& P, const TPORecord& R, double Y);
  virtual double PrintSupplierBlock(TPrintbase& P, const TPORecord& R, double X, double Y);
  virtual double PrintCompanyBlock(TPrintbase& P, const TPORecord& R, double X, double Y);
  virtual double PrintReferenceBlock(TPrintbase& P, const TPORecord& R, double Y);
  virtual double PrintDepartment(TPrintbase& P, const TPORecord& R, double X, double Y);
  virtual double PrintBeforeText(TPrintbase& P, const TPORecord& R, double Y);
  virtual double PrintInfoText(TPrintbase& P, const TPORecord& R, double Y);
  virtual double PrintLines(TPrintbase& P, const TPORecord& R, double Y);
  virtual void PrintFooter(TPrintbase& P, const TPORecord& R);

  // ---- the purchase operations (TdBPO2) ----------------------------------
  virtual bool GetItemLevFp(const TVareRecord& Item, std::int32_t& Supplier1, std::int32_t& Zero,
                            std::int32_t& Supplier2) = 0;
  virtual bool CopyDataFromItem(std::int32_t ItemFp, const std::string& Currency,
                                TPOItemRecord& Line) = 0;
  virtual bool CopyDataFromItemRec(const TVareRecord& Item, const std::string& Currency,
                                   TPOItemRecord& Line) = 0;
  virtual bool SuggestPartsFromOneDealer(std::int32_t SupplierFp, TStrFpList& List) = 0;
  virtual bool CreateOrUpdateVareBookInUsage(const TPORecord& Order, TPOItemRecord& Line) = 0;
  virtual void CopyDataToNewItemRec(TVareRecord& Item, const TPOItemRecord& Line) = 0;
  virtual void GetPartNo(const TVareRecord& Item, std::string& Text) = 0;
  virtual double GetPris(const TVareRecord& Item) = 0;
  virtual void SetSupplier(TVareRecord& Item, std::int32_t SupplierFp, const std::string& SupplierName) = 0;

 protected:
  // The page layout of the running printout.
  double middleX_ = 0;
  double pageBottom_ = 0;

 private:
  bool defaultsLoaded_ = false;
  // Supplier record's phone, e-mail and customer number of the running
  // printout.
  std::string levPhone_, levEMail_, levCustomerNo_;
  // The amount column of the lines table: headings and grid helpers.
  double PrintLineHeadings(TPrintbase& P, const TPORecord& R, double X, double Y);
};

// The order table the program creates.
class TdBPO2 : public TdBPO {
 public:
  explicit TdBPO2(TEntityWindow* Owner = nullptr);

  bool GetItemLevFp(const TVareRecord& Item, std::int32_t& Supplier1, std::int32_t& Zero,
                    std::int32_t& Supplier2) override;
  bool CopyDataFromItem(std::int32_t ItemFp, const std::string& Currency, TPOItemRecord& Line) override;
  bool CopyDataFromItemRec(const TVareRecord& Item, const std::string& Currency,
                           TPOItemRecord& Line) override;
  bool SuggestPartsFromOneDealer(std::int32_t SupplierFp, TStrFpList& List) override;
  // Records the line's received quantity as a booking into store (stock
  // flag 0: the server takes receipts into stock when it is told of them)
  // and links the booking to the line. False when the booking could not be
  // stored.
  bool CreateOrUpdateVareBookInUsage(const TPORecord& Order, TPOItemRecord& Line) override;
  void CopyDataToNewItemRec(TVareRecord& Item, const TPOItemRecord& Line) override;
  void GetPartNo(const TVareRecord& Item, std::string& Text) override;
  double GetPris(const TVareRecord& Item) override;
  void SetSupplier(TVareRecord& Item, std::int32_t SupplierFp, const std::string& SupplierName) override;
};

// Purchase-order lines of table "POItem"; the line's edit form (TPOItemEdit)
// comes from RegisterProducts.
class TdBPOItem : public TTableEditForm<TdBPOItem, "TdBPOItem"> {
 public:
  explicit TdBPOItem(TEntityWindow* Owner = nullptr);
  void GetRecordText(const void* Record, std::string& Text) override;
  // A line added from an order's grid: line number := the grid's line
  // count + 1, order := the order the grid lists (its third integer).
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // A new line: the base, then order := OrderFp, line number := LineCount
  // + 1 and the two reserved counters 0.
  void InitLine(TPOItemRecord& Line, std::int32_t OrderFp, std::int32_t LineCount);
  // The receipt of Quantity on a line: received quantity, today, and an
  // entry "(qty) dd.mm.yyyy user," in front of the receipt log (60
  // characters kept).
  static void RegisterReceipt(TPOItemRecord& Line, std::int32_t Quantity);
  // The lines of an order (view 11), in line order.
  bool ListLines(std::int32_t OrderFp, const std::string& Filter, TStrFpList& List,
                 std::int16_t OversiktNr = POItemView::Print);
};

// The program's table objects.
extern TdBPO2* dBPO;
extern TdBPOItem* dBPOItem;
