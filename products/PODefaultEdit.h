#pragma once
// The form of the purchase-order defaults ("PO.CFG" on the server): our
// company, the delivery and invoice addresses, the signature, the standard
// information of a new order and the standard text before the order lines
// with its size and colour. OK stores the defaults on the server and
// closes; the close button closes without saving. Freed when closed.

#include <cstdint>

#include "ui/forms/UMyLanForm.h"

class QPlainTextEdit;
class TdBPO;
class TFKLookup;

class TPODefaultedit : public TMyLanForm {
  Q_OBJECT
 public:
  // Table: the order table whose defaults are edited (loads and saves
  // them); the controls show the defaults record as it is.
  explicit TPODefaultedit(QWidget* Owner, TdBPO* Table);

  QPlainTextEdit* MFirma;
  QPlainTextEdit* MLevAdr;
  QPlainTextEdit* MFakturaAdr;
  QPlainTextEdit* MSignatur;
  TMyEdit* EEnhet;
  TMyEdit* EBottomMsg;
  TMyEdit* ETlf;
  TMyEdit* EInvoiceEmail;
  TMyEdit* EEMail;
  TFKLookup* FKDefaultSeries;  // the number series new orders start in ("PO")
  TMyCheck* cHidePrices;
  QPlainTextEdit* MExtraTxt;
  TMyEdit* ETxtFontSize;
  TMyEdit* ETxtColor;
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnClose;

  // The defaults record into the controls.
  void RecordToForm();
  // The controls into the defaults record.
  void FormToRecord();
  // OK: the controls into the defaults, written to the server, closed.
  // A text size that is not a whole number is refused with a message and
  // nothing is saved; a failed write is reported and the form stays open.
  void BtnOKClick();
  // The colour dialog for the text colour.
  void ChooseColor();

  std::int32_t TextColor() const { return color_; }
  void SetTextColor(std::int32_t Color);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TdBPO* table_;
  std::int32_t color_ = 0;
};
