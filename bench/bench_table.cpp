// The data table over a short and a long history: adding a row (with the scroll to the end and
// the paint that follows) must cost the same at 1,000 and at 1,000,000 rows, and the table must
// hold next to nothing per row beyond the history's own 72 bytes (counted by replacing the
// global allocator). The Accessible variants run the same with a screen reader reading every new
// row through the table's accessible interface.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/live_history.h"
#include "tests/support/doc_fixture.h"
#include "ui/views/table_view.h"

namespace {
std::atomic<long long> liveBytes{0};
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) {
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  if (p) liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace kolvat;

struct TableRig {
  TableRig(std::size_t rows, bool withReader) : reader(withReader) {
    doc = &f.MakeDoc();
    HistoryPoint p;
    for (std::size_t i = 0; i < rows; ++i) {
      p.Time = static_cast<std::uint32_t>(i);
      p.Temperature[1] = static_cast<float>(i % 1000) * 0.0625f;
      doc->AppendPoint(p);
    }
    live = std::make_unique<LiveHistory>(*doc);
    table = std::make_unique<CMListView>(*live);
    table->resize(560, 220);
    table->show();
    AddRow();
    QApplication::processEvents();
  }
  // A screen reader following the table asks, for every new row, the row count and the new
  // row's first cell (the bridge to it is not there offscreen, so its part is played here).
  void AddRow() {
    table->AddRow(true);
    if (!reader) return;
    QAccessibleTableInterface* read = QAccessible::queryAccessibleInterface(table.get())->tableInterface();
    if (QAccessibleInterface* cell = read->cellAt(read->rowCount() - 1, 0))
      cellsRead += cell->text(QAccessible::Name).size();
  }
  // One accumulated point: the row, the scroll to it and the paint, as the tick does them.
  double TimedAddUs(bool paint) {
    HistoryPoint p = doc->PointAt(doc->HistorySize() - 1);
    ++p.Time;
    doc->AppendPoint(p);
    const auto t0 = std::chrono::steady_clock::now();
    AddRow();
    if (paint) table->viewport()->repaint();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  bool reader = false;
  long long cellsRead = 0;
  test::DocFixture f;
  CKolvatDoc* doc = nullptr;
  std::unique_ptr<LiveHistory> live;
  std::unique_ptr<CMListView> table;
};

void Compare(benchmark::State& state, bool paint, bool reader) {
  TableRig shortTable(1000, reader);
  TableRig fullTable(1000000, reader);
  constexpr int kRows = 1000;
  std::vector<double> shortUs, fullUs;
  for (auto _ : state) {
    shortUs.clear();
    fullUs.clear();
    for (int i = 0; i < kRows; ++i) {
      shortUs.push_back(shortTable.TimedAddUs(paint));
      fullUs.push_back(fullTable.TimedAddUs(paint));
    }
  }
  std::sort(shortUs.begin(), shortUs.end());
  std::sort(fullUs.begin(), fullUs.end());
  state.counters["short_median_us"] = shortUs[kRows / 2];
  state.counters["full_median_us"] = fullUs[kRows / 2];
  state.counters["median_ratio"] = fullUs[kRows / 2] / shortUs[kRows / 2];
  state.counters["p90_ratio"] = fullUs[kRows * 9 / 10] / shortUs[kRows * 9 / 10];
}

void BM_TableAddRowShortVsFull(benchmark::State& state) { Compare(state, false, false); }
void BM_TableAddRowAndPaintShortVsFull(benchmark::State& state) { Compare(state, true, false); }
void BM_TableAddRowAccessibleShortVsFull(benchmark::State& state) { Compare(state, false, true); }
void BM_TableAddRowAndPaintAccessibleShortVsFull(benchmark::State& state) { Compare(state, true, true); }
BENCHMARK(BM_TableAddRowShortVsFull)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableAddRowAndPaintShortVsFull)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableAddRowAccessibleShortVsFull)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableAddRowAndPaintAccessibleShortVsFull)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Heap held per row over 200,000 points appended one by one, with and without the table adding
// its row for each: the difference is what the table holds per row.
long long HeldAfterPoints(bool withTable, bool reader) {
  TableRig rig(0, reader);
  constexpr int kRows = 200000;
  const long long before = liveBytes.load();
  HistoryPoint p;
  for (int i = 0; i < kRows; ++i) {
    p.Time = static_cast<std::uint32_t>(i);
    rig.doc->AppendPoint(p);
    if (withTable) rig.AddRow();
  }
  QApplication::processEvents();
  return liveBytes.load() - before;
}

void BM_TableBytesPerRow(benchmark::State& state) {
  constexpr double kRows = 200000;
  for (auto _ : state) {
    const long long history = HeldAfterPoints(false, false);
    const long long both = HeldAfterPoints(true, false);
    const long long read = HeldAfterPoints(true, true);
    state.counters["history_bytes_per_row"] = static_cast<double>(history) / kRows;
    state.counters["table_bytes_per_row"] = static_cast<double>(both - history) / kRows;
    state.counters["accessible_table_bytes_per_row"] = static_cast<double>(read - history) / kRows;
  }
}
BENCHMARK(BM_TableBytesPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
