// The watch list of opened documents against a real StandInServer: a
// document opened for editing is watched once per local file while its form
// is shown, a changed copy goes up again and its record follows, a copy held
// by its editor waits, a closed or hidden form and 45 minutes end the watch.
// The ticks are run directly and the list's clock is set by the tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <sys/file.h>
#include <sys/time.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/DocFiles.h"
#include "archive/DocList.h"
#include "archive/MyDoc.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "archive/tests/ArchiveSessionFixture.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// A document's form as the archive's screens give it: a widget that is a
// window of the entity layer.
class WatchDocForm : public QWidget, public TEntityWindow {};

void SetWatchMTime(const std::string& path, long seconds) {
  struct timeval t[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimes(path.c_str(), t), 0) << path;
}

class DocWatch : public archivetest::ArchiveSession<> {
 protected:
  void AddTables() override {
    AddDocTables(false);
    TableList.Add(&users_);
  }
  void AfterBind() override {
    ASSERT_GT(doc_.TableNo, 0);
    SetDesktopOpener([this](const QUrl& url) {
      opened_.push_back(url.toLocalFile().toStdString());
      return true;
    });
    // The tree window's status bar with its three panels.
    bar_ = std::make_unique<QStatusBar>();
    for (int i = 0; i < 3; ++i) {
      auto* panel = new QLabel(bar_.get());
      panel->setObjectName(QString("StatusPanel%1").arg(i));
      bar_->addWidget(panel);
    }
    TdbDoc::SetStatusBar(bar_.get());
    form_ = std::make_unique<WatchDocForm>();
    form_->show();
  }
  void BeforeClose() override {
    SetDesktopOpener({});
    TdbDoc::SetStatusBar(nullptr);
  }

  std::string Status() const {
    return bar_->findChild<QLabel*>("StatusPanel2")->text().toStdString();
  }
  TDocList& List() { return doc_.DocList(); }

  // A document stored on the server (file and record) that asks to be
  // watched; its record as stored.
  TDocRecord Stored(const std::string& local, const std::string& server,
                    const std::string& bytes,
                    const std::function<void(TDocRecord&)>& shape = {}) {
    WriteFile(ServerFile(server), bytes);
    SetWatchMTime(ServerFile(server), 1780000000);
    TDocRecord r{};
    doc_.InitRecord(&r);
    r.Tittel.set(local);
    r.Userfn.set(local);
    r.ServerFileName.set(server);
    r.FileSize = static_cast<std::int64_t>(bytes.size());
    r.FileDate = PackedFileDate(FileModifiedTime(ServerFile(server)));
    r.ReplicationMark = 1;
    r.AutoSave = 1;
    if (shape) shape(r);
    EXPECT_TRUE(doc_.WriteRecord(&r)) << local;
    return r;
  }
  TDocRecord Read(std::int32_t fp) { return StoredDoc(fp); }

  // Opens a document and changes its copy as its editor saves it: new
  // bytes, a later date.
  std::string OpenAndChange(const TDocRecord& r, const std::string& bytes) {
    EXPECT_TRUE(doc_.OpenDocument(form_.get(), r));
    const std::string path = work_.file("DOC/" + r.Userfn.get());
    WriteFile(path, bytes);
    SetWatchMTime(path, 1780000600);
    return path;
  }

  std::unique_ptr<QStatusBar> bar_;
  std::unique_ptr<WatchDocForm> form_;
  std::vector<std::string> opened_;
};

// Holds an advisory lock on a file, as an editor that keeps it open does.
class WatchHeldFile {
 public:
  explicit WatchHeldFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~WatchHeldFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

TEST_F(DocWatch, OneItemPerFileAndOnlyDocumentsThatAskForItAndAreTheUsers) {
  struct Case {
    const char* name;
    std::uint8_t autoSave;
    std::int32_t limitedTo;
    bool watched;
  };
  const Case cases[] = {
      {"auto-save for anyone", 1, 0, true},
      {"auto-save off", 0, 0, false},
      {"limited to this user", 1, CurrentUser.RecNo, true},
      {"limited to another user", 1, CurrentUser.RecNo + 7, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string local = "case" + std::to_string(++n) + ".txt";
    const TDocRecord r = Stored(local, "w-" + local, "text", [&](TDocRecord& d) {
      d.AutoSave = c.autoSave;
      d.LimitedToUserFp = c.limitedTo;
    });
    ASSERT_TRUE(doc_.OpenDocument(form_.get(), r));
    ASSERT_FALSE(opened_.empty());
    EXPECT_EQ(opened_.back(), work_.file("DOC/" + local));
    const auto& items = List().Items();
    const bool found = std::any_of(items.begin(), items.end(), [&](const TDocList::TItem& i) {
      return i.LocalPath == work_.file("DOC/" + local) && i.Fp == r.Header.RecNo;
    });
    EXPECT_EQ(found, c.watched);
  }
  ASSERT_EQ(List().Items().size(), 2u);
  EXPECT_TRUE(List().TimerActive());
  EXPECT_EQ(List().TimerInterval(), TDocList::AddInterval);

  // Opened again: the older item is replaced.
  const std::int32_t before = List().Items().front().SeqNo;
  const TDocRecord first = Read(List().Items().front().Fp);
  ASSERT_TRUE(doc_.OpenDocument(form_.get(), first));
  ASSERT_EQ(List().Items().size(), 2u);
  EXPECT_EQ(List().Items().back().LocalPath, work_.file("DOC/case1.txt"));
  EXPECT_GT(List().Items().back().SeqNo, before);
  EXPECT_EQ(std::count_if(List().Items().begin(), List().Items().end(),
                          [&](const TDocList::TItem& i) {
                            return i.LocalPath == work_.file("DOC/case1.txt");
                          }),
            1);
}

TEST_F(DocWatch, AChangedCopyIsUploadedAndItsRecordFollows) {
  const TDocRecord r = Stored("plan.txt", "w-plan", "first version");
  ASSERT_TRUE(doc_.OpenDocument(form_.get(), r));
  const std::string path = work_.file("DOC/plan.txt");
  List().StopTimer();

  // Nothing changed yet.
  List().TimerTick();
  EXPECT_EQ(Status(), "No change " + path);
  EXPECT_EQ(List().TimerInterval(), TDocList::TickInterval);

  const std::string changed = "second version, somewhat longer than the first";
  WriteFile(path, changed);
  SetWatchMTime(path, 1780000600);
  List().TimerTick();
  EXPECT_EQ(Status(), "Saving " + path);
  EXPECT_EQ(ReadFile(ServerFile("w-plan")), changed);
  const TDocRecord after = Read(r.Header.RecNo);
  EXPECT_EQ(after.FileSize, static_cast<std::int64_t>(changed.size()));
  EXPECT_EQ(after.FileDate, PackedFileDate(FileModifiedTime(path)));
  EXPECT_NE(after.FileDate, r.FileDate);
  EXPECT_EQ(after.ReplicationMark, 0);
  EXPECT_EQ(after.Tittel.get(), "plan.txt");
  EXPECT_FALSE(TdbView::IsLockedByMe(&after));

  // Uploaded once: the next tick finds nothing new.
  List().TimerTick();
  EXPECT_EQ(Status(), "No change " + path);
  ASSERT_EQ(List().Items().size(), 1u);
}

TEST_F(DocWatch, ACopyHeldByItsEditorWaitsUntilItIsReleased) {
  const TDocRecord r = Stored("held.txt", "w-held", "stored");
  const std::string path = OpenAndChange(r, "saved while still open");
  List().StopTimer();
  {
    WatchHeldFile held(path);
    ASSERT_TRUE(held.Held());
    List().TimerTick();
    EXPECT_EQ(Status(), "NOT Writable " + path);
    EXPECT_EQ(ReadFile(ServerFile("w-held")), "stored");
    EXPECT_EQ(Read(r.Header.RecNo).FileSize, 6);
  }
  List().TimerTick();
  EXPECT_EQ(Status(), "Saving " + path);
  EXPECT_EQ(ReadFile(ServerFile("w-held")), "saved while still open");
  EXPECT_EQ(Read(r.Header.RecNo).FileSize, 22);
}

TEST_F(DocWatch, ARefusedUploadLeavesTheRecordAsItWas) {
  testsupport::MessageAnswerer boxes;
  const TDocRecord r = Stored("refused.txt", "w-refused", "stored");
  const std::string path = OpenAndChange(r, "a change the server refuses");
  List().StopTimer();
  const TDocRecord before = Read(r.Header.RecNo);
  // A member's login may not write the archive's files.
  AddUser("member", 3, LoginKindMember);
  ASSERT_TRUE(AsUser("member", "pw-member", [&] { List().TimerTick(); }));
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(Status(), "NOT Saved " + path);
  EXPECT_EQ(ReadFile(ServerFile("w-refused")), "stored");
  const TDocRecord after = Read(r.Header.RecNo);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  // Not tried again every second: the next tick sees no change.
  List().TimerTick();
  EXPECT_EQ(Status(), "No change " + path);
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(DocWatch, AClosedHiddenOrMissingFormEndsTheWatch) {
  struct Case {
    const char* name;
    bool given;
    std::function<void(std::unique_ptr<WatchDocForm>&)> end;
  };
  const Case cases[] = {
      {"closed", true, [](std::unique_ptr<WatchDocForm>& f) { f.reset(); }},
      {"hidden", true, [](std::unique_ptr<WatchDocForm>& f) { f->hide(); }},
      {"none given", false, [](std::unique_ptr<WatchDocForm>&) {}},
  };
  const std::string path = work_.file("DOC/gone.txt");
  WriteFile(path, "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = std::make_unique<WatchDocForm>();
    form->show();
    // A second, lasting item behind it: only the first goes in a tick.
    List().Add(c.given ? form.get() : nullptr, 1, path, "w-gone");
    List().Add(form_.get(), 2, work_.file("DOC/other.txt"), "w-other");
    if (c.given) {
      List().TimerTick();
      ASSERT_EQ(List().Items().size(), 2u) << "the form is still shown";
      c.end(form);
    }
    List().TimerTick();
    ASSERT_EQ(List().Items().size(), 1u);
    EXPECT_EQ(List().Items().front().Fp, 2);
    // The last item's form goes too: the timer stops with the list empty.
    form_->hide();
    List().TimerTick();
    EXPECT_TRUE(List().Items().empty());
    EXPECT_FALSE(List().TimerActive());
    form_->show();
  }
}

TEST_F(DocWatch, After45MinutesTheWatchEnds) {
  double now = 46000.5;
  List().SetNow([&] { return now; });
  WriteFile(work_.file("DOC/long.txt"), "x");
  List().Add(form_.get(), 1, work_.file("DOC/long.txt"), "w-long");
  EXPECT_EQ(List().Items().front().Added, now);
  now += 45.0 / 1440 - 1.0 / 86400;
  List().TimerTick();
  EXPECT_EQ(List().Items().size(), 1u);
  now += 2.0 / 86400;
  List().TimerTick();
  EXPECT_TRUE(List().Items().empty());
  List().SetNow({});
}
