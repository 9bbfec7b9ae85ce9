/*
 * Lays out a form from top to bottom in one vertical layout: columns of rows, directly on the
 * target or on tab pages, and one row of buttons. page_, columns_, grid_ and group_ mark the
 * current place: Tab, NextColumn and Group move it, and Row and WideRow append there. Parts are
 * appended in call order, so buttons are added after the first row or tab to end up below them.
 * Rules are collected during building and weighed together in ApplyRules, which can run again
 * whenever the form's state changes.
 */
#include "ui/forms/FormBuilder.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"

namespace {

constexpr int kMargin = 10;
constexpr int kRowSpacing = 6;
constexpr int kLabelGap = 10;
constexpr int kColumnGap = 24;

}  // namespace

// ---------------------------------------------------------------------------
// TMyTabSheet

TMyTabSheet::TMyTabSheet(QTabWidget* Tabs, const std::string& TripleCaption)
    : QWidget(Tabs), tabs_(Tabs) {
  // The page must be in tabs_ before its caption is set: ShowCaption looks the tab up by index and
  // drops the text when there is none.
  tabs_->addTab(this, QString());
  SetLanCaptions(TripleCaption);
  SetLan(CurrentLan);
}

void TMyTabSheet::ShowCaption(const std::string& Text) {
  const int index = tabs_->indexOf(this);
  if (index >= 0) tabs_->setTabText(index, QString::fromStdString(Text));
}

void TMyTabSheet::SetShown(bool Shown) {
  const int index = tabs_->indexOf(this);
  if (index >= 0) tabs_->setTabVisible(index, Shown);
}

void TMyTabSheet::SetLan(int Lan) {
  if (Lan < 1 || Lan > 3) {
    ShowCaption(kLanOutOfBoundsText);
    return;
  }
  // The first slot with text wins. With only slot 2 filled, language 3 tries 3 and 1, then shows
  // 2; language 2 has no fallback and leaves the tab blank when slot 2 is empty.
  static const std::vector<int> chains[] = {{1, 3, 2}, {2}, {3, 1, 2}};
  const std::vector<int>& chain = chains[Lan - 1];
  for (int slot : chain) {
    if (!Caption(slot).empty()) {
      ShowCaption(Caption(slot));
      return;
    }
  }
  ShowCaption({});
}

// ---------------------------------------------------------------------------
// TFormBuilder

TFormBuilder::TFormBuilder(QWidget* Target) : target_(Target), columnGap_(kColumnGap) {
  main_ = qobject_cast<QVBoxLayout*>(target_->layout());
  if (!main_) {
    // A layout of another kind must go first, since a widget that still has a layout does not take
    // a new one.
    delete target_->layout();
    main_ = new QVBoxLayout(target_);
  }
  main_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  main_->setSpacing(kMargin);
}

// With digits 7 pixels wide, 10 characters give 7 * 10 + 12 = 82 pixels.
int TFormBuilder::CharWidth(int Chars) const {
  const QFontMetrics fm(target_->font());
  // Average digit width, plus the frame and inner margins of an edit box.
  return fm.horizontalAdvance(QLatin1Char('0')) * Chars + 12;
}

QWidget* TFormBuilder::Parent() const {
  if (group_) return group_;
  return page_ ? page_ : target_;
}

// Methods that place rows call this first, so columns_ and grid_ are set from then on. After Tab
// it does nothing, as Tab makes the columns of its page itself.
void TFormBuilder::EnsurePage() {
  if (columns_) return;
  // No tab page asked for: the rows go straight onto the target.
  page_ = target_;
  columns_ = new QHBoxLayout;
  columns_->setSpacing(columnGap_);
  columns_->addStretch(1);
  main_->addLayout(columns_);
  NewColumn();
}

void TFormBuilder::NewColumn() {
  columnGrid_ = new QGridLayout;
  columnGrid_->setHorizontalSpacing(kLabelGap);
  columnGrid_->setVerticalSpacing(kRowSpacing);
  // The columns stay at the top; the stretch after them takes the room left.
  auto* column = new QVBoxLayout;
  column->addLayout(columnGrid_);
  column->addStretch(1);
  // The last item is the stretch, so the column goes in before it: at index 0 when the stretch is
  // alone, at 1 when one column exists.
  columns_->insertLayout(columns_->count() - 1, column);
  grid_ = columnGrid_;
  // An open group ends here; otherwise Parent() would still give its box to fields meant for the
  // new column.
  group_ = nullptr;
}

TMyLabel* TFormBuilder::Row(const std::string& Caption, QWidget* Field) {
  return Row(Caption, {Field});
}

TMyLabel* TFormBuilder::Row(const std::string& Caption, std::initializer_list<QWidget*> Fields) {
  return Row(Caption, std::vector<QWidget*>(Fields));
}

TMyLabel* TFormBuilder::Row(const std::string& Caption, const std::vector<QWidget*>& Fields) {
  EnsurePage();
  auto* label = new TMyLabel(Parent());
  label->SetLanCaptions(Caption);
  label->SetLan(CurrentLan);
  const int row = grid_->rowCount();
  // A single scrolling field such as a memo can be many lines high, so its caption stands at the
  // top instead of the middle.
  const bool tall = Fields.size() == 1 && qobject_cast<QAbstractScrollArea*>(Fields.front());
  grid_->addWidget(label, row, 0, tall ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
  if (Fields.size() == 1) {
    grid_->addWidget(Fields.front(), row, 1, Qt::AlignLeft | Qt::AlignVCenter);
  } else {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    for (QWidget* f : Fields) line->addWidget(f);
    line->addStretch(1);
    grid_->addLayout(line, row, 1);
  }
  // CaptionOf finds the caption through this buddy link, and ApplyRules needs it to hide caption
  // and field together. With several fields the first one carries the link.
  if (!Fields.empty()) label->setBuddy(Fields.front());
  return label;
}

TMyLabel* TFormBuilder::CaptionOf(const QWidget* Field) const {
  for (TMyLabel* label : target_->findChildren<TMyLabel*>())
    if (label->buddy() == Field) return label;
  return nullptr;
}

void TFormBuilder::WideRow(QWidget* Field) {
  EnsurePage();
  grid_->addWidget(Field, grid_->rowCount(), 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
}

TMyTabSheet* TFormBuilder::Tab(const std::string& Caption) {
  if (!tabs_) {
    tabs_ = new QTabWidget(target_);
    main_->addWidget(tabs_, 1);
  }
  auto* sheet = new TMyTabSheet(tabs_, Caption);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  page_ = sheet;
  // From here on rows go to the new page; the builder keeps no way back to the columns of an
  // earlier one.
  columns_ = new QHBoxLayout;
  columns_->setSpacing(columnGap_);
  columns_->addStretch(1);
  layout->addLayout(columns_);
  NewColumn();
  return sheet;
}

TMyGroup* TFormBuilder::Group(const std::string& Caption) {
  EnsurePage();
  EndGroup();
  auto* group = new TMyGroup(page_);
  group->SetLanCaptions(Caption);
  group->SetLan(CurrentLan);
  auto* inner = new QGridLayout(group);
  inner->setHorizontalSpacing(kLabelGap);
  inner->setVerticalSpacing(kRowSpacing);
  // The box goes into the column's own grid, not the grid of a previous group, so groups stand
  // below each other and do not nest.
  columnGrid_->addWidget(group, columnGrid_->rowCount(), 0, 1, 2);
  group_ = group;
  grid_ = inner;
  return group;
}

void TFormBuilder::EndGroup() {
  group_ = nullptr;
  grid_ = columnGrid_;
}

void TFormBuilder::NextColumn() {
  EnsurePage();
  NewColumn();
}

void TFormBuilder::SetColumnGap(int Pixels) {
  columnGap_ = std::max(0, Pixels);
  // Earlier pages keep the gap they were built with.
  if (columns_) columns_->setSpacing(columnGap_);
}

QHBoxLayout* TFormBuilder::ButtonRow() {
  if (!buttons_) {
    // Tabs have stretch 1 and take the spare height themselves; without them this stretch pushes
    // the buttons down.
    if (!tabs_) main_->addStretch(1);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(4);
    buttons_->addStretch(1);
    main_->addLayout(buttons_);
  }
  return buttons_;
}

std::vector<TMyBitBtn*> TFormBuilder::Buttons(const std::vector<TButtonSpec>& Specs) {
  std::vector<TMyBitBtn*> result;
  QHBoxLayout* row = ButtonRow();
  for (const TButtonSpec& spec : Specs) {
    auto* b = new TMyBitBtn(target_);
    b->SetLanCaptions(spec.Caption);
    if (!spec.Hint.empty()) b->SetLanHints(spec.Hint);
    b->SetLan(CurrentLan);
    b->SetUserLevel(spec.UserLevel);
    b->SetModalResult(spec.ModalResult);
    if (!spec.Name.empty()) b->setObjectName(QString::fromStdString(spec.Name));
    b->setMinimumWidth(92);
    if (spec.OnClick) QObject::connect(b, &QPushButton::clicked, b, spec.OnClick);
    // Inserting before the closing stretch keeps the buttons to the left, in the order given.
    row->insertWidget(row->count() - 1, b);
    result.push_back(b);
  }
  return result;
}

void TFormBuilder::AddButtons(std::initializer_list<QPushButton*> Existing) {
  QHBoxLayout* row = ButtonRow();
  for (QPushButton* b : Existing) {
    if (!b) continue;
    SetAnchors(b, akLeft | akTop);  // the layout places it now
    // A button 120 wide keeps at least 120; one 75 wide gets at least 92.
    b->setMinimumWidth(std::max(92, b->width()));
    row->insertWidget(row->count() - 1, b);
  }
}

void TFormBuilder::Finish() {
  EnsurePage();
  // An embedded target is left alone, as its size is set by what holds it.
  if (target_->isWindow()) target_->resize(target_->sizeHint().expandedTo(target_->minimumSizeHint()));
}

// ---------------------------------------------------------------------------
// Rules of rows

void TFormBuilder::AddRule(QWidget* Control, std::shared_ptr<const TRowRule> Rule, bool ShowOnly) {
  if (!Control || !Rule) return;
  // A row that is never typed looks so from the start.
  if (!ShowOnly && Rule->ReadOnly) SetControlEditable(Control, false);
  // The control is held as a bare pointer and must still exist when ApplyRules runs. The rule is
  // read anew on each run, so later changes to a shared one take effect.
  rules_.push_back({Control, std::move(Rule), ShowOnly});
}

void TFormBuilder::AddRule(QWidget* Control, TRowRule Rule) {
  AddRule(Control, std::make_shared<const TRowRule>(std::move(Rule)));
}

// The tag is matched when ApplyRules runs, so controls made after this call are covered too.
void TFormBuilder::TagRule(int Tag, TRowRule Rule) { tagRules_.emplace_back(Tag, std::move(Rule)); }

void TFormBuilder::ApplyRules(bool FormEditable) {
  const int level = CurrentUser.Level;
  // What every rule of a control says, gathered first: a control may have
  // several.
  struct TVerdict {
    bool editRuled = false, editable = true, showRuled = false, shown = true;
  };
  std::vector<std::pair<QWidget*, TVerdict>> verdicts;
  // The reference holds until another control is added, which may move the vector's entries; weigh
  // therefore fetches it anew each time.
  auto verdictOf = [&](QWidget* w) -> TVerdict& {
    for (auto& [control, v] : verdicts)
      if (control == w) return v;
    verdicts.emplace_back(w, TVerdict{});
    return verdicts.back().second;
  };
  auto weigh = [&](QWidget* w, const TRowRule& r, bool showOnly) {
    TVerdict& v = verdictOf(w);
    if (!showOnly && r.HasEditPart()) {
      v.editRuled = true;
      // Rules combine by "and": with levels 3 and 5 required and a user at 4, the result is true
      // && false, so the control is read-only.
      v.editable = v.editable && r.MayEdit(level);
    }
    if (r.HasShowPart()) {
      v.showRuled = true;
      v.shown = v.shown && r.MaySee(level);
    }
  };
  for (const TRuled& r : rules_) weigh(r.control, *r.rule, r.showOnly);
  if (!tagRules_.empty())
    for (QWidget* w : target_->findChildren<QWidget*>())
      for (const auto& [tag, rule] : tagRules_)
        if (TagOf(w) == tag) weigh(w, rule, false);

  for (auto& [w, v] : verdicts) {
    // When the form is not editable the look stays as the form set it, so a permissive rule cannot
    // open a field of a locked record.
    if (v.editRuled && FormEditable) SetControlEditable(w, v.editable);
    if (!v.showRuled) continue;
    // A page is hidden through its tab, because the tab widget itself decides which page is
    // visible.
    if (auto* sheet = qobject_cast<TMyTabSheet*>(w)) {
      sheet->SetShown(v.shown);
      continue;
    }
    w->setVisible(v.shown);
    if (TMyLabel* caption = CaptionOf(w)) caption->setVisible(v.shown);
  }
}

#include "moc_FormBuilder.cpp"
