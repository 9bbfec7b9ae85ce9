#pragma once
// The freight letter on A4: a grid of framed, shaded cells (sender, buyer,
// deliver-to, transporter, freight payer), one row per waybill line, the
// pallet-type and crate rows, totals, a comment box, and the signature boxes
// at the foot of the last page. Lines that do not fit flow onto further
// pages. In the preview the user clicks a cell and changes its text in place
// (a line edit, or a wrapping text box for the comment); the sums that
// depend on it are worked out again and the page is drawn anew.
//
// Printing, saving as PDF or mailing from the preview of a waybill that is
// not locked locks it (Sendt) when the form is saved or closed, and every
// save files the PDF in the document archive linked to the waybill.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "records/pallets/FraktBrevRecord.h"
#include "ui/print/Print.h"

class QLineEdit;
class QPlainTextEdit;
class TLinkView;
class TMyBitBtn;
class TPrintFraktBrev;

// One cell of the page. Positions in mm of the printable area; a
// bottom-anchored cell's top is measured up from the foot of the page.
struct TFraktBrevField {
  enum TAlign { AlignLeft, AlignRight, AlignCenter };
  std::string Name;  // the role for the sums ("AntPaller", "AntKasser", ...)
  std::int32_t Id = 0;  // the line number of a line cell
  double Left = 0, Right = 0, Top = 0, Height = 0;
  std::int32_t FontSize = 14;
  bool Bold = false;
  TAlign Align = AlignLeft;
  double RightIndent = 0;
  double LeftIndent = 0;
  bool Frame = true;
  TColorValue Colour = RgbColor(255, 255, 255);
  std::string Label;
  std::string Text;
  bool Wrap = false, AutoHeight = false;
  bool CheckBox = false, Checked = false;
  bool Editable = true;
  bool BottomAnchored = false;
  double Value = 0;
  void (TPrintFraktBrev::*Recalc)() = nullptr;
  // Where the last drawing put it: the page (0-based, -1 not drawn), its
  // top on that page and its height.
  bool Printed = false;
  std::int32_t DrawnPage = -1;
  double DrawnTop = 0, DrawnHeight = 0;
};

class TPrintFraktBrev : public TPrint2ButtonList {
  Q_OBJECT
 public:
  // For a stored waybill (its record number in the header) or for a page
  // made from orders (record number 0). A locked waybill gets no editing
  // and no "Lagre".
  TPrintFraktBrev(QWidget* AOwner, const TFraktBrevRecord& FraktBrev);
  ~TPrintFraktBrev() override;

  // --- filling the page ---------------------------------------------------
  void SetFraktBrevNr(std::int32_t Nr);
  void AddBarcodeField(const std::string& Text);
  void AddDate(double DateTime);
  void AddSenderBlock(const std::string& Name, const std::string& Code, const std::string& Place,
                      const std::string& PostNr, const std::string& Address);
  void AddBuyerBlock(const std::string& Name, const std::string& Code, const std::string& Place,
                     const std::string& PostNr, const std::string& Address);
  void AddDeliverToBlock(const std::string& Name, const std::string& Code, const std::string& Place,
                         const std::string& PostNr, const std::string& Address);
  void AddTransportBlock(const std::string& Transporter, std::int32_t VehicleNr, std::int32_t PalletsTransporter,
                         std::int32_t PalletsSender, std::int32_t PayerKind, std::int32_t IssueDay,
                         const std::string& PayerPlace, const std::string& PayerPostNr,
                         const std::string& PayerAddress, const std::string& PayerCode,
                         const std::string& PayerName, const std::string& ReceiverRef,
                         const std::string& ReceiverCustomerNo, const std::string& SenderRef,
                         const std::string& SenderCustomerNo);
  void AddTransportReference(const std::string& Text);
  void AddPositionField(const std::string& Text);
  void AddLine(std::int32_t LineFp, const std::string& ItemNr, const std::string& OrderRef, double TempUnloading,
               double TempLoading, const std::string& Quantity, const std::string& ItemDescription,
               const std::string& WeightPerBox, std::int32_t Boxes, std::int32_t BoxesPerPallet, double KgPerBox,
               double Pallets, const std::string& ListText);
  void AddPalletTypeLine(double Count, const std::string& TypeName);
  void AddCrateLine(const std::string& CrateName, std::int32_t Count);
  void AddTotalWeight(const std::string& Text);
  void AddEuroPalletPlaces(double Places);
  void SetFieldText(const std::string& Name, const std::string& Text);
  void AddComment(const std::string& Text);
  // Draws all pages into the begun document.
  void Render();
  // Begins the document, renders and ends it (the page drawn anew).
  bool Redraw();
  // Files the PDF in the archive ("\FRAKTBREV\" + year) linked to the
  // waybill, named "FraktBrev_" + number + buyer + " (" + suffix + ")".
  // False when the PDF or the archive refused.
  bool SavePdfToArchive(const std::string& NameSuffix);

  // --- the sums -------------------------------------------------------------
  void RecalcPallets();
  void RecalcKg();

  // --- the buttons and closing ------------------------------------------------
  void BtnCancelClick();
  void BtnSaveClick();
  // Whether closing may go on (it saves first when output is not yet locked).
  bool FormCloseQuery();

  // --- what the form holds ------------------------------------------------------
  TFraktBrevRecord FraktBrev{};
  std::int32_t FraktBrevFp = 0;
  TLinkView* OverviewView = nullptr;
  std::int32_t OverviewLine = -1;
  std::string BuyerName;
  std::vector<TFraktBrevField> Fields;
  std::int32_t LineCount = 0;
  // The record numbers of the lines (or orders) printed, with their texts.
  std::vector<std::pair<std::int32_t, std::string>> PrintedLines;
  TMyBitBtn* BtnCancel = nullptr;
  TMyBitBtn* BtnSave = nullptr;
  // The file the last SavePdfToArchive wrote (a local path) and the archive
  // document it made (0: none).
  std::string ArchivedFile;
  std::int32_t ArchivedDocFp = 0;
  // Set when locking after output failed (the waybill stays unlocked).
  bool LockFailed = false;
  // The heading printed at the top of each page.
  std::string Heading;
  // A page made from orders: sets the order's IFCO mark from the checked
  // state of its line's "IFCO" cell (the order side names those cells).
  std::function<void(void* OrderRecord, bool Checked)> OnOrderIfco;

  // The open in-place editor (at most one) and the cell it edits.
  QLineEdit* EditField() const { return editLine_; }
  QPlainTextEdit* MemoField() const { return editMemo_; }
  // A click on a page at (X, Y) mm: closes an open editor, then edits the
  // cell there (a check box toggles). True when a cell was hit.
  bool ClickAt(int Page, double X, double Y);
  // Closes the open editor, taking its text when it changed.
  void CloseEditor();
  bool Locked() const;
  // The index of the cell of Name and Id (-1: none).
  int FieldIndex(const std::string& Name, std::int32_t Id) const;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TFraktBrevField& AddField(double Left, double Right, std::int32_t Row, const std::string& Label,
                            const std::string& Text);
  void AddSignatureBoxes();
  // A page made from orders stores its waybill on the first save.
  bool StoreWaybillOfOrders();
  // Made from orders (no stored waybill when opened).
  bool fromOrders_ = false;
  void DrawField(TFraktBrevField& F, double Y);
  void DrawLastPageTexts();
  void DrawPageFrame(int Page);
  double FlowPageHeight() const;
  bool OutputDone() const;
  void OpenEditor(int Index);

  bool signaturesMade_ = false;
  std::int32_t recalcId_ = 0;  // the line whose cell was edited (0: all)
  bool closingAfterSave_ = false;
  int editIndex_ = -1;
  std::string editStart_;
  QPointer<QLineEdit> editLine_;
  QPointer<QPlainTextEdit> editMemo_;
};

// The print line of a waybill line from the server; false when the
// request failed or the server refused it.
struct TFraktbrevPrintLine;
bool FetchFraktbrevPrintLine(std::int32_t LineFp, TFraktbrevPrintLine& Line);

// The row tops and heights of the page (mm).
double FraktBrevRowTop(std::int32_t Row);
double FraktBrevRowHeight(std::int32_t Row);
// The pallets cell's text: empty below 0.01, no decimals when the fraction
// is below 0.1, else one decimal.
std::string FraktBrevPalletsText(double Pallets);
// The weight-per-box text as printed: over 5 characters only its part
// before the first blank.
std::string FraktBrevWeightPerBoxText(const std::string& Text);
// The PDF's plain file name: "FraktBrev_" + number, the buyer and the
// suffix in brackets, reduced to a safe file name, + ".pdf".
std::string FraktBrevPdfFileName(std::int32_t Nr, const std::string& Buyer, const std::string& Suffix);

// Registers the freight letter's page with a sample waybill for the form
// renderer.
void RegisterPrintFraktBrevForLayout();
