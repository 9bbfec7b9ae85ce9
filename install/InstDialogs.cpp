/*
 * Builds two small dialogs in code, one with the installer's name and version and one showing a
 * text file, and places a dialog relative to its owner window. Both constructors create their
 * widgets as children of the dialog, so Qt frees them with it. The text dialog starts empty and is
 * filled by a separate load, whose result tells whether there is anything to show.
 */
#include "install/InstDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QTimer>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"

TDlgAbout::TDlgAbout(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("DlgAbout");
  SetCaption("About .....");
  setFixedSize(320, 190);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 12);

  LTitle = new QLabel(QString::fromStdString(kInstallerName), this);
  LTitle->setObjectName("LTitle");
  QFont bold = LTitle->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  LTitle->setFont(bold);
  LTitle->setStyleSheet("color: blue");
  column->addWidget(LTitle);

  auto* version = new QHBoxLayout;
  LVersionCaption = new TMyLabel("Versjon", "Version", "Versjon", this);
  LVersionCaption->setObjectName("LVersionCaption");
  LVersion = new QLabel(QString::fromStdString(kInstallerVersion), this);
  LVersion->setObjectName("LVersion");
  version->addWidget(LVersionCaption);
  version->addWidget(LVersion);
  version->addStretch(1);
  column->addLayout(version);

  LContact =
      new QLabel("Brimvalden project\nQuestions and faults: see the README\nof the Brimvalden sources", this);
  LContact->setObjectName("LContact");
  column->addWidget(LContact);
  // The stretch takes up the spare height, keeping the labels at the top and the button at the
  // bottom.
  column->addStretch(1);

  BtnOK = new TMyButton("OK", "OK", "OK", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->SetModalResult(mrOk);
  BtnOK->setDefault(true);
  BtnOK->setFixedSize(75, 25);
  column->addWidget(BtnOK, 0, Qt::AlignHCenter);
}

TDlgInfo::TDlgInfo(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("DlgInfo");
  SetCaption("ReadMe");
  resize(520, 400);
  // The memo fills the dialog above the OK button.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 7);
  Memo = new TMyMemo(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BtnOK = new TMyButton("OK", "OK", "OK", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->setDefault(true);
  BtnOK->setFixedSize(75, 25);
  // Stretch factor 1 against the button's 0 gives the memo the extra height when the dialog grows.
  column->addWidget(Memo, 1);
  column->addWidget(BtnOK, 0, Qt::AlignHCenter);
  connect(BtnOK, &QPushButton::clicked, this, [this] { OKClick(); });
}

// Returns false, with the memo untouched, if the file can't be loaded. The bytes are decoded from
// code page 1252 before splitting.
bool TDlgInfo::LoadFile(const std::string& File) {
  std::string bytes;
  if (!LoadStrFromFile(File, bytes)) return false;
  std::string text;
  for (const std::string& line : SplitTextLines(Cp1252ToUtf8(bytes))) text += line + "\n";
  // Each line was given a newline, so lines "a" and "b" make "a\nb\n"; the last one is dropped. An
  // empty string must not be popped.
  if (!text.empty()) text.pop_back();
  Memo->SetText(text);
  return true;
}

// Offsets count from the top left of the owner's frame: a frame at (100, 50) with Right 30 and
// Down 40 gives (130, 90). Without an owner no position is set.
int ShowBeside(TMyLanForm& Dialog, QWidget* Owner, int Right, int Down) {
  if (Owner) {
    // Window frames are known once the dialog is shown: placed then, frame
    // beside frame.
    const QPoint place = Owner->frameGeometry().topLeft() + QPoint(Right, Down);
    Dialog.move(place);
    // Runs from the event loop; place is copied because this block ends first, and Dialog as
    // context cancels the call if it is destroyed.
    QTimer::singleShot(0, &Dialog, [&Dialog, place] { Dialog.move(place); });
  }
  return Dialog.ShowModal();
}

#include "moc_InstDialogs.cpp"
