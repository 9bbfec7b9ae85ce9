#pragma once
// The one QApplication of a widget test program (offscreen platform, set by
// CTest's environment; set here too for a direct run). Header-only, so the
// Qt-free test programs never link Qt.

#include <QApplication>
#include <cstdlib>

namespace testsupport {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "brimvalden-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace testsupport
