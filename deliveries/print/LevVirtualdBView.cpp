/*
 * Holds one delivery as a set of numbered label records and draws them as small labels, big labels
 * or full pages. SetLabels must run first: it copies the delivery once per label, puts the label
 * number in the record number and moves the delivery's own number to the third link key. The
 * drawing methods then work from one such copy plus the public settings, such as the layout number
 * and pallet mode. Both drawing paths take the "n/total" count from TotalOf and the bar code from
 * CrateLabelCode, so the two kinds of label agree.
 */
#include "deliveries/print/LevVirtualdBView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "ui/print/Print.h"

namespace {

// The font loops stop here, whatever the label's size.
constexpr int kLargestFont = 400;
// At this size the text is printed even if it is still too wide.
constexpr int kSmallestFont = 6;

std::string Lan(std::string_view Text) { return LanString(CurrentLan, Text); }

TLeveringRecord LabelOf(const void* Record) {
  TLeveringRecord r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

std::string DateOf(double Day) { return Day > 0 ? DateText(true, true, Day) : std::string(); }

// The largest size from Start down to the smallest at which Text fits Width.
void ShrinkToFit(TPrint& P, const std::string& Text, int Start, double Width) {
  // The start size may be scaled down from the design, so it is brought into range before the loop
  // counts down from it.
  int size = std::clamp(Start, kSmallestFont, kLargestFont);
  P.SetFontSize(size);
  while (size > kSmallestFont && P.TextWidthMm(Text) > Width) P.SetFontSize(--size);
}

}  // namespace

TLevVirtualdBView::TLevVirtualdBView(TEntityWindow* Owner, std::int32_t ARecordSize,
                                     std::string_view TableName)
    : TVirtualdBView(Owner, TableName, ARecordSize) {}

void TLevVirtualdBView::SetLabels(const TLeveringRecord& Delivery, std::int32_t Count) {
  // labels_ still holds the count of the previous run here, so it must be reset after this loop
  // and not before.
  for (std::int32_t n = 1; n <= labels_; ++n) DeleteRecord(n, 0, 0, 1, "");
  labels_ = 0;
  for (std::int32_t n = 1; n <= Count; ++n) {
    TLeveringRecord label = Delivery;
    label.Header.RecNo = n;
    label.Header.LinkKey3 = Delivery.Header.RecNo;
    label.Header.Flags = 1;
    // Entry n exists once n - 1 labels are there: append, then it is n.
    TLeveringRecord blank = label;
    // Record number 0 makes WriteRecord append, and the number given is read back from blank. The
    // second write then stores the label under that number.
    blank.Header.RecNo = 0;
    if (!WriteRecord(&blank)) break;
    if (blank.Header.RecNo != n) {
      label.Header.RecNo = blank.Header.RecNo;
    }
    WriteRecord(&label);
    labels_ = n;
  }
}

std::int32_t TLevVirtualdBView::CrateCount(double Crates) {
  // The small amount taken off keeps rounding noise from adding a crate: 12.0000000001 gives 12,
  // while 12.5 gives 13. Zero and negative counts give 0.
  return Crates > 0 ? static_cast<std::int32_t>(std::ceil(Crates - 1e-9)) : 0;
}

std::int32_t TLevVirtualdBView::TotalOf(const TLeveringRecord& Label) const {
  return PalletMode ? PalletCount : CrateCount(Label.AntKasser);
}

// Uses LinkKey3 for the delivery, since the record number of a label is its own number. Label 7
// ends in "920007"; from 10000 on the label number simply grows longer.
std::string TLevVirtualdBView::CrateLabelCode(const TLeveringRecord& Label) const {
  std::string code;
  MakeRecordBarcode("01", Label.Header.LinkKey3, code);
  char crate[16];
  std::snprintf(crate, sizeof crate, "%04d", static_cast<int>(std::max(Label.Header.RecNo, 0)));
  return code + "92" + crate;
}

void TLevVirtualdBView::FullPrintCaption(std::int32_t N, std::string& Caption) {
  switch (N) {
    case 1: Caption = "A4 Ark til hver kasse"; break;
    case 2: Caption = "A4 page for each box"; break;
    case 3: Caption = "A4 Ark til kvar kasse"; break;
    default: Caption.clear();
  }
}

bool TLevVirtualdBView::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  if (Record == nullptr) return false;
  const TLeveringRecord r = LabelOf(Record);
  Title = r.Undergruppe.get();
  Body = DateOf(r.LeveringsDato) + "\r\n" + r.ProdusentNavn.get() + "\r\nMed.Nr: " +
         std::to_string(r.MedlemNr) + "\r\nKasse : " + LabelText + "\r\nLev.Nr: " +
         std::to_string(r.LeveringNr);
  return true;
}

void TLevVirtualdBView::DrawLabel(TEntityWindow*, TEntityPrint* Print, const void* Record, double X,
                                  double Y, double W, double H, bool& Handled) {
  auto* p = dynamic_cast<TPrint*>(Print);
  if (p == nullptr || Record == nullptr) return;
  // Set only once the printer and the record are known to be usable; before that the caller's
  // value stands.
  Handled = true;
  const TLeveringRecord r = LabelOf(Record);
  ::LabelLayout layout;
  // The member LabelLayout is the layout number; it hides the type of the same name, which is why
  // the variable is declared with "::".
  p->GetLabelSetup(LabelLayout, layout);
  const std::string number = std::to_string(r.LeveringNr);
  if (NumberLabel) {
    // The delivery number alone, grown from 66 pt while it fits the label.
    p->SetFontName("Arial");
    int size = 66;
    p->SetFontSize(size);
    const double maxW = layout.Width - layout.XOffset - 1, maxH = layout.Height - layout.YOffset;
    while (size < kLargestFont && p->TextWidthMm(number) < maxW && p->TextHeightMm(number) < maxH)
      p->SetFontSize(++size);
    // The loop stops at the first size that no longer fits, so one step back gives the last that
    // did. At 66 there is no step back, even if the number is too wide.
    if (size > 66) p->SetFontSize(--size);
    p->PrintAt(number, 0, X, Y, 0);
    p->NewPageUncounted();
  }
  p->SetFontName("Times New Roman");
  p->SetFontSize(layout.FontSize > 0 ? layout.FontSize : 12);
  p->SetBold(false);
  double y = Y;
  // The position is not advanced, so the count stands at the right on the same line as the
  // variety.
  p->PrintEndingAt(std::to_string(r.Header.RecNo) + "/" + std::to_string(TotalOf(r)), X + W - 5, y,
                   0);
  p->SetBold(true);
  y = p->PrintClipped(r.Undergruppe.get(), X, y, X + W);
  p->SetBold(false);
  y = p->PrintClipped(Lan("¦Levering¦Delivery¦¦") + " " + number + "   " + DateOf(r.LeveringsDato), X,
                      y, X + W);
  p->SetBold(true);
  y = p->PrintClipped(std::to_string(r.MedlemNr) + " " + r.ProdusentNavn.get(), X, y, X + W);
  p->SetBold(false);
  const double mid = X + W / 2, bottom = Y + H;
  y = p->PrintClipped(r.SalgsOrg.get(), mid, y, X + W);
  if (r.Okologisk) y = p->PrintClipped(Lan("¦Økologisk¦Ecological¦¦"), mid, y, X + W);
  // The optional lines are printed only while a whole line still fits above the bottom edge of the
  // label box.
  if (!StrIsBlank(r.Klassifisering.get()) && y + p->LineHeight() <= bottom)
    y = p->PrintClipped(r.Klassifisering.get(), mid, y, X + W);
  if (SystemId == 20002 && y + p->LineHeight() <= bottom) p->PrintClipped(r.Enhet.get(), mid, y, X + W);
  p->PrintGS1Barcode(CrateLabelCode(r), "", X + W - 54, bottom - 16, 0, 15, ' ');
}

bool TLevVirtualdBView::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                                    bool) {
  auto* p = dynamic_cast<TPrint*>(Print);
  if (p == nullptr || Record == nullptr) return false;
  const TLeveringRecord r = LabelOf(Record);
  ::LabelLayout layout;
  double scaleFont = 1, scalePos = 1;
  // The design is made for a page of 220 x 290. A big label 110 wide and 145 high gives 0.5 for
  // both scales, so the 180 pt member number prints at 90 pt. Other layouts, or a set-up that
  // cannot be read, keep scale 1.
  if (LabelLayout == BigLabelLayout && p->GetLabelSetup(LabelLayout, layout)) {
    scaleFont = layout.Width / 220.0;
    scalePos = layout.Height / 290.0;
  }
  const auto font = [&](int Size) {
    p->SetFontSize(std::clamp(static_cast<int>(std::lround(Size * scaleFont)), kSmallestFont,
                              kLargestFont));
  };
  const double width = p->PrintableWidth();
  p->SetFontName("Arial");
  p->SetBold(false);
  // A label or page of its own: the design starts at its top.
  double y = 0;
  font(180);
  y = p->PrintAt(std::to_string(r.MedlemNr), 0, 0, y, 0);
  font(50);
  y = p->PrintAt(r.ProdusentNavn.get(), 0, 0, y, 0);
  font(66);
  y = p->PrintAt(r.Undergruppe.get(), 0, 0, y, 0);
  if (!StrIsBlank(r.Klassifisering.get()) && UsesClassification) {
    font(66);
    y = p->PrintAt(r.Klassifisering.get(), 0, 0, y, 0);
  }
  font(50);
  std::string date = DateOf(r.LeveringsDato);
  if (r.Okologisk) date += "   " + Lan("¦Økologisk¦Ecological¦¦");
  y = p->PrintAt(date, 0, 0, y, 0);
  const std::string nr = "Nr: " + std::to_string(r.LeveringNr);
  // The delivery number and the count are shrunk to the page width after scaling; the lines above
  // them keep their scaled size.
  ShrinkToFit(*p, nr, static_cast<int>(std::lround(80 * scaleFont)), width);
  y = p->PrintAt(nr, 0, 0, y, 0);
  const std::string count = (PalletMode ? "Palle: " : "Kasse: ") + std::to_string(r.Header.RecNo) +
                            "/" + std::to_string(TotalOf(r));
  ShrinkToFit(*p, count, static_cast<int>(std::lround(80 * scaleFont)), width);
  y = p->PrintAt(count, 0, 0, y, 0);
  y = p->PrintGS1Barcode(CrateLabelCode(r), "", 0, y + 2 * scalePos, 0, 40 * scalePos, ' ');
  p->CurrentY = y;
  return true;
}
