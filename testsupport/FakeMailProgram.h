#pragma once
// A fake desktop mail program for the tests of what hands mail to it: a
// shell script in a temporary folder of its own that writes its arguments,
// each ended by a NUL byte, to a file beside itself. Installed as the mail
// program by Install(); the mail program is unset when the object goes.
// Header-only over Qt and the platform layer.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/mail/DesktopMail.h"

namespace testsupport {

class FakeMailProgram {
 public:
  ~FakeMailProgram() { SetMailProgram(""); }

  // Writes the program (Extra: shell lines run after the arguments are
  // written; it then ends with ExitCode) and makes it the mail program.
  // Its path.
  std::string Install(int ExitCode = 0, const std::string& Extra = "") {
    const QString path = folder.filePath("fake-xdg-email");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const std::string script = "#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                               folder.filePath("args.bin").toStdString() + "\"\n" + Extra +
                               "\nexit " + std::to_string(ExitCode) + "\n";
    file.write(script.c_str());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetMailProgram(path.toStdString());
    return path.toStdString();
  }

  // Whether the program ran; the arguments it got (empty when it did not
  // run).
  bool Ran() const { return QFileInfo::exists(folder.filePath("args.bin")); }
  std::vector<std::string> Arguments() const {
    QFile file(folder.filePath("args.bin"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    std::vector<std::string> arguments;
    std::string current;
    for (char ch : data) {
      if (ch == '\0') {
        arguments.push_back(current);
        current.clear();
      } else {
        current += ch;
      }
    }
    return arguments;
  }

  // A small PDF-like file of this name in the folder, to attach; its
  // absolute path.
  std::string Attachment(const QString& Name) {
    QFile file(folder.filePath(Name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    return QFileInfo(folder.filePath(Name)).absoluteFilePath().toStdString();
  }

  // The program's folder (attachments and other files of a test may go
  // there too).
  QTemporaryDir folder;
};

}  // namespace testsupport
