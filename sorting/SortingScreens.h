#pragma once
// The screens of the sorting module: the grading lines ("TSorteringUtenMaskin"
// the plain manual line, "TSorteringQueueBase" the grading queue of a
// chosen machine) and those of the machine forms. Called once from the
// shell's registration, after the deliveries' screens.
void RegisterSorting();
// The grading queue screens.
void RegisterSortingQueueScreens();
// The grading forms for the layout check.
void RegisterSortingFormsForLayout();
