#include "ui/forms/OverviewControls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QWidget>

#include "foundation/lib/MyLan.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UViewForm.h"

TFilterRow::TFilterRow(QWidget* TopPanel, const QString& Name, int Y, int Width)
    : bar_(new QWidget(TopPanel)), layout_(nullptr) {
  bar_->setObjectName(Name);
  bar_->setGeometry(0, Y, Width, 28);
  layout_ = new QHBoxLayout(bar_);
  layout_->setContentsMargins(4, 0, 4, 0);
}

TMyLabel* TFilterRow::Label(const char* Bokmal, const char* English, const char* Nynorsk,
                            const char* Name) {
  auto* label = new TMyLabel(Bokmal, English, Nynorsk, bar_);
  label->SetLan(CurrentLan);
  layout_->addWidget(label);
  if (Name) label->setObjectName(Name);
  return label;
}

void TFilterRow::Period(TMyDate*& Date1, TMyDate*& Date2) {
  Label("Fra", "From", "Frå");
  Date1 = new TMyDate(bar_);
  Date1->setObjectName("Date1");
  layout_->addWidget(Date1);
  Label("Til", "To", "Til");
  Date2 = new TMyDate(bar_);
  Date2->setObjectName("Date2");
  layout_->addWidget(Date2);
}

TFKLookup* TFilterRow::Code(const char* Name, const char* Category, int MinWidth) {
  auto* code = new TFKLookup(bar_);
  code->setObjectName(Name);
  code->SetFKCode(Category);
  code->setMinimumWidth(MinWidth);
  layout_->addWidget(code);
  return code;
}

TMyEdit* TFilterRow::ReadOnlyEdit(const char* Name, int MinWidth) {
  TMyEdit* edit = Edit(Name, MinWidth);
  edit->setReadOnly(true);
  return edit;
}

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

TMyBitBtn* TFilterRow::Button(const char* Name, const char* Bokmal, const char* English,
                              const char* Nynorsk) {
  auto* button = new TMyBitBtn(Bokmal, English, Nynorsk, bar_);
  button->setObjectName(Name);
  button->SetLan(CurrentLan);
  layout_->addWidget(button);
  return button;
}

TMyCheck* TFilterRow::Check(const char* Name, const char* Bokmal, const char* English,
                            const char* Nynorsk) {
  auto* check = new TMyCheck(Bokmal, English, Nynorsk, bar_);
  check->setObjectName(Name);
  check->SetLan(CurrentLan);
  layout_->addWidget(check);
  return check;
}

TMyLabel* TFilterRow::Figure(const char* Name, int MinWidth) {
  auto* figure = new TMyLabel(bar_);
  figure->setObjectName(Name);
  figure->setMinimumWidth(MinWidth);
  layout_->addWidget(figure);
  return figure;
}

void TFilterRow::Stretch() { layout_->addStretch(1); }

TMyBitBtn* NamedMsgButton(TViewForm* Form, const char* Name, const char* Bokmal,
                          const char* English, int Tag, int Width, int UserLevel) {
  TMyBitBtn* button = Form->AddMsgButton(Bokmal, English, Tag, Width, UserLevel);
  if (button) button->setObjectName(Name);
  return button;
}
