/*
 * Runs a caller's change over the records behind the selected grid lines and words the outcome for
 * the user. The records pass one by one through a single buffer: read with lock, changed, then
 * saved or unlocked before the next is read. The counts gathered on the way are all that the
 * message is built from, so it can be shown after the loop has ended.
 */
#include "ui/grid/MarkedLines.h"

#include <cstring>
#include <string>

#include "foundation/entity/RecordHeader.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kLockedText =
    "¦poster var låst og ble ikke endret¦records were locked and not changed¦postar var låste og "
    "vart ikkje endra¦¦";
constexpr const char* kFailedText =
    "¦poster kunne ikke lagres¦records could not be saved¦postar kunne ikkje lagrast¦¦";

}  // namespace

TMarkedChange ChangeMarkedRecords(TdbView& Table, TView& Grid, void* Record,
                                  std::size_t RecordSize,
                                  const std::function<bool(void*)>& Change) {
  TMarkedChange done;
  if (Table.RecordSize <= 0 || static_cast<std::size_t>(Table.RecordSize) > RecordSize)
    return done;
  const std::int32_t viewNo = Grid.ViewCtl.OversiktNr;
  // Row -1 starts the walk before the first line; NextSelectedFp moves both values on.
  std::int32_t row = -1, fp = 0;
  while (Grid.NextSelectedFp(row, fp)) {
    if (fp <= 0) continue;
    if (!Table.ReadAndCheckLock(fp, Record)) {
      ++done.Locked;
      continue;
    }
    // The header as read: the lock is given back through it, whatever the
    // change did to the record.
    TRecordHeader read;
    std::memcpy(&read, Record, sizeof read);
    if (!Change(Record)) {
      Table.UnlockRecord(&read);
      continue;
    }
    std::string line;
    if (Table.SaveRecord(Record, viewNo, line, 3)) {
      // SaveRecord has filled line with the row text for view viewNo.
      Grid.SetLine(row, line, fp);
      ++done.Changed;
    } else {
      Table.UnlockRecord(&read);
      ++done.Failed;
    }
  }
  return done;
}

bool TellSkippedLines(const TMarkedChange& Done) {
  std::string text;
  if (Done.Locked > 0) text = std::to_string(Done.Locked) + " " + LanText(kLockedText);
  if (Done.Failed > 0) {
    // The line break is needed only when both messages are shown.
    if (!text.empty()) text += "\r\n";
    text += std::to_string(Done.Failed) + " " + LanText(kFailedText);
  }
  if (text.empty()) return false;
  UiBridge().MessageDlg(text, TMsgDlgType::Warning, mbOK);
  return true;
}
