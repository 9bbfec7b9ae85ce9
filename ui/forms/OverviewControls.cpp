/*
 * Lays out the filter controls of an overview on a bar inside its top panel, and names extra
 * toolbar buttons. Each adding method makes its control as a child of bar_ and appends it to
 * layout_, the line being filled, so the order of the calls is the order on screen. NextLine
 * points layout_ at a new line, while all_ remembers every line for Finish, which comes last. The
 * Qt parents own the widgets and layouts, so the TFilterRow itself may be a local variable that is
 * gone once the bar is built.
 */
#include "ui/forms/OverviewControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/VelgPakkeri.h"

namespace {

constexpr int kLineHeight = 28;
constexpr int kLineStep = 30;
// The tag of the top panel's controls that a picker hides.
constexpr int kPickerHidesTag = 1014;

}  // namespace

TFilterRow::TFilterRow(QWidget* TopPanel, const QString& Name, int Y, int Width)
    : bar_(new QWidget(TopPanel)), lines_(nullptr), layout_(nullptr) {
  bar_->setObjectName(Name);
  bar_->setGeometry(0, Y, Width, kLineHeight);
  lines_ = new QVBoxLayout(bar_);
  lines_->setContentsMargins(4, 0, 4, 0);
  // The gap between lines is 30 - 28 = 2 pixels, which matches the growth of the bar in NextLine.
  lines_->setSpacing(kLineStep - kLineHeight);
  layout_ = new QHBoxLayout;
  lines_->addLayout(layout_);
  all_.push_back(layout_);
}

TMyLabel* TFilterRow::Label(const char* Bokmal, const char* English, const char* Nynorsk,
                            const char* Name) {
  // The name is passed on as a std::string, which must not be made from a null pointer; an empty
  // one leaves the label unnamed.
  TMyLabel* label = NamedLabel(bar_, Name ? Name : "", Bokmal, English, Nynorsk);
  layout_->addWidget(label);
  return label;
}

TMyLabel* TFilterRow::Caption(const std::string& Caption, const char* Name) {
  TMyLabel* label = NamedLabel(bar_, Name ? Name : "", Caption);
  layout_->addWidget(label);
  return label;
}

// Date1 and Date2 are the caller's own pointers, filled in here. The object names are fixed, so a
// second period on the same bar would repeat them.
void TFilterRow::Period(TMyDate*& Date1, TMyDate*& Date2) {
  Label("Fra", "From", "Frå");
  Date1 = Date("Date1");
  Label("Til", "To", "Til");
  Date2 = Date("Date2");
}

TMyDate* TFilterRow::Date(const char* Name, std::int32_t Day) {
  auto* date = new TMyDate(bar_);
  date->setObjectName(Name);
  // Zero and negative days leave the new field as it was made.
  if (Day > 0) date->SetDayNumber(Day);
  layout_->addWidget(date);
  return date;
}

TFKLookup* TFilterRow::Code(const char* Name, const char* Category, int MinWidth) {
  auto* code = new TFKLookup(bar_);
  code->setObjectName(Name);
  code->SetFKCode(Category);
  code->setMinimumWidth(MinWidth);
  layout_->addWidget(code);
  return code;
}

TDBLookup* TFilterRow::Record(const char* Name, int MinWidth) {
  auto* lookup = new TDBLookup(bar_);
  lookup->setObjectName(Name);
  lookup->setMinimumWidth(MinWidth);
  layout_->addWidget(lookup);
  return lookup;
}

// Search must hold a function, as ClickToChoose calls it without a test.
TMyEdit* TFilterRow::MemberSearch(const char* Name, int MinWidth, std::function<void()> Search) {
  TMyEdit* edit = Edit(Name, MinWidth);
  ClickToChoose(edit, std::move(Search));
  return edit;
}

TMyEdit* TFilterRow::ReadOnlyEdit(const char* Name, int MinWidth) {
  TMyEdit* edit = Edit(Name, MinWidth);
  edit->setReadOnly(true);
  return edit;
}

// Also the base of MemberSearch and ReadOnlyEdit, which add their behaviour to the edit made here.
TMyEdit* TFilterRow::Edit(const char* Name, int MinWidth) {
  auto* edit = new TMyEdit(bar_);
  edit->setObjectName(Name);
  edit->setMinimumWidth(MinWidth);
  layout_->addWidget(edit);
  return edit;
}

QComboBox* TFilterRow::Combo(const char* Name, int MinWidth) {
  auto* combo = new QComboBox(bar_);
  combo->setObjectName(Name);
  if (MinWidth > 0) combo->setMinimumWidth(MinWidth);
  layout_->addWidget(combo);
  return combo;
}

// The texts are put into the current language once, as they are added. The index of an entry is
// its place in Items, so reordering the list changes what currentIndex() means to the overview.
QComboBox* TFilterRow::Choices(const char* Name, std::initializer_list<std::string> Items,
                               int MinWidth) {
  QComboBox* combo = Combo(Name, MinWidth);
  for (const std::string& item : Items) combo->addItem(QString::fromStdString(LanText(item)));
  combo->setCurrentIndex(0);
  return combo;
}

TPakkeriCombo* TFilterRow::PackingHouses(const char* Name, int MinWidth) {
  auto* combo = new TPakkeriCombo(bar_);
  combo->setObjectName(Name);
  combo->setMinimumWidth(MinWidth);
  layout_->addWidget(combo);
  return combo;
}

TMyCheck* TFilterRow::Check(const char* Name, const char* Bokmal, const char* English,
                            const char* Nynorsk) {
  TMyCheck* check = NamedCheck(bar_, Name, Bokmal, English, Nynorsk);
  layout_->addWidget(check);
  return check;
}

// Qt makes radio buttons with the same parent exclude one another, so without a group of their own
// two sets on one bar would act as one.
std::vector<TMyRadio*> TFilterRow::Radios(std::initializer_list<TFilterRadio> Radios) {
  auto* group = new QButtonGroup(bar_);
  std::vector<TMyRadio*> out;
  for (const TFilterRadio& r : Radios) {
    auto* radio = new TMyRadio(bar_);
    radio->setObjectName(r.Name);
    radio->SetLanCaptions(r.Caption);
    radio->SetLan(CurrentLan);
    // The size before the button is added serves as its id: the first gets 0, the third 2, the
    // same as its index in the returned vector.
    group->addButton(radio, static_cast<int>(out.size()));
    layout_->addWidget(radio);
    out.push_back(radio);
  }
  // front() on an empty vector is undefined, hence the test for an empty list.
  if (!out.empty()) out.front()->setChecked(true);
  return out;
}

TMyBitBtn* TFilterRow::Button(const char* Name, const char* Bokmal, const char* English,
                              const char* Nynorsk) {
  // Enter in a search field is the field's, never this button's.
  TMyBitBtn* button = NamedButton(bar_, Name, Bokmal, English, Nynorsk);
  layout_->addWidget(button);
  return button;
}

TMyBitBtn* TFilterRow::Refresh(const char* Name) {
  return Button(Name, "Oppdater", "Refresh", "Oppdater");
}

TMyLabel* TFilterRow::Figure(const char* Name, int MinWidth) {
  auto* figure = new TMyLabel(bar_);
  figure->setObjectName(Name);
  figure->setMinimumWidth(MinWidth);
  layout_->addWidget(figure);
  return figure;
}

void TFilterRow::Add(QWidget* Control) {
  // A control made under another parent moves to the bar, whose layout can place only the bar's
  // own children.
  if (Control->parentWidget() != bar_) Control->setParent(bar_);
  layout_->addWidget(Control);
}

// Finish adds a stretch with the same factor, so a line that has both shares its spare width: 200
// free pixels become 100 at each place.
void TFilterRow::Stretch() { layout_->addStretch(1); }

void TFilterRow::NextLine() {
  layout_ = new QHBoxLayout;
  lines_->addLayout(layout_);
  all_.push_back(layout_);
  // The bar has a fixed geometry and does not grow with its layout: 28 becomes 58 for two lines
  // and 88 for three.
  bar_->resize(bar_->width(), bar_->height() + kLineStep);
}

// The tag sits on the bar alone, so hiding the bar takes all its controls with it.
void TFilterRow::HiddenWhenPicking() { SetTagOf(bar_, kPickerHidesTag); }

void TFilterRow::Finish() {
  for (QHBoxLayout* line : all_) line->addStretch(1);
}

TMyBitBtn* NamedMsgButton(TViewForm* Form, const char* Name, const char* Bokmal,
                          const char* English, int Tag, int Width, int UserLevel) {
  TMyBitBtn* button = Form->AddMsgButton(Bokmal, English, Tag, Width, UserLevel);
  // The toolbar may give no button, so callers must test the result for null too.
  if (button) button->setObjectName(Name);
  return button;
}
