#pragma once

// The graph view over a document of twelve shown graphs, as the graph benchmarks draw it: a
// 1200 x 500 plot, 1-pixel pens, random walks or a column's temperatures.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/live_history.h"
#include "core/graph/graph_polyline.h"
#include "core/graph/graph_values.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"
#include "ui/platform/qt_convert.h"
#include "ui/views/frame_services.h"
#include "ui/views/graph_view.h"

namespace kolvat {

inline constexpr int kRigWidth = 1200, kRigHeight = 500;

using RigClock = std::chrono::steady_clock;

struct QuietFrame : FrameServices {
  test::FakeUi ui;
  UserInterface& Prompts() override { return ui; }
  void ShowReadout(std::string_view, std::string_view) override {}
};

// One pass that draws everything again.
inline double FullPassMsOf(CGView& view) {
  view.Redraw();
  const auto t0 = RigClock::now();
  view.DrawPass();
  return std::chrono::duration<double, std::milli>(RigClock::now() - t0).count();
}

// What the graphs show: random walks with spikes, whose band thickens as more points share a
// pixel column, or a column's temperatures: slow swings with 1/16-degree noise, a picture of
// about the same ink at any number of points.
enum class Signal { Walk, Column };

// A document holding `points` points of the signal, all twelve graphs shown with 1-pixel pens
// (the full pass's target is set for them), the X window standing for `window` points from 0,
// and the view over it, drawing for a screen of `ratio` device pixels a pixel.
struct GraphRig {
  GraphRig(std::size_t points, int window, Signal signal = Signal::Walk, qreal ratio = 1.0) {
    doc = rig.MakeDoc(settings);
    doc->GridOn = 1;
    doc->AutoScaleX = 0;
    doc->SelGraph = 0;
    GraphSettings& g = doc->Graphs;
    g.MaxNumPnt = window;
    g.HScrollInfo = ScrollInfo{28, 0x17, 0, 10000, 10000, 0, 0};
    for (int i = 0; i < kGraphCount; ++i) {
      g.GraphShowStr[i] = {i % 8, 1};
      g.YMin[i] = -200.0;
      g.YMax[i] = 200.0;
      g.VScrollInfo[i] = ScrollInfo{28, 0x17, 0, 10000, 10000, 0, 0};
      g.PenWidth[i] = 1;
    }
    std::mt19937 rng(1);
    std::normal_distribution<float> step(0.0f, 1.0f);
    std::uniform_int_distribution<int> spike(0, 999);
    HistoryPoint p;
    std::uniform_int_distribution<int> noise(-1, 1);
    for (std::size_t n = 0; n < points; ++n) {
      if (signal == Signal::Walk) {
        for (float& t : p.Temperature) t = std::clamp(t + step(rng), -150.0f, 150.0f);
        p.Temperature[0] += spike(rng) == 0 ? 40.0f : 0.0f;
      } else {
        // Swings over the whole window, whatever its length; each sensor a little apart.
        const double phase = 6.283185307 * static_cast<double>(n) / static_cast<double>(window);
        for (std::size_t k = 0; k < p.Temperature.size(); ++k)
          p.Temperature[k] =
              std::round(16.0f * static_cast<float>(20.0 * k - 70.0 + 30.0 * std::sin(phase + k))) / 16.0f +
              static_cast<float>(noise(rng)) / 16.0f;
      }
      doc->AppendPoint(p);
    }
    last = p;
    live = std::make_unique<LiveHistory>(*doc);
    view = std::make_unique<CGView>(*doc, *live, frame);
    view->OverridePixelRatio(ratio);
    view->show();
    view->setFixedSize(kRigWidth + view->verticalScrollBar()->sizeHint().width(),
                       kRigHeight + view->horizontalScrollBar()->sizeHint().height());
    QCoreApplication::processEvents();
    view->RecreatePens();
    FullPassMs();  // the block extremes catch up with the history once
  }
  double FullPassMs() { return FullPassMsOf(*view); }
  double NewPointUs() {
    last.Temperature[0] += 1.0f;
    doc->AppendPoint(last);
    view->NewPoint();
    const auto t0 = RigClock::now();
    view->DrawPass();
    return std::chrono::duration<double, std::micro>(RigClock::now() - t0).count();
  }
  // The same twelve graphs drawn through every point of the window by the view's rasteriser.
  double EveryPointMs() {
    QImage canvas(view->Canvas().size(), QImage::Format_RGB32);
    const auto t0 = RigClock::now();
    canvas.fill(Qt::white);
    const std::int64_t n = static_cast<std::int64_t>(doc->HistorySize());
    const PassGeometry geometry =
        PassGeometryFor(doc->Graphs.HScrollInfo, doc->Graphs.MaxNumPnt, n, canvas.width(), view->LabelMargin());
    for (int g = 0; g < kGraphCount; ++g) {
      const YInterval y = VisibleInterval(doc->Graphs.VScrollInfo[g], doc->Graphs.YMin[g], doc->Graphs.YMax[g]);
      const PlotMapping map{0, geometry.xscale, y.lo, YScale(canvas.height(), y), canvas.height()};
      const std::vector<GraphPixel> verts =
          EveryPointVertices(HistoryValues(doc->Points(), g % 8), 0, geometry.window.end, map);
      DrawPolyline(PixelsOf(canvas), verts, ToQColor(doc->Graphs.GraphColors[g]).rgb(),
                   PenWidthFor(doc->Graphs.PenWidth[g]));
    }
    return std::chrono::duration<double, std::milli>(RigClock::now() - t0).count();
  }

  // The pass's twelve polylines laid down by the view's rasteriser or by a painter's 1-pixel pen.
  double LinesMs(bool painter) {
    VerticesMs();
    QImage canvas(view->Canvas().size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    const auto t0 = RigClock::now();
    if (painter) {
      QPainter p(&canvas);
      for (int g = 0; g < kGraphCount; ++g) {
        QPolygon line;
        for (const GraphPixel& v : jobs[static_cast<std::size_t>(g)].vertices) line << QPoint(v.x, v.y);
        p.setPen(QPen(ToQColor(doc->Graphs.GraphColors[g]), 1));
        p.drawPolyline(line);
      }
    } else {
      const PixelBuffer pixels = PixelsOf(canvas);
      for (int g = 0; g < kGraphCount; ++g)
        DrawPolyline(pixels, jobs[static_cast<std::size_t>(g)].vertices, ToQColor(doc->Graphs.GraphColors[g]).rgb(), 1);
    }
    return std::chrono::duration<double, std::milli>(RigClock::now() - t0).count();
  }

  // The pass's first stage alone: the twelve polylines, through block extremes of their own.
  double VerticesMs() {
    const std::int64_t n = static_cast<std::int64_t>(doc->HistorySize());
    values.clear();
    for (int g = 0; g < kGraphCount; ++g) values.push_back(HistoryValues(doc->Points(), g % 8));
    if (blocks.empty()) {
      blocks.resize(kGraphCount);
      for (int g = 0; g < kGraphCount; ++g) blocks[g].Update(values[g], n, g % 8);
    }
    const auto t0 = RigClock::now();
    const int cy = view->Canvas().height();
    const PassGeometry geometry =
        PassGeometryFor(doc->Graphs.HScrollInfo, doc->Graphs.MaxNumPnt, n, view->Canvas().width(), view->LabelMargin());
    jobs.clear();
    for (int g = 0; g < kGraphCount; ++g) {
      const YInterval y = VisibleInterval(doc->Graphs.VScrollInfo[g], doc->Graphs.YMin[g], doc->Graphs.YMax[g]);
      jobs.push_back({&values[g], &blocks[g], PlotMapping{0, geometry.xscale, y.lo, YScale(cy, y), cy}, {}});
    }
    GraphVerticesOfAll(jobs, 0, geometry.window.end, geometry.plotWidth);
    benchmark::DoNotOptimize(jobs.data());
    return std::chrono::duration<double, std::milli>(RigClock::now() - t0).count();
  }
  // The pixels of the canvas the curves and the grid cover.
  int InkPixels() const {
    const QImage& c = view->Canvas();
    int ink = 0;
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) ink += c.pixel(x, y) != QColor(Qt::white).rgb();
    return ink;
  }

  test::DocRig rig;
  test::MemorySettings settings;
  std::unique_ptr<CKolvatDoc> doc;
  std::vector<BlockExtremes> blocks;
  std::vector<ValueAt> values;
  std::vector<PolylineJob> jobs;  // the last VerticesMs's
  QuietFrame frame;
  std::unique_ptr<LiveHistory> live;
  std::unique_ptr<CGView> view;
  HistoryPoint last;
};

}  // namespace kolvat
