#pragma once
// What a module's tables add to the server's generic record and list
// handling beyond the rights table (Rights.h, which decides who may read,
// list, write and delete the records of every table, and which records an
// outside login owns): rules a row cannot say (Allow, consulted after the
// rights table allowed), what a record loses on its way in or out (a
// password, a hash taken in its place), and list filters of their own.
//
// Hooks are registered by table name (compared without case) from the
// module's Register...Functions routine (see FunctionRegistry.h), so that a
// module's rules live beside its functions and the generic request code
// needs no change when one is added.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/IndexedFields.h"

#include "standin/FunctionRegistry.h"
#include "standin/TableCatalog.h"

enum class TRecordAccess { Read, Write, Delete };

struct TRecordHooks {
  // Whether this session may read, write or delete the record (as stored; a
  // new record as sent, with Fp 0). Empty allows; a text refuses (it is
  // logged and the request fails as for a missing record). Lists leave out
  // the lines whose records may not be read.
  std::function<std::string(TFunctionContext&, TRecordAccess, std::int32_t Fp,
                            std::string_view Record)>
      Allow;
  // A record on its way in, before it is stored (Fp 0 for a new one): may
  // change it, for example take a password out. A text refuses the write.
  std::function<std::string(TFunctionContext&, std::int32_t Fp, std::string& Record)> BeforeStore;
  // After a record was stored: its number and the record as the client sent
  // it (before BeforeStore changed it).
  std::function<void(TFunctionContext&, std::int32_t Fp, std::string_view Sent)> AfterStore;
  // A record on its way out (reads and the reply of a write): may blank
  // fields that never leave the server.
  std::function<void(TFunctionContext&, std::int32_t Fp, std::string& Record)> BeforeSend;
  // After a delete request marked a record deleted: its number and its
  // bytes as they were (what hangs on the record can follow it).
  std::function<void(TFunctionContext&, std::int32_t Fp, std::string_view Record)> AfterDelete;
  // The delete check (request 25) of a record the session may delete: a
  // text flags the record (the client asks the user with it before
  // deleting), empty says nothing. Unlike Allow it never refuses the delete
  // itself.
  std::function<std::string(TFunctionContext&, std::int32_t Fp, std::string_view Record)>
      CheckDelete;
};

void RegisterRecordHooks(const std::string& Table, TRecordHooks Hooks);
// Further hooks of a table whose rules live in more than one group of
// functions. They run after the hooks of RegisterRecordHooks, whichever was
// registered first: every Allow and BeforeStore in turn until one refuses
// (its text is the answer), every AfterStore and BeforeSend in turn.
void AddRecordHooks(const std::string& Table, TRecordHooks Hooks);
// The hooks of a table; null when it has none. The first call registers
// every group of functions.
const TRecordHooks* FindRecordHooks(const std::string& Table);

// The indexed field whose values every line of a list holds (TableIndexes.h).
struct TListNarrowing {
  bool Set = false;
  TIndexedField Field;
  TIndexRange Range;
};

// A list request (3) as the client sent it.
struct TListRequest {
  std::int16_t ViewType = 0;
  std::int16_t ViewNo = 0;
  std::int32_t RecMask = 1;  // 1 active, 2 deleted, 3 both
  std::int32_t L1 = 0, L2 = 0, L3 = 0;
  std::string Filter;  // UTF-8
  // Set by a list filter whose lines all hold a value in Range in an
  // indexed Field of the table: the list then reads only those records
  // (the filter's predicate still decides each).
  mutable TListNarrowing Narrowing;
  void Narrow(const TIndexedField& Field, const TIndexRange& Range) const {
    Narrowing = {true, Field, Range};
  }
};

// Decides for each record whether the list shows its line. It is made for
// one request and may keep references to the context until the list is
// built.
using TListPredicate = std::function<bool(std::int32_t Fp, std::string_view Record)>;
using TListFilter = std::function<TListPredicate(TFunctionContext&, const TListRequest&)>;

// Registers the filter of a table's lists of one view type (-1: every view
// type without a filter of its own). A list with a registered filter takes
// its filter text as the filter's (no word search) and is never kept in
// the server's list cache.
void RegisterListFilter(const std::string& Table, std::int16_t ViewType, TListFilter Filter);
TListFilter FindListFilter(const std::string& Table, std::int16_t ViewType);

// A list whose lines are worked out rather than one per record of the table
// (a summary over other tables): the columns of its header and each line's
// cells (UTF-8) and record number.
struct TBuiltListLine {
  std::vector<std::string> Cells;
  std::int32_t Fp = 0;
  // The line's flags (what a list says of a line beyond its cells).
  std::uint16_t Flags = 0;
  // The line's tag (a record number the line stands for beside its own).
  std::int32_t Tag = 0;
};
struct TBuiltList {
  std::vector<TViewField> Columns;
  std::vector<TBuiltListLine> Lines;
  // Set by the server for a builder that adds its lines in their final
  // order through Add: each goes into the reply at once (the columns are
  // set before the first), so that a long list is not held twice.
  std::function<void(const TBuiltList&, const TBuiltListLine&)> Sink;
  void Add(TBuiltListLine&& Line) {
    if (Sink)
      Sink(*this, Line);
    else
      Lines.push_back(std::move(Line));
  }
};
// Fills the list for one request; false answers the request as an ordinary
// list of the table's records.
using TListBuilder = std::function<bool(TFunctionContext&, const TListRequest&, TBuiltList&)>;
// Which logins a worked-out list is built for.
enum class TListReach {
  // The logins whose office rule lets them list the whole table; the others
  // get the plain list of the records they own.
  Office,
  // Also every login that may list its own records of the table (a member's
  // own login). The builder itself keeps to the lines of the login's own
  // member (ListOwnMember, ListMemberFor) and never shows another's.
  OwnRecords,
};
// Registers the builder of a table's lists of one view type; such a list is
// never kept in the server's list cache.
void RegisterListBuilder(const std::string& Table, std::int16_t ViewType, TListBuilder Builder,
                         TListReach Reach = TListReach::Office);
// The builder of a table's lists of one view type (empty when none), and
// whom it was registered for.
TListBuilder FindListBuilder(const std::string& Table, std::int16_t ViewType,
                             TListReach* Reach = nullptr);

// The member whose lines a list (or a function) of the request's table may
// show the session: 0 for a login whose office rule lets it list the whole
// table (every member); the member of a member's or customer's own login;
// -1 for any other login and for a member login without a member (it owns
// no member's lines).
std::int32_t ListOwnMember(TFunctionContext& Context);
// The member a request asked for (Asked; 0 or less: every member) as far as
// the session may see: Asked itself for a login that lists the whole table;
// else the login's own member when Asked is 0 or less or that member, and
// -1 (no member's lines) when it names another member.
std::int32_t ListMemberFor(TFunctionContext& Context, std::int32_t Asked);

// The line of one stored record in a view whose lines a module works out
// (the one-line request 13 and the line a save returns): true when the hook
// answers for that view number, Line (UTF-8) then the line, empty when the
// record no longer belongs to the view's list. False: the view's columns as
// defined. A table may have several hooks (each answering for views of its
// own); they are asked in turn, the one registered last first.
using TViewLineHook = std::function<bool(TFunctionContext&, std::int32_t ViewNo, std::int32_t Fp,
                                         std::string_view Record, std::string& Line)>;
void RegisterViewLineHook(const std::string& Table, TViewLineHook Hook);
TViewLineHook FindViewLineHook(const std::string& Table);
