// The settlement marks on the settled deliveries, sortings and pallet lines
// and on the settlement extras the settlement took in: settlement date,
// payment record and settlement number, the settled kroner, and the flag
// byte that every settlement run clears.
#include <cstring>
#include <memory>
#include <string>

#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyHeader.h"
#include "pallets/MyPalleItem.h"
#include "records/pallets/PalleItemRecord.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/MyPayment.h"
#include "records/settlement/AvreknExtraRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "settlement/run/Avrekning.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringRecord.h"

namespace {

// Below this a line carries nearly no kroner: its record is left open.
constexpr double AvrMarkMinKr = 0.1;

// The marks one record gets: date, payment record and settlement number.
struct TAvrMarkSet {
  // All zeros means unmarked, which is what AvrMarksFor returns when it finds no earlier
  // settlement.
  std::int32_t Dato = 0;
  std::int32_t PaymentFp = 0;
  std::int32_t Nr = 0;
};

// The marks of a record that is being settled. An advance run keeps the
// marks of the settlement that paid the record before (read from its
// payment record); a record never settled stays unmarked.
TAvrMarkSet AvrMarksFor(std::int32_t RecordPaymentFp, std::int32_t SettlementNo,
                        std::int32_t PaymentFp, std::int32_t Date, bool AKonto) {
  // Example: a delivery paid by payment record 57 with settlement number 120 gets 57 and 120 again
  // in an advance run, whatever numbers that run itself has.
  TAvrMarkSet m;
  if (!AKonto) {
    m.Dato = Date;
    m.PaymentFp = PaymentFp;
    m.Nr = SettlementNo;
    return m;
  }
  // If the payment record cannot be read, the zeros stay; the caller then clears the marks and
  // leaves the amounts alone.
  if (RecordPaymentFp > 0 && dBPayment) {
    auto p = std::make_unique<TPaymentRecord>();
    std::memset(static_cast<void*>(p.get()), 0, sizeof(TPaymentRecord));
    if (dBPayment->GetRecord(RecordPaymentFp, p.get())) {
      m.Dato = p->Dato;
      m.PaymentFp = RecordPaymentFp;
      m.Nr = p->AvrekNr;
    }
  }
  return m;
}

// Builds a list such as "Levering 12, PalleItem 40" for the caller to show.
void AvrMarkFailed(TAvrekning& A, const char* What, std::int32_t Fp) {
  ++A.FailedMarks;
  if (!A.FailedMarkText.empty()) A.FailedMarkText += ", ";
  A.FailedMarkText += What;
  A.FailedMarkText += ' ';
  A.FailedMarkText += std::to_string(Fp);
}

}  // namespace

// Works on Linjer and Trekk, so the reply must have been taken in first. Each record is read
// again, changed and written back on its own; a failed write is noted and the loop goes on, so
// earlier marks stay in place.
std::int32_t TAvrekning::LockAvrekning(std::int32_t SettlementNo, std::int32_t PaymentFp,
                                       std::int32_t Date, bool UpdateOnly, bool AKonto,
                                       bool ByDelivery) {
  FailedMarks = 0;
  FailedMarkText.clear();
  // With the base price in the run, the line's amounts replace those on the record; without it
  // they are added on top. A delivery holding 1000 that is settled for 50 ends at 50 in the first
  // case and 1050 in the second.
  const bool setKr = Param.PrisDeler[AvreknPrisDel::GrunnPris] != 0;

  // Extras: taken in by every kind of run.
  if (dBAvreknExtra) {
    auto e = std::make_unique<TAvreknExtraRecord>();
    for (const TAvreknTrekk& t : Trekk) {
      // A line without a record number has no stored extra to mark.
      if (t.ExtraFp <= 0) continue;
      // The buffer is reused for each extra, so the record number is compared before anything is
      // written. An extra that cannot be read is passed over and not counted as a failed mark.
      if (!dBAvreknExtra->ReadRecordMode2(t.ExtraFp, e.get()) || e->Header.RecNo != t.ExtraFp) continue;
      e->AvreknDato = Date;
      e->PaymentFp = PaymentFp;
      e->AvreknNr = SettlementNo;
      if (!dBAvreknExtra->WriteRecord(e.get())) AvrMarkFailed(*this, "AvreknExtra", t.ExtraFp);
    }
  }

  // Counts the deliveries, sortings and pallet lines read, including those whose write then fails;
  // extras are not in it.
  std::int32_t count = 0;
  // One buffer per record kind serves the whole loop; the pallet branch also borrows the delivery
  // buffer.
  auto lev = std::make_unique<TLeveringRecord>();
  auto sor = std::make_unique<TSorteringRecord>();
  auto pal = std::make_unique<TPalleItemRecord>();
  for (const TAvreknLinje& l : Linjer) {
    if (l.Skip) continue;
    if (l.Kind == AvreknLinjeKind::Levering) {
      const std::int32_t fp = l.LeveringFp;
      if (!dBLevering || fp <= 0 || !dBLevering->ReadRecordMode2(fp, lev.get()) ||
          lev->Header.RecNo != fp)
        continue;
      ++count;
      TLeveringRecord& r = *lev;
      // Cleared before the other choices, so an update-only run clears it too.
      r.AvregnetMerke2141 = 0;
      // Two kroner amounts lie in a raw byte area of the record; they are copied out, changed and
      // copied back, as the bytes cannot simply be used as doubles.
      double kr12[2];
      std::memcpy(kr12, r.Reserved1724, sizeof kr12);
      // Stays true in an update-only run, which therefore refreshes the amounts but leaves date,
      // payment record and number alone.
      bool setAmounts = true;
      if (!UpdateOnly) {
        // Negative amounts fall here too: lines of 0.05 and -20 both reopen the delivery. The old
        // amounts remain on it.
        if (l.Kr < AvrMarkMinKr) {
          r.AvregnetDato = 0;
          r.AvregningFp = 0;
          r.AvregningNr = 0;
          setAmounts = false;
        } else {
          const TAvrMarkSet m = AvrMarksFor(r.AvregningFp, SettlementNo, PaymentFp, Date, AKonto);
          r.AvregnetDato = m.Dato;
          r.AvregningFp = m.PaymentFp;
          r.AvregningNr = m.Nr;
          // In an advance run, a delivery with no earlier settlement stays unmarked and so gets no
          // settled amounts either.
          setAmounts = !AKonto || r.AvregningFp != 0;
        }
      }
      if (setAmounts) {
        if (setKr) {
          r.BelopAvregnet = l.Kr;
          r.Trekk = l.Kr2;
          kr12[0] = l.Priser[0].Kr;
          kr12[1] = l.Priser[1].Kr;
        } else {
          r.BelopAvregnet += l.Kr;
          r.Trekk += l.Kr2;
          kr12[0] += l.Priser[0].Kr;
          kr12[1] += l.Priser[1].Kr;
        }
        std::memcpy(r.Reserved1724, kr12, sizeof kr12);
      }
      if (!dBLevering->WriteRecord(&r)) AvrMarkFailed(*this, "Levering", fp);
    } else if (l.Kind == AvreknLinjeKind::Sortering) {
      const std::int32_t fp = l.SorteringFp;
      if (!dBSortering || fp <= 0 || !dBSortering->ReadRecordMode2(fp, sor.get()) ||
          sor->Header.RecNo != fp)
        continue;
      ++count;
      // Same rules as for a delivery, with the kroner also kept per sorting outlet.
      TSorteringRecord& r = *sor;
      r.AvrekningFlagg = 0;
      bool setAmounts = true;
      if (!UpdateOnly) {
        if (l.Kr < AvrMarkMinKr) {
          r.AvrekningDato = 0;
          r.AvrekningBetaling = 0;
          r.AvrekningNr = 0;
          setAmounts = false;
        } else {
          const TAvrMarkSet m =
              AvrMarksFor(r.AvrekningBetaling, SettlementNo, PaymentFp, Date, AKonto);
          r.AvrekningDato = m.Dato;
          r.AvrekningBetaling = m.PaymentFp;
          r.AvrekningNr = m.Nr;
          setAmounts = !AKonto || r.AvrekningBetaling != 0;
        }
      }
      if (setAmounts) {
        // Price i of the line belongs to outlet i. The bytes are copied through a local double,
        // both when reading the old amount and when storing the new one.
        for (int i = 0; i < SorteringUtganger; ++i) {
          double kr = 0;
          std::memcpy(&kr, &r.KrUtgang[i], sizeof kr);
          kr = setKr ? l.Priser[i].Kr : kr + l.Priser[i].Kr;
          std::memcpy(&r.KrUtgang[i], &kr, sizeof kr);
        }
        r.KrAvrekna = setKr ? l.Kr : r.KrAvrekna + l.Kr;
        r.KrTrekk = setKr ? l.Kr2 : r.KrTrekk + l.Kr2;
      }
      if (!dBSortering->WriteRecord(&r)) AvrMarkFailed(*this, "Sortering", fp);
    } else if (l.Kind == AvreknLinjeKind::PalleLinje) {
      const std::int32_t fp = l.PalleItemFp;
      if (!dBPalleItem || fp <= 0 || !dBPalleItem->ReadRecordMode2(fp, pal.get()) ||
          pal->Header.RecNo != fp)
        continue;
      ++count;
      TPalleItemRecord& r = *pal;
      r.AvregnMerke = 0;
      // Unlike the other two kinds, a pallet line keeps its amounts as well as its marks in an
      // update-only run; only the flag above changes.
      if (!UpdateOnly) {
        if (l.Kr < AvrMarkMinKr) {
          r.AvregnDato = 0;
          r.AvregnNr = 0;
          r.AvregnRef = 0;
        } else {
          // On a pallet line AvregnNr holds the payment record and AvregnRef the settlement
          // number, so AvregnNr is what must be passed in here.
          const TAvrMarkSet m = AvrMarksFor(r.AvregnNr, SettlementNo, PaymentFp, Date, AKonto);
          r.AvregnDato = m.Dato;
          r.AvregnNr = m.PaymentFp;
          r.AvregnRef = m.Nr;
          if (!AKonto || r.AvregnNr != 0) {
            r.AvregnSum1 = setKr ? l.Kr : r.AvregnSum1 + l.Kr;
            r.AvregnSum2 = setKr ? l.Kr2 : r.AvregnSum2 + l.Kr2;
            r.AvregnSum3 = setKr ? l.Priser[0].Kr : r.AvregnSum3 + l.Priser[0].Kr;
          }
          // The delivery behind the pallet line is marked as well, but its amounts stay and it is
          // not counted. Several pallet lines of one delivery write the same marks again.
          if (ByDelivery && dBLevering && r.LevFp > 0 &&
              dBLevering->ReadRecordMode2(r.LevFp, lev.get()) && lev->Header.RecNo == r.LevFp) {
            lev->AvregnetDato = Date;
            lev->AvregningFp = PaymentFp;
            lev->AvregningNr = SettlementNo;
            if (!dBLevering->WriteRecord(lev.get())) AvrMarkFailed(*this, "Levering", r.LevFp);
          }
        }
      }
      SetRecChangeFlags(2, &r);
      if (!dBPalleItem->WriteRecord(&r)) AvrMarkFailed(*this, "PalleItem", fp);
    }
  }
  return count;
}
