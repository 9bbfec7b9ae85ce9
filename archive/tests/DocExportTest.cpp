// The export of a tree node's documents to a folder against a real
// StandInServer: the sub-tree rebuilt as folders, each skipped document
// logged with its record number, two documents of the same title kept
// apart, and nothing written outside the chosen folder whatever the titles
// hold. Widgets offscreen, in English.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/DocExport.h"
#include "archive/DocTree.h"
#include "archive/MyDoc.h"
#include "archive/UpDownLoad.h"
#include "archive/tests/DocExportFixture.h"
#include "testsupport/MessageDialogs.h"
#include "ui/forms/Myedits.h"

namespace {

using docout::Below;
using docout::ReadAll;
namespace fs = std::filesystem;

TEST(DocExportNames, FolderElementsArePlainNames) {
  const struct {
    const char* path;
    std::vector<std::string> elements;
  } cases[] = {
      {"\\Arkiv\\Kontrakter\\Avtale", {"Arkiv", "Kontrakter", "Avtale"}},
      {"\\Arkiv\\..\\..\\etc", {"Arkiv", "etc"}},
      {"\\.\\Arkiv\\", {"Arkiv"}},
      {"\\A: B, \\C/D", {"A B", "C", "D"}},
      {"\\Navn med blank ,\\x", {"Navn med blank", "x"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExportFolderElements(c.path), c.elements) << c.path;
}

TEST(DocExportNames, FileNamesTakeTheExtensionOfTheFile) {
  const struct {
    const char* title;
    const char* local;
    const char* name;
  } cases[] = {
      {"Report.old", "r.pdf", "Report.pdf"},
      {"Rapport v1.2 endelig", "r.docx", "Rapport v1.2 endelig.docx"},
      {"A\\B:C", "x.pdf", "ABC.pdf"},
      {"..", "plan.pdf", "plan.pdf"},
      {"", "plan.txt", "plan.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExportFileName(c.title, c.local, ExportExtension(c.local)), c.name) << c.title;
  EXPECT_EQ(NumberedExportName("Avtale.pdf", 2), "Avtale (2).pdf");
  EXPECT_EQ(NumberedExportName("Avtale", 3), "Avtale (3)");
}

class DocExport : public docout::DocFilesSession {
 protected:
  TDocEksporterFiler* Open(std::int32_t node) {
    auto* form = new TDocEksporterFiler(nullptr, &doc_, node, "", "", "");
    form->show();
    QApplication::processEvents();
    return form;
  }

  void TypeTarget(TDocEksporterFiler* form, const std::string& folder) {
    form->EDir->selectAll();
    QTest::keyClick(form->EDir, Qt::Key_Delete);
    QTest::keyClicks(form->EDir, QString::fromStdString(folder));
  }

  std::vector<std::string> LogLines(TDocEksporterFiler* form) {
    std::vector<std::string> lines;
    for (const QString& l : form->Memo1->toPlainText().split('\n'))
      if (!l.isEmpty()) lines.push_back(l.toStdString());
    return lines;
  }

  bool Logged(TDocEksporterFiler* form, std::int32_t fp, const std::string& text) {
    for (const std::string& l : LogLines(form))
      if (l.rfind(std::to_string(fp) + " ", 0) == 0 && l.find(text) != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(DocExport, RebuildsTheSubTreeAndLogsEachSkippedDocument) {
  const std::int32_t top = Folder("Arkiv", 0);
  const std::int32_t contracts = Folder("Kontrakter", top);
  Folder("Tomt", top);
  const std::int32_t first = Document("Avtale", contracts, "avtale.pdf", "first");
  const std::int32_t second = Document("Avtale", contracts, "avtale-ny.pdf", "second");
  Document("Report.old", top, "report.pdf", "report");
  const std::int32_t noExt = Document("Uten endelse", top, "utenendelse", "data");
  const std::int32_t gone = Document("Borte", top, "borte.pdf", "lost", "", false);
  // A node titled ".." and one with separators in its title.
  const std::int32_t dots = Folder("..", top);
  Document("Hemmelig", dots, "hemmelig.pdf", "secret");
  const std::int32_t slashed = Folder("..\\..\\ut", top);
  Document("Ute", slashed, "ute.pdf", "out");

  const std::string root = work_.path() + "/export-root";
  const std::string target = root + "/target";
  fs::create_directories(target);
  TDocEksporterFiler* form = Open(top);
  EXPECT_EQ(form->ENodeFrom->text().toStdString(), "\\Arkiv");
  EXPECT_TRUE(form->CExportEmpty->isChecked());
  TypeTarget(form, target);
  form->BtnStartStop->click();

  EXPECT_FALSE(form->Running());
  EXPECT_FALSE(form->BtnStartStop->isEnabled());  // one run per window
  EXPECT_EQ(ReadAll(target + "/Arkiv/Kontrakter/Avtale.pdf"), "first");
  EXPECT_EQ(ReadAll(target + "/Arkiv/Kontrakter/Avtale (2).pdf"), "second");
  EXPECT_EQ(ReadAll(target + "/Arkiv/Report.pdf"), "report");
  EXPECT_TRUE(fs::is_directory(target + "/Arkiv/Tomt"));
  // ".." names no folder: its document lies in the folder above it.
  EXPECT_EQ(ReadAll(target + "/Arkiv/Hemmelig.pdf"), "secret");
  EXPECT_EQ(ReadAll(target + "/Arkiv/ut/Ute.pdf"), "out");
  // Nothing outside the target.
  ASSERT_FALSE(Below(root).empty());
  EXPECT_EQ(Below(root).front(), "target/");
  for (const std::string& p : Below(root)) EXPECT_EQ(p.rfind("target/", 0), 0u) << p;

  EXPECT_TRUE(Logged(form, noExt, "no file extension")) << form->Memo1->toPlainText().toStdString();
  EXPECT_TRUE(Logged(form, gone, "Download failed")) << form->Memo1->toPlainText().toStdString();
  EXPECT_TRUE(Logged(form, second, "Avtale (2).pdf") || Logged(form, first, "Avtale (2).pdf"))
      << form->Memo1->toPlainText().toStdString();
}

TEST_F(DocExport, WithoutEmptyFoldersSmallRecordsAreLoggedAndAnEarlierRunIsOverwritten) {
  const std::int32_t top = Folder("Arkiv", 0);
  Folder("Tomt", top);
  const std::int32_t tiny = Document("Liten", top, "liten.txt", "x");
  Document("Plan", top, "plan.txt", "new plan");
  const std::string target = work_.path() + "/out";
  docout::WriteAll(target + "/Arkiv/Plan.txt", "old plan from an earlier run");
  TDocEksporterFiler* form = Open(top);
  form->CExportEmpty->click();
  ASSERT_FALSE(form->CExportEmpty->isChecked());
  TypeTarget(form, target);
  form->BtnStartStop->click();
  EXPECT_EQ(ReadAll(target + "/Arkiv/Plan.txt"), "new plan");
  EXPECT_FALSE(fs::exists(target + "/Arkiv/Tomt"));
  EXPECT_FALSE(fs::exists(target + "/Arkiv/Liten.txt"));
  EXPECT_TRUE(Logged(form, tiny, "No file size liten.txt")) << form->Memo1->toPlainText().toStdString();
}

TEST_F(DocExport, ClosingTheWindowStopsTheRunAfterTheCurrentDocument) {
  const std::int32_t top = Folder("Arkiv", 0);
  for (int i = 1; i <= 4; ++i)
    Document("Dok " + std::to_string(i), top, "dok" + std::to_string(i) + ".txt", "text");
  const std::string target = work_.path() + "/out";
  fs::create_directories(target);
  TDocEksporterFiler* form = Open(top);
  form->SetFreeOnClose(false);
  TypeTarget(form, target);
  // The user closes the window while the first document is being fetched.
  QTimer poll;
  bool closed = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!closed && qobject_cast<TDownLoadFile*>(QApplication::activeModalWidget()) != nullptr) {
      closed = true;
      form->close();
    }
  });
  poll.start(2);
  form->BtnStartStop->click();
  poll.stop();
  ASSERT_TRUE(closed);
  EXPECT_FALSE(form->Running());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->Exported(), 1);
  EXPECT_EQ(docout::Below(target), (std::vector<std::string>{"Arkiv/", "Arkiv/Dok 1.txt"}));
}

TEST_F(DocExport, ATargetThatIsNoFolderIsRefused) {
  const std::int32_t top = Folder("Arkiv", 0);
  TDocEksporterFiler* form = Open(top);
  TypeTarget(form, work_.path() + "/no-such-folder");
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  form->BtnStartStop->click();
  EXPECT_NE(shown.find("No valid target directory"), std::string::npos) << shown;
  EXPECT_TRUE(form->BtnStartStop->isEnabled());
}

TEST_F(DocExport, TheTreeWindowOpensTheExportForItsSelectedNode) {
  const std::int32_t top = Folder("Arkiv", 0);
  auto* tree = new TDocBaseTreeView(nullptr, &doc_, DocView::TreeNumber, 0, 0, 0, "");
  tree->show();
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  tree->ExportFilesClick();
  EXPECT_NE(shown.find("Select node in tree to export"), std::string::npos) << shown;
  ASSERT_TRUE(tree->SelectNodeByFp(top, false));
  tree->ExportFilesClick();
  TDocEksporterFiler* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TDocEksporterFiler*>(w); f && f->isVisible()) form = f;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->NodeFp(), top);
}

}  // namespace
