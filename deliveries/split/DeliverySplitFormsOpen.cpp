// Placeholders until the split and kg-control forms are built.
#include "deliveries/split/DeliverySplitForms.h"

QWidget* OpenLeveringSplitt(QWidget*, const std::vector<std::int32_t>&) { return nullptr; }

QWidget* OpenLeveringKontrollerKg(QWidget*, std::int32_t) { return nullptr; }
