// The rules of packing the day's orders that need no screen.

#include "pallets/today/TodayOrdersCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/pallets/FraktBrevRecord.h"

namespace {

// NaN and both infinities give 0, and finite values outside the 32-bit range are pinned to its
// ends, because casting such a double directly is undefined behaviour. The cast drops decimals, so
// a caller that wants rounding must round first.
std::int32_t ClampToInt(double Value) {
  if (!std::isfinite(Value)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(Value, lo, hi));
}

// One party block of the receiver text; empty when the party has no name.
std::string PartyBlock(const std::string& Name, const std::string& Address,
                       const std::string& PostNo, const std::string& Place) {
  if (StrIsBlank(Name)) return {};
  return Name + "\r\n" + Address + "\r\n" + PostNo + "\r\n" + Place;
}

}  // namespace

// Halves round away from zero: 10 ordered and 7.5 delivered leaves 2.5, which becomes 3. The
// result is negative when more was delivered than ordered.
std::int32_t TodayRemaining(double Antall, double AntallLevert) {
  return ClampToInt(std::round(Antall - AntallLevert));
}

// With 50 remaining and 40 per pallet the answer is 40; with -3 remaining the floor makes it 0.
std::int32_t TodayNewPalletCount(std::int32_t Remaining, std::int32_t AntPrPalle) {
  return std::max(std::min(Remaining, AntPrPalle), 0);
}

std::int32_t TodayFillCount(std::int32_t Count, std::int32_t OnPallet, std::int32_t AntPrPalle) {
  // Summed in 64 bits so that two large counts can't overflow. With Count 30, 20 on the pallet and
  // room for 40, the total of 50 is too much and 20 is returned.
  const std::int64_t total = static_cast<std::int64_t>(Count) + OnPallet;
  if (total <= AntPrPalle) return Count;
  return ClampToInt(static_cast<double>(static_cast<std::int64_t>(AntPrPalle) - OnPallet));
}

bool TodayFilledOnLaterDay(double Made, double Now) {
  // The whole part of the time value is the day, so 100.9 and 101.1 differ although they lie only
  // 0.2 apart. The order isn't tested: a Made after Now's day also gives true.
  return std::floor(Made) != std::floor(Now);
}

std::string TodayFilledNote(double Made, double Now, const std::string& OldNote) {
  const std::string note = LanString(CurrentLan, "¦Laget¦Created¦Laga¦¦ ") +
                           DateText(false, true, Made) +
                           LanString(CurrentLan, ", ¦fyllt på¦added¦fyllt på¦¦ ") +
                           DateTimeText(false, Now) + "\r\n" + OldNote;
  // The new text stands in front of the old note, so the cut at 120 takes the end of the old note
  // first.
  return Utf8Left(note, 120);
}

std::string TodayReceiverText(const TFraktBrevRecord& W) {
  return PartyBlock(W.BuyerName.get(), W.BuyerAdr.get(), W.BuyerPostNr.get(), W.BuyerSted.get()) +
         "|" +
         PartyBlock(W.DeliverToName.get(), W.DeliverToAdr.get(), W.DeliverToPostNr.get(),
                    W.DeliverToSted.get());
}

// Matches lines by record number and works in three passes: update the matches, mark the shown
// lines that got none, then insert the unseen ones. Insertion must come last, since the index and
// the found marks hold row numbers from before it.
TTodayMerge MergeTodayLines(TStrFpList& Shown, const TStrFpList& Fresh, std::int32_t TopLine) {
  TTodayMerge result;
  const std::int32_t before = Shown.Count();
  // Record number -> the shown lines of that record.
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> lines;
  lines.reserve(static_cast<std::size_t>(before) * 2);
  for (std::int32_t i = 0; i < before; ++i)
    if (Shown.GetFp(i) > 0) lines[Shown.GetFp(i)].push_back(i);
  std::vector<char> found(static_cast<std::size_t>(before), 0);
  std::vector<std::int32_t> unseen;  // fresh lines no shown line has
  for (std::int32_t l = 0; l < Fresh.Count(); ++l) {
    const std::int32_t fp = Fresh.GetFp(l);
    if (fp <= 0) continue;
    auto it = lines.find(fp);
    if (it == lines.end()) {
      unseen.push_back(l);
      continue;
    }
    const std::int32_t delivered = Fresh.GetInt(l, TodayDeliveredColumn);
    const std::string_view text = Fresh.LineTextView(l);
    for (const std::int32_t g : it->second) {
      found[static_cast<std::size_t>(g)] = 1;
      const std::uint16_t flags = Shown.GetFlags(g);
      // Compared before SetLine below overwrites the old delivered figure. A line already flagged
      // isn't counted as changed again, though its text is still replaced.
      if (Shown.GetInt(g, TodayDeliveredColumn) != delivered && !(flags & TodayLineChanged)) {
        Shown.SetFlags(g, static_cast<std::uint16_t>(flags | TodayLineChanged));
        ++result.Changed;
      }
      if (Shown.LineTextView(g) != text) {
        Shown.SetLine(g, text, KeepLineFp);
        ++result.Replaced;
      }
    }
  }
  for (std::int32_t g = 0; g < before; ++g) {
    if (found[static_cast<std::size_t>(g)] || Shown.GetFp(g) <= 0) continue;
    // Read before the column is zeroed, because it becomes the delivered figure: 12 ordered and 5
    // delivered turns into 0 and 12.
    const std::int32_t ordered = Shown.GetInt(g, TodayOrderedColumn);
    Shown.SetSubString(g, TodayOrderedColumn, "0");
    Shown.SetSubString(g, TodayDeliveredColumn, std::to_string(ordered));
    Shown.SetFlags(g, static_cast<std::uint16_t>(Shown.GetFlags(g) | TodayLineVanished));
    ++result.Vanished;
  }
  // Below the topmost visible line, in reverse so that the new orders keep
  // the list's order.
  const std::int32_t at = std::clamp(TopLine + 1, 0, Shown.Count());
  for (auto it = unseen.rbegin(); it != unseen.rend(); ++it) {
    const std::int32_t row = Shown.InsertLine(at, Fresh.LineTextView(*it), Fresh.GetFp(*it));
    Shown.SetFlags(row, TodayLineNew);
    ++result.Added;
  }
  return result;
}
