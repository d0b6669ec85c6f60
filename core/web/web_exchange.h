#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/web/web_snapshot.h"
#include "core/web/web_trend.h"

// Where the tick leaves the column's state for the web server's threads: the tick swaps a pointer
// and returns; the threads write the JSON, once per snapshot, and wait for the next one.
namespace kolvat {

class Clock;

class WebExchange {
public:
  explicit WebExchange(Clock& clock) : clock_(clock) {}

  // The tick's side. Takes the snapshot and wakes the waiting streams; holds its lock only for
  // the pointer swap, so it never waits for a client or for a JSON being written.
  void Publish(std::shared_ptr<const WebSnapshot> snapshot);
  // The history's copy for the trends.
  TrendStore& Trends() { return trends_; }

  // The server's side.
  struct Item {
    std::uint64_t seq = 0;                    // 0: nothing published yet
    std::shared_ptr<const std::string> json;  // null while nothing was published
  };
  // The newest snapshot as JSON.
  Item Latest();
  // Waits until a snapshot newer than seq is there, the wait ran out or stop is set (then the
  // item's seq is seq); stop is set by Wake's caller before it wakes.
  Item WaitNewer(std::uint64_t seq, int timeoutMs, const std::atomic<bool>& stop);
  // Wakes every waiting stream, so they can see their server stopping.
  void Wake();
  // What each trend graph draws now.
  std::array<TrendGraph, 12> TrendGraphs();

private:
  Clock& clock_;
  std::mutex publishMutex_;  // guards snapshot_ and seq_; the tick takes it for a swap
  std::condition_variable published_;
  std::shared_ptr<const WebSnapshot> snapshot_;
  std::uint64_t seq_ = 0;

  std::mutex jsonMutex_;  // the server's threads only
  std::uint64_t jsonSeq_ = 0;
  std::shared_ptr<const std::string> json_;

  TrendStore trends_;
};

}  // namespace kolvat
