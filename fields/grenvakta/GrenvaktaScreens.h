#pragma once
// Registers the grower analysis's edit form with its table, and its
// screens "TGrenvaktaOversikt", "TGrenvaktaSoknadOversikt" and
// "TGrenvaktaSetup" in the screen registry.
void RegisterGrenvaktaScreens();
