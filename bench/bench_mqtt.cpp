// The acquisition tick with the live-data publisher on against off. "On" hands each tick's
// snapshot to a publisher connected to a local mosquitto broker (started here when
// /usr/sbin/mosquitto exists; without it the publisher keeps retrying a closed port, which the
// tick must not feel either). Also the cost of writing one message's JSON, which the network
// thread pays, to show why the tick does not.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/platform/clock.h"
#include "core/publish/mqtt_messages.h"
#include "core/publish/mqtt_publisher.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"
#include "tests/support/mqtt_broker.h"

namespace {

using namespace kolvat;

// A monitoring document over the built-in controller, as the program ticks it, recording to a
// data file or not.
struct TickingDoc {
  explicit TickingDoc(bool recording)
      : path((std::filesystem::temp_directory_path() / ("kolvat_bench_mqtt_" + std::to_string(++count) + ".txt"))
                 .string()) {
    doc.ToggleMonitoring();
    if (!recording) return;
    ui.fileChoices.push_back(path);
    doc.SwitchRecording(true);
  }
  ~TickingDoc() {
    if (doc.RecordingOn) doc.SwitchRecording(false);
    std::filesystem::remove(path);
  }
  double TimedTickUs() {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(doc.Tick());
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  static inline int count = 0;
  std::string path;
  ControllerModel model;
  test::IdlePort idle;
  HRD link{idle.port, model};
  test::MemorySettings settings;
  test::FakeUi ui;
  SystemClock clock;
  CKolvatDoc doc{link, settings, ui, clock};
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void TickOnVsOff(benchmark::State& state, bool recording) {
  std::unique_ptr<test::Broker> broker;
  if (std::filesystem::exists(test::kMosquittoBinary)) broker = std::make_unique<test::Broker>();
  MqttSettings s;
  s.enabled = true;
  s.host = "127.0.0.1";
  s.port = broker ? broker->Port() : test::FreePort();
  s.station = "bench";
  MqttPublisher publisher(s);
  if (broker) test::WaitUntil([&] { return publisher.State() == MqttLinkState::Connected; }, std::chrono::seconds(10));

  TickingDoc off(recording);
  TickingDoc on(recording);
  MqttFeed feed(on.doc, on.clock, publisher, s.station);
  on.doc.Changes.Listen(feed);
  constexpr int kTicks = 1000;
  std::vector<double> offUs, onUs;
  for (auto _ : state) {
    offUs.clear();
    onUs.clear();
    for (int i = 0; i < kTicks; ++i) {
      offUs.push_back(off.TimedTickUs());
      onUs.push_back(on.TimedTickUs());
      // The timer's pace, a hundred times faster: the network thread keeps up as it would.
      if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  on.doc.Changes.Forget(feed);
  state.counters["off_median_us"] = Median(offUs);
  state.counters["on_median_us"] = Median(onUs);
  state.counters["median_ratio"] = Median(onUs) / Median(offUs);
  state.counters["with_broker"] = broker ? 1 : 0;
  state.counters["sent"] = static_cast<double>(publisher.Sent());
  state.counters["dropped"] = static_cast<double>(publisher.Dropped());
}
// The document's tick as bench_doc times it (monitoring and recording), and the bare tick
// (monitoring only), against which the hand-over weighs the most.
void BM_TickPublishingOnVsOff(benchmark::State& state) { TickOnVsOff(state, true); }
void BM_BareTickPublishingOnVsOff(benchmark::State& state) { TickOnVsOff(state, false); }
BENCHMARK(BM_TickPublishingOnVsOff)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTickPublishingOnVsOff)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// The process's CPU (every thread: the tick's and the network thread's) over a minute of ticks at
// the timer's pace of one a second, publishing off and then on. Only the document ticks here, no
// window: the publisher's share is the largest it can be.
double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
double CpuOfAMinute(TickingDoc& t) {
  const double before = CpuSeconds();
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < 60; ++i) {
    benchmark::DoNotOptimize(t.doc.Tick());
    next += std::chrono::seconds(1);
    std::this_thread::sleep_until(next);
  }
  return CpuSeconds() - before;
}
void BM_CpuMinutePublishingOnVsOff(benchmark::State& state) {
  std::unique_ptr<test::Broker> broker;
  if (std::filesystem::exists(test::kMosquittoBinary)) broker = std::make_unique<test::Broker>();
  double off = 0, on = 0;
  for (auto _ : state) {
    {
      TickingDoc t(true);
      off = CpuOfAMinute(t);
    }
    MqttSettings s;
    s.enabled = true;
    s.host = "127.0.0.1";
    s.port = broker ? broker->Port() : test::FreePort();
    s.station = "bench";
    TickingDoc t(true);
    MqttPublisher publisher(s);
    MqttFeed feed(t.doc, t.clock, publisher, s.station);
    t.doc.Changes.Listen(feed);
    on = CpuOfAMinute(t);
    t.doc.Changes.Forget(feed);
  }
  state.counters["off_cpu_ms"] = off * 1000;
  state.counters["on_cpu_ms"] = on * 1000;
  state.counters["cpu_ratio"] = on / off;
}
BENCHMARK(BM_CpuMinutePublishingOnVsOff)->Iterations(1)->Unit(benchmark::kSecond);

// What the network thread spends writing one "current" message.
void BM_CurrentMessageJson(benchmark::State& state) {
  TickingDoc t(false);
  t.doc.Tick();
  const CurrentSnapshot snapshot = SnapshotOf(t.doc);
  for (auto _ : state) benchmark::DoNotOptimize(CurrentDataJson(snapshot, t.clock));
}
BENCHMARK(BM_CurrentMessageJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
