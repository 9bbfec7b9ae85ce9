/*
 * Lets the user choose how overview lines or a single record are printed, and gives the table
 * objects printouts without tying them to window code. A source carries the lines and the
 * functions that draw one line as a page, a compact row or a label; the print dialog picks lines,
 * layout and printer, draws into the print object it owns and then shows, prints or saves it.
 * Settings such as orientation come before StartDoc and drawing comes between StartDoc and
 * FinishDoc. InstallPrintDialogs must run before table objects and view forms can reach these
 * dialogs through their hooks.
 */
#include "ui/print/PrintDialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/uLogging.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/MyText.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"
#include "ui/output/mapimail.h"
#include "ui/print/LabelSetup.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Empty until SetPrintSourceMaker is called. TablePrintSource tests it before the call, so
// installing an empty function turns the extra step off again.
TPrintSourceMaker sourceMaker;

// An empty string counts as blank, since all_of holds when there are no characters. The cast
// matters where char is signed: a byte such as 0xC3, the first half of some UTF-8 letters, would
// be -61 there and pass as blank.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// A button of the dialogs' bottom rows.
TMyBitBtn* Button(const char* Bokmal, const char* English, QWidget* Parent, int Tag = 0) {
  auto* b = new TMyBitBtn(Bokmal, English, "", Parent);
  b->SetTag(Tag);
  b->SetUserLevel(-2);
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// The print object of the table objects

TTablePrint::TTablePrint(QWidget* AOwner) : TPrint(AOwner) {}

// A cast across the class tree: TTablePrint is both a TPrint and a TEntityPrint, and this goes
// from one side to the other. Null, or an object without the other side, gives null, which callers
// such as FinishPrint test for.
TPrint* PrintOf(TEntityPrint* Print) { return dynamic_cast<TPrint*>(Print); }

// The way back. It gives null for a TPrint without a TEntityPrint side, so the functions of a
// print source need a TTablePrint, which is what TPrintForm hands them.
TEntityPrint* EntityPrintOf(TPrint* Print) { return dynamic_cast<TEntityPrint*>(Print); }

// ---------------------------------------------------------------------------
// Sources of the overview's print dialog

TPrintFormSource TablePrintSource(TdbView& Table, TEntityViewForm* ViewForm) {
  // The functions below keep plain pointers to the table and the overview, and Lines points into
  // the overview's grid, so both must outlive the dialog that uses the source. ViewForm may be
  // null: Lines is then not set here, and the null is passed on to the table's print methods.
  TPrintFormSource s;
  s.Overview = dynamic_cast<QWidget*>(ViewForm);
  if (ViewForm)
    if (TLinkView* grid = ViewForm->ViewGrid()) s.Lines = &grid->LinkLines();
  TdbView* table = &Table;
  // Returns true whatever was drawn. PrintBtnClick does not rely on the result but looks at the
  // page itself to see whether the record drew something.
  s.PrintLine = [table, ViewForm](TPrint* Print, std::int32_t Fp, bool IncludeText,
                                  TStrFpList& List, std::int32_t LineNr) {
    table->PrintRecordByFp(ViewForm, EntityPrintOf(Print), Fp, IncludeText, &List, LineNr);
    return true;
  };
  s.PrintLineCompact = [table, ViewForm](TPrint* Print, std::int32_t Fp, std::int32_t Index,
                                         double Y) {
    return table->PrintRecordCompact(ViewForm, EntityPrintOf(Print), Fp, Index, Y);
  };
  s.PrintLineLabel = [table, ViewForm](TPrint* Print, std::int32_t Fp, double XOffset,
                                       double YOffset, double Width, double Height) {
    // The label is drawn from a record read into a buffer of the table's record size. When the
    // record cannot be read, false is returned before anything is drawn, so PrintLabel never sees
    // an unfilled buffer.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(table->RecordSize));
    if (!table->GetRecord(Fp, record.data())) return false;
    table->PrintLabel(ViewForm, EntityPrintOf(Print), record.data(), XOffset, YOffset, Width,
                      Height);
    return true;
  };
  // Runs last, so that the installed maker gets a filled-in source and can replace parts of it,
  // for example one of the three print functions.
  if (sourceMaker) sourceMaker(Table, ViewForm, s);
  return s;
}

void SetPrintSourceMaker(TPrintSourceMaker Maker) { sourceMaker = std::move(Maker); }

// Here the overview window prints its own lines, in place of the table. The source points into the
// form and its view, so the form must outlive it. Without a View there are no lines, layouts or
// title from the grid, and the list layouts then print just the page header.
TPrintFormSource ViewFormPrintSource(TViewForm& Form) {
  TPrintFormSource s;
  TViewForm* form = &Form;
  s.Overview = form;
  if (form->View) {
    s.Lines = &form->View->Lines();
    s.PrintLayouts = form->View->PrintLayouts;
    s.PrintTitle = form->View->PrintTitle;
  }
  s.FilterPanel = form->TopPanel;
  s.PrintLine = [form](TPrint* Print, std::int32_t Fp, bool IncludeText, TStrFpList& List,
                       std::int32_t LineNr) {
    return form->PrintLine(form, EntityPrintOf(Print), Fp, IncludeText, &List, LineNr);
  };
  s.PrintLineCompact = [form](TPrint* Print, std::int32_t Fp, std::int32_t Index, double Y) {
    return form->PrintLineCompact(form, EntityPrintOf(Print), Fp, Index, Y);
  };
  s.PrintLineLabel = [form](TPrint* Print, std::int32_t Fp, double XOffset, double YOffset,
                            double Width, double Height) {
    return form->PrintLineLabel(form, EntityPrintOf(Print), Fp, XOffset, YOffset, Width, Height);
  };
  return s;
}

// ---------------------------------------------------------------------------
// Printer lists

void FillPrinterCombo(QComboBox* Combo, std::int32_t Index) {
  if (!Combo) return;
  Combo->clear();
  // Each entry carries its printer index as data, because the default printer in front shifts the
  // positions: printer 0 is entry 1. An Index that no entry has, such as 5 with three printers,
  // makes findData return -1, and entry 0, the default printer, is selected.
  Combo->addItem(Q(LanString(CurrentLan, "¦(Standard skriver)¦(Default printer)¦(Standard skrivar)")),
                 -1);
  const QStringList names = TAllBox::PrinterNames();
  for (int i = 0; i < names.size(); ++i) Combo->addItem(names[i], i);
  const int at = Combo->findData(Index);
  Combo->setCurrentIndex(at < 0 ? 0 : at);
}

std::int32_t PrinterComboIndex(const QComboBox* Combo) {
  // No combo or no current entry reads as -1, the default printer. The index is taken from the
  // entry's data, since its position is one higher.
  if (!Combo || Combo->currentIndex() < 0) return -1;
  return Combo->currentData().toInt();
}

// ---------------------------------------------------------------------------
// TPrintForm

TPrintForm::TPrintForm(QWidget* Owner, TPrintFormSource ASource)
    : TMyOverlappedForm(Owner ? Owner : ASource.Overview), Source(std::move(ASource)) {
  // The base class is built before Source takes ASource over, so ASource.Overview could still be
  // read there as the fallback owner.
  setObjectName(QStringLiteral("PrintForm"));
  // Build ticks the full layout with setChecked rather than CheckLayout, whose handler needs the
  // Print object made on the next line. Print in turn has to exist before the layout steps further
  // down, which do call the handlers.
  Build();
  Print = new TTablePrint(this);

  // 1. Placed below and right of the overview; the printers, the system's
  // current one selected.
  if (Source.Overview) {
    const QPoint corner = Source.Overview->frameGeometry().topLeft();
    move(corner.x() + 200, corner.y() + 100);
  }
  // The layout steps below can replace this selection: the list layouts put the combo back on the
  // default printer, and the label layout selects the printer stored with the label.
  FillPrinterCombo(PrinterCombo, SystemPrinterIndex());

  // 2. The layouts the grid offers.
  const std::string& layouts = Source.PrintLayouts;
  // An empty string leaves all five layouts enabled. Otherwise they are all disabled first and
  // each letter found enables its own.
  if (!layouts.empty()) {
    for (TMyRadio* r : {RFullPrt, RMediumPrt, RViewTallPrt, RViewWidePrt, RLabelPrt})
      r->setEnabled(false);
    // The order of this table decides the starting layout, not the order of the letters in the
    // string. Each letter found checks its radio, so the last one offered wins: with "FEL" labels
    // are checked first, then the full printout, then the portrait list, which stays.
    const std::pair<char, TMyRadio*> order[] = {
        {'L', RLabelPrt}, {'M', RMediumPrt}, {'F', RFullPrt}, {'W', RViewWidePrt}, {'E', RViewTallPrt}};
    for (const auto& [letter, radio] : order) {
      if (layouts.find(letter) == std::string::npos) continue;
      radio->setEnabled(true);
      CheckLayout(radio);
    }
    // Comes after the loop so that it can overrule it. With "FE" and one selected line the loop
    // ends on the portrait list and the full printout is checked here instead; with 20 lines and
    // none selected the portrait list stays.
    const std::int32_t lines = Source.Lines ? Source.Lines->Count() : 0;
    const std::int32_t selected = Source.Lines ? Source.Lines->SelectedCount() : 0;
    if (layouts.find('F') != std::string::npos && (selected == 1 || lines == 1)) {
      RFullPrt->setEnabled(true);
      CheckLayout(RFullPrt);
    }
    if (layouts.find('X') != std::string::npos) CExtraText->setChecked(true);
  }

  // 3. The chosen layout once more; one copy; no extra text; the PDF name.
  TMyRadio* chosen[] = {RFullPrt, RMediumPrt, RViewTallPrt, RViewWidePrt, RLabelPrt};
  // Layout - 1 is the index, so the layout numbers must run from 1 to 5 in the order of this
  // array; the range test keeps other values out of it. A layout that the grid does not offer is
  // passed over, as its radio is disabled.
  if (Layout >= 1 && Layout <= 5 && chosen[Layout - 1]->isEnabled() &&
      !chosen[Layout - 1]->isChecked())
    CheckLayout(chosen[Layout - 1]);
  EAnt->SetInt(1);
  // Hidden until SetExtraText shows it. A tick set by the 'X' above survives the hiding, and
  // PrintBtnClick reads the tick, not the visibility.
  CExtraText->setVisible(false);
  SetLanCaptions("Skriv ut", "Printout", "");
  std::string full;
  Print->SetPdfFileName("TMP\\tmp.pdf", full);
}

TPrintForm::~TPrintForm() = default;

void TPrintForm::Build() {
  resize(420, 300);
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  main->addLayout(top);

  PrintTypeGroup = new TMyGroup("Utskriftstype", "Printout type", "", this);
  PrintTypeGroup->setObjectName(QStringLiteral("PrintTypeGroup"));
  auto* types = new QVBoxLayout(PrintTypeGroup);
  // The parent matters: Qt makes radio buttons with the same parent exclude each other. Layouts
  // hang under PrintTypeGroup and ranges under RangeGroup, so choosing a range does not clear the
  // layout.
  RFullPrt = new TMyRadio("Full utskrift", "Full print", "", PrintTypeGroup);
  RMediumPrt = new TMyRadio("Redusert utskrift", "Compressed print", "", PrintTypeGroup);
  RViewTallPrt = new TMyRadio("Oversikt stående", "View as portrait", "", PrintTypeGroup);
  RViewWidePrt = new TMyRadio("Oversikt liggende", "View  as landscape", "", PrintTypeGroup);
  RLabelPrt = new TMyRadio("Merkelapper", "Labels", "", PrintTypeGroup);
  RFullPrt->setObjectName(QStringLiteral("RFullPrt"));
  RMediumPrt->setObjectName(QStringLiteral("RMediumPrt"));
  RViewTallPrt->setObjectName(QStringLiteral("RViewTallPrt"));
  RViewWidePrt->setObjectName(QStringLiteral("RViewWidePrt"));
  RLabelPrt->setObjectName(QStringLiteral("RLabelPrt"));
  for (TMyRadio* r : {RFullPrt, RMediumPrt, RViewTallPrt, RViewWidePrt, RLabelPrt}) types->addWidget(r);
  RFullPrt->setChecked(true);
  top->addWidget(PrintTypeGroup);

  auto* right = new QVBoxLayout;
  top->addLayout(right);
  RangeGroup = new TMyGroup("Område", "Range", "", this);
  RangeGroup->setObjectName(QStringLiteral("RangeGroup"));
  auto* ranges = new QVBoxLayout(RangeGroup);
  RPrtSelection = new TMyRadio("Merket", "Selection", "", RangeGroup);
  RPrtAll = new TMyRadio("Alt", "All", "", RangeGroup);
  RPrtSelection->setObjectName(QStringLiteral("RPrtSelection"));
  RPrtAll->setObjectName(QStringLiteral("RPrtAll"));
  ranges->addWidget(RPrtSelection);
  ranges->addWidget(RPrtAll);
  RPrtAll->setChecked(true);
  right->addWidget(RangeGroup);

  auto* copies = new QHBoxLayout;
  LAnt = new TMyLabel("Kopier", "Copies", "", this);
  EAnt = new TMyEdit(this);
  EAnt->setObjectName(QStringLiteral("EAnt"));
  EAnt->SetDataType(eInt);
  EAnt->setMaximumWidth(60);
  copies->addWidget(LAnt);
  copies->addWidget(EAnt);
  copies->addStretch(1);
  right->addLayout(copies);
  BtnLabelSetup = Button("&Merkelapp oppsett", "Setup &labels", this);
  BtnLabelSetup->setObjectName(QStringLiteral("BtnLabelSetup"));
  right->addWidget(BtnLabelSetup);
  right->addStretch(1);

  CExtraText = new TMyCheck("Ta med eventuell ekstra tekst", "Include any extra text", "", this);
  CExtraText->setObjectName(QStringLiteral("CExtraText"));
  main->addWidget(CExtraText);

  auto* printer = new QHBoxLayout;
  LPrinter = new TMyLabel("Skriver", "Printer", "", this);
  PrinterCombo = new QComboBox(this);
  PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
  BtnPrinterSetup = Button("Oppsett", "Setup", this);
  BtnPrinterSetup->setObjectName(QStringLiteral("BtnPrinterSetup"));
  printer->addWidget(LPrinter);
  printer->addWidget(PrinterCombo, 1);
  printer->addWidget(BtnPrinterSetup);
  main->addLayout(printer);

  auto* buttons = new QHBoxLayout;
  PrintBtn = Button("&Skriv", "&Print", this, 1);
  PreviewBtn = Button("&Forhåndsvisning", "Pre&view", this, 2);
  BtnToFile = Button("TIlFil", "ToFIle", this, 3);
  CloseBtn = Button("&Lukk", "&Close", this);
  PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
  PreviewBtn->setObjectName(QStringLiteral("PreviewBtn"));
  BtnToFile->setObjectName(QStringLiteral("BtnToFile"));
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  BtnToFile->setVisible(false);
  for (TMyBitBtn* b : {PrintBtn, PreviewBtn, BtnToFile}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  main->addLayout(buttons);

  connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(1); });
  connect(PreviewBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(2); });
  connect(BtnToFile, &QPushButton::clicked, this, [this] { PrintBtnClick(3); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
  connect(BtnLabelSetup, &QPushButton::clicked, this, [this] { BtnLabelSetupClick(); });
  connect(BtnPrinterSetup, &QPushButton::clicked, this, [this] { BtnPrinterSetupClick(); });
  connect(RFullPrt, &QRadioButton::clicked, this, [this] { RFullPrtClick(); });
  connect(RMediumPrt, &QRadioButton::clicked, this, [this] { RMediumPrtClick(); });
  connect(RViewTallPrt, &QRadioButton::clicked, this, [this] { RViewTallPrtClick(); });
  connect(RViewWidePrt, &QRadioButton::clicked, this, [this] { RViewWidePrtClick(); });
  connect(RLabelPrt, &QRadioButton::clicked, this, [this] { RLabelPrtClick(); });
  connect(RPrtSelection, &QRadioButton::clicked, this, [this] { RPrtSelectionClick(); });
  connect(RPrtAll, &QRadioButton::clicked, this, [this] { RPrtAllClick(); });
}

// Code that changes the layout has to come through here. setChecked does not send the clicked
// signal that the handlers are connected to, so the matching handler is called by hand to set
// Layout, the page and the printer.
void TPrintForm::CheckLayout(TMyRadio* Radio) {
  Radio->setChecked(true);
  if (Radio == RFullPrt) RFullPrtClick();
  else if (Radio == RMediumPrt) RMediumPrtClick();
  else if (Radio == RViewTallPrt) RViewTallPrtClick();
  else if (Radio == RViewWidePrt) RViewWidePrtClick();
  else if (Radio == RLabelPrt) RLabelPrtClick();
}

void TPrintForm::FormShow() {
  // Activated is read before the base class runs, so the set-up below is done at the first showing
  // and a later one keeps the user's choices. With selected lines the range starts on them;
  // otherwise the selection is disabled and all lines are taken. A dialog that is not shown keeps
  // the Range its caller stored.
  const bool first = !Activated();
  TMyOverlappedForm::FormShow();
  if (!first) return;
  if (CurrentLan == 1 || CurrentLan == 2) SetCaption(CurrentLan == 1 ? "Skriv ut" : "Printout");
  if (Source.Lines && Source.Lines->SelectedCount() > 0) {
    RPrtSelection->setEnabled(true);
    RPrtSelection->setChecked(true);
    RPrtSelectionClick();
  } else {
    RPrtSelection->setEnabled(false);
    RPrtAll->setChecked(true);
    RPrtAllClick();
  }
  // Brings the page and the printer in line with LabelSetupNo as it stands at the first showing.
  if (Layout == LayoutLabels) Print->UseLabelSetup(LabelSetupNo, -1);
}

void TPrintForm::FormClose(TCloseAction& Action) { TMyOverlappedForm::FormClose(Action); }

void TPrintForm::SelectPrinterInList(std::int32_t Index) {
  const int at = PrinterCombo->findData(Index);
  PrinterCombo->setCurrentIndex(at < 0 ? 0 : at);
}

std::int32_t TPrintForm::ChosenPrinter() const { return PrinterComboIndex(PrinterCombo); }

namespace {

// Shared by the four A4 layouts. After labels the document would otherwise keep the label page and
// its printer, so both are reset, and the combo is moved to the default entry to match. A printer
// picked earlier is therefore dropped when the layout is changed, and has to be picked after the
// layout.
void ListLayout(TPrintForm& Form, std::int32_t Layout) {
  Form.Layout = Layout;
  Form.PreviewBtn->setEnabled(true);
  Form.Print->UseDefaultPrinterA4();
  const int at = Form.PrinterCombo->findData(-1);
  Form.PrinterCombo->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace

void TPrintForm::RFullPrtClick() { ListLayout(*this, LayoutFull); }
void TPrintForm::RMediumPrtClick() { ListLayout(*this, LayoutReduced); }
void TPrintForm::RViewTallPrtClick() { ListLayout(*this, LayoutListPortrait); }
void TPrintForm::RViewWidePrtClick() { ListLayout(*this, LayoutListLandscape); }

// The counterpart of ListLayout: the page becomes the label of LabelSetupNo and the combo shows
// the printer stored with it. The -1 keeps that stored printer, whereas an index of 0 or more
// would be written into the layout.
void TPrintForm::RLabelPrtClick() {
  LabelLayout layout;
  Print->GetLabelSetup(LabelSetupNo, layout);
  Print->UseLabelSetup(LabelSetupNo, -1);
  Layout = LayoutLabels;
  PreviewBtn->setEnabled(true);
  SelectPrinterInList(Print->LabelPrinterIndex(LabelSetupNo));
}

void TPrintForm::RPrtSelectionClick() { Range = RangeSelected; }
void TPrintForm::RPrtAllClick() { Range = RangeAll; }

void TPrintForm::BtnLabelSetupClick() {
  // The radio is enabled even when the overview's layouts left labels out, because it is about to
  // be selected and shows what Layout now holds.
  RLabelPrt->setEnabled(true);
  CheckLayout(RLabelPrt);
  // The set-up edits the label layout this dialog prints on.
  auto* setup = new TSetupLabelPrinter(this, LabelSetupNo, "¦Merkelappe¦Label¦¦", Print);
  setup->show();
}

void TPrintForm::BtnPrinterSetupClick() {
  // The printer names are fetched again, so an index from the combo may lie past their end; that
  // case and -1 both use the default printer. Of the choices made in the dialog the copy count is
  // the one taken back, never less than 1, and the combo keeps its printer.
  const std::int32_t index = ChosenPrinter();
  SetSystemPrinterIndex(index);
  const QStringList names = TAllBox::PrinterNames();
  const QPrinterInfo info = index >= 0 && index < names.size() ? QPrinterInfo::printerInfo(names[index])
                                                               : QPrinterInfo::defaultPrinter();
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setCopyCount(std::max(1, EAnt->GetInt()));
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) EAnt->SetInt(std::max(1, printer.copyCount()));
}

void TPrintForm::CloseBtnClick() {
  // Done before close(), because closing may free the dialog, and Print is its child.
  Print->UseDefaultPrinterA4();
  close();
}

// A Mode of 0 or less hides the box but leaves its tick alone. Above 0 the box is shown and
// Checked replaces the tick, including one that an 'X' in the layouts has set.
void TPrintForm::SetExtraText(std::int32_t Mode, bool Checked) {
  if (Mode <= 0) {
    CExtraText->setVisible(false);
    return;
  }
  CExtraText->setVisible(true);
  CExtraText->setEnabled(true);
  CExtraText->setChecked(Checked);
}

// Row numbers in list order, for GetFp and IsSelected. With four lines and row 2 selected,
// RangeSelected gives {2} and RangeAll gives {0, 1, 2, 3}. Without a list the result is empty, and
// PrintBtnClick depends on that: its row loops use the list pointer without a null test.
std::vector<std::int32_t> TPrintForm::LinesToPrint() const {
  std::vector<std::int32_t> rows;
  if (!Source.Lines) return rows;
  const TStrFpList& lines = *Source.Lines;
  for (std::int32_t row = 0; row < lines.Count(); ++row) {
    if (Range == RangeSelected && !lines.IsSelected(row)) continue;
    rows.push_back(row);
  }
  return rows;
}

void TPrintForm::PrintList(bool Landscape) {
  // The orientation is set before StartDoc, so that the first page already has it. PrintFormList
  // goes through the list itself, which is why the range is passed as a flag and not as the rows
  // of LinesToPrint.
  Print->Document->SetOrientation(Landscape ? TAllBoxOrientation::Landscape
                                            : TAllBoxOrientation::Portrait);
  Print->StartDoc();
  if (Source.Lines)
    Print->PrintFormList(*Source.Lines, Print->Document->Title.toStdString(), Range == RangeSelected,
                         Source.FilterPanel);
  else
    Print->PrintHeader();
}

// Draws the whole document first and settles where it goes afterwards. Tag is 1 for the printer
// and 2 for the preview; other values write a PDF file. True means that output was made or a
// preview is open, false that the user cancelled or the PDF could not be written.
bool TPrintForm::PrintBtnClick(int Tag) {
  // 1. Output, title, printer, copies and the PDF file's name.
  Print->IsPreview = Tag == 2;
  const std::string title = LanString(CurrentLan, Source.PrintTitle);
  Print->Document->PrinterIndex = ChosenPrinter();
  // A count of zero or less is taken as one copy.
  Print->Document->Copies = std::max(1, EAnt->GetInt());
  Print->Document->Title = Q(title);
  Print->Title = title;
  Print->SetPdfFileName(title, pdfFileName_);
  Print->PageNo = 1;
  Print->Document->CountPages = false;

  // 2. The lines.
  const std::vector<std::int32_t> rows = LinesToPrint();
  // May be null, but rows is then empty and the loops below do not touch it.
  TStrFpList* lines = Source.Lines;

  switch (Layout) {
    case LayoutFull: {
      Print->Document->SetOrientation(TAllBoxOrientation::Portrait);
      Print->Document->CountPages = true;
      Print->StartDoc();
      bool first = true;
      for (std::int32_t row : rows) {
        // The first line uses the page that StartDoc opened, so three lines need two breaks. A
        // break after each line instead would leave an empty page at the end.
        if (!first) Print->NewPage();
        first = false;
        // Notes the current page and its number of drawing operations, so that an untouched page
        // can be recognised afterwards. A record that adds 12 operations, or that ends on a later
        // page, counts as printed. When both numbers are unchanged, also because the source has no
        // PrintLine, PrintListLine fills the page. A print function that draws nothing on purpose
        // would therefore still get the column listing.
        const int page = Print->Document->PageCount() - 1;
        const int drawn = Print->Document->PageOperationCount(page);
        if (Source.PrintLine)
          Source.PrintLine(Print, lines->GetFp(row), CExtraText->isChecked(), *lines, row);
        // A record without a full printout of its own leaves its page as it
        // was: it gets the line as the overview shows it, column by column.
        if (Print->Document->PageCount() - 1 == page &&
            Print->Document->PageOperationCount(page) == drawn)
          Print->PrintListLine(*lines, row);
      }
      break;
    }
    case LayoutReduced: {
      Print->Document->SetOrientation(ReducedOrientationLandscape ? TAllBoxOrientation::Landscape
                                                                  : TAllBoxOrientation::Portrait);
      Print->StartDoc();
      // y is handed from line to line: each call gets the height where it starts and returns the
      // one for the next line. index is raised before use, so the lines are numbered from 1.
      double y = Print->PrintHeader();
      std::int32_t index = 0;
      for (std::int32_t row : rows)
        if (Source.PrintLineCompact) y = Source.PrintLineCompact(Print, lines->GetFp(row), ++index, y);
      break;
    }
    case LayoutListPortrait: PrintList(false); break;
    case LayoutListLandscape: PrintList(true); break;
    case LayoutLabels: {
      // The layout is fetched and applied again although the radio's handler does the same: Layout
      // can be set directly, as InstallPrintDialogs does, without that handler having run for it.
      // The page must be the label before StartDoc, and each line then gets a label page of its
      // own.
      LabelLayout label;
      Print->GetLabelSetup(LabelSetupNo, label);
      Print->UseLabelSetup(LabelSetupNo, -1);
      Print->StartDoc();
      bool first = true;
      for (std::int32_t row : rows) {
        if (!first) Print->NewPage();
        first = false;
        if (Source.PrintLineLabel)
          Source.PrintLineLabel(Print, lines->GetFp(row), label.XOffset, label.YOffset, label.Width,
                                label.Height);
      }
      break;
    }
    default: Print->StartDoc(); break;
  }

  // 3. Preview: the window, the dialog stays. Otherwise a PDF file or the
  // printer, and the dialog closes.
  if (Tag == 2) {
    Print->Document->OutputChannel = TAllBoxOutput::Display;
    Print->FinishDoc();
    Print->show();
    Print->raise();
    return true;
  }
  if (Tag == 1) {
    // A printer that cannot be reached is named with its reason, and the
    // preview or a PDF file is offered; without a choice the dialog stays
    // as it was.
    Print->Document->OutputChannel = TAllBoxOutput::None;
    // With the channel at None the document is ended without being sent anywhere, which leaves the
    // sending to PrintOrOffer. The channel goes back to Display before that call, since it may
    // open the preview.
    Print->FinishDoc();
    Print->Document->OutputChannel = TAllBoxOutput::Display;
    switch (Print->PrintOrOffer(this)) {
      case TPrint::TPrinterOutcome::Printed: break;
      // The preview belongs to this dialog, so the dialog stays open; closing it could free the
      // window the user is looking at.
      case TPrint::TPrinterOutcome::Previewed: return true;
      case TPrint::TPrinterOutcome::SavedAsPdf:
        // The user may have chosen another name in the save dialog, so the name is read back from
        // the document.
        pdfFileName_ = Print->Document->OutputFileName.toStdString();
        break;
      case TPrint::TPrinterOutcome::Cancelled: return false;
    }
    // A dialog that was never shown, like the one InstallPrintDialogs keeps on the stack, is not
    // closed.
    if (isVisible()) close();
    return true;
  }
  Print->Document->OutputChannel = TAllBoxOutput::Pdf;
  // On this channel FinishDoc writes the file. The channel is set back to Display whether that
  // worked or not, so the next printout starts from the same state, and on failure the name is
  // cleared so that nobody takes it for a finished file.
  const bool ok = Print->FinishDoc();
  pdfFileName_ = Print->Document->OutputFileName.toStdString();
  Print->Document->OutputChannel = TAllBoxOutput::Display;
  if (!ok) {
    pdfFileName_.clear();
    LanMessageDlg(this, Print->Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);
    return false;
  }
  if (isVisible()) close();
  return true;
}

// ---------------------------------------------------------------------------
// TPrintForm2

TPrintForm2::TPrintForm2(QWidget* Owner, TdbView* ATable, TRecordEditForm* AEditForm,
                         const void* ARecord)
    : TMyLanForm(Owner), Table(ATable), EditForm(AEditForm) {
  // The record is copied, so later changes in the caller's buffer do not reach the printout.
  // ARecord must hold at least RecordSize bytes; null gives a record of zeros. Without a table
  // Record stays empty, and PrintBtnClick then returns at once.
  setObjectName(QStringLiteral("PrintForm2"));
  if (Table) {
    Record.assign(static_cast<std::size_t>(Table->RecordSize), 0);
    if (ARecord) std::memcpy(Record.data(), ARecord, Record.size());
  }
  auto* main = new QVBoxLayout(this);
  CExtraText = new TMyCheck("Ta med eventuell ekstra tekst", "Include any extra text", "", this);
  CExtraText->setObjectName(QStringLiteral("CExtraText"));
  main->addWidget(CExtraText);
  PrinterCombo = new QComboBox(this);
  PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
  main->addWidget(PrinterCombo);
  auto* buttons = new QHBoxLayout;
  PrintBtn = Button("Skriv ut", "Print", this, 1);
  PreviewBtn = Button("Forhåndsvisning", "Preview", this, 2);
  CloseBtn = Button("Lukk", "Close", this);
  PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
  PreviewBtn->setObjectName(QStringLiteral("PreviewBtn"));
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  PrintBtn->setDefault(true);
  buttons->addWidget(PrintBtn);
  buttons->addWidget(PreviewBtn);
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  main->addLayout(buttons);
  resize(360, 120);

  FillPrinterCombo(PrinterCombo, SystemPrinterIndex());
  SetLanCaptions("Skriv ut", "Printout", "");
  // Qt sends activated for a choice made by the user but not for setCurrentIndex, so filling the
  // combo does not change the system's printer.
  connect(PrinterCombo, qOverload<int>(&QComboBox::activated), this, [this] { PrinterComboSelect(); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(1); });
  connect(PreviewBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(2); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
}

TPrintForm2::~TPrintForm2() = default;

void TPrintForm2::FormShow() {
  const bool first = !Activated();
  TMyLanForm::FormShow();
  if (!first) return;
  if (CurrentLan == 1 || CurrentLan == 2) SetCaption(CurrentLan == 1 ? "Full utskrift" : "Full printout");
  // A buffer too short for a record header gives number 0, which disables the box just as a record
  // without text does. The disabled box is also unticked, because PrintBtnClick passes the tick on
  // without asking whether the box is enabled.
  const std::int32_t recNo = Record.size() >= static_cast<std::size_t>(RecordHeaderSize)
                                 ? HeaderRecNo(Record.data())
                                 : 0;
  CExtraText->setEnabled(Table && recNo > 0 && Table->HasText(recNo));
  if (!CExtraText->isEnabled()) CExtraText->setChecked(false);
}

void TPrintForm2::PrinterComboSelect() { SetSystemPrinterIndex(PrinterComboIndex(PrinterCombo)); }

void TPrintForm2::PrintBtnClick(int Tag) {
  if (!Table || Record.empty()) return;
  // A new print object for each printout; an earlier one that is no longer
  // shown goes.
  if (Print && !Print->isVisible()) Print->deleteLater();
  // A new object starts with an empty document and its result flags false, so one printout cannot
  // report the results of another. An earlier preview that is still on the screen is kept and goes
  // on reporting through its own OnPrintClose.
  Print = new TTablePrint(this);
  Print->Document->PrinterIndex = PrinterComboIndex(PrinterCombo);
  Print->IsPreview = Tag == 2;
  std::string full;
  Print->SetPdfFileName(LanString(CurrentLan, Table->Caption1), full);
  Print->Title = LanString(CurrentLan, Table->Caption1);
  Print->Document->Title = Q(Print->Title);
  Print->StartDoc();
  Table->PrintRecordData(EditForm, EntityPrintOf(Print), Record.data(), CExtraText->isChecked());
  if (Tag == 2) {
    Print->Document->OutputChannel = TAllBoxOutput::Display;
    Print->FinishDoc();
    // Runs when the preview closes. It raises flags and does not clear them, so the results of
    // several previews add up. Capturing this holds because the preview is a child of the dialog
    // and is freed with it at the latest.
    Print->OnPrintClose = [this](TPrint* Sender, TCloseAction&) {
      if (Sender->SavedAsPdf) SavedAsPdf = true;
      if (Sender->Printed) Printed = true;
      if (Sender->Mailed) Mailed = true;
    };
    Print->show();
    Print->raise();
    return;
  }
  // A printer that cannot be reached is named with its reason, and the
  // preview or a PDF file is offered; without a choice the dialog stays.
  Print->Document->OutputChannel = TAllBoxOutput::None;
  Print->FinishDoc();
  Print->Document->OutputChannel = TAllBoxOutput::Display;
  switch (Print->PrintOrOffer(this)) {
    case TPrint::TPrinterOutcome::Printed: Printed = true; break;
    case TPrint::TPrinterOutcome::SavedAsPdf: SavedAsPdf = true; break;
    case TPrint::TPrinterOutcome::Previewed:
      // PrintOrOffer has already shown the preview, so the callback is set right away, and the
      // dialog stays open to receive the results.
      Print->OnPrintClose = [this](TPrint* Sender, TCloseAction&) {
        if (Sender->SavedAsPdf) SavedAsPdf = true;
        if (Sender->Printed) Printed = true;
        if (Sender->Mailed) Mailed = true;
      };
      return;
    case TPrint::TPrinterOutcome::Cancelled: return;
  }
  // deleteLater lets calls still running on the object finish first. Print is cleared before
  // close(), so FormClose does not look for an open preview; the flag set in the switch is still
  // passed on there.
  Print->deleteLater();
  Print = nullptr;
  close();
}

void TPrintForm2::CloseBtnClick() { close(); }

// Closing the preview runs its OnPrintClose before close() returns, so the flags are complete when
// they are copied; in the other order the results of an open preview would be lost. Flags are
// raised and never lowered, which keeps what the edit form recorded from earlier printouts. An
// edit form without TEditPrintResults, or none at all, is passed over.
void TPrintForm2::FormClose(TCloseAction& Action) {
  // A preview still open gives its results first.
  if (Print && Print->isVisible()) Print->close();
  if (auto* results = dynamic_cast<TdbView::TEditPrintResults*>(EditForm)) {
    if (SavedAsPdf) results->PrintSavedAsPdf = true;
    if (Printed) results->PrintPrinted = true;
    if (Mailed) results->PrintMailed = true;
  }
  TMyLanForm::FormClose(Action);
}

// ---------------------------------------------------------------------------
// TPrintSelPrinter

TPrintSelPrinter::TPrintSelPrinter(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName(QStringLiteral("PrintSelPrinter"));
  auto* main = new QVBoxLayout(this);
  PrinterCombo = new QComboBox(this);
  PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
  main->addWidget(PrinterCombo);
  auto* buttons = new QHBoxLayout;
  MyButton1 = new TMyButton("Setup", "Setup", "", this);
  PrintBtn = Button("Skriv", "Print", this);
  CloseBtn = Button("Lukk", "Close", this);
  // The modal results tell a caller that runs the window modally how it was closed. A printer
  // picked in the combo becomes the system's at once, so closing with mrCancel does not bring the
  // former one back.
  PrintBtn->SetModalResult(mrOk);
  CloseBtn->SetModalResult(mrCancel);
  buttons->addWidget(MyButton1);
  buttons->addStretch(1);
  buttons->addWidget(PrintBtn);
  buttons->addWidget(CloseBtn);
  main->addLayout(buttons);
  resize(340, 90);
  connect(PrinterCombo, qOverload<int>(&QComboBox::activated), this, [this] { PrinterComboSelect(); });
  FormCreate();
}

void TPrintSelPrinter::FormCreate() { FillPrinterCombo(PrinterCombo, SystemPrinterIndex()); }

void TPrintSelPrinter::PrinterComboSelect() {
  SetSystemPrinterIndex(PrinterComboIndex(PrinterCombo));
}

// ---------------------------------------------------------------------------
// The table objects' print side

bool IsReadOnlyWindow(TEntityWindow* Window) {
  // ReadOnlyView is a Qt property looked up by name. A widget without it reads as false, and so
  // does a window that is not a widget, so both count as writable.
  const auto* w = dynamic_cast<QWidget*>(Window);
  return w && w->property("ReadOnlyView").toBool();
}

TEntityWindow* TQtPrintUi::ShowPrintDialog(TdbView& Table, TEntityViewForm* ViewForm,
                                           const TdbView::TPrintDialogSetup& Setup, bool Show) {
  // A TViewForm prints through its own line methods, other overviews through the table's. With
  // Show false the dialog comes back unshown, so FormShow has not yet chosen a range from the
  // selected lines.
  auto* viewForm = dynamic_cast<TViewForm*>(ViewForm);
  TPrintFormSource source =
      viewForm ? ViewFormPrintSource(*viewForm) : TablePrintSource(Table, ViewForm);
  auto* dialog = new TPrintForm(source.Overview, std::move(source));
  dialog->SetExtraText(Setup.ExtraTextMode, Setup.ExtraTextChecked);
  for (int i = 0; i < 6; ++i) {
    // Captions are numbered from 1 and the set-up's arrays from 0: entry 0 becomes caption 1 and
    // entry 5 caption 6.
    dialog->RFullPrt->SetCaption(i + 1, Setup.FullCaptions[i]);
    dialog->RMediumPrt->SetCaption(i + 1, Setup.CompactCaptions[i]);
  }
  dialog->ReducedOrientationLandscape = Setup.CompactLandscape;
  if (Show) dialog->show();
  return dynamic_cast<TEntityWindow*>(dialog);
}

TEntityWindow* TQtPrintUi::ShowRecordPrintDialog(TdbView& Table, TRecordEditForm* EditForm,
                                                 const void* Record, const std::string& Caption) {
  auto* dialog = new TPrintForm2(dynamic_cast<QWidget*>(EditForm), &Table, EditForm, Record);
  if (!Caption.empty()) {
    // LanString has already picked the text for the current language, so the same text serves as
    // all three captions.
    const std::string caption = LanString(CurrentLan, Caption);
    dialog->SetLanCaptions(caption, caption, caption);
  }
  dialog->show();
  return dynamic_cast<TEntityWindow*>(dialog);
}

TEntityPrint* TQtPrintUi::BeginPrint(TEntityWindow* Owner, const std::string& Title, bool ToPdf,
                                     std::string& FileName) {
  // FileName works both ways: a blank one is replaced by the title, and once a PDF has started it
  // holds the document's own file name. For the display it is left alone. A document that cannot
  // be started is deleted here, so a null result leaves the caller nothing to free; otherwise the
  // caller ends it with FinishPrint and can free it with FreePrint.
  auto* print = new TTablePrint(dynamic_cast<QWidget*>(Owner));
  print->Title = LanString(CurrentLan, Title);
  print->Document->Title = Q(print->Title);
  if (ToPdf) {
    std::string full;
    print->SetPdfFileName(IsBlank(FileName) ? print->Title : FileName, full);
    print->Document->OutputChannel = TAllBoxOutput::Pdf;
  } else {
    print->Document->OutputChannel = TAllBoxOutput::Display;
  }
  if (!print->StartDoc()) {
    delete print;
    return nullptr;
  }
  if (ToPdf) FileName = print->Document->OutputFileName.toStdString();
  return print;
}

bool TQtPrintUi::FinishPrint(TEntityPrint* Print) {
  TPrint* p = PrintOf(Print);
  if (!p) return false;
  const bool ok = p->FinishDoc();
  // The failure goes to the log without a message on the screen, so the caller has to act on the
  // result.
  if (!ok) LogError("Printout \"" + p->Title + "\" failed: " + p->Document->LastError().toStdString());
  return ok;
}

void TQtPrintUi::FreePrint(TEntityPrint* Print) { delete PrintOf(Print); }

void TQtPrintUi::LabelSettings(TEntityPrint* Print, std::int32_t& FontSize, bool& Frame) {
  TPrint* p = PrintOf(Print);
  // Kept when Print is not a TPrint, when no layouts are loaded or when CurrentLabelSetup lies
  // outside them. The font size is then 13, not the 9 that a new LabelLayout starts with.
  FontSize = 13;
  Frame = false;
  if (!p) return;
  const std::int32_t n = p->CurrentLabelSetup;
  if (n >= 0 && n < static_cast<std::int32_t>(p->LabelSetups.size()))
    FontSize = p->LabelSetups[static_cast<std::size_t>(n)].FontSize;
  // Label printers get only what is printed on the label; the preview shows
  // where the label ends.
  Frame = p->IsPreview;
}

void TQtPrintUi::PrintStandardLabel(TEntityPrint* Print, const std::string& Title,
                                    const std::string& Body, const std::string& Barcode,
                                    std::int32_t FontSize, bool Frame, double X, double Y,
                                    double W, double H) {
  TPrint* p = PrintOf(Print);
  if (!p) return;
  if (Frame) p->DrawRect(X, Y, W, H);
  // The setters return the former value. All three are kept and put back at the end, because the
  // same print object goes on to other labels and texts.
  const std::string oldFont = p->SetFontName("Times New Roman");
  const std::int32_t oldSize = p->SetFontSize(FontSize);
  const bool oldBold = p->SetBold(true);
  const double left = X + 1;
  double y = Y + 1;
  // The title takes two lines when it holds a carriage return: "Apple\r\nRed" prints "Apple" and
  // below it "Red", and with a lone "\r" the second line starts right after it. A "\n" without
  // "\r" does not split the title.
  const std::size_t cr = Title.find('\r');
  if (cr == std::string::npos) {
    y = p->PrintAt(Title, 0, left, y, W - 2);
  } else {
    const std::size_t lf = Title.find('\n', cr);
    y = p->PrintAt(Title.substr(0, cr), 0, left, y, W - 2);
    y = p->PrintAt(lf == std::string::npos ? Title.substr(cr + 1) : Title.substr(lf + 1), 0, left, y,
                   W - 2);
  }
  p->SetFontName("Courier New");
  p->SetFontSize(FontSize);
  p->SetBold(false);
  if (!IsBlank(Body)) {
    std::int32_t line = 0;
    p->PrintLabelBlock("", Body, left, y, 0, Y + H, line, W - 2, true);
  }
  // The barcode near the lower right corner, at most a third of the label
  // high and as wide as the label allows.
  if (!Barcode.empty()) {
    // The bars keep a height to width ratio of 32 to 95. On an 84 x 34 mm label the height is 34 /
    // 3 = 11.3 and the width 33.6, so the code starts 49.4 mm from the left and 21.7 mm from the
    // top, 1 mm inside the corner. A label 30 mm wide and 34 high limits the width to 28, which
    // lowers the height to 9.4. At a width of 2 mm or less the height is no longer above zero and
    // the barcode is left out.
    double height = std::min(12.0, H / 3);
    double width = height / 32 * 95;
    if (width > W - 2) {
      width = W - 2;
      height = width * 32 / 95;
    }
    if (height > 0) p->PrintEAN13(Barcode, ' ', X + W - width - 1, Y + H - height - 1, height);
  }
  p->SetBold(oldBold);
  p->SetFontSize(oldSize);
  p->SetFontName(oldFont);
}

bool TQtPrintUi::PrintText(TEntityPrint* Print, const std::string& Text, double X, double Y) {
  TPrint* p = PrintOf(Print);
  // False says that Print is not a TPrint; how much of the text was placed is not reported.
  if (!p) return false;
  const std::string oldFont = p->SetFontName("Times New Roman");
  const std::int32_t oldSize = p->SetFontSize(11);
  p->PrintLabelBlockPaged("", Text, X, Y, 0, 0, 0, true);
  p->SetFontSize(oldSize);
  p->SetFontName(oldFont);
  return true;
}

std::int32_t TQtPrintUi::EditTextDialog(TEntityWindow* Control, const std::string& Caption,
                                        std::string& Text) {
  TEditText dialog(MainForm());
  // The dialog lives on the stack and must not free itself when it closes; its text is also read
  // after ShowModal has returned.
  dialog.SetFreeOnClose(false);
  if (QWidget* main = MainForm()) {
    const QPoint corner = main->frameGeometry().topLeft();
    dialog.move(corner.x() + 40, corner.y() + 50);
  }
  if (IsReadOnlyWindow(Control)) dialog.SetReadOnly();
  dialog.SetLanCaptions(Caption, Caption, Caption);
  dialog.SetText(Text);
  const std::int32_t answer = dialog.ShowModal();
  // The text is written back whatever the answer was, so a caller that wants to drop a cancelled
  // edit has to test the returned value.
  Text = dialog.Text();
  return answer;
}

bool TQtPrintUi::SendPanelAsPdf(TEntityWindow* Form, TEntityWindow* Panel,
                                const std::string& FileTitle, const std::string& To,
                                const std::string& Cc, const std::string& Subject,
                                const std::string& Body) {
  auto* panel = dynamic_cast<QWidget*>(Panel);
  if (!panel) return false;
  // SetPdfFileName adds ".pdf" just to names without an extension, so a title such as "Week 1.2"
  // would keep "2" as its extension. Here it becomes "Week 1.2.pdf", while "Plan.PDF" stays as it
  // is because the comparison ignores case.
  std::string name = FileTitle;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || UpperText(name.substr(dot + 1)) != "PDF") name += ".pdf";
  TTablePrint print(dynamic_cast<QWidget*>(Form));
  std::string full;
  // The folder is put in front after the cleaning, so its backslash is not among the characters
  // CleanFileName works on.
  print.SetPdfFileName("TMP\\" + CleanFileName(name), full);
  print.Title = FileTitle;
  print.Document->Title = Q(FileTitle);
  // A panel 900 wide and 600 high gives landscape; a square one gives portrait.
  print.Document->SetOrientation(panel->width() > panel->height() ? TAllBoxOrientation::Landscape
                                                                   : TAllBoxOrientation::Portrait);
  print.Document->OutputChannel = TAllBoxOutput::Pdf;
  if (!print.StartDoc()) return false;
  double right = 0, bottom = 0;
  print.PrintControlImage(panel, 0, 0, 0, 0, right, bottom);
  // FinishDoc writes the file, so it must succeed before the name goes to SendEmail. The print
  // object is local and is gone when this method returns; the mail works from the file.
  if (!print.FinishDoc()) {
    LanMessageDlg(panel, print.Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);
    return false;
  }
  const std::string file = print.Document->OutputFileName.toStdString();
  return SendEmail(To, Cc, "", "", Subject, Body, file, true);
}

namespace {
// Has static storage because InstallPrintDialogs hands out its address, which must stay valid as
// long as tables print.
TQtPrintUi qtPrintUi;
}

void InstallPrintDialogs() {
  TdbView::SetPrintUi(&qtPrintUi);
  ViewPrintDialogShow().Set([](TViewForm& Form) -> QWidget* {
    auto* dialog = new TPrintForm(&Form, ViewFormPrintSource(Form));
    dialog->show();
    return dialog;
  });
  ViewPrintDialogToFile().Set([](TViewForm& Form, std::int32_t Layout, std::int32_t Range) {
    TPrintForm dialog(&Form, ViewFormPrintSource(Form));
    // This dialog is on the stack, so closing must not free it. Layout and Range are stored
    // directly in the fields that PrintBtnClick and LinesToPrint read, without moving the radios.
    dialog.SetFreeOnClose(false);
    dialog.Layout = Layout;
    dialog.Range = Range;
    return dialog.BtnToFileClick();
  });
}

// ---------------------------------------------------------------------------
// The developer tool's forms

void RegisterPrintDialogForms() {
  // Built once, at the first registration, and kept for the rest of the run, since each sample
  // dialog's source holds a plain pointer to it. The selected line makes FormShow enable the
  // selection range.
  static TStrFpList* sample = [] {
    auto* list = new TStrFpList;
    list->SetHeader("AS0508Nummer\r\nAS1030Navn");
    list->AddLine("1\rEple", 1);
    list->AddLine("2\rPære", 2);
    list->SelectLine(1);
    return list;
  }();
  RegisterForm(
      "TPrintForm",
      [](QWidget* Owner) -> QWidget* {
        // No print functions are set, which the dialog allows: PrintBtnClick tests each one before
        // calling it, and the full printout falls back to PrintListLine.
        TPrintFormSource source;
        source.Lines = sample;
        source.PrintLayouts = "";
        auto* dialog = new TPrintForm(Owner, source);
        dialog->SetExtraText(1, false);
        return dialog;
      },
      "the print dialog of an overview (all five layouts offered)");
  // Without a table the window can be shown, but its print and preview buttons do nothing.
  RegisterForm(
      "TPrintForm2",
      [](QWidget* Owner) -> QWidget* { return new TPrintForm2(Owner, nullptr, nullptr, nullptr); },
      "the print dialog of a record edit form");
  RegisterForm(
      "TPrintSelPrinter", [](QWidget* Owner) -> QWidget* { return new TPrintSelPrinter(Owner); },
      "the printer choice");
  RegisterForm(
      "TSetupLabelPrinter",
      [](QWidget* Owner) -> QWidget* {
        return new TSetupLabelPrinter(Owner, 0, "¦Merkelappe¦Label¦¦");
      },
      "the label printer set-up of layout 0");
}

#include "moc_PrintDialogs.cpp"
