/*
 * Fetches camera snapshots on a separate thread and passes them one at a time to the window. Start
 * launches Run, which downloads, decodes and stores a picture, signals it, and then waits for
 * PictureShown before it pauses and fetches the next. Three mutexes divide the shared state: one
 * for the latest picture, one for the hand-over and pause, one for the end. Stop sets a flag that
 * the transfer and both waits watch.
 */
#include "sorting/camera/IPCamReader.h"

#include <chrono>
#include <utility>

#include "platform/net/HttpGet.h"
#include "platform/printkit/PictureFile.h"

namespace {
// A snapshot larger than this is no camera picture.
constexpr std::int64_t kMaxSnapshotBytes = 32 * 1024 * 1024;
}  // namespace

TIPCamReader::TIPCamReader(TIPCamReadSettings Settings, QObject* Parent)
    : QObject(Parent), settings_(std::move(Settings)), fitToView_(settings_.FitToView) {}

void TIPCamReader::Start() {
  // The thread stays joinable after Run has returned, so a reader runs once; a further Start does
  // nothing.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

TIPCamReader::~TIPCamReader() {
  Stop();
  // The join must come before the members are destroyed, because Run uses them to its last line.
  if (thread_.joinable()) thread_.join();
}

void TIPCamReader::Stop() {
  stop_.store(true);
  {
    // Taking the lock, though nothing is changed under it, closes a gap: a thread that has just
    // found stop_ false is either not yet holding the lock or already asleep, so the notify below
    // cannot fall between its check and its sleep.
    std::lock_guard<std::mutex> lock(waitLock_);
  }
  wake_.notify_all();
}

bool TIPCamReader::WaitForEnd(int Ms) {
  std::unique_lock<std::mutex> lock(endLock_);
  return ended_.wait_for(lock, std::chrono::milliseconds(Ms), [this] { return finished_.load(); });
}

void TIPCamReader::PictureShown() {
  {
    std::lock_guard<std::mutex> lock(waitLock_);
    shown_ = true;
  }
  wake_.notify_all();
}

bool TIPCamReader::Snapshot(QImage& Image, QByteArray& Jpeg) const {
  std::lock_guard<std::mutex> lock(snapshotLock_);
  if (latest_.isNull() || latest_.width() < 11) return false;
  // A deep copy, so the caller's picture shares no pixel memory with the one the thread replaces.
  Image = latest_.copy();
  Jpeg = latestJpeg_;
  return true;
}

void TIPCamReader::Run() {
  THttpGetRequest request;
  request.Url = settings_.Url;
  request.BasicAuth = true;  // also when user and password are empty
  request.User = settings_.User;
  request.Password = settings_.Password;
  request.ConnectTimeoutMs = settings_.ConnectTimeoutMs;
  request.TimeoutMs = settings_.TimeoutMs;
  request.MaxBytes = kMaxSnapshotBytes;

  while (!stop_.load()) {
    THttpGetReply reply = HttpGet(request, &stop_);
    if (!reply.Ok || reply.Status != 200) break;
    const QByteArray bytes(reply.Body.data(), static_cast<qsizetype>(reply.Body.size()));
    reply.Body.clear();
    QImage image;
    if (!LoadJpegData(bytes, image) || image.isNull()) break;
    {
      std::lock_guard<std::mutex> lock(snapshotLock_);
      latest_ = std::move(image);
      latestJpeg_ = bytes;
    }
    pictures_.fetch_add(1);
    {
      // Cleared before the signal goes out; cleared afterwards, it could wipe out a quick
      // PictureShown and leave the thread waiting.
      std::lock_guard<std::mutex> lock(waitLock_);
      shown_ = false;
    }
    emit PictureReady();
    {
      std::unique_lock<std::mutex> lock(waitLock_);
      // Stop also ends this wait, so a window that is closing need not answer the last picture.
      wake_.wait(lock, [this] { return shown_ || stop_.load(); });
    }
    if (settings_.PauseMs < 0) break;
    std::unique_lock<std::mutex> lock(waitLock_);
    wake_.wait_for(lock, std::chrono::milliseconds(settings_.PauseMs),
                   [this] { return stop_.load(); });
  }
  {
    // Set under the lock so that WaitForEnd cannot miss the notify. The thread still has the Ended
    // signal to send, so a true result there does not replace the join.
    std::lock_guard<std::mutex> lock(endLock_);
    finished_.store(true);
  }
  ended_.notify_all();
  emit Ended();
}

#include "moc_IPCamReader.cpp"
