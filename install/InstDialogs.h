#pragma once
// The installer's two small dialogs: about, and the read-me text.

#include <string>

#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class QLabel;

inline constexpr const char* kInstallerName = "Saltbergsoft Program Installer";
inline constexpr const char* kInstallerVersion = "2.23";

// "About .....": the installer's name in bold blue, its version and the
// maker's contact lines; OK closes it.
class TDlgAbout : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TDlgAbout(QWidget* Owner = nullptr);

  QLabel* LTitle;
  TMyLabel* LVersionCaption;  // "Versjon" / "Version"
  QLabel* LVersion;           // "2.23"
  QLabel* LContact;
  TMyButton* BtnOK;
};

// "ReadMe": the lines of a read-me file in a memo with a vertical scroll
// bar filling the dialog, and an OK button that closes it.
class TDlgInfo : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TDlgInfo(QWidget* Owner = nullptr);

  // Loads the file's lines (Windows-1252); false when it cannot be read.
  bool LoadFile(const std::string& File);

  TMyMemo* Memo;
  TMyButton* BtnOK;

  void OKClick() { close(); }
};

// Shows a dialog modally at the given distance from Owner's top left
// corner.
int ShowBeside(TMyLanForm& Dialog, QWidget* Owner, int Right, int Down);
