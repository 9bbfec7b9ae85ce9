// The direct delivery's printouts: the delivery list for the buyer's
// signature, and the product and transport labels of a line's pallets.

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/direct/DirekteLevEdit.h"
#include "pallets/direct/DirekteLevGenerate.h"
#include "products/MyVare.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/products/VareRecord.h"
#include "ui/print/Print.h"
#include "ui/forms/Felles1.h"

namespace {

// Room the signature block needs below the table, mm.
constexpr double kSignatureRoom = 20;

void Tell(const std::string& Text) { UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK); }

// One party block: the caption at 10 pt, then name, address, post number
// and place at 13 pt, from X; the Y below it.
double PartyBlock(TPrint& P, const std::string& Caption, const std::string& Name,
                  const std::string& Address, const std::string& PostNo, const std::string& Place,
                  double X, double Y, double Width) {
  P.SetFontSize(10);
  // Each print call gives the position for the next one, so a text that needs more height pushes
  // the rest of the block down.
  Y = P.PrintAt(P.LanText(Caption), 0, X, Y, Width);
  P.SetFontSize(13);
  Y = P.PrintAt(Name, 0, X, Y, Width);
  std::string address = Address;
  // The stored address can hold several lines; here they are joined by blanks and printed as one
  // text.
  for (char& c : address)
    if (c == '\r' || c == '\n') c = ' ';
  Y = P.PrintAt(TrimText(address), 0, X, Y, Width);
  // The trim removes the joining blank when the post number or the place is missing.
  Y = P.PrintAt(TrimText(PostNo + " " + Place), 0, X, Y, Width);
  return Y;
}

}  // namespace

// The parties come from the waybill and the goods from the direct delivery's own lines, so the
// waybill must have been made before the list can be printed. False means that nothing was
// finished.
bool TDirekteLevEdit::PrintDeliveryList() {
  const TDirekteLevRecord r = Current();
  auto fb = std::make_unique<TFraktBrevRecord>();
  if (r.FraktBrevFp <= 0 || !dBFraktBrev || !dBFraktBrev->GetActiveRecord(r.FraktBrevFp, fb.get())) {
    Tell(LanText("¦Fraktbrevet er ikke laget ennå (Levert)¦The consignment is not made yet "
                 "(Delivered)¦Fraktbrevet er ikkje laga enno (Levert)¦¦"));
    return false;
  }
  // The header describes five columns, and each row below gives its five values in the same order
  // with a CR between them. A column added here needs a value there.
  TStrFpList rows;
  rows.SetHeader("AS2040¦Vare¦Item¦¦\r\nIS0610¦Antall¦Count¦¦\r\nAS0816¦Enhet¦Unit¦¦\r\n"
                 "IS0816¦Kg/Enhet¦Kg/Unit¦¦\r\nIS0612¦Kg¦Kg¦¦");
  auto vare = std::make_unique<TVareRecord>();
  for (const TDirekteLevLinje& l : r.Linje) {
    // Lines without an item are unused and are left out.
    if (l.VareFp <= 0) continue;
    std::string unit;
    // The unit comes from the item's record; it stays blank when that cannot be read.
    if (dBVare && dBVare->GetActiveRecord(l.VareFp, vare.get())) unit = TrimText(vare->Enhet.get());
    // The last column is the line's total weight: 25 units of 20 kg give 500.
    rows.AddLine(TrimText(l.VareNavn.get()) + "\r" + std::to_string(l.Antall) + "\r" + unit + "\r" +
                     FloatText(2, l.KgPrEnhet) + "\r" + FloatText(1, l.Antall * l.KgPrEnhet),
                 l.VareFp);
  }
  TPrint* p = TPrint::StartReport(this, LanText("¦Leveringsseddel¦Deliverylist¦¦: ") +
                                            std::to_string(r.Header.RecId),
                                  false, DeliveryListPdf);
  if (!p) return false;
  double y = p->PrintHeader();
  // The two party blocks stand side by side with a gap of 2 between them: on a width of 180 the
  // left one covers 0 to 88 and the right one 90 to 178.
  const double half = p->PrintableWidth() / 2;
  const double left = PartyBlock(*p, "¦Levert av¦Supplier¦¦", fb->SupplierName.get(),
                                 fb->SupplierAdr.get(), fb->SupplierPostNr.get(),
                                 fb->SupplierSted.get(), 0, y, half - 2);
  const double right = PartyBlock(*p, "¦Leveres til¦Deliver to¦¦", fb->BuyerName.get(),
                                  fb->BuyerAdr.get(), fb->BuyerPostNr.get(), fb->BuyerSted.get(),
                                  half, y, half - 2);
  // The table starts below the longer block: ends at 52 and 57 put the line at 59.
  y = std::max(left, right) + 2;
  y = p->DrawLine(0, y, p->PrintableWidth(), y, 0.2) + 3;
  p->SetFontSize(10);
  y = p->PrintTable(std::to_string(rows.Count()) + p->LanText(" ¦varer. Ordrenummer¦items. Order no¦¦: ") +
                        TrimText(r.OrdreRef.get()),
                    rows, 0, y, 0, false, 0, true, false, false);
  // Keeps the signature block on one page. The new page is made first, and y then becomes the
  // position below the header printed on it.
  if (p->PrintableHeight() - y < kSignatureRoom) y = (p->NewPage(), p->PrintHeader());
  y += 4;
  p->SetFontName("Times New Roman");
  p->SetFontSize(12);
  p->SetBold(true);
  y = p->PrintAt(p->LanText("¦Mottatt¦Received¦¦:"), 0, 0, y, -1) + 3;
  y = p->PrintAt(p->LanText("¦Dato og klokkeslett¦Date and time¦¦:") + " _____________   ________", 0,
                 0, y, -1) + 3;
  p->PrintAt(p->LanText("¦Signatur¦Signature¦¦:") + " _______________________________", 0, 0, y, -1);
  p->SetBold(false);
  // A report that could not be finished is deleted here, since no window is shown that could take
  // it over.
  if (!p->FinishDoc()) {
    delete p;
    return false;
  }
  // Without a PDF name the report stays open as a window and must not be deleted here; with one
  // there is nothing to show and it is released.
  if (DeliveryListPdf.empty())
    p->show();
  else
    delete p;
  return true;
}

// Line counts from 0. Both kinds of label need the waybill, the line's waybill line and at least
// one pallet; each missing part ends in a message and false.
bool TDirekteLevEdit::PrintLineLabels(int Line, bool Transport) {
  const TDirekteLevRecord r = Current();
  if (Line < 0 || Line >= DirekteLevLines) return false;
  const TDirekteLevLinje& l = r.Linje[Line];
  auto fb = std::make_unique<TFraktBrevRecord>();
  if (!dBFraktBrev || !dBPalle || r.FraktBrevFp <= 0 ||
      !dBFraktBrev->GetActiveRecord(r.FraktBrevFp, fb.get()) || l.FraktbrevItemFp <= 0) {
    Tell("Line not ready for use");
    return false;
  }
  const std::vector<std::int32_t> pallets = DirekteLevPalletsOfWaybillLine(l.FraktbrevItemFp);
  if (pallets.empty()) {
    Tell(LanText("¦Linjen har ingen paller¦The line has no pallets¦Linja har ingen pallar¦¦"));
    return false;
  }
  // Product labels need no more than the pallets. Transport labels also take the waybill and the
  // waybill line, which is why that line is read only below this point.
  if (!Transport) return PrintPalletLabels(*dBPalle, this, pallets, LabelOutput);
  TFraktbrevItemRecord wl{};
  if (!dBFraktbrevItem || !dBFraktbrevItem->GetActiveRecord(l.FraktbrevItemFp, &wl)) {
    Tell("Line not ready for use");
    return false;
  }
  return dBFraktBrev->PrintTransportLabelsTo(this, *fb, LabelOutput, pallets, &wl, {});
}
