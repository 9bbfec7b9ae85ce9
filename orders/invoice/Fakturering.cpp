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

bool TFakturering::Run() {
  if (!view_ || !dBBestilling || !dBFaktura || !dBVare || !dBMedlem) return false;
  const std::string caption = owner_ ? owner_->windowTitle().toStdString() : std::string();
  if (!view_->RequireSelection(caption)) return false;
  if (Ask && UiBridge().MessageDlg(InvoiceQuestion(view_->SelectedCount()),
                                   TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;

  TFakturaExportSettings settings = ReadFakturaExportSettings();
  settings.Upload.ForgetPassword();
  const std::int32_t today = TodayDayNumber();

  // The invoice overview that receives the new invoices (its own list
  // cleared: it holds only this run's invoices).
  TEntityViewForm* overview =
      dBFaktura->CreateOverviewForm(ownerWindow_, 1002, 1, 0, today, today, "");
  TView* overviewGrid = overview ? dynamic_cast<TView*>(overview->ViewGrid()) : nullptr;
  if (overviewGrid) overviewGrid->LinkClearLines();

  TStrFpList packaging, pallets;
  packaging.SetHeader(ListColumns);
  pallets.SetHeader(ListColumns);

  std::vector<std::uint8_t> invoiceBuf(FakturaRecSize);
  std::vector<std::uint8_t> orderBuf(
      std::max<std::size_t>(sizeof(TBestillingRecord), static_cast<std::size_t>(dBBestilling->RecordSize)));
  std::vector<std::uint8_t> itemBuf(std::max<std::size_t>(sizeof(TVareRecord), static_cast<std::size_t>(dBVare->RecordSize)));
  std::vector<std::uint8_t> memberBuf(std::max<std::size_t>(sizeof(TMedlemRecord), static_cast<std::size_t>(dBMedlem ? dBMedlem->RecordSize : 0)));
  auto& f = *reinterpret_cast<TFakturaRecord*>(invoiceBuf.data());
  auto& o = *reinterpret_cast<TBestillingRecord*>(orderBuf.data());
  auto& v = *reinterpret_cast<TVareRecord*>(itemBuf.data());
  auto& m = *reinterpret_cast<TMedlemRecord*>(memberBuf.data());
  bool ok = true;

  while (view_->SelectedCount() > 0) {
    dBFaktura->InitRecord(&f);
    f.FakturaDato = today;
    f.LagetAv.set(FkUser());
    f.FakturaNr = dBFaktura->NextInvoiceNo();
    if (f.FakturaNr <= 0) {
      FkTell(FkLan("¦Fikk ikke fakturanummer fra serveren, faktureringen er stoppet¦No invoice "
                   "number from the server, invoicing stopped¦Fekk ikkje fakturanummer frå "
                   "tenaren, faktureringa er stoppa¦¦"));
      ok = false;
      break;
    }
    if (!dBFaktura->WriteKeepLock(&f) || f.Header.RecNo <= 0) {
      FkTell(FkLan("¦Fakturaen kunne ikke lagres, faktureringen er stoppet¦The invoice could not "
                   "be stored, invoicing stopped¦Fakturaen kunne ikkje lagrast, faktureringa er "
                   "stoppa¦¦") +
             " (" + std::to_string(f.FakturaNr) + ")");
      ok = false;
      break;
    }
    packaging.ClearLines();
    pallets.ClearLines();
    std::int32_t groupCustomer = -1;
    std::int32_t invoicedBefore = 0, placed = 0;
    double net = 0, vat = 0, kg = 0;
    std::int32_t firstDay = 0, lastDay = 0;
    bool memberFound = false;
    dBMedlem->InitRecord(&m);

    std::int32_t line = -1, fp = 0;
    while (view_->NextSelectedFp(line, fp)) {
      if (!dBBestilling->ReadRecordMode2(fp, &o)) {
        Unreadable.push_back(fp);
        view_->RemoveFromSelection(line);
        continue;
      }
      CalcBestillingAmount(o);
      if (o.FakturaFp > 0) {
        ++invoicedBefore;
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
      if (groupCustomer == -1) {
        groupCustomer = o.KundeNr;
        f.KundeNr = o.KundeNr;
        f.KundeFp = o.MedlemFp;
        f.KundeNavn.set(o.KundeNavn.get());
        f.LeverandorGln = o.LeverandorGln;
        f.LeverandorNavn.set(o.LeverandorNavn.get());
        f.KundeGln = o.KundeGln;
        f.TredjeGln = o.FakturaMottakerGln;
        memberFound = o.MedlemFp > 0 && dBMedlem->GetRecord(o.MedlemFp, &m);
        if (memberFound) {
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
        firstDay = lastDay = 0;
      } else {
        bool other = o.KundeNr != groupCustomer;
        if (perWaybill_ && (o.EdiFp != f.EdiFp || o.FraktBrevFp != f.EdiFraktbrevFp)) other = true;
        if (other) {
          dBBestilling->UnlockRecord(&o);
          continue;
        }
      }

      const bool itemFound = o.VareFp > 0 && dBVare->GetRecord(o.VareFp, &v);
      if (!itemFound) dBVare->InitRecord(&v);
      if (itemFound) {
        const std::pair<std::string, bool> codes[] = {{v.Emballasje.get(), v.FakturerEmballasje != 0},
                                                      {v.Emballasje2.get(), v.FakturerEmballasje2 != 0}};
        for (const auto& [code, charged] : codes) {
          if (!charged) continue;
          const std::int32_t billing = FkBillingItem(code);
          if (billing > 0) FkAddToList(packaging, billing, code, RoundUpInt(o.AntallPakket), 0, o);
        }
        if (v.FakturerPalle && v.AntPrPalle > 0) {
          const std::int32_t billing = FkBillingItem(v.PalleEmballasje.get());
          if (billing > 0)
            FkAddToList(pallets, billing, v.PalleEmballasje.get(), o.AntallPakket / v.AntPrPalle,
                        4, o);
        }
      }

      const std::int32_t day = FkPeriodDay(o);
      if (day > 0) {
        if (firstDay == 0 || day < firstDay) firstDay = day;
        if (day > lastDay) lastDay = day;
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
      o.FakturertDag = today;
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
      ++placed;
      net += o.Belop;
      vat += o.Belop * o.MvaProsent / 100.0;
      kg += o.Kg;
      view_->DeleteLine(line);
      --line;
    }

    const std::int32_t midDay = firstDay > 0 ? firstDay + (lastDay - firstDay) / 2 : 0;
    AddPackagingOrders(packaging, midDay, f, vat, net);
    AddPackagingOrders(pallets, midDay, f, vat, net);

    if (placed == 0) {
      if (invoicedBefore > 0)
        FkTell(FkLan("¦Alle bestillinger er fakturert tidligere¦All orders have been invoiced "
                     "before¦Alle bestillingar er fakturert tidlegare¦¦"));
      dBFaktura->DeleteRecordBuffer(&f, 0, 1);
      continue;
    }
    if (invoicedBefore > 0)
      FkTell(std::to_string(invoicedBefore) +
             FkLan("¦ bestillinger er fakturert tidligere¦ orders have been invoiced before¦ "
                   "bestillingar er fakturert tidlegare¦¦"));

    // The invoice fee and the freight per kg, as the member's terms say.
    auto ownedLine = [&](std::int32_t ItemFp, double Quantity, const char* Text, bool FreightPrice) {
      if (ItemFp <= 0 || !dBVare->GetRecord(ItemFp, &v)) return;
      FkNewOwnedOrder(o, f, midDay);
      o.Antall = o.AntallPakket = o.AntallForst = Quantity;
      o.BestillingType = 0;
      o.VareTekst.set("**" + FkLan(Text));
      o.VareNr.set(v.VareNr.get());
      o.VareFlagg = 0;
      o.MvaProsent = v.MvaProsent;
      o.VareFp = v.Header.RecNo;
      o.Pris = FreightPrice ? m.FraktPrKg : v.PrisUt;
      CalcBestillingAmount(o);
      if (!dBBestilling->WriteRecord(&o)) return;
      net += o.Belop;
      vat += o.Belop * o.MvaProsent / 100.0;
    };
    if (memberFound && m.FakturaGebyr > 0)
      ownedLine(settings.FeeItemFp, 1, "¦FAKTURA GEBYR¦INVOICE FEE¦¦**", false);
    if (memberFound && m.FraktPrKg > 0)
      ownedLine(settings.FreightItemFp, RoundUpInt(kg), "¦FRAKT pr kg¦FREIGHT per kg¦¦**", true);

    SetFakturaSums(f, net, vat);
    f.Kid.set(MakeKid(AccCustomerNo(f.KundeNr, f.RegnskapKundeNr), f.FakturaNr));
    std::string lineText;
    if (dBFaktura->SaveRecord(&f, 1, lineText, 3)) {
      InvoiceFps.push_back(f.Header.RecNo);
      if (overviewGrid) {
        overviewGrid->AddLine(OverviewLineOf(f, today, lineText), f.Header.RecNo);
        overviewGrid->InvalidateRows();
      }
    } else {
      FkTell(FkLan("¦Fakturaen kunne ikke lagres¦The invoice could not be saved¦Fakturaen kunne "
                   "ikkje lagrast¦¦") +
             " " + std::to_string(f.FakturaNr));
    }
  }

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

  auto* overviewWidget = dynamic_cast<QWidget*>(overview);
  if (overviewGrid) overviewGrid->SelectAll();
  if (overviewWidget) {
    if (overviewGrid && overviewGrid->LineCount() > 0) {
      overviewWidget->show();
      InvoiceOverview = overviewWidget;
    } else {
      overviewWidget->deleteLater();
    }
  }
  return ok;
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
