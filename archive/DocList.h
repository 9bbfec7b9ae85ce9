#pragma once
// The watch list of the documents a user has opened for editing: while the
// document's form stays open (at most 45 minutes), a timer looks at the
// local copy in "DOC\" every second and uploads it again to "DOCS\" + the
// server file name when the editor has saved it, then brings the document
// record's file date, size and replication mark up to date.
//
// The document table object owns one list (TdbDoc::DocList()); opening a
// document adds it (TdbDoc::OpenDocument). A form is held weakly: a form
// destroyed or hidden since drops its item at the next tick.
//
// What the timer did is shown in the third panel of the archive's current
// tree window's status bar (TdbDoc::SetStatusBar), when one is set.
//
// User-interface thread only.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;
class TdbDoc;
class TEntityWindow;

class TDocList {
 public:
  // How long an item is watched: 0.03125 day (45 minutes) after it was
  // added.
  static constexpr double WatchDays = 0.03125;
  // The timer's intervals in milliseconds: at creation, after an Add, and
  // after a tick.
  static constexpr int StartInterval = 2000;
  static constexpr int AddInterval = 4000;
  static constexpr int TickInterval = 1000;

  struct TItem {
    QPointer<QWidget> Form;      // the document's form; null: gone
    std::int32_t Fp = 0;         // the DOC record
    std::string LocalPath;       // the local copy
    std::string ServerFileName;  // stored on the server as "DOCS\" + this
    double Added = 0;            // when the item was added
    double FileDate = 0;         // the local copy's date when added or last uploaded
    std::int32_t SeqNo = 0;
  };

  // The list of Table's documents; its timer starts (2000 ms) when the
  // program's application object exists.
  explicit TDocList(TdbDoc& Table);
  ~TDocList();
  TDocList(const TDocList&) = delete;
  TDocList& operator=(const TDocList&) = delete;

  // Removes every item of LocalPath, restarts the timer at 4000 ms and
  // appends an item with the time now and the local file's current date;
  // returns its sequence number (1, 2, ...).
  std::int32_t Add(TEntityWindow* Form, std::int32_t Fp, const std::string& LocalPath,
                   const std::string& ServerFileName);

  // The timer's tick (also callable directly): the interval becomes
  // 1000 ms; an item that is older than 45 minutes, or whose form is gone
  // or hidden, is removed and the tick ends there. Otherwise a changed
  // file that no other program holds is uploaded and its record updated
  // ("Saving "), a held one is skipped ("NOT Writable "), an unchanged one
  // reported ("No change "). The timer stops when no item is left.
  void TimerTick();

  // Writes Text into the status line of the archive's current tree window
  // (TdbDoc::StatusBar()); nothing when there is none.
  void ShowStatus(const std::string& Text);

  // Stops the timer (while a document is being opened); ResumeTimer starts
  // it again when items are left (an open that ended without adding one).
  void StopTimer();
  void ResumeTimer();
  bool TimerActive() const;
  int TimerInterval() const;

  const std::vector<TItem>& Items() const { return items_; }

  // The clock of the list (the time an item is added and the 45-minute
  // test); an empty function restores the program's clock.
  void SetNow(std::function<double()> Now);

 private:
  double Now() const;
  // Uploads a changed file and updates its record; false when the upload
  // failed.
  bool SaveItem(const TItem& Item, double FileDate);

  TdbDoc& table_;
  std::vector<TItem> items_;
  std::unique_ptr<QTimer> timer_;
  std::function<double()> now_;
  std::int32_t nextSeqNo_ = 1;
  bool busy_ = false;
};
