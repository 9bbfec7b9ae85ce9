/*
 * Registers the Greefa and MicroTec screens through each one's own function.
 */
#include "sorting/microtec/ResultFileScreens.h"

#include "sorting/greefa/GreefaFileSortering.h"
#include "sorting/microtec/SorteringMicroTekFile.h"

void RegisterResultFileScreens() {
  RegisterGreefaFileScreens();
  RegisterMicroTecScreens();
}
