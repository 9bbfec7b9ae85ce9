#pragma once
// The pallet labels: the product label (who packed the pallet, what is on
// it, GTIN, batch, SSCC and weights with three GS1-128 barcodes, and an
// optional second page with the buyer and the deliver-to address) and the
// transport label (sender, receiver, via, the buyer's reference, waybill,
// weights, temperature requirement, pallet number and the SSCC barcode).
//
// A TPalleLapp holds one label's data and its own print window. It uses
// label layout 2 and its printer of the label set-up; the page is the size
// of that layout. Each label is printed twice in a row. The caller chooses
// the output (preview, printer or a PDF file), starts the document, prints
// and finishes it.
//
// The SSCC and the GTIN are checked (GS1 check digit, length) before their
// barcodes are drawn: a label whose SSCC is not valid prints without the
// SSCC barcode, and the user is told once per print job. A label without a
// GTIN (a pallet of several items) or without a batch leaves that barcode
// out: an element without its data is no code to scan.

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

#include "records/pallets/PalleRecord.h"
#include "ui/print/Print.h"

class QWidget;
class TdBPalle;
struct TPalletSummary;

// The label layout the pallet labels use.
inline constexpr std::int32_t PalletLabelSetupNr = 2;

// Where a print job goes.
struct TPalletLabelOutput {
  enum Kind { Preview, Printer, Pdf };
  Kind Channel = Preview;
  std::string PdfFile;  // with Pdf: the file written
  static TPalletLabelOutput ToPrinter(bool Direct) { return {Direct ? Printer : Preview, {}}; }
  static TPalletLabelOutput ToPdf(const std::string& File) { return {Pdf, File}; }
};

// Where the touch booking's labels go: the printer, or the PDF file a
// test names here.
TPalletLabelOutput PalletLabelOutputForTouch();
void SetPalletLabelOutputForTouch(const TPalletLabelOutput& Output);

class TPalleLapp : public QObject {
  Q_OBJECT
 public:
  // Makes the print window (owned by Owner), selects label layout 2 with
  // its stored printer and copies the layout. All texts and numbers are
  // cleared, the temperature is -999 (not set).
  explicit TPalleLapp(QWidget* Owner);
  // Sets the printer selection back to the system default printer and
  // frees the print window (unless the window is freeing the label).
  ~TPalleLapp() override;

  // ---- the data of one label ----
  std::string Sscc;
  std::int32_t PalleNr = 0;
  std::string Gtin;
  std::string ProductText;
  std::string BatchText;
  double NetKg = 0, GrossKg = 0, TopLoadKg = 0;
  std::int32_t Packages = 0;
  std::string Sender, Receiver, Via;  // lines joined with CR LF
  std::string BuyerRef;
  std::string ExtraLabel, ExtraValue;
  double Temperature = -999;
  std::int32_t WaybillNo = 0;
  std::int32_t WaybillDay = 0;
  std::string ExtraText;  // buyer "|" deliver-to; empty: no second page
  bool Printed = false;
  bool Closing = false;
  LabelLayout Layout;
  TPrint* Print = nullptr;
  // SSCCs that were not valid in this job (each told once).
  std::int32_t InvalidSsccCount = 0;

  // The system settings the labels read (the company's name, address and
  // GS1 prefix); by default TdBPalle::CurrentContext() and the company
  // address of the installation.
  std::string FirmaNavn;
  std::string FirmaAdresse;
  std::int32_t SystemGs1Prefix = 0;

  // ---- setters ----
  // GS1 prefix 0 takes the system's prefix.
  void SetSscc(std::int32_t Gs1Prefix, std::int32_t PalletNo);
  // Empty when either number is not above 0.
  void SetGtin(std::int32_t ItemGs1Prefix, std::int32_t ItemNo);
  void SetProductText(const std::string& Text) { ProductText = Text; }
  void SetBatchText(const std::string& Text) { BatchText = Text; }
  void SetNetKg(double Kg) { NetKg = Kg; }
  void SetGrossKg(double Kg) { GrossKg = Kg; }
  void SetTopLoadKg(double Kg) { TopLoadKg = Kg; }
  void SetPackages(std::int32_t Count) { Packages = Count; }
  void SetSender(const std::string& Text) { Sender = CleanLines(Text); }
  void SetReceiver(const std::string& Text) { Receiver = CleanLines(Text); }
  void SetVia(const std::string& Text) { Via = CleanLines(Text); }
  void SetBuyerRef(const std::string& Text) { BuyerRef = Text; }
  void SetExtraRow(const std::string& Label, const std::string& Value) {
    ExtraLabel = Label;
    ExtraValue = Value;
  }
  void SetTemperature(double Degrees) { Temperature = Degrees; }
  // A temperature requirement is given: neither -999 (never set) nor 0
  // (what a waybill line and a pallet hold when they ask for none).
  bool TemperatureGiven() const { return Temperature > -999 && Temperature != 0; }
  // The day of DateTime (whole days).
  void SetWaybill(std::int32_t Number, double DateTime);
  void SetExtraText(const std::string& Text) { ExtraText = Text; }

  // Each line trimmed of leading blanks, commas and points and of trailing
  // blanks and commas; blank lines dropped; joined with CR LF.
  static std::string CleanLines(const std::string& Text);

  // ---- output ----
  // Sets the channel; false when the document could not be started.
  bool StartJob(const TPalletLabelOutput& Output);
  // Finishes the document: a printed or PDF job frees nothing; the caller
  // then deletes the label (printer, PDF) or calls Show (preview).
  bool FinishJob();
  // Shows the preview; the label lives until the window closes.
  void Show();

  void PrintProductLabelTwice();
  void PrintTransportLabelTwice();

  // The page geometry (mm) of layout 2.
  struct TGeometry {
    double W = 0, H = 0, Ux = 0, Uy = 0, L = 0, T = 0, X = 0;
    std::int32_t Pt(double Units) const;  // Units x unit x, nearest point
  };
  TGeometry Geometry() const;

 private:
  void DrawProductLabel();
  void DrawProductSecondPage();
  void DrawTransportLabel();
  void Rule(double Y);
  void Frame();
  // The SSCC barcode at (X, Y), or nothing when the SSCC is not valid.
  double SsccBarcode(double X, double Y, double Height);
  double BarcodeHeight(double Units) const;
  // A GS1-128 barcode at (X, Y), Height high, in its own shape but never
  // wider than the label leaves right of X (inside the frame, with a quiet
  // zone before it), so that every code stays on the label and scans.
  double Gs1Barcode(const std::string& Code, const std::string& Text, double X, double Y, double Height);
  bool SsccValid() const;
  void TellInvalidSscc();

  TGeometry g_;
  bool ssccTold_ = false;
};

// ---- the printing entry points of the pallet table ----
// Every screen prints pallet labels through these.

// The product label of each pallet whose record can be read (others are
// skipped), no extra text. True when the job was made.
bool PrintPalletLabels(TdBPalle& Palle, QWidget* Owner, const std::vector<std::int32_t>& PalleFps,
                       const TPalletLabelOutput& Output);
// The product label of one pallet record with the given extra text.
bool PrintPalletLabel(TdBPalle& Palle, QWidget* Owner, const TPalleRecord& Pallet, const std::string& ExtraText,
                      const TPalletLabelOutput& Output);
// Fills the label from the record and the summary of its lines and prints
// it twice.
void FillProductLabel(TdBPalle& Palle, TPalleLapp& Lapp, const std::string& ExtraText, const TPalleRecord& Pallet);
// The texts of a transport label.
struct TTransportLabelTexts {
  std::string SenderName, SenderAddress, SenderPostNo, SenderPlace;
  std::string BuyerRef;
  std::string ReceiverName, ReceiverAddress, ReceiverPostNo, ReceiverPlace;
  std::string ViaName, ViaAddress, ViaPostNo, ViaPlace;
  double WaybillDate = 0;
  std::int32_t WaybillNo = 0;
  std::string ExtraLabel, ExtraValue;
};
// Fills the transport label of the pallet and prints it twice; the caller
// starts and finishes the job. A temperature of exactly 0 takes the
// pallet's transport temperature.
void PrintTransportLabel(TdBPalle& Palle, TPalleLapp& Lapp, std::int32_t PalleFp, double Temperature,
                         const TTransportLabelTexts& Texts);
// The transport label of one pallet as a whole job.
bool PrintTransportLabelJob(TdBPalle& Palle, QWidget* Owner, std::int32_t PalleFp, double Temperature,
                            const TTransportLabelTexts& Texts, const TPalletLabelOutput& Output);
