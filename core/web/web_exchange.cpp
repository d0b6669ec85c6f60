/*
 * Hands the newest snapshot from the tick to the server's threads using two locks. publishMutex_
 * guards only the snapshot pointer and its sequence number, so Publish never waits for JSON to be
 * written. jsonMutex_ guards a cached JSON string, which is rebuilt only when the sequence just
 * read differs from the cached one. WaitNewer sleeps on the condition variable that Publish and
 * Wake signal.
 */
#include "core/web/web_exchange.h"

#include <chrono>

namespace kolvat {

void WebExchange::Publish(std::shared_ptr<const WebSnapshot> snapshot) {
  {
    const std::lock_guard lock(publishMutex_);
    snapshot_.swap(snapshot);
    ++seq_;
  }
  published_.notify_all();
  // The old snapshot is freed here, after the lock: a reader holding it frees it instead.
}

WebExchange::Item WebExchange::Latest() {
  std::shared_ptr<const WebSnapshot> snapshot;
  std::uint64_t seq = 0;
  {
    const std::lock_guard lock(publishMutex_);
    snapshot = snapshot_;
    seq = seq_;
  }
  const std::lock_guard lock(jsonMutex_);
  // With nothing published yet, snapshot is null and the result stays {0, null}.
  if (jsonSeq_ != seq && snapshot) {
    json_ = std::make_shared<const std::string>(WebSnapshotJson(*snapshot, clock_));
    jsonSeq_ = seq;
  }
  return {jsonSeq_, json_};
}

WebExchange::Item WebExchange::WaitNewer(std::uint64_t seq, int timeoutMs, const std::atomic<bool>& stop) {
  {
    std::unique_lock lock(publishMutex_);
    const bool newer =
        published_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return stop.load() || seq_ != seq; });
    // The predicate also turns true when stop is set, so this check reports a timeout and a stop
    // the same way, as {seq, null}.
    if (!newer || stop.load()) return {seq, nullptr};
  }
  return Latest();
}

void WebExchange::Wake() {
  { const std::lock_guard lock(publishMutex_); }
  published_.notify_all();
}

std::array<TrendGraph, 12> WebExchange::TrendGraphs() {
  std::shared_ptr<const WebSnapshot> snapshot;
  {
    const std::lock_guard lock(publishMutex_);
    snapshot = snapshot_;
  }
  std::array<TrendGraph, 12> out;
  if (!snapshot) return out;
  for (std::size_t g = 0; g < out.size(); ++g) {
    const int p = snapshot->graphs[g].Param;
    // A graph with no valid parameter keeps its default-constructed entry.
    if (!IsParamIndex(p)) continue;
    out[g].param = p;
    out[g].name = snapshot->names ? (*snapshot->names)[static_cast<std::size_t>(p)] : DefaultParamName(p);
    out[g].colour = CssColour(snapshot->graphColours[g]);
  }
  return out;
}

}  // namespace kolvat
