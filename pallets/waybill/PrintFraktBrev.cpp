/*
 * Lays out a waybill as a list of cells, draws them over as many pages as needed, lets the user
 * edit a cell by clicking it, and finally archives the page and locks the waybill. The Add methods
 * fill Fields and must run before Render, which places the cells and notes where each was drawn;
 * ClickAt tests clicks against those places. An edit changes the cell, runs its recalculation and
 * redraws the document. Leaving the form after an output goes through BtnSaveClick, which treats a
 * stored waybill and a page made from orders differently.
 */
#include "pallets/waybill/PrintFraktBrev.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "pallets/MyFraktBrev.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"

namespace {

// The columns of the upper part and of the line table (mm from the left
// margin).
constexpr double kFbX0 = 2, kFbX1 = kFbX0 + 24, kFbX2 = kFbX1 + 64, kFbX3 = kFbX2 + 23, kFbX4 = kFbX3 + 5,
                 kFbX5 = kFbX4 + 21, kFbX6 = kFbX5 + 38, kFbX7 = kFbX6 + 21;
// Each column starts from the one before, so widening one moves all to its right. The line table
// runs 2, 23, 51, 60, 69, 81, 92, 160, 180, 189, 198 and the upper part 2, 26, 90, 113, 118, 139,
// 177, 198; both must end at the same 198 mm.
constexpr double kFbL0 = kFbX0, kFbL1 = kFbL0 + 21, kFbL2 = kFbL1 + 28, kFbL3 = kFbL2 + 9, kFbL4 = kFbL3 + 9,
                 kFbL5 = kFbL4 + 12, kFbL6 = kFbL5 + 11, kFbL7 = kFbL6 + 68, kFbL8 = kFbL7 + 20, kFbL9 = kFbL8 + 9,
                 kFbL10 = kFbL9 + 9;

// The greys tell the blocks apart: dark for the sender, middle for the buyer, light for the
// delivery address and the table's heads.
constexpr TColorValue kFbWhite = RgbColor(255, 255, 255);
constexpr TColorValue kFbLight = RgbColor(234, 234, 234);
constexpr TColorValue kFbMid = RgbColor(212, 212, 212);
constexpr TColorValue kFbDark = RgbColor(188, 188, 188);

// The room the foot of the last page takes: the signature boxes, the
// receipt line and the transport terms (mm above the bottom).
constexpr double kFbFootRoom = 29;
// The waybill's document key in the archive.
constexpr std::int32_t kFbDocKey = 11206;

// A zero prints as an empty cell, not as 0.
std::string FbInt(std::int32_t N) { return N == 0 ? std::string() : IntText(N); }

// Address lines joined by CR LF print on one line.
std::string FbOneLine(const std::string& Text) {
  std::string out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      // CR LF counts as one break, so "Lagerveien 1", CR LF, "Bø" becomes "Lagerveien 1, Bø". A
      // break at the start, or right after a blank, adds no comma, so empty address lines leave no
      // row of commas.
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      if (!out.empty() && out.back() != ' ') out += ", ";
      continue;
    }
    out += c;
  }
  return TrimText(out);
}

// A number typed into a cell: blanks and a grouping blank ignored, either
// decimal separator taken. False for a text that is no number.
bool FbParseNumber(const std::string& Text, double& Value) {
  std::string t;
  for (const char c : Text) {
    if (c == ' ' || static_cast<unsigned char>(c) == 0xA0) continue;
    t += c == ',' ? '.' : c;
  }
  if (t.empty()) return false;
  char* end = nullptr;
  Value = std::strtod(t.c_str(), &end);
  // The whole text must be used up: "1 250,5" becomes 1250.5, while "360 kg" stops at the k and is
  // refused. The last test turns away "inf" and "nan", which strtod would accept.
  return end && *end == '\0' && std::isfinite(Value);
}

std::string FbCut255(const std::string& Text) { return Utf8Left(Text, 255); }

}  // namespace

double FraktBrevRowTop(std::int32_t Row) {
  // Rows above the table are 9.5 mm apart and the table starts 2 mm lower: row 5 is at 47.5, row
  // 12 (the heads) at 116, row 13 (the first line) at 122.5 and row 14 at 129.
  if (Row <= 12) return 9.5 * std::min(Row, 12) + (Row >= 12 ? 2 : 0);
  return 9.5 * 12 + 2 + 6.5 * (Row - 12);
}

// Must agree with the steps in FraktBrevRowTop, or neighbouring cells would overlap or leave gaps.
double FraktBrevRowHeight(std::int32_t Row) { return Row < 12 ? 9.5 : 6.5; }

std::string FraktBrevPalletsText(double Pallets) {
  // Whole counts lose their decimal: 2.05 has a fraction under 0.1 and prints without decimals,
  // 1.5 prints with one. Below 0.01 the cell stays empty.
  if (Pallets < 0.01) return {};
  const double fraction = Pallets - std::floor(Pallets);
  return fraction < 0.1 ? FloatText(0, Pallets) : FloatText(1, Pallets);
}

std::string FraktBrevWeightPerBoxText(const std::string& Text) {
  // The cell is narrow: "6 kg" has four characters and is kept, "10.5 kg" has seven and is cut at
  // the blank to "10.5".
  if (Utf8Length(Text) <= 5) return Text;
  return Utf8Left(TextBeforeChar(Text, U' '), 20);
}

std::string FraktBrevPdfFileName(std::int32_t Nr, const std::string& Buyer, const std::string& Suffix) {
  // Number 5120, buyer "Fruktkjeden AS" and suffix "Edited" give "FraktBrev_5120 Fruktkjeden AS
  // (Edited).pdf".
  std::string name = "FraktBrev_" + IntText(Nr);
  if (!StrIsBlank(Buyer)) name += " " + FbOneLine(Buyer);
  if (!StrIsBlank(Suffix)) name += " (" + Suffix + ")";
  // The buyer's name is a text of the record: no folder of it survives.
  name = CleanFileName(name);
  if (StrIsBlank(name)) name = "FraktBrev";
  return name + ".pdf";
}

// ---------------------------------------------------------------------------

TPrintFraktBrev::TPrintFraktBrev(QWidget* AOwner, const TFraktBrevRecord& Record)
    : TPrint2ButtonList(AOwner), FraktBrev(Record), FraktBrevFp(Record.Header.RecNo) {
  // Settled once, from the record as it came. BtnSaveClick chooses its path by this, and must
  // still do so after StoreWaybillOfOrders has given the page a record number.
  fromOrders_ = FraktBrevFp <= 0;
  setObjectName(QStringLiteral("PrintFraktBrev"));
  UseDefaultPrinterA4();
  auto* buttons = qobject_cast<QHBoxLayout*>(pnButtons->layout());
  // The page is built before the form shows: its button closes it.
  BtnCancel = new TMyBitBtn("Lukk", "Close", "Lukk", pnButtons);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->SetLan(CurrentLan);
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  BtnSave = new TMyBitBtn("Lagre", "Save", "Lagre", pnButtons);
  BtnSave->setObjectName(QStringLiteral("BtnSave"));
  BtnSave->SetLan(CurrentLan);
  connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
  if (buttons) {
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);
    buttons->addStretch(1);
  }

  // A locked waybill is for viewing and printing only: no save button, no warning before a tool,
  // and no click handler that could open an editor.
  if (Locked()) {
    BtnSave->hide();
  } else {
    // A stored waybill that is printed, saved as PDF or mailed is sent (it
    // is locked as the preview closes): the output carries the sent
    // heading and title, not the draft's; an output that does not happen
    // leaves the draft as it was.
    if (!fromOrders_) {
      // The handler already in place is kept and called from the new one, since it carries out the
      // tool itself.
      const auto inner = Display()->OnToolClick;
      Display()->OnToolClick = [this, inner](int& Tool) {
        const bool output = Tool == kToolPrint || Tool == kToolPrintNow || Tool == kToolPrintDialog ||
                            Tool == kToolSavePdf || Tool == kToolMail;
        const std::string draftHeading = Heading;
        const QString draftTitle = Document->Title;
        // Only the first output of an open waybill needs the switch. After it the sent heading
        // stays on the page, so later outputs use it as it is.
        const bool asSent = output && !OutputDone() && !Locked();
        if (asSent) {
          // The redraw has to come before the inner handler, which outputs the pages as they are
          // drawn at that moment.
          Heading = LanText("¦FRAKTBREV / LEVERINGSEDDEL¦CONSIGNMENT¦¦");
          Document->Title = QString::fromStdString(
              TrimText(Title) + " (" + LanText("¦SENDT¦SENT¦SENDT¦¦") + ")");
          Redraw();
        }
        if (inner) inner(Tool);
        // No output flag after the tool has run means that nothing went out, as when the user
        // cancels, so the draft's heading and title are put back.
        if (asSent && !OutputDone()) {
          Heading = draftHeading;
          Document->Title = draftTitle;
          Redraw();
        }
      };
    }
    ToolWarning = LanText(
        "¦Dette vil låse fraktbrevet for videre endringer, fortsettte¦This will lock the consignment not for "
        "further changes, continue¦Dette vil låsa fraktbrevet for vidare endringar, gå vidare¦¦");
    SetPageClickHandler([this](int Page, double X, double Y) { ClickAt(Page, X, Y); });
  }
}

TPrintFraktBrev::~TPrintFraktBrev() = default;

// Either mark closes the waybill for editing; BtnSaveClick and FormCloseQuery also use this to see
// that it need not be locked again.
bool TPrintFraktBrev::Locked() const { return FraktBrev.Sendt != 0 || FraktBrev.Annulert != 0; }

bool TPrintFraktBrev::OutputDone() const { return TPrint::Printed || SavedAsPdf || Mailed; }

int TPrintFraktBrev::FieldIndex(const std::string& Name, std::int32_t Id) const {
  // The first match wins, and a negative Id matches a name on any row. Callers must test for -1
  // before they index Fields.
  for (int i = 0; i < int(Fields.size()); ++i)
    if (Fields[i].Name == Name && (Id < 0 || Fields[i].Id == Id)) return i;
  return -1;
}

TFraktBrevField& TPrintFraktBrev::AddField(double Left, double Right, std::int32_t Row, const std::string& Label,
                                           const std::string& Text) {
  TFraktBrevField f;
  f.Left = Left;
  f.Right = Right;
  f.Top = FraktBrevRowTop(Row);
  f.Height = FraktBrevRowHeight(Row);
  f.Label = Label;
  f.Text = FbCut255(Text);
  // The returned reference points into the vector, and the next added cell may move all of them. A
  // caller must finish with one cell before it adds another, as the blocks below do.
  Fields.push_back(f);
  return Fields.back();
}

// --- the upper part ---------------------------------------------------------------

void TPrintFraktBrev::SetFraktBrevNr(std::int32_t Nr) {
  // Kept in the record as well as in the cell: the heads of later pages, the file name and
  // StoreWaybillOfOrders read it from there.
  FraktBrev.FraktBrevNr = Nr;
  TFraktBrevField& f = AddField(kFbX5, kFbX7, 0, "", FbInt(Nr));
  f.FontSize = 18;
  f.Align = TFraktBrevField::AlignRight;
  f.Frame = false;
}

void TPrintFraktBrev::AddBarcodeField(const std::string& Text) { AddField(kFbX0, kFbX4, 1, "Strekkode", Text); }

void TPrintFraktBrev::AddDate(double DateTime) {
  // Without a date both cells are still made, empty but with their labels, so the user can click
  // and fill them.
  TFraktBrevField& week = AddField(kFbX4, kFbX5, 1, "Uke Nr", DateTime > 0 ? IntText(WeekNumberOf(DateTime)) : "");
  week.FontSize = 18;
  week.Align = TFraktBrevField::AlignCenter;
  TFraktBrevField& date = AddField(kFbX5, kFbX7, 1, "Dato", DateTime > 0 ? DateText(true, true, DateTime) : "");
  date.FontSize = 18;
  date.Align = TFraktBrevField::AlignRight;
  date.RightIndent = 3;
}

void TPrintFraktBrev::AddSenderBlock(const std::string& Name, const std::string& Code, const std::string& Place,
                                     const std::string& PostNr, const std::string& Address) {
  // The three address blocks stack on the left side: sender in rows 2 to 4, buyer in 5 to 7 and
  // delivery address in 8 to 10. A row added to one of them would run into the next.
  AddField(kFbX0, kFbX2, 2, "Produsentnavn / sendar", Name).Colour = kFbDark;
  AddField(kFbX2, kFbX3, 2, "Prod.nr", Code).Colour = kFbDark;
  AddField(kFbX0, kFbX3, 3, "Adresse", FbOneLine(Address));
  AddField(kFbX0, kFbX1, 4, "PostNr", PostNr);
  AddField(kFbX1, kFbX3, 4, "Poststed", Place);
}

void TPrintFraktBrev::AddBuyerBlock(const std::string& Name, const std::string& Code, const std::string& Place,
                                    const std::string& PostNr, const std::string& Address) {
  // Remembered for the PDF's file name and the title of the archived document; a later edit of the
  // cell does not change it.
  BuyerName = Name;
  for (TFraktBrevField* f : {&AddField(kFbX0, kFbX2, 5, "Mottakers navn", Name)}) f->Colour = kFbMid, f->Bold = true;
  TFraktBrevField* code = &AddField(kFbX2, kFbX3, 5, "Kode", Code);
  code->Colour = kFbMid;
  code->Bold = true;
  TFraktBrevField* adr = &AddField(kFbX0, kFbX3, 6, "Adresse", FbOneLine(Address));
  adr->Colour = kFbMid;
  adr->Bold = true;
  TFraktBrevField* post = &AddField(kFbX0, kFbX1, 7, "PostNr", PostNr);
  post->Colour = kFbMid;
  post->Bold = true;
  TFraktBrevField* place = &AddField(kFbX1, kFbX3, 7, "Poststed", Place);
  place->Colour = kFbMid;
  place->Bold = true;
}

void TPrintFraktBrev::AddDeliverToBlock(const std::string& Name, const std::string& Code, const std::string& Place,
                                        const std::string& PostNr, const std::string& Address) {
  AddField(kFbX0, kFbX2, 8, "Leveres til navn", Name).Colour = kFbLight;
  AddField(kFbX2, kFbX3, 8, "Kode", Code).Colour = kFbLight;
  AddField(kFbX0, kFbX3, 9, "Adresse", FbOneLine(Address)).Colour = kFbLight;
  AddField(kFbX0, kFbX1, 10, "PostNr", PostNr).Colour = kFbLight;
  AddField(kFbX1, kFbX3, 10, "Poststed", Place).Colour = kFbLight;
}

void TPrintFraktBrev::AddTransportBlock(const std::string& Transporter, std::int32_t VehicleNr,
                                        std::int32_t PalletsTransporter, std::int32_t PalletsSender,
                                        std::int32_t PayerKind, std::int32_t IssueDay, const std::string& PayerPlace,
                                        const std::string& PayerPostNr, const std::string& PayerAddress,
                                        const std::string& PayerCode, const std::string& PayerName,
                                        const std::string& ReceiverRef, const std::string& ReceiverCustomerNo,
                                        const std::string& SenderRef, const std::string& SenderCustomerNo) {
  AddField(kFbX4, kFbX6, 2, "Transportør", Transporter);
  AddField(kFbX6, kFbX7, 2, "BilNr", FbInt(VehicleNr));
  TFraktBrevField& fromSender = AddField(kFbX4, kFbX6, 3, "Paller fra produsent", FbInt(PalletsSender));
  // The name lets RecalcPallets find this cell. The first AddLine already overwrites the number
  // given here with the sum of the lines, so PalletsSender only stands on a page without lines.
  fromSender.Name = "PallerFraProdusent";
  fromSender.Align = TFraktBrevField::AlignRight;
  fromSender.RightIndent = 3;
  AddField(kFbX6, kFbX7, 3, "Paller fra transportør", FbInt(PalletsTransporter));
  TFraktBrevField& customerNo = AddField(kFbX4, kFbX6, 4, "Senders kundenr hos transportør", SenderCustomerNo);
  customerNo.Align = TFraktBrevField::AlignRight;
  customerNo.RightIndent = 3;
  AddField(kFbX6, kFbX7, 4, "Utstedelsedato", IssueDay > 0 ? DateText(true, true, IssueDay) : "");
  AddField(kFbX4, kFbX7, 5, "Senders referanse    ", SenderRef);
  AddField(kFbX4, kFbX6, 6, "Annen fraktbetalers navn", PayerName);
  AddField(kFbX6, kFbX7, 6, "Kode", PayerCode);
  AddField(kFbX4, kFbX6, 7, "Adresse", FbOneLine(PayerAddress));
  AddField(kFbX6, kFbX7, 7, "", "");
  AddField(kFbX4, kFbX6, 8, "PostNr", PayerPostNr);
  AddField(kFbX6, kFbX7, 8, "PostSted", PayerPlace);
  AddField(kFbX4, kFbX6, 9, "Mottakers referanse", ReceiverRef);
  AddField(kFbX6, kFbX7, 9, "KundeNr", ReceiverCustomerNo);
  // Not editable, so that a click beside the boxes lying on this cell does not open a text editor.
  AddField(kFbX4, kFbX7, 10, "Frakt og omkostninger", "").Editable = false;
  const char* boxes[] = {"Sender", "Mottaker", "Annen fraktbetaler"};
  for (int i = 0; i < 3; ++i) {
    // The boxes are 20 mm wide but start 18 mm apart, at 120, 138 and 156 mm. In the 2 mm they
    // share, the later box takes a click, since ClickAt searches from the end.
    TFraktBrevField& box = AddField(kFbX4 + 2 + 18 * i, kFbX4 + 22 + 18 * i, 10, "", boxes[i]);
    box.CheckBox = true;
    // Kinds 1, 2 and 3 tick the sender, the receiver and the other payer; any other value leaves
    // all three open.
    box.Checked = PayerKind == i + 1;
    box.Frame = false;
  }
}

void TPrintFraktBrev::AddTransportReference(const std::string& Text) {
  AddField(kFbX5, kFbX7, 11, "Transportreferanse", Text);
}

void TPrintFraktBrev::AddPositionField(const std::string& Text) {
  AddField(kFbX0, kFbX2, 11, "Posisjon/BestillingsNr", Text);
}

void TPrintFraktBrev::AddTotalWeight(const std::string& Text) { AddField(kFbX3, kFbX5, 11, "Totalvekt", Text); }

void TPrintFraktBrev::AddEuroPalletPlaces(double Places) {
  AddField(kFbX2, kFbX3, 11, "Europalle plasser", Places > 0 ? FloatShortText(1, Places) : "");
}

void TPrintFraktBrev::SetFieldText(const std::string& Name, const std::string& Text) {
  const int i = FieldIndex(Name, -1);
  // A name that is not on the page is passed over, so the sums can run on a page without a
  // transport block.
  if (i >= 0) Fields[i].Text = FbCut255(Text);
}

// --- the line table ---------------------------------------------------------------

void TPrintFraktBrev::AddLine(std::int32_t LineFp, const std::string& ItemNr, const std::string& OrderRef,
                              double TempUnloading, double TempLoading, const std::string& Quantity,
                              const std::string& ItemDescription, const std::string& WeightPerBox, std::int32_t Boxes,
                              std::int32_t BoxesPerPallet, double KgPerBox, double Pallets,
                              const std::string& ListText) {
  // The heads are made together with the first line, so a waybill without lines shows no empty
  // table.
  if (LineCount == 0) {
    const struct {
      double l, r;
      const char* caption;
    } heads[] = {{kFbL0, kFbL1, "VareNummer"},        {kFbL1, kFbL2, "Ordre/Ref"},
                 {kFbL2, kFbL3, "Ant\r\nPallar"},      {kFbL3, kFbL4, "Ks\r\npr pall"},
                 {kFbL4, kFbL5, "Ant Ks"},            {kFbL5, kFbL6, "Vekt/ant\r\npr ks"},
                 {kFbL6, kFbL7, "Varespesifikasjon"}, {kFbL7, kFbL8, "Kvantum"},
                 {kFbL8, kFbL9, "Temp v\r\nlasting"},  {kFbL9, kFbL10, "Temp v\r\nlossing"}};
    for (const auto& h : heads) {
      TFraktBrevField& f = AddField(h.l, h.r, 12, h.caption, "");
      f.FontSize = 12;
      f.Colour = kFbLight;
    }
  }
  ++LineCount;
  const std::int32_t row = 12 + LineCount;
  // Line ids start at 1 and are shared by all cells of a row. RecalcKg uses them to stay within
  // the edited row, and BtnSaveClick to match a row with its entry in PrintedLines.
  const std::int32_t id = LineCount;
  auto cell = [&](double l, double r, const std::string& text) -> TFraktBrevField& {
    TFraktBrevField& f = AddField(l, r, row, "", text);
    f.FontSize = 11;
    f.Id = id;
    return f;
  };
  cell(kFbL0, kFbL1, ItemNr);
  cell(kFbL1, kFbL2, OrderRef);
  TFraktBrevField& pallets = cell(kFbL2, kFbL3, FraktBrevPalletsText(Pallets));
  pallets.Align = TFraktBrevField::AlignRight;
  pallets.Name = "AntPaller";
  pallets.Value = Pallets;
  pallets.Recalc = &TPrintFraktBrev::RecalcPallets;
  // Run after the cell has its name, because the sum finds its cells by name. It adds the texts as
  // shown, so 2.05 pallets, shown as 2, count as 2.
  RecalcPallets();
  cell(kFbL3, kFbL4, FbInt(BoxesPerPallet)).Align = TFraktBrevField::AlignRight;
  TFraktBrevField& boxes = cell(kFbL4, kFbL5, FbInt(Boxes));
  boxes.Align = TFraktBrevField::AlignRight;
  boxes.Name = "AntKasser";
  boxes.Recalc = &TPrintFraktBrev::RecalcKg;
  TFraktBrevField& perBox = cell(kFbL5, kFbL6, WeightPerBox);
  perBox.Align = TFraktBrevField::AlignRight;
  perBox.Name = "KgPrKasse";
  perBox.Value = KgPerBox;
  perBox.Recalc = &TPrintFraktBrev::RecalcKg;
  cell(kFbL6, kFbL7, ItemDescription);
  // Keeps the text it was given: AddLine does not run RecalcKg, so the quantity is first worked
  // out anew when the boxes or the weight cell is edited.
  TFraktBrevField& quantity = cell(kFbL7, kFbL8, Quantity);
  quantity.Align = TFraktBrevField::AlignRight;
  quantity.Name = "SumKg";
  cell(kFbL8, kFbL9, TempLoading > 0 ? FloatText(1, TempLoading) : "");
  cell(kFbL9, kFbL10, TempUnloading > 0 ? FloatText(1, TempUnloading) : "");
  // Every table line adds one entry, also pallet types and crates, whose LineFp is 0. That keeps
  // entry k in step with line id k + 1.
  PrintedLines.emplace_back(LineFp, ListText);
}

void TPrintFraktBrev::AddPalletTypeLine(double Count, const std::string& TypeName) {
  if (Count <= 0) return;
  AddLine(0, "", "", 0, 0, "", TypeName, "", 0, 0, 0, Count, TypeName);
  const int i = FieldIndex("AntPaller", LineCount);
  if (i >= 0) {
    // AddLine has already counted this row among the goods' pallets. Renaming the cell takes it
    // out, and the second recalculation corrects the sum: with goods on 1.5 pallets and one pallet
    // type line of 1, it goes from 2.5 back to 1.5. Without a Recalc, editing the cell leaves the
    // sum alone.
    Fields[i].Name = "EuroPaller";
    Fields[i].Recalc = nullptr;
  }
  RecalcPallets();
}

void TPrintFraktBrev::AddCrateLine(const std::string& CrateName, std::int32_t Count) {
  // With 0 kg per box the quantity cell stays empty, since RecalcKg writes a sum only when both
  // factors are above 0.
  AddLine(0, "", "", 0, 0, "", CrateName, "", Count, 0, 0, 0, CrateName);
}

void TPrintFraktBrev::AddComment(const std::string& Text) {
  double lowest = 0;
  // Each table line has one such cell, so the lowest of them marks the table's end. The comment
  // must therefore be added after the lines: with one line, ending at 129 mm, it goes at 131; with
  // none, at 122.
  for (const TFraktBrevField& f : Fields)
    if (f.Name == "AntKasser") lowest = std::max(lowest, f.Top + f.Height);
  TFraktBrevField f;
  f.Left = kFbX0;
  f.Right = kFbX7;
  f.Top = lowest < 10 ? 122 : lowest + 2;
  f.FontSize = 14;
  f.Wrap = true;
  // The height is not known yet; Render and DrawField measure it from the wrapped text.
  f.AutoHeight = true;
  f.Text = FbCut255(Text);
  f.Name = "Comment";
  Fields.push_back(f);
}

void TPrintFraktBrev::AddSignatureBoxes() {
  // Render runs again at every redraw over the same Fields; the flag keeps it from adding the
  // boxes twice.
  signaturesMade_ = true;
  const double width = std::round((kFbX7 - kFbX0) / 3);
  const char* heads[] = {"Sendersted", "Utleveringssted", "Godset motatt"};
  for (int i = 0; i < 3; ++i) {
    const double left = kFbX0 + width * i;
    // A third of 196 mm rounds to 65, so the boxes start at 2, 67 and 132 mm. The last one takes
    // up the rounding and ends at 198, flush with the table.
    const double right = i == 2 ? kFbX7 : left + width;
    TFraktBrevField head;
    head.Left = left;
    head.Right = right;
    // For these cells Top counts upwards from the bottom of the page; Render turns it round when
    // it draws them.
    head.Top = 27;
    head.Height = 6;
    head.FontSize = 13;
    head.Text = heads[i];
    head.BottomAnchored = true;
    Fields.push_back(head);
    TFraktBrevField sign;
    sign.Left = left;
    sign.Right = right;
    sign.Top = 22;
    sign.Height = 11;
    sign.FontSize = 12;
    sign.Label = i < 2 ? "Datostempel/Besaltstempel/Sign" : "";
    sign.BottomAnchored = true;
    Fields.push_back(sign);
  }
}

// --- the sums -----------------------------------------------------------------------

void TPrintFraktBrev::RecalcPallets() {
  double sum = 0;
  for (const TFraktBrevField& f : Fields) {
    double n = 0;
    // A cell that is empty or holds no number adds nothing, and the others still count.
    if (f.Name == "AntPaller" && FbParseNumber(f.Text, n)) sum += n;
  }
  SetFieldText("PallerFraProdusent", FloatText(0, sum));
}

void TPrintFraktBrev::RecalcKg() {
  // Depends on the order in which AddLine adds a row's cells: boxes, weight per box, then the sum.
  // Both factors are set anew on each row, so none is carried over from the row above.
  double boxes = 0, perBox = 0;
  for (TFraktBrevField& f : Fields) {
    if (f.Name == "AntKasser") {
      double n = 0;
      boxes = FbParseNumber(f.Text, n) ? n : 0;
    } else if (f.Name == "KgPrKasse") {
      perBox = f.Value;
    } else if (f.Name == "SumKg" && boxes > 0 && perBox > 0 && (recalcId_ <= 0 || f.Id == recalcId_)) {
      // 60 boxes of 6 kg give "360 kg". With recalcId_ at 0 all rows are worked out, otherwise
      // only the edited one, so quantities given for other rows stay as they were.
      f.Text = FloatText(0, boxes * perBox) + " kg";
    }
  }
}

// --- drawing ------------------------------------------------------------------------

double TPrintFraktBrev::FlowPageHeight() const { return PrintableHeight() - 18; }

// Page counts from 0. The first page shows the number in its own cell, so only later pages get it
// here, with the page number in brackets.
void TPrintFraktBrev::DrawPageFrame(int Page) {
  SetFontName("Arial");
  SetFontSize(18);
  SetBold(false);
  UpdateLineHeight();
  PrintAt(Heading, 0, kFbX0, 0, -1);
  if (Page > 0 && FraktBrev.FraktBrevNr != 0) {
    // Later pages name their waybill and page.
    const std::string number = IntText(FraktBrev.FraktBrevNr) + "  (" + IntText(Page + 1) + ")";
    PrintAt(number, 0, std::max(0.0, kFbX7 - TextWidthMm(number)), 0, -1);
  }
  SetFontSize(8);
  UpdateLineHeight();
  const std::string footer = "Brimvalden v" + VersionInfo.VersionText + ", " + DateTimeText(true, NowDateTime()) +
                             ", " + TrimText(CurrentUser.Name.get());
  // Set against the right edge on the lowest line; a footer wider than the page starts at the left
  // edge instead of outside it.
  PrintAt(footer, 0, std::max(0.0, PrintableWidth() - 1 - TextWidthMm(footer)), PrintableHeight() - LineHeight(), -1);
}

void TPrintFraktBrev::DrawField(TFraktBrevField& F, double Y) {
  SetFontSize(F.FontSize);
  SetBold(F.Bold);
  UpdateLineHeight();
  const double width = F.Right - F.Left;
  double height = F.Height;
  F.Printed = true;
  // Drawing goes to the newest page, so the last index is the page of this cell. Page, top and
  // height are kept because Render looks for the lowest cell by them and ClickAt for the cell
  // under the mouse.
  F.DrawnPage = Document->PageCount() - 1;
  F.DrawnTop = Y;
  if (F.CheckBox) {
    SetFontSize(8);
    UpdateLineHeight();
    PrintCheckBox(F.Text, F.Checked, F.Left + 0.3, Y + height - LineHeight() - 0.5);
    F.DrawnHeight = height;
    return;
  }
  std::string wrapped;
  std::vector<std::string> lines;
  if (F.Wrap) {
    // Render measures with the same width, less 2 mm, and the same line height. If the two
    // differed, a cell could be placed by one height and drawn with another.
    WrapText(F.Text, wrapped, width - 2);
    lines = SplitTextLines(wrapped);
    // An empty text still gets one line, so its box keeps a height and can be clicked.
    if (lines.empty()) lines.emplace_back();
    if (F.AutoHeight) height = lines.size() * LineHeight() + 1;
  } else {
    lines.push_back(FbOneLine(F.Text));
  }
  F.DrawnHeight = height;
  if (F.Frame) {
    // The fill comes first, since it would cover the border, label and text if it were drawn after
    // them.
    FillBox(F.Colour, F.Left, Y, width, height);
    SetPenWidth(1);
    DrawRect(F.Left, Y, width, height);
  }
  double x = F.Left + 0.3;
  const double y = Y + 0.3;
  if (!StrIsBlank(F.Label)) {
    SetFontSize(6);
    SetBold(false);
    PrintAt(F.Label, 0, x, y, -1);
    // The label changed the font, so size, weight and line height are set back before the text's
    // position is worked out from them.
    SetFontSize(F.FontSize);
    SetBold(F.Bold);
    UpdateLineHeight();
  }
  x += 0.7;
  // Wrapped text starts at the top of its cell; a single line stands at the bottom, leaving the
  // top free for the label.
  double textY = F.Wrap ? Y + 1 : Y + height - LineHeight() - 0.5;
  const double right = F.Right - 0.4;
  for (const std::string& line : lines) {
    if (line.empty()) {
      textY += LineHeight();
      continue;
    }
    const double tw = TextWidthMm(line);
    // x is 1 mm inside the cell by now, so the 2 mm taken off for right alignment leave 1 mm on
    // either side; a RightIndent of 3 makes it 4 mm on the right. A text too wide for the cell
    // starts at the left and loses its end.
    double tx = x + F.LeftIndent;
    if (F.Align == TFraktBrevField::AlignRight)
      tx = x + std::max(0.0, width - tw - 2 - F.RightIndent);
    else if (F.Align == TFraktBrevField::AlignCenter)
      tx = x + std::max(0.0, width / 2 - tw / 2);
    // A long value is cut at the cell's edge.
    PrintClipped(line, tx, textY, right);
    textY += LineHeight();
  }
}

void TPrintFraktBrev::DrawLastPageTexts() {
  const double h = PrintableHeight();
  SetFontSize(8);
  SetBold(false);
  UpdateLineHeight();
  double y = PrintAt(".......................................................", 0, 138, h - 18, -1);
  PrintAt("Dato / Kvittering fullt navn", 0, 138, y, -1);
  SetFontSize(10);
  UpdateLineHeight();
  // Leaves room for two lines of terms that end 3 mm above the bottom, clear of the footer that
  // DrawPageFrame puts there.
  y = h - 3 - 2 * LineHeight();
  SetBold(true);
  const double labelRight = PrintOnLine("Transportvilkår:", kFbX0, y);
  SetBold(false);
  y = PrintAt("Det vises til transportørens til enhver tids gjeldende befordringsvedtekter", 0, labelRight + 1.5, y, -1);
  PrintAt("Transportøren har begrenset erstatningsansvar", 0, labelRight + 1.5, y, -1);
}

void TPrintFraktBrev::Render() {
  if (!signaturesMade_) AddSignatureBoxes();
  const double pageHeight = FlowPageHeight();
  const double printable = PrintableHeight();
  // Marks from an earlier drawing must go, or the loop below would take the cells as done and
  // leave them off the new pages.
  for (TFraktBrevField& f : Fields) {
    f.Printed = false;
    f.DrawnPage = -1;
  }
  DrawPageFrame(0);
  // Flowing cells page by page: a cell goes on the first page where it
  // ends above the page's limit (room for the foot is kept on every page);
  // on later pages the rows go on from 20 mm below the top.
  const double limit = pageHeight - 10;
  int page = 1;
  double pageStart = 0;  // the page's first row, measured on the whole sheet
  for (;;) {
    bool left = false, drawn = false;
    for (TFraktBrevField& f : Fields) {
      if (f.Printed || f.BottomAnchored) continue;
      double height = f.Height;
      // Measured before the cell is placed, because its stored height says nothing about how many
      // lines the text takes.
      if (f.AutoHeight) {
        SetFontSize(f.FontSize);
        UpdateLineHeight();
        std::string wrapped;
        WrapText(f.Text, wrapped, f.Right - f.Left - 2);
        height = std::max<std::size_t>(1, SplitTextLines(wrapped).size()) * LineHeight() + 1;
      }
      // Tops are measured as if the sheet had no end. When a page starts with the row at 246 mm,
      // that row is drawn at 20 and the one at 252.5 at 26.5, so the spacing is kept.
      const double y = page == 1 ? f.Top : f.Top - pageStart + 20;
      if (limit > y + height) {
        DrawField(f, y);
        drawn = true;
      } else {
        left = true;
      }
    }
    if (!left) break;
    // On page 1 a cell may fail only because it lies low on the sheet, so it first gets a try on a
    // new page. If nothing fits there either, it has to be drawn anyway, or the loop would add
    // pages without end.
    if (!drawn && page > 1) {
      // A cell taller than a page: drawn at the top of this one.
      for (TFraktBrevField& f : Fields)
        if (!f.Printed && !f.BottomAnchored) {
          DrawField(f, 20);
          break;
        }
      continue;
    }
    // The smallest top among the cells left over is searched for, since the list is in the order
    // of adding and not of height. Here -1 stands for none found yet.
    pageStart = -1;
    for (const TFraktBrevField& f : Fields)
      if (!f.Printed && !f.BottomAnchored && (pageStart < 0 || f.Top < pageStart)) pageStart = f.Top;
    NewPage();
    ++page;
    DrawPageFrame(page - 1);
  }
  // The foot goes on the last page, on a page of its own when the lines
  // reach into it.
  double lowest = 0;
  const int last = Document->PageCount() - 1;
  for (const TFraktBrevField& f : Fields)
    if (f.Printed && f.DrawnPage == last) lowest = std::max(lowest, f.DrawnTop + f.DrawnHeight);
  // The limit for the lines lies 1 mm lower than this one, so even a cell that fitted may reach
  // into the foot. At 277 mm printable height, a cell ending at 248.5 moves the foot to a page of
  // its own.
  if (lowest > printable - kFbFootRoom) {
    NewPage();
    DrawPageFrame(Document->PageCount() - 1);
  }
  for (TFraktBrevField& f : Fields)
    if (f.BottomAnchored) DrawField(f, printable - f.Top);
  DrawLastPageTexts();
}

// Builds the whole document anew from Fields, because one changed text can move cells to another
// page. If the document cannot be started, nothing is drawn and the result is false.
bool TPrintFraktBrev::Redraw() {
  PageNo = 1;
  if (!StartDoc()) return false;
  Render();
  return FinishDoc();
}

// --- editing on the page --------------------------------------------------------------

bool TPrintFraktBrev::ClickAt(int Page, double X, double Y) {
  if (Locked()) return false;
  // Comes first, as closing may store a text and redraw, which changes the places the click is
  // compared with.
  CloseEditor();
  // Searched from the end, so that a cell drawn on top of another gets the click, as the payer
  // boxes do over the cell they lie on.
  for (int i = int(Fields.size()) - 1; i >= 0; --i) {
    const TFraktBrevField& f = Fields[i];
    if (!f.Editable || !f.Printed || f.DrawnPage != Page || f.BottomAnchored) continue;
    if (X < f.Left || X > f.Right || Y < f.DrawnTop || Y > f.DrawnTop + f.DrawnHeight) continue;
    if (f.CheckBox) {
      Fields[i].Checked = !Fields[i].Checked;
      Redraw();
    } else {
      OpenEditor(i);
    }
    return true;
  }
  return false;
}

void TPrintFraktBrev::OpenEditor(int Index) {
  const TFraktBrevField& f = Fields[Index];
  QRect r = MmRectToSurface(f.DrawnPage, f.Left, f.DrawnTop, f.Right - f.Left, f.DrawnHeight);
  if (r.isEmpty() || !Display()) return;
  editIndex_ = Index;
  // Compared on closing, so that opening a cell and leaving it unchanged causes no redraw.
  editStart_ = f.Text;
  QWidget* surface = Display()->PageSurface();
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setBold(true);
  if (f.Wrap) {
    auto* memo = new QPlainTextEdit(surface);
    memo->setObjectName(QStringLiteral("MemoField"));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    font.setPixelSize(std::max(8, int(std::lround(Display()->Zoom() * 20 / 1.0)) / 2));
    memo->setFont(font);
    memo->setPlainText(QString::fromStdString(f.Text));
    // The least sizes keep the editor usable when the page is shown very small.
    memo->setGeometry(r.left() + 1, r.top(), std::max(40, r.width() - 2), std::max(80, r.height() + 10));
    memo->installEventFilter(this);
    editMemo_ = memo;
    memo->show();
    memo->setFocus();
    Display()->EnsureVisible(memo->geometry());
  } else {
    auto* edit = new QLineEdit(surface);
    edit->setObjectName(QStringLiteral("EditField"));
    const int h = std::max(12, r.height() - 1);
    font.setPixelSize(std::max(8, int(std::lround(0.75 * h))));
    edit->setFont(font);
    edit->setText(QString::fromStdString(f.Text));
    edit->setGeometry(r.left() + 1, r.top(), std::max(20, r.width() - 2), h);
    connect(edit, &QLineEdit::returnPressed, this, [this] { CloseEditor(); });
    edit->installEventFilter(this);
    editLine_ = edit;
    edit->show();
    edit->setFocus();
    edit->selectAll();
    Display()->EnsureVisible(edit->geometry());
  }
}

// Only watches for loss of focus; the event itself always goes on to the base class. The timer is
// tied to the form and does not fire once that is gone.
bool TPrintFraktBrev::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusOut && editIndex_ >= 0 &&
      (Watched == editLine_.data() || Watched == editMemo_.data())) {
    // Closed once the focus event is over.
    QTimer::singleShot(0, this, [this] { CloseEditor(); });
  }
  return TPrint2ButtonList::eventFilter(Watched, Event);
}

void TPrintFraktBrev::CloseEditor() {
  // Called from many places, often with no editor open, and then does nothing but clear the index.
  if (editIndex_ < 0 || editIndex_ >= int(Fields.size())) {
    editIndex_ = -1;
    return;
  }
  const int index = editIndex_;
  // Cleared before the editor is hidden: hiding it can take its focus, and eventFilter reacts only
  // while the index is 0 or more. Otherwise a second closing would be set off.
  editIndex_ = -1;
  std::string text = editStart_;
  if (editLine_) text = editLine_->text().toStdString();
  if (editMemo_) text = editMemo_->toPlainText().toStdString();
  for (QWidget* w : {static_cast<QWidget*>(editLine_.data()), static_cast<QWidget*>(editMemo_.data())})
    if (w) {
      w->removeEventFilter(this);
      w->hide();
      // Deleted later rather than here, since the call may come from the editor's own
      // returnPressed signal.
      w->deleteLater();
    }
  editLine_ = nullptr;
  editMemo_ = nullptr;
  if (text == editStart_) return;
  TFraktBrevField& f = Fields[index];
  f.Text = FbCut255(text);
  if (f.Recalc) {
    // Limits RecalcKg to the row of the edited cell for this one call; 0 afterwards means all rows
    // again.
    recalcId_ = f.Id;
    (this->*f.Recalc)();
    recalcId_ = 0;
  }
  Redraw();
}

// --- saving, locking and the archive -------------------------------------------------

bool TPrintFraktBrev::SavePdfToArchive(const std::string& NameSuffix) {
  // Cleared so that both tell only of this run. ArchivedFile is set as soon as the local PDF
  // exists, ArchivedDocFp only once the archive has the record, so a false result can still leave
  // a usable file.
  ArchivedFile.clear();
  ArchivedDocFp = 0;
  std::string name = "FraktBrev_" + IntText(FraktBrev.FraktBrevNr);
  if (!StrIsBlank(BuyerName)) name += " " + FbOneLine(BuyerName);
  if (!StrIsBlank(NameSuffix)) name += " (" + NameSuffix + ")";
  const std::string file = FraktBrevPdfFileName(FraktBrev.FraktBrevNr, BuyerName, NameSuffix);
  EnsureFolder("FRAKTBREV");
  const std::string local = LocalPath("FRAKTBREV\\" + file);
  if (!Document->SavePdf(QString::fromStdString(local))) {
    LanMessageDlg(this, Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);
    return false;
  }
  ArchivedFile = local;
  if (!dbDoc || dbDoc->TableNo <= 0) return false;

  int year = 0, month = 0, day = 0;
  DecodeDateValue(FraktBrev.Dato, year, month, day);
  // A waybill without a date decodes to a year before 1950 and is filed under the current year.
  if (year < 1950) DecodeDateValue(NowDateTime(), year, month, day);
  std::int32_t folder = 0;
  if (!dbDoc->FindNodeByPath("\\FRAKTBREV\\" + IntText(year), true, "", folder) || folder <= 0) return false;

  auto doc = std::make_unique<TDocRecord>();
  dbDoc->InitRecord(doc.get());
  const double now = NowDateTime();
  const std::string user = TrimText(CurrentUser.Name.get());
  doc->Registered = now;
  doc->Changed = now;
  doc->RegisteredBy.set(Utf8Left(user, 40));
  doc->ChangedBy.set(Utf8Left(user, 40));
  doc->ChangeUserName.set(Utf8Left(user, 16));
  doc->FileSize = FileByteSize(local);
  doc->FileDate = PackedFileDate(now);
  doc->Tittel.set(Utf8Left(name, 60));
  doc->Userfn.set(Utf8Left(file, 160));
  // The file lies on the server under a new name of its own; the readable name is kept in the
  // record, so two PDFs of the same waybill can have the same one.
  doc->ServerFileName.set(TdbDoc::NewServerFileName());
  doc->ParentFp = folder;
  // The file goes up before the record is written, so that no record points at a file that never
  // arrived.
  if (!dbDoc->UploadDocFile(nullptr, local, doc->ServerFileName.get())) return false;
  if (!dbDoc->WriteRecord(doc.get()) || doc->Header.RecNo <= 0) return false;
  ArchivedDocFp = doc->Header.RecNo;
  // The link ties the document to its waybill and so needs the waybill's record number. Without
  // one, the document is archived unlinked and the result is still true.
  if (FraktBrevFp > 0 && dbDocIdx && dbDocIdx->TableNo > 0) {
    TDocIdxRecord link{};
    dbDocIdx->InitRecord(&link);
    link.OwnerFp = FraktBrevFp;
    link.OwnerDocKey = dBFraktBrev && dBFraktBrev->DocKey > 0 ? dBFraktBrev->DocKey : kFbDocKey;
    link.DocFp = ArchivedDocFp;
    link.LinkKind = 2;
    if (!dbDocIdx->WriteRecord(&link)) return false;
  }
  return true;
}

void TPrintFraktBrev::BtnSaveClick() {
  // Takes in the text of an open editor first, so that it is part of the PDF.
  CloseEditor();
  if (!fromOrders_ && FraktBrevFp > 0) {
    SavePdfToArchive("Edited");
    // Saving alone archives the page but leaves the waybill open; it is locked only if it was also
    // printed, saved as PDF or mailed.
    if (OutputDone() && !Locked() && dBFraktBrev) {
      // The stored waybill is read afresh under its lock and only Sendt is changed. What was
      // edited on the page lives in the PDF and does not go into the record.
      auto locked = std::make_unique<TFraktBrevRecord>();
      if (dBFraktBrev->ReadAndCheckLock(FraktBrevFp, locked.get())) {
        locked->Sendt = 1;
        bool stored = false;
        if (OverviewView && OverviewLine >= 0) {
          std::string line;
          // When the form was opened from an overview, this also gives the new text of the line,
          // so the open list shows the change without being read again.
          stored = dBFraktBrev->SaveRecord(locked.get(), OverviewView->LinkViewCtl().OversiktNr, line, 3);
          if (stored) OverviewView->LinkLines().SetLine(OverviewLine, line, FraktBrevFp);
        } else {
          stored = dBFraktBrev->WriteRecord(locked.get());
        }
        if (stored) {
          FraktBrev.Sendt = 1;
        } else {
          // A failed write must not leave the waybill locked by this user.
          dBFraktBrev->UnlockRecord(locked.get());
        }
      }
      // Reached both when the lock was refused and when the write failed. The output has already
      // gone out, so the user has to hear that the waybill can still be changed.
      if (!Locked()) {
        LockFailed = true;
        LanMessageDlg(this,
                      LanText("¦Fraktbrevet kunne ikke låses og er fortsatt ulåst¦The consignment could not be "
                              "locked and is still unlocked¦Fraktbrevet kunne ikkje låsast og er framleis ulåst¦¦") +
                          " (" + IntText(FraktBrev.FraktBrevNr) + ")",
                      TMsgDlgType::Warning, mbOK);
      }
    }
    // close() comes back through FormCloseQuery, which would save a second time without this mark.
    // If the call came from there, the mark is already set and the form is closing anyway.
    if (!closingAfterSave_) {
      closingAfterSave_ = true;
      close();
    }
    return;
  }
  // A page made from orders: its waybill is stored, locked as sent, so
  // that the orders point at it; the orders get the waybill's record number
  // and number (and the IFCO mark of their line), and an order already on
  // it is found again when a note is asked for it once more.
  StoreWaybillOfOrders();
  for (std::size_t k = 0; k < PrintedLines.size(); ++k) {
    // Pallet type and crate lines carry 0 and have no order to update.
    if (PrintedLines[k].first <= 0 || !dBBestilling) continue;
    auto order = std::make_unique<TBestillingRecord>();
    // An order that cannot be locked is passed over; the others still get their number.
    if (!dBBestilling->ReadAndCheckLock(PrintedLines[k].first, order.get())) continue;
    order->FraktBrevNr = FraktBrev.FraktBrevNr;
    // If the waybill could not be stored, the order gets the printed number but no record number.
    if (FraktBrevFp > 0) order->FraktBrevFp = FraktBrevFp;
    const int ifco = FieldIndex("IFCO", std::int32_t(k + 1));
    if (ifco >= 0 && OnOrderIfco) OnOrderIfco(order.get(), Fields[ifco].Checked);
    dBBestilling->WriteRecord(order.get());
  }
  // Makes Locked() true, so closing the form afterwards does not save it all once more.
  FraktBrev.Sendt = 1;
  SavePdfToArchive("Edited");
}

bool TPrintFraktBrev::StoreWaybillOfOrders() {
  // Pressing save again must not store a second waybill.
  if (FraktBrevFp > 0) return true;
  if (!dBFraktBrev || FraktBrev.FraktBrevNr <= 0) return false;
  // Works on a copy: the page takes over the record number only when the write has succeeded, so a
  // failed attempt can be repeated.
  auto stored = std::make_unique<TFraktBrevRecord>(FraktBrev);
  stored->Header.RecNo = 0;
  stored->Sendt = 1;
  if (!dBFraktBrev->WriteRecord(stored.get()) || stored->Header.RecNo <= 0) {
    LanMessageDlg(this,
                  LanText("¦Fraktbrevet kunne ikke lagres¦The consignment could not be saved¦Fraktbrevet kunne "
                          "ikkje lagrast¦¦") +
                      " (" + IntText(FraktBrev.FraktBrevNr) + ")",
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  FraktBrevFp = stored->Header.RecNo;
  FraktBrev.Header.RecNo = FraktBrevFp;
  return true;
}

void TPrintFraktBrev::BtnCancelClick() {
  CloseEditor();
  // After an output, closing has to lock the waybill as well, so this button then takes the way of
  // the save button.
  if (OutputDone() && !Locked())
    BtnSaveClick();
  else
    close();
}

// Covers closing by the window frame, where no button was pressed. The answer is true in every
// case: a failed lock is told to the user but does not keep the form open.
bool TPrintFraktBrev::FormCloseQuery() {
  if (!isVisible() || closingAfterSave_ || Locked() || !OutputDone()) return true;
  // Set before the call, so that BtnSaveClick does not close a form that is already on its way
  // out.
  closingAfterSave_ = true;
  BtnSaveClick();
  return true;
}

void TPrintFraktBrev::closeEvent(QCloseEvent* Event) {
  // Must run before the question, since that may save the PDF.
  CloseEditor();
  if (!FormCloseQuery()) {
    Event->ignore();
    return;
  }
  TPrint2ButtonList::closeEvent(Event);
}

void RegisterPrintFraktBrevForLayout() {
  RegisterForm(
      "TPrintFraktBrev",
      [](QWidget* Owner) -> QWidget* {
        TFraktBrevRecord record{};
        // A record number above 0 makes the sample act as a stored waybill, and with no sent mark
        // it is open, so the save button and the click handling are there too.
        record.Header.RecNo = 12;
        record.FraktBrevNr = 5120;
        auto* form = new TPrintFraktBrev(Owner, record);
        form->Heading = "(FRAKTBREV / LEVERINGSEDDEL UTKAST)";
        // Follows the order a real page needs: document started, upper part, lines, then the
        // comment that is placed below them, and last Render and FinishDoc.
        if (form->StartDoc()) {
          form->SetFraktBrevNr(5120);
          form->AddBarcodeField("");
          form->AddDate(45450.5);
          form->AddSenderBlock("Brimvalden Fruktlager", "1", "Bø", "3800", "Lagerveien 1");
          form->AddBuyerBlock("Fruktkjeden AS", "7001", "Oslo", "0150", "Havneveien 3");
          form->AddDeliverToBlock("Terminal Alnabru", "7002", "Oslo", "0668", "Alnabru");
          form->AddTransportBlock("Fjordfrakt", 0, 0, 2, 2, 0, "", "", "", "", "", "", "", "", "");
          form->AddTransportReference("");
          form->AddLine(1, "1001", "PO-77", 0, 3.5, "360 kg", "Epler Aroma 6 kg", "6 kg", 60, 120, 6, 1.5,
                        "Epler");
          form->AddPositionField("");
          form->AddTotalWeight("405 kg");
          form->AddPalletTypeLine(1, "Europalle tre");
          form->AddEuroPalletPlaces(1.5);
          form->AddComment("Ring før levering");
          form->Render();
          form->FinishDoc();
        }
        return form;
      },
      "the freight letter of a waybill with one line");
}

#include "moc_PrintFraktBrev.cpp"
