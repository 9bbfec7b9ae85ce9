#pragma once
// Answering the modal dialogs that a widget test opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

// How long the helpers below wait for a dialog to appear. Generous, because a
// machine running many test programs at once can take seconds to show a
// window; a dialog that never appears still fails the test instead of
// hanging it.
inline constexpr int kModalWaitMs = 20000;

// Runs Action on the next visible modal dialog of class T. Gives up (and
// closes whatever modal dialog is open) after kModalWaitMs.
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
    if (clock->elapsed() > kModalWaitMs) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      ADD_FAILURE() << "the expected dialog did not appear";
      if (auto* d = qobject_cast<QDialog*>(modal)) d->done(-99);
    }
  });
  timer->start();
}

// Runs Action on the next modal dialog that opens (other than Except), once,
// whatever its class; gives up after kModalWaitMs without a failure (a
// caller that expects no dialog stops the returned poll).
inline QTimer* OnNextModal(std::function<void(QWidget*)> Action, const QWidget* Except = nullptr) {
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, Action, Except] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool found = modal && modal != Except && modal->isVisible();
    if (!found && clock->elapsed() < kModalWaitMs) return;
    timer->stop();
    timer->deleteLater();
    if (found) Action(modal);
  });
  timer->start(5);
  return timer;
}

}  // namespace testsupport
