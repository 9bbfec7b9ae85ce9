// The invoicing run of the order overview: the selected orders grouped into
// invoices by customer (and with "per waybill" by EDI order and waybill),
// placed on them, with packaging, pallet, fee and freight lines added.

#include "orders/invoice/Fakturering.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/BestillingCalc.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaExportSettings.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "ui/grid/MyView.h"

const char* const TFakturering::ListColumns =
    "AF20EmbName\r\nDF12Dato\r\nIF10Ant\r\nIF10BestType\r\nAF20BestAv\r\nAF20LevAv\r\nAF20Ordre";

namespace {

// The cells of a packaging or pallet line.
enum : int { kFkCode = 0, kFkDay, kFkCount, kFkKind, kFkOrderedBy, kFkDeliveredBy, kFkRefs };

std::string FkLan(const char* Text) { return LanString(CurrentLan, Text); }

void FkTell(const std::string& Text, TMsgDlgType Type = TMsgDlgType::Error) {
  UiBridge().MessageDlg(Text, Type, mbOK);
}

std::string FkUser() { return CurrentUser.Name.get(); }

std::vector<std::string> FkCells(const TStrFpList& List, std::int32_t Row) {
  std::vector<std::string> cells;
  const std::string line = List.GetLineText(Row);
  for (int c = 0; c <= kFkRefs; ++c) cells.emplace_back(CellOfLine(line, c));
  return cells;
}

std::string FkJoin(const std::vector<std::string>& Cells) {
  std::string t;
  for (std::size_t i = 0; i < Cells.size(); ++i) {
    if (i > 0) t += '\r';
    t += Cells[i];
  }
  return t;
}

std::string FkNumber(double Value, int Decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", Decimals, Value);
  return text;
}

double FkParse(const std::string& Text) {
  double v = 0;
  return ParseFloatText(Text, v) ? v : 0;
}

// Adds Count for the billing item BillingFp to the list: to its line when
// there is one, else as a new line made from the order.
void FkAddToList(TStrFpList& List, std::int32_t BillingFp, const std::string& Code, double Count,
                 int Decimals, const TBestillingRecord& Order) {
  const std::string ref = Order.OrdreNr.get();
  for (std::int32_t r = 0; r < List.Count(); ++r) {
    if (List.GetFp(r) != BillingFp) continue;
    std::vector<std::string> cells = FkCells(List, r);
    cells[kFkCount] = FkNumber(FkParse(cells[kFkCount]) + Count, Decimals);
    if (!TrimText(cells[kFkRefs]).empty()) cells[kFkRefs] += ",";
    cells[kFkRefs] += ref;
    List.SetLine(r, FkJoin(cells), BillingFp);
    return;
  }
  const std::int32_t day = Order.LevertDato > 0 ? static_cast<std::int32_t>(Order.LevertDato) : 0;
  List.AddLine(FkJoin({Code, std::to_string(day), FkNumber(Count, Decimals),
                       std::to_string(Order.BestillingType), Order.BestilltAv.get(),
                       Order.LevertAv.get(), ref}),
               BillingFp);
}

// The billing item of a packaging code (category "EM"); 0 for none.
std::int32_t FkBillingItem(const std::string& Code) {
  if (!dBFK || TrimText(Code).empty()) return 0;
  std::vector<std::uint8_t> fk(sizeof(TFKRecord));
  if (!dBFK->GetCode("EM", Code, fk.data())) return 0;
  return FKLinkedVareFp(*reinterpret_cast<const TFKRecord*>(fk.data()));
}

// The day that places the order in the invoice's period.
std::int32_t FkPeriodDay(const TBestillingRecord& O) {
  std::int32_t day = O.UtsendtDag1;
  if (day < 100) day = static_cast<std::int32_t>(O.LevertDato);
  if (day < 100) day = O.UtsendtDag2;
  if (day < 100) day = static_cast<std::int32_t>(O.LeveringsDato);
  if (day < 1) day = static_cast<std::int32_t>(O.LevertDato);
  return day;
}

std::string FkCreatedNote(std::int32_t InvoiceNo) {
  return "Created " + DateText(true, true, TodayDayNumber()) + " by faktura " +
         std::to_string(InvoiceNo);
}

// A new order line of the invoice made by the run (fee, freight, packaging).
void FkNewOwnedOrder(TBestillingRecord& O, const TFakturaRecord& F, std::int32_t Day) {
  dBBestilling->InitRecord(&O);
  O.BestillingsDato = Day;
  O.LeveringsDato = Day;
  O.LevertDato = Day;
  O.FakturertDag = TodayDayNumber();
  O.KundeNr = F.KundeNr;
  O.FakturaFp = F.Header.RecNo;
  O.FakturertAv.set(FkUser());
  O.Anmerkning.set(FkCreatedNote(F.FakturaNr));
  O.KundeNavn.set(F.KundeNavn.get());
  O.FakturaNr = F.FakturaNr;
  O.FraFakturering = 1;
  O.PrisEnhet = 0;
}

}  // namespace

std::string InvoiceQuestion(std::int32_t Count) {
  return FkLan("¦Fakturer¦Invoice¦¦") + " " + std::to_string(Count) + " " +
         FkLan("¦bestillinger¦orders¦bestillingar¦¦") + " ";
}

TFakturering::TFakturering(QWidget* Owner, TEntityWindow* OwnerWindow, TView* OrderView,
                           bool PerWaybill)
    : owner_(Owner), ownerWindow_(OwnerWindow), view_(OrderView), perWaybill_(PerWaybill) {}

void TFakturering::AddPackagingOrders(TStrFpList& List, std::int32_t MidDay,
                                      const TFakturaRecord& Invoice, double& VatSum,
                                      double& NetSum) {
  std::vector<std::uint8_t> itemBuf(std::max<std::size_t>(sizeof(TVareRecord), static_cast<std::size_t>(dBVare->RecordSize)));
  std::vector<std::uint8_t> orderBuf(
      std::max<std::size_t>(sizeof(TBestillingRecord), static_cast<std::size_t>(dBBestilling->RecordSize)));
  auto& v = *reinterpret_cast<TVareRecord*>(itemBuf.data());
  auto& o = *reinterpret_cast<TBestillingRecord*>(orderBuf.data());
  for (std::int32_t r = 0; r < List.Count(); ++r) {
    const std::vector<std::string> cells = FkCells(List, r);
    dBVare->InitRecord(&v);
    if (!dBVare->GetRecord(List.GetFp(r), &v)) dBVare->InitRecord(&v);
    FkNewOwnedOrder(o, Invoice, MidDay);
    std::int32_t kind = 0;
    ParseIntText(cells[kFkKind], kind);
    o.BestillingType = kind;
    o.MedlemFp = Invoice.KundeFp;
    const double count = FkParse(cells[kFkCount]);
    o.Antall = o.AntallPakket = o.AntallForst = count;
    o.BestilltAv.set(cells[kFkOrderedBy]);
    o.LevertAv.set(cells[kFkDeliveredBy]);
    o.VareFp = List.GetFp(r);
    o.VareTekst.set("**" + v.Navn.get() + "**");
    o.Enhet.set(v.Enhet.get());
    o.VareNr.set(v.VareNr.get());
    o.Lokasjon.set(v.Lokasjon.get());
    o.Pris = v.PrisUt;
    o.Belop = o.Pris * o.AntallPakket;
    o.MvaProsent = v.MvaProsent;
    o.OrdreNr.set("IFCO");
    o.PakkeAnmerk.set("Auto:" + cells[kFkRefs]);
    if (!dBBestilling->WriteRecord(&o)) continue;
    NetSum += o.Belop;
    VatSum += o.Belop * o.MvaProsent / 100.0;
  }
}

// The invoice overview's own line of a new invoice (its list holds the
// state, the due date and the references in columns of its own, which the
// line of a saved record lacks); the saved line when the list has none.
std::string TFakturering::OverviewLineOf(const TFakturaRecord& F, std::int32_t Day,
                                         const std::string& Saved) {
  TStrFpList lines;
  if (!dBFaktura->RequestList(1002, 1, 1, F.KundeFp, Day, Day, "", lines, false)) return Saved;
  for (std::int32_t i = 0; i < lines.Count(); ++i)
    if (lines.GetFp(i) == F.Header.RecNo) return lines.GetLineText(i);
  return Saved;
}

// The state of one invoicing run: the records read and written, the
// packaging and pallet lists of the invoice being made, and the overview
// that receives the new invoices.
struct TFkRun {
  TFakturaExportSettings Settings;
  std::int32_t Today = 0;
  TView* OverviewGrid = nullptr;
  TStrFpList Packaging, Pallets;
  std::vector<std::uint8_t> InvoiceBuf, OrderBuf, ItemBuf, MemberBuf;
  TFakturaRecord& F;
  TBestillingRecord& O;
  TVareRecord& V;
  TMedlemRecord& M;

  TFkRun(std::size_t OrderSize, std::size_t ItemSize, std::size_t MemberSize)
      : InvoiceBuf(FakturaRecSize),
        OrderBuf(std::max(sizeof(TBestillingRecord), OrderSize)),
        ItemBuf(std::max(sizeof(TVareRecord), ItemSize)),
        MemberBuf(std::max(sizeof(TMedlemRecord), MemberSize)),
        F(*reinterpret_cast<TFakturaRecord*>(InvoiceBuf.data())),
        O(*reinterpret_cast<TBestillingRecord*>(OrderBuf.data())),
        V(*reinterpret_cast<TVareRecord*>(ItemBuf.data())),
        M(*reinterpret_cast<TMedlemRecord*>(MemberBuf.data())) {}
};

// One invoice's customer and what its orders add up to.
struct TFkInvoiceSums {
  std::int32_t GroupCustomer = -1;
  std::int32_t InvoicedBefore = 0, Placed = 0;
  double Net = 0, Vat = 0, Kg = 0;
  std::int32_t FirstDay = 0, LastDay = 0;
  bool MemberFound = false;
};

bool TFakturering::Run() {
  if (!view_ || !dBBestilling || !dBFaktura || !dBVare || !dBMedlem) return false;
  const std::string caption = owner_ ? owner_->windowTitle().toStdString() : std::string();
  if (!view_->RequireSelection(caption)) return false;
  if (Ask && UiBridge().MessageDlg(InvoiceQuestion(view_->SelectedCount()),
                                   TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;

  TFkRun run(static_cast<std::size_t>(std::max(0, dBBestilling->RecordSize)),
             static_cast<std::size_t>(std::max(0, dBVare->RecordSize)),
             static_cast<std::size_t>(std::max(0, dBMedlem->RecordSize)));
  run.Settings = ReadFakturaExportSettings();
  run.Settings.Upload.ForgetPassword();
  run.Today = TodayDayNumber();

  // The invoice overview that receives the new invoices (its own list
  // cleared: it holds only this run's invoices).
  TEntityViewForm* overview =
      dBFaktura->CreateOverviewForm(ownerWindow_, 1002, 1, 0, run.Today, run.Today, "");
  run.OverviewGrid = overview ? dynamic_cast<TView*>(overview->ViewGrid()) : nullptr;
  if (run.OverviewGrid) run.OverviewGrid->LinkClearLines();
  run.Packaging.SetHeader(ListColumns);
  run.Pallets.SetHeader(ListColumns);

  bool ok = true;
  while (view_->SelectedCount() > 0) {
    if (!StartInvoice(run)) {
      ok = false;
      break;
    }
    run.Packaging.ClearLines();
    run.Pallets.ClearLines();
    TFkInvoiceSums sums;
    dBMedlem->InitRecord(&run.M);
    PlaceSelectedOrders(run, sums);
    FinishInvoice(run, sums);
  }

  ReportLeftOut();
  auto* overviewWidget = dynamic_cast<QWidget*>(overview);
  if (run.OverviewGrid) run.OverviewGrid->SelectAll();
  if (overviewWidget) {
    if (run.OverviewGrid && run.OverviewGrid->LineCount() > 0) {
      overviewWidget->show();
      InvoiceOverview = overviewWidget;
    } else {
      overviewWidget->deleteLater();
    }
  }
  return ok;
}

// A new invoice with the server's next number, stored and kept locked
// while its orders are placed on it. False stops the run, said why.
bool TFakturering::StartInvoice(TFkRun& R) {
  TFakturaRecord& f = R.F;
  dBFaktura->InitRecord(&f);
  f.FakturaDato = R.Today;
  f.LagetAv.set(FkUser());
  f.FakturaNr = dBFaktura->NextInvoiceNo();
  if (f.FakturaNr <= 0) {
    FkTell(FkLan("¦Fikk ikke fakturanummer fra serveren, faktureringen er stoppet¦No invoice "
                 "number from the server, invoicing stopped¦Fekk ikkje fakturanummer frå "
                 "tenaren, faktureringa er stoppa¦¦"));
    return false;
  }
  if (!dBFaktura->WriteKeepLock(&f) || f.Header.RecNo <= 0) {
    FkTell(FkLan("¦Fakturaen kunne ikke lagres, faktureringen er stoppet¦The invoice could not "
                 "be stored, invoicing stopped¦Fakturaen kunne ikkje lagrast, faktureringa er "
                 "stoppa¦¦") +
           " (" + std::to_string(f.FakturaNr) + ")");
    return false;
  }
  return true;
}

// The selected orders of the invoice's customer (and, per waybill, of its
// waybill) placed on the invoice; orders invoiced before, without a
// customer or unreadable leave the selection, those of another customer
// wait for the next invoice.
void TFakturering::PlaceSelectedOrders(TFkRun& R, TFkInvoiceSums& S) {
  TFakturaRecord& f = R.F;
  TBestillingRecord& o = R.O;
  TVareRecord& v = R.V;
  std::int32_t line = -1, fp = 0;
  while (view_->NextSelectedFp(line, fp)) {
    if (!dBBestilling->ReadRecordMode2(fp, &o)) {
      Unreadable.push_back(fp);
      view_->RemoveFromSelection(line);
      continue;
    }
    CalcBestillingAmount(o);
    if (o.FakturaFp > 0) {
      ++S.InvoicedBefore;
      dBBestilling->UnlockRecord(&o);
      view_->RemoveFromSelection(line);
      continue;
    }
    // An invoice needs a customer number: an order without one stays in
    // the list, unselected, and is reported.
    if (o.KundeNr <= 0) {
      NoCustomer.push_back(fp);
      dBBestilling->UnlockRecord(&o);
      view_->RemoveFromSelection(line);
      continue;
    }
    if (S.GroupCustomer == -1) {
      TakeInvoiceHead(R, S);
    } else {
      bool other = o.KundeNr != S.GroupCustomer;
      if (perWaybill_ && (o.EdiFp != f.EdiFp || o.FraktBrevFp != f.EdiFraktbrevFp)) other = true;
      if (other) {
        dBBestilling->UnlockRecord(&o);
        continue;
      }
    }

    const bool itemFound = o.VareFp > 0 && dBVare->GetRecord(o.VareFp, &v);
    if (!itemFound) dBVare->InitRecord(&v);
    if (itemFound) AddItemCharges(R);

    const std::int32_t day = FkPeriodDay(o);
    if (day > 0) {
      if (S.FirstDay == 0 || day < S.FirstDay) S.FirstDay = day;
      if (day > S.LastDay) S.LastDay = day;
    }
    if (f.LeverandorGln > 0 && f.LeverandorGln != o.LeverandorGln) {
      f.LeverandorGln = 0;
      f.LeverandorNavn.clear();
    }
    const std::string ref = o.OrdreNr.get();
    if (!TrimText(ref).empty() && !HasText(ref, f.EdiRef.get()))
      f.EdiRef.set(f.EdiRef.get() + ref + ",");

    o.FakturaFp = f.Header.RecNo;
    o.FakturertAv.set(FkUser());
    o.FakturaNr = f.FakturaNr;
    o.FakturertDag = R.Today;
    const double kgPerUnit = itemFound ? v.KgPrEnhet : 1.0;
    o.KgPrEnhet = kgPerUnit > 0 ? kgPerUnit : 1.0;
    o.PrisEnhet = itemFound ? v.FakturaEnhet : 0;
    if (o.Kg <= 0) o.Kg = o.AntallPakket * kgPerUnit;
    if (!dBBestilling->WriteRecord(&o)) {
      // Not placed: it stays in the list, unselected, and is reported.
      dBBestilling->UnlockRecord(&o);
      Unreadable.push_back(fp);
      view_->RemoveFromSelection(line);
      continue;
    }
    ++S.Placed;
    S.Net += o.Belop;
    S.Vat += o.Belop * o.MvaProsent / 100.0;
    S.Kg += o.Kg;
    view_->DeleteLine(line);
    --line;
  }
}

// The invoice's customer, terms and references, from its first order.
void TFakturering::TakeInvoiceHead(TFkRun& R, TFkInvoiceSums& S) {
  TFakturaRecord& f = R.F;
  const TBestillingRecord& o = R.O;
  TMedlemRecord& m = R.M;
  S.GroupCustomer = o.KundeNr;
  f.KundeNr = o.KundeNr;
  f.KundeFp = o.MedlemFp;
  f.KundeNavn.set(o.KundeNavn.get());
  f.LeverandorGln = o.LeverandorGln;
  f.LeverandorNavn.set(o.LeverandorNavn.get());
  f.KundeGln = o.KundeGln;
  f.TredjeGln = o.FakturaMottakerGln;
  S.MemberFound = o.MedlemFp > 0 && dBMedlem->GetRecord(o.MedlemFp, &m);
  if (S.MemberFound) {
    f.FakturaNavn.set(TdBMedlem::GetInvoiceName(m));
    f.FakturaAdresse.set(TdBMedlem::GetInvoiceAddress(m));
    f.BetalingsFrist = m.Betalingsfrist;
    f.KundeFp = m.Header.RecNo;
    f.RegnskapKundeNr = m.ReknskapKundeNr;
  } else {
    dBMedlem->InitRecord(&m);
  }
  if (perWaybill_) {
    f.FraktbrevFp = o.FraktBrevFp;
    f.EdiFraktbrevFp = o.FraktBrevFp;
    f.FraktbrevNr = o.FraktBrevNr;
    f.VarRef.set(FkLan("¦Fraktbrev¦Invoice¦¦") + " " + std::to_string(o.FraktBrevNr));
    f.EdiFp = o.EdiFp;
    f.EdiKind = 0;
    if (o.EdiFp > 0 && dBEDI && dBEDI->RecordSize == static_cast<std::int32_t>(sizeof(TEDIRecord))) {
      auto edi = std::make_unique<TEDIRecord>();
      if (dBEDI->GetRecord(o.EdiFp, edi.get())) {
        f.EdiKind = edi->Format;
        // The EDI message's order number.
        const std::string ref = edi->OrderNo.get();
        f.EdiRef.set(ref);
        f.DeresRef.set("EDIRef=" + ref + ",");
      }
    }
  }
  S.FirstDay = S.LastDay = 0;
}

// The packaging and pallets the order's item charges for, added to the
// invoice's packaging and pallet lists.
void TFakturering::AddItemCharges(TFkRun& R) {
  const TVareRecord& v = R.V;
  const TBestillingRecord& o = R.O;
  const std::pair<std::string, bool> codes[] = {{v.Emballasje.get(), v.FakturerEmballasje != 0},
                                                {v.Emballasje2.get(), v.FakturerEmballasje2 != 0}};
  for (const auto& [code, charged] : codes) {
    if (!charged) continue;
    const std::int32_t billing = FkBillingItem(code);
    if (billing > 0) FkAddToList(R.Packaging, billing, code, RoundUpInt(o.AntallPakket), 0, o);
  }
  if (v.FakturerPalle && v.AntPrPalle > 0) {
    const std::int32_t billing = FkBillingItem(v.PalleEmballasje.get());
    if (billing > 0)
      FkAddToList(R.Pallets, billing, v.PalleEmballasje.get(), o.AntallPakket / v.AntPrPalle, 4, o);
  }
}

// The invoice finished: its packaging, pallet, fee and freight lines, its
// sums and KID, saved and shown in the overview; an invoice that received
// no order is dropped.
void TFakturering::FinishInvoice(TFkRun& R, TFkInvoiceSums& S) {
  TFakturaRecord& f = R.F;
  const std::int32_t midDay = S.FirstDay > 0 ? S.FirstDay + (S.LastDay - S.FirstDay) / 2 : 0;
  AddPackagingOrders(R.Packaging, midDay, f, S.Vat, S.Net);
  AddPackagingOrders(R.Pallets, midDay, f, S.Vat, S.Net);

  if (S.Placed == 0) {
    if (S.InvoicedBefore > 0)
      FkTell(FkLan("¦Alle bestillinger er fakturert tidligere¦All orders have been invoiced "
                   "before¦Alle bestillingar er fakturert tidlegare¦¦"));
    dBFaktura->DeleteRecordBuffer(&f, 0, 1);
    return;
  }
  if (S.InvoicedBefore > 0)
    FkTell(std::to_string(S.InvoicedBefore) +
           FkLan("¦ bestillinger er fakturert tidligere¦ orders have been invoiced before¦ "
                 "bestillingar er fakturert tidlegare¦¦"));

  // The invoice fee and the freight per kg, as the member's terms say.
  if (S.MemberFound && R.M.FakturaGebyr > 0)
    AddOwnedLine(R, S, midDay, R.Settings.FeeItemFp, 1, "¦FAKTURA GEBYR¦INVOICE FEE¦¦**", false);
  if (S.MemberFound && R.M.FraktPrKg > 0)
    AddOwnedLine(R, S, midDay, R.Settings.FreightItemFp, RoundUpInt(S.Kg), "¦FRAKT pr kg¦FREIGHT per kg¦¦**", true);

  SetFakturaSums(f, S.Net, S.Vat);
  f.Kid.set(MakeKid(AccCustomerNo(f.KundeNr, f.RegnskapKundeNr), f.FakturaNr));
  std::string lineText;
  if (dBFaktura->SaveRecord(&f, 1, lineText, 3)) {
    InvoiceFps.push_back(f.Header.RecNo);
    if (R.OverviewGrid) {
      R.OverviewGrid->AddLine(OverviewLineOf(f, R.Today, lineText), f.Header.RecNo);
      R.OverviewGrid->InvalidateRows();
    }
  } else {
    FkTell(FkLan("¦Fakturaen kunne ikke lagres¦The invoice could not be saved¦Fakturaen kunne "
                 "ikkje lagrast¦¦") +
           " " + std::to_string(f.FakturaNr));
  }
}

// A line of the invoice's own (the fee or the freight): an order of the
// item at its price, or at the member's freight price per kg.
void TFakturering::AddOwnedLine(TFkRun& R, TFkInvoiceSums& S, std::int32_t MidDay, std::int32_t ItemFp,
                                double Quantity, const char* Text, bool FreightPrice) {
  TBestillingRecord& o = R.O;
  TVareRecord& v = R.V;
  if (ItemFp <= 0 || !dBVare->GetRecord(ItemFp, &v)) return;
  FkNewOwnedOrder(o, R.F, MidDay);
  o.Antall = o.AntallPakket = o.AntallForst = Quantity;
  o.BestillingType = 0;
  o.VareTekst.set("**" + FkLan(Text));
  o.VareNr.set(v.VareNr.get());
  o.VareFlagg = 0;
  o.MvaProsent = v.MvaProsent;
  o.VareFp = v.Header.RecNo;
  o.Pris = FreightPrice ? R.M.FraktPrKg : v.PrisUt;
  CalcBestillingAmount(o);
  if (!dBBestilling->WriteRecord(&o)) return;
  S.Net += o.Belop;
  S.Vat += o.Belop * o.MvaProsent / 100.0;
}

// The orders left out of the run, named at its end.
void TFakturering::ReportLeftOut() {
  if (!NoCustomer.empty())
    FkTell(std::to_string(NoCustomer.size()) +
               FkLan("¦ bestillinger mangler kundenummer og er ikke fakturert¦ orders have no "
                     "customer number and are not invoiced¦ bestillingar manglar kundenummer og er "
                     "ikkje fakturert¦¦"),
           TMsgDlgType::Warning);
  if (!Unreadable.empty())
    FkTell(std::to_string(Unreadable.size()) +
               FkLan("¦ bestillinger kunne ikke leses eller lagres og er ikke fakturert¦ orders "
                     "could not be read or stored and are not invoiced¦ bestillingar kunne ikkje "
                     "lesast eller lagrast og er ikkje fakturert¦¦"),
           TMsgDlgType::Warning);
}

TOrdersInvoiced InvoiceOrders(QWidget* Owner, TEntityWindow* OwnerWindow,
                              const std::vector<std::int32_t>& OrderFps, bool Ask) {
  TOrdersInvoiced result;
  // The orders as the lines of a list of the run's own, never shown.
  TView orders(nullptr);
  orders.LinkSetHeader("AF10Ordre");
  for (const std::int32_t fp : OrderFps)
    if (fp > 0) orders.AddLine(std::to_string(fp), fp);
  orders.SelectAll();
  TFakturering run(Owner, OwnerWindow, &orders, false);
  run.Ask = Ask;
  result.Done = run.Run();
  result.InvoiceFps = run.InvoiceFps;
  result.InvoiceOverview = run.InvoiceOverview;
  return result;
}
