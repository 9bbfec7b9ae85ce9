#pragma once
// The fields module's registration with the program.

// Installs what the fields module provides: its screens in the screen
// registry (ui/forms/ScreenRegistry.h); it has no hooks yet. The module's
// table objects register beside it (RegisterFieldsTables). Calling it again
// changes nothing.
//
//   "TGrenvaktaEdit"  the grower analysis of one producer: the stored one
//                     read with lock, else a new one filled from the
//                     producer. P2 the member's record number, P3 the
//                     member number; options "Navn=", "Adresse=" and
//                     "Mobil=" the producer's name, postal address and
//                     mobile numbers as the member form holds them.
void RegisterFields();
