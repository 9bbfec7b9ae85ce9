#pragma once
// The camera's reader thread (TReadThread): fetches JPEG snapshots with
// HTTP GET and basic authentication on a thread of its own, once or
// repeatedly, and hands each picture to the user-interface thread.
//
// The thread starts when the object is made. For each picture it fetches
// the address, decodes the reply as JPEG, keeps it under its lock as the
// latest snapshot, signals PictureReady (a queued signal: its receivers run
// on the user-interface thread) and waits until the window says the picture
// was shown (PictureShown); then it ends when the pause is negative, else
// sleeps for the pause and fetches again. A failed request, a reply other
// than 200 or a reply that is no JPEG ends it (Ended).
//
// Stop asks it to end: a transfer under way is cancelled within about a
// second (and never outlasts the request's time-outs), a wait for the
// hand-over or in the pause ends at once; the destructor stops it and
// waits for its end. The lock guards only the latest snapshot, and the
// thread never holds it while it waits for the user-interface thread.

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct TIPCamReadSettings {
  std::string Url;
  std::string User;
  std::string Password;
  std::int32_t PauseMs = -1;            // negative: one picture, then the thread ends
  std::int32_t ConnectTimeoutMs = 5000;
  std::int32_t TimeoutMs = 15000;       // a whole request
  bool FitToView = true;
  int Width = 0;                        // the picture area when the thread was made
  int Height = 0;
};

class TIPCamReader : public QObject {
  Q_OBJECT
 public:
  explicit TIPCamReader(TIPCamReadSettings Settings, QObject* Parent = nullptr);
  ~TIPCamReader() override;
  TIPCamReader(const TIPCamReader&) = delete;
  TIPCamReader& operator=(const TIPCamReader&) = delete;

  // Starts the thread. Called once the hand-overs (PictureReady, Ended) are
  // connected: a signal sent before would be lost, and the thread would
  // wait for a hand-over that never comes.
  void Start();
  // Asks the thread to end (returns at once).
  void Stop();
  // Waits until the thread has ended, at most Ms milliseconds; whether it
  // has. Keeps no lock the thread needs while it waits.
  bool WaitForEnd(int Ms);
  bool Finished() const { return finished_.load(); }

  // The picture handed over has been shown: the thread goes on.
  void PictureShown();

  // The fit-to-view switch (the window may change it while the thread runs).
  void SetFitToView(bool Fit) { fitToView_.store(Fit); }
  bool FitToView() const { return fitToView_.load(); }
  int Width() const { return settings_.Width; }
  int Height() const { return settings_.Height; }
  std::int32_t PauseMs() const { return settings_.PauseMs; }

  // A copy of the latest snapshot (and its JPEG bytes), taken under the
  // lock; false when there is none at least 11 pixels wide.
  bool Snapshot(QImage& Image, QByteArray& Jpeg) const;

  // The number of pictures fetched so far.
  int Pictures() const { return pictures_.load(); }

 signals:
  // A new latest snapshot is there (queued to the user-interface thread).
  void PictureReady();
  // The thread has ended (queued likewise).
  void Ended();

 private:
  void Run();

  const TIPCamReadSettings settings_;
  std::atomic<bool> fitToView_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int> pictures_{0};

  mutable std::mutex snapshotLock_;     // guards latest_ and latestJpeg_
  QImage latest_;
  QByteArray latestJpeg_;

  std::mutex waitLock_;                 // the hand-over and the pause
  std::condition_variable wake_;
  bool shown_ = false;

  std::mutex endLock_;
  std::condition_variable ended_;

  std::thread thread_;
};
