// The acquisition tick (read, point, append, data line) with a short and with a long history:
// the cost per tick must not grow with the history, neither in the median nor in the slowest tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/link/serial_port.h"
#include "core/platform/clock.h"
#include "core/platform/user_interface.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"

namespace {

using namespace kolvat;

// A document over the built-in controller, monitoring and recording, holding `held` points.
struct RecordingDoc {
  explicit RecordingDoc(std::size_t held)
      : path((std::filesystem::temp_directory_path() / ("kolvat_bench_" + std::to_string(held) + ".txt")).string()),
        doc(link, settings, ui, clock) {
    doc.ToggleMonitoring();
    ui.fileChoices.push_back(path);
    doc.SwitchRecording(true);
    for (std::size_t i = 0; i < held; ++i) doc.AppendPoint(doc.NewPoint);
  }
  ~RecordingDoc() {
    doc.SwitchRecording(false);
    std::filesystem::remove(path);
  }
  double TimedTickUs() {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(doc.Tick());
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  double BytesPerPoint() {
    return static_cast<double>(doc.Points().BytesHeld()) / static_cast<double>(doc.HistorySize());
  }

  std::string path;
  ControllerModel model;
  test::IdlePort idle;
  HRD link{idle.port, model};
  test::MemorySettings settings;
  test::FakeUi ui;
  SystemClock clock;
  CKolvatDoc doc;
};

// The two histories tick in turn, so both meet the same machine noise; the counters give each
// one's median and slowest tick of a thousand, and their ratios (long over short).
void BM_AcquisitionTickShortVsLongHistory(benchmark::State& state) {
  RecordingDoc shortHistory(1000);
  RecordingDoc longHistory(1000000);
  constexpr int kTicks = 1000;
  std::vector<double> shortUs, longUs;
  for (auto _ : state) {
    shortUs.clear();
    longUs.clear();
    for (int i = 0; i < kTicks; ++i) {
      shortUs.push_back(shortHistory.TimedTickUs());
      longUs.push_back(longHistory.TimedTickUs());
    }
  }
  std::sort(shortUs.begin(), shortUs.end());
  std::sort(longUs.begin(), longUs.end());
  const double shortMedian = shortUs[kTicks / 2], longMedian = longUs[kTicks / 2];
  state.counters["short_median_us"] = shortMedian;
  state.counters["long_median_us"] = longMedian;
  state.counters["short_slowest_us"] = shortUs.back();
  state.counters["long_slowest_us"] = longUs.back();
  state.counters["median_ratio"] = longMedian / shortMedian;
  state.counters["slowest_ratio"] = longUs.back() / shortUs.back();
  state.counters["bytes_per_point"] = longHistory.BytesPerPoint();
}
BENCHMARK(BM_AcquisitionTickShortVsLongHistory)->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
