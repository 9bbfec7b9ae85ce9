#include "install/InstDialogs.h"

#include <QLabel>
#include <QTimer>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"

TDlgAbout::TDlgAbout(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("DlgAbout");
  SetCaption("About .....");
  setFixedSize(320, 190);

  LTitle = new QLabel(QString::fromStdString(kInstallerName), this);
  LTitle->setObjectName("LTitle");
  QFont bold = LTitle->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  LTitle->setFont(bold);
  LTitle->setStyleSheet("color: blue");
  LTitle->setGeometry(16, 16, 290, 24);

  LVersionCaption = new TMyLabel("Versjon", "Version", "Versjon", this);
  LVersionCaption->setObjectName("LVersionCaption");
  LVersionCaption->setGeometry(16, 52, 70, 18);
  LVersion = new QLabel(QString::fromStdString(kInstallerVersion), this);
  LVersion->setObjectName("LVersion");
  LVersion->setGeometry(90, 52, 80, 18);

  LContact =
      new QLabel("Brimvalden project\nQuestions and faults: see the README\nof the Brimvalden sources", this);
  LContact->setObjectName("LContact");
  LContact->setGeometry(16, 80, 290, 54);

  BtnOK = new TMyButton("OK", "OK", "OK", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->SetModalResult(mrOk);
  BtnOK->setDefault(true);
  BtnOK->setGeometry(122, 150, 75, 25);
}

TDlgInfo::TDlgInfo(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("DlgInfo");
  SetCaption("ReadMe");
  resize(520, 400);
  Memo = new TMyMemo(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BtnOK = new TMyButton("OK", "OK", "OK", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->setDefault(true);
  connect(BtnOK, &QPushButton::clicked, this, [this] { OKClick(); });
}

bool TDlgInfo::LoadFile(const std::string& File) {
  std::string bytes;
  if (!LoadStrFromFile(File, bytes)) return false;
  std::string text;
  for (const std::string& line : SplitTextLines(Cp1252ToUtf8(bytes))) text += line + "\n";
  if (!text.empty()) text.pop_back();
  Memo->SetText(text);
  return true;
}

void TDlgInfo::resizeEvent(QResizeEvent* Event) {
  TMyLanForm::resizeEvent(Event);
  Memo->setGeometry(0, 0, width(), height() - 40);
  BtnOK->setGeometry((width() - 75) / 2, height() - 33, 75, 25);
}

int ShowBeside(TMyLanForm& Dialog, QWidget* Owner, int Right, int Down) {
  if (Owner) {
    // Window frames are known once the dialog is shown: placed then, frame
    // beside frame.
    const QPoint place = Owner->frameGeometry().topLeft() + QPoint(Right, Down);
    Dialog.move(place);
    QTimer::singleShot(0, &Dialog, [&Dialog, place] { Dialog.move(place); });
  }
  return Dialog.ShowModal();
}
