#pragma once
// Label layouts ("PrintEtikett") and their rendering.
//
// TdBPrintEtikett is the table object of the layouts: it initialises a new
// layout, opens the designer (TPrintEtikettEdit) and the overview
// (TPrintEtikettOversikt), and renders a layout for a delivery, an order
// and an item onto label pages: in the print preview, straight to a
// printer, or into any print object the caller prepared (a PDF, say).
//
// Records handed to the printing routines are the module's record structs;
// a null pointer stands for an empty record (as the table object
// initialises it). Texts are UTF-8; PrintTime is a date-time (days since
// 30 December 1899); PrinterIndex is an index into the printer list, -1
// for the default printer.

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/labels/PrintEtikettRecord.h"

class QWidget;
class TPrint;
struct TLeveringRecord;
struct TBestillingRecord;
struct TVareRecord;

// The field numbers in use, in the order labels visit them: from n the next
// is n + 1, except that 43 is followed by 51, 52 by 55 and 59 by 61; the
// visit ends after 66. Start with FieldNo = 0; true while FieldNo holds the
// next field, false (FieldNo unchanged) after the last.
bool NextLabelFieldNo(std::int32_t& FieldNo);

// True for a field number that is used (shown in the designer and printed).
bool IsLabelFieldInUse(std::int32_t FieldNo);

// True for the fixed-text fields 11-30 (only the prefix is printed).
inline bool IsFixedTextField(std::int32_t FieldNo) { return FieldNo >= 11 && FieldNo <= 30; }

// True for the fields whose value may be placed apart from its prefix
// (the designer's offset box): 1-10, 31-43, 51, 52, 55-59, 61-66.
bool LabelFieldHasOffset(std::int32_t FieldNo);

// The designer's caption of a field (triple-language, "¦nb¦en¦nn¦¦");
// fixed-text fields are "Tekst k" / "Text k"; empty for a field not in use.
std::string LabelFieldCaption(std::int32_t FieldNo);

// What one label is printed from. Records not handed over are empty (the
// table object's InitRecord); the customer and the orchard field are read
// by the rendering.
struct TLabelPrintData {
  std::string PriceGroupText;
  double PrintTime = 0;
  std::string LotText;          // at most 40 characters are printed
  std::string VariableText1;
  std::string VariableText2;
  std::int32_t RunningNumber = 0;  // field 37: current number ...
  std::int32_t RunningTotal = 0;   // ... " / " total
};

class TdBPrintEtikett : public TTableForms<TdBPrintEtikett, "TdBPrintEtikett"> {
 public:
  explicit TdBPrintEtikett(TEntityWindow* Owner = nullptr);
  // Clears dBPrintEtikett when it points to this object.
  ~TdBPrintEtikett() override;

  // Layouts have no printed record label: empty title and body, true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The designer (TPrintEtikettEdit) and the layouts overview
  // (TPrintEtikettOversikt) come from RegisterLabels (LabelScreens.h).

  // The base initialisation, then a 150 x 60 mm label whose fields are all
  // switched off (X = Y = -1) in Arial 12, black, upright, not centred, and
  // the prefixes of fields 1, 3, 5 and 7 in the current language.
  void InitRecord(void* Record) override;

  // Renders the layout for a delivery, order and item. With Preview the
  // labels are shown in a new print-preview window (owned by Owner); else
  // they go straight to the printer of PrinterIndex, and when it cannot be
  // reached the user is told why and may take the preview or a PDF file
  // instead (TPrint::PrintOrOffer). Copies below 1 print
  // the delivery's crate count rounded up; the running number (field 37)
  // starts at FirstNumber and goes up by one a page, out of Total. True
  // when the labels were made and handed on.
  bool PrintLabel(QWidget* Owner, const TPrintEtikettRecord& Layout, const std::string& PriceGroupText,
                  double PrintTime, const std::string& LotText, const TLeveringRecord* Delivery,
                  const TBestillingRecord* Order, const TVareRecord* Item, std::int32_t Copies,
                  std::int32_t FirstNumber, std::int32_t Total, bool Preview, std::int32_t PrinterIndex,
                  const std::string& VariableText2, const std::string& VariableText1);
  // PrintLabel with an empty order and item, FirstNumber and Total 0.
  bool PrintDeliveryLabel(QWidget* Owner, const TPrintEtikettRecord& Layout, const std::string& PriceGroupText,
                          double PrintTime, const std::string& LotText, const TLeveringRecord* Delivery,
                          std::int32_t Copies, bool Preview, std::int32_t PrinterIndex,
                          const std::string& VariableText2, const std::string& VariableText1);
  // PrintLabel with an empty delivery, an empty lot text and now as print
  // time.
  bool PrintOrderLabel(QWidget* Owner, const TPrintEtikettRecord& Layout, const std::string& PriceGroupText,
                       const TBestillingRecord* Order, const TVareRecord* Item, std::int32_t Copies,
                       std::int32_t FirstNumber, std::int32_t Total, bool Preview, std::int32_t PrinterIndex,
                       const std::string& VariableText2, const std::string& VariableText1);
  // The rendering into a print object: page set-up from the layout,
  // StartDoc, the pages, FinishDoc (the document then goes where the
  // print object's output channel says: preview, printer, PDF). False when
  // the document could not be begun or ended.
  bool RenderLabel(TPrint* Print, const TPrintEtikettRecord& Layout, const std::string& PriceGroupText,
                   double PrintTime, const std::string& LotText, const TLeveringRecord* Delivery,
                   const TBestillingRecord* Order, const TVareRecord* Item, std::int32_t Copies,
                   std::int32_t FirstNumber, std::int32_t Total, const std::string& VariableText2,
                   const std::string& VariableText1);
};

// The value printed after the prefix of field FieldNo (the field table):
// empty for prefix-only and unused fields. Customer and orchard field are
// the records read for the label (empty when there is none).
struct TMedlemRecord;
struct TFeltRecord;
std::string LabelFieldValue(std::int32_t FieldNo, const TPrintEtikettRecord& Layout, const TLabelPrintData& Data,
                            const TLeveringRecord& Delivery, const TBestillingRecord& Order, const TVareRecord& Item,
                            const TMedlemRecord& Customer, const TFeltRecord& Field);

// Weight text of field 58: 0 decimals from 100 kg, 1 from 10, 2 from 5,
// else 3; trailing zeros cut; a blank between groups of three digits.
std::string LabelWeightText(double Kg);

// The program's table object of the layouts (null until the first login).
extern TdBPrintEtikett* dBPrintEtikett;
