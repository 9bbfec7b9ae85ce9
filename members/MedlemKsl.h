#pragma once
// The quality-documentation sheet ("KSL dokumentasjon") of one delivery:
// producer, field and delivery, the soil samples of the field's plot and the
// treatments of the field from 1 January to the picking date, on a
// landscape page.
//
// The delivery and the field are read through the table objects found by
// name in the table list ("Levering", "Felt", "JordProve", "SPROYT"), so the
// member module needs none of those modules. The delivery's kg come from a
// routine the delivery module sets (its rule, RegisterDeliveries).

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"

class QWidget;
class TPrint;
class TPrintTables;

// The kg of a delivery record (the delivery module's LeveringKg). By
// default the weighed kg, else the estimated kg.
THookSlot<double(const void* Delivery)>& KslDeliveryKg();

// Prints the sheet of the delivery into a begun document. False, with
// nothing printed, when the delivery cannot be read or has no record
// number.
bool PrintKslSheet(TPrintTables& Print, std::int32_t DeliveryFp);

// The sheet in a new print window owned by Owner: shown as a preview when
// PdfFile is empty, else written to that PDF file (a path as the print
// window takes it). Null when nothing was printed.
TPrint* MakeKslDelivery(QWidget* Owner, std::int32_t DeliveryFp, const std::string& PdfFile);
