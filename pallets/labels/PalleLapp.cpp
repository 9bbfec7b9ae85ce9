/*
 * Draws pallet labels into a print window and sends them to a printer, a PDF file or a preview. A
 * job runs in a fixed order: construct a TPalleLapp, call StartJob, fill and print the label for
 * each pallet, then call EndJob, which finishes the document and settles who frees the label. The
 * setters store the data, and the Draw methods read it together with g_, the scaled geometry. A
 * running y moves down the page as each item is printed. Printed carries over between the labels
 * of a job and decides whether a new page must come first.
 */
#include "pallets/labels/PalleLapp.h"

#include <QPointer>

#include <cmath>
#include <memory>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "platform/barcode/Gs1Code.h"
#include "ui/print/BarcodeWidth.h"

namespace palletlabel {

const char* const kCrLf = "\r\n";

// The installation's company address: what follows the name in the
// customer text ("name#address lines").
std::string InstallationAddress() {
  // Only the first '#' ends the name; each later one becomes a line break. "Firm#Road 1#0001 Town"
  // gives "Road 1", LF, "0001 Town". Without a '#' there is no address and the result is empty.
  const std::string& text = VersionInfo.CustomerText;
  const std::size_t hash = text.find('#');
  if (hash == std::string::npos) return {};
  std::string address = text.substr(hash + 1);
  for (char& c : address)
    if (c == '#') c = '\n';
  return address;
}

// Name + CR LF + address + CR LF + post number + " " + place.
std::string AddressBlock(const std::string& Name, const std::string& Address, const std::string& PostNo,
                         const std::string& Place) {
  // Empty parts still leave their line breaks and the space behind, so the result is never empty.
  // The label's address setters pass it through CleanLines, which drops such blank lines.
  return Name + kCrLf + Address + kCrLf + PostNo + " " + Place;
}

// The text up to the first CR (or LF), and the rest after its line break.
void SplitFirstLine(const std::string& Text, std::string& First, std::string& Rest) {
  // CR LF counts as one break: in "A\r\nB" the CR is at 1, next moves from 2 to 3, and Rest is
  // "B". A break at the very end leaves Rest empty, since substr accepts a start equal to the
  // size.
  const std::size_t cr = Text.find_first_of("\r\n");
  if (cr == std::string::npos) {
    First = Text;
    Rest.clear();
    return;
  }
  First = Text.substr(0, cr);
  std::size_t next = cr + 1;
  if (Text[cr] == '\r' && next < Text.size() && Text[next] == '\n') ++next;
  Rest = Text.substr(next);
}

bool IsBlank(std::string_view Text) { return TrimText(Text).empty(); }
// Halves to the even neighbour, as the print kit rounds.
double RoundEven(double Value) { return std::nearbyint(Value); }

}  // namespace palletlabel

using namespace palletlabel;

// ---------------------------------------------------------------------------
// The label object

TPalleLapp::TPalleLapp(QWidget* Owner) {
  Print = new TPrint(Owner);
  Print->IsPreview = false;
  // Closing the preview frees the label with its window.
  QPointer<TPalleLapp> self(this);
  // The handler holds a QPointer because the window may outlive the label; the pointer turns null
  // once the label is destroyed.
  Print->OnPrintClose = [self](TPrint*, TCloseAction& Action) {
    Action = TCloseAction::Free;
    if (self && !self->Closing) {
      // Cleared so that the destructor does not delete a window that is already freeing itself.
      // The label goes through deleteLater, after control is back in the event loop, and not in
      // the middle of the window's close handling.
      self->Print = nullptr;  // the window goes by itself
      self->deleteLater();
    }
  };
  Print->UseLabelSetup(PalletLabelSetupNr, -1);
  Print->GetLabelSetup(PalletLabelSetupNr, Layout);
  const TPalletContext context = TdBPalle::CurrentContext();
  FirmaNavn = context.FirmaNavn;
  // The name falls back to the part of the customer text before the first '#'. With no '#', find
  // returns npos and substr takes the whole text.
  if (FirmaNavn.empty()) {
    const std::string& text = VersionInfo.CustomerText;
    FirmaNavn = text.substr(0, text.find('#'));
  }
  FirmaAdresse = InstallationAddress();
  SystemGs1Prefix = context.Gs1Prefix;
}

TPalleLapp::~TPalleLapp() {
  // Set before the window is touched, so that a close handler running during the teardown does not
  // schedule a second delete of this label.
  Closing = true;
  SetSystemPrinterIndex(-1);
  // Print is null here when the window closed by itself or when FinishJob let go of it as a
  // free-standing preview.
  if (Print) {
    Print->OnPrintClose = nullptr;
    delete Print;
  }
}

void TPalleLapp::SetSscc(std::int32_t Gs1Prefix, std::int32_t PalletNo) {
  if (Gs1Prefix == 0) Gs1Prefix = SystemGs1Prefix;
  PalleNr = PalletNo;
  Sscc = BuildSscc(Gs1Prefix, PalletNo);
}

void TPalleLapp::SetGtin(std::int32_t ItemGs1Prefix, std::int32_t ItemNo) {
  if (ItemGs1Prefix == 0) ItemGs1Prefix = SystemGs1Prefix;
  // Only a prefix of 0 is replaced by the system's; a negative one gives an empty GTIN. The
  // drawing code takes the empty string as the sign to leave out both the GTIN text and its
  // barcode.
  Gtin = ItemGs1Prefix > 0 && ItemNo > 0 ? BuildGtin(ItemGs1Prefix, ItemNo, false) : std::string();
}

void TPalleLapp::SetWaybill(std::int32_t Number, double DateTime) {
  WaybillNo = Number;
  // The time of day is cut off: 45000.75 is stored as 45000. A day of 0 stands for no date when
  // the labels are drawn.
  WaybillDay = static_cast<std::int32_t>(std::floor(DateTime));
}

std::string TPalleLapp::CleanLines(const std::string& Text) {
  std::string result;
  std::size_t start = 0;
  while (start <= Text.size()) {
    // CR and LF each end a line here, so a CR LF pair yields an extra empty line, which the test
    // below drops. "A, \r\n\r\nB" becomes "A", CR LF, "B".
    std::size_t end = Text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = Text.size();
    const std::string line = TrimTrailingSeps(TrimLeadingSeps(Text.substr(start, end - start)));
    if (!line.empty()) {
      if (!result.empty()) result += kCrLf;
      result += line;
    }
    // Leaving here once the end is reached keeps start within the text; a text that ends in a
    // break gets one last empty line, which adds nothing.
    if (end >= Text.size()) break;
    start = end + 1;
  }
  return result;
}

bool TPalleLapp::StartJob(const TPalletLabelOutput& Output) {
  if (!Print) return false;
  switch (Output.Channel) {
    case TPalletLabelOutput::Printer:
      Print->Document->OutputChannel = TAllBoxOutput::Printer;
      break;
    case TPalletLabelOutput::Pdf: {
      std::string full;
      Print->SetPdfFileName(Output.PdfFile, full);
      Print->Document->OutputChannel = TAllBoxOutput::Pdf;
      break;
    }
    case TPalletLabelOutput::Preview:
      Print->IsPreview = true;
      Print->Document->OutputChannel = TAllBoxOutput::Display;
      break;
  }
  // These three belong to one job. With Printed false the first label does not ask for a new page,
  // and with ssccTold_ false the user can be told again about an invalid SSCC.
  Printed = false;
  InvalidSsccCount = 0;
  ssccTold_ = false;
  return Print->StartDoc();
}

bool TPalleLapp::FinishJob() {
  if (!Print) return false;
  // PDF and preview need no more than the end of the document. Only the printer takes the longer
  // way below.
  if (Print->Document->OutputChannel != TAllBoxOutput::Printer) return Print->FinishDoc();
  // For the printer the document is ended without sending it, then sent:
  // when the printer cannot be reached the user learns why and may take
  // the preview or a PDF file of the labels instead.
  Print->Document->OutputChannel = TAllBoxOutput::Display;
  if (!Print->FinishDoc()) return false;
  // A PDF or a preview taken instead of the printer still counts as a finished job; only Cancelled
  // ends in false.
  switch (Print->PrintOrOffer(Print->parentWidget())) {
    case TPrint::TPrinterOutcome::Printed:
    case TPrint::TPrinterOutcome::SavedAsPdf:
      return true;
    case TPrint::TPrinterOutcome::Previewed: {
      // The shown preview lives on its own until its window closes; the
      // label object that the caller frees lets go of it.
      TPrint* window = Print;
      // From here the destructor leaves the window alone. The new handler captures nothing,
      // because the label will be gone by the time the user closes the preview.
      Print = nullptr;
      window->OnPrintClose = [](TPrint*, TCloseAction& Action) { Action = TCloseAction::Free; };
      return true;
    }
    case TPrint::TPrinterOutcome::Cancelled:
      break;
  }
  return false;
}

void TPalleLapp::Show() {
  if (Print) Print->show();
}

std::int32_t TPalleLapp::TGeometry::Pt(double Units) const {
  // Font sizes follow the label's width: with Ux at 0.95, Pt(16) is 15.2 and gives 15.
  return static_cast<std::int32_t>(RoundEven(Units * Ux));
}

TPalleLapp::TGeometry TPalleLapp::Geometry() const {
  // The drawing area is 95 percent of the layout, split into 100 units across and 190 down. A
  // layout 100 wide and 190 high gives Ux and Uy of 0.95. The offsets are counted in these units
  // too, so an XOffset of 2 puts L at 1.9 and the text edge X at 3.8.
  TGeometry g;
  g.W = 0.95 * Layout.Width;
  g.H = 0.95 * Layout.Height;
  g.Ux = g.W / 100;
  g.Uy = g.H / 190;
  g.L = Layout.XOffset * g.Ux;
  g.T = Layout.YOffset * g.Uy;
  g.X = g.L + 2 * g.Ux;
  return g;
}

void TPalleLapp::Rule(double Y) { Print->DrawLine(g_.L, Y, g_.L + g_.W, Y, 0.1); }

// Draws the two sides and the bottom; the top line is the first Rule of each label. Nothing here
// depends on y, so it can come last.
void TPalleLapp::Frame() {
  Print->DrawLine(g_.L, g_.T, g_.L, g_.H, 0.1);
  Print->DrawLine(g_.L + g_.W, g_.T, g_.L + g_.W, g_.H, 0.1);
  Print->DrawLine(g_.L, g_.H, g_.L + g_.W, g_.H, 0.1);
}

double TPalleLapp::BarcodeHeight(double Units) const { return RoundEven(Units * g_.Uy); }

double TPalleLapp::Gs1Barcode(const std::string& Code, const std::string& Text, double X, double Y,
                              double Height) {
  // Five units (about ten modules of a squeezed code) stay clear before
  // the right frame line: the quiet zone a scanner needs.
  const double room = g_.L + g_.W - 5 * g_.Ux - X;
  // A width of 0 leaves the code at its natural width; a positive one squeezes it. With W 95, Ux
  // 0.95, L 0 and X 1.9 the room is 95 - 4.75 - 1.9 = 88.35: a code 100 wide is squeezed to 88.35,
  // one 70 wide keeps its shape.
  const double natural = Gs1BarcodeNaturalWidth(Code, Height);
  const double width = natural > room && room > 0 ? room : 0;
  return Print->PrintGS1Barcode(Code, Text, X, Y, width, Height, ' ');
}

bool TPalleLapp::SsccValid() const {
  // The stored SSCC has 18 digits. "00" is the GS1 application identifier that must precede it, so
  // the parser sees the full 20 digits and can check them.
  if (Sscc.size() != 18) return false;
  return ParseGs1Code("00" + Sscc).Result == TBarcodeResult::Ok;
}

void TPalleLapp::TellInvalidSscc() {
  // Counts drawings, not pallets: each label is drawn twice, so one pallet with an invalid SSCC
  // adds 2. The message still comes once per job.
  ++InvalidSsccCount;
  if (ssccTold_) return;
  ssccTold_ = true;
  UiBridge().MessageDlg("SSCC Code " + Sscc + " not 18/20 digits", TMsgDlgType::Error, mbOK);
}

double TPalleLapp::SsccBarcode(double X, double Y, double Height) {
  if (!SsccValid()) {
    TellInvalidSscc();
    // Returns a position below the space the barcode would have taken, so the layout stays the
    // same without it.
    return Y + Height + 0.2;
  }
  std::string code, text;
  TPrintTables::SSCCElement(Sscc, &code, &text);
  return Gs1Barcode(code, text, X, Y, Height);
}

void TPalleLapp::PrintProductLabelTwice() {
  if (!Print) return;
  // The page break comes before a label and not after it, so a job does not end on an empty page.
  // With extra text one call makes four pages (label, addresses, label, addresses), without it
  // two.
  if (Printed) Print->NewPage();
  DrawProductLabel();
  DrawProductSecondPage();
  Print->NewPage();
  DrawProductLabel();
  DrawProductSecondPage();
  Printed = true;
}

void TPalleLapp::PrintTransportLabelTwice() {
  if (!Print) return;
  if (Printed) Print->NewPage();
  DrawTransportLabel();
  Print->NewPage();
  DrawTransportLabel();
  Printed = true;
}

void TPalleLapp::DrawProductLabel() {
  // Must run before anything is drawn: Rule, Frame, the barcode helpers and the second page all
  // read g_.
  g_ = Geometry();
  TPrint& p = *Print;
  p.SetPenWidth(static_cast<std::int32_t>(RoundEven(4 * g_.Ux)));
  double y = g_.T;
  // Company line.
  Rule(y);
  y += 3 * g_.Uy;
  p.SetFontName("ARIAL");
  p.SetFontSize(g_.Pt(16));
  p.SetBold(true);
  y = p.PrintCentered(FirmaNavn, g_.X, g_.X + g_.W, y);
  y += 3 * g_.Uy;
  Rule(y);
  y += 3 * g_.Uy;
  // Product line.
  p.SetBold(false);
  p.SetFontSize(g_.Pt(13));
  // A pallet of several items has one product line per item.
  std::string line, rest = ProductText;
  // Each pass prints one line and leaves the remainder in rest. The test comes last, so an empty
  // product text still goes through one pass.
  do {
    SplitFirstLine(std::string(rest), line, rest);
    y = p.PrintCentered(line, g_.X, g_.X + g_.W, y);
  } while (!rest.empty());
  y += 3 * g_.Uy;
  Rule(y);
  y += 3 * g_.Uy;
  p.SetFontSize(g_.Pt(11));
  // Both columns start here and move down on their own; the lower of the two ends decides where
  // the barcodes begin.
  const double top = y;

  // Left column: GTIN, SSCC, pallet number.
  double left = top;
  if (!IsBlank(Gtin)) {
    p.SetBold(false);
    left = p.PrintAt("GTIN", 0, g_.X, left, -1) + 1 * g_.Uy;
    p.SetBold(true);
    left = p.PrintAt(Gtin, 0, g_.X, left, -1) + 2.2 * g_.Uy;
  }
  p.SetBold(false);
  left = p.PrintAt("SSCC", 0, g_.X, left, -1) + 0.8 * g_.Uy;
  p.SetBold(true);
  left = p.PrintAt(Sscc, 0, g_.X, left, -1) + 2.2 * g_.Uy;
  p.SetBold(false);
  // PrintOnLine gives back the x where the caption ends, so the number can follow 1.6 units later
  // on the same line. The next y is then taken from CurrentY.
  const double after = p.PrintOnLine("PalleNr: ", g_.X, left);
  p.SetBold(true);
  p.PrintAt(IntText(PalleNr), 0, after + 1.6 * g_.Ux, left, -1);
  left = p.CurrentY + 2.2 * g_.Uy;

  // Right column: counts and weights.
  const double labelX = g_.L + g_.W / 2;
  const double valueX = labelX + 25 * g_.Ux;
  double right = top;
  // Label and value share one y; only the value's print moves the column on. Weights of 0 or less
  // get no row, while the package count is always shown.
  auto row = [&](const std::string& Label, const std::string& Value) {
    p.SetBold(false);
    p.PrintAt(Label, 0, labelX, right, -1);
    p.SetBold(true);
    right = p.PrintAt(Value, 0, valueX, right, -1) + 2.2 * g_.Uy;
  };
  row("Antall DPAK:", IntText(Packages));
  if (GrossKg > 0) row("Brutto Vekt:", FloatText(0, GrossKg) + " kg");
  if (NetKg > 0) row("Netto Vekt:", FloatText(1, NetKg) + " kg");
  if (TopLoadKg > 0) row("Maks Toplast:", FloatText(0, TopLoadKg) + " kg");
  p.SetBold(false);

  y = std::max(left, right) + 4 * g_.Uy;
  Rule(y);
  y += 4 * g_.Ux;
  const double bx = g_.L + 2 * g_.Ux;
  const double height = BarcodeHeight(29);

  // Barcode 1: GTIN, with the net weight when there is one. A pallet with
  // no GTIN (several items on it) has no item code to scan, and a weight
  // without its item is no valid code: the barcode is left out.
  std::string code, text;
  if (!IsBlank(Gtin)) {
    TPrintTables::GTINElement(Gtin, &code, &text);
    // The weight element is appended to the GTIN's code and text, so that one barcode carries
    // both.
    if (NetKg > 0) {
      std::string wcode, wtext;
      TPrintTables::NetWeightElement(&wcode, &wtext, NetKg, -1);
      code += wcode;
      text += wtext;
    }
    y = Gs1Barcode(code, text, bx, y, height) + 2.2 * g_.Uy;
  }
  // Barcode 2: the batch; a pallet with no batch has none to scan (an empty
  // batch element is no valid code).
  if (!IsBlank(BatchText)) {
    TPrintTables::BatchElement(BatchText, &code, &text);
    y = Gs1Barcode(code, text, bx, y, height) + 2.2 * g_.Uy;
  }
  // Barcode 3: the SSCC.
  SsccBarcode(bx, y, height);
  Frame();
}

void TPalleLapp::DrawProductSecondPage() {
  // Without extra text there is no second page, and the waybill number and date, which this label
  // shows only there, are not printed either.
  if (IsBlank(ExtraText)) return;
  TPrint& p = *Print;
  p.NewPage();
  p.SetPenWidth(static_cast<std::int32_t>(RoundEven(4 * g_.Ux)));
  p.SetFontName("ARIAL");
  p.SetFontSize(g_.Pt(12));
  p.SetBold(false);
  double y = g_.T + 3 * g_.Uy;
  if (WaybillNo > 0 || WaybillDay > 0) {
    Rule(y);
    y += 1;
    if (WaybillNo > 0) y = p.PrintLabelValue("¦Fraktbrev¦Consignment¦¦:", IntText(WaybillNo), g_.X, y, 30);
    if (WaybillDay > 0) y = p.PrintLabelValue("¦Dato¦date¦¦:", DateText(true, true, WaybillDay), g_.X, y, 30);
    y += 2;
  }
  // Splits at the first '|': "A|B" gives buyer A and deliver-to B, and "|B" prints only the
  // deliver-to block. Without a bar the whole text serves as both, so A is printed under each
  // caption.
  const std::size_t bar = ExtraText.find('|');
  const std::string buyer = bar == std::string::npos ? ExtraText : ExtraText.substr(0, bar);
  const std::string deliverTo = bar == std::string::npos ? ExtraText : ExtraText.substr(bar + 1);
  const double wrap = RoundEven(g_.W - g_.X - 1);
  auto block = [&](const std::string& Caption, const std::string& Text) {
    Rule(y);
    p.SetFontName("ARIAL");
    p.SetFontSize(g_.Pt(12));
    p.SetBold(false);
    y = p.PrintAt(Caption, 0, g_.X, y + 1, -1) + 1;
    std::string first, rest;
    // The first line, normally the name, is set larger than the lines after it. Trimming the rest
    // keeps a text of one line from printing an empty block.
    SplitFirstLine(Text, first, rest);
    p.SetFontSize(g_.Pt(20));
    p.SetBold(true);
    y = p.PrintWrapped(first, g_.X, y, wrap);
    rest = TrimText(rest);
    if (!rest.empty()) {
      p.SetFontSize(g_.Pt(16));
      y = p.PrintWrapped(rest, g_.X, y, wrap);
    }
    p.SetBold(false);
    y += 2;
  };
  if (!IsBlank(buyer)) block("¦KJØPER¦BUYER¦KJØPER¦¦:", buyer);
  if (!IsBlank(deliverTo)) block("¦LEVER TIL¦DELIVER TO¦LEVER TIL¦¦:", deliverTo);
}

void TPalleLapp::DrawTransportLabel() {
  g_ = Geometry();
  TPrint& p = *Print;
  p.SetPenWidth(static_cast<std::int32_t>(RoundEven(4 * g_.Ux)));
  double y = g_.T;
  Rule(y);
  y += 2.2 * g_.Uy;
  p.SetFontName("ARIAL");
  p.SetFontSize(g_.Pt(14));
  // Moves the shared y past the caption and the text. Receiver and via wrap at the label's width;
  // the sender is printed without wrapping.
  auto party = [&](const std::string& Caption, const std::string& Text, bool Wrap) {
    p.SetBold(false);
    y = p.PrintAt(Caption, 0, g_.X, y, -1);
    p.SetBold(true);
    y = Wrap ? p.PrintWrapped(Text, g_.X, y, g_.W) : p.PrintAt(Text, 0, g_.X, y, -1);
  };
  party("Fra", Sender, false);
  y += 3 * g_.Uy;
  party("Til", Receiver, true);
  y += 1.6 * g_.Uy;
  Rule(y);
  y += 2.2 * g_.Uy;
  party("Via", Via, true);
  y += 1.6 * g_.Uy;
  Rule(y);
  y += 2.2 * g_.Uy;

  p.SetFontSize(g_.Pt(13));
  p.SetBold(false);
  const double labelWidth = 42 * g_.Ux;
  auto row = [&](const std::string& Label, const std::string& Value) {
    y = p.PrintLabelValue(Label, Value, g_.X, y, labelWidth);
  };
  row("Kjøpers Ref.:", BuyerRef);
  // The extra row needs both its label and its value; either one alone prints nothing.
  if (!IsBlank(ExtraLabel) && !IsBlank(ExtraValue)) row(ExtraLabel + ":", ExtraValue);
  // A day of 1 or less counts as no date here. A number without a date leaves the part before the
  // slash empty.
  if (WaybillDay > 1 || WaybillNo > 0)
    row("Fraktbrev:", (WaybillDay > 1 ? DateText(true, true, WaybillDay) : std::string()) + " / " + IntText(WaybillNo));
  // Unlike on the product label, the three weights are printed even when they are 0.
  row("Nettovekt:", FloatText(0, NetKg) + " kg");
  row("Bruttovekt:", FloatText(0, GrossKg) + " kg");
  row("Maks Toplast:", FloatText(0, TopLoadKg) + " kg");
  // The temperature requirement only when one is given: 0 is what a
  // waybill line and a pallet without a requirement hold, as -999 is the
  // label's own "not set".
  if (TemperatureGiven()) row("Temperaturkrav:", FloatText(1, Temperature) + " C");
  row("PalleNr:", IntText(PalleNr));
  y += 3 * g_.Uy;
  y = p.PrintAt("SSCC: " + Sscc, 0, g_.X, y, -1) + 2.2 * g_.Uy;
  SsccBarcode(g_.X + 10 * g_.Ux, y, BarcodeHeight(22));
  Frame();
}

// ---------------------------------------------------------------------------
// The entry points of the pallet table

namespace palletlabel {

// Finishes the job and either frees the label (printer, PDF) or shows the
// preview (the window frees it when closed).
bool EndJob(std::unique_ptr<TPalleLapp> Lapp, const TPalletLabelOutput& Output) {
  const bool ok = Lapp->FinishJob();
  if (Output.Channel == TPalletLabelOutput::Preview) {
    Lapp->Show();
    // The label must outlive this call, because the preview's close handler frees it. On the other
    // channels the unique_ptr destroys it on return, along with the print window if it still holds
    // one.
    Lapp.release();
  }
  return ok;
}

}  // namespace palletlabel

namespace palletlabel {
TPalletLabelOutput& TouchOutput() {
  // One setting for the whole program, created on first use with the printer as its channel.
  // Callers get a copy, so a change takes effect only through the setter.
  static TPalletLabelOutput output{TPalletLabelOutput::Printer, {}};
  return output;
}
}  // namespace palletlabel

TPalletLabelOutput PalletLabelOutputForTouch() { return TouchOutput(); }
void SetPalletLabelOutputForTouch(const TPalletLabelOutput& Output) { TouchOutput() = Output; }

void FillProductLabel(TdBPalle& Palle, TPalleLapp& Lapp, const std::string& ExtraText, const TPalleRecord& Pallet) {
  // PrintPalletLabels uses one label object for all its pallets, so each field the product label
  // reads must be set here, or a value of the previous pallet would be printed.
  Lapp.SetSscc(Pallet.Gs1Prefix, Pallet.PalleNr);
  TPalletSummary summary;
  Palle.GetPalletSummary(Pallet, summary);
  Lapp.SetGtin(summary.ItemGs1Prefix, summary.ItemNo);
  Lapp.SetPackages(summary.Packages);
  Lapp.SetBatchText(summary.Batch);
  Lapp.SetNetKg(summary.NetKg);
  Lapp.SetGrossKg(summary.GrossKg);
  Lapp.SetTopLoadKg(summary.MaxTopLoadKg);
  Lapp.SetProductText(summary.ProductText);
  // Cleared first because the waybill is set only when the pallet has one and its record can be
  // read.
  Lapp.SetWaybill(0, 0);
  if (Pallet.FraktBrevFp > 0 && dBFraktBrev) {
    auto waybill = std::make_unique<TFraktBrevRecord>();
    if (dBFraktBrev->GetRecord(Pallet.FraktBrevFp, waybill.get())) Lapp.SetWaybill(waybill->FraktBrevNr, waybill->Dato);
  }
  Lapp.SetExtraText(ExtraText);
  Lapp.PrintProductLabelTwice();
}

bool PrintPalletLabels(TdBPalle& Palle, QWidget* Owner, const std::vector<std::int32_t>& PalleFps,
                       const TPalletLabelOutput& Output) {
  auto lapp = std::make_unique<TPalleLapp>(Owner);
  // On failure the unique_ptr frees the label and its print window.
  if (!lapp->StartJob(Output)) return false;
  auto pallet = std::make_unique<TPalleRecord>();
  for (const std::int32_t fp : PalleFps) {
    // A skipped pallet leaves Printed as it was, so it causes no blank page.
    if (fp <= 0 || !Palle.GetRecord(fp, pallet.get())) continue;
    FillProductLabel(Palle, *lapp, std::string(), *pallet);
  }
  return EndJob(std::move(lapp), Output);
}

bool PrintPalletLabel(TdBPalle& Palle, QWidget* Owner, const TPalleRecord& Pallet, const std::string& ExtraText,
                      const TPalletLabelOutput& Output) {
  auto lapp = std::make_unique<TPalleLapp>(Owner);
  if (!lapp->StartJob(Output)) return false;
  FillProductLabel(Palle, *lapp, ExtraText, Pallet);
  return EndJob(std::move(lapp), Output);
}

void PrintTransportLabel(TdBPalle& Palle, TPalleLapp& Lapp, std::int32_t PalleFp, double Temperature,
                         const TTransportLabelTexts& Texts) {
  auto pallet = std::make_unique<TPalleRecord>();
  Palle.GetRecord(PalleFp, pallet.get());
  // When the pallet's own temperature is 0 as well, the label leaves the row out. A value of -999
  // passes through unchanged and has the same effect.
  if (Temperature == 0) Temperature = pallet->TransportTemp;
  Lapp.SetSscc(pallet->Gs1Prefix, pallet->PalleNr);
  TPalletSummary summary;
  Palle.GetPalletSummary(*pallet, summary);
  Lapp.SetGtin(summary.ItemGs1Prefix, summary.ItemNo);
  Lapp.SetPackages(summary.Packages);
  Lapp.SetNetKg(summary.NetKg);
  Lapp.SetGrossKg(summary.GrossKg);
  Lapp.SetTopLoadKg(summary.MaxTopLoadKg);
  Lapp.SetTemperature(Temperature);
  // A blank sender name selects the company's own name and address, and the other sender texts are
  // then ignored. SetSender turns the bare LFs of that address into CR LF.
  if (IsBlank(Texts.SenderName))
    Lapp.SetSender(Lapp.FirmaNavn + kCrLf + Lapp.FirmaAdresse);
  else
    Lapp.SetSender(AddressBlock(Texts.SenderName, Texts.SenderAddress, Texts.SenderPostNo, Texts.SenderPlace));
  Lapp.SetReceiver(AddressBlock(Texts.ReceiverName, Texts.ReceiverAddress, Texts.ReceiverPostNo, Texts.ReceiverPlace));
  // With no via texts the block is only line breaks and a space, which SetVia reduces to an empty
  // string.
  Lapp.SetVia(AddressBlock(Texts.ViaName, Texts.ViaAddress, Texts.ViaPostNo, Texts.ViaPlace));
  Lapp.SetBuyerRef(Texts.BuyerRef);
  Lapp.SetExtraRow(Texts.ExtraLabel, Texts.ExtraValue);
  Lapp.SetWaybill(Texts.WaybillNo, Texts.WaybillDate);
  Lapp.PrintTransportLabelTwice();
}

bool PrintTransportLabelJob(TdBPalle& Palle, QWidget* Owner, std::int32_t PalleFp, double Temperature,
                            const TTransportLabelTexts& Texts, const TPalletLabelOutput& Output) {
  auto lapp = std::make_unique<TPalleLapp>(Owner);
  if (!lapp->StartJob(Output)) return false;
  PrintTransportLabel(Palle, *lapp, PalleFp, Temperature, Texts);
  return EndJob(std::move(lapp), Output);
}

#include "moc_PalleLapp.cpp"
