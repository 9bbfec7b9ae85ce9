/*
 * Works out the amount of an order line, copies item, member and waybill data into the order
 * record, and builds the member texts and the delete rule of the sales overviews. No state is
 * kept: each function reads its arguments and changes at most the order it is handed.
 * BestillingSetVare replaces the price and the amount without regard to discount or packed
 * quantity, so an amount that must reflect those needs CalcBestillingAmount afterwards.
 */
#include "orders/BestillingCalc.h"

#include "members/MedlemCalc.h"
#include "foundation/lib/MyString.h"

void CalcBestillingAmount(TBestillingRecord& Bestilling) {
  if (Bestilling.KgPrEnhet < 0.0001) Bestilling.KgPrEnhet = 1;
  // A discount of 25 leaves a share of 0.75: a price of 200 with 10 kg per unit and 35 kg gives
  // 200 / 10 * 35 * 0.75 = 525.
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

// ---------------------------------------------------------------------------
// The member's sales overviews

std::string MemberItemSearchSalesOrg(const std::string& MemberType, const std::string& SalesOrg) {
  return IsProdusentType(MemberType) ? std::string() : TrimText(SalesOrg);
}

bool MemberMayDeleteOrder(std::int32_t Days, std::int32_t Today, double OrderDate) {
  // With 3 days and Today 100, an order dated 97.5 is 2.5 days old and may go; one dated 97.0 is
  // exactly 3 days old and may not.
  return static_cast<double>(Days) > static_cast<double>(Today) - OrderDate;
}

std::string OwnOrdersMemberText(std::int32_t MemberNo, const std::string& LastName,
                                const std::string& FirstName) {
  std::string nr = std::to_string(MemberNo);
  // 7 becomes "007" and 1234 stays as it is. A negative number is left alone, since the zeros
  // would land before its minus sign.
  if (MemberNo >= 0 && nr.size() < 3) nr.insert(0, 3 - nr.size(), '0');
  return nr + "  " + TrimText(LastName) + " " + TrimText(FirstName);
}

std::string DirectSaleMemberText(const TMedlemRecord& Medlem) {
  std::string address;
  const std::string raw = TrimText(Medlem.Adresse.get());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char ch = raw[i];
    // Two breaks in a row give ", , ", as an empty address line is not dropped.
    if (ch == '\r' || ch == '\n') {
      // CR LF, a lone LF or a lone CR: one line break.
      if (ch == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      address += ", ";
    } else {
      address += ch;
    }
  }
  return std::to_string(Medlem.MedlemsNr) + "  " + TrimText(Medlem.EtterNavn.get()) + " " +
         TrimText(Medlem.ForNavn.get()) + ", " + address;
}
