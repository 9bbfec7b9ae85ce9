#include "archive/DocList.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

#include "archive/MyDoc.h"
#include "archive/UpDownLoad.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "ui/forms/udBForm.h"

TDocList::TDocList(TdbDoc& Table) : table_(Table), timer_(std::make_unique<QTimer>()) {
  timer_->setInterval(StartInterval);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { TimerTick(); });
  // A table object made without the application (a tool, a test without
  // widgets) has no event loop to run the timer in.
  if (QCoreApplication::instance()) timer_->start();
}

TDocList::~TDocList() = default;

double TDocList::Now() const { return now_ ? now_() : NowDateTime(); }

void TDocList::SetNow(std::function<double()> Now) { now_ = std::move(Now); }

std::int32_t TDocList::Add(TEntityWindow* Form, std::int32_t Fp, const std::string& LocalPath,
                           const std::string& ServerFileName) {
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [&](const TItem& i) { return i.LocalPath == LocalPath; }),
               items_.end());
  timer_->setInterval(AddInterval);
  timer_->start();
  TItem item;
  item.Form = WindowWidget(Form);
  item.Fp = Fp;
  item.LocalPath = LocalPath;
  item.ServerFileName = ServerFileName;
  item.Added = Now();
  item.FileDate = FileModifiedTime(LocalPath);
  item.SeqNo = nextSeqNo_++;
  items_.push_back(item);
  return item.SeqNo;
}

void TDocList::StopTimer() { timer_->stop(); }

void TDocList::ResumeTimer() {
  if (!items_.empty() && !timer_->isActive()) timer_->start();
}

bool TDocList::TimerActive() const { return timer_->isActive(); }

int TDocList::TimerInterval() const { return timer_->interval(); }

void TDocList::ShowStatus(const std::string& Text) {
  QStatusBar* bar = TdbDoc::StatusBar();
  if (!bar) return;
  // The tree window's panels are the labels of its status bar; the third
  // one is the watcher's.
  QLabel* panel = bar->findChild<QLabel*>("StatusPanel2");
  if (!panel) {
    const QList<QLabel*> labels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (labels.size() >= 3) panel = labels[2];
  }
  if (panel)
    panel->setText(QString::fromStdString(Text));
  else
    bar->showMessage(QString::fromStdString(Text));
}

void TDocList::TimerTick() {
  // The upload dialog runs its own event loop, in which the timer fires
  // again: a tick never runs inside another.
  if (busy_) return;
  busy_ = true;
  struct TBusy {
    bool& flag;
    ~TBusy() { flag = false; }
  } busy{busy_};

  timer_->setInterval(TickInterval);
  const double now = Now();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TItem item = items_[i];
    QWidget* const form = item.Form.data();
    if (now - item.Added > WatchDays || !form || !form->isVisible()) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    const double date = FileModifiedTime(item.LocalPath);
    if (date > 0 && date > item.FileDate) {
      if (CanOpenExclusive(item.LocalPath)) {
        ShowStatus("Saving " + item.LocalPath);
        // Another attempt follows only when the file changes again: a
        // refused upload is not repeated every second.
        const bool saved = SaveItem(item, date);
        const auto at = std::find_if(items_.begin(), items_.end(),
                                     [&](const TItem& x) { return x.SeqNo == item.SeqNo; });
        if (at == items_.end()) break;  // the list changed while the dialog ran
        at->FileDate = date;
        i = static_cast<std::size_t>(at - items_.begin());
        if (!saved) ShowStatus("NOT Saved " + item.LocalPath);
      } else {
        ShowStatus("NOT Writable " + item.LocalPath);
      }
    } else {
      ShowStatus("No change " + item.LocalPath);
    }
  }
  if (items_.empty()) timer_->stop();
}

bool TDocList::SaveItem(const TItem& Item, double FileDate) {
  if (!IsPlainServerFileName(Item.ServerFileName)) return false;
  TUpLoadFile upload(WindowWidget(table_.Owner), "DOCS\\" + Item.ServerFileName, Item.LocalPath,
                     "Updating " + Item.LocalPath, true, true);
  if (upload.ShowModal() != mrOk) return false;
  // The record follows the stored file; one that another user holds is
  // left as it is (writing it unlocked would be refused or overwrite that
  // user's edit).
  TDocRecord record{};
  if (!table_.ReadAndLock(Item.Fp, &record)) return true;
  if (!TdbView::IsLockedByMe(&record)) return true;
  const std::int32_t packed = PackedFileDate(FileDate);
  if (record.FileDate != packed) {
    record.FileDate = packed;
    record.FileSize = std::max<std::int64_t>(0, FileByteSize(Item.LocalPath));
    record.ReplicationMark = 0;
  }
  if (!table_.WriteRecord(&record)) table_.UnlockRecord(&record);
  return true;
}
