// The web view's costs: the acquisition tick with the view off, on with no client, and on with 20
// live streams reading; and a week's trend for a phone 400 pixels wide, written and served.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/platform/clock.h"
#include "core/web/web_exchange.h"
#include "core/web/web_server.h"
#include "core/web/web_service.h"
#include "tests/core/web/web_client.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"

namespace {

using namespace kolvat;

// A monitoring document over the built-in controller, as the program ticks it, recording to a
// data file or not.
struct TickingDoc {
  explicit TickingDoc(bool recording)
      : path((std::filesystem::temp_directory_path() / ("kolvat_bench_web_" + std::to_string(++count) + ".txt"))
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
  static inline int count = 0;
  std::string path;
  double TimedTickUs() {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(doc.Tick());
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  ControllerModel model;
  test::IdlePort idlePort;
  HRD link{idlePort.port, model};
  test::MemorySettings settings;
  test::FakeUi ui;
  SystemClock clock;
  CKolvatDoc doc{link, settings, ui, clock};
};

// A document whose web view serves on 127.0.0.1 with the feed listening, as the program runs it.
struct ServedDoc : TickingDoc {
  explicit ServedDoc(bool recording) : TickingDoc(recording) {
    std::string error;
    server.Start(error);
    doc.Changes.Listen(feed);
  }
  ~ServedDoc() { doc.Changes.Forget(feed); }
  WebExchange exchange{clock};
  WebServer server{WebServerConfig{}, exchange};
  WebFeed feed{doc, exchange};
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void TickOffVsClients(benchmark::State& state, bool recording) {
  TickingDoc off(recording);
  ServedDoc idle(recording);
  ServedDoc busy(recording);
  constexpr int kClients = 20;
  std::atomic<bool> stop{false};
  std::atomic<long> received{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      test::RawClient c(busy.server.Port());
      c.Send("GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
      while (!stop && !c.closed) received += static_cast<long>(c.Read(100).size());
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  constexpr int kTicks = 1000;
  std::vector<double> offUs, idleUs, busyUs;
  for (auto _ : state) {
    offUs.clear();
    idleUs.clear();
    busyUs.clear();
    for (int i = 0; i < kTicks; ++i) {
      offUs.push_back(off.TimedTickUs());
      idleUs.push_back(idle.TimedTickUs());
      busyUs.push_back(busy.TimedTickUs());
      // The timer's pace, a hundred times faster: the streams keep up as they would.
      if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  stop = true;
  for (std::thread& t : clients) t.join();
  state.counters["off_median_us"] = Median(offUs);
  state.counters["no_client_median_us"] = Median(idleUs);
  state.counters["clients_median_us"] = Median(busyUs);
  state.counters["clients_to_none"] = Median(busyUs) / Median(idleUs);
  state.counters["clients_to_off"] = Median(busyUs) / Median(offUs);
  state.counters["clients"] = kClients;
  state.counters["stream_kB"] = static_cast<double>(received.load()) / 1024.0;
}
// The document's tick as bench_doc times it (monitoring and recording), and the bare tick.
void BM_TickWebOffVsClients(benchmark::State& state) { TickOffVsClients(state, true); }
void BM_BareTickWebOffVsClients(benchmark::State& state) { TickOffVsClients(state, false); }
BENCHMARK(BM_TickWebOffVsClients)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTickWebOffVsClients)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// A week at a point a second: four temperatures following slow waves with noise.
void FillWeek(TrendStore& store) {
  for (std::uint32_t i = 0; i < 7 * 24 * 3600; ++i) {
    HistoryPoint p;
    p.Time = i;
    for (int t = 0; t < 4; ++t)
      p.Temperature[static_cast<std::size_t>(t)] =
          static_cast<float>(60.0 + 30.0 * std::sin(i * 1e-4 * (t + 1)) + ((i * 7919u + t) % 13) * 0.1);
    p.Hour = static_cast<std::uint8_t>(i / 3600 % 24);
    p.Minute = static_cast<std::uint8_t>(i / 60 % 60);
    p.Second = static_cast<std::uint8_t>(i % 60);
    store.Append(p);
  }
}

// What the server's thread spends writing the trend (its block extremes already built, as after
// the first request) and what the request costs through the socket, and the bytes sent.
void BM_WeekTrendForPhone(benchmark::State& state) {
  test::FakeClock clock;
  WebExchange exchange(clock);
  FillWeek(exchange.Trends());
  WebSnapshot s;
  for (int g = 0; g < 4; ++g) s.graphs[static_cast<std::size_t>(g)] = {g, 1};
  exchange.Publish(std::make_shared<const WebSnapshot>(s));
  WebServer server(WebServerConfig{}, exchange);
  std::string error;
  server.Start(error);
  const TrendRequest request{TrendRange::All, 400, {0, 1, 2, 3}};
  const auto first0 = std::chrono::steady_clock::now();
  std::string text = exchange.Trends().Json(request, exchange.TrendGraphs());
  const auto first1 = std::chrono::steady_clock::now();
  std::vector<double> jsonMs, httpMs;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    text = exchange.Trends().Json(request, exchange.TrendGraphs());
    const auto t1 = std::chrono::steady_clock::now();
    const std::string response = test::Request(server.Port(), "GET", "/api/trend?range=all&width=400&graphs=0,1,2,3");
    const auto t2 = std::chrono::steady_clock::now();
    bytes = response.size();
    jsonMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    httpMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  state.counters["first_ms"] = std::chrono::duration<double, std::milli>(first1 - first0).count();
  state.counters["json_ms"] = Median(jsonMs);
  state.counters["http_ms"] = Median(httpMs);
  state.counters["response_kB"] = static_cast<double>(bytes) / 1024.0;
  state.counters["json_kB"] = static_cast<double>(text.size()) / 1024.0;
  state.counters["points"] = static_cast<double>(exchange.Trends().Size());
}
BENCHMARK(BM_WeekTrendForPhone)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
