#pragma once
// The goods receipt's registration: the delivery table's edit form and the
// barcode weighing of a scanned crate label.

// Called from RegisterDeliveries.
void RegisterReceiptScreens();

// Registers the goods-receipt form for the layout check (a delivery of 10
// crates, not bound to a server).
void RegisterReceiptFormsForLayout();
