#include "testsupport/MessageDialogs.h"

#include <QLabel>
#include <QPushButton>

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

}  // namespace testsupport
