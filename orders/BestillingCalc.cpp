#include "orders/BestillingCalc.h"

#include "members/MedlemCalc.h"

void CalcBestillingAmount(TBestillingRecord& Bestilling) {
  if (Bestilling.KgPrEnhet < 0.0001) Bestilling.KgPrEnhet = 1;
  const double share = (100 - Bestilling.Rabatt) / 100;
  switch (Bestilling.PrisEnhet) {
    case PrisEnhetKg:
      Bestilling.Belop = Bestilling.Pris / Bestilling.KgPrEnhet * Bestilling.Kg * share;
      break;
    case PrisEnhetHovedEnhet:
    case PrisEnhetSubUnit:
      Bestilling.Belop = Bestilling.Pris * Bestilling.AntallPakket * share;
      break;
    default:
      break;
  }
}

void BestillingSetVare(const TVareRecord& Vare, TBestillingRecord& Bestilling) {
  Bestilling.VareFp = Vare.Header.RecNo;
  Bestilling.VareTekst.set(Vare.Navn.get());
  Bestilling.Enhet.set(Vare.Enhet.get());
  Bestilling.VareNr.set(Vare.VareNr.get());
  Bestilling.Anmerkning.set(Vare.Anmerkning.get());
  Bestilling.Lokasjon.set(Vare.Lokasjon.get());
  Bestilling.Pris = Vare.PrisUt;
  Bestilling.Belop = Bestilling.Antall * Bestilling.Pris;
  Bestilling.MvaProsent = Vare.MvaProsent;
  Bestilling.AnnenVare = 0;
  Bestilling.PakketVedAntall = Vare.Immateriell;
  Bestilling.KgPrEnhet = Vare.KgPrEnhet < 0.0001 ? 1 : Vare.KgPrEnhet;
  BestillingSetVarePakke(Vare, Bestilling);
}

void BestillingSetVarePakke(const TVareRecord& Vare, TBestillingRecord& Bestilling) {
  Bestilling.SubUnitNavn.set(Vare.SubUnitNavn.get());
  Bestilling.AntSubUnits = Vare.AntSubUnits == 0 ? 1 : Vare.AntSubUnits;
  Bestilling.PrisEnhet = Vare.FakturaEnhet;
}

void BestillingSetMedlem(const TMedlemRecord& Medlem, TBestillingRecord& Bestilling) {
  Bestilling.KundeNr = Medlem.MedlemsNr;
  Bestilling.MedlemFp = Medlem.Header.RecNo;
  Bestilling.KundeNavn.set(MedlemName(Medlem));
  Bestilling.KundeGln = Medlem.Gln;
  Bestilling.VareFilter.set(Medlem.SalgsOrg.get());
}

void BestillingSetMedlemIds(const TMedlemRecord& Medlem, TBestillingRecord& Bestilling) {
  Bestilling.LeverandorGln = Medlem.Gln;
}

void BestillingSetFraktBrev(const TFraktBrevRecord& FraktBrev, TBestillingRecord& Bestilling) {
  Bestilling.FraktBrevFp = FraktBrev.Header.RecNo;
  Bestilling.FraktBrevNr = FraktBrev.FraktBrevNr;
}
