#pragma once
// "TFraktBrevKoblePalle", "TFraktBrevKontroller",
// "TLeveringFindFraktbrevNrOversikt" and "TLeveringFindOrdreNrOversikt".
void RegisterWaybillLinkScreens();
// The linking dialog for the layout check.
void RegisterWaybillLinkFormsForLayout();
