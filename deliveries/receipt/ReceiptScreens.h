#pragma once
// The goods receipt's registration: the delivery table's edit form and the
// barcode weighing of a scanned crate label.

// Called from RegisterDeliveries.
void RegisterReceiptScreens();
