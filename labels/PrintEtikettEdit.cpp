/*
 * Builds the window in which a label layout is designed, ties its controls to the layout record
 * and prints a test label from it. The header and the tabs create the controls, the field rows
 * under names ending in the field number; these are then looked up by name into Rows, and BindRows
 * gives each control a getter and a setter on the record. Values travel between record and form
 * through these bindings, while the item behind a fetched GTIN is written to the record directly.
 * TestPrint works on a copy of the record overlaid with the form's values, so a layout can be
 * tried before it is stored.
 */
#include "labels/PrintEtikettEdit.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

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

// The field tabs: caption and the fields on it, in order.
struct TFieldTab {
  const char* Caption;
  std::vector<std::int32_t> Fields;
};

// Together the tabs hold exactly the numbers NextLabelFieldNo visits, each once. A number added
// only here would get a row that is never bound; one added only there is logged by FindRowControls
// as not found and passed over by BindRows.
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
  // Unsigned, so that shifting a negative number brings in no sign bits. The lowest byte is red
  // and the top byte is dropped: 255 gives pure red (255, 0, 0), 16711680 (0xFF0000) gives pure
  // blue (0, 0, 255).
  const auto v = static_cast<std::uint32_t>(Value);
  return RgbColor(static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                  static_cast<std::uint8_t>((v >> 16) & 0xFF));
}

// A text box of at most MaxLength characters, Width pixels wide.
TMyEdit* TextEdit(QWidget* Parent, const std::string& Name, int MaxLength, int Width) {
  TMyEdit* e = NamedEdit(Parent, Name, Width);
  e->setMaxLength(MaxLength);
  return e;
}

// A number box: a real with up to two decimals, or a whole number.
TMyEdit* NumberBox(QWidget* Parent, const std::string& Name, int Width, bool Float) {
  TMyEdit* e = TextEdit(Parent, Name, 12, Width);
  // The type must fit the member bound to the box later: BindBox reads a double with GetFloat and
  // a 32-bit integer with GetInt.
  e->SetDataType(Float ? eReal : eInt);
  if (Float) {
    e->SetDecimals(2);
    e->SetDecimalsAuto(true);
  }
  return e;
}

using R = TPrintEtikettRecord;

// A getter and a setter on the layout record, so that BindBox needs to know neither the element
// nor the member behind a box.
template <class T>
using TValue = TEntryValue<R, T>;

// A part of an element of the layout (one of its fields, lines or
// pictures). The record is packed: values are copied bytewise.
template <class TElem, class T>
TValue<T> PartOf(std::function<TElem&(R&)> Elem, T TElem::*Part) {
  // Elem and Part are captured by value because the two functions are kept by the binding and run
  // long after this call has returned. Elem takes a mutable record, so the getter casts the const
  // away, but it only reads. The byte copy avoids loading or storing a T at an address that
  // packing may have left misaligned.
  return {[=](const R& r) {
            T v;
            std::memcpy(static_cast<void*>(&v),
                        static_cast<const void*>(&(Elem(const_cast<R&>(r)).*Part)), sizeof v);
            return v;
          },
          [=](R& r, T v) {
            std::memcpy(static_cast<void*>(&(Elem(r).*Part)), static_cast<const void*>(&v), sizeof v);
          }};
}
template <class TElem, std::size_t N>
TValue<std::string> TextOf(std::function<TElem&(R&)> Elem, ShortStr<N> TElem::*Part) {
  // Texts go through get and set of the string type instead of a byte copy; the const cast serves
  // Elem here too, and nothing is written by the getter.
  return {[=](const R& r) { return (Elem(const_cast<R&>(r)).*Part).get(); },
          [=](R& r, std::string v) { (Elem(r).*Part).set(v); }};
}

// Binds a box to a value of the layout: a number with decimals, a whole
// number or a text (a number box left blank is 0; a text that is no number
// is refused before the layout is stored).
template <class T>
void BindBox(TRecordBuilder<R>& F, TMyEdit* Box, TValue<T> V) {
  F.Bind(
      Box,
      [Box, V](const R& r) {
        // The branch is chosen at compile time from T. Whatever is neither double nor 32-bit
        // integer is treated as text, so byte members such as Centered cannot come through here
        // and are bound by hand in BindRows.
        if constexpr (std::is_same_v<T, double>)
          Box->SetFloat(V.Get(r));
        else if constexpr (std::is_same_v<T, std::int32_t>)
          Box->SetInt(V.Get(r));
        else
          Box->SetStr(V.Get(r));
      },
      [Box, V](R& r) {
        if constexpr (std::is_same_v<T, double>)
          V.Set(r, Box->GetFloat());
        else if constexpr (std::is_same_v<T, std::int32_t>)
          V.Set(r, Box->GetInt());
        else
          V.Set(r, Box->GetStr());
        return true;
      });
}

}  // namespace

// ---------------------------------------------------------------------------

TPrintEtikettEdit::TPrintEtikettEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                                     const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("PrintEtikettEdit");
  Panel->setObjectName("pnDesigner");
  BuildHeader();
  BuildTabs();
  // Must come after BuildTabs, which creates the named controls, and before BindRows, which leaves
  // out a field whose text box was not found.
  FindRowControls();
  BindRows();
  FinishLayout();
  resize(std::max(600, width()), height());
}

// The layout's own settings in the group "Etikett", the test print's in
// the group beside it.
void TPrintEtikettEdit::BuildHeader() {
  auto& f = Fields;
  f.Group("¦Etikett¦Label¦Etikett¦¦");
  FKHovedGruppe = CodeRow(f, "¦Hovedgruppe¦Main group¦¦", &R::HovedGruppe, "F1", "FKHovedGruppe");
  // The sub group's list follows the main group.
  FKUnderGruppe = new TFKLookup(f.Target());
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  FKUnderGruppe->SetFKCode("F2|F1");
  FKUnderGruppe->setMinimumWidth(f.CharWidth(18));
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  f.Row("¦Undergruppe¦Sub group¦¦", FKUnderGruppe);
  f.Bind(
      FKUnderGruppe,
      [this](const R& r) {
        // The main group is taken from the record and set before the sub group is selected,
        // because the sub group's list depends on it.
        FKUnderGruppe->SetMasterNameCode(r.HovedGruppe.get());
        FKUnderGruppe->SetItem(r.UnderGruppe.get());
      },
      [this](R& r) {
        r.UnderGruppe.set(TrimText(FKUnderGruppe->Text()));
        return true;
      });
  FKSalgOrg = CodeRow(f, "¦Salgsorganisasjon¦Sales organisation¦¦", &R::SalgOrg, "SS", "FKSalgOrg");
  ETittel = TextRow(f, "¦Tittel¦Title¦¦", &R::Tittel, "ETittel", 36);
  EAnmerk = TextRow(f, "¦Anmerkning¦Remark¦¦", &R::Anmerkning, "EAnmerk", 36);
  EWidth = NumberBox(f.Target(), "EWidth", 70, true);
  EHeight = NumberBox(f.Target(), "EHeight", 70, true);
  f.Row("¦Bredde, høgde (mm)¦Width, height (mm)¦¦", {EWidth, EHeight});
  BindBox(f, EWidth, record_rows::FieldValue(&R::Width));
  BindBox(f, EHeight, record_rows::FieldValue(&R::Height));
  // Ticked for a landscape print (the byte 1), stored as 1 or 0.
  CPortrait = NamedCheck(f.Target(), "CPortrait", "Liggende utskrift", "Liggende utskrift",
                         "Liggende utskrift");
  CPortrait->SetLanHints("¦Skriv ut på langs av rullen¦Print along the roll¦Skriv ut på langs av rullen¦¦");
  f.WideRow(CPortrait);
  f.Bind(
      CPortrait, [this](const R& r) { CPortrait->SetInt(r.Landscape == 1 ? 1 : 0); },
      [this](R& r) {
        r.Landscape = CPortrait->isChecked() ? 1 : 0;
        return true;
      });

  f.NextColumn();
  f.Group("Test");
  CBPrinter = new QComboBox(f.Target());
  CBPrinter->setObjectName("CBPrinter");
  // Rows are added in the order of the printer list, so the combo's current row can be passed on
  // as PrinterIndex. With an empty list the current row is -1, which PrintLabel takes as the
  // default printer.
  CBPrinter->addItems(TAllBox::PrinterNames());
  const int def = TAllBox::DefaultPrinterIndex();
  // Without a default printer the combo stays on its first row, which Qt selects when items are
  // added to an empty list.
  if (def >= 0) CBPrinter->setCurrentIndex(def);
  f.Row("¦Skriver¦Printer¦¦", CBPrinter);
  ELevNr = CountRow(f, "LeveringsNr.", &R::TestLeveringNr, "ELevNr", {.Width = 90});
  // Not bound to the layout, unlike the delivery and order numbers around it: the text is used by
  // TestPrint alone and starts from the value below each time the window is built.
  EPrisGruppe = TextEdit(f.Target(), "EPrisGruppe", 40, 160);
  EPrisGruppe->SetStr("40-50 mm");
  f.Row("Prisgruppe", EPrisGruppe);
  EBestFp = CountRow(f, "Bestillingfp", &R::TestBestillingFp, "EBestFp", {.Width = 90});
  BtnSkriv = NamedButton(f.Target(), "BtnSkriv", "&Skriv", "&Skriv", "&Skriv");
  BtnPreview = NamedButton(f.Target(), "BtnPreview", "Forhåndsvis", "Preview", "Forhåndsvis");
  f.Row("", {BtnSkriv, BtnPreview});
  f.EndGroup();
  connect(BtnSkriv, &QPushButton::clicked, this, [this] { TestPrint(false); });
  connect(BtnPreview, &QPushButton::clicked, this, [this] { TestPrint(true); });
}

TMyEdit* TPrintEtikettEdit::NumberEdit(QGridLayout* Grid, int Row, int Column, const std::string& Name, int Width,
                                       bool Float) {
  // The page is the grid's parent widget, so this works only for a grid created directly on its
  // page, as FieldPage does.
  TMyEdit* e = NumberBox(Grid->parentWidget(), Name, Width, Float);
  Grid->addWidget(e, Row, Column);
  return e;
}

// A tab page of the designer whose rows stand in a grid of columns: the
// place of each field, picture or line on the printed label.
QGridLayout* TPrintEtikettEdit::FieldPage(const std::string& Caption) {
  TMyTabSheet* sheet = Fields.Tab(Caption);
  sheet->setObjectName(Q("Tab" + Caption));
  auto* page = new QWidget(sheet);
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  Fields.WideRow(page);
  return grid;
}

// One row of a field: every control named after its kind and the field's
// number.
void TPrintEtikettEdit::AddFieldRow(QGridLayout* Grid, std::int32_t FieldNo) {
  QWidget* page = Grid->parentWidget();
  // The first free row: with the titles in row 0 the first field gets row 1, and further fields
  // follow in the order of the calls.
  const int row = Grid->rowCount();
  // The number ends the name of each input control in the row, as in EStr7 or Ex7. FindRowControls
  // puts the same names together to find them, so a prefix changed here must be changed there as
  // well.
  const std::string n = std::to_string(FieldNo);
  Grid->addWidget(NamedLabel(page, "", std::to_string(FieldNo) + " " + LanString(CurrentLan, LabelFieldCaption(FieldNo))),
                  row, 0);
  Grid->addWidget(TextEdit(page, "EStr" + n, 60, 180), row, 1);
  NumberEdit(Grid, row, 2, "Ex" + n, 55, true);
  NumberEdit(Grid, row, 3, "Ey" + n, 55, true);
  // The fixed-text fields 11-30 have no offset box. Their column 4 stays empty, which keeps the
  // later columns under their titles, and code using EOfs has to test it first.
  if (LabelFieldHasOffset(FieldNo)) NumberEdit(Grid, row, 4, "EOfs" + n, 55, true);
  auto* centred = NamedCheck(page, "CSent" + n, "", "", "");
  Grid->addWidget(centred, row, 5);
  Grid->addWidget(TextEdit(page, "EFont" + n, 255, 110), row, 6);
  NumberEdit(Grid, row, 7, "EFs" + n, 40, false);
  Grid->addWidget(TextEdit(page, "EStil" + n, 10, 40), row, 8);
  auto* colour = NumberEdit(Grid, row, 9, "ECol" + n, 70, false);
  NumberEdit(Grid, row, 10, "ERot" + n, 40, false);
  auto* font = NamedButton(page, "BtnFont" + n, "Font", "Font", "Font");
  font->setFixedWidth(44);
  Grid->addWidget(font, row, 11);
  // The handlers keep the field number and look up the controls in Rows when they run, since Rows
  // is not filled until FindRowControls.
  connect(font, &QPushButton::clicked, this, [this, FieldNo] { FontButtonClick(FieldNo); });
  connect(centred, &QCheckBox::toggled, this, [this, FieldNo] { CentredChanged(FieldNo); });
  // Qt sends textChanged for text set by code as well as for typed text, so the box is recoloured
  // in both cases.
  connect(colour, &QLineEdit::textChanged, this, [this, FieldNo] { ShowColor(FieldNo); });
}

// Makes one page for each field tab, then one for pictures and barcodes and one for lines. Column
// numbers are written out in each row and must agree with the order of the titles in row 0 of the
// same page.
void TPrintEtikettEdit::BuildTabs() {
  for (const TFieldTab& tab : FieldTabs()) {
    QGridLayout* grid = FieldPage(tab.Caption);
    // Twelve titles for columns 0 to 11; the last one is empty and stands above the font button.
    for (int c = 0; c < 12; ++c) grid->addWidget(NamedLabel(grid->parentWidget(), "", kRowTitles[c]), 0, c);
    // Looked up once, after the first FieldPage call has asked the builder for a tab. The next
    // line relies on the tab widget being found below Panel.
    if (!Tabs) {
      Tabs = Panel->findChild<QTabWidget*>();
      Tabs->setObjectName("Tabs");
    }
    for (std::int32_t k : tab.Fields) AddFieldRow(grid, k);
    // Compared as std::string, because == on two character pointers would compare addresses. The
    // extra boxes on this page and on "Vare" belong to the layout as a whole, and BindRows uses
    // them without a null test, so both captions must stay the same here and in FieldTabs.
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
    // The row after the last one takes up the spare height, so the rows stay together at the top;
    // column 12, after the font button, does the same for the width.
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
      // Arrays count from 0, while names, captions and grid rows count from 1: Pictures[0] is
      // shown in row 1 with the box EPicX1.
      const std::string n = std::to_string(i + 1);
      const int row = i + 1;
      TPictureRow& p = Pictures[static_cast<std::size_t>(i)];
      grid->addWidget(NamedLabel(page, "", "¦Bilde¦Picture¦¦ " + n), row, 0);
      p.Ex = NumberEdit(grid, row, 1, "EPicX" + n, 55, true);
      p.Ey = NumberEdit(grid, row, 2, "EPicY" + n, 55, true);
      p.EW = NumberEdit(grid, row, 3, "EPicW" + n, 55, true);
      p.EH = NumberEdit(grid, row, 4, "EPicH" + n, 55, true);
      p.EDocFp = NumberEdit(grid, row, 5, "EPicDoc" + n, 70, false);
      // The number cannot be typed; it comes from the stored layout or from FindPicture. The name
      // beside it can be edited, and clearing it removes the picture when the form is stored.
      p.EDocFp->SetEditable(false);
      p.EDocName = TextEdit(page, "EPicName" + n, 60, 200);
      grid->addWidget(p.EDocName, row, 6);
      p.BtnFinn = NamedButton(page, "BtnFinn" + n, "Finn", "Finn", "Finn");
      grid->addWidget(p.BtnFinn, row, 7);
      connect(p.BtnFinn, &QPushButton::clicked, this, [this, i] { FindPicture(i); });
    }
    // The barcode rows follow the pictures and share their titles for position and size. The GTIN
    // text stands in the document name's column, and the document number's column is left empty.
    int row = LabelPictureCount + 1;
    grid->addWidget(NamedLabel(page, "", "GTIN"), row, 0);
    EGtinX = NumberEdit(grid, row, 1, "EGtinX", 55, true);
    EGtinY = NumberEdit(grid, row, 2, "EGtinY", 55, true);
    EGtinW = NumberEdit(grid, row, 3, "EGtinW", 55, true);
    EGtinH = NumberEdit(grid, row, 4, "EGtinH", 55, true);
    EGTIN = TextEdit(page, "EGTIN", 40, 200);
    grid->addWidget(EGTIN, row, 6);
    BtnHentGtin = NamedButton(page, "BtnHentGtin", "Hent frå vareregister", "Hent frå vareregister",
                              "Hent frå vareregister");
    grid->addWidget(BtnHentGtin, row, 7);
    connect(BtnHentGtin, &QPushButton::clicked, this, [this] { FetchGtin(); });
    ++row;
    CGtinFromOrder = NamedCheck(page, "CGtinFromOrder", "Automatisk frå bestilling",
                                "Automatisk frå bestilling", "Automatisk frå bestilling");
    grid->addWidget(CGtinFromOrder, row, 6);
    // The four angles get a parent of their own, since Qt makes radio buttons under the same
    // parent exclude one another.
    auto* orient = new QWidget(page);
    auto* orientRow = new QHBoxLayout(orient);
    orientRow->setContentsMargins(0, 0, 0, 0);
    // The order must match kOrient in BindRows, where the button's index picks the letter stored:
    // 0 is no rotation, 1 is -90, 2 is +90 and 3 is 180.
    const char* const angles[] = {"0", "-90", "+90", "180"};
    for (int i = 0; i < 4; ++i) {
      TMyRadio* r = NamedRadio(orient, "ROrient" + std::to_string(i), angles[i], angles[i], angles[i]);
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
    // The field number itself is the index, so Rows must reach up to 66, and places such as 0 and
    // 44-50 are not used.
    TFieldRow& r = Rows[static_cast<std::size_t>(k)];
    // The control's type is deduced from the member passed in, so a control must match both in
    // name and in type to be found. A missing one that is required is noted in missing_ and
    // logged, and the search goes on with the rest.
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
    // Only demanded where AddFieldRow made one; for fields 11-30 a null pointer is the normal
    // result and is not logged.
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

// Every row of the tabs bound to its field, picture or line of the layout.
void TPrintEtikettEdit::BindRows() {
  auto& f = Fields;
  std::int32_t k = 0;
  while (NextLabelFieldNo(k)) {
    const TFieldRow& row = Rows[static_cast<std::size_t>(k)];
    if (!row.EStr) continue;
    // The number is captured by value, because k moves on with the loop. A reference would make
    // the bindings look at a variable that is gone once this method returns.
    const std::function<TLabelFieldElement&(R&)> field = [k](R& r) -> TLabelFieldElement& {
      return r.Field(k);
    };
    BindBox(f, row.EStr, TextOf(field, &TLabelFieldElement::Prefix));
    BindBox(f, row.Ex, PartOf(field, &TLabelFieldElement::X));
    BindBox(f, row.Ey, PartOf(field, &TLabelFieldElement::Y));
    if (row.EOfs) BindBox(f, row.EOfs, PartOf(field, &TLabelFieldElement::Offset));
    BindBox(f, row.EFont, TextOf(field, &TLabelFieldElement::FontName));
    BindBox(f, row.EFs, PartOf(field, &TLabelFieldElement::FontSize));
    BindBox(f, row.EStil, TextOf(field, &TLabelFieldElement::Style));
    BindBox(f, row.ECol, PartOf(field, &TLabelFieldElement::FontColor));
    BindBox(f, row.ERot, PartOf(field, &TLabelFieldElement::Rotation));
    TMyCheck* centred = row.CSent;
    // A single byte, for which BindBox has no branch. Only the value 1 counts as centred; anything
    // else shows as unticked and is stored as 0.
    const TValue<std::uint8_t> isCentred = PartOf(field, &TLabelFieldElement::Centered);
    f.Bind(
        centred,
        [centred, isCentred](const R& r) {
          // Showing the layout is no change of the offset.
          const QSignalBlocker block(centred);
          centred->SetInt(isCentred.Get(r) == 1 ? 1 : 0);
        },
        [centred, isCentred](R& r) {
          isCentred.Set(r, centred->isChecked() ? 1 : 0);
          return true;
        });
  }
  BindBox(f, EHoldbar, record_rows::FieldValue(&R::HoldbarDager));
  BindBox(f, EDPakDes, record_rows::FieldValue(&R::DPakDecimals));
  BindBox(f, EFPakDes, record_rows::FieldValue(&R::FPakDecimals));

  for (int i = 0; i < LabelPictureCount; ++i) {
    const TPictureRow& row = Pictures[static_cast<std::size_t>(i)];
    const std::function<TLabelPicture&(R&)> picture = [i](R& r) -> TLabelPicture& { return r.Pictures[i]; };
    BindBox(f, row.Ex, PartOf(picture, &TLabelPicture::X));
    BindBox(f, row.Ey, PartOf(picture, &TLabelPicture::Y));
    BindBox(f, row.EW, PartOf(picture, &TLabelPicture::Width));
    BindBox(f, row.EH, PartOf(picture, &TLabelPicture::Height));
    BindBox(f, row.EDocName, TextOf(picture, &TLabelPicture::DocName));
    // A picture without a document name is no picture.
    TMyEdit* docFp = row.EDocFp;
    TMyEdit* docName = row.EDocName;
    const TValue<std::int32_t> fp = PartOf(picture, &TLabelPicture::DocFp);
    f.Bind(
        docFp, [docFp, fp](const R& r) { docFp->SetInt(fp.Get(r)); },
        [docFp, docName, fp](R& r) {
          // The name decides, not the number box: with 120 still showing as the number and the
          // name blank, 0 is stored. This is how a picture is taken off the layout.
          fp.Set(r, StrIsBlank(docName->GetStr()) ? 0 : docFp->GetInt());
          return true;
        });
  }
  f.Bind(
      EGTIN, [this](const R& r) { EGTIN->SetStr(r.GTIN.get()); },
      [this](R& r) {
        r.GTIN.set(TrimText(EGTIN->GetStr()));
        return true;
      });
  BindBox(f, EGtinX, record_rows::FieldValue(&R::GtinX));
  BindBox(f, EGtinY, record_rows::FieldValue(&R::GtinY));
  BindBox(f, EGtinW, record_rows::FieldValue(&R::GtinWidth));
  BindBox(f, EGtinH, record_rows::FieldValue(&R::GtinHeight));
  f.Bind(
      CGtinFromOrder, [this](const R& r) { CGtinFromOrder->SetInt(r.GtinFromOrder == 1 ? 1 : 0); },
      [this](R& r) {
        r.GtinFromOrder = CGtinFromOrder->isChecked() ? 1 : 0;
        return true;
      });
  // The barcode's direction: ' ' none, 'L' -90, 'R' +90, 'U' 180.
  static const char kOrient[] = {' ', 'L', 'R', 'U'};
  // One binding, hung on the first button, serves all four, since together they hold a single
  // value.
  f.Bind(
      ROrient[0],
      [this](const R& r) {
        const char orient = r.BarcodeOrient;
        // A letter other than L, R or U selects the first button, so it turns into a blank the
        // next time the form is stored.
        ROrient[orient == 'L' ? 1 : orient == 'R' ? 2 : orient == 'U' ? 3 : 0]->setChecked(true);
      },
      [this](R& r) {
        // One button is ticked after a fill, so one letter is written; were none ticked, the
        // record would keep the letter it had.
        for (int i = 0; i < 4; ++i)
          if (ROrient[static_cast<std::size_t>(i)]->isChecked()) r.BarcodeOrient = kOrient[i];
        return true;
      });
  BindBox(f, EVektX, record_rows::FieldValue(&R::WeightX));
  BindBox(f, EVektY, record_rows::FieldValue(&R::WeightY));
  BindBox(f, EVektW, record_rows::FieldValue(&R::WeightWidth));
  BindBox(f, EVektH, record_rows::FieldValue(&R::WeightHeight));

  for (int i = 0; i < LabelLineCount; ++i) {
    const TLineRow& row = Lines[static_cast<std::size_t>(i)];
    const std::function<TLabelLine&(R&)> line = [i](R& r) -> TLabelLine& { return r.Lines[i]; };
    BindBox(f, row.Ex1, PartOf(line, &TLabelLine::X1));
    BindBox(f, row.Ey1, PartOf(line, &TLabelLine::Y1));
    BindBox(f, row.Ex2, PartOf(line, &TLabelLine::X2));
    BindBox(f, row.Ey2, PartOf(line, &TLabelLine::Y2));
    BindBox(f, row.EPen, PartOf(line, &TLabelLine::PenWidth));
  }
}

// What the rows show beyond their values: a centred field's offset locked,
// each colour box in its colour.
void TPrintEtikettEdit::AfterFill(const TPrintEtikettRecord&) {
  std::int32_t k = 0;
  while (NextLabelFieldNo(k)) {
    if (!Rows[static_cast<std::size_t>(k)].EStr) continue;
    // The fill blocked the check box's signal, so the offset box has not been locked yet. For a
    // centred field this also sets the shown offset to 0, whatever the layout held.
    CentredChanged(k);
    ShowColor(k);
  }
}

// ---------------------------------------------------------------------------
// Actions

void TPrintEtikettEdit::ShowColor(std::int32_t FieldNo) {
  TFieldRow& row = Rows[static_cast<std::size_t>(FieldNo)];
  if (!row.ECol) return;
  // The number is read in Windows order, blue highest: 8388608 (0x800000) gives a dark blue of
  // lightness 64 and thus white text, while 16777215 gives white with black text.
  const TColorValue c = FromWindowsColor(row.ECol->GetInt());
  QPalette pal = row.ECol->palette();
  pal.setColor(QPalette::Base, ToQColor(c));
  // Light text on dark colours, so the number stays readable.
  pal.setColor(QPalette::Text, ToQColor(c).lightness() < 128 ? Qt::white : Qt::black);
  row.ECol->setPalette(pal);
}

void TPrintEtikettEdit::CentredChanged(std::int32_t FieldNo) {
  TFieldRow& row = Rows[static_cast<std::size_t>(FieldNo)];
  // Fields without an offset box have nothing to lock, so a tick there needs no further action.
  if (!row.EOfs || !row.CSent) return;
  if (row.CSent->isChecked()) {
    // Set to 0 before the box is locked, so that the value stored for a centred field is 0.
    // Unticking only unlocks the box; the earlier offset does not come back.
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
  // Qt does not accept a point size of 0 or less, so a blank or zero size opens the dialog at 1.
  font.setPointSize(std::max(1, row.EFs->GetInt()));
  // Upper case makes the letters match however they were typed, and their order does not matter:
  // "ub" opens as bold and underlined.
  const std::string style = UpperText(row.EStil->GetStr());
  font.setBold(style.find('B') != std::string::npos);
  font.setItalic(style.find('I') != std::string::npos);
  font.setUnderline(style.find('U') != std::string::npos);
  QFontDialog dialog(font, this);
  dialog.setObjectName("FontDialog");
  // Cancelling leaves the font, size and style boxes as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont chosen = dialog.selectedFont();
  row.EFont->SetStr(chosen.family().toStdString());
  // A font measured in pixels reports a point size of -1; the size already in the box is then
  // kept.
  row.EFs->SetInt(chosen.pointSize() > 0 ? chosen.pointSize() : row.EFs->GetInt());
  // The style is built anew in the order B, I, U, so bold with underline gives "BU", a plain font
  // gives an empty text, and other letters that stood in the box are dropped.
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
  // The current number is passed along, and fp and title receive the choice. When nothing is
  // picked the row stays unchanged.
  if (!PickDocument(this, "¦Velg dokument posisjon¦Select document position¦Vel dokument posisjon¦¦",
                    row.EDocFp->GetInt(), fp, title))
    return;
  // Number and name are set together, as the binding would store 0 for a number whose name is
  // blank.
  row.EDocFp->SetInt(fp);
  row.EDocName->SetStr(title);
}

void TPrintEtikettEdit::FetchGtin() {
  if (!CheckWired(dBVare != nullptr, "the table object dBVare of PrintEtikettEdit")) return;
  // The sales organisation is read from the form, so a choice not yet stored already applies to
  // the item list.
  TEntityViewForm* picker =
      dBVare->CreateSelectForm(this, VareView::ListType, 1, 0, 0, 0, TrimText(FKSalgOrg->Text()));
  auto* form = dynamic_cast<TMyLanForm*>(picker);
  if (!form) return;
  // Positioned at the item chosen last time.
  const std::int32_t last = static_cast<const TPrintEtikettRecord*>(EditRecord())->GtinVareFp;
  // Positioning is optional: if the window is of another kind, no item was chosen before or the
  // item is not in the list, the picker opens where it stands.
  if (auto* view = dynamic_cast<TViewForm*>(picker); view && view->View && last > 0) {
    std::int32_t line = -1;
    if (view->View->FindFp(last, line)) view->View->SelectAndScrollTo(line);
  }
  const int result = form->ShowModal();
  // Read before the window is handed to deleteLater, after which the picker should no longer be
  // used.
  const std::int32_t fp = picker->CurrentLineFp();
  form->deleteLater();
  // Neither a cancelled window nor a confirmed one without a current line touches the layout.
  if (result != mrOk || fp <= 0) return;
  auto item = std::make_unique<TVareRecord>();
  if (!dBVare->GetRecord(fp, item.get())) return;
  EGTIN->SetStr(TrimText(item->Gtin.get()));
  // Kept in the record so that the next call can start at the same item. No control holds this
  // number, so the form has to be told of the change explicitly.
  static_cast<TPrintEtikettRecord*>(EditRecord())->GtinVareFp = fp;
  SetForcedChanged(true);
}

bool TPrintEtikettEdit::TestPrint(bool Preview) {
  if (!CheckWired(dBPrintEtikett != nullptr, "the table object dBPrintEtikett of PrintEtikettEdit"))
    return false;
  auto layout = std::make_unique<TPrintEtikettRecord>();
  // The whole record is copied first because FormToRecord fills in just what the bindings cover;
  // members without a control, such as GtinVareFp, come from the copy. The record being edited is
  // not altered by the test.
  std::memcpy(layout.get(), EditRecord(), sizeof *layout);
  FormToRecord(layout.get());

  // The delivery with that number among those of the last 365 days.
  auto delivery = std::make_unique<TLeveringRecord>();
  // Cleared first, so the record has defined contents even when there is no delivery table to
  // initialise it. The order below is prepared in the same way.
  std::memset(delivery.get(), 0, sizeof *delivery);
  if (dBLevering) dBLevering->InitRecord(delivery.get());
  const std::int32_t levNr = ELevNr->GetInt();
  if (dBLevering && levNr > 0) {
    auto rec = std::make_unique<TLeveringRecord>();
    // Date-times count days, so subtracting 365 gives the same time of day 365 days ago.
    const double since = NowDateTime() - 365;
    std::int32_t pos = 0;
    const std::int32_t count = dBLevering->RecordCount();
    // Ends when ReadNext finds no more, and after count + 1 reads at the latest, so a read
    // position that failed to advance could not keep the loop running.
    for (std::int32_t i = 0; i <= count && dBLevering->ReadNext(pos, 0, 1, rec.get()); ++i) {
      // The search does not stop at a hit: when several active deliveries within the period share
      // the number, the one read last is used. With no hit the empty delivery is printed.
      if ((rec->Header.Flags & RecFlagActive) && rec->LeveringNr == levNr && rec->LeveringsDato >= since)
        std::memcpy(delivery.get(), rec.get(), sizeof *rec);
    }
  }
  auto order = std::make_unique<TBestillingRecord>();
  std::memset(order.get(), 0, sizeof *order);
  if (dBBestilling) {
    dBBestilling->InitRecord(order.get());
    // Read over the initialised record only for a number above 0; a blank box leaves the empty
    // order in place.
    if (EBestFp->GetInt() > 0) dBBestilling->GetRecord(EBestFp->GetInt(), order.get());
  }
  // A weight below 1, as in an empty order, is replaced in this copy only, so 0.5 prints as if it
  // were 9.999 while the stored order keeps its value.
  if (order->Kg < 1) order->Kg = 9.999;
  const int printer = CBPrinter->currentIndex();
  // One copy, with the running number starting at 1 out of 10, so field 37 reads "1 / 10". The
  // null item stands for an empty record.
  return dBPrintEtikett->PrintLabel(this, *layout, EPrisGruppe->GetStr(), NowDateTime(), "Lot-X", delivery.get(),
                                    order.get(), nullptr, 1, 1, 10, Preview, printer, "", "");
}

#include "moc_PrintEtikettEdit.cpp"
