// The graph view's full pass beside QCustomPlot's replot on the same data: twelve graphs on a
// 1200 x 500 plot with 1-pixel pens, random walks of 10^4 and 10^6 points and a column's
// temperatures of 10^6, everything drawn again each time. The two take turns in every round, so
// that a busy machine slows both alike; bench/report.sh prints the ratios.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/graph_rig.h"
#include "core/doc/live_history.h"

namespace {

using namespace kolvat;
using Clock = std::chrono::steady_clock;

// QCustomPlot at its fastest for this picture: its own decimation (adaptive sampling, on by
// default), fast polylines, cached tick labels, no antialiasing; one Y axis over the rig's range
// (every graph of the rig shows -200 .. 200).
struct PeerPlot {
  explicit PeerPlot(const GraphRig& rig) {
    plot.setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    plot.setNotAntialiasedElements(QCP::aeAll);
    const std::int64_t n = static_cast<std::int64_t>(rig.doc->HistorySize());
    for (int g = 0; g < kGraphCount; ++g) {
      QCPGraph* graph = plot.addGraph();
      graph->setPen(QPen(ToQColor(rig.doc->Graphs.GraphColors[g]), 1));
      graph->setAdaptiveSampling(true);
      const ValueAt value = HistoryValues(rig.doc->Points(), g % 8);
      QVector<QCPGraphData> data(n);
      for (std::int64_t i = 0; i < n; ++i) data[i] = QCPGraphData(static_cast<double>(i), value(i));
      graph->data()->set(data, true);
    }
    plot.xAxis->setRange(0, static_cast<double>(rig.doc->Graphs.MaxNumPnt));
    plot.yAxis->setRange(-200.0, 200.0);
    plot.xAxis->grid()->setVisible(true);
    plot.yAxis->grid()->setVisible(true);
    plot.setFixedSize(kRigWidth, kRigHeight);
    plot.show();
    QCoreApplication::processEvents();
    ReplotMs();  // its first replot lays out the axes and fills the label cache
  }
  // Replotted into its buffer, the widget's repaint left queued, as the graph view's pass draws
  // into its canvas.
  double ReplotMs() {
    const auto t0 = Clock::now();
    plot.replot(QCustomPlot::rpQueuedRefresh);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  QCustomPlot plot;
};

void PeerCase(benchmark::State& state, std::size_t points, Signal signal, const char* name) {
  GraphRig rig(points, static_cast<int>(points), signal);
  PeerPlot peer(rig);
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    ours.push_back(rig.FullPassMs());
    theirs.push_back(peer.ReplotMs());
  }
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  const double oursMin = ours.front(), oursMedian = ours[ours.size() / 2];
  const double theirsMin = theirs.front(), theirsMedian = theirs[theirs.size() / 2];
  state.counters["kolvat_min_ms"] = oursMin;
  state.counters["kolvat_median_ms"] = oursMedian;
  state.counters["qcustomplot_min_ms"] = theirsMin;
  state.counters["qcustomplot_median_ms"] = theirsMedian;
  state.counters["ratio_min"] = theirsMin / oursMin;
  state.counters["ratio_median"] = theirsMedian / oursMedian;
  std::printf("%s: Kolvat1 %.2f / %.2f ms, QCustomPlot %.2f / %.2f ms (min / median): x%.1f / x%.1f\n", name, oursMin,
              oursMedian, theirsMin, theirsMedian, theirsMin / oursMin, theirsMedian / oursMedian);
}

void BM_PeerWalks10k(benchmark::State& state) { PeerCase(state, 10000, Signal::Walk, "random walks 10^4"); }
void BM_PeerWalks1M(benchmark::State& state) { PeerCase(state, 1000000, Signal::Walk, "random walks 10^6"); }
void BM_PeerColumn1M(benchmark::State& state) { PeerCase(state, 1000000, Signal::Column, "model temperatures 10^6"); }
BENCHMARK(BM_PeerWalks10k)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerWalks1M)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerColumn1M)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
