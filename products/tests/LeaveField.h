#pragma once
// Leaving a field as a user does, for the tests of forms that act when the
// focus leaves a field: the window is made active, the field gets the focus
// and Tab moves on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace producttest {

// Leaves Field with Tab; whether the focus stayed away from it.
inline bool LeaveField(QWidget* Field) {
  QWidget* window = Field->window();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  Field->setFocus();
  EXPECT_TRUE(Field->hasFocus());
  QTest::keyClick(Field, Qt::Key_Tab);
  QApplication::processEvents();
  return !Field->hasFocus();
}

}  // namespace producttest
