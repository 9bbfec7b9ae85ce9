#pragma once
// Answering the next "save as" file dialog as a user does: the file name is
// typed into the name box and Save is clicked. Header-only over Qt Test.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include "testsupport/ModalDialogs.h"

namespace testsupport {

// Types Path into the next file dialog and saves; keeps the name the
// dialog proposed in *Proposed when given. A dialog that does not take the
// name fails the test and is cancelled.
inline void AnswerSaveDialog(const std::string& Path, std::string* Proposed = nullptr) {
  WhenModal<QFileDialog>([Path, Proposed](QFileDialog* d) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
      ADD_FAILURE() << "the file dialog has no name box";
      d->reject();
      return;
    }
    if (Proposed) *Proposed = edit->text().toStdString();
    // The dialog reads its folder in the background and selects what
    // matches the typed name as the listing comes in; typing before that
    // settles lets the listing rewrite the name.
    QTest::qWait(300);
    edit->clear();
    QTest::keyClicks(edit, QString::fromStdString(Path));
    // The completion list of the name box would take the click.
    if (QCompleter* completer = edit->completer(); completer && completer->popup()) completer->popup()->hide();
    auto* box = d->findChild<QDialogButtonBox*>();
    QPushButton* save = box ? box->button(QDialogButtonBox::Save) : nullptr;
    if (save) QTest::mouseClick(save, Qt::LeftButton);
    if (d->isVisible()) {
      ADD_FAILURE() << "the file dialog did not take " << Path << " (name box: " << edit->text().toStdString()
                    << ")";
      d->reject();
    }
  });
}

}  // namespace testsupport
