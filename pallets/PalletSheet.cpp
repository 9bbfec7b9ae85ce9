// The pallet sheet: the full printout of one pallet with its SSCC barcode,
// its data in two columns and its lines as a table.

#include <string>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/MyPalle.h"
#include "platform/barcode/Gs1Code.h"
#include "ui/print/PrintDialogs.h"
#include "ui/forms/Felles1.h"

namespace {

// The left column's wrapped remark is 99 wide from 3, so it ends at 102 and leaves 8 before the
// right column at 110. Change one of these figures only together with the others.
constexpr double kLeftX = 3;
constexpr double kRightX = 110;
constexpr double kLabelWidth = 36;

std::string TempText(double Degrees) { return FloatText(1, Degrees) + " grader"; }

std::string TempWithTime(double Degrees, double At) {
  return TempText(Degrees) + ", (" + DateText(false, true, At) + ")";
}

}  // namespace

// Passes two gates: SSCCElement has to make an element string of the SSCC, and ParseGs1Code has to
// accept it. Code may be null and is set only on success; Text is handed straight to SSCCElement,
// so a caller should use it only when the result is true.
bool PalletSsccDrawable(const std::string& Sscc, std::string* Code, std::string* Text) {
  std::string code;
  if (!TPrintTables::SSCCElement(Sscc, &code, Text)) return false;
  // The check digit is ours to verify before anything is drawn.
  if (ParseGs1Code(code).Result != TBarcodeResult::Ok) return false;
  if (Code) *Code = code;
  return true;
}

void TdBPalle::PrintPalletSheet(TEntityWindow*, TEntityPrint* Print, const TPalleRecord& Palle) {
  TPrint* p = PrintOf(Print);
  if (!p) return;
  p->Title = p->LanText("¦PALLE¦PALLET¦PALLE¦¦ " + std::to_string(Palle.PalleNr));
  const double y0 = p->PrintHeader();

  std::int32_t packages = 0;
  double kg = 0;
  GetPalletKgAndBoxes(Palle, packages, kg);

  const std::string sscc = Sscc(Palle);
  std::string code, text;
  // A refused SSCC costs the sheet its barcode and brings up a message; printing goes on, and the
  // number still appears as text below.
  if (PalletSsccDrawable(sscc, &code, &text))
    p->PrintGS1Barcode(code, text, 140, y0, 0, 16, ' ');
  else
    UiBridge().MessageDlg("SSCC Code " + sscc + " not 18/20 digits", TMsgDlgType::Error, mbOK);

  p->SetFontSize(20);
  p->SetBold(false);
  double y = p->PrintLabelValue(p->LanText("¦PalleNr¦PalletNo¦PalleNr¦¦"),
                                std::to_string(Palle.PalleNr), kLeftX, y0, kLabelWidth);
  y = p->PrintLabelValue("SSCC", sscc, kLeftX, y, kLabelWidth);

  p->SetFontSize(12);
  const double top = y + 5;
  // Y is taken by reference and moved on by each row, so the two columns run down the page with a
  // cursor each.
  auto row = [&](double X, double& Y, const char* Label, const std::string& Value) {
    Y = p->PrintLabelValue(p->LanText(Label), Value, X, Y, kLabelWidth);
  };
  double left = top;
  row(kLeftX, left, "¦Laget¦Created¦Laga¦¦", DateText(false, true, Palle.DatoLaget));
  // A send date of 1 or less counts as not sent, and the row is left out.
  if (Palle.DatoSendt > 1) row(kLeftX, left, "¦Sendt¦Sent¦Sendt¦¦", DateText(false, true, Palle.DatoSendt));
  row(kLeftX, left, "¦Dager holdbar¦Usable days¦Dagar holdbar¦¦", std::to_string(Palle.DagerHoldbar));
  row(kLeftX, left, "¦Kg¦Kg¦Kg¦¦", FloatText(1, kg));
  row(kLeftX, left, "¦Kasser¦Boxes¦Kassar¦¦", std::to_string(packages));
  row(kLeftX, left, "¦Palle¦Pallet¦Palle¦¦", p->LanText(PalletTypeText(Palle.PalleType)));
  row(kLeftX, left, "¦Pakkeri¦Packery¦Pakkeri¦¦", Palle.Pakkeri.get());
  left = p->PrintCheckBox(p->LanText("¦Halvfakbrikat¦Unfinished¦¦"), Palle.Halvfabrikat != 0, 39, left);
  left = p->PrintWrapped(Palle.Merknad.get(), kLeftX, left + 2, 99);

  double right = top;
  row(kRightX, right, "¦Spor¦Track¦Spor¦¦", Palle.Spor.get());
  row(kRightX, right, "¦Anbefalt temp¦Recommended temp¦Anbegalt temp¦¦", TempText(Palle.TransportTemp));
  row(kRightX, right, "¦Temperatur inn¦Temperature In¦Temperatur inn¦¦",
      TempWithTime(Palle.TempInn, Palle.TempInnTid));
  row(kRightX, right, "¦Temperatur ut¦Temperature out¦Temperatur ut¦¦",
      TempWithTime(Palle.TempUt, Palle.TempUtTid));
  row(kRightX, right, "¦Kontroll¦Control¦Kontroll¦¦",
      TempWithTime(Palle.TempKontroll, Palle.TempKontrollTid));
  right += 2;
  row(kRightX, right, "¦Tur No¦Car No¦Tur Nr¦¦", Palle.TurNr.get());
  row(kRightX, right, "¦Transp.Fakt¦Transp.Invoice¦Transp.Fakt¦¦", Palle.TranspFaktRef.get());
  right += 2;
  right = p->PrintWrapped(Palle.PosHistorikk.get(), kRightX, right, p->PrintableWidth() - kRightX);

  // The table has to clear the longer column: with left at 120 and right at 95 it starts at 125.
  y = left > right ? left : right;
  p->SetFontSize(10);
  TStrFpList lines;
  // The lines are fetched by the pallet's record number, so a pallet not yet stored, or one
  // without lines, ends the sheet here with no table.
  if (dBPalleItem && Palle.Header.RecNo > 0 &&
      dBPalleItem->RequestList(PalleItemView::PrintColumns, PalleItemView::PrintColumns, 1,
                               Palle.Header.RecNo, 0, 0, "", lines, false) &&
      lines.Count() > 0)
    p->PrintTable("", lines, kLeftX, y + 5, 0, false, 0, true, false, true);
}
