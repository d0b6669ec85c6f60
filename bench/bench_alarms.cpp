// The acquisition tick with the alarm words quiet against 32 bits (every alarm and signal)
// toggling on every tick, with and without the alarm store, and what the journal holds after a
// long run of such ticks: its rows stay at the cap, so its memory stays bounded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/link/serial_port.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"

namespace {

using namespace kolvat;

// A document over the built-in controller, monitoring, its clock a second on per tick.
struct AlarmDoc {
  explicit AlarmDoc(bool toggles, bool store) : toggling(toggles), doc(link, settings, ui, clock) {
    doc.ToggleMonitoring();
    if (store) {
      path = (std::filesystem::temp_directory_path() / ("kolvat_bench_alarms_" + std::to_string(::getpid()))).string();
      std::filesystem::remove_all(path);
      doc.OpenAlarmStore(path + "/alarms.sqlite");
    }
  }
  ~AlarmDoc() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
  double TimedTickUs() {
    ++n;
    const auto bits = static_cast<std::uint16_t>(toggling && n % 2 == 1 ? 0xFFFF : 0);
    model.RaiseStates(bits, bits);
    ++clock.now;
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(doc.Tick());
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  // The journal's rows with the text they hold.
  double JournalBytes() const {
    double bytes = 0;
    for (const AlarmEvent& e : doc.Alarms().All()) {
      bytes += sizeof e;
      for (const std::string* s : {&e.nickName, &e.longName, &e.valueText, &e.levelText, &e.note, &e.user})
        if (s->capacity() > 15) bytes += static_cast<double>(s->capacity() + 1);
    }
    return bytes;
  }

  bool toggling;
  std::uint64_t n = 0;
  std::string path;
  ControllerModel model;
  test::IdlePort idle;
  HRD link{idle.port, model};
  test::MemorySettings settings;
  test::FakeUi ui;
  test::FakeClock clock;
  CKolvatDoc doc;
};

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Quiet, toggling in memory, toggling with the store: in turn, so each meets the same noise.
void BM_TickQuietVsToggling(benchmark::State& state) {
  AlarmDoc quiet(false, false), toggling(true, false), stored(true, true);
  for (AlarmDoc* d : {&quiet, &toggling, &stored})
    for (int i = 0; i < 200; ++i) d->TimedTickUs();  // past the first records
  std::vector<double> q, t, s;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      q.push_back(quiet.TimedTickUs());
      t.push_back(toggling.TimedTickUs());
      s.push_back(stored.TimedTickUs());
    }
  }
  state.counters["quiet_median_us"] = Median(q);
  state.counters["toggling_median_us"] = Median(t);
  state.counters["stored_median_us"] = Median(s);
  state.counters["toggling_ratio"] = Median(t) / Median(q);
  state.counters["stored_ratio"] = Median(s) / Median(q);
}
BENCHMARK(BM_TickQuietVsToggling)->Iterations(3)->Unit(benchmark::kMillisecond);

// A long run of toggling ticks: the journal keeps its cap of rows, so its bytes stop growing.
void BM_JournalBoundedOverLongRun(benchmark::State& state) {
  const auto ticks = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    AlarmDoc d(true, false);
    double atCap = 0;
    for (std::uint64_t i = 0; i < ticks; ++i) {
      d.TimedTickUs();
      if (atCap == 0 && d.doc.Alarms().Size() >= AlarmJournal::kLimit) atCap = d.JournalBytes();
    }
    state.counters["ticks"] = static_cast<double>(ticks);
    state.counters["events"] = static_cast<double>(d.doc.Alarms().NextId() - 1);
    state.counters["rows_held"] = static_cast<double>(d.doc.Alarms().Size());
    state.counters["journal_MB_at_cap"] = atCap / 1e6;
    state.counters["journal_MB_at_end"] = d.JournalBytes() / 1e6;
  }
}
BENCHMARK(BM_JournalBoundedOverLongRun)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
