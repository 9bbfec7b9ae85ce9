/*
 * Copies values from item, order and delivery records into waybill and pallet lines. The lines
 * keep their own copies, so a later change to the source shows only after copying again. The two
 * setters for each line type write different fields and can run in either order.
 */
#include "pallets/PalletCalc.h"

void FraktbrevItemSetVare(const TVareRecord& Vare, TFraktbrevItemRecord& Linje) {
  Linje.VareFp = Vare.Header.RecNo;
  Linje.VareTekst.set(Vare.Navn.get());
  Linje.VareNr.set(Vare.VareNr.get());
  Linje.KgPrEnhet = Vare.KgPrEnhet;
  Linje.Enhet.set(Vare.Enhet.get());
  Linje.SubUnitName.set(Vare.SubUnitNavn.get());
  Linje.AntSubUnits = Vare.AntSubUnits;
  Linje.FakturerEmballasje = Vare.FakturerEmballasje;
  Linje.FakturaEnhet = Vare.FakturaEnhet;
}

void FraktbrevItemSetBestilling(const TBestillingRecord& Bestilling, TFraktbrevItemRecord& Linje) {
  Linje.BestillingFp = Bestilling.Header.RecNo;
  Linje.BestRef.set(Bestilling.OrdreNr.get());
}

void DirekteLevSetVare(const TVareRecord& Vare, TPalleItemRecord& Linje) {
  Linje.VareFp = Vare.Header.RecNo;
  // Replaces any count already on the line: 80 per pallet gives Antall 80. Set a differing count
  // after this call.
  Linje.Antall = Vare.AntPrPalle;
  Linje.VareNavn.set(Vare.Navn.get());
  Linje.Enhet.set(Vare.Enhet.get());
  Linje.KgPrEnhet = Vare.KgPrEnhet;
}

void DirekteLevSetLevering(const TLeveringRecord& Levering, TPalleItemRecord& Linje) {
  Linje.LevFp = Levering.Header.RecNo;
  Linje.LevNr = Levering.LeveringNr;
  Linje.MedlemFp = Levering.MedlemFp;
  Linje.MedlemNr = Levering.MedlemNr;
  Linje.MedlemNavn.set(Levering.ProdusentNavn.get());
}
