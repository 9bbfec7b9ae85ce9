#pragma once
// A change made to the record of every marked line of a grid, one record
// at a time, the way every overview's mass changes work:
//
//   read the record with lock   a record locked by another user, deleted
//                               or unreadable is skipped and counted
//   apply the change            the change may decline a record: it is
//                               unlocked and not counted as changed
//   save it                     the grid line shows the saved record; a
//                               save the server refuses unlocks the record
//                               and is counted
//
//   const TMarkedChange done = ChangeMarked<TVareRecord>(*Table(), *View,
//       [&](TVareRecord& r) { r.Holdbarhet = days; return true; });
//   TellSkippedLines(done);

#include <cstddef>
#include <functional>
#include <memory>

class TdbView;
class TView;

// What a change over the marked lines did.
struct TMarkedChange {
  int Changed = 0;  // saved, their lines updated
  int Locked = 0;   // skipped: locked by another user, deleted or unreadable
  int Failed = 0;   // the server refused the save: unlocked, the line as it was
};

// The change over records of RecordSize bytes, Record being the buffer
// every record is read into in turn. Lines without a record (fp 0) are
// passed over. Nothing is changed when the table's records are larger
// than the buffer.
TMarkedChange ChangeMarkedRecords(TdbView& Table, TView& Grid, void* Record,
                                  std::size_t RecordSize,
                                  const std::function<bool(void*)>& Change);

// The same typed on the record: Change gets each record and returns false
// to leave it as it is.
template <class TRec>
TMarkedChange ChangeMarked(TdbView& Table, TView& Grid,
                           const std::function<bool(TRec&)>& Change) {
  // Records may be several kilobytes: kept off the stack.
  auto record = std::make_unique<TRec>();
  return ChangeMarkedRecords(Table, Grid, record.get(), sizeof(TRec),
                             [&Change](void* r) { return Change(*static_cast<TRec*>(r)); });
}

// Tells the user how many records were locked and not changed, and how
// many could not be saved; nothing when every record was changed or
// declined. True when something was told.
bool TellSkippedLines(const TMarkedChange& Done);
