/*
 * Turns the sub-packer list into rows, pairs those rows with the deliveries already announced for
 * an order, and fills delivery records for new or changed announcements. The list functions read
 * text columns by position, so the column order of the two lists is part of the contract. A GLN or
 * member number of 0 stands for missing throughout, and the matching, the edit rule and the
 * warning all depend on that. The functions keep no state and save nothing; they only change the
 * rows or record they are given.
 */
#include "orders/UnderpakkeriCalc.h"

#include <cmath>
#include <cstring>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"

namespace {

// Blank, unreadable and negative text all give 0, so callers need a single test for a missing GLN.
std::int64_t GlnOf(const std::string& Text) {
  std::int64_t gln = 0;
  if (!ParseInt64Text(TrimText(Text), gln) || gln < 0) return 0;
  return gln;
}

// Text that is no number gives 0, but a negative number passes through; the member tests therefore
// use <= 0 rather than == 0.
std::int32_t IntOf(const std::string& Text) {
  std::int32_t n = 0;
  return ParseIntText(TrimText(Text), n) ? n : 0;
}

}  // namespace

std::vector<TUnderpakkeriRow> UnderpakkeriRowsOf(const TStrFpList& Users) {
  std::vector<TUnderpakkeriRow> rows;
  for (std::int32_t i = 0; i < Users.Count(); ++i) {
    TUnderpakkeriRow r;
    r.UserFp = Users.GetFp(i);
    r.Name = TrimText(Users.SubString(i, 0));
    r.Gln = GlnOf(Users.SubString(i, 1));
    r.MemberFp = IntOf(Users.SubString(i, 2));
    rows.push_back(std::move(r));
  }
  return rows;
}

// Each delivery is compared with every row. When two deliveries carry the same GLN, the later one
// in the list overwrites the earlier one's number, quantity and note in the row.
void MatchAnnouncedDeliveries(std::vector<TUnderpakkeriRow>& Rows, const TStrFpList& Deliveries) {
  for (std::int32_t i = 0; i < Deliveries.Count(); ++i) {
    const std::int64_t gln = GlnOf(Deliveries.SubString(i, 5));
    std::string note = Deliveries.SubString(i, 6);
    if (gln <= 0) note = "GLN MISSING";
    for (TUnderpakkeriRow& r : Rows) {
      // Without the first test a delivery lacking a GLN would match the rows whose own GLN is
      // missing, as both are 0.
      if (gln <= 0 || r.Gln != gln) continue;
      r.DeliveryFp = Deliveries.GetFp(i);
      r.DeliveryNo = IntOf(Deliveries.SubString(i, 0));
      r.Quantity = RoundHalfUp(Deliveries.GetFloat(i, 1));
      r.Note = note;
    }
  }
}

bool UnderpakkeriRowEditable(const TUnderpakkeriRow& Row) { return Row.MemberFp > 0 && Row.Gln > 0; }

// Uses the same two conditions as UnderpakkeriRowEditable, so a change to one has to be made in
// the other.
std::string UnderpakkeriRowWarning(const TUnderpakkeriRow& Row, std::uint16_t Lan) {
  std::string text;
  if (Row.MemberFp <= 0) text += LanString(Lan, "¦Ikke medlem¦Not a producer¦Ikkje medlem¦¦, ");
  if (Row.Gln <= 0) text += LanString(Lan, "¦Mangler GLN¦GLN missing¦Manglar GLN¦¦");
  return text;
}

// The send date wins whenever it is set, even if the planned delivery date is earlier. With a send
// date of 0 and a delivery date of 45000.5 the result is 45000.5.
double UnderpakkeriDeliveryDate(const TBestillingRecord& Order, double Now) {
  if (Order.SendesDato >= 1000) return Order.SendesDato;
  if (Order.LeveringsDato >= 1000) return Order.LeveringsDato;
  return Now;
}

std::string UnderpakkeriOriginText(double DateTime, const std::string& OrderRef, const std::string& User) {
  return "Lev: " + DateTimeText(true, DateTime) + ". Fordelt fra bestilling " + OrderRef + " av " + User;
}

void UpdateAnnouncement(TLeveringRecord& D, const TAnnouncement& A) {
  D.LeveringsDato = A.Date;
  D.Enhet.set(A.Unit);
  D.KgPrKasse = A.KgPerUnit;
  D.HjemmePakket = A.PackedAtHome ? 1 : 0;
  D.AntKasser = A.Quantity;
  // 10 units of 12.5 kg give 125 kg.
  D.KgEstimert = A.Quantity * A.KgPerUnit;
  // What the producer still holds is reset to the full announced amount, so an update discards any
  // lower figure stored there.
  D.KasserHosProdusent = D.AntKasser;
  D.KgHosProdusent = D.KgEstimert;
  D.Anmerkning.set(A.Note);
  D.InternNotat.set(A.Origin);
}

void FillNewAnnouncement(TLeveringRecord& D, const TAnnouncement& A, const TBestillingRecord& Order,
                         const TMedlemRecord& Member) {
  D.BestillingFp = Order.Header.RecNo;
  D.ProdusentNavn.set(Utf8Left(MedlemName(Member), 40));
  D.MedlemFp = Member.Header.RecNo;
  D.MedlemNr = Member.MedlemsNr;
  D.SalgsOrg.set(A.SalesOrg);
  D.Hovedgruppe.set(A.MainGroup);
  D.Undergruppe.set(A.SubGroup);
  D.PakkeriGLN = A.Gln;
  D.RegistrertAv.set(A.User);
  // Shares the update path, so new and changed announcements get their date, quantity and kg by
  // the same rules.
  UpdateAnnouncement(D, A);
}

void FillAnnouncementFromProducer(TLeveringRecord& D, const TMedlemRecord& Producer, const std::string& User,
                                  std::int32_t Today, const TLeveringRecord* Last, std::int32_t NextNumber) {
  D.ProdusentNavn.set(Utf8Left(MedlemName(Producer), 40));
  D.MedlemNr = Producer.MedlemsNr;
  D.MedlemFp = Producer.Header.RecNo;
  D.SalgsOrg = Producer.SalgsOrg;
  D.RegistrertAv.set(Utf8Left(User, 30));
  D.LeveringsDato = Today;
  // Without an earlier delivery the record keeps its initialised number, unit and groups, and
  // NextNumber is not used.
  if (!Last || Last->Header.RecNo <= 0) return;
  D.LeveringNr = NextNumber;
  D.Enhet = Last->Enhet;
  D.KgPrKasse = Last->KgPrKasse;
  D.Hovedgruppe = Last->Hovedgruppe;
  D.Undergruppe = Last->Undergruppe;
  D.OvervektProsent = Last->OvervektProsent;
  D.Okologisk = Last->Okologisk;
  D.HjemmePakket = Last->HjemmePakket;
  D.PrisGruppe[0] = Last->PrisGruppe[0];
  D.PrisGruppe[1] = Last->PrisGruppe[1];
  // The whole delivery is put in the first price group, although both groups are copied. The
  // number of boxes and the note are not taken from the last delivery.
  D.PrisGruppe1Andel = 100.0f;
  // The finished item: its record number, the mark cleared with it, the
  // number of items, kg per item and the item's code.
  D.VareFp = Last->VareFp;
  D.VareFelt834 = Last->VareFelt834;
  D.AntVarer = Last->AntVarer;
  D.KgPrVare = Last->KgPrVare;
  D.VareKode = Last->VareKode;
  D.Klassifisering = Last->Klassifisering;
}
