#pragma once
// The label printer set-up: edits one label layout of the workstation's
// "CONFIG\LabelSetup.cfg" (label size, margins, font size, turning, printer)
// with a drawn preview of the label, and offers three standard layouts.
// OK stores the layout in the settings file.
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"
#include "ui/print/Print.h"

class QComboBox;
class QLabel;

class TSetupLabelPrinter : public TMyLanForm {
  Q_OBJECT
 public:
  // Edits layout LayoutNo on Print (its own print object when null, freed
  // with the form); Caption is triple-language.
  TSetupLabelPrinter(QWidget* Owner, std::int32_t LayoutNo, const std::string& Caption,
                     TPrint* Print = nullptr);
  ~TSetupLabelPrinter() override;

  QLabel* LabelImage;            // the drawn preview
  TMyGroup* GroupSize;           // "Merkelapp størrelse (mm)"
  TMyEdit* EWidth;               // "Bredde"
  TMyEdit* EHeight;              // "Høyde"
  TMyGroup* GroupMargin;         // "Merkelapp marg (mm)"
  TMyEdit* ELeftMargin;          // "Venstre"
  TMyEdit* ETopMargin;           // "Topp"
  TMyGroup* GroupPrinter;        // "Skriver"
  TMyEdit* EFontSize;            // "Font Størrelse"
  TMyCheck* CRotate;             // "Roter utskrift 90 grader"
  QComboBox* PrinterCombo;
  TMyBitBtn* BtnPrinterSetup;    // "Oppsett"
  TMyGroup* GroupDefaults;       // "Standard etiketter"
  QComboBox* ComboLabelDefaults;
  TMyBitBtn* OKBtn;              // "OK", modal result OK
  TMyBitBtn* CloseBtn;           // "Lukk", modal result Cancel

  LabelLayout Layout;            // the layout being edited
  std::int32_t LayoutNo;
  TPrint* Print;
  bool OwnsPrint;
  // Whether the layout could be loaded at creation.
  bool Loaded = false;

  void FormActivate() override;
  // Redraws the preview (every change of the six fields while visible).
  void ELabelChange();
  // Standard label 1, 2 or 3 (the printer is kept).
  void ComboLabelDefaultsChange();
  void BtnPrinterSetupClick();
  void OKBtnClick();
  void CloseBtnClick();

  // Shows Layout in the controls; reads the controls into Layout (Desc from
  // the form's caption, at most 40 characters).
  void LayoutToControls();
  void ControlsToLayout();

  // The preview as drawn: the picture, and the label's rectangle in its
  // pixels (from the margins and sizes at PixelsPerInch).
  const QImage& PreviewImage() const { return preview_; }
  QRect PreviewRect() const { return previewRect_; }
  // A length in mm as preview pixels: round(PixelsPerInch x mm / 25.5).
  static int MmToPreviewPixels(double Mm, int PixelsPerInch);
  // The pixels per inch of the preview (the screen's logical DPI; 96 when
  // unknown). Tests may fix it.
  int PixelsPerInch = 96;

 private:
  void DrawPreview();
  QImage preview_;
  QRect previewRect_;
  bool drawing_ = false;
};
