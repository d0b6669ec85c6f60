// Loading a week of recording (600,000 lines, all 30 parameters, extended format) from the page
// cache: the viewer must open it in well under 2 s and hold each point in fewer bytes than the
// live history does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/doc/catalogue.h"
#include "core/doc/data_file_reader.h"
#include "core/doc/history_point.h"
#include "core/text/cp1251.h"

namespace {

using namespace kolvat;

constexpr int kLines = 600000;

// Writes the file once, formatted as the recorder formats its lines.
const std::string& WeekFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "kolvat_bench_week.txt").string();
    std::ofstream out(p, std::ios::binary);
    std::string line =
        "Start: 01.02.2024 10:00:00\r\nTime\t" + Utf8ToCp1251("Режим\tВремРеж\tСтарт\tАвар(h)\tСигн(h)\t");
    for (int i = 0; i < kParamCount; ++i)
      line += Utf8ToCp1251(DefaultParamName(i)) + (i + 1 < kParamCount ? "\t" : "\r\n");
    out << line;
    std::mt19937 random(12345);
    // Eight temperatures kept as whole sixteenths of a degree, so they step exactly; k = 3 starts
    // at 1320 / 16 = 82.5 degrees.
    std::array<int, 8> term{};  // 1/16 degree
    for (int k = 0; k < 8; ++k) term[static_cast<std::size_t>(k)] = 1200 + 40 * k;
    std::array<int, 4> adc{512, 700, 300, 900};
    std::array<int, 6> pwm{10, 20, 30, 40, 50, 60};
    char buf[64];
    for (int n = 0; n < kLines; ++n) {
      line.clear();
      // The five status columns: the counter, a mode rising by one every 100,000 lines (1 to 6), n
      // modulo 65536, a fixed 1, and a byte that flips between 0x03 and 0x00 every 5000 lines (n =
      // 5000 gives 0x03).
      std::snprintf(buf, sizeof buf, "%6u\t%1d\t%05d\t%1d\t%02x\t%02x\t", n, 1 + n / 100000, n % 65536, 1,
                    (n / 5000) % 2 ? 0x03 : 0x00, 0x10);
      line += buf;
      std::array<float, kParamCount> v{};
      for (int k = 0; k < 8; ++k) {
        // Each temperature moves by -1, 0 or +1 sixteenth per line.
        term[static_cast<std::size_t>(k)] += static_cast<int>(random() % 3) - 1;
        v[static_cast<std::size_t>(k)] = static_cast<float>(term[static_cast<std::size_t>(k)]) / 16.0f;
      }
      for (int k = 0; k < 4; ++k) {  // differences of neighbouring temperatures
        v[static_cast<std::size_t>(8 + k)] = v[static_cast<std::size_t>(k + 1)] - v[static_cast<std::size_t>(k)];
      }
      for (int k = 0; k < 4; ++k) {
        int& a = adc[static_cast<std::size_t>(k)];
        // Each of the four converter readings moves by -2 to +2, clamped to 0..1023, then is
        // scaled; 512 gives 512 * 0.1465 - 25 = 50.008.
        a = std::clamp(a + static_cast<int>(random() % 5) - 2, 0, 1023);
        v[static_cast<std::size_t>(12 + k)] = static_cast<float>(a) * 0.1465f - 25.0f;
      }
      // Eight on/off values, each 1 about once in 64 lines.
      for (int k = 0; k < 8; ++k) v[static_cast<std::size_t>(16 + k)] = static_cast<float>((random() % 64) == 0);
      for (int k = 0; k < 6; ++k) {
        int& duty = pwm[static_cast<std::size_t>(k)];
        duty = std::clamp(duty + static_cast<int>(random() % 3) - 1, 0, 100);
        v[static_cast<std::size_t>(24 + k)] = static_cast<float>(duty);
      }
      for (int i = 0; i < kParamCount; ++i) {
        // Four significant digits padded to eight characters, so 82.5625 is written as "   82.56".
        std::snprintf(buf, sizeof buf, "%8.4g", static_cast<double>(v[static_cast<std::size_t>(i)]));
        line += buf;
        line += i + 1 < kParamCount ? "\t" : "\r\n";
      }
      out << line;
    }
    out << "Stop: 08.02.2024 10:00:00\r\n\r\n";
    return p;
  }();
  return path;
}

void BM_LoadWeekOfRecording(benchmark::State& state) {
  const std::string& path = WeekFile();
  const ParamNameSettings names{};
  // An untimed first load brings the file into the page cache, so the timed loads measure parsing
  // rather than the disk.
  LoadDataFile(path, names, nullptr);  // into the page cache
  double bytesPerPoint = 0;
  for (auto _ : state) {
    const DataFileLoad load = LoadDataFile(path, names, nullptr);
    // A failed load, or any line count other than kLines, ends the run with an error instead of
    // reporting a partial time.
    if (!load.data || load.data->PointCount() != kLines) {
      state.SkipWithError("the file did not load whole");
      return;
    }
    bytesPerPoint = static_cast<double>(load.data->BytesHeld()) / kLines;
  }
  state.counters["bytes_per_point"] = bytesPerPoint;
  state.counters["live_bytes_per_point"] = sizeof(HistoryPoint);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
// Each load is timed alone, one iteration in each of five repetitions.
BENCHMARK(BM_LoadWeekOfRecording)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
