#pragma once
// The fixture of the tests of the archive's files going out and in: the
// tree's files dragged to the desktop, the export to a folder, the local
// mirror and the edit form with attached documents. An administrator logged
// in to a real StandInServer with the document, link and member tables
// bound; helpers that write folders and documents whose files lie in the
// server's "DOCS" folder, and read local files back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive/MyDoc.h"
#include "archive/UpDownLoad.h"
#include "archive/tests/ArchiveSessionFixture.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"

namespace docout {

namespace fs = std::filesystem;

inline std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& Path, const std::string& Text) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Text;
}

// Every file and folder below Root, as paths relative to it ('/'), sorted.
inline std::vector<std::string> Below(const std::string& Root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(Root, ec); it != fs::recursive_directory_iterator();
       ++it)
    out.push_back(fs::relative(it->path(), Root).generic_string() +
                  (it->is_directory() ? "/" : ""));
  std::sort(out.begin(), out.end());
  return out;
}

class DocFilesSession : public archivetest::ArchiveSession<TdbDoc> {
 protected:
  void AddTables() override {
    AddDocTables(true);
    TableList.Add(&medlem_);
  }

  void BeforeClose() override { testsupport::CloseClientForms(); }

  // A folder node; its record number.
  std::int32_t Folder(const std::string& Title, std::int32_t Parent) {
    TDocRecord r{};
    doc_.InitRecord(&r);
    r.Tittel.set(Title);
    r.ParentFp = Parent;
    r.ServerFileName.set("");
    r.Registered = NowDateTime();
    EXPECT_TRUE(doc_.WriteRecord(&r)) << Title;
    return r.Header.RecNo;
  }

  // A document whose stored file holds Content (none written when
  // StoreFile is false); its record number. FileTime: the stored file's
  // date-time as the record keeps it (0: an hour ago).
  std::int32_t Document(const std::string& Title, std::int32_t Parent, const std::string& LocalName,
                        const std::string& Content, const std::string& ServerName = "",
                        bool StoreFile = true, double FileTime = 0) {
    TDocRecord r{};
    doc_.InitRecord(&r);
    const std::string server =
        ServerName.empty() ? "srv-" + std::to_string(++serial_) + "-" + LocalName : ServerName;
    r.Tittel.set(Title);
    r.ParentFp = Parent;
    r.Userfn.set(LocalName);
    r.ServerFileName.set(server);
    r.FileSize = static_cast<std::int64_t>(Content.size());
    r.FileDate = PackedFileDate(FileTime > 0 ? FileTime : NowDateTime() - 1.0 / 24);
    r.Registered = NowDateTime();
    EXPECT_TRUE(doc_.WriteRecord(&r)) << Title;
    if (StoreFile && IsPlainServerFileName(server)) WriteAll(ServerFile(server), Content);
    return r.Header.RecNo;
  }

  TdbView medlem_{nullptr, "Medlem", 3390};
  int serial_ = 0;
};

// Watches the download dialogs that open while it lives: counts them and,
// for the dialog numbered CancelAt (1-based), presses its close button
// before it starts, as a user cancelling it.
class DownloadWatch {
 public:
  explicit DownloadWatch(int CancelAt = 0) : timer_(new QTimer), cancelAt_(CancelAt) {
    QObject::connect(timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<TDownLoadFile*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || dialog->property("watched").toBool()) return;
      dialog->setProperty("watched", true);
      ++seen_;
      if (seen_ == cancelAt_ && !dialog->Running()) dialog->BtnClose->click();
    });
    timer_->start(2);
  }
  ~DownloadWatch() { delete timer_; }
  DownloadWatch(const DownloadWatch&) = delete;
  DownloadWatch& operator=(const DownloadWatch&) = delete;
  int Seen() const { return seen_; }

 private:
  QTimer* timer_;
  int seen_ = 0;
  int cancelAt_;
};

}  // namespace docout
