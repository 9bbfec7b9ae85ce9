#include "labels/PrintEtikettEdit.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <memory>

#include "archive/ArchiveLookups.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "labels/MyPrintEtikett.h"
#include "orders/MyBestilling.h"
#include "platform/printkit/AllBox.h"
#include "products/MyVare.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

TPrintEtikettRecord LayoutOf(const void* Record) {
  auto r = std::make_unique<TPrintEtikettRecord>();
  std::memcpy(r.get(), Record, sizeof *r);
  return *r;
}

// The field tabs: caption and the fields on it, in order.
struct TFieldTab {
  const char* Caption;
  std::vector<std::int32_t> Fields;
};

const std::vector<TFieldTab>& FieldTabs() {
  static const std::vector<TFieldTab> tabs = {
      {"Innlevering", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 58, 59}},
      {"Felt", {51, 52}},
      {"Vare", {61, 62, 63, 64, 65, 66}},
      {"Bestilling 1", {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}},
      {"Bestilling 2", {41, 42, 43}},
      {"Fast text 1", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"Fast Text 2", {21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
      {"Div", {55, 56, 57}},
  };
  return tabs;
}

// The column titles of a field page.
const char* const kRowTitles[] = {"¦Felt¦Field¦¦",   "¦Tekst¦Text¦¦", "X",          "Y",
                                  "Offset",          "¦Sent.¦Cent.¦¦", "Font",       "¦Str.¦Size¦¦",
                                  "¦Stil¦Style¦¦",   "¦Farge¦Colour¦¦", "¦Rot.¦Rot.¦¦", ""};

// Windows colour value (0x00BBGGRR) to the user interface's colour.
TColorValue FromWindowsColor(std::int32_t Value) {
  const auto v = static_cast<std::uint32_t>(Value);
  return RgbColor(static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                  static_cast<std::uint8_t>((v >> 16) & 0xFF));
}

TMyBitBtn* Button(const std::string& Triple, const std::string& Name, QWidget* Parent) {
  auto* b = new TMyBitBtn(LanString(1, Triple), LanString(2, Triple), LanString(3, Triple), Parent);
  b->setObjectName(Q(Name));
  b->SetLan(CurrentLan);
  return b;
}

TMyCheck* Check(const std::string& Triple, const std::string& Name, QWidget* Parent) {
  auto* c = new TMyCheck(LanString(1, Triple), LanString(2, Triple), LanString(3, Triple), Parent);
  c->setObjectName(Q(Name));
  c->SetLan(CurrentLan);
  return c;
}

TMyEdit* TextEdit(const std::string& Name, int MaxLength, int Width, QWidget* Parent) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Q(Name));
  e->setMaxLength(MaxLength);
  if (Width > 0) e->setFixedWidth(Width);
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------

TPrintEtikettEdit::TPrintEtikettEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                                     const void* Record, const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("PrintEtikettEdit");
  auto* panel = new QWidget(this);
  panel->setObjectName("pnDesigner");
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(6, 6, 6, 6);
  panel->setLayout(column);
  BuildHeader();
  BuildTabs();
  FindRowControls();
  panel->adjustSize();
  const int bottom = panel->height();
  resize(std::max(600, panel->width()), bottom + 45);
  CloseBtn->move(8, bottom + 8);
  OKBtn->move(88, bottom + 8);
  AnchorAtCurrentSize(this);
}

// The header group and the test group beside it.
void TPrintEtikettEdit::BuildHeader() {
  auto* panel = findChild<QWidget*>("pnDesigner");
  auto* top = new QHBoxLayout();
  static_cast<QVBoxLayout*>(panel->layout())->addLayout(top);

  auto* label = new TMyGroup("Etikett", "Label", "Etikett", panel);
  label->SetLan(CurrentLan);
  top->addWidget(label);
  TFormBuilder rows(label);
  FKHovedGruppe = new TFKLookup(label);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKUnderGruppe = new TFKLookup(label);
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  FKUnderGruppe->SetFKCode("F2|F1");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  FKSalgOrg = new TFKLookup(label);
  FKSalgOrg->setObjectName("FKSalgOrg");
  FKSalgOrg->SetFKCode("SS");
  rows.Row("¦Hovedgruppe¦Main group¦¦", FKHovedGruppe);
  rows.Row("¦Undergruppe¦Sub group¦¦", FKUnderGruppe);
  rows.Row("¦Salgsorganisasjon¦Sales organisation¦¦", FKSalgOrg);
  ETittel = TextEdit("ETittel", 40, 260, label);
  rows.Row("¦Tittel¦Title¦¦", ETittel);
  EAnmerk = TextEdit("EAnmerk", 60, 260, label);
  rows.Row("¦Anmerkning¦Remark¦¦", EAnmerk);
  EWidth = TextEdit("EWidth", 12, 70, label);
  EWidth->SetDataType(eReal);
  EHeight = TextEdit("EHeight", 12, 70, label);
  EHeight->SetDataType(eReal);
  rows.Row("¦Bredde, høgde (mm)¦Width, height (mm)¦¦", {EWidth, EHeight});
  CPortrait = Check("Liggende utskrift", "CPortrait", label);
  CPortrait->SetLanHints("¦Skriv ut på langs av rullen¦Print along the roll¦Skriv ut på langs av rullen¦¦");
  CPortrait->SetLan(CurrentLan);
  rows.WideRow(CPortrait);

  auto* test = new TMyGroup("Test", "Test", "Test", panel);
  test->SetLan(CurrentLan);
  top->addWidget(test);
  TFormBuilder testRows(test);
  CBPrinter = new QComboBox(test);
  CBPrinter->setObjectName("CBPrinter");
  CBPrinter->addItems(TAllBox::PrinterNames());
  const int def = TAllBox::DefaultPrinterIndex();
  if (def >= 0) CBPrinter->setCurrentIndex(def);
  testRows.Row("¦Skriver¦Printer¦¦", CBPrinter);
  ELevNr = TextEdit("ELevNr", 10, 90, test);
  ELevNr->SetDataType(eInt);
  testRows.Row("LeveringsNr.", ELevNr);
  EPrisGruppe = TextEdit("EPrisGruppe", 40, 160, test);
  EPrisGruppe->SetStr("40-50 mm");
  testRows.Row("Prisgruppe", EPrisGruppe);
  EBestFp = TextEdit("EBestFp", 10, 90, test);
  EBestFp->SetDataType(eInt);
  testRows.Row("Bestillingfp", EBestFp);
  BtnSkriv = Button("&Skriv", "BtnSkriv", test);
  BtnPreview = Button("¦Forhåndsvis¦Preview¦¦", "BtnPreview", test);
  testRows.Row("", {BtnSkriv, BtnPreview});
  connect(BtnSkriv, &QPushButton::clicked, this, [this] { TestPrint(false); });
  connect(BtnPreview, &QPushButton::clicked, this, [this] { TestPrint(true); });
  top->addStretch(1);
}

TMyEdit* TPrintEtikettEdit::NumberEdit(QGridLayout* Grid, int Row, int Column, const std::string& Name, int Width,
                                       bool Float) {
  auto* e = TextEdit(Name, 12, Width, Grid->parentWidget());
  e->SetDataType(Float ? eReal : eInt);
  if (Float) {
    e->SetDecimals(2);
    e->SetDecimalsAuto(true);
  }
  Grid->addWidget(e, Row, Column);
  return e;
}

QGridLayout* TPrintEtikettEdit::FieldPage(const std::string& Caption) {
  auto* page = new QWidget(Tabs);
  page->setObjectName(Q("Tab" + Caption));
  Tabs->addTab(page, Q(LanString(CurrentLan, Caption)));
  auto* grid = new QGridLayout(page);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  page->setLayout(grid);
  return grid;
}

// One row of a field: every control named after its kind and the field's
// number.
void TPrintEtikettEdit::AddFieldRow(QGridLayout* Grid, std::int32_t FieldNo) {
  QWidget* page = Grid->parentWidget();
  const int row = Grid->rowCount();
  const std::string n = std::to_string(FieldNo);
  Grid->addWidget(NamedLabel(page, "", std::to_string(FieldNo) + " " + LanString(CurrentLan, LabelFieldCaption(FieldNo))),
                  row, 0);
  auto* prefix = TextEdit("EStr" + n, 60, 180, page);
  Grid->addWidget(prefix, row, 1);
  NumberEdit(Grid, row, 2, "Ex" + n, 55, true);
  NumberEdit(Grid, row, 3, "Ey" + n, 55, true);
  if (LabelFieldHasOffset(FieldNo)) NumberEdit(Grid, row, 4, "EOfs" + n, 55, true);
  auto* centred = Check("", "CSent" + n, page);
  Grid->addWidget(centred, row, 5);
  Grid->addWidget(TextEdit("EFont" + n, 255, 110, page), row, 6);
  NumberEdit(Grid, row, 7, "EFs" + n, 40, false);
  Grid->addWidget(TextEdit("EStil" + n, 10, 40, page), row, 8);
  auto* colour = NumberEdit(Grid, row, 9, "ECol" + n, 70, false);
  NumberEdit(Grid, row, 10, "ERot" + n, 40, false);
  auto* font = Button("Font", "BtnFont" + n, page);
  font->setFixedWidth(44);
  Grid->addWidget(font, row, 11);
  connect(font, &QPushButton::clicked, this, [this, FieldNo] { FontButtonClick(FieldNo); });
  connect(centred, &QCheckBox::toggled, this, [this, FieldNo] { CentredChanged(FieldNo); });
  connect(colour, &QLineEdit::textChanged, this, [this, FieldNo] { ShowColor(FieldNo); });
}

void TPrintEtikettEdit::BuildTabs() {
  auto* panel = findChild<QWidget*>("pnDesigner");
  Tabs = new QTabWidget(panel);
  Tabs->setObjectName("Tabs");
  static_cast<QVBoxLayout*>(panel->layout())->addWidget(Tabs);

  for (const TFieldTab& tab : FieldTabs()) {
    QGridLayout* grid = FieldPage(tab.Caption);
    for (int c = 0; c < 12; ++c) grid->addWidget(NamedLabel(grid->parentWidget(), "", kRowTitles[c]), 0, c);
    for (std::int32_t k : tab.Fields) AddFieldRow(grid, k);
    if (std::string(tab.Caption) == "Innlevering") {
      const int row = grid->rowCount();
      grid->addWidget(NamedLabel(grid->parentWidget(), "", "¦Holdbar dager¦Shelf life days¦¦"), row, 0);
      EHoldbar = NumberEdit(grid, row, 2, "EHoldbar", 55, false);
    } else if (std::string(tab.Caption) == "Vare") {
      const int row = grid->rowCount();
      grid->addWidget(NamedLabel(grid->parentWidget(), "", "¦Desimaler D-Pak / F-Pak¦Decimals D-Pak / F-Pak¦¦"), row, 0);
      EDPakDes = NumberEdit(grid, row, 2, "EDPakDes", 55, false);
      EFPakDes = NumberEdit(grid, row, 3, "EFPakDes", 55, false);
    }
    grid->setRowStretch(grid->rowCount(), 1);
    grid->setColumnStretch(12, 1);
  }

  // Pictures and barcodes.
  {
    QGridLayout* grid = FieldPage("Grafikk");
    QWidget* page = grid->parentWidget();
    const char* const titles[] = {"", "X", "Y", "¦Bredde¦Width¦¦", "¦Høgde¦Height¦¦", "¦Dok.nr.¦Doc. no.¦¦",
                                  "¦Dokument¦Document¦¦"};
    for (int c = 0; c < 7; ++c) grid->addWidget(NamedLabel(page, "", titles[c]), 0, c);
    for (int i = 0; i < LabelPictureCount; ++i) {
      const std::string n = std::to_string(i + 1);
      const int row = i + 1;
      TPictureRow& p = Pictures[static_cast<std::size_t>(i)];
      grid->addWidget(NamedLabel(page, "", "¦Bilde¦Picture¦¦ " + n), row, 0);
      p.Ex = NumberEdit(grid, row, 1, "EPicX" + n, 55, true);
      p.Ey = NumberEdit(grid, row, 2, "EPicY" + n, 55, true);
      p.EW = NumberEdit(grid, row, 3, "EPicW" + n, 55, true);
      p.EH = NumberEdit(grid, row, 4, "EPicH" + n, 55, true);
      p.EDocFp = NumberEdit(grid, row, 5, "EPicDoc" + n, 70, false);
      p.EDocFp->SetEditable(false);
      p.EDocName = TextEdit("EPicName" + n, 60, 200, page);
      grid->addWidget(p.EDocName, row, 6);
      p.BtnFinn = Button("Finn", "BtnFinn" + n, page);
      grid->addWidget(p.BtnFinn, row, 7);
      connect(p.BtnFinn, &QPushButton::clicked, this, [this, i] { FindPicture(i); });
    }
    int row = LabelPictureCount + 1;
    grid->addWidget(NamedLabel(page, "", "GTIN"), row, 0);
    EGtinX = NumberEdit(grid, row, 1, "EGtinX", 55, true);
    EGtinY = NumberEdit(grid, row, 2, "EGtinY", 55, true);
    EGtinW = NumberEdit(grid, row, 3, "EGtinW", 55, true);
    EGtinH = NumberEdit(grid, row, 4, "EGtinH", 55, true);
    EGTIN = TextEdit("EGTIN", 40, 200, page);
    grid->addWidget(EGTIN, row, 6);
    BtnHentGtin = Button("Hent frå vareregister", "BtnHentGtin", page);
    grid->addWidget(BtnHentGtin, row, 7);
    connect(BtnHentGtin, &QPushButton::clicked, this, [this] { FetchGtin(); });
    ++row;
    CGtinFromOrder = Check("Automatisk frå bestilling", "CGtinFromOrder", page);
    grid->addWidget(CGtinFromOrder, row, 6);
    auto* orient = new QWidget(page);
    auto* orientRow = new QHBoxLayout(orient);
    orientRow->setContentsMargins(0, 0, 0, 0);
    const char* const angles[] = {"0", "-90", "+90", "180"};
    for (int i = 0; i < 4; ++i) {
      auto* r = new TMyRadio(angles[i], angles[i], angles[i], orient);
      r->setObjectName(Q(std::string("ROrient") + std::to_string(i)));
      r->SetLan(CurrentLan);
      orientRow->addWidget(r);
      ROrient[static_cast<std::size_t>(i)] = r;
    }
    grid->addWidget(orient, row, 1, 1, 4);
    ++row;
    grid->addWidget(NamedLabel(page, "", "¦Vektstrekkode¦Weight barcode¦¦"), row, 0);
    EVektX = NumberEdit(grid, row, 1, "EVektX", 55, true);
    EVektY = NumberEdit(grid, row, 2, "EVektY", 55, true);
    EVektW = NumberEdit(grid, row, 3, "EVektW", 55, true);
    EVektH = NumberEdit(grid, row, 4, "EVektH", 55, true);
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(8, 1);
  }

  // Lines.
  {
    QGridLayout* grid = FieldPage("Linjer");
    QWidget* page = grid->parentWidget();
    const char* const titles[] = {"", "X1", "Y1", "X2", "Y2", "¦Strek (mm)¦Pen (mm)¦¦"};
    for (int c = 0; c < 6; ++c) grid->addWidget(NamedLabel(page, "", titles[c]), 0, c);
    for (int i = 0; i < LabelLineCount; ++i) {
      const std::string n = std::to_string(i + 1);
      const int row = i + 1;
      TLineRow& l = Lines[static_cast<std::size_t>(i)];
      grid->addWidget(NamedLabel(page, "", "¦Linje¦Line¦¦ " + n), row, 0);
      l.Ex1 = NumberEdit(grid, row, 1, "ELX1_" + n, 55, true);
      l.Ey1 = NumberEdit(grid, row, 2, "ELY1_" + n, 55, true);
      l.Ex2 = NumberEdit(grid, row, 3, "ELX2_" + n, 55, true);
      l.Ey2 = NumberEdit(grid, row, 4, "ELY2_" + n, 55, true);
      l.EPen = NumberEdit(grid, row, 5, "ELPen" + n, 55, true);
    }
    grid->setRowStretch(LabelLineCount + 1, 1);
    grid->setColumnStretch(6, 1);
  }
}

// Finds every row's controls by name and number.
void TPrintEtikettEdit::FindRowControls() {
  std::int32_t k = 0;
  while (NextLabelFieldNo(k)) {
    const std::string n = std::to_string(k);
    TFieldRow& r = Rows[static_cast<std::size_t>(k)];
    auto find = [&](auto*& Control, const std::string& Name, bool Required) {
      using T = std::remove_pointer_t<std::remove_reference_t<decltype(Control)>>;
      Control = findChild<T*>(Q(Name + n));
      if (!Control && Required) {
        missing_.push_back(Name + n);
        LogError(Name + n + " not found");
      }
    };
    find(r.EStr, "EStr", true);
    find(r.Ex, "Ex", true);
    find(r.Ey, "Ey", true);
    find(r.EOfs, "EOfs", LabelFieldHasOffset(k));
    find(r.CSent, "CSent", true);
    find(r.EFont, "EFont", true);
    find(r.EFs, "EFs", true);
    find(r.EStil, "EStil", true);
    find(r.ECol, "ECol", true);
    find(r.ERot, "ERot", true);
    find(r.BtnFont, "BtnFont", true);
  }
}

// ---------------------------------------------------------------------------
// Record and form

void TPrintEtikettEdit::RecordToForm(const void* Record) {
  const TPrintEtikettRecord r = LayoutOf(Record);
  FKHovedGruppe->SetItem(r.HovedGruppe.get());
  FKUnderGruppe->SetMasterNameCode(r.HovedGruppe.get());
  FKUnderGruppe->SetItem(r.UnderGruppe.get());
  FKSalgOrg->SetItem(r.SalgOrg.get());
  ETittel->SetStr(r.Tittel.get());
  EAnmerk->SetStr(r.Anmerkning.get());
  EWidth->SetFloat(r.Width);
  EHeight->SetFloat(r.Height);
  CPortrait->SetInt(r.Landscape == 1 ? 1 : 0);

  std::int32_t k = 0;
  while (NextLabelFieldNo(k)) {
    TFieldRow& row = Rows[static_cast<std::size_t>(k)];
    if (!row.EStr) continue;
    const TLabelFieldElement& f = r.Field(k);
    row.EStr->SetStr(f.Prefix.get());
    row.Ex->SetFloat(f.X);
    row.Ey->SetFloat(f.Y);
    if (row.EOfs) row.EOfs->SetFloat(f.Offset);
    row.EFont->SetStr(f.FontName.get());
    row.EFs->SetInt(f.FontSize);
    row.EStil->SetStr(f.Style.get());
    row.ECol->SetInt(f.FontColor);
    row.ERot->SetInt(f.Rotation);
    {
      const QSignalBlocker block(row.CSent);
      row.CSent->SetInt(f.Centered == 1 ? 1 : 0);
    }
    CentredChanged(k);
    ShowColor(k);
  }
  EHoldbar->SetInt(r.HoldbarDager);
  EDPakDes->SetInt(r.DPakDecimals);
  EFPakDes->SetInt(r.FPakDecimals);

  for (int i = 0; i < LabelPictureCount; ++i) {
    const TLabelPicture& p = r.Pictures[i];
    TPictureRow& row = Pictures[static_cast<std::size_t>(i)];
    row.Ex->SetFloat(p.X);
    row.Ey->SetFloat(p.Y);
    row.EW->SetFloat(p.Width);
    row.EH->SetFloat(p.Height);
    row.EDocFp->SetInt(p.DocFp);
    row.EDocName->SetStr(p.DocName.get());
  }
  EGTIN->SetStr(r.GTIN.get());
  EGtinX->SetFloat(r.GtinX);
  EGtinY->SetFloat(r.GtinY);
  EGtinW->SetFloat(r.GtinWidth);
  EGtinH->SetFloat(r.GtinHeight);
  CGtinFromOrder->SetInt(r.GtinFromOrder == 1 ? 1 : 0);
  const char orient = r.BarcodeOrient;
  ROrient[orient == 'L' ? 1 : orient == 'R' ? 2 : orient == 'U' ? 3 : 0]->setChecked(true);
  EVektX->SetFloat(r.WeightX);
  EVektY->SetFloat(r.WeightY);
  EVektW->SetFloat(r.WeightWidth);
  EVektH->SetFloat(r.WeightHeight);

  for (int i = 0; i < LabelLineCount; ++i) {
    const TLabelLine& l = r.Lines[i];
    TLineRow& row = Lines[static_cast<std::size_t>(i)];
    row.Ex1->SetFloat(l.X1);
    row.Ey1->SetFloat(l.Y1);
    row.Ex2->SetFloat(l.X2);
    row.Ey2->SetFloat(l.Y2);
    row.EPen->SetFloat(l.PenWidth);
  }
  ELevNr->SetInt(r.TestLeveringNr);
  EBestFp->SetInt(r.TestBestillingFp);
}

void TPrintEtikettEdit::FormToRecord(void* Record) {
  TPrintEtikettRecord r = LayoutOf(Record);
  r.HovedGruppe.set(TrimText(FKHovedGruppe->Text()));
  r.UnderGruppe.set(TrimText(FKUnderGruppe->Text()));
  r.SalgOrg.set(TrimText(FKSalgOrg->Text()));
  r.Tittel.set(ETittel->GetStr());
  r.Anmerkning.set(EAnmerk->GetStr());
  r.Width = EWidth->GetFloat();
  r.Height = EHeight->GetFloat();
  r.Landscape = CPortrait->isChecked() ? 1 : 0;

  std::int32_t k = 0;
  while (NextLabelFieldNo(k)) {
    const TFieldRow& row = Rows[static_cast<std::size_t>(k)];
    if (!row.EStr) continue;
    TLabelFieldElement& f = r.Field(k);
    f.Prefix.set(row.EStr->GetStr());
    f.X = row.Ex->GetFloat();
    f.Y = row.Ey->GetFloat();
    if (row.EOfs) f.Offset = row.EOfs->GetFloat();
    f.FontName.set(row.EFont->GetStr());
    f.FontSize = row.EFs->GetInt();
    f.Style.set(row.EStil->GetStr());
    f.FontColor = row.ECol->GetInt();
    f.Rotation = row.ERot->GetInt();
    f.Centered = row.CSent->isChecked() ? 1 : 0;
  }
  r.HoldbarDager = EHoldbar->GetInt();
  r.DPakDecimals = EDPakDes->GetInt();
  r.FPakDecimals = EFPakDes->GetInt();

  for (int i = 0; i < LabelPictureCount; ++i) {
    TLabelPicture& p = r.Pictures[i];
    const TPictureRow& row = Pictures[static_cast<std::size_t>(i)];
    p.X = row.Ex->GetFloat();
    p.Y = row.Ey->GetFloat();
    p.Width = row.EW->GetFloat();
    p.Height = row.EH->GetFloat();
    p.DocName.set(row.EDocName->GetStr());
    // A picture without a document name is no picture.
    p.DocFp = StrIsBlank(p.DocName.get()) ? 0 : row.EDocFp->GetInt();
  }
  r.GTIN.set(TrimText(EGTIN->GetStr()));
  r.GtinX = EGtinX->GetFloat();
  r.GtinY = EGtinY->GetFloat();
  r.GtinWidth = EGtinW->GetFloat();
  r.GtinHeight = EGtinH->GetFloat();
  r.GtinFromOrder = CGtinFromOrder->isChecked() ? 1 : 0;
  static const char kOrient[] = {' ', 'L', 'R', 'U'};
  for (int i = 0; i < 4; ++i)
    if (ROrient[static_cast<std::size_t>(i)]->isChecked()) r.BarcodeOrient = kOrient[i];
  r.WeightX = EVektX->GetFloat();
  r.WeightY = EVektY->GetFloat();
  r.WeightWidth = EVektW->GetFloat();
  r.WeightHeight = EVektH->GetFloat();

  for (int i = 0; i < LabelLineCount; ++i) {
    TLabelLine& l = r.Lines[i];
    const TLineRow& row = Lines[static_cast<std::size_t>(i)];
    l.X1 = row.Ex1->GetFloat();
    l.Y1 = row.Ey1->GetFloat();
    l.X2 = row.Ex2->GetFloat();
    l.Y2 = row.Ey2->GetFloat();
    l.PenWidth = row.EPen->GetFloat();
  }
  r.TestLeveringNr = ELevNr->GetInt();
  r.TestBestillingFp = EBestFp->GetInt();
  std::memcpy(Record, &r, sizeof r);
}

// ---------------------------------------------------------------------------
// Actions

void TPrintEtikettEdit::ShowColor(std::int32_t FieldNo) {
  TFieldRow& row = Rows[static_cast<std::size_t>(FieldNo)];
  if (!row.ECol) return;
  const TColorValue c = FromWindowsColor(row.ECol->GetInt());
  QPalette pal = row.ECol->palette();
  pal.setColor(QPalette::Base, ToQColor(c));
  // Light text on dark colours, so the number stays readable.
  pal.setColor(QPalette::Text, ToQColor(c).lightness() < 128 ? Qt::white : Qt::black);
  row.ECol->setPalette(pal);
}

void TPrintEtikettEdit::CentredChanged(std::int32_t FieldNo) {
  TFieldRow& row = Rows[static_cast<std::size_t>(FieldNo)];
  if (!row.EOfs || !row.CSent) return;
  if (row.CSent->isChecked()) {
    row.EOfs->SetFloat(0);
    row.EOfs->SetEditable(false);
  } else {
    row.EOfs->SetEditable(true);
  }
}

void TPrintEtikettEdit::FontButtonClick(std::int32_t FieldNo) {
  TFieldRow& row = Rows[static_cast<std::size_t>(FieldNo)];
  if (!row.EFont) return;
  QFont font(Q(row.EFont->GetStr()));
  font.setPointSize(std::max(1, row.EFs->GetInt()));
  const std::string style = UpperText(row.EStil->GetStr());
  font.setBold(style.find('B') != std::string::npos);
  font.setItalic(style.find('I') != std::string::npos);
  font.setUnderline(style.find('U') != std::string::npos);
  QFontDialog dialog(font, this);
  dialog.setObjectName("FontDialog");
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont chosen = dialog.selectedFont();
  row.EFont->SetStr(chosen.family().toStdString());
  row.EFs->SetInt(chosen.pointSize() > 0 ? chosen.pointSize() : row.EFs->GetInt());
  std::string letters;
  if (chosen.bold()) letters += 'B';
  if (chosen.italic()) letters += 'I';
  if (chosen.underline()) letters += 'U';
  row.EStil->SetStr(letters);
  ShowColor(FieldNo);
}

void TPrintEtikettEdit::FindPicture(int Index) {
  if (Index < 0 || Index >= LabelPictureCount) return;
  TPictureRow& row = Pictures[static_cast<std::size_t>(Index)];
  std::int32_t fp = 0;
  std::string title;
  if (!PickDocument(this, "¦Velg dokument posisjon¦Select document position¦Vel dokument posisjon¦¦",
                    row.EDocFp->GetInt(), fp, title))
    return;
  row.EDocFp->SetInt(fp);
  row.EDocName->SetStr(title);
}

void TPrintEtikettEdit::FetchGtin() {
  if (!CheckWired(dBVare != nullptr, "the table object dBVare of PrintEtikettEdit")) return;
  TEntityViewForm* picker =
      dBVare->CreateSelectForm(this, VareView::ListType, 1, 0, 0, 0, TrimText(FKSalgOrg->Text()));
  auto* form = dynamic_cast<TMyLanForm*>(picker);
  if (!form) return;
  // Positioned at the item chosen last time.
  const std::int32_t last = static_cast<const TPrintEtikettRecord*>(EditRecord())->GtinVareFp;
  if (auto* view = dynamic_cast<TViewForm*>(picker); view && view->View && last > 0) {
    std::int32_t line = -1;
    if (view->View->FindFp(last, line)) view->View->SelectAndScrollTo(line);
  }
  const int result = form->ShowModal();
  const std::int32_t fp = picker->CurrentLineFp();
  form->deleteLater();
  if (result != mrOk || fp <= 0) return;
  auto item = std::make_unique<TVareRecord>();
  if (!dBVare->GetRecord(fp, item.get())) return;
  EGTIN->SetStr(TrimText(item->Gtin.get()));
  static_cast<TPrintEtikettRecord*>(EditRecord())->GtinVareFp = fp;
  SetForcedChanged(true);
}

bool TPrintEtikettEdit::TestPrint(bool Preview) {
  if (!CheckWired(dBPrintEtikett != nullptr, "the table object dBPrintEtikett of PrintEtikettEdit"))
    return false;
  auto layout = std::make_unique<TPrintEtikettRecord>();
  std::memcpy(layout.get(), EditRecord(), sizeof *layout);
  FormToRecord(layout.get());

  // The delivery with that number among those of the last 365 days.
  auto delivery = std::make_unique<TLeveringRecord>();
  std::memset(delivery.get(), 0, sizeof *delivery);
  if (dBLevering) dBLevering->InitRecord(delivery.get());
  const std::int32_t levNr = ELevNr->GetInt();
  if (dBLevering && levNr > 0) {
    auto rec = std::make_unique<TLeveringRecord>();
    const double since = NowDateTime() - 365;
    std::int32_t pos = 0;
    const std::int32_t count = dBLevering->RecordCount();
    for (std::int32_t i = 0; i <= count && dBLevering->ReadNext(pos, 0, 1, rec.get()); ++i) {
      if ((rec->Header.Flags & RecFlagActive) && rec->LeveringNr == levNr && rec->LeveringsDato >= since)
        std::memcpy(delivery.get(), rec.get(), sizeof *rec);
    }
  }
  auto order = std::make_unique<TBestillingRecord>();
  std::memset(order.get(), 0, sizeof *order);
  if (dBBestilling) {
    dBBestilling->InitRecord(order.get());
    if (EBestFp->GetInt() > 0) dBBestilling->GetRecord(EBestFp->GetInt(), order.get());
  }
  if (order->Kg < 1) order->Kg = 9.999;
  const int printer = CBPrinter->currentIndex();
  return dBPrintEtikett->PrintLabel(this, *layout, EPrisGruppe->GetStr(), NowDateTime(), "Lot-X", delivery.get(),
                                    order.get(), nullptr, 1, 1, 10, Preview, printer, "", "");
}
