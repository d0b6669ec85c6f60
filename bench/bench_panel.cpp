// The panel's refresh, once a second for hours: its cost per record, and the heap allocations
// it makes once warm (counted by replacing the global allocator), for an unchanged record and
// for a record whose every value changed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/doc/kolvat_doc.h"
#include "tests/support/doc_fixture.h"
#include "ui/views/dial_form_view.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace kolvat;

void Run(benchmark::State& state, bool changing) {
  test::DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  CDialFormView panel(doc);
  CurData a = doc.Current, b = doc.Current;
  f.link.ReadCurData(a);
  f.link.ReadCurData(b);
  b.PwmData = {1, 2, 3, 4, 5, 6};
  b.AvarState = 0xFFFF;
  b.RegTime = 7;
  b.WrkStart = 1;
  b.WorkRegNum = 3;
  panel.ShowCurData(a);
  panel.ShowCurData(b);
  long calls = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    panel.ShowCurData(changing && (calls & 1) ? b : a);
    ++calls;
  }
  state.counters["allocations_per_call"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(calls);
}

void BM_PanelShowUnchangedRecord(benchmark::State& state) { Run(state, false); }
void BM_PanelShowChangedRecord(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_PanelShowUnchangedRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelShowChangedRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
