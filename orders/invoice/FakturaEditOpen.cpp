#include "orders/invoice/FakturaEditOpen.h"

QWidget* OpenFakturaEdit(QWidget*, TLinkView*, const TFakturaRecord&, bool, const TFakturaEditEvents&) {
  return nullptr;
}
