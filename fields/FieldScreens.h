#pragma once
// The screens of the fields module, registered with the main window's
// screen registry (ui/forms/ScreenRegistry.h).
//
//   "TGrenvaktaEdit"  the grower analysis of one producer: the stored one
//                     read with lock, else a new one filled from the
//                     producer. P2 the member's record number, P3 the
//                     member number; options "Navn=", "Adresse=" and
//                     "Mobil=" the producer's name, postal address and
//                     mobile numbers as the member form holds them.
void RegisterFieldScreens();
