// The graph view's drawing passes on a 1200 x 500 canvas with twelve shown graphs: a full pass
// must cost about the same with 10,000 and with 1,000,000 points in the window (it draws a few
// vertices per pixel column), and a new point's pass the same at 1,000 and 1,000,000 points.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/graph_rig.h"
#include "core/doc/data_file_reader.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/live_history.h"
#include "core/doc/table_settings.h"
#include "core/graph/graph_captions.h"
#include "core/graph/graph_polyline.h"
#include "core/graph/graph_values.h"
#include "core/graph/recorded_view.h"
#include "core/text/cp1251.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"
#include "ui/platform/qt_convert.h"
#include "ui/views/frame_services.h"
#include "ui/views/graph_hover_box.h"
#include "ui/views/graph_view.h"

namespace {

using namespace kolvat;
using Clock = std::chrono::steady_clock;

constexpr int kHeight = kRigHeight;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void FullPassSmallVsLarge(benchmark::State& state, Signal signal) {
  GraphRig small(10000, 10000, signal);
  GraphRig large(1000000, 1000000, signal);
  std::vector<double> smallMs, largeMs, everyMs;
  for (auto _ : state) {
    smallMs.push_back(small.FullPassMs());
    largeMs.push_back(large.FullPassMs());
  }
  std::vector<double> smallVerticesMs, largeVerticesMs;
  for (int i = 0; i < 20; ++i) {
    smallVerticesMs.push_back(small.VerticesMs());
    largeVerticesMs.push_back(large.VerticesMs());
  }
  const int smallInk = small.InkPixels(), largeInk = large.InkPixels();
  for (int i = 0; i < 3; ++i) everyMs.push_back(large.EveryPointMs());
  std::vector<double> rasterMs, painterMs;
  for (int i = 0; i < 20; ++i) {
    rasterMs.push_back(large.LinesMs(false));
    painterMs.push_back(large.LinesMs(true));
  }
  state.counters["lines_raster_1M_ms"] = Median(rasterMs);
  state.counters["lines_painter_1M_ms"] = Median(painterMs);
  state.counters["full_10k_ms"] = Median(smallMs);
  state.counters["full_1M_ms"] = Median(largeMs);
  state.counters["ratio_1M_to_10k"] = Median(largeMs) / Median(smallMs);
  state.counters["vertices_10k_ms"] = Median(smallVerticesMs);
  state.counters["vertices_1M_ms"] = Median(largeVerticesMs);
  state.counters["ink_10k_px"] = smallInk;
  state.counters["ink_1M_px"] = largeInk;
  state.counters["every_point_1M_ms"] = Median(everyMs);
  state.counters["every_point_to_full"] = Median(everyMs) / Median(largeMs);
  // Memory per point of the large history with its twelve graphs' block extremes.
  const double n = static_cast<double>(large.doc->HistorySize());
  state.counters["history_bytes_per_point"] = static_cast<double>(large.doc->Points().BytesHeld()) / n;
  state.counters["blocks_bytes_per_point"] = static_cast<double>(large.view->BlockBytes()) / n;
  std::printf("%s: full pass: 10k %.2f ms, 1M %.2f ms (ratio %.2f); every segment at 1M %.1f ms (%.0fx)\n",
              signal == Signal::Walk ? "random walks" : "column temperatures", Median(smallMs), Median(largeMs),
              Median(largeMs) / Median(smallMs), Median(everyMs), Median(everyMs) / Median(largeMs));
  std::printf("of which the polylines: 10k %.2f ms, 1M %.2f ms (ratio %.2f); ink 10k %d px, 1M %d px (%.2fx)\n",
              Median(smallVerticesMs), Median(largeVerticesMs), Median(largeVerticesMs) / Median(smallVerticesMs),
              smallInk, largeInk, static_cast<double>(largeInk) / smallInk);
}
void BM_FullPass10kVs1M(benchmark::State& state) { FullPassSmallVsLarge(state, Signal::Walk); }
void BM_FullPassColumn10kVs1M(benchmark::State& state) { FullPassSmallVsLarge(state, Signal::Column); }
BENCHMARK(BM_FullPass10kVs1M)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassColumn10kVs1M)->Iterations(20)->Unit(benchmark::kMillisecond);

// On a doubled screen the canvas has four times the pixels and the polylines twice the columns.
void BM_FullPassScale1Vs2(benchmark::State& state) {
  GraphRig one(1000000, 1000000, Signal::Walk, 1.0);
  GraphRig two(1000000, 1000000, Signal::Walk, 2.0);
  std::vector<double> oneMs, twoMs;
  for (auto _ : state) {
    oneMs.push_back(one.FullPassMs());
    twoMs.push_back(two.FullPassMs());
  }
  state.counters["full_1M_scale1_ms"] = Median(oneMs);
  state.counters["full_1M_scale2_ms"] = Median(twoMs);
  state.counters["ratio_scale2_to_1"] = Median(twoMs) / Median(oneMs);
  std::printf("full pass at 1M: scale 1 %.2f ms, scale 2 %.2f ms (ratio %.2f)\n", Median(oneMs), Median(twoMs),
              Median(twoMs) / Median(oneMs));
}
BENCHMARK(BM_FullPassScale1Vs2)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_NewPoint1kVs1M(benchmark::State& state) {
  // The window stands for 2,000,000 points, so both histories keep their newest point in it.
  GraphRig small(1000, 2000000);
  GraphRig large(1000000, 2000000);
  std::vector<double> smallUs, largeUs;
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      smallUs.push_back(small.NewPointUs());
      largeUs.push_back(large.NewPointUs());
    }
  }
  state.counters["new_point_1k_us"] = Median(smallUs);
  state.counters["new_point_1M_us"] = Median(largeUs);
  state.counters["ratio_1M_to_1k"] = Median(largeUs) / Median(smallUs);
  std::printf("new point: 1k %.1f us, 1M %.1f us (ratio %.2f)\n", Median(smallUs), Median(largeUs),
              Median(largeUs) / Median(smallUs));
}
BENCHMARK(BM_NewPoint1kVs1M)->Iterations(5)->Unit(benchmark::kMillisecond);

// A recorded file's viewer draws the same twelve graphs over the same 600,000 points (a week) as
// the live view: its full pass, and so its scrolling, should cost the same.
void BM_ViewerFullPassVsLive(benchmark::State& state) {
  constexpr std::size_t kWeek = 600000;
  GraphRig live(kWeek, static_cast<int>(kWeek));
  std::string bytes = "Start: 15.12.2026 08:00:00\r\nTime";
  for (int p = 0; p < 8; ++p) bytes += "\t" + Utf8ToCp1251(live.doc->Names.ParamName[static_cast<std::size_t>(p)]);
  bytes += "\r\n";
  for (std::size_t i = 0; i < kWeek; ++i) {
    const HistoryPoint& point = live.doc->PointAt(i);
    bytes += TableTimeText(point.Time);
    for (int p = 0; p < 8; ++p) bytes += "\t" + TableValueText(p, point);
    bytes += "\r\n";
  }
  DataFileLoad load = LoadDataBytes(bytes, "week.txt", live.doc->Names);
  if (!load.data) {
    state.SkipWithError(load.error.c_str());
    return;
  }
  GraphViewState viewerState = RecordedViewState(*live.doc, *load.data);
  CGView viewer(viewerState, *load.data, live.frame);
  viewer.setFixedSize(live.view->size());
  viewer.show();
  QCoreApplication::processEvents();
  FullPassMsOf(viewer);  // the block extremes catch up with the file once
  std::vector<double> liveMs, viewerMs;
  for (auto _ : state) {
    liveMs.push_back(live.FullPassMs());
    viewerMs.push_back(FullPassMsOf(viewer));
  }
  state.counters["live_600k_ms"] = Median(liveMs);
  state.counters["viewer_600k_ms"] = Median(viewerMs);
  state.counters["viewer_to_live"] = Median(viewerMs) / Median(liveMs);
  std::printf("full pass over a week: live %.2f ms, viewer %.2f ms (ratio %.2f)\n", Median(liveMs), Median(viewerMs),
              Median(viewerMs) / Median(liveMs));
}
BENCHMARK(BM_ViewerFullPassVsLive)->Iterations(20)->Unit(benchmark::kMillisecond);

// The box of values under the mouse follows it at 60 Hz over a week of history and more: the
// box's content for twelve graphs at the point under the mouse, then the whole step of a mouse
// move (content, placing the box) and one repaint of what the move changed (the canvas blitted
// where the box was, the box itself), at 10^3 and 10^6 points.
void BM_HoverAt1kVs1M(benchmark::State& state) {
  GraphRig small(1000, 1000);
  GraphRig large(1000000, 1000000);
  struct Figures {
    std::vector<double> box, move, repaint;
  };
  const auto measure = [](GraphRig& rig, Figures& f, int step) {
    CGView& view = *rig.view;
    const int x = 40 + step * 7 % (view.PlotWidth() - 80);
    const int y = 60 + step * 3 % (kHeight - 120);
    const std::vector<CaptionGraph> graphs = view.ShownGraphs();
    auto t0 = Clock::now();
    const std::optional<HoverBox> box = HoverBoxAt(rig.doc->Graphs.HScrollInfo, rig.doc->Graphs.MaxNumPnt, x,
                                                   view.PlotWidth(), view.Source().PointCount(), graphs,
                                                   [&view](std::int64_t i) { return view.Source().TimeOfDayAt(i); });
    f.box.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    benchmark::DoNotOptimize(box);
    t0 = Clock::now();
    view.HoverAt(QPoint(x, y), true);
    f.move.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    t0 = Clock::now();
    view.viewport()->repaint();
    f.repaint.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    if (view.HoverOverlay().isHidden()) std::abort();  // every step shows a box
  };
  Figures s, l;
  int step = 0;
  for (auto _ : state) {
    measure(small, s, step);
    measure(large, l, step);
    ++step;
  }
  state.counters["box_1k_us"] = Median(s.box);
  state.counters["box_1M_us"] = Median(l.box);
  state.counters["move_1k_us"] = Median(s.move);
  state.counters["move_1M_us"] = Median(l.move);
  state.counters["repaint_1k_us"] = Median(s.repaint);
  state.counters["repaint_1M_us"] = Median(l.repaint);
  std::printf("hover at 10^3 / 10^6 points: box %.1f / %.1f us, mouse move %.1f / %.1f us, repaint %.1f / %.1f us\n",
              Median(s.box), Median(l.box), Median(s.move), Median(l.move), Median(s.repaint), Median(l.repaint));
}
BENCHMARK(BM_HoverAt1kVs1M)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
