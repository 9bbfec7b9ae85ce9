#pragma once
// Answering the modal dialogs that a widget test opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs Action on the next visible modal dialog of class T. Gives up (and
// closes whatever modal dialog is open) after five seconds, so that a dialog
// that never appears fails the test instead of hanging it.
template <class T>
void WhenModal(std::function<void(T*)> Action) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, Action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<T*>(modal); dialog && dialog->isVisible()) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      Action(dialog);
      return;
    }
    if (clock->elapsed() > 5000) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      ADD_FAILURE() << "the expected dialog did not appear";
      if (auto* d = qobject_cast<QDialog*>(modal)) d->done(-99);
    }
  });
  timer->start();
}

}  // namespace testsupport
