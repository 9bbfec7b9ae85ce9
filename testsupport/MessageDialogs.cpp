/*
 * Answers message dialogs from repeating QTimers, which keep firing in the event loop a modal
 * dialog runs, so a test sets up the answer before it opens the dialog. Each tick looks at the
 * active modal widget and acts only when it has the expected class and is visible. One
 * process-wide timer fails the test over a dialog left open, while the timers of the two watcher
 * classes last as long as their objects.
 */
#include "testsupport/MessageDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "ui/forms/UMyLanForm.h"

namespace testsupport {

namespace {

// Answers one open message dialog; its text.
std::string Answer(TMessageForm* Dialog, std::int32_t Result) {
  // Copied before the click, because ending the dialog may destroy it and its label.
  const std::string text = Dialog->MessageLabel()->text().toStdString();
  if (QPushButton* button = Dialog->Button(Result))
    button->click();
  else
    Dialog->done(Result);
  return text;
}

}  // namespace

void GuardStrayMessages() {
  static QTimer* guard = nullptr;
  if (guard) return;
  guard = new QTimer;
  guard->setInterval(50);
  // The message dialog open now and since when.
  static QPointer<TMessageForm> open;
  static QElapsedTimer since;
  QObject::connect(guard, &QTimer::timeout, [] {
    auto* box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
    // Another modal widget on top also lands here, so the wait starts over once the message dialog
    // is active again.
    if (!box || !box->isVisible()) {
      open = nullptr;
      return;
    }
    if (box != open) {
      open = box;
      since.start();
      return;
    }
    // With 10 seconds the limit is 10000 ms, noticed at the first 50 ms tick that reaches it.
    if (since.elapsed() < StrayDialogSeconds * 1000) return;
    ADD_FAILURE() << "a message dialog stayed open unanswered: "
                  << box->MessageLabel()->text().toStdString();
    open = nullptr;
    box->done(mrCancel);
  });
  guard->start();
}

void AnswerMessage(std::int32_t Result, std::string* Shown) {
  GuardStrayMessages();
  WhenModal<TMessageForm>([Result, Shown](TMessageForm* d) {
    const std::string text = Answer(d, Result);
    // Written only once the dialog is answered, so the string must live until then.
    if (Shown) *Shown = text;
  });
}

MessageAnswerer::MessageAnswerer(std::int32_t Result) : timer_(new QTimer) {
  GuardStrayMessages();
  timer_->setInterval(5);
  QObject::connect(timer_, &QTimer::timeout, [this, Result] {
    auto* box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
    if (box && box->isVisible()) texts.push_back(Answer(box, Result));
  });
  timer_->start();
}

// Deleting the timer drops its connection, whose lambda holds this.
MessageAnswerer::~MessageAnswerer() { delete timer_; }

KeepChangeWatch::KeepChangeWatch() : timer_(new QTimer) {
  timer_->setInterval(5);
  QObject::connect(timer_, &QTimer::timeout, [this] {
    auto* question = qobject_cast<TEditKeepChange*>(QApplication::activeModalWidget());
    if (question && question->isVisible()) {
      ++asked_;
      question->BtnNo->click();
    }
  });
  timer_->start();
}

KeepChangeWatch::~KeepChangeWatch() { delete timer_; }

}  // namespace testsupport

// The catcher of opened addresses is declared in a header of its own alone;
// its moc code compiles here, with this library's precompiled header.
#include "moc_UrlCatcher.cpp"
