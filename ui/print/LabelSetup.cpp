/*
 * Lets the user edit the size, margins, font, rotation and printer of one label layout, with a
 * drawn preview. The constructor builds the controls and loads Layout from Print by LayoutNo;
 * LayoutToControls and ControlsToLayout then carry values between Layout and the fields. Edits
 * reach the preview through ELabelChange, which reads the fields and not Layout. Picking a
 * standard label overwrites Layout and refills the fields, and only OKBtnClick saves. The flag
 * drawing_ holds back redraws while several fields are set together.
 */
#include "ui/print/LabelSetup.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/print/PrintDialogs.h"

namespace {

// The size of the drawn preview, in pixels.
constexpr int kPreviewWidth = 320;
// Fixed, whatever the label size, so a label larger than this is cut off at the edge of the image.
constexpr int kPreviewHeight = 260;

// Sizes and offsets are in mm and match the fields of Layout. The table below fills the members by
// position, so their order must not change without it.
struct TStandardLabel {
  const char* Desc;
  double Width, Height, XOffset, YOffset;
  std::int32_t FontSize;
  bool Rotate;
};

// The standard labels of the combo box (entries 1 to 3).
constexpr TStandardLabel kStandardLabels[] = {
    {"Address", 84, 36, 1, 1, 12, false},
    {"Address Rotated", 84, 36, 3, 1, 12, true},
    {"Pallet", 110, 185, 2, 1, 12, false},
};

// Makes a right-aligned number field of up to 4 decimals for a measure in mm. Parent owns the
// field, and the object name lets it be found from outside.
TMyEdit* MmEdit(QWidget* Parent, const char* Name, double Value) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->SetDataType(eReal);
  e->SetDecimals(4);
  e->SetDecimalsAuto(true);
  e->SetAlignment(taRightJustify);
  e->SetFloat(Value);
  e->setMaximumWidth(90);
  return e;
}

}  // namespace

// A null APrint makes the dialog create its own TPrint, and OwnsPrint remembers which case it is.
// The signals are connected last, after the first filling of the fields.
TSetupLabelPrinter::TSetupLabelPrinter(QWidget* Owner, std::int32_t ALayoutNo,
                                       const std::string& Caption, TPrint* APrint)
    : TMyLanForm(Owner), LayoutNo(ALayoutNo), Print(APrint), OwnsPrint(APrint == nullptr) {
  setObjectName(QStringLiteral("SetupLabelPrinter"));
  SetCaption("Oppsett av merkelapper");
  if (OwnsPrint) Print = new TPrint(this);
  // There may be no primary screen, in which case PixelsPerInch keeps its earlier value. The lower
  // bound of 1 keeps the scale from becoming zero.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    PixelsPerInch = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInch())));

  auto* main = new QHBoxLayout(this);
  LabelImage = new QLabel(this);
  LabelImage->setObjectName(QStringLiteral("LabelImage"));
  LabelImage->setFixedSize(kPreviewWidth, kPreviewHeight);
  LabelImage->setFrameShape(QFrame::Box);
  main->addWidget(LabelImage, 0, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  main->addLayout(right);

  GroupSize = new TMyGroup("Merkelapp størrelse (mm)", "Label Size (mm)", "", this);
  auto* size = new QGridLayout(GroupSize);
  // The values given here and below are only starting values; they are replaced once a layout is
  // loaded and stay when loading fails.
  EWidth = MmEdit(GroupSize, "EWidth", 50);
  EHeight = MmEdit(GroupSize, "EHeight", 30);
  size->addWidget(new TMyLabel("Bredde", "Width", "", GroupSize), 0, 0);
  size->addWidget(EWidth, 0, 1);
  size->addWidget(new TMyLabel("Høyde", "Height", "", GroupSize), 1, 0);
  size->addWidget(EHeight, 1, 1);
  right->addWidget(GroupSize);

  GroupMargin = new TMyGroup("Merkelapp marg (mm)", "Label margin (mm)", "", this);
  auto* margin = new QGridLayout(GroupMargin);
  ELeftMargin = MmEdit(GroupMargin, "ELeftMargin", 8);
  ETopMargin = MmEdit(GroupMargin, "ETopMargin", 10);
  margin->addWidget(new TMyLabel("Venstre", "Left", "", GroupMargin), 0, 0);
  margin->addWidget(ELeftMargin, 0, 1);
  margin->addWidget(new TMyLabel("Topp", "Top", "", GroupMargin), 1, 0);
  margin->addWidget(ETopMargin, 1, 1);
  right->addWidget(GroupMargin);

  GroupPrinter = new TMyGroup("Skriver", "Printer", "", this);
  auto* printer = new QGridLayout(GroupPrinter);
  EFontSize = new TMyEdit(GroupPrinter);
  EFontSize->setObjectName(QStringLiteral("EFontSize"));
  EFontSize->SetDataType(eInt);
  EFontSize->SetAlignment(taRightJustify);
  EFontSize->SetInt(12);
  EFontSize->setMaximumWidth(90);
  CRotate = new TMyCheck("Roter utskrift 90 grader", "Rotate printout 90 deg.", "", GroupPrinter);
  CRotate->setObjectName(QStringLiteral("CRotate"));
  PrinterCombo = new QComboBox(GroupPrinter);
  PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
  BtnPrinterSetup = new TMyBitBtn("Oppsett", "Setup", "", GroupPrinter);
  BtnPrinterSetup->SetUserLevel(-2);
  printer->addWidget(new TMyLabel("Font Størrelse", "Font Size", "", GroupPrinter), 0, 0);
  printer->addWidget(EFontSize, 0, 1);
  printer->addWidget(CRotate, 1, 0, 1, 2);
  printer->addWidget(PrinterCombo, 2, 0, 1, 2);
  printer->addWidget(BtnPrinterSetup, 3, 1);
  right->addWidget(GroupPrinter);

  GroupDefaults = new TMyGroup("Standard etiketter", "Standard labels", "", this);
  auto* defaults = new QVBoxLayout(GroupDefaults);
  ComboLabelDefaults = new QComboBox(GroupDefaults);
  ComboLabelDefaults->setObjectName(QStringLiteral("ComboLabelDefaults"));
  defaults->addWidget(ComboLabelDefaults);
  right->addWidget(GroupDefaults);

  auto* buttons = new QHBoxLayout;
  OKBtn = new TMyBitBtn("OK", "OK", "", this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->SetUserLevel(-2);
  OKBtn->setDefault(true);
  CloseBtn = new TMyBitBtn("Lukk", "Close", "", this);
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  CloseBtn->SetUserLevel(-2);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CloseBtn);
  right->addLayout(buttons);

  // Creation: caption, printers, a blank preview, the layout.
  SetCaption(LanString(CurrentLan, Caption));
  // The entries carry the printer index as item data, which LayoutToControls searches, so the
  // position in the list need not equal the index.
  FillPrinterCombo(PrinterCombo, SystemPrinterIndex());
  preview_ = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
  preview_.fill(Qt::white);
  LabelImage->setPixmap(QPixmap::fromImage(preview_));
  // On failure the standard label list stays empty, so no standard label can be picked.
  Loaded = Print->GetLabelSetup(LayoutNo, Layout);
  if (Loaded) {
    // The blank entry takes position 0, which puts the standard labels at 1 to 3. Their names must
    // stand in the same order as kStandardLabels.
    ComboLabelDefaults->addItem(QString());
    for (const char* name : {"¦Adresse¦Address¦¦", "¦Adresse rotert¦Address rotate¦¦",
                             "¦Palleetikett¦Pallet label¦¦"})
      ComboLabelDefaults->addItem(QString::fromStdString(LanString(CurrentLan, name)));
    LayoutToControls();
  } else {
    LanMessageDlg(this, "Can not load labelsettings for PDF at idx " + std::to_string(LayoutNo),
                  TMsgDlgType::Error, mbOK);
  }

  for (TMyEdit* e : {EWidth, EHeight, ELeftMargin, ETopMargin, EFontSize})
    connect(e, &QLineEdit::textChanged, this, [this] { ELabelChange(); });
  connect(CRotate, &QCheckBox::toggled, this, [this] { ELabelChange(); });
  // The activated signal comes only from a choice by the user, also when the same entry is picked
  // again, so a standard label can be restored after edits.
  connect(ComboLabelDefaults, qOverload<int>(&QComboBox::activated), this,
          [this] { ComboLabelDefaultsChange(); });
  connect(BtnPrinterSetup, &QPushButton::clicked, this, [this] { BtnPrinterSetupClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
}

TSetupLabelPrinter::~TSetupLabelPrinter() = default;

void TSetupLabelPrinter::LayoutToControls() {
  drawing_ = true;  // one preview after all six fields are set
  EWidth->SetFloat(Layout.Width);
  EHeight->SetFloat(Layout.Height);
  ELeftMargin->SetFloat(Layout.XOffset);
  ETopMargin->SetFloat(Layout.YOffset);
  EFontSize->SetInt(Layout.FontSize);
  CRotate->setChecked(Layout.Rotate);
  // findData gives -1 when the stored printer is no longer in the list; the first entry is then
  // selected.
  const int at = PrinterCombo->findData(Layout.PrinterIdx);
  PrinterCombo->setCurrentIndex(at < 0 ? 0 : at);
  // Must be cleared before the call below, which would otherwise return without drawing.
  drawing_ = false;
  ELabelChange();
}

void TSetupLabelPrinter::ControlsToLayout() {
  Layout.Width = EWidth->GetFloat();
  Layout.Height = EHeight->GetFloat();
  Layout.XOffset = ELeftMargin->GetFloat();
  Layout.YOffset = ETopMargin->GetFloat();
  Layout.FontSize = EFontSize->GetInt();
  Layout.Rotate = CRotate->isChecked();
  Layout.PrinterIdx = PrinterComboIndex(PrinterCombo);
  // The description is taken from the window caption, cut to 40, so the Desc of a picked standard
  // label lasts only until this runs.
  Layout.Desc = Utf8Left(Caption(), 40);
}

int TSetupLabelPrinter::MmToPreviewPixels(double Mm, int PixelsPerInch) {
  return static_cast<int>(std::lround(PixelsPerInch * Mm / 25.5));
}

// Draws from the fields, so values not yet saved are visible. The image is cleared first because
// it is reused for each drawing.
void TSetupLabelPrinter::DrawPreview() {
  preview_.fill(Qt::white);
  const double left = ELeftMargin->GetFloat();
  const double top = ETopMargin->GetFloat();
  const int x1 = MmToPreviewPixels(left, PixelsPerInch);
  const int y1 = MmToPreviewPixels(top, PixelsPerInch);
  // The far edges are converted from their own positions in mm instead of adding a rounded width
  // to a rounded margin, so rounding errors do not add up.
  const int x2 = MmToPreviewPixels(left + EWidth->GetFloat(), PixelsPerInch);
  const int y2 = MmToPreviewPixels(top + EHeight->GetFloat(), PixelsPerInch);
  // A QRect made from two points includes both, while drawRect paints its outline one pixel beyond
  // the given width. With x1 30 and x2 230 the QRect is 201 wide and drawRect gets 200, yet both
  // end at pixel 230.
  previewRect_ = QRect(QPoint(x1, y1), QPoint(x2, y2));
  QPainter painter(&preview_);
  painter.setPen(Qt::black);
  painter.drawRect(x1, y1, x2 - x1, y2 - y1);
  QFont font(QStringLiteral("Arial"));
  const int size = EFontSize->GetInt();
  // QFont refuses point sizes of 0 or less, which an empty or half-typed field can give; sizes up
  // to 1 therefore become 10, and large ones stop at 200.
  font.setPointSize(size > 1 ? std::min(size, 200) : 10);
  painter.setFont(font);
  // The sample title starts 5 mm inside the label's upper left corner and so moves with the
  // margins.
  const int tx = MmToPreviewPixels(left + 5, PixelsPerInch);
  const int ty = MmToPreviewPixels(top + 5, PixelsPerInch);
  painter.drawText(QRect(tx, ty, kPreviewWidth, kPreviewHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(LanString(CurrentLan, "¦Merkelapp Tittel¦Label Title")));
  // The painter has to let go of the image before it is turned into a pixmap.
  painter.end();
  LabelImage->setPixmap(QPixmap::fromImage(preview_));
}

// The first visible preview comes from here, since ELabelChange does nothing while the form is
// hidden.
void TSetupLabelPrinter::FormActivate() {
  TMyLanForm::FormActivate();
  DrawPreview();
}

void TSetupLabelPrinter::ELabelChange() {
  // Setting the fields from code fires textChanged for each one; drawing_ stops a redraw of
  // half-filled values.
  if (drawing_ || !isVisible()) return;
  DrawPreview();
}

void TSetupLabelPrinter::ComboLabelDefaultsChange() {
  const int entry = ComboLabelDefaults->currentIndex();
  // Leaves out the blank entry and the -1 of an empty selection, which would index outside the
  // table. Entry 2 gives index 1: 84 by 36 mm, left margin 3, top margin 1, font 12, rotated.
  if (entry < 1 || entry > 3) return;
  const TStandardLabel& s = kStandardLabels[entry - 1];
  Layout.Desc = s.Desc;
  Layout.Width = s.Width;
  Layout.Height = s.Height;
  Layout.XOffset = s.XOffset;
  Layout.YOffset = s.YOffset;
  Layout.FontSize = s.FontSize;
  Layout.Rotate = s.Rotate;
  // A standard label names no printer. The current choice is stored first, or LayoutToControls
  // would put back the printer held in Layout.
  Layout.PrinterIdx = PrinterComboIndex(PrinterCombo);
  LayoutToControls();
}

// The system printer index carries the choice both ways: it is set from the combo box before the
// dialog opens and read back after OK. On cancel the combo box stays as it was.
void TSetupLabelPrinter::BtnPrinterSetupClick() {
  SetSystemPrinterIndex(PrinterComboIndex(PrinterCombo));
  TPrintSelPrinter dialog(this);
  // The dialog lives on the stack, so it must not delete itself when closed.
  dialog.SetFreeOnClose(false);
  if (dialog.ShowModal() == mrOk) {
    const int at = PrinterCombo->findData(SystemPrinterIndex());
    PrinterCombo->setCurrentIndex(at < 0 ? 0 : at);
  }
}

void TSetupLabelPrinter::OKBtnClick() {
  // The fields must be read into Layout before it is saved, because edits do not update Layout as
  // they are typed.
  ControlsToLayout();
  Print->SetLabelSetup(LayoutNo, Layout, true);
  SetModalResult(mrOk);
  close();
}

// Leaves without calling SetLabelSetup, so changes to the fields and to Layout are dropped with
// the form.
void TSetupLabelPrinter::CloseBtnClick() {
  SetModalResult(mrCancel);
  close();
}

#include "moc_LabelSetup.cpp"
