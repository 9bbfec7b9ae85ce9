#include "sorting/correct/SorteringKorreksjonOpen.h"

QWidget* OpenSorteringKorreksjon(QWidget*, TLinkView*) { return nullptr; }
