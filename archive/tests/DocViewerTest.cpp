// "Vis" of the document-link overview against a real stand-in, with the
// desktop's opener as the program uses it: a stand-in "xdg-open" (a script
// that writes down what it was given and ends with the exit code of the
// case) is the only program on PATH. An opener that finds no program for the
// kind of file, and a workstation without an opener, are told to the user in
// the current language with the kind of file and what was tried.

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive/tests/DocFormsFixture.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/grid/MyView.h"

namespace {

using docforms::DocFormsTest;

// PATH holds only a folder of its own while the object lives; Opener(Code)
// puts an "xdg-open" there that writes its arguments, one a line, to
// args.txt and ends with Code.
class OpenerOnPath {
 public:
  OpenerOnPath() {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", folder_.path().toLocal8Bit().constData(), 1);
  }
  ~OpenerOnPath() { setenv("PATH", oldPath_.c_str(), 1); }

  void Opener(int Code) {
    QFile script(folder_.filePath("xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                  folder_.filePath("args.txt").toStdString() + "'\n" +
                  "echo 'xdg-open: no method available for opening' >&2\nexit " +
                  std::to_string(Code) + "\n")
                     .c_str());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void NoOpener() { QFile::remove(folder_.filePath("xdg-open")); }

  std::string Program() const { return folder_.filePath("xdg-open").toStdString(); }
  // What the opener was given; cleared for the next case.
  std::string TakeArguments() {
    const std::string args = testsupport::ReadFile(folder_.filePath("args.txt").toStdString());
    QFile::remove(folder_.filePath("args.txt"));
    return args;
  }

 private:
  QTemporaryDir folder_;
  std::string oldPath_;
};

class DocViewer : public DocFormsTest {
 protected:
  void AfterBind() override {
    DocFormsTest::AfterBind();
    // As the program opens files: through the desktop's opener program.
    SetDesktopOpener({});
    SetDesktopOpenProgram(kDefaultDesktopOpenProgram);
  }
  void BeforeClose() override {
    SetDesktopOpenProgram("");
    DocFormsTest::BeforeClose();
  }
};

TEST_F(DocViewer, VisSaysWhyNoProgramOpenedTheDocument) {
  const std::int32_t doc = WriteDoc("Sprøyteplan", "plan.pdf", "2026_01_01-10-00-00-000");
  work_.write("DOC/plan.pdf", "%PDF-1.4\n");
  const std::string local = work_.file("DOC/plan.pdf");
  WriteLink(42, 1001, doc);
  OpenerOnPath path;

  struct Case {
    const char* what;
    int exitCode;  // -1: no opener on PATH
    int lan;
    std::vector<std::string> said;  // empty: opened, nothing said
  };
  const std::string tried = "Tried: " + path.Program();
  const Case cases[] = {
      {"opened", 0, 2, {}},
      {"no program for the kind", 3, 2,
       {"No program was found to open plan.pdf (files of type .pdf, application/pdf).", tried}},
      {"the desktop's way failed", 4, 2,
       {"No program was found to open plan.pdf (files of type .pdf, application/pdf).", tried}},
      {"in bokmål", 3, 1,
       {"Fant ikke noe program som kan åpne plan.pdf (filer av typen .pdf, application/pdf).",
        "Prøvd: " + path.Program()}},
      {"no opener installed", -1, 2,
       {"Cannot open plan.pdf: the program that opens files with the desktop's program for them "
        "is not installed on this workstation (xdg-open)."}},
  };
  const int lan = CurrentLan;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentLan = static_cast<std::uint16_t>(c.lan);
    if (c.exitCode < 0)
      path.NoOpener();
    else
      path.Opener(c.exitCode);
    QPointer<TDocIdxOversikt> form = new TDocIdxOversikt(nullptr, &doc_, 42, 1001, 0, "|||");
    form->show();
    testsupport::Settle();
    ASSERT_EQ(form->View->LineCount(), 1);
    form->View->SelectLine(0);
    testsupport::MessageAnswerer answers;
    QTest::mouseClick(form->BtnShowDoc, Qt::LeftButton);
    testsupport::Settle();

    EXPECT_EQ(path.TakeArguments(), c.exitCode < 0 ? "" : local + "\n") << "the opener got the file";
    if (c.said.empty()) {
      EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    } else {
      ASSERT_EQ(answers.texts.size(), 1u);
      for (const std::string& part : c.said)
        EXPECT_NE(answers.texts[0].find(part), std::string::npos) << answers.texts[0];
      EXPECT_EQ(answers.texts[0].find("no method available"), std::string::npos)
          << "the opener's own output is not shown";
    }
    EXPECT_TRUE(QFile::exists(QString::fromStdString(local))) << "the copy stays";
    testsupport::CloseClientForms();
  }
  CurrentLan = static_cast<std::uint16_t>(lan);
}

}  // namespace
