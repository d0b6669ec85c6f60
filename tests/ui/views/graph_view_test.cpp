#include <QtTest>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/live_history.h"
#include "core/graph/graph_polyline.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/platform/qt_convert.h"
#include "ui/views/frame_services.h"
#include "ui/views/graph_view.h"

using kolvat::CGView;
using kolvat::Colour;
using kolvat::ScrollInfo;
using kolvat::Zoom;

namespace {

// The frame as the view sees it: the prompts and the two readout panes.
struct FakeFrame : kolvat::FrameServices {
  explicit FakeFrame(kolvat::UserInterface& prompts) : ui(prompts) {}
  kolvat::UserInterface& Prompts() override { return ui; }
  void ShowReadout(std::string_view x, std::string_view y) override {
    readoutX = std::string(x);
    readoutY = std::string(y);
  }
  kolvat::UserInterface& ui;
  std::string readoutX, readoutY;
};

constexpr Colour kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00C000, kGrid = 0x808080, kText = 0x800080;
constexpr int kCx = 400, kCy = 200;

// The view alone over a document whose twelve graphs are off, Y ranges 0 .. 100 shown whole,
// the X window the first 1000 of 10000 points; graphs are switched on one by one.
struct ViewRig : kolvat::test::DocFixture {
  FakeFrame frame{ui};
  std::unique_ptr<kolvat::LiveHistory> live;
  std::unique_ptr<CGView> view;
  int rebuilds = 0;

  // ratio: the device pixels per pixel the canvas is drawn for.
  explicit ViewRig(qreal ratio = 1.0) {
    kolvat::CKolvatDoc& d = MakeDoc();
    d.GridOn = 0;
    d.AutoScaleX = 0;
    d.AutoShiftX = 0;
    d.SampleDivisor = 1;
    d.SelGraph = 0;
    auto& g = d.Graphs;
    g.MaxNumPnt = 10000;
    g.HScrollLineSizeDiv = 10;
    g.HScrollInfo = ScrollInfo{28, 0x17, 0, 10000, 1000, 0, 0};
    g.GridColor = kGrid;
    g.TextColor = kText;
    for (int i = 0; i < kolvat::kGraphCount; ++i) {
      g.GraphShowStr[i] = {i % 8, 0};
      g.YMin[i] = 0.0;
      g.YMax[i] = 100.0;
      g.VScrollInfo[i] = ScrollInfo{28, 0x17, 0, 10000, 10000, 0, 0};
      g.VScrollLineSizeDiv[i] = 10;
      g.GraphColors[i] = 0x303030 + i;
      g.PenWidth[i] = 1;
    }
    live = std::make_unique<kolvat::LiveHistory>(d);
    view = std::make_unique<CGView>(d, *live, frame);
    QObject::connect(view.get(), &CGView::graphSelected, [this] { ++rebuilds; });
    view->OverridePixelRatio(ratio);
    view->setFixedSize(kCx + view->verticalScrollBar()->sizeHint().width(),
                       kCy + view->horizontalScrollBar()->sizeHint().height());
    view->show();
    QCoreApplication::processEvents();
  }
  kolvat::CKolvatDoc& Doc() { return *doc; }
  // Graph g on, drawing temperature `param` in colour c.
  void Show(int g, int param, Colour c) {
    Doc().Graphs.GraphShowStr[g] = {param, 1};
    Doc().Graphs.GraphColors[g] = c;
    view->RecreatePens();
  }
  void Add(const std::vector<float>& temperatures) {
    kolvat::HistoryPoint p;
    for (std::size_t i = 0; i < temperatures.size(); ++i) p.Temperature[i] = temperatures[i];
    QVERIFY(Doc().AppendPoint(p));
  }
  void Full() {
    view->Redraw();
    view->DrawPass();
  }
  QRgb At(int x, int y) const { return view->Canvas().pixel(x, y); }
  int Count(Colour c) const {
    const QRgb rgb = kolvat::ToQColor(c).rgb();
    int count = 0;
    const QImage& img = view->Canvas();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) count += img.pixel(x, y) == rgb;
    return count;
  }
  // Pixels of colour c's ink: c itself or, where text is antialiased, c blended with the white
  // background (every channel the same share of the way to white). Which blends a text leaves
  // depends on the font, so labels are counted this way rather than by their exact colour.
  int CountInk(Colour c) const {
    const QColor ink = kolvat::ToQColor(c);
    const int inks[] = {ink.red(), ink.green(), ink.blue()};
    int count = 0;
    const QImage& img = view->Canvas();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor p = img.pixelColor(x, y);
        if (p == Qt::white) continue;
        const int ps[] = {p.red(), p.green(), p.blue()};
        double lo = 1.0, hi = 0.0;
        for (int k = 0; k < 3; ++k) {
          if (inks[k] == 255) continue;
          const double share = static_cast<double>(ps[k] - inks[k]) / (255 - inks[k]);
          lo = std::min(lo, share), hi = std::max(hi, share);
        }
        count += lo >= -0.02 && hi <= 1.0 && hi - lo <= 0.1;
      }
    return count;
  }
  // Rows in which most pixels are the grid colour: the horizontal grid lines.
  std::vector<int> GridRows() const {
    const QRgb rgb = kolvat::ToQColor(kGrid).rgb();
    std::vector<int> rows;
    const QImage& img = view->Canvas();
    for (int y = 0; y < img.height(); ++y) {
      int n = 0;
      for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == rgb;
      if (n > img.width() / 2) rows.push_back(y);
    }
    return rows;
  }
  // Columns in which most pixels are the grid colour: the vertical grid lines.
  std::vector<int> GridColumns() const {
    const QRgb rgb = kolvat::ToQColor(kGrid).rgb();
    std::vector<int> columns;
    const QImage& img = view->Canvas();
    for (int x = 0; x < img.width(); ++x) {
      int n = 0;
      for (int y = 0; y < img.height(); ++y) n += img.pixel(x, y) == rgb;
      if (n > img.height() / 2) columns.push_back(x);
    }
    return columns;
  }
  int X(std::int64_t i) const { return static_cast<int>(static_cast<double>(i) * view->PlotWidth() / 1000.0); }
  static int Y(double v) { return static_cast<int>(kCy - v * kCy / 100.0); }
  QRgb Rgb(Colour c) const { return kolvat::ToQColor(c).rgb(); }
  // Pixel column x from the top: M the mark colour, R red, . background, ? anything else.
  QString Column(int x) const {
    QString column;
    for (int y = 0; y < kCy; ++y) {
      const QRgb c = At(x, y);
      column += c == Rgb(kMark) ? 'M' : c == Rgb(kRed) ? 'R' : c == 0xFFFFFFFFu ? '.' : '?';
    }
    return column;
  }
  static constexpr Colour kMark = 0x604020;
};

}  // namespace

class GraphViewTest : public QObject {
  Q_OBJECT
private slots:
  // Two graphs on the same line: the selected one lies on top; the marker sits beside the
  // newest point of the selected graph; a graph switched off leaves no pixel.
  void selectedGraphOnTopWithItsMarker() {
    ViewRig r;
    QCOMPARE(r.view->Canvas().size(), QSize(kCx, kCy));
    r.Show(0, 0, kRed);
    r.Show(1, 1, kBlue);
    r.Show(2, 2, kGreen);
    r.Doc().Graphs.GraphShowStr[2].Shown = 0;
    for (int i = 0; i < 100; ++i) r.Add({50.0f, 50.0f, 30.0f});
    r.Full();
    const int y = ViewRig::Y(50);
    // The line's own end pixel is left for the next segment, as a GDI line leaves it.
    for (int x = r.X(0); x < r.X(99); ++x) QCOMPARE(r.At(x, y), r.Rgb(kRed));
    QCOMPARE(r.Count(kGreen), 0);
    QCOMPARE(r.view->MarkerRect(), QRect(r.X(99) + 2, y - 2, 4, 4));
    for (int b = 0; b < 4; ++b)
      for (int a = 0; a < 4; ++a) QCOMPARE(r.At(r.X(99) + 2 + a, y - 2 + b), r.Rgb(kRed));
    QCOMPARE(r.view->accessibleDescription(), QStringLiteral("Выбран график 1: %1, последнее значение 50")
                                                  .arg(QString::fromStdString(r.Doc().Names.ParamName[0])));

    QVERIFY(r.view->SelectGraph(1));
    QCOMPARE(r.rebuilds, 1);
    r.view->DrawPass();
    for (int x = r.X(0); x < r.X(99); ++x) QCOMPARE(r.At(x, y), r.Rgb(kBlue));
    QCOMPARE(r.At(r.X(99) + 3, y - 1), r.Rgb(kBlue));
    QVERIFY(!r.view->SelectGraph(12));
    QVERIFY(r.view->SelectGraph(1));
    QCOMPARE(r.rebuilds, 1);
  }

  // A wide pen paints a crisp band as many pixels high as its width along a flat line; an
  // empty choice in the dialog (0) draws with 1. On a doubled screen the 1-pixel pen is one
  // device pixel, a hairline; a wider one keeps its width on the screen.
  void penWidthsPaintCrispBands_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QList<int>>("deviceWidths");  // for pen widths 0, 1, 2, 3, 5
    QTest::newRow("ratio 1") << 1.0 << QList<int>{1, 1, 2, 3, 5};
    QTest::newRow("ratio 2") << 2.0 << QList<int>{1, 1, 4, 6, 10};
  }
  void penWidthsPaintCrispBands() {
    QFETCH(qreal, ratio);
    QFETCH(QList<int>, deviceWidths);
    const int widths[] = {0, 1, 2, 3, 5};
    for (int k = 0; k < 5; ++k) {
      ViewRig r(ratio);
      r.Show(0, 0, kRed);
      r.Doc().Graphs.PenWidth[0] = widths[k];
      r.view->RecreatePens();
      for (int i = 0; i < 100; ++i) r.Add({50.0f});
      r.Full();
      const int w = deviceWidths[k], y = static_cast<int>(ViewRig::Y(50) * ratio);
      QString column, expected;
      for (int row = y - 6; row <= y + 6; ++row) {
        column += r.At(10, row) == r.Rgb(kRed) ? 'R' : r.At(10, row) == 0xFFFFFFFFu ? '.' : '?';
        expected += row >= y - w / 2 && row <= y + (w - 1) / 2 ? 'R' : '.';
      }
      QCOMPARE(column, expected);
    }
  }

  // Point by point, the incremental passes leave the same picture a full pass draws, the
  // marker having moved on with the newest point, however far apart the points stand: from 3
  // pixels a point on, a new segment runs through where the previous marker stood. The curves
  // keep apart: where they cross, a new segment of another graph lies over the selected graph's
  // older ones until the next full pass.
  void incrementalPassesAddUpToTheFullPicture_data() {
    QTest::addColumn<int>("pixelsPerPoint");
    QTest::addColumn<qreal>("ratio");
    for (qreal ratio : {1.0, 2.0})
      for (int p : {1, 3, 8}) QTest::addRow("%d px a point, ratio %g", p, ratio) << p << ratio;
  }
  void incrementalPassesAddUpToTheFullPicture() {
    QFETCH(int, pixelsPerPoint);
    QFETCH(qreal, ratio);
    ViewRig r(ratio);
    r.Show(0, 0, kRed);
    r.Show(3, 3, kBlue);
    r.Doc().SelGraph = 3;
    r.view->TakeVerticalState();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(5.0f, 45.0f);
    const auto add = [&] { r.Add({value(rng), 0, 0, 50.0f + value(rng)}); };
    add();
    add();
    r.Full();
    // The window is a tenth of MaxNumPnt points over the plot's width.
    const int maxNumPnt = static_cast<int>(std::lround(r.view->PlotWidth() * 10.0 / pixelsPerPoint));
    r.Doc().Graphs.MaxNumPnt = maxNumPnt;
    const double xscale = r.view->PlotWidth() * 10.0 / maxNumPnt;
    QVERIFY(std::abs(xscale - pixelsPerPoint) < 0.01);
    r.Full();
    QCOMPARE(r.Doc().GraphRedraw, 0);
    const int fullBefore = r.view->FullPasses();
    const int passes = std::min(300, maxNumPnt / 10 - 2);  // the newest point stays in the window
    for (int i = 0; i < passes; ++i) {
      add();
      r.view->NewPoint();
      r.view->DrawPass();
    }
    QCOMPARE(r.view->FullPasses(), fullBefore);
    QCOMPARE(r.view->IncrementalPasses(), passes);
    const QImage incremental = r.view->Canvas();
    r.Full();
    QCOMPARE(r.view->FullPasses(), fullBefore + 1);
    QCOMPARE(incremental, r.view->Canvas());
    QCOMPARE(r.view->MarkerRect().left(), static_cast<int>((passes + 1) * xscale) + 2);
  }

  // On a doubled screen the canvas holds device pixels, twice the viewport each way, and the
  // curves are drawn in them: a 1-pixel line is one device pixel wide and only of the pen's own
  // colour; each vertex lies in the device pixels of the pixel it has at ratio 1, so the
  // picture keeps its places. The grid lines keep their pixels, one device pixel wide, and the
  // labels are drawn at the device resolution rather than doubled.
  void drawsInDevicePixelsAtRatio2() {
    ViewRig one(1.0), two(2.0);
    for (ViewRig* r : {&one, &two}) {
      r->Show(0, 0, kRed);
      for (int i = 0; i < 100; ++i)
        r->Add({20.0f + 0.6f * static_cast<float>(i)});  // steeper than 1 device pixel a column
      for (int i = 0; i < 100; ++i) r->Add({80.0f});
      r->Full();
    }
    const QImage& canvas = two.view->Canvas();
    QCOMPARE(canvas.size(), QSize(2 * kCx, 2 * kCy));
    QCOMPARE(canvas.devicePixelRatio(), 2.0);
    QCOMPARE(two.view->PlotWidth(), one.view->PlotWidth());
    QCOMPARE(two.Count(kRed) + two.Count(0xFFFFFF), 4 * kCx * kCy);
    const auto redIn = [&](int x0, int y0, int x1, int y1) {  // red pixels of the rectangle, as (x, y)
      QList<QPoint> red;
      for (int y = std::max(y0, 0); y <= std::min(y1, canvas.height() - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, canvas.width() - 1); ++x)
          if (canvas.pixel(x, y) == two.Rgb(kRed)) red << QPoint(x, y);
      return red;
    };
    const auto deviceX = [&](int i) { return i * two.view->PlotWidth() * 2 / 1000; };
    // The ramp crosses device rows 83 .. 320 at 0.74 device pixels a point: one pixel a row.
    for (int y = 90; y <= 310; ++y) QVERIFY2(redIn(0, y, 2 * kCx, y).size() == 1, qPrintable(QString::number(y)));
    // The flat part at pixel row 40 covers device row 80 of its columns, one pixel high.
    const int flat = ViewRig::Y(80);
    for (int x = deviceX(100) + 1; x < deviceX(199); ++x)
      QVERIFY2(redIn(x, 0, x, 2 * kCy) == QList<QPoint>{QPoint(x, 2 * flat)}, qPrintable(QString::number(x)));
    // The marker: the same square in pixels, drawn beside the newest point's device pixel.
    QCOMPARE(two.view->MarkerRect(), one.view->MarkerRect());
    const QPoint newest(deviceX(199), 2 * flat);
    QCOMPARE(redIn(newest.x() + 1, 0, 2 * kCx, 2 * kCy).size(), 64);
    QCOMPARE(redIn(newest.x() + 4, newest.y() - 4, newest.x() + 11, newest.y() + 3).size(), 64);
    // Every red device pixel lies within a pixel of a red pixel at ratio 1, and the other way round.
    const auto near = [](const ViewRig& r, QPoint p, int scale) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) {
              const QPoint at((p.x() + dx) * scale + sx, (p.y() + dy) * scale + sy);
              if (r.view->Canvas().rect().contains(at) && r.view->Canvas().pixel(at) == r.Rgb(kRed)) return true;
            }
      return false;
    };
    for (const QPoint& p : redIn(0, 0, 2 * kCx, 2 * kCy))
      QVERIFY2(near(one, QPoint(p.x() / 2, p.y() / 2), 1), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    for (int y = 0; y < kCy; ++y)
      for (int x = 0; x < kCx; ++x)
        if (one.At(x, y) == one.Rgb(kRed))
          QVERIFY2(near(two, QPoint(x, y), 2), qPrintable(QString("%1,%2").arg(x).arg(y)));

    for (ViewRig* r : {&one, &two}) {
      r->view->ToggleGrid();
      r->view->DrawPass();
    }
    QCOMPARE(two.view->LabelMargin(), one.view->LabelMargin());
    std::vector<int> rows = one.GridRows(), columns = one.GridColumns();
    QVERIFY(!rows.empty() && !columns.empty());
    for (int& y : rows) y *= 2;
    for (int& x : columns) x *= 2;
    QCOMPARE(two.GridRows(), rows);
    QCOMPARE(two.GridColumns(), columns);
    // A label's ink drawn at ratio 1 and doubled would leave every aligned 2 x 2 block one colour.
    const QImage& labelled = two.view->Canvas();
    int mixed = 0;
    for (int y = 0; y + 1 < labelled.height(); y += 2)
      for (int x = 0; x + 1 < labelled.width(); x += 2) {
        const QRgb c = labelled.pixel(x, y);
        mixed += c != labelled.pixel(x + 1, y) || c != labelled.pixel(x, y + 1) || c != labelled.pixel(x + 1, y + 1);
      }
    QVERIFY(two.CountInk(kText) > 0);
    QVERIFY2(mixed > two.CountInk(kText) / 8, qPrintable(QString("%1 of %2").arg(mixed).arg(two.CountInk(kText))));
  }

  // Moved to a screen of another pixel ratio, the next paint finds that the canvas no longer
  // fits and draws everything again for the new ratio.
  void aNewPixelRatioRedrawsEverything() {
    ViewRig r;
    r.Show(0, 0, kRed);
    for (int i = 0; i < 100; ++i) r.Add({50.0f});
    r.Full();
    const int full = r.view->FullPasses();
    r.view->OverridePixelRatio(2.0);
    r.view->viewport()->repaint();
    QCOMPARE(r.view->FullPasses(), full + 1);
    QCOMPARE(r.view->Canvas().size(), QSize(2 * kCx, 2 * kCy));
    QCOMPARE(r.At(20, 2 * ViewRig::Y(50)), r.Rgb(kRed));
    r.view->OverridePixelRatio(0.0);  // the offscreen screen's own ratio, 1
    r.view->viewport()->repaint();
    QCOMPARE(r.view->FullPasses(), full + 2);
    QCOMPARE(r.view->Canvas().size(), QSize(kCx, kCy));
    QCOMPARE(r.At(20, ViewRig::Y(50)), r.Rgb(kRed));
  }

  // The X grid's vertical lines and labels, and the selected graph's Y grid, only with GridOn;
  // the selected graph switched off takes its Y grid with it.
  void gridFollowsGridOnAndTheSelectedGraph() {
    ViewRig r;
    r.Show(0, 0, kRed);
    for (int i = 0; i < 50; ++i) r.Add({20.0f + static_cast<float>(i)});
    r.Full();
    QCOMPARE(r.Count(kGrid), 0);
    QCOMPARE(r.CountInk(kText), 0);

    r.view->ToggleGrid();
    QCOMPARE(r.Doc().GridOn, 1);
    QCOMPARE(r.Doc().GraphRedraw, 1);
    r.view->DrawPass();
    // A margin for the Y labels narrows the plot: X lines at the multiples of 200 points.
    QVERIFY(r.view->LabelMargin() > 0);
    QCOMPARE(r.view->PlotWidth(), kCx - r.view->LabelMargin());
    for (int i : {200, 400, 600, 800}) QCOMPARE(r.At(r.X(i), 5), r.Rgb(kGrid));
    QVERIFY(r.CountInk(kText) > 0);
    QCOMPARE(r.GridRows(), (std::vector<int>{0, 40, 80, 120, 160}));  // 100, 80, .. 20; 0 is the edge below

    r.Doc().Graphs.GraphShowStr[0].Shown = 0;
    r.Full();
    QCOMPARE(r.GridRows(), std::vector<int>{});
    QCOMPARE(r.At(r.X(200), 5), r.Rgb(kGrid));
    QCOMPARE(r.Count(kRed), 0);
  }

  void zoomAndScrollChangeTheLiveStates() {
    struct Case {
      const char* name;
      std::function<void(CGView&)> act;
      int hPage, hPos, vPage, vPos;
    };
    const Case cases[] = {
        {"zoom X in", [](CGView& v) { v.ZoomXBy(Zoom::In); }, 500, 250, 1000, 9000},
        {"zoom X out", [](CGView& v) { v.ZoomXBy(Zoom::Out); }, 2000, 0, 1000, 9000},
        {"zoom Y in", [](CGView& v) { v.ZoomYBy(Zoom::In); }, 1000, 0, 500, 9250},
        {"zoom Y out", [](CGView& v) { v.ZoomYBy(Zoom::Out); }, 1000, 0, 2000, 8000},
        {"line right", [](CGView& v) { v.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
         1000, 100, 1000, 9000},
        {"page down", [](CGView& v) { v.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 1000,
         0, 1000, 9000},
        {"page up", [](CGView& v) { v.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); }, 1000,
         0, 1000, 8000},
    };
    for (const Case& c : cases) {
      ViewRig r;
      r.Doc().Graphs.VScrollInfo[0] = ScrollInfo{28, 0x17, 0, 10000, 1000, 9000, 0};
      r.view->TakeVerticalState();
      r.Doc().GraphRedraw = 0;
      c.act(*r.view);
      QVERIFY2(r.view->HState().nPage == c.hPage && r.view->HState().nPos == c.hPos, c.name);
      QVERIFY2(r.view->VState().nPage == c.vPage && r.view->VState().nPos == c.vPos, c.name);
      QVERIFY2(r.view->horizontalScrollBar()->value() == c.hPos, c.name);
      QVERIFY2(r.view->verticalScrollBar()->value() == c.vPos, c.name);
      QVERIFY2(r.view->verticalScrollBar()->pageStep() == c.vPage, c.name);
      QVERIFY2(r.Doc().Graphs.VScrollInfo[0] == r.view->VState(), c.name);
      QVERIFY2(r.Doc().GraphRedraw == 1, c.name);
    }
  }

  // Zooming X in stores the state; the graph settings and the next start read it from there.
  void zoomXStoresTheStateAndRedraws() {
    ViewRig r;
    r.view->ZoomXBy(Zoom::In);
    QCOMPARE(r.Doc().Graphs.HScrollInfo, r.view->HState());
    QCOMPARE(r.view->horizontalScrollBar()->pageStep(), 500);
  }

  // The readout at the corners of the plot, with two samples a point.
  void readoutAtTheEdges() {
    ViewRig r;
    r.Doc().SampleDivisor = 2;
    r.Doc().Graphs.VScrollInfo[0] = ScrollInfo{28, 0x17, 0, 10000, 1000, 9000, 0};
    r.view->TakeVerticalState();
    r.Show(0, 0, kRed);
    r.Add({1.0f});
    r.Add({2.0f});
    r.Full();
    QTest::mouseMove(r.view->viewport(), QPoint(0, kCy - 1));
    QCOMPARE(r.frame.readoutX, std::string("X=2"));
    QCOMPARE(r.frame.readoutY, std::string("Y=    0.05"));
    QTest::mouseMove(r.view->viewport(), QPoint(r.view->PlotWidth(), 0));
    QCOMPARE(r.frame.readoutX, std::string("X=2002"));  // point 1000, the first past the window
    QCOMPARE(r.frame.readoutY, std::string("Y=      10"));
  }

  // Dragging moves both windows with the mouse; with AutoScaleX only the vertical one.
  void dragFollowsTheMouse() {
    ViewRig r;
    r.Doc().Graphs.VScrollInfo[0] = ScrollInfo{28, 0x17, 0, 10000, 1000, 5000, 0};
    r.view->TakeVerticalState();
    r.view->ZoomXBy(Zoom::In);  // page 500 at 250
    QTest::mousePress(r.view->viewport(), Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseMove(r.view->viewport(), QPoint(160, 120));
    QCOMPARE(r.view->HState().nPos, 250 + 40 * 500 / kCx);
    QCOMPARE(r.view->VState().nPos, 5000 - 20 * 1000 / kCy);
    QTest::mouseRelease(r.view->viewport(), Qt::LeftButton, {}, QPoint(160, 120));
    QTest::mouseMove(r.view->viewport(), QPoint(100, 100));
    QCOMPARE(r.view->HState().nPos, 250 + 40 * 500 / kCx);

    r.Doc().AutoScaleX = 1;
    QTest::mousePress(r.view->viewport(), Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseMove(r.view->viewport(), QPoint(100, 110));
    QCOMPARE(r.view->HState().nPos, 250 + 40 * 500 / kCx);
    QCOMPARE(r.view->VState().nPos, 5000 - 20 * 1000 / kCy - 10 * 1000 / kCy);
  }

  // The right button picks the nearest shown curve; equal distances go to the lower number; a
  // switched-off graph is no candidate; one point picks nothing.
  void rightButtonPicksTheNearestCurve() {
    ViewRig r;
    r.Show(2, 2, kRed);
    r.Show(3, 3, kBlue);
    r.Show(4, 4, kGreen);
    r.Doc().Graphs.GraphShowStr[4].Shown = 0;
    r.Doc().SelGraph = 5;
    r.Add({0, 0, 75.0f, 25.0f, 50.0f});
    QTest::mouseClick(r.view->viewport(), Qt::RightButton, {}, QPoint(10, ViewRig::Y(50)));
    QCOMPARE(r.Doc().SelGraph, 5);
    r.Add({0, 0, 75.0f, 25.0f, 50.0f});
    QTest::mouseClick(r.view->viewport(), Qt::RightButton, {}, QPoint(10, ViewRig::Y(50)));
    QCOMPARE(r.Doc().SelGraph, 2);
    QCOMPARE(r.rebuilds, 1);
    QTest::mouseClick(r.view->viewport(), Qt::RightButton, {}, QPoint(10, ViewRig::Y(30)));
    QCOMPARE(r.Doc().SelGraph, 3);
  }

  // AutoScaleY fits the live vertical state to the window's values and asks before widening.
  void autoScaleYFitsTheSelectedGraph() {
    ViewRig r;
    r.Show(0, 0, kRed);
    for (int i = 0; i <= 10; ++i) r.Add({10.0f + static_cast<float>(i)});
    r.Doc().GraphRedraw = 0;
    r.view->AutoScaleSelectedY();
    QVERIFY(r.ui.questions.empty());
    QCOMPARE(r.view->VState().nPage, 1200);  // 9 .. 21 of 0 .. 100
    QCOMPARE(r.view->VState().nPos, 10000 - 1200 - 900);
    QCOMPARE(r.Doc().GraphRedraw, 1);

    r.Add({150.0f});
    r.ui.answers = {kolvat::UserInterface::Answer::Yes};
    r.view->AutoScaleSelectedY();
    QCOMPARE(r.ui.questions.size(), std::size_t{1});
    QCOMPARE(r.Doc().Graphs.YMax[0], 150.0 + 0.1 * 140.0);
  }

  // The automatic X rescale happens in the pass that finds the newest point past the window.
  void autoScaleXGrowsTheWindow() {
    ViewRig r;
    r.Doc().AutoScaleX = 1;
    r.Show(0, 0, kRed);
    for (int i = 0; i < 1001; ++i) r.Add({50.0f});
    r.Full();
    QCOMPARE(r.view->HState().nPage, 1251);
    QCOMPARE(r.view->HState().nPos, 0);
    QCOMPARE(r.Doc().GraphRedraw, 0);
    r.view->ToggleAutoShiftX();
    QCOMPARE(r.Doc().AutoShiftX, 1);
    int cleared = 0;
    QObject::connect(r.view.get(), &CGView::autoShiftCleared, [&cleared] { ++cleared; });
    r.view->ToggleAutoScaleX();
    QCOMPARE(r.Doc().AutoShiftX, 0);
    QCOMPARE(cleared, 1);
  }

  // 200,000 points of a random walk with spikes into 600 columns: the decimated polyline paints
  // what the polyline through every point paints. A 1-px line through the first, lowest,
  // highest and last value of a column covers the same pixels of that column, and the segments
  // between columns join the same points. A few pixels may still differ: the 1-px line leaves out
  // each segment's end pixel, and where the line through every point turns back at a pixel that
  // the short list only reaches as the end of a segment, that one pixel is left white.
  void decimatedPolylinePaintsWhatEveryPointPaints() {
    constexpr int kW = 600, kH = 400, kN = 200000;
    std::vector<double> values(kN);
    std::mt19937 rng(42);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_int_distribution<int> spike(0, 4999);
    double v = 0.0;
    for (double& x : values) {
      v += step(rng);
      x = spike(rng) == 0 ? v + (spike(rng) % 2 ? 150.0 : -150.0) : v;
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const kolvat::ValueAt value = [&values](std::int64_t i) { return values[static_cast<std::size_t>(i)]; };
    const kolvat::PlotMapping map{0, double{kW} / kN, *lo, (kH - 1) / (*hi - *lo), kH - 1};
    const auto draw = [&](const std::vector<kolvat::GraphPixel>& verts, int width) {
      QImage img(kW, kH, QImage::Format_RGB32);
      img.fill(Qt::white);
      QPolygon line;
      for (const kolvat::GraphPixel& p : verts) line << QPoint(p.x, p.y);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(Qt::black, width, Qt::SolidLine, width > 1 ? Qt::RoundCap : Qt::SquareCap,
                    width > 1 ? Qt::RoundJoin : Qt::MiterJoin));
      p.drawPolyline(line);
      return img;
    };
    const std::vector<kolvat::GraphPixel> fewer = kolvat::GraphVertices(value, 0, kN, map, kW);
    const std::vector<kolvat::GraphPixel> every = kolvat::EveryPointVertices(value, 0, kN, map);
    QVERIFY(fewer.size() <= 4u * kW);
    for (int width : {1, 2, 3, 5}) {
      const QImage a = draw(fewer, width);
      const QImage b = draw(every, width);
      int line = 0, differ = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          line += b.pixel(x, y) != QColor(Qt::white).rgb();
          differ += a.pixel(x, y) != b.pixel(x, y);
        }
      qInfo("pen width %d: %d of %d line pixels differ", width, differ, line);
      if (width == 1) QVERIFY2(differ * 1000 < line, qPrintable(QString::number(differ)));
    }
    // The view's own rasteriser paints every vertex but the last and each segment alike
    // wherever it lies, so there the two lists paint exactly the same pixels at every width.
    for (int width : {1, 2, 3, 5}) {
      QImage a(kW, kH, QImage::Format_RGB32), b(kW, kH, QImage::Format_RGB32);
      a.fill(Qt::white);
      b.fill(Qt::white);
      kolvat::DrawPolyline(kolvat::PixelsOf(a), fewer, qRgb(0, 0, 0), width);
      kolvat::DrawPolyline(kolvat::PixelsOf(b), every, qRgb(0, 0, 0), width);
      QVERIFY2(a == b, qPrintable(QString::number(width)));
      QVERIFY(a != draw({}, 1));
    }
  }

  // A logged command is a 1-px line of the mark colour on its point's column, under the curves,
  // wherever scrolling and zoom put that point; it comes with a full pass when its point
  // arrives, and is gone when switched off or with the history.
  void commandMarksStandOnTheirPoints() {
    ViewRig r;
    kolvat::test::TempDir dir;
    r.ui.fileChoices.push_back(dir.File("log.txt"));
    r.Doc().ToggleCommandLog();
    r.Doc().MonitoringOn = 1;
    r.Doc().Graphs.MarkColor = ViewRig::kMark;
    r.Show(0, 0, kRed);
    const auto addTo = [&r](std::int64_t n) {
      while (static_cast<std::int64_t>(r.Doc().HistorySize()) < n) r.Add({50.0f});
    };
    addTo(250);
    r.Doc().LogCommand("В блок передана команда \"Пуск\"");
    addTo(650);
    r.Doc().LogCommand("Команда сброса состояния аварий");
    addTo(750);
    r.Full();
    QCOMPARE(r.view->PlotWidth(), 370);
    // Rows 0 .. 199 of a column with a line: the curve's row 100 is red.
    const QString line = QString(100, 'M') + 'R' + QString(99, 'M');
    // Without a line, below the labels' row.
    const QString below = QString(80, '.') + 'R' + QString(99, '.');
    QCOMPARE(r.Column(92), line);   // point 250 at 0.37 px a point
    QCOMPARE(r.Column(240), line);  // point 650
    QCOMPARE(r.Column(91).mid(20), below);
    QCOMPARE(r.Column(277).mid(20).count('M'), 0);  // the newest point: no mark yet
    QVERIFY(r.CountInk(ViewRig::kMark) > 2 * 199);  // the labels

    // A command before the next point: the point brings a full pass and the mark.
    r.Doc().LogCommand("Переход на режим 3");
    r.view->NewPoint();
    r.view->DrawPass();
    QCOMPARE(r.Column(277).mid(20).count('M'), 0);
    const int full = r.view->FullPasses();
    addTo(751);
    r.view->NewPoint();
    r.view->DrawPass();
    QCOMPARE(r.view->FullPasses(), full + 1);
    QCOMPARE(r.Column(277).count('.'), 0);  // the newest point's own pixel is left out of the curve
    QVERIFY(r.Column(277).count('M') >= kCy - 1);

    // Zoomed in: points 250 .. 749 at 0.74 px a point.
    r.view->ZoomXBy(Zoom::In);
    r.view->DrawPass();
    QCOMPARE(r.Column(0), line);
    QCOMPARE(r.Column(296), line);
    QCOMPARE(r.Column(92).mid(20), below);
    r.view->ZoomXBy(Zoom::Out);
    r.view->DrawPass();
    QCOMPARE(r.view->HState().nPage, 1000);
    QCOMPARE(r.Column(92), line);

    // One page on: points 1000 .. 1999; point 1250 takes the column point 250 had.
    addTo(1250);
    r.Doc().LogCommand("В блок передана команда \"Стоп\"");
    addTo(2000);
    r.view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    r.view->DrawPass();
    QCOMPARE(r.view->HState().nPos, 1000);
    QCOMPARE(r.Column(92), line);
    QCOMPARE(r.Column(240).mid(20), below);
    QCOMPARE(r.Column(277).mid(20), below);

    r.view->ToggleMarks();
    r.view->DrawPass();
    QCOMPARE(r.Doc().MarksOn, 0);
    QCOMPARE(r.Count(ViewRig::kMark), 0);
    r.view->ToggleMarks();
    r.view->DrawPass();
    QCOMPARE(r.Column(92), line);

    r.Doc().MonitoringOn = 0;  // so the reset leaves no mark of its own
    r.Doc().ResetHistory();
    r.view->HistoryReset();
    addTo(2000);
    r.view->DrawPass();
    QCOMPARE(r.Count(ViewRig::kMark), 0);
    QCOMPARE(r.Column(92).mid(20), below);
  }
};

QTEST_MAIN(GraphViewTest)
#include "graph_view_test.moc"
