#pragma once
// What a widget test does with an overview and the edit forms it opens, as
// a user does: find the one edit form open, type into its boxes, open a
// record's line with a double click, change a box and save; and read what
// the overview's grid shows of a record. Header-only over Qt and the grid.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"

namespace testsupport {

// The one visible window of this kind (an edit form); null, and the test
// failed, when there is none or more than one.
template <class TForm>
TForm* OnlyOpen() {
  const std::vector<TForm*> open = OpenWindows<TForm>();
  EXPECT_EQ(open.size(), 1u);
  return open.size() == 1 ? open.front() : nullptr;
}

// Types Text over the form's edit box Name (a line, or the line of an
// editable list such as a code lookup): the window active, the box
// focused, its text selected and deleted, the text typed key by key.
inline void TypeInto(QWidget* Form, const std::string& Name, const std::string& Text) {
  QLineEdit* box = nullptr;
  if (auto* list = Form->findChild<QComboBox*>(QString::fromStdString(Name)); list && list->isEditable())
    box = list->lineEdit();
  else
    box = Child<QLineEdit>(Form, Name);
  if (box == nullptr) return;
  QApplication::setActiveWindow(Form->window());
  box->setFocus();
  TypeOver(box, Text);
}

// Types each (box, text) into the one open form of this kind and clicks
// its button OKBtn; true when the form closed (saved).
template <class TForm>
bool TypeAndSave(const std::vector<std::pair<std::string, std::string>>& Typed) {
  QPointer<TForm> form = OnlyOpen<TForm>();
  if (!form) return false;
  for (const auto& [name, text] : Typed) TypeInto(form, name, text);
  auto* ok = Child<QPushButton>(form, "OKBtn");
  if (ok == nullptr) return false;
  QTest::mouseClick(ok, Qt::LeftButton);
  Settle();
  return form.isNull();
}

// Opens the record's line with a double click, types into the edit form
// of this kind that opens and saves it; true when the form closed.
template <class TForm>
bool ChangeFromLine(TView& View, std::int32_t Fp,
                    const std::vector<std::pair<std::string, std::string>>& Typed) {
  DoubleClickLine(View, Fp);
  Settle();
  return TypeAndSave<TForm>(Typed);
}

// How many lines of the grid show the record.
inline int LinesOf(TView& View, std::int32_t Fp) {
  int n = 0;
  for (std::int32_t fp : LineFps(View)) n += fp == Fp ? 1 : 0;
  return n;
}

// The text of the record's line (its cells between CR characters); empty
// when the grid does not show it.
inline std::string LineOf(TView& View, std::int32_t Fp) {
  std::int32_t line = -1;
  if (!View.FindFp(Fp, line)) return {};
  return View.Lines().GetLineText(line);
}

}  // namespace testsupport
