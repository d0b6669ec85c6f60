/*
 * Times single steps of the controller link: reading current data straight from the built-in
 * controller model, the same read through HRD over an idle port, and encoding and decoding one
 * FactoryRegim(3) record.
 */
#include <benchmark/benchmark.h>

#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/link/records.h"
#include "core/link/serial_port.h"
#include "tests/support/doc_fakes.h"

namespace kolvat {
namespace {

// One acquisition read: a model step and the copy of the current data.
void BM_ModelReadCurData(benchmark::State& state) {
  ControllerModel model;
  CurData d;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model.ReadCurData(d));
    // Marking d as used keeps the copy into it from being optimised away.
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_ModelReadCurData);

// Same read through HRD, so comparing it with the model's read shows what HRD adds.
void BM_LinkReadCurData(benchmark::State& state) {
  test::IdlePort idle;
  ControllerModel model;
  HRD link(idle.port, model);
  CurData d;
  for (auto _ : state) {
    benchmark::DoNotOptimize(link.ReadCurData(d));
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_LinkReadCurData);

void BM_EncodeRegimData(benchmark::State& state) {
  const RegimData r = FactoryRegim(3);
  for (auto _ : state) {
    RegimDataBytes b = Encode(r);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_EncodeRegimData);

void BM_DecodeRegimData(benchmark::State& state) {
  // Encoded once before the loop, so only the decode is timed.
  const RegimDataBytes b = Encode(FactoryRegim(3));
  for (auto _ : state) {
    RegimData r = DecodeRegimData(b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_DecodeRegimData);

}  // namespace
}  // namespace kolvat

BENCHMARK_MAIN();
