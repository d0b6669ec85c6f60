// The frame's timer tick (the document's tick, the status panes and the three views) with a
// short and with a full history: a tick must cost the same at 1,000 and at 1,000,000 points.
#include <benchmark/benchmark.h>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"
#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"

namespace {

using namespace kolvat;

struct MonitoringApp {
  explicit MonitoringApp(std::size_t held) {
    CKolvatApp::Services services;
    auto settings = std::make_unique<test::MemorySettings>();
    settings->WriteInt("RS-232", "ComPortNumber", 0);  // "COM0": no device of the machine is opened
    services.settings = std::move(settings);
    services.ui = std::make_unique<test::FakeUi>();
    services.clock = std::make_unique<test::FakeClock>();
    app = std::make_unique<CKolvatApp>(std::move(services));
    CKolvatDoc& doc = app->Doc();
    doc.Graphs.MaxNumPnt = 1000000;
    doc.ToggleMonitoring();
    for (std::size_t i = 0; i < held; ++i) doc.AppendPoint(doc.NewPoint);
    app->Frame().Timer().stop();  // the bench drives the ticks
  }
  double TimedTickUs() {
    const auto t0 = std::chrono::steady_clock::now();
    app->Frame().OnTimer();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  std::unique_ptr<CKolvatApp> app;
};

void BM_FrameTickShortVsFullHistory(benchmark::State& state) {
  MonitoringApp shortHistory(1000);
  MonitoringApp fullHistory(1000000);
  constexpr int kTicks = 1000;
  std::vector<double> shortUs, fullUs;
  for (auto _ : state) {
    shortUs.clear();
    fullUs.clear();
    for (int i = 0; i < kTicks; ++i) {
      shortUs.push_back(shortHistory.TimedTickUs());
      fullUs.push_back(fullHistory.TimedTickUs());
    }
  }
  std::sort(shortUs.begin(), shortUs.end());
  std::sort(fullUs.begin(), fullUs.end());
  state.counters["short_median_us"] = shortUs[kTicks / 2];
  state.counters["full_median_us"] = fullUs[kTicks / 2];
  state.counters["median_ratio"] = fullUs[kTicks / 2] / shortUs[kTicks / 2];
  state.counters["p90_ratio"] = fullUs[kTicks * 9 / 10] / shortUs[kTicks * 9 / 10];
}
BENCHMARK(BM_FrameTickShortVsFullHistory)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
