#pragma once
// The plot and irrigation screens' registration with the program.

// Installs the plot and irrigation forms: the edit forms of both tables
// (TdBTeig, TdBVatning::EditFormMaker), the plot overview
// (TdBTeig::OverviewMaker) and the screens
//   "TTeigOversikt"     the plots: P2 the grower's member record number,
//                       P3 the member number, the text the grower's name
//                       (0 and empty: every grower);
//   "TVatningOversikt"  the irrigation: P2 the grower, P3 and P4 the
//                       period (P4 0: today), the text "|" and a plot's
//                       record number; option "GrowerReadOnly".
// Calling it again changes nothing.
void RegisterPlotScreens();
