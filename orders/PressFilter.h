#pragma once
// A mouse press on a watched control (an edit box or a combo that is
// clicked to choose) calls Click once the press has been handled, so that a
// dialog opened by it does not run inside the event.

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

class TPressFilter : public QObject {
 public:
  TPressFilter(QObject* Parent, std::function<void()> Click)
      : QObject(Parent), click_(std::move(Click)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonPress) {
      QTimer::singleShot(0, this, [this] { click_(); });
      return true;
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> click_;
};
