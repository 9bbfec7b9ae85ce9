#include "testsupport/MessageDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ui/forms/UMyLanForm.h"

namespace testsupport {

void AnswerMessage(std::int32_t Result, std::string* Shown) {
  WhenModal<TMessageForm>([Result, Shown](TMessageForm* d) {
    if (Shown) *Shown = d->MessageLabel()->text().toStdString();
    if (QPushButton* button = d->Button(Result))
      button->click();
    else
      d->done(Result);
  });
}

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
