#pragma once
// The server's lock: a reader/writer lock taken by each request in the
// order the requests came (first come, first served). A request that only
// reads takes it shared and runs beside the other readers; one that writes
// (or takes record locks, or changes anything of the server) takes it
// alone. A waiting writer is never overtaken by readers that came after
// it: they wait behind it, and it gets the lock once the readers before it
// are done. A long request that lets go of the lock now and then
// (TStandInServer::YieldToWaiting) lets every request waiting at that
// moment run before it goes on, instead of taking the lock straight back.
// Usable with std::lock_guard, std::unique_lock and std::shared_lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TFairLock {
 public:
  // Alone: after every request that came before has let go.
  void lock() {
    std::unique_lock<std::mutex> g(m_);
    const std::uint64_t ticket = next_.fetch_add(1);
    turn_.wait(g, [&] { return admitted_.load() == ticket && readers_ == 0 && !writer_; });
    writer_ = true;
    admitted_.fetch_add(1);
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> g(m_);
      writer_ = false;
    }
    turn_.notify_all();
  }
  // Shared: beside the readers that hold it, once every writer that came
  // before has let go.
  void lock_shared() {
    std::unique_lock<std::mutex> g(m_);
    const std::uint64_t ticket = next_.fetch_add(1);
    turn_.wait(g, [&] { return admitted_.load() == ticket && !writer_; });
    ++readers_;
    admitted_.fetch_add(1);
    g.unlock();
    // The next in line may be a reader too.
    turn_.notify_all();
  }
  void unlock_shared() {
    bool last = false;
    {
      std::lock_guard<std::mutex> g(m_);
      last = --readers_ == 0;
    }
    if (last) turn_.notify_all();
  }
  // Whether a request waits for the lock (asked by a holder). A reader
  // waits only behind a writer, so a reader that holds the lock and sees
  // one waiting knows that a writer is in line.
  bool Waiting() const { return next_.load() > admitted_.load(); }
  // How many requests wait for it.
  std::uint64_t WaitingCount() const {
    const std::uint64_t admitted = admitted_.load();
    const std::uint64_t next = next_.load();
    return next > admitted ? next - admitted : 0;
  }

 private:
  std::mutex m_;
  std::condition_variable turn_;
  // Tickets given out, and tickets let in so far.
  std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint64_t> admitted_{0};
  int readers_ = 0;
  bool writer_ = false;
};
