// One member's settlement: the request sent to the server, the reply taken
// in, and the amounts derived from it.
#include "settlement/run/Avrekning.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "members/MyMedlem.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/MyPakkeTrekk.h"
#include "records/settlement/AvreknExtraRecord.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "settlement/run/AvreknReply.h"
#include "settlement/MyPayment.h"

namespace {

// The characters of the request's subgroup text, up to the first NUL.
std::string AvreknSubgroupText(const TAvreknParam& P) {
  // A completely filled field holds no NUL, so the search is bounded by the field's size; an
  // unbounded one would run on into the bytes after it.
  const std::size_t n = strnlen(P.UnderGrupper, sizeof P.UnderGrupper);
  return std::string(P.UnderGrupper, n);
}

}  // namespace

// The body reads the member Param, already copied from P. A table that is not open leaves its
// defaults: balances 0, VAT rate 0, account and VAT code empty. The member field HovedGruppe is
// not filled here; the caller sets it before LagEkstraTrekk needs it.
TAvrekning::TAvrekning(const TAvreknParam& P) : Medlem(std::make_unique<TMedlemRecord>()), Param(P) {
  std::memset(static_cast<void*>(Medlem.get()), 0, sizeof(TMedlemRecord));
  AvrekningDato = static_cast<std::int32_t>(DayNumberToday());
  TrekkGjeld = Param.PrisDeler[AvreknPrisDel::TrekkGjeld] != 0;
  // A member that cannot be read leaves the statement's name and address empty.
  if (dBMedlem && Param.MedlemFp > 0) dBMedlem->GetRecord(Param.MedlemFp, Medlem.get());
  const std::string hovedGruppe = Param.HovedGruppe.get();
  if (dBPayment && Param.MedlemFp > 0) {
    AkontoSaldo = dBPayment->GetAKontoBalance(Param.MedlemFp, hovedGruppe);
    GjeldSaldo = dBPayment->GetGjeldBalance(Param.MedlemFp, hovedGruppe);
  }
  if (dBFK) {
    auto code = std::make_unique<TFKRecord>();
    std::memset(static_cast<void*>(code.get()), 0, sizeof(TFKRecord));
    if (dBFK->GetCode("F1", hovedGruppe, code.get())) {
      // Provisional rate: ReadReply replaces it as soon as a reply arrives with a whole header.
      MvaProsentLevert = code->Real211.get();
      FruktKonto = code->Str284.get().substr(0, 20);
      FruktMvaKode = code->Str345.get().substr(0, 20);
    }
  }
  UnderGrupperTekst = AvreknSubgroupText(Param);
}

TAvrekning::~TAvrekning() = default;

// The buffer goes out holding the request and comes back holding the reply, with size updated to
// match. A failed or refused request still passes through ReadReply, so amounts from an earlier
// fetch do not linger.
bool TAvrekning::FetchAvrekning() {
  std::vector<std::uint8_t> buffer(sizeof(TAvreknParam));
  std::memcpy(buffer.data(), &Param, sizeof(TAvreknParam));
  std::int32_t size = static_cast<std::int32_t>(buffer.size());
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  bool sent = false;
  if (dBLink && dBMedlem && dBMedlem->TableNo > 0)
    sent = dBLink->QueryDatabase2Realloc(dBMedlem->TableNo, AvreknFn, i1, i2, text, buffer, size, 0);
  // A refused request comes back with its reason and the request itself:
  // never read as a settlement.
  const bool refused = sent && i1 == 0 && !text.empty();
  // Set on every call, so a reason from an earlier refusal disappears once a fetch succeeds. A
  // request that could not be sent returns false with this text empty.
  FetchError = refused ? text : std::string();
  if (!sent || refused) {
    // Nothing usable arrived: an empty settlement, and the caller is told.
    ReadReply(nullptr, 0);
    return false;
  }
  // The reported size is forced into 0 to buffer.size(), because ReadReply trusts the length it is
  // given and would otherwise read outside the vector.
  if (size < 0) size = 0;
  if (static_cast<std::size_t>(size) > buffer.size()) size = static_cast<std::int32_t>(buffer.size());
  return ReadReply(buffer.data(), static_cast<std::size_t>(size));
}

// Fields are filled even when the result is false, so the caller must test the result before using
// the amounts.
bool TAvrekning::ReadReply(const std::uint8_t* Data, std::size_t Size) {
  TAvreknReply reply;
  const bool whole = ReadAvreknReply(Data, Size, reply);
  Header = reply.Header;
  Linjer = std::move(reply.Linjer);
  Trekk = std::move(reply.Trekk);
  // The amounts are copied out of Header so that a manual sum can replace them below while Header
  // stays as received.
  KrLevertV = Header.KrLevert;
  KgLevertV = Header.KgLevert;
  KrHeimepakka = Header.KrHeimepakka;
  KgHeimepakka = Header.KgHeimepakka;
  KrSortert = Header.KrSortert;
  KgSortert = Header.KgSortert;
  MvaLevertV = Header.MvaLevert;
  KrTilleggV = Header.KrTillegg;
  MvaTilleggV = Header.MvaTillegg;
  KrTrekkV = Header.KrTrekk;
  MvaTrekkV = Header.MvaTrekk;
  // Holds only until CalcUtbetalt at the end computes the sum afresh; the server's own figure
  // remains in Header.Utbetalt.
  UtbetaltV = Header.Utbetalt;
  std::memcpy(Klasser, Header.Klasser, sizeof Klasser);
  // Without a header the main group's VAT rate stays.
  if (reply.HeaderWhole) MvaProsentLevert = Header.MvaProsentLevert;
  KrEmballasjeV = Header.KrEmballasje;
  MvaEmballasjeV = Header.MvaEmballasje;
  // The fixed sum stands in for the delivered kroner, without VAT or deductions; additions and
  // packaging still count. With FastSum 1000 and an addition of 50 without VAT, 1050 is paid out.
  // Since this happens only here, SetFastSum must be called before the reply is taken in.
  if (Manuell && FastSum > 0) {
    KrLevertV = FastSum;
    MvaLevertV = 0;
    KrTrekkV = 0;
    MvaTrekkV = 0;
  }
  CalcUtbetalt();
  return whole;
}

bool TAvrekning::GetLinje(int Index, TAvreknLinje& Line) const {
  if (Index < 0 || Index >= AntLinjer()) return false;
  Line = Linjer[static_cast<std::size_t>(Index)];
  return true;
}

bool TAvrekning::GetTrekkLinje(int Index, TAvreknTrekk& Line) const {
  if (Index < 0 || Index >= AntTrekk()) return false;
  Line = Trekk[static_cast<std::size_t>(Index)];
  return true;
}

// A price per kg and a fixed sum exclude each other, so setting one clears the other. Each of the
// three setters decides Manuell from its own value alone: the last call wins, and 0 or less
// switches it off.
bool TAvrekning::SetKrPrKg(double Value) {
  ManuellKrPrKg = Value;
  FastSum = 0;
  Manuell = Value > 0;
  return Value > 0;
}

bool TAvrekning::SetKgGrunnlag(double Value) {
  ManuellKgGrunnlag = Value;
  Manuell = Value > 0;
  return Value > 0;
}

bool TAvrekning::SetFastSum(double Value) {
  ManuellKrPrKg = 0;
  FastSum = Value;
  Manuell = Value > 0;
  return Value > 0;
}

TAvreknSums& TAvreknSums::operator+=(const TAvreknSums& Other) {
  // Pointers to the struct's members, so one loop can add them all.
  static constexpr double TAvreknSums::*kAmounts[] = {
      &TAvreknSums::KgLevert,     &TAvreknSums::KrLevert,      &TAvreknSums::MvaLevert,
      &TAvreknSums::KrTillegg,    &TAvreknSums::MvaTillegg,    &TAvreknSums::KrTrekk,
      &TAvreknSums::MvaTrekk,     &TAvreknSums::KrEmballasje,  &TAvreknSums::MvaEmballasje,
      &TAvreknSums::AkontoTrukket, &TAvreknSums::GjeldTrukket, &TAvreknSums::Utbetalt};
  // Twelve entries must match the twelve doubles of the struct. A new amount that is not also
  // listed above stops the build instead of silently missing from the totals.
  static_assert(sizeof kAmounts / sizeof kAmounts[0] * sizeof(double) == sizeof(TAvreknSums),
                "every amount of the report is added up");
  for (double TAvreknSums::*amount : kAmounts) this->*amount += Other.*amount;
  return *this;
}

// The last three amounts are current only after CalcUtbetalt. That method can itself call this
// one, because Total() uses none of the three.
TAvreknSums TAvrekning::Sums() const {
  TAvreknSums s;
  s.KgLevert = KgLevertV;
  s.KrLevert = KrLevertV;
  s.MvaLevert = MvaLevertV;
  s.KrTillegg = KrTilleggV;
  s.MvaTillegg = MvaTilleggV;
  s.KrTrekk = KrTrekkV;
  s.MvaTrekk = MvaTrekkV;
  s.KrEmballasje = KrEmballasjeV;
  s.MvaEmballasje = MvaEmballasjeV;
  s.AkontoTrukket = AkontoTrukketV;
  s.GjeldTrukket = GjeldTrukketV;
  s.Utbetalt = UtbetaltV;
  return s;
}

// Starts from the full total and takes back first the advance, then the debt, each limited to what
// remains. With a total of 700, an advance of 500 and a debt of 300, the advance takes 500, the
// debt the remaining 200, and 0 is paid out. A manual settlement takes back nothing. It can be
// called again, since both deductions are reset first.
void TAvrekning::CalcUtbetalt() {
  AkontoTrukketV = 0;
  GjeldTrukketV = 0;
  double total = Sums().Total();
  if (TrekkGjeld && !Manuell) {
    // The advance is taken back first, even from a total at or below 0.
    if (AkontoSaldo > 0) {
      if (AkontoSaldo > total) {
        AkontoTrukketV = total;
        total = 0;
      } else {
        total -= AkontoSaldo;
        AkontoTrukketV = AkontoSaldo;
      }
    }
    if (GjeldSaldo > 0 && total > 0) {
      if (GjeldSaldo > total) {
        GjeldTrukketV = total;
        total = 0;
      } else {
        total -= GjeldSaldo;
        GjeldTrukketV = GjeldSaldo;
      }
    }
  }
  UtbetaltV = total;
}

// Run it after the reply is taken in, as the basis comes from the settlement's additions and
// deductions.
void TAvrekning::LagEkstraTrekk(TLinkView* Overview, std::int32_t TrekkFp) {
  if (!dBAvreknExtra) return;
  auto def = std::make_unique<TPakkeTrekkRecord>();
  // Zeroed so that, with no definition to look up, title, account and VAT rate end up empty or 0.
  std::memset(static_cast<void*>(def.get()), 0, sizeof(TPakkeTrekkRecord));
  if (dBPakkeTrekk && TrekkFp > 0) dBPakkeTrekk->GetRecord(TrekkFp, def.get());
  auto e = std::make_unique<TAvreknExtraRecord>();
  dBAvreknExtra->InitRecord(e.get());
  e->MedlemFp = Medlem->Header.RecNo;
  e->MedlemNr = Medlem->MedlemsNr;
  e->AvreknDato = AvrekningDato;
  // No payment and no settlement number yet: LockAvrekning fills in both when a later settlement
  // takes the extra in.
  e->PaymentFp = 0;
  e->AvreknNr = 0;
  e->Dato = static_cast<std::int32_t>(DayNumberToday());
  // Texts are cut to a fixed length before being stored, here and below.
  e->HovedGruppe.set(Utf8Left(HovedGruppe, 30));
  e->MedlemNavn.set(Utf8Left(Medlem->ForNavn.get() + " " + Medlem->EtterNavn.get(), 60));
  e->Tittel.set(Utf8Left(def->Tittel.get(), 60));
  // Additions are posted as a positive basis, deductions as a negative one: KrTrekkV 200 without
  // additions gives -200. When both are present, only the additions are posted.
  e->Grunnlag = KrTilleggV > 0 ? KrTilleggV : -KrTrekkV;
  e->MvaProsent = def->MVA;
  e->Konto.set(Utf8Left(def->Konto.get(), 10));
  e->MvaKode.set(Utf8Left(def->MVAKode.get(), 10));
  e->Info.set(Utf8Left("Generert fra avrekning av " + std::string(CurrentUser.Name.get()), 66));
  e->Utsett = 0;
  std::string line;
  // Without an overview to show the line in, overview number 1 is used for the save.
  const std::int32_t oversikt = Overview ? Overview->LinkViewCtl().OversiktNr : 1;
  // The new line goes to the top of the overview, and only after a successful save.
  if (dBAvreknExtra->SaveRecord(e.get(), oversikt, line, 3) && Overview)
    Overview->LinkLines().InsertLine(0, line, e->Header.RecNo);
}
