#pragma once
// "TFraktBrevKoblePalle", "TFraktBrevKontroller",
// "TLeveringFindFraktbrevNrOversikt" and "TLeveringFindOrdreNrOversikt".
void RegisterWaybillLinkScreens();
