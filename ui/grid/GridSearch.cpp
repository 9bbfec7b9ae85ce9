// Searching a column of the grid, selecting the hits, and the column sums
// with their sum buttons and sum window.

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/GridInternal.h"
#include "ui/grid/MyView.h"

namespace {

// Whether the upper-cased text contains an upper-cased needle (the needle
// already upper-cased). Pure ASCII texts take a fast path; any other text
// is upper-cased and searched with HasText.
bool ContainsUpper(std::string_view upperNeedle, std::string_view text) {
  // An empty needle counts as no hit rather than as a hit in every text, and an empty cell matches
  // nothing.
  if (upperNeedle.empty() || text.empty()) return false;
  bool ascii = true;
  for (unsigned char ch : text) {
    if (ch >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (!ascii) return HasText(upperNeedle, UpperText(text));
  // Both sizes are unsigned, so without this test the subtraction below would wrap to a huge last
  // start position.
  if (upperNeedle.size() > text.size()) return false;
  const unsigned char first = static_cast<unsigned char>(upperNeedle[0]);
  // The last start where the needle still fits: a text of 5 bytes and a needle of 3 give 2, so
  // starts 0, 1 and 2 are tried.
  const std::size_t last = text.size() - upperNeedle.size();
  for (std::size_t i = 0; i <= last; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Only the text is folded. The needle is compared as it stands, so a lower-case letter in it
    // could not match here.
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    if (c != first) continue;
    std::size_t k = 1;
    for (; k < upperNeedle.size(); ++k) {
      unsigned char t = static_cast<unsigned char>(text[i + k]);
      if (t >= 'a' && t <= 'z') t = static_cast<unsigned char>(t - 32);
      if (t != static_cast<unsigned char>(upperNeedle[k])) break;
    }
    if (k == upperNeedle.size()) return true;
  }
  return false;
}

// False sends the callers past ContainsUpper to HasText on the fully upper-cased cell.
bool NeedleIsAscii(std::string_view text) {
  for (unsigned char ch : text)
    if (ch >= 0x80) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Column search

void TView::SearchColumnDialog(std::int32_t ColNr) {
  TViewColumn* panel = Column(ColNr);
  if (panel == nullptr) return;
  TViewColumnSearchBox box(this);
  box.SetCaption(LanText("¦Søk i¦Search in¦Søk i¦¦ ") + panel->Caption());
  // The dialog opens with its upper left corner at the lower left corner of the column's heading.
  const QPoint below = panel->mapToGlobal(QPoint(0, panel->height()));
  box.move(below);
  box.EText->setText(QString::fromStdString(SearchText));
  box.EText->selectAll();
  box.EText->setFocus();
  // A cancelled dialog leaves SearchText, the line order and the selection as they were.
  if (box.ShowModal() != mrOk) return;
  // Kept on the grid in upper case; the next search dialog, on whichever column, starts with this
  // text.
  SearchText = UpperText(box.EText->text().toStdString());
  if (box.CUseWildcards->isChecked()) SearchColumnMaskToTop(ColNr, SearchText);
  else SearchColumnToTop(ColNr, SearchText);
}

namespace {

// Moves the lines for which Hit is true to the top, keeping their order;
// the number of hits.
template <class THit>
std::int32_t MoveHitsToTop(TStrFpList& lines, THit hit) {
  std::int32_t hits = 0;
  const std::int32_t count = lines.Count();
  for (std::int32_t j = 0; j < count; ++j) {
    if (!hit(j)) continue;
    // The hits keep their order, but a swapped-out line lands where the hit was: a, b, H1, c, H2
    // becomes H1, H2, a, c, b. Since hits never passes j, the lines after j are still untouched
    // when their turn comes.
    if (j != hits) lines.SwapLines(j, hits);
    ++hits;
  }
  return hits;
}

}  // namespace

// The hits are at the top: select them, scroll to the top.
static void ShowHitsAtTop(TView& view, std::int32_t hits) {
  view.UnselectAll();
  if (hits == 1) view.SelectAndClick(0);
  else if (hits > 1) view.SelectRange(0, hits - 1);
  view.ScrollToTop();
  view.Paint();
}

// Returns the number of hits. With an empty text or a negative column no line moves, yet the old
// selection is still cleared and the grid scrolled to the top.
std::int32_t TView::SearchColumnToTop(std::int32_t ColNr, const std::string& Text) {
  // The cell editor belongs to a line number, so it is closed before lines change places.
  CloseCellEdit();
  const std::string upper = UpperText(Text);
  std::int32_t hits = 0;
  if (!upper.empty() && ColNr >= 0) {
    TStrFpList& lines = *lines_;
    const bool asciiNeedle = NeedleIsAscii(upper);
    hits = MoveHitsToTop(lines, [&](std::int32_t j) {
      const std::string_view cell = lines.CellView(j, ColNr);
      return asciiNeedle ? ContainsUpper(upper, cell) : HasText(upper, UpperText(cell));
    });
  }
  ShowHitsAtTop(*this, hits);
  return hits;
}

std::int32_t TView::SearchColumnMaskToTop(std::int32_t ColNr, const std::string& Mask) {
  CloseCellEdit();
  std::string error;
  // A trial match whose result is ignored: it is there to have a malformed mask reported before
  // any line is moved.
  WildcardMatch("x", Mask, false, &error);
  if (!error.empty()) {
    LanMessageDlg(parentWidget(), error, TMsgDlgType::Error, mbOK);
    // -1 tells a bad mask from 0, a good mask without hits. Lines and selection are untouched at
    // this point.
    return -1;
  }
  std::int32_t hits = 0;
  if (ColNr >= 0) {
    TStrFpList& lines = *lines_;
    hits = MoveHitsToTop(lines, [&](std::int32_t j) {
      return WildcardMatch(lines.CellView(j, ColNr), Mask, false);
    });
  }
  ShowHitsAtTop(*this, hits);
  return hits;
}

// Like SearchColumnToTop, but the needle is looked for in the whole line text, so a hit may lie in
// any column.
std::int32_t TView::SearchLinesToTop(const std::string& Text) {
  CloseCellEdit();
  const std::string upper = UpperText(Text);
  std::int32_t hits = 0;
  if (!upper.empty()) {
    TStrFpList& lines = *lines_;
    const bool asciiNeedle = NeedleIsAscii(upper);
    hits = MoveHitsToTop(lines, [&](std::int32_t j) {
      const std::string_view line = lines.LineTextView(j);
      return asciiNeedle ? ContainsUpper(upper, line) : HasText(upper, UpperText(line));
    });
  }
  ShowHitsAtTop(*this, hits);
  return hits;
}

// Selects the matching lines where they stand, without moving them or scrolling, and returns their
// number.
std::int32_t TView::SelectMatching(std::int32_t ColNr, const std::string& Text) {
  UnselectAll();
  std::int32_t hits = 0;
  if (!Text.empty() && ColNr >= 0) {
    const std::string upper = UpperText(Text);
    const bool asciiNeedle = NeedleIsAscii(upper);
    // AddToSelection would otherwise repaint and raise the selection event for every hit. The
    // earlier value is kept because the caller may be holding updates already.
    const bool wasHeld = UpdatesHeld;
    UpdatesHeld = true;
    for (std::int32_t j = 0; j < LineCount(); ++j) {
      const std::string_view cell = lines_->CellView(j, ColNr);
      if (asciiNeedle ? ContainsUpper(upper, cell) : HasText(upper, UpperText(cell))) {
        AddToSelection(j);
        ++hits;
      }
    }
    // Put back before DoSelChanged, which does nothing while updates are held. The hits thus give
    // one event together.
    UpdatesHeld = wasHeld;
    if (hits > 0) DoSelChanged();
  }
  Paint();
  return hits;
}

// ---------------------------------------------------------------------------
// Sums

void TView::CreateSumButtons() {
  // Starts at 1: the first column gets no sum button even when it is summable.
  for (std::size_t c = 1; c < panels_.size(); ++c) {
    TViewColumn* panel = panels_[c];
    if (!panel->Summable) continue;
    // The button is a child of its panel and is deleted with it, which is why the places that
    // delete the panels also clear sumButtons_.
    auto* button = new QToolButton(panel);
    button->setObjectName(QString("SumButton%1").arg(c));
    button->setGeometry(1, 1, 14, 14);
    button->setAutoRaise(true);
    // The tag carries the column number to SumButtonClick.
    SetTagOf(button, static_cast<int>(c));
    const QPixmap& glyph = MyResurs()->ImageSummer;
    if (!glyph.isNull()) {
      // The picture holds two states side by side; the first is the normal one.
      const QPixmap normal = glyph.width() >= 2 * glyph.height() ? glyph.copy(0, 0, glyph.width() / 2, glyph.height())
                                                                 : glyph;
      // A 28 x 14 picture gives its left 14 x 14 half, while a 14 x 14 picture is used whole.
      button->setIcon(QIcon(normal));
      button->setIconSize(QSize(12, 12));
    } else {
      button->setText(QString::fromUtf8("Σ"));
    }
    button->setToolTip(QString::fromStdString("Summer " + panel->Caption()));
    button->setCursor(Qt::ArrowCursor);
    connect(button, &QToolButton::clicked, this, [this, button] { SumButtonClick(button); });
    button->show();
    // The panel needs the button to place its caption: the button covers x 1 to 14, so CaptionRect
    // starts at 16 instead of 3.
    panel->SumButton = button;
    sumButtons_.push_back(button);
  }
}

void TView::SumButtonClick(QToolButton* Button) {
  if (Button == nullptr) return;
  ShowColumnSum(TagOf(Button));
}

// Adds up the column over the body lines, or over the selected ones among them. An unknown column
// or an empty grid gives 0.
double TView::ColumnSum(std::int32_t ColNr, bool OnlySelected) const {
  if (LineCount() == 0 || ColNr < 0 || ColNr >= ColumnCount()) return 0;
  const bool hours = IsHoursColumn(ColNr);
  double total = 0;
  const std::int32_t first = lines_->HeadLines;
  // Head and foot lines are left out, so that sums already shown there are not added again. With
  // 10 lines, HeadLines 1 and FootLines 2, rows 1 to 7 are added.
  const std::int32_t end = LineCount() - lines_->FootLines;
  for (std::int32_t row = std::max(0, first); row < end; ++row) {
    if (OnlySelected && !lines_->IsSelected(row)) continue;
    total += hours ? CellHours(row, ColNr) : CellFloat(row, ColNr);
  }
  // Hours are added as CellHours gives them and converted once, on the total, not line by line.
  return hours ? HoursToClock(total) : total;
}

std::string TView::ColumnSumText(std::int32_t ColNr, bool OnlySelected) const {
  const double sum = ColumnSum(ColNr, OnlySelected);
  if (IsHoursColumn(ColNr)) return HoursColonText(sum);
  return FloatGroupedText(2, sum);
}

TViewColumnSum* TView::ShowColumnSum(std::int32_t ColNr) {
  const TViewColumn* panel = Column(ColNr);
  if (panel == nullptr) return nullptr;
  // Any selection limits the sum to the selected lines; without one the whole body is summed.
  const bool onlySelected = SelectedCount() > 0;
  const std::int32_t count =
      onlySelected ? SelectedCount() : std::max(0, LineCount() - lines_->HeadLines - lines_->FootLines);
  QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
  auto* box = new TViewColumnSum(owner);
  box->SetFreeOnClose(true);
  box->SetCaption(LanText("¦Summer¦Sum lines¦Summer¦¦ ") + ColumnTitle(ColNr));
  box->LInfo->setText(QString::fromStdString(
      "(" + LanText("Sum ¦av¦of¦av¦¦ " + std::to_string(count) + " ¦linjer¦lines¦linjer¦¦)")));
  box->LSum->setText(QString::fromStdString(ColumnSumText(ColNr, onlySelected)));
  const QPoint panelLeft = panel->mapToGlobal(QPoint(0, 0));
  const QPoint ownerTop = owner->window()->mapToGlobal(QPoint(0, 0));
  // Placed level with the left edge of the column and the top of the owner's window. The window is
  // shown without waiting for the user, so this method returns while it is open.
  box->move(panelLeft.x(), ownerTop.y());
  box->show();
  return box;
}
