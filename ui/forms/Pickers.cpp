/*
 * Two ways of choosing records of a table, both working on grid lines that carry a record number
 * (fp). The first form shows one overview, keeps its accept button in step with the selection, and
 * leaves the result in the chosen fp and the modal result. The second holds two grids and moves
 * lines between them, so a line taken from one is deleted there and inserted at the top of the
 * other. Lines shift with each move, so the move buttons remember fps rather than line numbers and
 * look the line up again each time. In both forms the search text is handed to the grid, which
 * brings matching lines to the top.
 */
#include "ui/forms/Pickers.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

namespace {

// fromStdString reads the bytes as UTF-8, so the texts passed in must be UTF-8 for letters such as
// ø to come out right.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Buttons are 100 wide, and callers step left by 104 (8, 112, 216, 320, 424), which leaves a gap
// of 4 between neighbours.
TMyBitBtn* MsgButton(QWidget* panel, const char* name, const char* bokmal, const char* english,
                     const char* nynorsk, int left) {
  auto* b = new TMyBitBtn(bokmal, english, nynorsk, panel);
  b->setObjectName(name);
  b->setGeometry(left, 4, 100, 25);
  // Without this a focused button could take over the Enter key from the form's default button.
  b->setAutoDefault(false);
  return b;
}

// The cells of a line joined by blanks: the text of a record whose table
// gives no one-line text of its own.
std::string JoinedCells(std::string_view line) {
  // The first column without a position in the line ends the loop. Blank cells are skipped before
  // the separator is added, so they leave no double blanks: the cells "12", "" and " Oslo " give
  // "12 Oslo".
  std::string out;
  for (std::int32_t col = 0;; ++col) {
    if (ColumnPosInLine(line, col) < 0) break;
    const std::string cell = TrimText(std::string(CellOfLine(line, col)));
    if (cell.empty()) continue;
    if (!out.empty()) out += ' ';
    out += cell;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdbSelectForm

TdbSelectForm::TdbSelectForm(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                             std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                             std::int32_t L2, std::int32_t L3, const std::string& AStr,
                             bool MultiSelect, bool ShowRemove)
    : TdBForm(Owner, Table, TBareTag{}) {
  resize(676, 329);
  TopPanel->setFixedHeight(62);

  LNavn = new TMyLabel("Søk", "Search", "", TopPanel);
  LNavn->setObjectName("LNavn");
  LNavn->SetTag(1014);
  LNavn->setGeometry(8, 38, 40, 17);
  EText = new TMyEdit(TopPanel);
  EText->setObjectName("EText");
  EText->SetTag(1014);
  EText->setGeometry(52, 35, 97, 21);
  connect(EText, &QLineEdit::textChanged, this, [this] { ETextChange(); });

  CloseBtn->setGeometry(8, 4, 100, 25);
  BtnSelect = MsgButton(MsgPanel, "BtnSelect", "Velg", "Select", "", 112);
  BtnSelect->SetHints("Returner med merkede linjer", "Return with selected lines",
                      "Returner med merka linjer");
  BtnSelect->setDefault(true);
  BtnHelp = MsgButton(MsgPanel, "BtnHelp", "Hvordan merke", "How to select", "Korleis merke", 216);
  BtnRemove = MsgButton(MsgPanel, "BtnRemove", "Fjern valg", "Remove", "", 320);
  BtnRemove->SetModalResult(mrNo);
  BtnSelectAll = MsgButton(MsgPanel, "BtnSelectAll", "Merk alle", "Select all", "", 424);
  connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnSelectClick(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });
  connect(BtnSelectAll, &QPushButton::clicked, this, [this] { BtnSelectAllClick(); });
  // The modal result mrNo ends a modal showing; shown any other way, the form has to be closed
  // here.
  connect(BtnRemove, &QPushButton::clicked, this, [this] {
    if (!ShownModally()) close();
  });

  PresetSearchText.clear();
  EText->clear();
  // Set only now because ViewListSelChanged uses BtnSelect and View, and a selection callback that
  // comes during construction must be ignored until the controls exist. It has to precede
  // InitOverview so that selection changes from then on count.
  constructed_ = true;
  InitOverview(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, 0);
  View->MultiSelect = MultiSelect;
  BtnRemove->setVisible(ShowRemove);
  BtnHelp->setVisible(MultiSelect);
  BtnSelectAll->setVisible(MultiSelect);
}

// ViewType is used only to tell whether the caller fills the grid; the other parameters are
// ignored, and the request is built from what View->ViewCtl holds. Those values must therefore be
// stored in the grid before this runs.
void TdbSelectForm::Create2(std::int16_t ViewType, std::int16_t, std::uint32_t, std::int32_t,
                            std::int32_t, std::int32_t, const std::string&) {
  if (ViewType != kViewTypeCallerFills && Table() != nullptr) {
    // A copy, so the arguments, AStr among them, stay as they are even if the request changes the
    // view's own ViewCtl while it works on that view.
    const TViewCtl ctl = View->ViewCtl;
    Table()->RequestView(ctl.ViewType, static_cast<std::int16_t>(ctl.OversiktNr), ctl.RecMask,
                         ctl.L1, ctl.L2, ctl.L3, ctl.AStr, *View);
  }
  LastMsgButton = BtnSelect;
  chosenFp_ = 0;
}

void TdbSelectForm::SetMultiSelect(bool Allowed) {
  View->MultiSelect = Allowed;
  BtnSelectAll->setVisible(Allowed);
  BtnHelp->setVisible(Allowed);
}

std::int32_t TdbSelectForm::SelectFp(std::int32_t Fp) {
  const std::int32_t previous = View->SelectedCount() == 1 ? View->CurrentLine() : -1;
  std::int32_t row = -1;
  if (View->FindFp(Fp, row) && row >= 0) {
    View->UnselectAll();
    View->SelectAndScrollTo(row);
    chosenFp_ = Fp;
  }
  return previous;
}

// With nothing selected this counts as a cancel and leaves the chosen fp alone. With several lines
// selected the chosen fp is just that of the current line, so a caller that allowed a multiple
// choice must read the rest from View's selection.
void TdbSelectForm::BtnSelectClick() {
  if (View->SelectedCount() == 0) {
    SetModalResult(mrCancel);
  } else {
    chosenFp_ = View->CurrentFp();
    SetModalResult(mrOk);
  }
  if (!ShownModally()) close();
}

void TdbSelectForm::BtnSelectAllClick() {
  View->SelectAll();
  View->InvalidateRows();
  UpdateStatusBar();
}

// CurrentLan 2 gives English and 3 Nynorsk; any other value falls back to Bokmål.
void TdbSelectForm::BtnHelpClick() {
  std::string text;
  switch (CurrentLan) {
    case 2:
      text =
          "Click and drag to select a small range\r\nClick first and shift-Click on last to select "
          "a range\r\nPress CTRL and click to select one line on/off\r\nClick once on the scroll "
          "bar and then CTRL+A to select all";
      break;
    case 3:
      text =
          "Klikk og dra for å merke ei mindre gruppe\r\nKlikk på fyrste og Shift-Klikk på siste "
          "for å merke mange\r\nHold CTRL knappen nede medan du klikkar for å merke ei linje "
          "av/på\r\nKlikk ein gang på rullefeltet til høyre og CTRL+A for å merka alle";
      break;
    default:
      text =
          "Klikk og dra for å merke en mindre gruppe\r\nKlikk på første og Shift-Klikk på siste "
          "for å merke mange\r\nHold CTRL knappen nede mens du klikker for å merke ei linje "
          "av/på\r\nKlikk en gang på rullefeltet til høyre og CTRL+A for å merke alle";
      break;
  }
  LanMessageDlg(this, text, TMsgDlgType::Information, mbOK);
}

void TdbSelectForm::ViewListSelChanged() {
  // isHidden is true only for a button that was itself hidden, not for one whose form is merely
  // not on screen yet, so the state can be set before the form appears.
  if (!constructed_ || BtnSelect->isHidden()) return;
  const std::int32_t selected = View->SelectedCount();
  BtnSelect->setEnabled(View->MultiSelect ? selected >= 1 : selected == 1);
}

void TdbSelectForm::SelectionChanged() { ViewListSelChanged(); }

void TdbSelectForm::FormShow() {
  TdBForm::FormShow();
  // Sets the button for the selection the grid already has, as no selection change need occur
  // before the user looks at the form.
  ViewListSelChanged();
  // The text goes in before the focus: ETextChange ignores changes while the box lacks focus, so
  // filling in the preset does not start a search by itself.
  EText->setText(Q(PresetSearchText));
  EText->setFocus();
}

void TdbSelectForm::ETextChange() {
  // Only typing should reorder the grid; text set by code, as in the constructor, arrives while
  // the box has no focus and is ignored.
  if (!EText->hasFocus()) return;
  View->SearchLinesToTop(EText->text().toStdString());
}

// ---------------------------------------------------------------------------
// TdBPickForm

TdBPickForm::TdBPickForm(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                         std::uint32_t RecMask, std::int16_t OversiktNr, std::int32_t L1,
                         std::int32_t L2, std::int32_t L3, const std::string& AStr,
                         std::int32_t Option)
    : TOverlappedEditForm(Owner), table_(Table) {
  (void)Option;
  setObjectName("dBPickForm");
  resize(827, 364);
  // Without a table the name is empty and View2 gets no request, but the dialog can still be
  // built.
  const std::string name = Table ? LanText(Table->Caption2) : std::string();
  SetLanCaption(1, "Velg " + name);
  SetLanCaption(2, "Select " + name);
  SetLanCaption(3, "Velg " + name);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::StyledPanel);
  Panel1->setGeometry(8, 8, 811, 313);

  LSelected1 = new QLabel(Panel1);
  LSelected1->setObjectName("LSelected1");
  LSelected1->setGeometry(8, 8, 200, 17);

  View1 = new TView(Panel1);
  View1->setObjectName("View1");
  View1->setGeometry(8, 32, 297, 265);

  BtnCopyFromView2 = new TMyBitBtn("Legg til", "Add", "", Panel1);
  BtnCopyFromView2->setObjectName("BtnCopyFromView2");
  BtnCopyFromView2->setGeometry(321, 120, 92, 25);
  BtnCopyFromView2->setAutoDefault(false);
  BtnCopyFromView1 = new TMyBitBtn("Fjern", "Remove", "", Panel1);
  BtnCopyFromView1->setObjectName("BtnCopyFromView1");
  BtnCopyFromView1->setGeometry(321, 152, 92, 25);
  BtnCopyFromView1->setAutoDefault(false);

  LSearch = new TMyLabel("Søk", "Search", "", Panel1);
  LSearch->setObjectName("LSearch");
  LSearch->setGeometry(429, 10, 40, 17);
  ESeek = new QLineEdit(Panel1);
  ESeek->setObjectName("ESeek");
  ESeek->setGeometry(473, 6, 160, 21);
  // Needed for eventFilter to see the box gain focus, since a plain QLineEdit has no signal for
  // that.
  ESeek->installEventFilter(this);

  View2 = new TView(Panel1);
  View2->setObjectName("View2");
  View2->setGeometry(429, 32, 370, 265);

  BtnCancel->setGeometry(8, 331, 92, 25);
  BtnOK->setGeometry(104, 331, 92, 25);
  BtnOK->SetCaptions("OK", "OK", "OK");

  connect(BtnCopyFromView2, &QPushButton::clicked, this, [this] { BtnCopyFromView2Click(); });
  connect(BtnCopyFromView1, &QPushButton::clicked, this, [this] { BtnCopyFromView1Click(); });
  connect(ESeek, &QLineEdit::textChanged, this, [this] { ESeekChange(); });
  View1->OwnerListChanged = [this](TView*) { View1ListChanged(); };
  View1->OwnerListDoubleClicked = [this](TView*, std::int32_t LineNr, std::int32_t Fp) {
    ViewListDoubleClicked(LineNr, Fp);
  };
  View2->OwnerListDoubleClicked = [this](TView*, std::int32_t LineNr, std::int32_t Fp) {
    ViewListDoubleClicked(LineNr, Fp);
  };

  SetAnchors(Panel1, akAll);
  SetAnchors(View1, akLeft | akTop | akBottom);
  SetAnchors(View2, akAll);
  SetAnchors(LSearch, akLeft | akTop);
  SetAnchors(BtnCancel, akLeft | akBottom);
  SetAnchors(BtnOK, akLeft | akBottom);
  AnchorAtCurrentSize(this);

  SetView1Header();
  // The order differs from this constructor's own parameters: OversiktNr goes before RecMask here.
  // Both are integers, so a swap would compile.
  if (table_) table_->RequestView(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, *View2);
  SetView1Header();
  View1ListChanged();
}

void TdBPickForm::SetView1Header() {
  const std::string name = table_ ? table_->Caption2 : std::string();
  View1->SetHeader("AS4050" + LanText("¦Valgte¦Selected¦¦ ") + LanText(name));
}

// Runs as View1's change callback and is also called directly after lines have been moved.
void TdBPickForm::View1ListChanged() {
  LSelected1->setText(Q(IntText(View1->LineCount()) + LanText(" ¦valgt¦selected¦¦")));
}

// The text is the table's one-line text for the record, or the joined cells of the View2 line when
// that is blank. The new line is added to View1's selection without clearing it, so a caller
// moving several lines ends with all of them selected.
void TdBPickForm::PickLine(std::int32_t LineNr, std::int32_t Fp) {
  std::string text;
  if (table_) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(table_->RecordSize));
    table_->GetRecord(Fp, record.data());
    table_->GetRecordText(record.data(), text);
  }
  // Must come before DeleteLine, after which LineNr refers to another line or to none.
  if (StrIsBlank(text)) text = JoinedCells(View2->LineText(LineNr));
  View2->DeleteLine(LineNr);
  View1->InsertLine(0, text, Fp);
  View1->AddToSelection(0);
  View1ListChanged();
}

// Does nothing when View2 has no line for Fp, for instance because it was already moved to View1.
void TdBPickForm::PickFp(std::int32_t Fp) {
  std::int32_t row = -1;
  if (View2->FindFp(Fp, row) && row >= 0) PickLine(row, Fp);
}

void TdBPickForm::BtnCopyFromView2Click() {
  View1->UnselectAll();
  std::vector<std::int32_t> fps;
  std::int32_t row = -1, fp = 0;
  while (View2->NextSelectedFp(row, fp)) fps.push_back(fp);
  for (std::int32_t f : fps) {
    // The first selected line of that record: lines before it may have gone.
    std::int32_t line = -1;
    while (View2->NextSelected(line))
      if (View2->LineFp(line) == f) break;
    if (line >= 0 && line < View2->LineCount()) PickLine(line, f);
  }
}

void TdBPickForm::BtnCopyFromView1Click() {
  // Clears the old selection so that the lines returned below end up as the selected ones in
  // View2.
  View2->UnselectAll();
  std::vector<std::int32_t> fps;
  std::int32_t row = -1, fp = 0;
  while (View1->NextSelectedFp(row, fp)) fps.push_back(fp);
  for (std::int32_t f : fps) {
    std::int32_t line = -1;
    while (View1->NextSelected(line))
      if (View1->LineFp(line) == f) break;
    if (line < 0 || line >= View1->LineCount()) continue;
    View1->DeleteLine(line);
    std::string text;
    // View1 keeps only a one-line text, so the columns of View2 are fetched anew from the table,
    // for the overview number View2 shows. The line returns to the top, not to its former place.
    if (table_)
      table_->GetViewLine(static_cast<std::int16_t>(View2->ViewCtl.OversiktNr), f, text);
    View2->InsertLine(0, text, f);
    View2->AddToSelection(0);
  }
  View1ListChanged();
}

// Clearing a non-empty box emits textChanged, so ESeekChange then runs with an empty text.
void TdBPickForm::ESeekEnter() { ESeek->clear(); }

void TdBPickForm::ESeekChange() { View2->SearchLinesToTop(ESeek->text().toStdString()); }

// Index is advanced before the test, so two lines give 0, 1 and then false with Index at 2 and Fp
// unchanged. Deleting View1 lines during the walk shifts the rest up and makes it skip some.
bool TdBPickForm::NextPicked(std::int32_t& Index, std::int32_t& Fp) const {
  ++Index;
  if (Index < 0 || Index >= View1->LineCount()) return false;
  Fp = View1->LineFp(Index);
  return true;
}

// Serves both grids. The line number is not needed, because the record is opened by fp; 0 or less
// opens nothing.
void TdBPickForm::ViewListDoubleClicked(std::int32_t, std::int32_t Fp) {
  if (table_ == nullptr || Fp <= 0) return;
  TRecordEditForm* form = table_->OpenEditFormByFp(this, Fp, y() + 100, x() + 100, std::string());
  // The cast gives null both for no form and for one that is not a widget. A form already on
  // screen is left as it is.
  if (auto* w = dynamic_cast<QWidget*>(form); w && w->isHidden()) w->show();
}

// The event is passed on after the box is cleared, so the edit still handles its focus. Qt also
// sends FocusIn when the window becomes active again, so returning to the dialog with the cursor
// in the box clears it too.
bool TdBPickForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == ESeek && Event->type() == QEvent::FocusIn) ESeekEnter();
  return TOverlappedEditForm::eventFilter(Watched, Event);
}

#include "moc_Pickers.cpp"
