#pragma once
// The server's lock: taken by each request in the order the requests came
// (first come, first served), so that a long request that lets go of it now
// and then (TStandInServer::YieldToWaiting) lets every request waiting at
// that moment run before it goes on, instead of taking the lock straight
// back. Usable with std::lock_guard and std::unique_lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TFairLock {
 public:
  void lock() {
    std::unique_lock<std::mutex> g(m_);
    const std::uint64_t ticket = next_.fetch_add(1);
    turn_.wait(g, [&] { return serving_.load() == ticket; });
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> g(m_);
      serving_.fetch_add(1);
    }
    turn_.notify_all();
  }
  // Whether another thread waits for the lock (asked by its holder).
  bool Waiting() const { return next_.load() > serving_.load() + 1; }

 private:
  std::mutex m_;
  std::condition_variable turn_;
  std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint64_t> serving_{0};
};
