// The recipe screens: the edit form with its cost arithmetic, the raw-item
// chooser and the overview.

#include "products/ReseptForms.h"

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>

#include <algorithm>
#include <cstring>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyResept.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// One read-only figure of a line or of the totals.
TMyEdit* FigureEdit(QWidget* Parent, int Chars, const QFontMetrics& Metrics) {
  auto* e = new TMyEdit(Parent);
  e->SetEditable(false);
  e->setFixedWidth(Metrics.averageCharWidth() * Chars + 12);
  e->setAlignment(Qt::AlignRight);
  return e;
}

// The constructor narrows the waste, minimum and maximum columns to eInt afterwards and gives the
// mix column one decimal.
TMyEdit* NumberEdit(QWidget* Parent, int Chars, const QFontMetrics& Metrics) {
  auto* e = new TMyEdit(Parent);
  e->SetDataType(eReal);
  e->setFixedWidth(Metrics.averageCharWidth() * Chars + 12);
  e->setAlignment(Qt::AlignRight);
  return e;
}

// Text that is no number counts as 0, so Calculate can run on every keystroke, also while a field
// is half typed. Refusing such text is left to ReadWhole and CanSave.
double NumberOf(const TMyEdit* Edit) {
  double v = 0;
  if (!ParseFloatText(Edit->GetStr(), v)) return 0;
  return v;
}

// Whole percent figures stored from an edit; a text that is no number of
// the field's range is refused.
bool ReadWhole(const TMyEdit* Edit, std::int32_t& Value) {
  double v = 0;
  // The range is tested before the cast, because converting a double outside the 32-bit range to
  // an integer is undefined. Value is left untouched when the text is refused.
  if (!ParseFloatText(Edit->GetStr(), v) || v < -2147483648.0 || v > 2147483647.0) return false;
  // The mix column takes a decimal but the record holds whole numbers: 12.4 is stored as 12, while
  // Calculate works with the 12.4 that was typed.
  Value = static_cast<std::int32_t>(RoundHalfUp(v));
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TReseptEdit

TReseptEdit::TReseptEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TReseptRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("ReseptEdit");
  using R = TReseptRecord;
  auto& f = Fields;
  f.Group("¦Vare¦Item¦Vare¦¦");
  ENavn = Named(f.Text("¦Navn¦Name¦Namn¦¦", &R::Navn, 40), "ENavn");
  // Whole numbers with their units beside them.
  EVekt = CountRow(f, "¦Vekt¦Weight¦Vekt¦¦", &R::Vekt, "EVekt",
                   {.After = NamedLabel(f.Target(), "", "gram", "gram", "gram")});
  EAntPrKasse = CountRow(f, "¦Antall¦Count¦Tal¦¦", &R::AntPrKasse, "EAntPrKasse",
                         {.After = NamedLabel(f.Target(), "", "beger pr kasse", "bags in each box",
                                              "beger pr kasse")});
  EVareNo = Named(f.Text("¦VareNr.¦ItemNo.¦VareNr.¦¦", &R::VareNr, 30), "EVareNo");
  FKMaskin = CodeRow(f, "¦Maskin¦Machine¦Maskin¦¦", &R::Maskin, "MR", "FKMaskin", 20);
  MAnmerk = MemoRow(f, "¦Anmerk¦Note¦Merknad¦¦", &R::Anmerk, "MAnmerk",
                    {.Width = 320, .Height = 50, .Grows = true});

  f.Group("¦Blanding (vekt i gram)¦Mixture (weight in grams)¦Blanding (vekt i gram)¦¦");
  // The lines have a grid of their own, handed to the builder as one wide row at the end. Grid row
  // 0 holds the headings, rows 1 to ReseptLinjer the lines, and the row after them the totals.
  auto* table = new QWidget(EVekt->parentWidget());
  table->setObjectName("ReseptLinjer");
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  const QFontMetrics fm(font());
  // The nine headings, the row array below and the column numbers of the totals must keep the same
  // order: mix is column 2, net 5, gross 6 and cost 8.
  const char* heads[][2] = {{"Råvare", "Item"},         {"Svinn%", "Svinn%"},
                            {"%Mix", "%Mix"},           {"%Min", "%Min"},
                            {"%Max", "%Max"},           {"Netto", "Netto"},
                            {"Brutto", "Brutto"},       {"Pris Pr Kg", "Cost Pr Kg"},
                            {"Kostnad", "Cost"}};
  for (int c = 0; c < 9; ++c)
    grid->addWidget(new TMyLabel(heads[c][0], heads[c][1], heads[c][0], table), 0, c);
  for (int n = 0; n < ReseptLinjer; ++n) {
    // Names and tags count from 1, the arrays from 0: index 2 gets the controls ENamen3, ESvinn3
    // and so on, with tag 3.
    const int line = n + 1;
    auto name = [&](const char* prefix, TMyEdit* e) {
      e->setObjectName(QString("%1%2").arg(prefix).arg(line));
      e->SetTag(line);
      return e;
    };
    ENa[n] = name("ENamen", new TMyEdit(table));
    // The item name is never typed. A click on it reaches eventFilter, which opens the chooser, so
    // the filter must be installed on each of these edits.
    ENa[n]->setReadOnly(true);
    ENa[n]->setFixedWidth(fm.averageCharWidth() * 18 + 12);
    ENa[n]->setCursor(Qt::PointingHandCursor);
    ENa[n]->installEventFilter(this);
    ESvinn[n] = name("ESvinn", NumberEdit(table, 5, fm));
    ESvinn[n]->SetDataType(eInt);
    EMix[n] = name("EMix", NumberEdit(table, 6, fm));
    EMix[n]->SetDecimals(1);
    EMin[n] = name("EMin", NumberEdit(table, 5, fm));
    EMin[n]->SetDataType(eInt);
    EMax[n] = name("EMax", NumberEdit(table, 5, fm));
    EMax[n]->SetDataType(eInt);
    ENetto[n] = name("ENetto", FigureEdit(table, 8, fm));
    EBrutto[n] = name("EBrutto", FigureEdit(table, 8, fm));
    EPris[n] = name("EPris", FigureEdit(table, 8, fm));
    ESum[n] = name("ESum", FigureEdit(table, 8, fm));
    TMyEdit* row[] = {ENa[n], ESvinn[n], EMix[n], EMin[n], EMax[n],
                      ENetto[n], EBrutto[n], EPris[n], ESum[n]};
    for (int c = 0; c < 9; ++c) grid->addWidget(row[c], line, c);
    // textEdited comes only from typing, not from text set by code, so filling the form does not
    // start a calculation per field. Code that changes a line must see to Calculate itself.
    // Minimum and maximum are not connected because they do not enter the figures.
    connect(EMix[n], &QLineEdit::textEdited, this, [this] { Calculate(); });
    connect(ESvinn[n], &QLineEdit::textEdited, this, [this] { Calculate(); });
    // One binding carries the whole line, with ENa as its control. Besides the edits it loads and
    // stores mainGroup_, variety_ and price_, which have no edit the user can type in.
    f.Bind(
        ENa[n],
        [this, n](const R& r) {
          mainGroup_[n] = r.Linje[n].HovedGruppe.get();
          variety_[n] = r.Linje[n].Sort.get();
          ENa[n]->SetStr(variety_[n]);
          double price = 0;
          std::memcpy(&price, &r.Linje[n].PrisPrKg, sizeof price);
          price_[n] = price;
          std::int32_t v = 0;
          std::memcpy(&v, &r.Linje[n].Mix, sizeof v);
          EMix[n]->SetStr(FloatShortText(1, v));
          std::memcpy(&v, &r.Linje[n].Min, sizeof v);
          EMin[n]->SetInt(v);
          std::memcpy(&v, &r.Linje[n].Max, sizeof v);
          EMax[n]->SetInt(v);
          std::int16_t w = 0;
          std::memcpy(&w, &r.Svinn[n], sizeof w);
          ESvinn[n]->SetInt(w);
        },
        [this, n](R& r) {
          std::int32_t mix = 0, mn = 0, mx = 0, waste = 0;
          // All four numbers are read before anything is written, so a refused line leaves r as it
          // was. The waste must also fit 16 bits: 32767 is taken, while 32768 is refused instead
          // of being changed by the cast below.
          if (!ReadWhole(EMix[n], mix) || !ReadWhole(EMin[n], mn) || !ReadWhole(EMax[n], mx) ||
              !ReadWhole(ESvinn[n], waste) || waste < -32768 || waste > 32767)
            return false;
          r.Linje[n].HovedGruppe.set(mainGroup_[n]);
          r.Linje[n].Sort.set(variety_[n]);
          std::memcpy(&r.Linje[n].Mix, &mix, sizeof mix);
          std::memcpy(&r.Linje[n].Min, &mn, sizeof mn);
          std::memcpy(&r.Linje[n].Max, &mx, sizeof mx);
          const double price = price_[n];
          std::memcpy(&r.Linje[n].PrisPrKg, &price, sizeof price);
          const auto w = static_cast<std::int16_t>(waste);
          std::memcpy(&r.Svinn[n], &w, sizeof w);
          return true;
        });
  }
  const int sumRow = ReseptLinjer + 1;
  grid->addWidget(new TMyLabel("Sum", "Sum", "Sum", table), sumRow, 0);
  EMixSum = Named(FigureEdit(table, 6, fm), "EMix");
  EVektNetto = Named(FigureEdit(table, 8, fm), "EVektNetto");
  EVektBrutto = Named(FigureEdit(table, 8, fm), "EVektBrutto");
  ESumKr = Named(FigureEdit(table, 8, fm), "ESumKr");
  grid->addWidget(EMixSum, sumRow, 2);
  grid->addWidget(EVektNetto, sumRow, 5);
  grid->addWidget(EVektBrutto, sumRow, 6);
  grid->addWidget(ESumKr, sumRow, 8);
  f.WideRow(table);
  f.EndGroup();
  connect(EVekt, &QLineEdit::textEdited, this, [this] { Calculate(); });
  FinishLayout();
}

void TReseptEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

// Reads the controls into a copy, so a refused save leaves the form's record as it was. The sign
// tests run only after a full read, weight before count, and 0 passes for both.
bool TReseptEdit::CanSave() {
  TReseptRecord probe;
  std::memcpy(&probe, EditRecord(), sizeof probe);
  QWidget* bad = Fields.Read(probe) ? nullptr : Fields.FirstInvalid();
  if (!bad && probe.Vekt < 0) bad = EVekt;
  if (!bad && probe.AntPrKasse < 0) bad = EAntPrKasse;
  if (!bad) return true;
  UiBridge().MessageDlg("¦Ugyldig verdi¦Invalid value¦Ugyldig verdi¦¦", TMsgDlgType::Error, mbOK);
  bad->setFocus();
  return false;
}

bool TReseptEdit::IsChanged(const void* Record) {
  TReseptRecord probe;
  std::memcpy(&probe, Record, sizeof probe);
  if (!Fields.Read(probe)) return true;
  return TBuiltEdit<TReseptRecord>::IsChanged(Record);
}

// Net, gross, cost and the totals have no bindings, so they are worked out here from the controls
// and price_.
void TReseptEdit::AfterFill(const TReseptRecord&) { Calculate(); }

void TReseptEdit::AfterRead(TReseptRecord&) {}

void TReseptEdit::Calculate() {
  const double weight = NumberOf(EVekt);
  double mix = 0, netto = 0, brutto = 0, cost = 0;
  for (int n = 0; n < ReseptLinjer; ++n) {
    const double lineMix = NumberOf(EMix[n]);
    // price_ is passed rather than the text of EPris, which shows two decimals: a price of 12.345
    // is counted in full.
    const TReseptFigures fig =
        ReseptLineFigures(weight, lineMix, NumberOf(ESvinn[n]), price_[n]);
    ENetto[n]->SetStr(FloatText(2, fig.Netto));
    EBrutto[n]->SetStr(FloatText(2, fig.Brutto));
    EPris[n]->SetStr(FloatText(2, price_[n]));
    ESum[n]->SetStr(FloatText(2, fig.Kostnad));
    mix += lineMix;
    // The totals add the unrounded figures, so they can differ from the sum of what the lines
    // show: three nets of 3.333 appear as 3.33 each, and their total as 10.00.
    netto += fig.Netto;
    brutto += fig.Brutto;
    cost += fig.Kostnad;
  }
  EMixSum->SetStr(FloatText(1, mix));
  EVektNetto->SetStr(FloatText(2, netto));
  EVektBrutto->SetStr(FloatText(2, brutto));
  ESumKr->SetStr(FloatText(2, cost));
}

// A number outside the range gives an empty text, the same answer as for a line without an item.
std::string TReseptEdit::LineMainGroup(int Line) const {
  return Line >= 1 && Line <= ReseptLinjer ? mainGroup_[Line - 1] : std::string();
}

std::string TReseptEdit::LineVariety(int Line) const {
  return Line >= 1 && Line <= ReseptLinjer ? variety_[Line - 1] : std::string();
}

// Leaves price_ and the shown figures alone; ChooseRawItem sets the price and runs Calculate after
// it. A line outside the range is ignored.
void TReseptEdit::SetLineItem(int Line, const std::string& MainGroup, const std::string& Variety) {
  if (Line < 1 || Line > ReseptLinjer) return;
  const int n = Line - 1;
  mainGroup_[n] = Utf8Left(MainGroup, 30);
  variety_[n] = Utf8Left(Variety, 30);
  ENa[n]->SetStr(variety_[n]);
}

int TReseptEdit::ChooseRawItem(int Line) {
  if (Line < 1 || Line > ReseptLinjer) return mrCancel;
  const int n = Line - 1;
  TReseptSelectItem dialog(this, mainGroup_[n], variety_[n]);
  const int result = dialog.ShowModal();
  if (result == ReseptSelectDelete) {
    // The line is emptied; its waste, minimum and maximum stay.
    mainGroup_[n].clear();
    variety_[n].clear();
    ENa[n]->SetStr("");
    // Calculate takes the mix from the edit and the price from price_ whether or not the line has
    // an item, so both are reset along with the names.
    EMix[n]->SetStr("0");
    price_[n] = 0;
  } else if (result == mrOk) {
    SetLineItem(Line, dialog.MainGroup(), dialog.Variety());
    double price = 0;
    // Asked after SetLineItem, so with the names as the line keeps them, cut to length. When no
    // price is found, price_ stays as it was.
    if (FindFruitOutPrice(TodayDayNumber(), "", mainGroup_[n],
                          variety_[n], price))
      price_[n] = price;
  }
  // Needed because texts and prices set by code do not send textEdited. After a cancel it gives
  // the same figures again.
  Calculate();
  return result;
}

bool TReseptEdit::eventFilter(QObject* Watched, QEvent* Event) {
  // A recipe that cannot be saved here (read-only) keeps its raw items.
  if (Event->type() == QEvent::MouseButtonRelease && OKBtn->isEnabled()) {
    for (int n = 0; n < ReseptLinjer; ++n) {
      if (Watched == ENa[n]) {
        ChooseRawItem(n + 1);
        return true;
      }
    }
  }
  return TBuiltEdit<TReseptRecord>::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// TReseptSelectItem

TReseptSelectItem::TReseptSelectItem(QWidget* Owner, const std::string& MainGroup,
                                     const std::string& Variety)
    : TMyLanForm2(Owner) {
  setObjectName("ReseptSelectItem");
  SetLanCaptions("Velg råvare", "Select item", "Vel råvare");
  TFormBuilder rows(Panel1);
  FKHovedgruppe = Named(new TFKLookup(Panel1), "FKHovedgruppe");
  FKHovedgruppe->SetFKCode("F1");
  FKHovedgruppe->setMinimumWidth(rows.CharWidth(20));
  FKUndergruppe = Named(new TFKLookup(Panel1), "FKUndergruppe");
  FKUndergruppe->SetFKCode("F2|F1");
  FKUndergruppe->setMinimumWidth(rows.CharWidth(20));
  FKHovedgruppe->FKSlave = FKUndergruppe;
  rows.Row("¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", FKHovedgruppe);
  rows.Row("¦Undergruppe¦Sub Group¦Undergruppe¦¦", FKUndergruppe);
  FKHovedgruppe->SetItem(MainGroup);
  FKUndergruppe->SetMasterNameCode(MainGroup);
  FKUndergruppe->SetItem(Variety);
  BtnSlett = Named(new TMyBitBtn("Slett", "Delete", "Slett", this), "BtnSlett");
  // A modal result of its own lets ChooseRawItem tell emptying the line from OK and Cancel.
  BtnSlett->SetModalResult(ReseptSelectDelete);
  // Without this, Enter in the dialog could press the button and empty the line.
  BtnSlett->setAutoDefault(false);
  FitToRows(0, {BtnSlett});
}

std::string TReseptSelectItem::MainGroup() const { return FKHovedgruppe->Text(); }

std::string TReseptSelectItem::Variety() const { return FKUndergruppe->Text(); }

// ---------------------------------------------------------------------------
// TReseptOversikt

TReseptOversikt::TReseptOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TReseptOversikt(Owner, Args.Table, Args.ViewType == 0 ? ReseptView::ListType : Args.ViewType,
                      Args.ViewNo == 0 ? ReseptView::Overview : Args.ViewNo, Args.P1, Args.P2, Args.P3,
                      Args.P4, Args.Text) {}

// Takes the view values as given. The constructor from TScreenArgs replaces a view type or number
// of 0 before it delegates here.
TReseptOversikt::TReseptOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                 std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                                 std::int32_t P3, std::int32_t P4, const std::string& Text)
    : TdBForm(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text) {
  setObjectName("ReseptOversikt");
  View->PrintLayouts = "WE";
}

#include "moc_ReseptForms.cpp"
