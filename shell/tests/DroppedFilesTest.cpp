// Files dropped on the main window: which import each name reaches for a
// user level, the questions asked first, No stopping the handling, and
// several names handled one at a time.

#include <gtest/gtest.h>

#include <QMessageBox>

#include "foundation/lib/MyLan.h"
#include "shell/start/DroppedFiles.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/Felles1.h"

namespace {

using K = TDroppedFileKind;

// The table fixes which rule wins when several fit. SV-Ordre-0412.xml also contains "ordre" but
// counts as an own order, and tabell.xml in the folder Ordre stays an order import at level 9,
// where Medlem.xml is restored. At level 6 the imports drop out, so SV-Ordre-0412.xml is left with
// a refused restore and linje3.txt with nothing. Upper and lower case make no difference.
TEST(DroppedFiles, KindAndQuestionByNameAndLevel) {
  struct Case {
    const char* Name;
    int Level;
    K Kind;
    const char* Question;
  } cases[] = {
      {"/home/ola/SV-Ordre-0412.xml", 7, K::OwnOrderFile, "Importer Solvenar ordre"},
      {"/home/ola/sv-ordre-0412.csv", 11, K::OwnOrderFile, "Importer Solvenar ordre"},
      // An XML file in a folder named Ordre: the path holds "ordre".
      {"/data/Ordre/tabell.xml", 7, K::ForeignOrderFile, "Importer ordre"},
      {"/data/kunde_ORDRE.edi", 8, K::ForeignOrderFile, "Importer ordre"},
      {"/data/pakking/linje3.TXT", 7, K::PackingData, "Importer pakkedata"},
      {"/data/pakking/linje3.Txt", 7, K::PackingData, "Importer pakkedata"},
      // Level 6 and below: only the restore test can act.
      {"/home/ola/SV-Ordre-0412.xml", 6, K::RestoreNotAllowed, ""},
      {"/data/pakking/linje3.txt", 6, K::None, ""},
      {"/data/Ordre/tabell.xml", 9, K::ForeignOrderFile, "Importer ordre"},
      {"/backup/Medlem.xml", 9, K::Restore, ""},
      {"/backup/Medlem.XML", 5, K::RestoreNotAllowed, ""},
      {"/backup/bilde.png", 11, K::None, ""},
  };
  for (const Case& c : cases) {
    // Adds the name and level to a failure message, since all rows share the same two checks.
    SCOPED_TRACE(std::string(c.Name) + " level " + std::to_string(c.Level));
    const TDroppedFileAction a = DroppedFileAction(c.Name, c.Level);
    EXPECT_EQ(a.Kind, c.Kind);
    EXPECT_EQ(a.Question, c.Question);
  }
}

// Both kinds of line ending separate names, empty and blank lines are dropped, and the last name
// needs no line end. A space inside a name is kept, as in "/e f.XML".
TEST(DroppedFiles, NamesOfADrop) {
  EXPECT_EQ(DroppedFileNames("/a/b.xml\r\n\r\n/c/d.txt\n  \n/e f.XML"),
            (std::vector<std::string>{"/a/b.xml", "/c/d.txt", "/e f.XML"}));
  EXPECT_TRUE(DroppedFileNames("").empty());
}

class DroppedFilesHandling : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // The language affects the messages, which are compared in English below; the expected
    // questions are Norwegian all the same.
    CurrentLan = LanEnglish;
    // A reference to the handlers shared by the whole program, so they are copied to saved_ before
    // being replaced.
    auto& h = DroppedFileHandlers();
    saved_ = h;
    h.ImportOrderFile = [this](QWidget*, const std::string& f) { calls_.push_back("own " + f); };
    h.ImportForeignOrderFile = [this](QWidget*, const std::string& f) {
      calls_.push_back("foreign " + f);
    };
    h.ImportSortingFile = [this](QWidget*, const std::string& f) {
      calls_.push_back("packing " + f);
    };
    h.Restore = [this](QWidget*, const std::string& f) { calls_.push_back("restore " + f); };
    // Answers are used up from the front, one for each question. With none left the answer is No,
    // so a test that wants an import must supply a yes.
    SetDroppedFileAsk([this](QWidget*, const std::string& q) {
      questions_.push_back(q);
      const bool yes = answers_.empty() ? false : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return yes;
    });
  }
  // The handlers and the question function hold a pointer to this fixture, so they must be gone
  // before it is destroyed. gtest calls this after a failed test body too.
  void TearDown() override {
    DroppedFileHandlers() = saved_;
    SetDroppedFileAsk(nullptr);
  }

  TDroppedFileHandlers saved_;
  std::vector<std::string> calls_;
  std::vector<std::string> questions_;
  std::vector<bool> answers_;
};

// At level 9 an XML file could also be restored, but a No to the order question must not fall
// through to that. Nothing runs and no kind is returned.
TEST_F(DroppedFilesHandling, NoEndsTheHandlingWithoutARestore) {
  answers_ = {false};
  const auto done = HandleDroppedFiles(nullptr, "/data/Ordre/tabell.xml", 9);
  EXPECT_EQ(questions_, std::vector<std::string>{"Importer ordre"});
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(done.empty());
}

TEST_F(DroppedFilesHandling, YesRunsTheImportWithTheName) {
  answers_ = {true};
  HandleDroppedFiles(nullptr, "/data/pakking/linje3.TXT", 7);
  EXPECT_EQ(questions_, std::vector<std::string>{"Importer pakkedata"});
  EXPECT_EQ(calls_, std::vector<std::string>{"packing /data/pakking/linje3.TXT"});
}

// Five names use only three answers: yes for the own order, no for levordre.csv, yes for
// linje.txt. Medlem.xml is restored without a question and bilde.png is passed over. The No skips
// just its own file, and the result lists only the kinds that were carried out.
TEST_F(DroppedFilesHandling, SeveralFilesOneAtATime) {
  answers_ = {true, false, true};
  const auto done = HandleDroppedFiles(nullptr,
                                       "/x/SV-Ordre-1.xml\r\n"
                                       "/x/Medlem.xml\r\n"
                                       "/x/bilde.png\r\n"
                                       "/x/levordre.csv\r\n"
                                       "/x/linje.txt",
                                       10);
  EXPECT_EQ(questions_, (std::vector<std::string>{"Importer Solvenar ordre", "Importer ordre",
                                                  "Importer pakkedata"}));
  EXPECT_EQ(calls_, (std::vector<std::string>{"own /x/SV-Ordre-1.xml", "restore /x/Medlem.xml",
                                               "packing /x/linje.txt"}));
  EXPECT_EQ(done, (std::vector<K>{K::OwnOrderFile, K::Restore, K::PackingData}));
}

TEST_F(DroppedFilesHandling, LowLevelXmlIsRefusedWithAMessage) {
  std::string shown;
  // Set up before the call, because the message is modal and HandleDroppedFiles would wait for it
  // to be closed.
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* d) {
    shown = d->MessageLabel()->text().toStdString();
    d->done(mrOk);
  });
  const auto done = HandleDroppedFiles(nullptr, "/x/ordre.xml", 5);
  EXPECT_TRUE(questions_.empty());
  EXPECT_TRUE(calls_.empty());
  // Unlike a No, a refused restore does appear in the result.
  EXPECT_EQ(done, std::vector<K>{K::RestoreNotAllowed});
  EXPECT_EQ(shown, "You have no access to restore tables");
}

TEST_F(DroppedFilesHandling, MissingImporterSaysSo) {
  // Replaces only the packing handler that SetUp installed; TearDown puts the saved set back.
  DroppedFileHandlers().ImportSortingFile = nullptr;
  // Without this yes the question would be answered No, and the absent importer would never be
  // reached.
  answers_ = {true};
  std::string shown;
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* d) {
    shown = d->MessageLabel()->text().toStdString();
    d->done(mrOk);
  });
  HandleDroppedFiles(nullptr, "/x/linje.txt", 7);
  EXPECT_TRUE(calls_.empty());
  EXPECT_NE(shown.find("not available"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/x/linje.txt"), std::string::npos) << shown;
}

}  // namespace
