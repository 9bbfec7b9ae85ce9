/*
 * Prints labels whose design is stored as a record: field positions, fonts, pictures, barcodes and
 * lines. PrintDeliveryLabel and PrintOrderLabel both end in PrintLabel, which chooses between
 * preview and printer and has RenderLabel draw the pages. RenderLabel copies or looks up the
 * records it needs, sets the paper size and then, for each page, walks the field numbers with
 * NextLabelFieldNo, turns each placed field into text with LabelFieldValue and draws it. The
 * running number lives in the TLabelPrintData shared by the pages of one print, so it carries on
 * from label to label. A negative position means "not on this label" for fields, lines and
 * barcodes, and InitRecord starts every field that way.
 */
#include "labels/MyPrintEtikett.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "archive/MyDoc.h"
#include "archive/DocFiles.h"
#include "deliveries/MyLevering.h"
#include "fields/MyFelt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "products/MyVare.h"
#include "ui/forms/udBForm.h"
#include "ui/print/Print.h"

// Does not own the object it points to; the destructor sets it back to null, so code using it must
// allow for null.
TdBPrintEtikett* dBPrintEtikett = nullptr;

// ---------------------------------------------------------------------------
// Field numbers

bool NextLabelFieldNo(std::int32_t& FieldNo) {
  if (FieldNo >= 66) return false;
  if (FieldNo < 0) {
    FieldNo = 1;
    return true;
  }
  switch (FieldNo) {
    case 43: FieldNo = 51; break;
    case 52: FieldNo = 55; break;
    case 59: FieldNo = 61; break;
    default:
      // Numbers between the groups continue at the next group.
      if (FieldNo > 43 && FieldNo < 51) FieldNo = 51;
      else if (FieldNo > 52 && FieldNo < 55) FieldNo = 55;
      else if (FieldNo > 59 && FieldNo < 61) FieldNo = 61;
      else ++FieldNo;
  }
  return true;
}

// The same number groups as NextLabelFieldNo walks, written as a test: 1-43, 51-52, 55-59 and
// 61-66.
bool IsLabelFieldInUse(std::int32_t FieldNo) {
  return (FieldNo >= 1 && FieldNo <= 43) || FieldNo == 51 || FieldNo == 52 ||
         (FieldNo >= 55 && FieldNo <= 59) || (FieldNo >= 61 && FieldNo <= 66);
}

// A fixed text has no separate value to move away from its prefix, so an offset has no meaning for
// it.
bool LabelFieldHasOffset(std::int32_t FieldNo) {
  return IsLabelFieldInUse(FieldNo) && !IsFixedTextField(FieldNo);
}

// Returns the caption with its languages still side by side between '¦' signs; choosing one is
// left to the caller. Fixed texts are numbered from their field number less 10, so fixed text
// field 12 is captioned "Tekst 2". An unused number gives an empty string.
std::string LabelFieldCaption(std::int32_t FieldNo) {
  if (IsFixedTextField(FieldNo)) {
    const std::string n = std::to_string(FieldNo - 10);
    return "¦Tekst " + n + "¦Text " + n + "¦Tekst " + n + "¦¦";
  }
  switch (FieldNo) {
    case 1: return "¦Dato¦Date¦¦";
    case 2: return "¦Tid¦Time¦¦";
    case 3: return "Produsent Nummer";
    case 4: return "¦Produsent Navn¦Producer Name¦¦";
    case 5: return "Undergruppe (sort)";
    case 6: return "¦Salgsorganisasjon¦Sales Organization¦¦";
    case 7: return "¦Lot Nr¦Lot No¦¦";
    case 8: return "¦Holdbar til¦Expires¦¦";
    case 9: return "¦Leverings Nr¦Delivery Number¦¦";
    case 10: return "¦Prisgruppe¦Price Group¦¦";
    case 31: return "¦Kundenummer¦Customer number¦¦";
    case 32: return "¦Kundenavn¦Customer name¦¦";
    case 33: return "¦Leverings adresse¦Delivery address¦¦";
    case 34: return "¦Kontaktperson¦Contact Person¦¦";
    case 35: return "¦Henterute¦Route¦¦";
    case 36: return "¦Leveres dato¦Delivery date¦¦";
    case 37: return "¦Løpenummer¦Item number¦¦";
    case 38: return "¦Ordrereferanse¦Order ref.¦¦";
    case 39: return "Spare";
    case 40: return "Spare";
    case 41: return "¦Antall levert¦No. Items delivered¦¦";
    case 42: return "¦Nettovekt¦Net Weight¦¦";
    case 43: return "Spare";
    case 51: return "¦Feltnummer¦Field Number¦¦";
    case 52: return "¦Feltnavn¦Field name¦¦";
    case 55: return "¦Variabel tekst 1¦Variable text 1¦¦";
    case 56: return "¦Variabel tekst 2¦Variable text 2¦¦";
    case 57: return "¦Firmanavn¦Company name¦¦";
    case 58: return "¦Vekt¦Weight¦¦";
    case 59: return "Spare";
    case 61: return "¦Varenavn¦Item name¦¦";
    case 62: return "¦Varenummer¦Item number¦¦";
    case 63: return "¦Enhet (D-Pak)¦Unit (D-Pak)¦¦";
    case 64: return "¦Underenhet (F-Pak)¦Sub unit (F-Pak)¦¦";
    case 65: return "¦Hovedenhet (D-Pak)¦Box weight (D-Pak)¦¦";
    case 66: return "¦Underenhet (F-Pak)¦Sub u.weight(F-Pak)¦¦";
    default: return {};
  }
}

// ---------------------------------------------------------------------------
// Field values

namespace {

std::string DayText(double Date) { return DateToDMYText(Date, "."); }

std::string HourMinuteText(double DateTime) {
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTimeValue(DateTime, h, m, s, ms);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", h, m);
  return buf;
}

// The order's net weight, or delivered quantity x unit weight when that
// is not above 0.
double OrderWeight(const TBestillingRecord& Order) {
  return Order.Kg > 0 ? Order.Kg : Order.AntallPakket * Order.KgPrEnhet;
}

// A sub-packer's own name comes first, but only when the login says sub-packer and the name is not
// blank; otherwise a blank name would leave the label without a company.
std::string CompanyName() {
  if (LoginProfile.SubPacker && !StrIsBlank(LoginProfile.SubPackerName)) return TrimText(LoginProfile.SubPackerName);
  // The identity's first company line ('#' splits the two lines).
  return TrimText(TextBeforeChar(VersionInfo.CustomerText, U'#'));
}

}  // namespace

// Gives small weights more decimals: 123.4 gets none, 12.34 one, 7.25 two and 0.125 three. The
// limits are tested on the unrounded absolute value, so 99.96 still counts as below 100 and a
// negative weight gets the same precision as a positive one.
std::string LabelWeightText(double Kg) {
  const double a = std::fabs(Kg);
  const int decimals = a >= 100 ? 0 : a >= 10 ? 1 : a >= 5 ? 2 : 3;
  return FloatGroupedShortText(decimals, Kg);
}

// Turns one field number into its text, without the prefix, which PrintField adds. An empty result
// is normal: fixed texts have their wording in the prefix alone. Apart from the clock in field 2
// and the company name in field 57, everything comes from the arguments.
std::string LabelFieldValue(std::int32_t FieldNo, const TPrintEtikettRecord& Layout, const TLabelPrintData& Data,
                            const TLeveringRecord& Delivery, const TBestillingRecord& Order, const TVareRecord& Item,
                            const TMedlemRecord& Customer, const TFeltRecord& Field) {
  switch (FieldNo) {
    case 1: return DayText(Data.PrintTime);
    // Dates are day numbers with the time as the fraction, so a print time of exactly midnight
    // cannot be told from a bare date and also gets the current time.
    case 2: {
      // A print time without a time part prints the time of the print.
      const double t = Data.PrintTime - std::floor(Data.PrintTime);
      return HourMinuteText(t > 0 ? Data.PrintTime : NowDateTime());
    }
    case 3: return IntText(Delivery.MedlemNr);
    case 4: return Delivery.ProdusentNavn.get();
    case 5: return Delivery.Undergruppe.get();
    case 6: return Delivery.SalgsOrg.get();
    case 7: return Utf8Left(Data.LotText, 40);
    // The lot text is cut to its first 40 characters, counted as UTF-8 so that a letter such as
    // "ø" is not split.
    case 8: return DayText(std::floor(Data.PrintTime) + Layout.HoldbarDager);
    // The time part is dropped before the shelf-life days are added, so the expiry date depends
    // only on the day of printing.
    case 9: return IntText(Delivery.LeveringNr);
    case 10: return Data.PriceGroupText;
    case 31: return IntText(Customer.MedlemsNr);
    case 32: return MedlemDeliveryName(Customer);
    case 33: return MedlemDeliveryAddress(Customer);
    case 34: return Customer.Kontaktperson.get();
    case 35: return Customer.Rute.get();
    case 36: return DayText(Order.LeveringsDato);
    case 37: return IntText(Data.RunningNumber) + " / " + IntText(Data.RunningTotal);
    case 40: return Order.OrdreNr.get();
    case 41: return FloatShortText(3, Order.AntallPakket);
    case 42: return FloatShortText(3, OrderWeight(Order));
    case 51: return IntText(Field.FeltNr);
    // The field's own name goes first; a blank one falls back on TeigNavn.
    case 52: {
      const std::string name = Field.FeltNavn.get();
      return StrIsBlank(name) ? Field.TeigNavn.get() : name;
    }
    case 55: return Data.VariableText1;
    case 56: return Data.VariableText2;
    case 57: return CompanyName();
    // A weighed figure below 1 kg counts as not weighed, and the estimate is printed instead: 0.4
    // weighed and 250 estimated gives 250.
    case 58: return LabelWeightText(Delivery.KgVegd >= 1 ? Delivery.KgVegd : Delivery.KgEstimert);
    case 61: return Item.Navn.get();
    case 62: return Item.VareNr.get();
    case 63: return Item.Enhet.get();
    case 64: return Item.SubUnitNavn.get();
    case 65: return FloatText(Layout.DPakDecimals, Item.KgPrEnhet);
    case 66:
      // Weight of one sub unit: a unit of 6 kg with 12 sub units gives 0.5. An item without sub
      // units prints 0 rather than dividing by zero.
      return FloatText(Layout.FPakDecimals, Item.AntSubUnits == 0 ? 0.0 : Item.KgPrEnhet / Item.AntSubUnits);
    default: return {};  // fixed texts, 38, 39, 43, 59 and unused numbers
  }
}

// ---------------------------------------------------------------------------
// TdBPrintEtikett

TdBPrintEtikett::TdBPrintEtikett(TEntityWindow* Owner) : TTableForms(Owner, "PrintEtikett", PrintEtikettRecordSize) {
  Caption1 = "¦PrintEtikett¦PrintLabel¦PrintEtikett¦¦";
  Caption2 = "¦PrintEtikettr¦PrintLabels¦PrintEtikettr¦¦";
}

TdBPrintEtikett::~TdBPrintEtikett() {
  // The global is cleared only when it points at this object, so destroying a second instance
  // leaves the registered one in place.
  if (dBPrintEtikett == this) dBPrintEtikett = nullptr;
}

// Reports success with both texts empty, whatever the record holds.
bool TdBPrintEtikett::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  (void)Record;
  Title.clear();
  Body.clear();
  return true;
}

// Sets up a new layout. The base class runs first, since the values below must overwrite whatever
// it fills in.
void TdBPrintEtikett::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  auto* r = static_cast<TPrintEtikettRecord*>(Record);
  r->Width = 150;
  r->Height = 60;
  for (int k = 1; k <= LabelFieldCount; ++k) {
    TLabelFieldElement& f = r->Field(k);
    // A negative X or Y keeps the field off the label, as RenderLabel skips it. A new layout
    // therefore prints no field until it has been placed.
    f.X = -1;
    f.Y = -1;
    f.FontName.set("Arial");
    f.FontSize = 12;
    f.Style.clear();
    f.FontColor = 0;
    f.Rotation = 0;
    f.Centered = 0;
    f.Prefix.clear();
  }
  // The prefixes are stored in the language in use when the layout is created, and do not follow a
  // later change of language. They show only once their field is placed.
  r->Field(1).Prefix.set(LanString(CurrentLan, "¦Pakket¦Packed¦¦: "));
  r->Field(3).Prefix.set(LanString(CurrentLan, "¦Produsent¦Producer¦¦: "));
  r->Field(5).Prefix.set(LanString(CurrentLan, "¦Sort¦Type¦¦: "));
  r->Field(7).Prefix.set(LanString(CurrentLan, "¦Lot Nr.¦Lot No.¦¦: "));
}

// ---------------------------------------------------------------------------
// Printing

namespace {

// Fills an empty record of a table (its InitRecord, zeros without one).
template <class TRec>
void EmptyRecord(TdbView* Table, TRec& Record) {
  std::memset(&Record, 0, sizeof Record);
  if (Table && Table->RecordSize == static_cast<std::int32_t>(sizeof Record)) Table->InitRecord(&Record);
}

// Windows colour value (0x00BBGGRR) to the kit's colour.
TColorValue FromWindowsColor(std::int32_t Value) {
  const auto v = static_cast<std::uint32_t>(Value);
  return RgbColor(static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                  static_cast<std::uint8_t>((v >> 16) & 0xFF));
}

// The local copy of an archive document: "DOC\" + the plain local file
// name of its record, fetched from the server ("DOCS\" + its server file
// name) when it is missing or older than the stored file. Empty when the
// document cannot be read or its file cannot be had.
std::string PictureFile(TPrint* Print, std::int32_t DocFp) {
  if (!dbDoc || DocFp <= 0) return {};
  TDocRecord doc{};
  if (!dbDoc->GetRecord(DocFp, &doc)) return {};
  std::string path, message;
  if (!DocLocalPath(doc.Userfn.get(), path, message)) return {};
  if (!dbDoc->EnsureLocalCopy(dynamic_cast<TEntityWindow*>(Print), doc)) return {};
  return QFileInfo::exists(QString::fromStdString(path)) ? path : std::string();
}

// Runs once for each page, so every copy looks up and loads its pictures again. An image that
// cannot be decoded is skipped like a missing file.
void PrintPictures(TPrint* Print, const TPrintEtikettRecord& Layout) {
  for (const TLabelPicture& p : Layout.Pictures) {
    if (p.DocFp <= 0 || p.Width < 0 || p.Height < 0) continue;
    const std::string file = PictureFile(Print, p.DocFp);
    if (file.empty()) continue;
    QImage image(QString::fromStdString(file));
    if (!image.isNull()) Print->DrawImageMm(image, p.X, p.Y, p.Width, p.Height);
  }
}

// Draws prefix and value in one of three ways: centred as one text, split by an offset, or run
// together. Centring wins when an offset is set too. A field with a prefix but no value still
// prints, which is how fixed texts appear.
void PrintField(TPrint* Print, const TLabelFieldElement& f, const std::string& Value) {
  const std::string prefix = f.Prefix.get();
  if (StrIsBlank(prefix) && StrIsBlank(Value)) return;
  // A blank font name or size (stored as empty and 0) prints in the new
  // layout's Arial 12 instead of an invisible text.
  const std::string fontName = TrimText(f.FontName.get());
  // Font name, size and style must be set before the text is measured for centring below, or the
  // width would be that of the previous field's font.
  Print->SetFontName(fontName.empty() ? "Arial" : fontName);
  Print->SetFontSize(f.FontSize >= 1 ? f.FontSize : 12);
  // The style is a set of letters in any order and either case: "bu" prints bold and underlined.
  // Each property is set on or off every time, so nothing carries over from the field before.
  const std::string style = UpperText(f.Style.get());
  Print->SetBold(style.find('B') != std::string::npos);
  Print->SetItalic(style.find('I') != std::string::npos);
  Print->SetUnderline(style.find('U') != std::string::npos);
  Print->SetFontColor(FromWindowsColor(f.FontColor));
  // The kit turns texts counter-clockwise by 1..359 degrees.
  int angle = f.Rotation % 360;
  if (angle < 0) angle += 360;
  if (f.Centered == 1) {
    const std::string text = TrimText(prefix + Value);
    // X is the middle of a centred text: one 40 mm wide at X 75 starts at 55. The text is trimmed
    // first, so that blanks at the ends do not push it off centre.
    Print->PrintAt(text, angle, f.X - Print->TextWidthMm(text) / 2, f.Y, -1);
  } else if (f.Offset > 0) {
    Print->PrintAt(prefix, angle, f.X, f.Y, -1);
    // The value starts at a fixed distance from X, whatever the length of the prefix, so values of
    // fields below each other can line up in a column.
    Print->PrintAt(Value, angle, f.X + f.Offset, f.Y, -1);
  } else {
    Print->PrintAt(prefix + Value, angle, f.X, f.Y, -1);
  }
}

// Prints GTIN and net weight as one combined code when both are present and both have a place on
// the layout, otherwise each one on its own. A place counts only with X at 0 or above and a height
// over 2.
void PrintBarcodes(TPrint* Print, const TPrintEtikettRecord& Layout, const TBestillingRecord& Order,
                   const TVareRecord& Item) {
  const std::string gtin = TrimText(Layout.GtinFromOrder == 1 ? Item.Gtin.get() : Layout.GTIN.get());
  const double weight = OrderWeight(Order);
  const bool gtinPlace = Layout.GtinX >= 0 && Layout.GtinHeight > 2;
  const bool weightPlace = Layout.WeightX >= 0 && Layout.WeightHeight > 2;
  // A number of five characters or fewer is taken as no GTIN at all.
  const bool hasGtin = Utf8Length(gtin) > 5;
  const char orient = Layout.BarcodeOrient == 0 ? ' ' : Layout.BarcodeOrient;
  if (hasGtin && weight > 0.001 && gtinPlace && weightPlace) {
    std::string gtinCode, gtinText, weightCode, weightText;
    TPrintTables::GTINElement(gtin, &gtinCode, &gtinText);
    TPrintTables::NetWeightElement(&weightCode, &weightText, weight, -1);
    // The combined code takes the GTIN's position and size; the weight's own position serves only
    // to switch the weight on. Returning here keeps the two from being printed a second time as
    // separate codes.
    Print->PrintGS1Barcode(gtinCode + weightCode, gtinText + weightText, Layout.GtinX, Layout.GtinY,
                           Layout.GtinWidth, Layout.GtinHeight, orient);
    return;
  }
  if (hasGtin && gtinPlace) {
    // A GTIN of 13 characters is printed as a plain EAN-13, any other length as a GS1 code. In the
    // combined code above, the 13-character number goes into the GS1 code as well.
    if (Utf8Length(gtin) == 13) {
      Print->PrintEAN13(gtin, orient, Layout.GtinX, Layout.GtinY, Layout.GtinHeight);
    } else {
      std::string code, text;
      TPrintTables::GTINElement(gtin, &code, &text);
      Print->PrintGS1Barcode(code, text, Layout.GtinX, Layout.GtinY, Layout.GtinWidth, Layout.GtinHeight, orient);
    }
  }
  // The weight code has its own position and height but shares the GTIN's width, so changing
  // GtinWidth changes both codes.
  if (weightPlace)
    Print->PrintNetWeightBarcode(3, weight, Layout.WeightX, Layout.WeightY, Layout.GtinWidth, Layout.WeightHeight);
}

void PrintLines(TPrint* Print, const TPrintEtikettRecord& Layout) {
  for (const TLabelLine& l : Layout.Lines) {
    if (l.X1 < 0 || l.Y1 < 0) continue;
    // A line with equal ends is an empty slot; this also catches an all-zero entry, which the test
    // for negative starts lets through.
    if (l.X1 == l.X2 && l.Y1 == l.Y2) continue;
    Print->DrawLine(l.X1, l.Y1, l.X2, l.Y2, l.PenWidth);
  }
}

}  // namespace

// Draws all pages of one label print on Print and returns whether the document was completed;
// sending it to a printer or showing it is left to PrintLabel. Delivery, Order and Item may each
// be null. The steps depend on each other: the order gives the customer and the item, the delivery
// gives the field and the default number of copies.
bool TdBPrintEtikett::RenderLabel(TPrint* Print, const TPrintEtikettRecord& Layout,
                                  const std::string& PriceGroupText, double PrintTime, const std::string& LotText,
                                  const TLeveringRecord* Delivery, const TBestillingRecord* Order,
                                  const TVareRecord* Item, std::int32_t Copies, std::int32_t FirstNumber,
                                  std::int32_t Total, const std::string& VariableText2,
                                  const std::string& VariableText1) {
  if (!Print) return false;
  // The records, empty where none was handed over.
  auto delivery = std::make_unique<TLeveringRecord>();
  auto order = std::make_unique<TBestillingRecord>();
  auto item = std::make_unique<TVareRecord>();
  auto customer = std::make_unique<TMedlemRecord>();
  auto field = std::make_unique<TFeltRecord>();
  if (Delivery) std::memcpy(delivery.get(), Delivery, sizeof *delivery);
  else EmptyRecord(dBLevering, *delivery);
  if (Order) std::memcpy(order.get(), Order, sizeof *order);
  else EmptyRecord(dBBestilling, *order);
  if (Item) std::memcpy(item.get(), Item, sizeof *item);
  else EmptyRecord(dBVare, *item);
  EmptyRecord(dBMedlem, *customer);
  EmptyRecord(dBFelt, *field);

  // 1. Page set-up: the label's own size, no margins. The page is drawn as
  // the label is designed (width across); landscape turns the paper.
  const std::string title = Layout.Tittel.get();
  Print->Title = title;
  Print->Document->Title = QString::fromStdString(title);
  // Layout sizes are turned into whole tenths: a label of 62.5 x 40 becomes 625 x 400. The lower
  // limit of 1 keeps an empty size from giving paper of zero width or height.
  const int w = std::max(1, static_cast<int>(std::lround(Layout.Width * 10)));
  const int h = std::max(1, static_cast<int>(std::lround(Layout.Height * 10)));
  if (Layout.Landscape == 1) {
    Print->Document->SetOrientation(TAllBoxOrientation::Landscape);
    // Width and height change places here because the landscape orientation turns the paper back,
    // so the label keeps its designed width across.
    Print->Document->SetPaperSize(h, w);
  } else {
    Print->Document->SetOrientation(TAllBoxOrientation::Portrait);
    Print->Document->SetPaperSize(w, h);
  }
  // Without margins, the positions in the layout count from the edge of the label itself.
  Print->TopMargin = Print->BottomMargin = Print->LeftMargin = Print->RightMargin = 0;

  // 2. The customer of the order, and the order's item when none was given.
  if (order->MedlemFp > 0 && dBMedlem) dBMedlem->GetRecord(order->MedlemFp, customer.get());
  // An item handed over without a record number counts as not given, and is replaced by the
  // order's item when the order has one.
  const bool itemGiven = Item && Item->Header.RecNo > 0;
  if (!itemGiven && order->VareFp > 0 && dBVare) dBVare->GetRecord(order->VareFp, item.get());
  // The orchard field the fruit came from.
  if (delivery->FeltRad[0].FeltFp > 0 && dBFelt) dBFelt->GetRecord(delivery->FeltRad[0].FeltFp, field.get());

  // 3. Copies below 1: the delivery's crates rounded up (at least one label).
  std::int32_t pages = Copies;
  // 3.2 crates give 4 labels. The small subtraction stops a rounding error from adding one:
  // 3.0000000001 gives 3, not 4. A negative crate count is treated as 0, which the limit below
  // raises to one label.
  if (pages < 1) pages = static_cast<std::int32_t>(std::ceil(std::max(0.0, delivery->AntKasser) - 1e-9));
  pages = std::clamp<std::int32_t>(pages, 1, 100000);

  TLabelPrintData data;
  data.PriceGroupText = PriceGroupText;
  data.PrintTime = PrintTime;
  data.LotText = LotText;
  data.VariableText1 = VariableText1;
  data.VariableText2 = VariableText2;
  data.RunningNumber = FirstNumber;
  data.RunningTotal = Total;

  if (!Print->StartDoc()) return false;
  for (std::int32_t page = 1; page <= pages; ++page) {
    // Only the second and later labels ask for a new page; doing so for the first would put a
    // blank label in front.
    if (page > 1) Print->NewPage();
    // Pictures are drawn first, so that texts, barcodes and lines come on top of them instead of
    // being covered.
    PrintPictures(Print, Layout);
    std::int32_t k = 0;
    while (NextLabelFieldNo(k)) {
      const TLabelFieldElement& f = Layout.Field(k);
      if (f.X < 0 || f.Y < 0) continue;
      const std::string value = LabelFieldValue(k, Layout, data, *delivery, *order, *item, *customer, *field);
      PrintField(Print, f, value);
      // Counts up after the number is printed, and only when field 37 is placed. With FirstNumber
      // 5, Total 8 and four pages, the labels read "5 / 8" to "8 / 8".
      if (k == 37) ++data.RunningNumber;
    }
    PrintBarcodes(Print, Layout, *order, *item);
    PrintLines(Print, Layout);
  }
  return Print->FinishDoc();
}

// Common path of both public print calls. True means the labels were printed, saved as PDF or
// shown; false means that drawing failed or the user cancelled.
bool TdBPrintEtikett::PrintLabel(QWidget* Owner, const TPrintEtikettRecord& Layout,
                                 const std::string& PriceGroupText, double PrintTime, const std::string& LotText,
                                 const TLeveringRecord* Delivery, const TBestillingRecord* Order,
                                 const TVareRecord* Item, std::int32_t Copies, std::int32_t FirstNumber,
                                 std::int32_t Total, bool Preview, std::int32_t PrinterIndex,
                                 const std::string& VariableText2, const std::string& VariableText1) {
  if (Preview) {
    auto* print = new TPrint(Owner);
    print->IsPreview = true;
    print->Document->OutputChannel = TAllBoxOutput::Display;
    const bool ok = RenderLabel(print, Layout, PriceGroupText, PrintTime, LotText, Delivery, Order, Item, Copies,
                                FirstNumber, Total, VariableText2, VariableText1);
    // The preview window is shown even when drawing failed; only the return value tells the
    // caller. PrinterIndex is not used on this path.
    print->show();
    return ok;
  }
  auto print = std::make_unique<TPrint>(Owner);
  print->Document->PrinterIndex = PrinterIndex;
  // With no output channel, RenderLabel only builds the pages; PrintOrOffer below then sends them
  // to the printer or offers another way out.
  print->Document->OutputChannel = TAllBoxOutput::None;
  if (!RenderLabel(print.get(), Layout, PriceGroupText, PrintTime, LotText, Delivery, Order, Item, Copies,
                   FirstNumber, Total, VariableText2, VariableText1))
    return false;
  // A printer that cannot be reached is named with its reason, and the
  // labels are offered in the preview or as a PDF file; the screen keeps
  // what was chosen on it either way.
  switch (print->PrintOrOffer(Owner)) {
    case TPrint::TPrinterOutcome::Printed:
    case TPrint::TPrinterOutcome::SavedAsPdf: return true;
    case TPrint::TPrinterOutcome::Previewed:
      // The user is still looking at this window, so the smart pointer must let go of it or it
      // would be destroyed on return. From here Qt deletes it when it is closed.
      print->setAttribute(Qt::WA_DeleteOnClose);
      print.release();
      return true;
    case TPrint::TPrinterOutcome::Cancelled: break;
  }
  return false;
}

// Label for a delivery alone: order and item stay empty and no running number is given. Copies
// below 1 gives one label for each crate begun.
bool TdBPrintEtikett::PrintDeliveryLabel(QWidget* Owner, const TPrintEtikettRecord& Layout,
                                         const std::string& PriceGroupText, double PrintTime,
                                         const std::string& LotText, const TLeveringRecord* Delivery,
                                         std::int32_t Copies, bool Preview, std::int32_t PrinterIndex,
                                         const std::string& VariableText2, const std::string& VariableText1) {
  return PrintLabel(Owner, Layout, PriceGroupText, PrintTime, LotText, Delivery, nullptr, nullptr, Copies, 0, 0,
                    Preview, PrinterIndex, VariableText2, VariableText1);
}

// Label for an order: the print time is now, the lot text is empty and there is no delivery, so
// the fields read from one show only the values of an empty record. Item may be null, as
// RenderLabel then looks it up through the order.
bool TdBPrintEtikett::PrintOrderLabel(QWidget* Owner, const TPrintEtikettRecord& Layout,
                                      const std::string& PriceGroupText, const TBestillingRecord* Order,
                                      const TVareRecord* Item, std::int32_t Copies, std::int32_t FirstNumber,
                                      std::int32_t Total, bool Preview, std::int32_t PrinterIndex,
                                      const std::string& VariableText2, const std::string& VariableText1) {
  return PrintLabel(Owner, Layout, PriceGroupText, NowDateTime(), std::string(), nullptr, Order, Item, Copies,
                    FirstNumber, Total, Preview, PrinterIndex, VariableText2, VariableText1);
}
