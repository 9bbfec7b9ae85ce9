#pragma once
// The counts of an item that the server keeps itself: the reserved count
// and the count on order (the client shows them and never writes them),
// and the available count worked out from them: what is in store less what
// is reserved. Every write of an item record settles them, whether the
// client stores the record or a server function changes its stock.

#include <climits>
#include <cstdint>

#include "records/products/VareRecord.h"

// The available count of the item from its count in store and its reserved
// count.
inline void SettleItemCounts(TVareRecord& Item) {
  const std::int64_t available =
      static_cast<std::int64_t>(Item.PaaLager) - static_cast<std::int64_t>(Item.Reservert);
  Item.Tilgjengelig = available > INT32_MAX   ? INT32_MAX
                      : available < INT32_MIN ? INT32_MIN
                                              : static_cast<std::int32_t>(available);
}

// A record the client sends keeps the server's counts of the record as
// stored (Stored null for a new item: none reserved, none on order), and
// its available count is settled.
inline void SettleSentItemCounts(TVareRecord& Sent, const TVareRecord* Stored) {
  Sent.Reservert = Stored ? Stored->Reservert : 0;
  Sent.PaaBestilling = Stored ? Stored->PaaBestilling : 0;
  SettleItemCounts(Sent);
}
