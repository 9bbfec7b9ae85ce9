// The printout of one purchase order (or price enquiry): page top, supplier
// and company blocks with the letterhead logo, the reference block, the
// information text, the lines table with its sum, and the page foot. Each
// block is a virtual operation of the order table, so that a descendant can
// replace single blocks.

#include <algorithm>
#include <cmath>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyLev.h"
#include "records/members/LevRecord.h"
#include "products/MyPO.h"
#include "products/PODefaults.h"
#include "ui/print/uPrintBase.h"

namespace {

constexpr const char* kTimes = "Times New Roman";
constexpr const char* kArial = "Arial";
constexpr const char* kLogoFile = "Logo2.bmp";
// The logo is placed 3 from the top, so with this height it ends at about 17.8, just above the
// company block that PrintRecord starts at 18. A taller logo needs that start moved down as well.
constexpr double kLogoWidth = 84.66667;
constexpr double kLogoHeight = 14.81667;
constexpr double kThin = 0.1;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Sets all three font properties on each call, so no block inherits bold or a size from the one
// before. The line height is refreshed last because PrintLines measures its rows with it.
void Font(TPrintbase& P, const char* Name, std::int32_t Size, bool Bold) {
  P.SetFontName(Name);
  P.SetFontSize(Size);
  P.SetBold(Bold);
  P.UpdateLineHeight();
}

// The amount as printed: grouped with 2 decimals; with hidden prices blank,
// or in parentheses when hidden values are shown.
std::string AmountText(double Value, bool Hide, bool ShowHidden) {
  // An empty result means that nothing is to be printed; PrintLines tests for it before it prints
  // a row amount or the sum.
  const std::string text = FloatGroupedText(2, Value);
  if (!Hide) return text;
  return ShowHidden ? "(" + text + ")" : std::string();
}

bool IsSet(const std::string& Text) { return !TrimText(Text).empty(); }

// The lines table's column edges, from the table's left edge.
struct TLineColumns {
  // Each value is the left edge of its column and so also the right limit of the column before it;
  // Right is the table's outer edge.
  double No, Qty, Unit, PartNo, Desc, Amount, Right;
};

// X shifts the first five edges, while Amount and Right are measured from the page width. With X =
// 0 and a printable width of 190, the amount column runs from 166 to 190 and the description from
// 62 to 166.
TLineColumns Columns(TPrintbase& P, double X) {
  const double w = P.PrintableWidth();
  return {X, X + 6, X + 21, X + 32, X + 62, w - 24, w};
}

// Draws the verticals and the bottom line only; the top line comes from PrintLineHeadings. It is
// called when a page's rows are done, since the height is not known earlier.
void DrawGrid(TPrintbase& P, const TLineColumns& C, double Top, double Bottom) {
  for (double x : {C.No, C.Qty, C.Unit, C.PartNo, C.Desc, C.Amount, C.Right})
    P.DrawLine(x, Top, x, Bottom, kThin);
  P.DrawLine(C.No, Bottom, C.Right, Bottom, kThin);
}

}  // namespace

// Prints the blocks from top to bottom, each one returning the Y where the next may start. Gives
// false, with nothing printed, when Print is not a TPrintbase or there is no record.
bool TdBPO::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                        bool IncludeText) {
  (void)Form;
  (void)IncludeText;
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (p == nullptr || Record == nullptr) return false;
  TPrintbase& P = *p;
  // A copy, because currency and rate are filled in below for the printout only; the caller's
  // record stays as it was.
  TPORecord r = *static_cast<const TPORecord*>(Record);

  // The supplier record: its phone, e-mail and our customer number there.
  levPhone_.clear();
  // The supplier texts are members that the later blocks read. Without clearing them, an order
  // with no supplier record would show the values of the order printed before it.
  levEMail_.clear();
  levCustomerNo_.clear();
  if (r.LevFp > 0 && dBLev != nullptr) {
    TLevRecord lev{};
    if (dBLev->GetActiveRecord(r.LevFp, &lev)) {
      levPhone_ = lev.Phone.get();
      levEMail_ = lev.EMail.get();
      levCustomerNo_ = lev.CustomerNo.get();
    }
  }
  // The currency: blank is the base currency at rate 1; orders not yet
  // sent take the currency's current rate.
  if (TrimText(r.Currency.get()).empty()) {
    r.Currency.set(dBFK != nullptr ? dBFK->GetBaseCurrency() : std::string());
    r.Rate = 1.0;
  }
  // Comes after the blank currency has been filled in, so that the rate is looked up under the
  // base currency's code and not under a blank one. Orders in other states keep the rate stored
  // with them.
  if ((r.Status == POStatusReady || r.Status == POStatusDraft || r.Status == POStatusSentOffice) &&
      dBFK != nullptr)
    r.Rate = dBFK->GetCurrencyRate(r.Currency.get());

  // The middle between the left margin and the right edge: a margin of 10 and a printable width of
  // 190 give 10 + 180 / 2 = 100. It must be set before the supplier block, which takes its width
  // from it.
  middleX_ = P.LeftMargin + (P.PrintableWidth() - P.LeftMargin) / 2;
  // Keeps the lowest 22 of the page for the foot. PrintLines breaks its pages against this value
  // and PrintFooter starts at it, so the two stay apart.
  pageBottom_ = P.PrintableHeight() - 22;

  double y = PrintPageHeader(P, r, 0);
  y = PrintAfterHeader(P, r, y);
  const double supplierBottom = PrintSupplierBlock(P, r, 2, y + 3) + 8;
  P.PrintBitmapFile(kLogoFile, middleX_ + 2, 3, kLogoWidth, kLogoHeight);
  const double companyBottom = PrintCompanyBlock(P, r, middleX_ + 2, 18) + 8;
  // The two blocks stand side by side with varying heights, so the reference block starts below
  // the longer one.
  y = std::max(supplierBottom, companyBottom);
  y = PrintReferenceBlock(P, r, y);
  y = PrintBeforeText(P, r, y);
  y = PrintInfoText(P, r, y);
  PrintLines(P, r, y);
  // The foot has a fixed place, so the Y returned by PrintLines is not needed. It is printed once,
  // after the last line, and thus carries the number of the page where the table ended.
  PrintFooter(P, r);
  return true;
}

// The program version at the right and the order number at the left share the same Y; only the
// larger order number decides where the next block starts.
double TdBPO::PrintPageHeader(TPrintbase& P, const TPORecord& R, double Y) {
  Font(P, kTimes, 9, false);
  P.PrintEndingAt(P.LanText(VersionInfo.ProgramName) + " Ver. " + VersionInfo.VersionText,
                  P.PrintableWidth() - 1.5, Y, 0);
  Font(P, kTimes, 14, true);
  const double y = P.PrintAt(P.LanText("¦PO-Nr¦PO-No¦¦ : ") + R.PONr.get(), 0, 0, Y, -1);
  P.SetBold(false);
  return y + 1;
}

// An empty place for descendants between page top and supplier block; returning Y unchanged means
// that it takes no room.
double TdBPO::PrintAfterHeader(TPrintbase& P, const TPORecord& R, double Y) {
  (void)P;
  (void)R;
  return Y;
}

double TdBPO::PrintNextPageHeader(TPrintbase& P, const TPORecord& R, double Y) {
  Font(P, kTimes, 9, false);
  P.PrintEndingAt(P.LanText(VersionInfo.ProgramName) + " Ver. " + VersionInfo.VersionText,
                  P.PrintableWidth() - 1.5, Y, 0);
  Font(P, kTimes, 14, true);
  const std::string text = P.LanText("¦PO-Nr¦PO-No¦¦ : ") + R.PONr.get();
  const double bottom = P.PrintAt(text, 0, 1, Y + 0.5, -1);
  // The text starts at 1 and the frame is 2 wider than the text, which leaves 1 free on each side.
  // The width must be measured while the 14 point bold font is still set.
  P.DrawRectXY(0, Y, P.TextWidthMm(text) + 2, bottom + 0.5);
  P.SetBold(false);
  return bottom + 1.5;
}

double TdBPO::PrintSupplierBlock(TPrintbase& P, const TPORecord& R, double X, double Y) {
  // With the middle at 100 and X = 2 the width is 94, so the text ends at 96, well before the
  // company block at 102.
  const double width = middleX_ - X - 4;
  Font(P, kTimes, 14, true);
  double y = P.PrintAt(R.LevName.get(), 0, X, Y, width);
  Font(P, kTimes, 12, false);
  // A blank address, phone or e-mail is skipped without moving y, so no empty lines appear.
  if (IsSet(R.LevAdr.get())) y = P.PrintWrapped(R.LevAdr.get(), X, y, width);
  y += 1;
  Font(P, kTimes, 10, false);
  if (IsSet(levPhone_)) y = P.PrintAt(levPhone_, 0, X, y, width);
  if (IsSet(levEMail_)) y = P.PrintAt(levEMail_, 0, X, y, width);
  return y;
}

double TdBPO::PrintCompanyBlock(TPrintbase& P, const TPORecord& R, double X, double Y) {
  const double width = P.PrintableWidth() - X;
  Font(P, kTimes, 14, true);
  double y = P.PrintAt(R.CompanyName.get(), 0, X, Y, width);
  Font(P, kTimes, 12, false);
  if (IsSet(R.CompanyAdr.get())) y = P.PrintWrapped(R.CompanyAdr.get(), X, y, width);
  y += 2;
  Font(P, kTimes, 11, false);
  // The label leaves y alone and the value moves it on, so both stand on one line and the next row
  // follows below. The font is the one set before the call.
  const auto row = [&](const char* Label, const std::string& Value, double ValueColumn) {
    P.PrintAt(P.LanText(Label) + ": ", 0, X, y, -1);
    y = P.PrintAt(Value, 0, X + ValueColumn, y, width - ValueColumn);
  };
  // An order without its own organisation number prints the one from the defaults.
  const std::string org = IsSet(R.OrgNr.get()) ? R.OrgNr.get() : PODefaults.OrgNr;
  row("¦Org.Nr¦Org.No¦¦", org, 20);
  row("¦Tlf¦Tel¦¦", R.OurTlf.get(), 20);
  row("¦EPost¦EMail¦¦", R.OurEMail.get(), 20);
  row("¦KundeNr.¦CustomerNo.¦¦", levCustomerNo_, 20);
  Font(P, kTimes, 10, false);
  y += 2;
  const auto day = [&](const char* Label, std::int32_t Day) {
    // A day of 0 or less is not set, and its row is left out. The block's height therefore depends
    // on how far the order has come.
    if (Day > 0) row(Label, DateText(true, true, static_cast<double>(Day)), 30);
  };
  day("¦Klar til sending¦Ready to send¦¦", R.ReadyDay);
  day("¦Sendt til kontor¦Sent to office¦¦", R.SentOfficeDay);
  day("¦Sendt til leverandør¦Sent to supplier¦¦", R.SentSupplierDay);
  day("¦Mottatt¦Received¦¦", R.ReceivedDay);
  return y;
}

// Prints the texts first and the frame last, because the row heights follow from the longest cell.
double TdBPO::PrintReferenceBlock(TPrintbase& P, const TPORecord& R, double Y) {
  const double w = P.PrintableWidth();
  const double unitX = w * 0.5;
  const double timeX = w * 0.75;
  const double half = w * 0.5;

  // First row: references and date; unit and department; delivery time.
  Font(P, kArial, 7, false);
  P.PrintAt(P.LanText("¦Enhet¦Unit"), 0, unitX + 1, Y + 0.3, -1);
  P.PrintAt(P.LanText("¦Leverings Tid¦Delivery Time"), 0, timeX + 1, Y + 0.3, -1);
  Font(P, kTimes, 12, false);
  double y = Y + 1;
  const auto ref = [&](const char* Label, const std::string& Value) {
    y = P.PrintLabelValue(P.LanText(Label), Value, 1, y, 19);
  };
  ref("¦Din Ref¦Your Ref¦¦: ", R.LevRef.get());
  ref("¦Vår Ref¦Our Ref¦¦: ", R.OurRef.get());
  // The fraction of the order date is dropped: 45000.75 is printed as day 45000.
  ref("¦Dato¦Date¦¦: ", DateText(true, true, std::floor(R.OrderDate)));
  Font(P, kTimes, 12, false);
  double unitY = P.PrintAt(R.Enhet.get(), 0, unitX + 1, Y + 4, timeX - unitX - 2);
  unitY = PrintDepartment(P, R, unitX + 1, unitY);
  Font(P, kTimes, 12, false);
  const double timeY = P.PrintAt(R.DeliveryTime.get(), 0, timeX + 1, Y + 4, w - timeX - 2);
  // The lowest of the three cells ends the first row: bottoms of 80, 76 and 84 put the dividing
  // line at 85.
  const double row1 = std::max({y, unitY, timeY}) + 1;

  // Second row: delivery-to and invoice-to, name and address.
  Font(P, kTimes, 12, true);
  P.PrintAt(P.LanText("¦Leverings Adresse¦Delivery Address"), 0, 1, row1 + 0.5, -1);
  double leftY = P.PrintAt(P.LanText("¦Faktura Adresse¦Invoice Address"), 0, half + 1, row1 + 0.5, -1);
  Font(P, kTimes, 12, false);
  // Name and address are joined by a line break and wrapped as one text, and both columns start at
  // the same leftY.
  const double delivery =
      P.PrintWrapped(R.DeliverToName.get() + "\r\n" + R.DeliverToAdr.get(), 1, leftY, half - 2);
  double invoice =
      P.PrintWrapped(R.InvoiceToName.get() + "\r\n" + R.InvoiceToAdr.get(), half + 1, leftY, half - 2);
  if (IsSet(R.InvoiceEMail.get()))
    invoice = P.PrintLabelValue(P.LanText("¦Faktura¦Invoice¦¦: "), R.InvoiceEMail.get(), half + 1,
                                invoice, -1);
  const double bottom = std::max(delivery, invoice) + 1;

  // The frame and the cells.
  P.DrawLine(0, Y, w, Y, kThin);
  P.DrawLine(0, row1, w, row1, kThin);
  P.DrawLine(0, bottom, w, bottom, kThin);
  P.DrawLine(0, Y, 0, bottom, kThin);
  P.DrawLine(w, Y, w, bottom, kThin);
  P.DrawLine(unitX, Y, unitX, row1, kThin);
  P.DrawLine(timeX, Y, timeX, row1, kThin);
  P.DrawLine(half, row1, half, bottom, kThin);
  return bottom + 2;
}

// A blank code prints nothing and returns Y unchanged; a code that is not found still prints the
// label, with an empty text.
double TdBPO::PrintDepartment(TPrintbase& P, const TPORecord& R, double X, double Y) {
  const std::string code = Utf8Left(TrimText(R.Department.get()), 30);
  if (code.empty()) return Y;
  std::string text;
  if (dBFK != nullptr) {
    TFKRecord fk{};
    if (dBFK->GetCode("AD", code, &fk)) text = fk.Name.get();
  }
  return P.PrintLabelValue(P.LanText("¦Avdeling¦Department¦¦") + " ", text, X, Y, -1);
}

double TdBPO::PrintBeforeText(TPrintbase& P, const TPORecord& R, double Y) {
  (void)P;
  (void)R;
  return Y;
}

double TdBPO::PrintInfoText(TPrintbase& P, const TPORecord& R, double Y) {
  const std::string text = ZText(R.Info);
  // A text of five characters or fewer is taken as none, and then neither text nor frame is
  // printed.
  if (Utf8Length(text) <= 5) return Y;
  const std::int32_t size = R.InfoFontSize >= 1 && R.InfoFontSize <= 200 ? R.InfoFontSize : 13;
  Font(P, kTimes, size, false);
  // The colour is kept as 0xRRGGBB; white would not show on the page.
  const std::uint32_t rgb = static_cast<std::uint32_t>(R.InfoColor) & 0xFFFFFFu;
  // Only the lower 24 bits count, so a stored -1 gives white and is printed black, while 0xFF0000
  // becomes the opaque 0xFFFF0000.
  const TColorValue colour = rgb == kWhite ? RgbColor(0, 0, 0) : (0xFF000000u | rgb);
  const TColorValue old = P.SetFontColor(colour);
  const double w = P.PrintableWidth();
  const double bottom = P.PrintWrapped(text, 1, Y + 1, w - 2) + 1;
  // Put back before the next block, or the lines table would be printed in the colour of the
  // information text.
  P.SetFontColor(old);
  P.DrawRectXY(0, Y, w, bottom);
  return bottom + 0.1;
}

// The order's currency serves as the heading of the amount column. The method must end with the
// small regular font, since PrintLines prints and measures its rows with it.
double TdBPO::PrintLineHeadings(TPrintbase& P, const TPORecord& R, double X, double Y) {
  const TLineColumns c = Columns(P, X);
  Font(P, kArial, 10, true);
  P.DrawLine(c.No, Y, c.Right, Y, kThin);
  const double y = Y + 0.5;
  P.PrintClipped(P.LanText("¦Nr¦No"), c.No + 0.5, y, c.Qty);
  P.PrintClipped(P.LanText("¦Ant.¦Quant"), c.Qty + 0.5, y, c.Unit);
  P.PrintClipped(P.LanText("¦En.¦Unit"), c.Unit + 0.5, y, c.PartNo);
  P.PrintClipped(P.LanText("¦Vare Nr¦Item No"), c.PartNo + 0.5, y, c.Desc);
  P.PrintClipped(P.LanText("¦Beskrivelse¦Description"), c.Desc + 0.5, y, c.Amount);
  const double next = P.PrintEndingAt(R.Currency.get(), c.Right - 1, y, 0);
  P.DrawLine(c.No, next + 0.3, c.Right, next + 0.3, kThin);
  Font(P, kArial, 8, false);
  return next + 0.8;
}

double TdBPO::PrintLines(TPrintbase& P, const TPORecord& R, double Y) {
  const std::int32_t orderFp = HeaderRecNo(&R);
  // An order that is not stored, or that has no lines, gets neither headings nor sum, and Y is
  // returned unchanged.
  if (orderFp <= 0 || dBPOItem == nullptr) return Y;
  TStrFpList list;
  if (!dBPOItem->ListLines(orderFp, "R", list) || list.Count() == 0) return Y;

  const TLineColumns c = Columns(P, 0);
  double top = Y;
  double y = PrintLineHeadings(P, R, 0, Y);
  const bool hide = R.HidePrices != 0;
  std::int32_t rowNo = 0;
  for (std::int32_t row = 0; row < list.Count(); ++row) {
    const std::int32_t fp = list.GetFp(row);
    if (fp <= 0) continue;
    TPOItemRecord line{};
    if (!dBPOItem->GetActiveRecord(fp, &line)) continue;
    std::string info;
    P.WrapText(line.Info.get(), info, c.Amount - c.Desc - 1);
    const std::int32_t infoLines = IsSet(info) ? LineCountOf(info) : 0;
    // One line for the name plus the wrapped information: two information lines at a line height
    // of 3.5 need 10.5.
    const double need = (infoLines + 1) * P.LineHeight();
    // Tested before anything of the row is printed, so the name and its information stay on one
    // page. The full page's grid is closed first; after that, top and y belong to the new page.
    if (y + need > pageBottom_) {
      DrawGrid(P, c, top, y);
      P.NewPage();
      top = PrintNextPageHeader(P, R, 0);
      y = PrintLineHeadings(P, R, 0, top);
    }
    // Counted only after the record was read, so skipped lines leave no gap in the printed
    // numbers.
    ++rowNo;
    P.PrintClipped(std::to_string(rowNo), c.No + 0.5, y, c.Qty);
    P.PrintClipped(std::to_string(line.Ordered), c.Qty + 0.5, y, c.Unit);
    P.PrintClipped(line.Unit.get(), c.Unit + 0.5, y, c.PartNo);
    P.PrintClipped(line.PartNo.get(), c.PartNo + 0.5, y, c.Desc);
    double refX = c.Amount - 0.5;
    if (line.VareFp > 0) {
      P.PrintEndingAt(" (Ref:" + std::to_string(line.VareFp) + ")", c.Amount - 0.5, y, 0);
      // The reference is printed before the name, since the position it leaves in CurrentX becomes
      // the right limit where the name is clipped.
      refX = P.CurrentX;
    }
    double nameBottom = P.PrintClipped(line.Name.get(), c.Desc + 0.5, y, refX);
    double price = line.Price;
    // The price is converted before it is multiplied, so the amount is in the order's currency: 3
    // pieces at a converted 12.50 give 37.50. Without the code table the line's price is used as
    // it is.
    if (dBFK != nullptr) price = dBFK->ConvertCurrency(line.Currency.get(), R.Currency.get(), price);
    const std::string amount = AmountText(line.Ordered * price, hide, ShowHiddenValues);
    if (!amount.empty()) P.PrintEndingAt(amount, c.Right - 1, y, 0);
    if (infoLines > 0) nameBottom = P.PrintAt(info, 0, c.Desc + 0.5, nameBottom, -1);
    y = nameBottom + 2;
  }
  DrawGrid(P, c, top, y);
  // The order sum under the amount column, framed on three sides.
  const std::string sum = AmountText(R.OrderSum, hide, ShowHiddenValues);
  // Bold is set before the line height is read for the frame. The sum is the order's stored
  // OrderSum and is not added up from the rows; the frame is drawn even when the sum is hidden.
  Font(P, kArial, 8, true);
  const double sumBottom = y + P.LineHeight() + 1;
  if (!sum.empty()) P.PrintEndingAt(sum, c.Right - 1, y + 0.5, 0);
  P.DrawLine(c.Amount, y, c.Amount, sumBottom, kThin);
  P.DrawLine(c.Right, y, c.Right, sumBottom, kThin);
  P.DrawLine(c.Amount, sumBottom, c.Right, sumBottom, kThin);
  P.SetBold(false);
  return sumBottom + 1;
}

// Starts at the bottom limit set in PrintRecord; the order's message follows on the line below the
// page number.
void TdBPO::PrintFooter(TPrintbase& P, const TPORecord& R) {
  Font(P, kTimes, 12, false);
  const double y = P.PrintAt(P.LanText("¦Side¦Page¦¦ ") + std::to_string(P.PageNo) +
                                 P.LanText(" - PO ¦Nr¦No¦¦ : ") + R.PONr.get(),
                             0, 0, pageBottom_, -1);
  P.PrintAt(R.Message.get(), 0, 0, y, -1);
}
