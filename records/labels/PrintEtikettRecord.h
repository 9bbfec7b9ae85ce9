#pragma once
// The label layout record of the server table "PrintEtikett": 39,811 bytes.
// A layout places up to 100 numbered fields (a prefix text followed by a
// value from the delivery, order, item, customer or orchard field being
// labelled), 12 lines, 3 archive pictures, a GTIN barcode and a
// variable-weight barcode on a label page. Every position and size is a
// double in millimetres. Bytes not named here are reserved and carried
// byte for byte.
//
// Qt-free, so that the stand-in server can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t PrintEtikettRecordSize = 39811;
inline constexpr int LabelFieldCount = 100;   // field elements 1..100
inline constexpr int LabelLineCount = 12;     // lines 1..12
inline constexpr int LabelPictureCount = 3;   // pictures 1..3

#pragma pack(push, 1)
// One field element (field k of the layout is element k).
struct TLabelFieldElement {
  double X;                      //   0 a negative X or Y: the field is not printed
  double Y;                      //   8
  double Offset;                 //  16 distance from X to the value (0: right after the prefix)
  ShortStr<255> FontName;        //  24
  std::int32_t FontSize;         // 280 points
  ShortStr<10> Style;            // 284 "B" bold, "I" italic, "U" underline, any combination
  std::int32_t FontColor;        // 295 Windows colour value (0x00BBGGRR)
  std::uint8_t Reserved299;      // 299
  ShortStr<60> Prefix;           // 300 the fixed text printed before the value
  std::int32_t Rotation;         // 361 degrees
  std::uint8_t Centered;         // 365 1: centred on X
  std::uint8_t Reserved366[20];  // 366
};

// One line: from (X1, Y1) to (X2, Y2), PenWidth mm wide.
struct TLabelLine {
  double X1;                    //  0
  double Y1;                    //  8
  double X2;                    // 16
  double Y2;                    // 24
  double PenWidth;              // 32
  std::uint8_t Reserved40[4];   // 40
};

// One picture from the document archive, stretched into its box.
struct TLabelPicture {
  double X;                     //  0
  double Y;                     //  8
  double Width;                 // 16
  double Height;                // 24
  std::int32_t DocFp;           // 32 record number of the archive document; 0: none
  ShortStr<60> DocName;         // 36
};

struct TPrintEtikettRecord {
  TRecordHeader Header;                          //     0
  ShortStr<40> Tittel;                           //    49 title (also the print job's title)
  ShortStr<60> Anmerkning;                       //    90 remark
  ShortStr<30> HovedGruppe;                      //   151 main group code (category "F1")
  ShortStr<30> UnderGruppe;                      //   182 sub group code (category "F2")
  ShortStr<30> SalgOrg;                          //   213 sales organisation code (category "SS")
  double Width;                                  //   244 label width, mm
  double Height;                                 //   252 label height, mm
  TLabelFieldElement Fields[LabelFieldCount];    //   260 field k is Fields[k - 1]
  TLabelLine Lines[LabelLineCount];              // 38860
  std::int32_t TestLeveringNr;                   // 39388 delivery number of the test print
  TLabelPicture Pictures[LabelPictureCount];     // 39392
  ShortStr<40> GTIN;                             // 39683 GTIN barcode value
  double GtinX;                                  // 39724
  double GtinY;                                  // 39732
  double GtinWidth;                              // 39740
  double GtinHeight;                             // 39748
  std::int32_t GtinVareFp;                       // 39756 item whose GTIN was fetched
  std::int32_t HoldbarDager;                     // 39760 days of shelf life (best-before field)
  std::uint8_t Landscape;                        // 39764 1: landscape print
  double WeightX;                                // 39765 variable-weight barcode
  double WeightY;                                // 39773
  double WeightWidth;                            // 39781 edited and stored, not used in printing
  double WeightHeight;                           // 39789
  std::uint8_t GtinFromOrder;                    // 39797 1: the GTIN of the order's item
  std::int32_t TestBestillingFp;                 // 39798 order record number of the test print
  char BarcodeOrient;                            // 39802 ' ' none, 'L' -90, 'R' +90, 'U' 180
  std::int32_t DPakDecimals;                     // 39803 decimals of field 65
  std::int32_t FPakDecimals;                     // 39807 decimals of field 66

  // Field k (1..100); no check of the range.
  TLabelFieldElement& Field(int k) { return Fields[k - 1]; }
  const TLabelFieldElement& Field(int k) const { return Fields[k - 1]; }
};
#pragma pack(pop)

static_assert(sizeof(TLabelFieldElement) == 386);
static_assert(offsetof(TLabelFieldElement, FontName) == 24);
static_assert(offsetof(TLabelFieldElement, FontSize) == 280);
static_assert(offsetof(TLabelFieldElement, Style) == 284);
static_assert(offsetof(TLabelFieldElement, FontColor) == 295);
static_assert(offsetof(TLabelFieldElement, Prefix) == 300);
static_assert(offsetof(TLabelFieldElement, Rotation) == 361);
static_assert(offsetof(TLabelFieldElement, Centered) == 365);
static_assert(sizeof(TLabelLine) == 44);
static_assert(sizeof(TLabelPicture) == 97);
static_assert(offsetof(TLabelPicture, DocFp) == 32);
static_assert(offsetof(TLabelPicture, DocName) == 36);

static_assert(sizeof(TPrintEtikettRecord) == PrintEtikettRecordSize);
static_assert(std::is_trivially_copyable_v<TPrintEtikettRecord>);
static_assert(offsetof(TPrintEtikettRecord, Tittel) == 49);
static_assert(offsetof(TPrintEtikettRecord, Anmerkning) == 90);
static_assert(offsetof(TPrintEtikettRecord, HovedGruppe) == 151);
static_assert(offsetof(TPrintEtikettRecord, UnderGruppe) == 182);
static_assert(offsetof(TPrintEtikettRecord, SalgOrg) == 213);
static_assert(offsetof(TPrintEtikettRecord, Width) == 244);
static_assert(offsetof(TPrintEtikettRecord, Height) == 252);
static_assert(offsetof(TPrintEtikettRecord, Fields) == 260);
static_assert(offsetof(TPrintEtikettRecord, Lines) == 38860);
static_assert(offsetof(TPrintEtikettRecord, TestLeveringNr) == 39388);
static_assert(offsetof(TPrintEtikettRecord, Pictures) == 39392);
static_assert(offsetof(TPrintEtikettRecord, GTIN) == 39683);
static_assert(offsetof(TPrintEtikettRecord, GtinX) == 39724);
static_assert(offsetof(TPrintEtikettRecord, GtinVareFp) == 39756);
static_assert(offsetof(TPrintEtikettRecord, HoldbarDager) == 39760);
static_assert(offsetof(TPrintEtikettRecord, Landscape) == 39764);
static_assert(offsetof(TPrintEtikettRecord, WeightX) == 39765);
static_assert(offsetof(TPrintEtikettRecord, WeightHeight) == 39789);
static_assert(offsetof(TPrintEtikettRecord, GtinFromOrder) == 39797);
static_assert(offsetof(TPrintEtikettRecord, TestBestillingFp) == 39798);
static_assert(offsetof(TPrintEtikettRecord, BarcodeOrient) == 39802);
static_assert(offsetof(TPrintEtikettRecord, DPakDecimals) == 39803);
static_assert(offsetof(TPrintEtikettRecord, FPakDecimals) == 39807);

// List view types and view numbers of table "PrintEtikett". The layout
// lookups ask for the lookup lists (ListView::Lookup of
// records/shell/ServerFunctions.h, view type and view number); all of them
// take the layout filter.
namespace PrintEtikettView {
// The overview's list.
inline constexpr std::int16_t ListType = 1002;
// The layout list of the label printing: the title first, then the codes.
inline constexpr std::int16_t LayoutList = 1002;
}  // namespace PrintEtikettView
