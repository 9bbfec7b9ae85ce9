#pragma once
// Server functions of the two query requests, registered by table and
// function code, so that each group of functions lives in a file of its own
// and the server's dispatch needs no change when one is added.
//
//   request 55 (query):        three integers and three texts go in, and the
//                              same six come back
//   request 59 (buffer query): two integers, one text and a fixed-size buffer
//                              go in, and the same four come back
//
// A function code means different things on different tables (2002 on the
// code table is not 2002 on the member table), so a handler is registered
// for one table name (compared without case) or for table 0, the server-wide
// functions (an empty table name).
//
// A handler runs under the server's lock, like every request. It sees the
// server through TFunctionContext (the session's user, the records of the
// tables, the server's stored values) and answers by changing the call's
// values and returning the reply's result. What it may reach is its row's
// in the rights table (Rights.h): the context reads for it only records of
// the tables the row names (for an outside login only those the login may
// read), and writes, deletes or locks only records of the tables the row
// writes, with the login's write right; a function that works longer than
// the server allows is stopped. To refuse, it calls Refuse, which
// empties the values and puts the reason in the first text (request 55) or
// in the text (request 59; the buffer goes back as it came).
//
// Registration: every group of functions has one Register... routine, listed
// once in FunctionRegistry.cpp (a static library would drop self-registering
// files that nothing else refers to).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/IndexedFields.h"
#include "standin/Rights.h"

struct TPasswordHash;

// The values of one query (request 55), in and out.
struct TQueryCall {
  std::int16_t Function = 0;
  std::int32_t I1 = 0, I2 = 0, I3 = 0;
  std::string S1, S2, S3;  // UTF-8

  // Empties the values, puts Reason into S1 and gives result 0.
  std::int32_t Refuse(const std::string& Reason) {
    I1 = I2 = I3 = 0;
    S1 = Reason;
    S2.clear();
    S3.clear();
    return 0;
  }
};

// The values of one buffer query (request 59), in and out. The buffer's size
// is the one the client sent; a handler that needs another size refuses.
struct TBufferCall {
  std::int16_t Function = 0;
  std::int32_t I1 = 0, I2 = 0;
  std::string Text;    // UTF-8
  std::string Buffer;  // raw bytes

  // I1 and I2 0, Reason into Text, the buffer as it came; result 0.
  std::int32_t Refuse(const std::string& Reason) {
    I1 = I2 = 0;
    Text = Reason;
    return 0;
  }
};

// What a server function sees of the server.
class TFunctionContext {
 public:
  virtual ~TFunctionContext() = default;

  // ---- the session ------------------------------------------------------
  virtual std::int32_t Connection() const = 0;
  // The logged-in user: level, the user record's fp (0 for none), code.
  virtual std::int32_t UserLevel() const = 0;
  virtual std::int32_t UserFp() const = 0;
  virtual std::string UserCode() const = 0;
  virtual std::string UserName() const = 0;
  // The logged-in user's record as stored (the password field blank); false
  // when there is none.
  virtual bool UserRecord(std::string& Record) = 0;
  // The text for the session's language of a triple-language text.
  virtual std::string Lan(std::string_view Text) const = 0;
  // "Access denied: user level N required", in the session's language.
  virtual std::string Denied(std::int32_t Level) const = 0;
  // What the session's login may do (Rights.h).
  virtual const TLoginRights& Rights() const = 0;
  // Whether the session may read a record (Record: its stored bytes; read
  // when empty): the rights table's rule and the table's record hook, as a
  // read request decides. A function answers about records only as far as
  // this allows.
  virtual bool MayRead(std::int32_t Table, std::int32_t Fp, std::string_view Record = {}) = 0;

  // ---- tables and records -------------------------------------------------
  // The table the request names: its number (0 for the server-wide
  // functions), name and record size (empty and 0 for table 0).
  virtual std::int32_t TableNo() const = 0;
  virtual std::string TableName() const = 0;
  virtual std::int32_t RecordSize() const = 0;
  // The number and record size of a table by name; 0 when there is none.
  virtual std::int32_t TableNumber(const std::string& Name) const = 0;
  virtual std::int32_t TableRecordSize(std::int32_t Table) const = 0;
  // The name of the table whose document key is DocKey; empty when none.
  virtual std::string TableNameOfDocKey(std::int32_t) const { return {}; }
  // A record as stored, at the table's record size; false when it is missing.
  virtual bool ReadRecord(std::int32_t Table, std::int32_t Fp, std::string& Record) = 0;
  // A record read for a rule of the server whoever asks (a worker's
  // picking names a picker its grower hires, which the worker itself may
  // not read): no right of the login is asked, so nothing of it may go
  // into a reply. False when the record is missing.
  virtual bool ReadForRule(std::int32_t, std::int32_t, std::string& Record) {
    Record.clear();
    return false;
  }
  // Every stored record of a table, active or not, in fp order (at the
  // table's record size); Visit returns false to stop.
  using TVisit = std::function<bool(std::int32_t Fp, std::string_view Record)>;
  virtual void ForEachRecord(std::int32_t Table, const TVisit& Visit) = 0;
  // The records of a table whose Field (an indexed field of the table's,
  // TableIndexes.h) holds a value in Range, as ForEachRecord gives them, in
  // fp order: only those records are read.
  virtual void ForEachRecordWhere(std::int32_t Table, const TIndexedField& Field,
                                  const TIndexRange& Range, const TVisit& Visit) = 0;
  // As ForEachRecord and ForEachRecordWhere, for the long walks of lists and
  // read-only functions: the walk pauses when other requests wait and the
  // request has had its share of the server (as a list of records does),
  // and then goes on from the record after the last one visited, so a
  // record changed meanwhile is visited as it is then. Resumed (when given)
  // runs after each pause: there the caller drops what it had looked up
  // beside the walk. A walk whose work must see one unchanged state (a sum
  // that is then written) uses ForEachRecord.
  virtual void ForEachRecordPausing(std::int32_t Table, const TVisit& Visit,
                                    const std::function<void()>& Resumed = {}) {
    (void)Resumed;
    ForEachRecord(Table, Visit);
  }
  virtual void ForEachRecordWherePausing(std::int32_t Table, const TIndexedField& Field,
                                         const TIndexRange& Range, const TVisit& Visit,
                                         const std::function<void()>& Resumed = {}) {
    (void)Resumed;
    ForEachRecordWhere(Table, Field, Range, Visit);
  }
  // The same from the first record after AfterFp on: a long walk that
  // stopped (to let waiting requests go first) goes on where it stopped.
  virtual void ForEachRecordWhereAfter(std::int32_t Table, const TIndexedField& Field,
                                       const TIndexRange& Range, std::int32_t AfterFp,
                                       const TVisit& Visit) {
    ForEachRecordWhere(Table, Field, Range, [&](std::int32_t Fp, std::string_view Record) {
      return Fp <= AfterFp || Visit(Fp, Record);
    });
  }
  // Long work lets the requests that wait for the server go first now and
  // then, as the list walk does. YieldDue: whether it should now (cheap,
  // asked every few records; a walk then stops, leaving no walk open).
  // YieldToWaiting: lets them run; true when it paused, and then whatever
  // was read before may have changed. The time paused does not count
  // against the function's time.
  virtual bool YieldDue() const { return false; }
  virtual bool YieldToWaiting() { return false; }
  // The highest value an indexed number field holds in a table's records
  // (deleted ones too); 0 when none has one.
  virtual double MaxIndexedValue(std::int32_t Table, const TIndexedField& Field) = 0;
  // A record as this connection's reader sees it: the lock flag set when
  // this connection holds the record's lock.
  virtual std::string ForReader(std::int32_t Table, std::int32_t Fp, std::string Record) = 0;
  // Takes the record's lock for this connection; false when another
  // connection holds it.
  virtual bool LockRecord(std::int32_t Table, std::int32_t Fp) = 0;
  // Marks a record deleted (inactive), as a delete request does, stamped
  // with today's date and the session's user; false when it is missing,
  // already deleted or locked by another connection. The caller checks the
  // user's finer rights first; the rights table's level for deletes of the
  // table (and an outside login's own records) is checked here. Users and attached texts are refused: they are
  // deleted through the delete request only.
  virtual bool DeleteRecord(std::int32_t Table, std::int32_t Fp) = 0;
  // Stores a record's bytes as given (header included, at the table's record
  // size) at Fp, or appended at the next free number when Fp is 0 or less:
  // the restore and repair jobs' write, which keeps the header it is handed.
  // Gives the record number stored, 0 when it failed (wrong size, a lock of
  // another connection, the user or text table, a database error, or a
  // level below the rights table's for writes of the table; an outside
  // login writes only its own records). The caller checks the user's finer
  // rights first.
  virtual std::int32_t StoreRecord(std::int32_t Table, std::int32_t Fp, std::string_view Record) = 0;
  // Writes Bytes at Offset of a stored record: a field the server keeps
  // itself and no client writes (an employee's open work period), as what
  // follows from a write whose own check held. Only a record hook writes
  // so; no right or lock on the record is asked (a client's write of the
  // record keeps the stored value of the field). False when the record is
  // missing, the field lies outside it or the database failed.
  virtual bool PutServerField(std::int32_t, std::int32_t, std::int32_t, std::string_view) {
    return false;
  }
  // The highest record number a table has used (0 for an empty table).
  virtual std::int32_t MaxFp(std::int32_t Table) = 0;
  // The most records (or days, or lines) one request may walk: a loop over
  // a range a request carries stops there.
  virtual std::int32_t MaxRequestRecords() const { return 250000; }
  // False once the request has worked longer than the server allows a
  // function: then every further read finds nothing and every write is
  // refused, and the request is answered with an error whatever the
  // function answers. A loop that reads no records asks it now and then.
  virtual bool WithinBudget() { return true; }
  // Removes a table's records from Fp on (the table maintenance's cut of
  // the file), releasing their locks; the number removed, -1 when it is
  // refused (users and attached texts, or a record from there locked by
  // another connection) or failed. The caller checks the user's right first.
  virtual std::int32_t RemoveRecordsFrom(std::int32_t, std::int32_t) { return -1; }
  // The line of a stored record in a list view of its table (as the list
  // request shows it); empty when the record is missing.
  virtual std::string ViewLineText(std::int32_t, std::int32_t, std::int32_t) { return {}; }

  // ---- the server ---------------------------------------------------------
  // The server's data folder (a local path).
  virtual std::string DataFolder() const = 0;
  // The PBKDF2 iterations of new password hashes (the server's setting).
  virtual std::int32_t PasswordHashIterations() const { return 600000; }
  // A value of the server's own settings file ("StandIn.cfg" of the data
  // folder); Default when it has none.
  virtual std::string ServerSetting(const std::string&, const std::string& Default) const {
    return Default;
  }

  // ---- values the server keeps ----------------------------------------------
  virtual std::string Value(const std::string& Key, const std::string& Default) = 0;
  virtual bool PutValue(const std::string& Key, const std::string& Value) = 0;

  // ---- passwords the server checks -------------------------------------------
  // Checks an answer to a password the server keeps (Kind names it in the
  // log): Verify (the slow hash) runs without holding up the other
  // connections, after the wait that earlier wrong answers from this address
  // or user earned; a wrong answer adds to it. False also when the answer is
  // refused unchecked (too many wrong ones).
  virtual bool CheckPasswordAnswer(const std::string& Kind, const std::function<bool()>& Verify) {
    (void)Kind;
    return Verify();
  }

  // ---- the own logins of members and employees --------------------------------
  // The own login of a member (Kind LoginKindMember, Owner the member's
  // record number) or of an employee (LoginKindEmployee, Owner the
  // employee's): the user record of that login kind tied to Owner, which
  // the server makes, keeps and closes for the member or employee record.
  struct TOwnLogin {
    std::int32_t Kind = 0;
    std::int32_t Owner = 0;
    std::string Code;         // the user code (UTF-8); empty keeps the login's code
    std::string Name;         // the user's name (UTF-8)
    std::int32_t Level = 0;   // the level of a login made new
  };
  // The user record of the login; 0 when there is none.
  virtual std::int32_t OwnLoginFp(std::int32_t, std::int32_t) { return 0; }
  // Makes the login, or updates its code and name, and with Hash also its
  // password (a salted hash of this server's). False, Why saying why, when
  // the code is another user's, another connection holds the user record
  // or the database failed.
  virtual bool PutOwnLogin(const TOwnLogin&, const TPasswordHash*, std::string& Why) {
    Why = "own logins are not kept here";
    return false;
  }
  // Closes the login: its user record is deleted with its password. True
  // also when there was none.
  virtual bool CloseOwnLogin(std::int32_t, std::int32_t) { return false; }

  // ---- the server's log -------------------------------------------------------
  virtual void Log(const std::string& Text) = 0;
};

// A request of its own (not a query): the record-id rebuild (16), the
// server jobs (29-32). The handler reads the request's body (the fields as
// the client wrote them, see foundation/net/FieldStream.h) and writes the
// reply's body; TableNo is the table the request names (0 for none).
struct TRequestCall {
  std::int32_t Command = 0;
  std::int32_t TableNo = 0;
  std::string Body;   // raw request body
  std::string Reply;  // raw reply body
};

// A handler: changes the call's values and returns the reply's result.
using TQueryFunction = std::function<std::int32_t(TFunctionContext& Context, TQueryCall& Call)>;
using TBufferFunction = std::function<std::int32_t(TFunctionContext& Context, TBufferCall& Call)>;
using TRequestFunction = std::function<std::int32_t(TFunctionContext& Context, TRequestCall& Call)>;

// Registers a handler for a table name ("" = table 0) and function code; a
// later registration of the same pair replaces the earlier one.
void RegisterQueryFunction(const std::string& Table, std::int16_t Function, TQueryFunction Handler);
void RegisterBufferFunction(const std::string& Table, std::int16_t Function,
                            TBufferFunction Handler);

// Registers the handler of a request of its own; only logged-in sessions
// reach it.
void RegisterRequestFunction(std::int32_t Command, TRequestFunction Handler);

// The handler of a table name and function code; empty when none is
// registered. The first call registers every group of functions.
TQueryFunction FindQueryFunction(const std::string& Table, std::int16_t Function);
TBufferFunction FindBufferFunction(const std::string& Table, std::int16_t Function);
TRequestFunction FindRequestFunction(std::int32_t Command);

// Every registered handler: its table name as registered (in capitals; ""
// for table 0, and for a request of its own), its code (a request's
// command) and how it is asked for. The rights table has a row for each
// (Rights.h).
struct TRegisteredFunction {
  std::string Table;
  std::int16_t Function = 0;
  TFunctionVia Via = TFunctionVia::Query;
};
std::vector<TRegisteredFunction> RegisteredFunctions();

// The groups of functions (each in a file of its own).
void RegisterSystemConfigFunctions();
void RegisterCodeTableFunctions();
void RegisterAdminFunctions();
void RegisterUserFunctions();
void RegisterMessageFunctions();
void RegisterDbAdminFunctions();      // table checks and repairs, request 16
void RegisterJobFunctions();          // backup, restore, replication: requests 29-32
void RegisterMultiSystemFunctions();  // departments, translations, multi-system lists
void RegisterEDIFunctions();          // EDI messages, lines and the EDI invoice
void RegisterMemberFunctions();       // members
void RegisterEmployeeFunctions();     // employees: lookups, password and personal number, crew items
void RegisterEmployeeRightsHooks();   // employees: a staff user's own employee record keeps its core fields
void RegisterProcedureFunctions();    // document groups and the employees' procedures: redo, e-mails, the title check, lists
void RegisterEmployeeOverviewFunctions();  // the employee overview's list (1002), a grower's pickers by status (1008), combining employees (2009)
void RegisterCertificateFunctions();  // the employees' certificates: overview, chart and position lists, who sees whose
void RegisterMemberSearchFunctions(); // member search and imports
void RegisterSupplierFunctions();     // suppliers, contact persons, code-table forms
void RegisterLabelFunctions();        // label layouts and their lists
void RegisterLabelPrintFunctions();   // what the label printing screens ask (grading status)
void RegisterMemberPrintFunctions();  // member printouts: the quality sheet of a delivery
void RegisterDeliveryToolFunctions(); // delivery-table mass updates
void RegisterItemFunctions();          // items: lookups by number and GTIN, stock change, combine, barcode numbers
void RegisterItemToolFunctions();      // item overview and item tools
void RegisterStockFunctions();         // stock bookings in, out and adjustments
void RegisterPriceFunctions();         // price groups and fruit out-prices
void RegisterRecipeFunctions();        // recipes and production from recipes
void RegisterPurchaseFunctions();      // purchase orders, their lines and defaults
void RegisterQuotaFunctions();         // quotas and the production plan
void RegisterDocFunctions();           // the document archive's tree and links
void RegisterDocListFunctions();       // the archive's files below a node (dragging out) and its stored files by page (local mirror)
void RegisterDeliveryFunctions();      // deliveries: figures, numbers, lists, the settled rule
void RegisterGradingQueueFunctions();  // the grading queue of each machine
void RegisterSiloFunctions();          // silos and silo movements
void RegisterSortingLabelFunctions();  // the label codes a grading line offers its label printers
void RegisterPrivateDeliveryFunctions();  // private deliveries: the overview list, a member sees its own
void RegisterCrateFunctions();         // crate orders and weighed crates
void RegisterCheckWeighingFunctions();  // check weighings: the list by type, packing house and period
void RegisterPlotFunctions();          // plots: merging, plot and irrigation lists
void RegisterSprayFunctions();         // spraying journal: picking-stop days
void RegisterFieldFunctions();         // growers' fields: crops, areas, forecast, organic test, lists
void RegisterCropStatsFunctions();     // tree ages, plantings of an age, yield per area per producer and variety
void RegisterProdKorrFunctions();      // forecast corrections: storing one (2001), their list, the corrected forecast (Felt 1004)
void RegisterFieldExportFunctions();   // the research body's delivery walk, the fruit-plan document
void RegisterWorkFunctions();        // work periods of the employees
void RegisterPickingFunctions();     // harvest picking: pickings, a grower's pickers
void RegisterWorkSumFunctions();     // the hour sums of the work periods and the status board
void RegisterPickingPayFunctions();  // picking days, berry prices, overrides, payouts and the pickers' reports
void RegisterWorkExportFunctions();  // the month summary (Work 2009), the overview's views, the month list (Ansatt 1010), export and approval rules
void RegisterGrenvaktaFunctions();     // grower analysis: delivery and turnover figures, equipment names, lists, application locks
void RegisterCropNoteFunctions();      // crop notes and soil samples: lists, members' own records
void RegisterSortingFunctions();       // sortings: list 1002, delivery sorted, batch numbers, line status
void RegisterOrderFunctions();         // customer orders: functions, lines, members' own orders
void RegisterOrderListFunctions();     // the lists of customer orders
void RegisterOrderPickingLists();      // the picking list of customer orders (view type 1004)
void RegisterOrderSubPackerLists();    // the sub-packer lists of distributing orders
void RegisterReceiptFunctions();       // the goods receipt's questions to other tables (pallets of a delivery)
void RegisterPalletFunctions();        // pallets and pallet lines: numbers, lookups, lines, lists
void RegisterWaybillFunctions();       // waybills: numbers, finished state, recount after a pallet
void RegisterWaybillSendFunctions();   // a waybill's despatch advice and pallet-pool report
void RegisterWaybillFormFunctions();   // waybill form: the waybill line and waybill of a pallet
void RegisterWaybillPrintFunctions();  // the waybill's print lines, order overview and pallets of a line
void RegisterWaybillOverviewFunctions();  // the waybill overview's list, cancelling, the pallets of a waybill and in the house
void RegisterWaybillExportFunctions();  // the export lines of a period's waybills for the buyers' files (list 1005)
void RegisterWaybillLinkFunctions();   // open waybills for linking pallets, the waybill check, orders by waybill or order number
void RegisterDeliverySplitFunctions();  // delivery kg figures, sortings and pallets of a delivery
// The pallets made from one delivery (pallet table, view type 1010, view
// 1011); false for the other views of that type.
struct TListRequest;
struct TBuiltList;
bool ListPalletsOfDelivery(TFunctionContext& C, const TListRequest& R, TBuiltList& List);
// The pallets made from one delivery's crates (pallet table, view type 1010,
// view 1006); false for the other views of that type.
bool ListPalletsMadeFromDelivery(TFunctionContext& C, const TListRequest& R, TBuiltList& List);
void RegisterPalletCrateFunctions();   // the one-line view of a pallet made from a delivery's crates
// The orders of a waybill date ("Bestilling" 1002, views 1024 and 1025).
bool ListWaybillDateOrders(TFunctionContext& C, const TListRequest& R, TBuiltList& List);
void RegisterPalletStoreFunctions();   // pallets in store: the store lists, a waybill line's pallets, a pallet's line text
void RegisterPalletSumFunctions();     // pallet sums in store, sent, produced and per day; the deliveries of a day
void RegisterTodayOrderFunctions();    // the orders on a period's waybills for packing the day's orders (Bestilling 1016)
void RegisterDeliveryOverviewFunctions();  // the delivery overview: the sub-packer's adjustment after pallets
void RegisterDeliveryPickListFunctions();  // the pick list of deliveries by state and period (Levering 1021)
void RegisterDeliveryAnnounceFunctions();  // planned announcements (2009, 2010) and the store lists
void RegisterWaybillFormFunctions();   // waybill form: lines of a waybill, where a pallet is, pallet line cells
void RegisterProdPlanFunctions();      // the production plan to the buyer: weekly kg, packing house, plan password
void RegisterPaymentFunctions();       // growers' payments: balances, settlement numbers, opening statuses, lists
void RegisterPaymentListFunctions();   // payment marks (2005), deduction sums (1005, 1006), computed settlement (Medlem 1015), home-packed share (Levering 2028)
void RegisterPakkeTrekkFunctions();    // settlement deduction and addition definitions: list 1002
void RegisterAvreknExtraFunctions();   // settlement extras: list 1002, a member sees its own
void RegisterDirectDeliveryFunctions();  // direct deliveries: list 1002 by producer, period and buyer
void RegisterDeliveryAnalysisFunctions();  // delivery analyses: packaging, errors, stock, discarded kg, gross value, raw material
void RegisterSortingStatsFunctions();  // quality tests and the sorting statistics lists; a member sees its own
void RegisterQualityTestFunctions();   // a stored quality test's line in the test overview (saves, one-line requests)
void RegisterSettlementRunFunctions();  // grower settlement: one member's settlement (Medlem 2011), locks (2020, 2027), growers to settle (list 1021)
void RegisterSettlementReportFunctions();  // reports to the authorities and settlement statistics: Medlem lists 1011, 1013, 1023, 1024; a member sees its own
void RegisterSortingOverviewFunctions();  // the sorting overview's days view and summary, the sorting checks
void RegisterSortingUpdateFunctions();   // the deliveries' sorted kg brought up to date from the sortings (a job)
void RegisterMiddelFunctions();       // pesticide register: merge, toxicity classes, do-not-mix pairs, lists
void RegisterInvoiceFunctions();      // invoices: numbers, sums, overview and sum lists, an invoice's order lists
void RegisterInvoiceLineFunctions();  // an order's invoice line for the accounting export (2006)
void RegisterSalesExportFunctions();  // sales to accounting: lists 1007, 1009, 1008/9; kroner per week (2002)
