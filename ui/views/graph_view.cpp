#include "ui/views/graph_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStaticText>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/doc/history_source.h"
#include "core/doc/settings_store.h"
#include "core/graph/graph_axes.h"
#include "core/graph/graph_marks.h"
#include "core/graph/graph_polyline.h"
#include "core/graph/graph_selector.h"
#include "core/graph/graph_values.h"
#include "ui/platform/qt_convert.h"
#include "ui/views/frame_services.h"
#include "ui/views/graph_hover_box.h"

namespace kolvat {

namespace {

const QColor kBackground = Qt::white;

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

ScrollRequest RequestOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollRequest::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollRequest::LineDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollRequest::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollRequest::PageDown;
    case QAbstractSlider::SliderMove: return ScrollRequest::ThumbTrack;
    default: return ScrollRequest::Other;
  }
}

}  // namespace

// QImage::bits() detaches a shared image: taken once, the pointer serves every segment of a pass.
PixelBuffer PixelsOf(QImage& image) {
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return {};
  return {reinterpret_cast<std::uint32_t*>(image.bits()),
          image.bytesPerLine() / static_cast<std::int64_t>(sizeof(QRgb)), image.width(), image.height()};
}

CGView::CGView(GraphViewState& state, const HistorySource& source, FrameServices& frame, QWidget* parent)
    : QAbstractScrollArea(parent), state_(state), source_(source), frame_(frame) {
  setObjectName(QStringLiteral("GraphView"));
  setAccessibleName(QStringLiteral("Графики"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::CrossCursor);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  labelFont_ = QFont(QStringLiteral("Arial"));
  labelFont_.setPointSize(8);

  hoverBox_ = new GraphHoverBox(viewport());

  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnBarAction(Qt::Horizontal, action); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnBarAction(Qt::Vertical, action); });

  // Every start shows the beginning of the history.
  state_.Graphs.HScrollInfo.nPos = 0;
  SetHBar(state_.Graphs.HScrollInfo);
  TakeVerticalState();
  state_.GraphRedraw = 1;
  RecreatePens();
}

CGView::~CGView() = default;

void CGView::SetHBar(const ScrollInfo& s) {
  h_ = s;
  QScrollBar* bar = horizontalScrollBar();
  const std::int64_t page = std::max<std::int64_t>(0, s.nPage);
  const int lineDiv = state_.Graphs.HScrollLineSizeDiv < 1 ? 10 : state_.Graphs.HScrollLineSizeDiv;
  bar->setRange(s.nMin, std::max(s.nMin, Clamp32(std::int64_t{s.nMax} - page)));
  bar->setPageStep(Clamp32(page));
  bar->setSingleStep(std::max(1, Clamp32(page / lineDiv)));
  bar->setValue(s.nPos);
}

void CGView::SetVBar(const ScrollInfo& s) {
  v_ = s;
  QScrollBar* bar = verticalScrollBar();
  const std::int64_t page = std::max<std::int64_t>(0, s.nPage);
  const int div = state_.Graphs.VScrollLineSizeDiv[ValidGraph(state_.SelGraph)];
  const int lineDiv = div < 1 ? 10 : div;
  bar->setRange(s.nMin, std::max(s.nMin, Clamp32(std::int64_t{s.nMax} - page)));
  bar->setPageStep(Clamp32(page));
  bar->setSingleStep(std::max(1, Clamp32(page / lineDiv)));
  bar->setValue(s.nPos);
}

// The bar has moved its slider for the request; the state's own arithmetic decides where it
// ends, and the slider is put there before the bar takes the value.
void CGView::OnBarAction(Qt::Orientation orientation, int action) {
  const int sel = ValidGraph(state_.SelGraph);
  QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  const ScrollInfo& current = orientation == Qt::Horizontal ? h_ : v_;
  const int lineDiv =
      orientation == Qt::Horizontal ? state_.Graphs.HScrollLineSizeDiv : state_.Graphs.VScrollLineSizeDiv[sel];
  const ScrollInfo s = Scrolled(current, RequestOf(action), bar->sliderPosition(), lineDiv);
  if (orientation == Qt::Horizontal) {
    h_ = s;
    state_.GraphHPos = s.nPos;
  } else {
    v_ = s;
    state_.Graphs.VScrollInfo[sel] = s;
  }
  bar->setSliderPosition(s.nPos);
  Redraw();
}

void CGView::scrollContentsBy(int, int) {}

void CGView::NewPoint() {
  passPending_ = true;
  viewport()->update();
  RefreshHover();
}

void CGView::Redraw() {
  state_.GraphRedraw = 1;
  passPending_ = true;
  viewport()->update();
  RefreshHover();
}

void CGView::HistoryReset() {
  for (BlockExtremes& b : blocks_) b.Clear();
  Redraw();
}

void CGView::RecreatePens() {
  for (int g = 0; g < kGraphCount; ++g) {
    const int width = PenWidthFor(state_.Graphs.PenWidth[g]);
    pens_[g] = QPen(ToQColor(state_.Graphs.GraphColors[g]), width, Qt::SolidLine);
  }
  // Cosmetic: one device pixel wide on any screen, like a graph's 1-pixel pen.
  gridPen_ = QPen(ToQColor(state_.Graphs.GridColor), 1, Qt::SolidLine);
  gridPen_.setCosmetic(true);
  pensReady_ = true;
}

void CGView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Redraw();
}

qreal CGView::PixelRatio() const {
  return pixelRatioOverride_ > 0.0 ? pixelRatioOverride_ : viewport()->devicePixelRatioF();
}

QSize CGView::DeviceSize() const {
  const QSize size = viewport()->size().expandedTo(QSize(1, 1));
  const qreal ratio = PixelRatio();
  return QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
}

// Checked at every paint: a window moved to a screen of another pixel ratio is repainted whole,
// and that paint finds the canvas no longer fits and draws everything again.
bool CGView::CanvasFits() const {
  return canvas_.size() == DeviceSize() && canvas_.devicePixelRatio() == PixelRatio() && cx_ == viewport()->width() &&
         cy_ == viewport()->height();
}

void CGView::ResizeCanvas() {
  cx_ = viewport()->width();
  cy_ = viewport()->height();
  ratio_ = PixelRatio();
  canvas_ = QImage(DeviceSize(), QImage::Format_RGB32);
  canvas_.setDevicePixelRatio(ratio_);
  state_.GraphRedraw = 1;
}

void CGView::EraseCanvas() {
  canvas_.fill(kBackground);
  markerStale_ = true;  // a fresh canvas holds nothing to put back
}

void CGView::paintEvent(QPaintEvent*) {
  if (passPending_ || !CanvasFits()) DrawPass();
  QPainter p(viewport());
  p.drawImage(0, 0, canvas_);
}

const ScrollInfo& CGView::VerticalOf(int g) const {
  return g == ValidGraph(state_.SelGraph) ? v_ : state_.Graphs.VScrollInfo[g];
}

void CGView::DrawPass() {
  passPending_ = false;
  if (!CanvasFits()) ResizeCanvas();
  const std::int64_t n = source_.PointCount();
  // A mark whose point has just arrived takes a full pass, so that every label gets its room
  // anew; commands are rare beside the points.
  if (state_.MarksOn == 1 && (MarkInPoints(source_.Marks().All(), pointsShown_, n) ||
                              MarkInPoints(source_.AlarmMarks().All(), pointsShown_, n)))
    state_.GraphRedraw = 1;
  pointsShown_ = n;
  if (state_.GraphRedraw) EraseCanvas();
  if (n < 2 || cx_ < 1 || cy_ < 1) {
    UpdateDescription();
    return;
  }
  const int maxNumPnt = state_.Graphs.MaxNumPnt;
  if (state_.AutoScaleX == 1) {
    if (const std::optional<ScrollInfo> moved = AutoScrollX(h_, maxNumPnt, n, state_.AutoShiftX == 1)) {
      SetHBar(*moved);
      state_.GraphRedraw = 1;
      EraseCanvas();
    }
  }
  DrawGraphs(n);
  UpdateDescription();
}

// The full or incremental drawing of the curves, the grids, the marks and the marker on the
// surface in place: the view's canvas, or a picture's.
void CGView::DrawGraphs(std::int64_t n) {
  const int maxNumPnt = state_.Graphs.MaxNumPnt;
  const int sel = ValidGraph(state_.SelGraph);
  std::array<ValueAt, kGraphCount> values;
  for (int g = 0; g < kGraphCount; ++g) {
    if (!state_.Graphs.GraphShowStr[g].Shown) continue;
    const int param = state_.Graphs.GraphShowStr[g].Param;
    values[g] = source_.ParamValues(param);
    if (values[g]) blocks_[g].Update(values[g], n, param);
  }

  // A full pass may find a new label margin, which changes the plot width: it is drawn again at
  // once so that the next segments continue the picture at the same scale.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const PassGeometry geometry = PassGeometryFor(h_, maxNumPnt, n, cx_, labelMargin_);
    const std::int64_t first = geometry.window.first;
    const std::int64_t end = geometry.window.end;
    plotWidth_ = geometry.plotWidth;
    QPainter p(&canvas_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(kBackground);
    const QSize extent = QFontMetrics(labelFont_).size(Qt::TextSingleLine, QString::number(end));

    const bool full = state_.GraphRedraw != 0;
    std::int64_t from = 0;
    if (!full) {
      from = lastDrawn_;
      lastDrawn_ = end - 1;
      ++incrementalPasses_;
      if (!markerStale_) RestoreMarkerBackground();
    } else {
      from = first;
      state_.GraphRedraw = 0;
      ++fullPasses_;
      AgeLabels();
      if (state_.GridOn == 1 && extent.width() > 0 && cx_ / extent.width() >= 2) DrawXGrid(p, first, geometry.xscale);
      if (state_.MarksOn == 1) DrawMarks(p, geometry.window, geometry.xscale);
    }
    if (from > n) from = first;
    from = std::max(from, first);  // points left of the window are off the picture anyway

    const int marginBefore = labelMargin_;
    // The shown graphs bottom to top, the selected one last; their polylines found together, in
    // device pixels, so that a point between two pixels takes the device pixel it lies on.
    struct Shown {
      int g;
      YInterval y;
      PlotMapping map;
    };
    std::vector<Shown> order;
    std::vector<PolylineJob> jobs;
    for (int k = 0; k < kGraphCount; ++k) {
      const int g = k < kGraphCount - 1 ? (k < sel ? k : k + 1) : sel;
      if (!state_.Graphs.GraphShowStr[g].Shown || !values[g]) continue;
      const YInterval y = VisibleInterval(VerticalOf(g), state_.Graphs.YMin[g], state_.Graphs.YMax[g]);
      const PlotMapping map{first, geometry.xscale, y.lo, YScale(cy_, y), cy_};
      order.push_back({g, y, map});
      jobs.push_back({&values[g], &blocks_[g], OnDevice(map, ratio_), {}});
    }
    GraphVerticesOfAll(jobs, from, end, DeviceLength(plotWidth_, ratio_));
    for (std::size_t k = 0; k < jobs.size(); ++k) {
      const auto& [g, y, map] = order[k];
      if (g == sel && full && state_.GridOn == 1) DrawYAxis(p, y.lo, y.hi, map.yscale);
      const std::vector<GraphPixel>& verts = jobs[k].vertices;
      if (verts.size() >= 2)
        DrawPolyline(PixelsOf(canvas_), verts, pens_[g].color().rgb(),
                     DevicePenWidth(state_.Graphs.PenWidth[g], ratio_));
      if (g == sel && !verts.empty()) {
        p.end();
        // The last vertex is the newest point.
        const QPoint newest(map.X(end - 1), map.Y(values[g](end - 1)));
        DrawMarker(newest, QPoint(verts.back().x, verts.back().y), state_.Graphs.GraphColors[g]);
        p.begin(&canvas_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(kBackground);
      }
    }
    if (!full || PlotWidthFor(cx_, labelMargin_) == PlotWidthFor(cx_, marginBefore)) break;
    p.end();
    state_.GraphRedraw = 1;
    EraseCanvas();
  }
}

void CGView::SwapSurface(Surface& s) {
  std::swap(canvas_, s.canvas);
  std::swap(cx_, s.cx);
  std::swap(cy_, s.cy);
  std::swap(ratio_, s.ratio);
  std::swap(plotWidth_, s.plotWidth);
  std::swap(labelMargin_, s.labelMargin);
  std::swap(lastDrawn_, s.lastDrawn);
  std::swap(markerRect_, s.markerRect);
  std::swap(markerSaved_, s.markerSaved);
  std::swap(markerBackground_, s.markerBackground);
  std::swap(markerStale_, s.markerStale);
}

// The picture's surface takes the canvas's place for one full pass; the pass's counters and the
// redraw flag are the screen's and are put back.
QImage CGView::Picture(QSize deviceSize, qreal ratio) {
  Surface picture;
  picture.ratio = ratio > 0.0 && std::isfinite(ratio) ? ratio : 1.0;
  picture.canvas = QImage(deviceSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  picture.canvas.setDevicePixelRatio(picture.ratio);
  picture.cx = static_cast<int>(picture.canvas.width() / picture.ratio);
  picture.cy = static_cast<int>(picture.canvas.height() / picture.ratio);
  picture.plotWidth = plotWidth_;
  picture.labelMargin = labelMargin_;
  const int redraw = state_.GraphRedraw;
  const int fullPasses = fullPasses_;
  SwapSurface(picture);
  state_.GraphRedraw = 1;
  EraseCanvas();
  const std::int64_t n = source_.PointCount();
  if (n >= 2 && cx_ >= 1 && cy_ >= 1) DrawGraphs(n);
  SwapSurface(picture);
  state_.GraphRedraw = redraw;
  fullPasses_ = fullPasses;
  return picture.canvas;
}

std::vector<CaptionGraph> CGView::ShownGraphs() const {
  const int sel = ValidGraph(state_.SelGraph);
  std::vector<CaptionGraph> graphs;
  for (int g = 0; g < kGraphCount; ++g) {
    const auto& show = state_.Graphs.GraphShowStr[g];
    if (!show.Shown) continue;
    std::string name = source_.ParamName(show.Param);
    if (name.empty()) name = "График " + std::to_string(g + 1);
    graphs.push_back({g, std::move(name), state_.Graphs.GraphColors[g], source_.ParamValues(show.Param), g == sel});
  }
  return graphs;
}

YInterval CGView::VisibleOf(int g) const {
  const int v = ValidGraph(g);
  return VisibleInterval(VerticalOf(v), state_.Graphs.YMin[v], state_.Graphs.YMax[v]);
}

void CGView::SetHoverValues(bool on) {
  hoverValues_ = on;
  RefreshHover();
}

void CGView::HoverAt(QPoint at, bool shift) {
  mouse_ = at;
  shiftHeld_ = shift;
  RefreshHover();
}

// The box follows the mouse and the points under it; it is a widget of its own over the canvas,
// so showing it never touches what the passes have drawn.
void CGView::RefreshHover() {
  if (hoverBox_ == nullptr) return;
  if (!mouse_ || !(hoverValues_ || shiftHeld_)) {
    hoverBox_->hide();
    return;
  }
  const std::int64_t n = source_.PointCount();
  const std::vector<CaptionGraph> graphs = ShownGraphs();
  const std::optional<HoverBox> box = n < 1
                                          ? std::nullopt
                                          : HoverBoxAt(h_, state_.Graphs.MaxNumPnt, mouse_->x(), plotWidth_, n, graphs,
                                                       [this](std::int64_t i) { return source_.TimeOfDayAt(i); });
  if (!box) {
    hoverBox_->hide();
    return;
  }
  hoverBox_->ShowBox(*box, *mouse_);
}

void CGView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift && !shiftHeld_) {
    shiftHeld_ = true;
    RefreshHover();
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CGView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift && shiftHeld_) {
    shiftHeld_ = false;
    RefreshHover();
  }
  QAbstractScrollArea::keyReleaseEvent(event);
}

bool CGView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave) {
    mouse_.reset();
    RefreshHover();
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void CGView::DrawXGrid(QPainter& p, std::int64_t first, double xscale) {
  const std::vector<GridLine> lines = XGrid(first, h_, state_.Graphs.MaxNumPnt, xscale, source_.SampleDivisor());
  p.setFont(labelFont_);
  const QFontMetrics fm(labelFont_);
  for (const GridLine& line : lines) {
    p.setPen(gridPen_);
    p.drawLine(line.pos, 0, line.pos, cy_);
    p.setPen(ToQColor(state_.Graphs.TextColor));
    DrawLabel(p, line.pos, cy_ - fm.height(), QString::fromStdString(line.text));
  }
}

// Under the curves, like the grid: a 1-px line on the column of the mark's point and its label at
// the top, on the background so that a line never runs through the text. The commands' labels
// take the upper third of the plot; the raised alarms', in their own colour, the third below.
void CGView::DrawMarks(QPainter& p, PointWindow window, double xscale) {
  const QFontMetrics fm(labelFont_);
  const int rows = std::max(1, cy_ / 3 / std::max(1, fm.height()));
  const PlotMapping map{window.first, xscale, 0.0, 1.0, cy_};
  const struct {
    const CommandMarks& marks;
    Colour colour;
    int firstRow;
  } kinds[] = {{source_.Marks(), state_.Graphs.MarkColor, 0},
               {source_.AlarmMarks(), state_.Graphs.AlarmMarkColor, rows}};
  p.setFont(labelFont_);
  const auto widthOf = [&fm](std::string_view text) {
    return fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
  for (const auto& kind : kinds) {
    const auto& marks = kind.marks.All();
    if (marks.empty()) continue;
    const std::vector<MarkPlace> places = PlaceMarks(marks, window, map, plotWidth_, rows);
    QPen pen(ToQColor(kind.colour), 1, Qt::SolidLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    for (const MarkPlace& place : places) p.drawLine(place.x, 0, place.x, cy_ - 1);
    for (const MarkPlace& place : places) {
      const std::string label = FitLabel(marks[place.mark].text, place.labelRoom, widthOf);
      if (!label.empty())
        DrawLabel(p, place.x + kMarkLabelGap, (kind.firstRow + place.row) * fm.height(), QString::fromStdString(label));
    }
  }
}

void CGView::DrawYAxis(QPainter& p, double lo, double hi, double yscale) {
  const int probe = QFontMetrics(font()).horizontalAdvance(QStringLiteral("444.444"));
  if (probe < 1 || cx_ / probe < 2) return;
  const std::vector<GridLine> lines = YGrid(YInterval{lo, hi}, yscale, cy_);
  if (lines.empty()) return;
  p.setFont(labelFont_);
  // Measured on the surface drawn on (a picture's resolution may differ from the screen's) and by
  // the ink too, which can reach past the advance: the last digit stays inside the view.
  const QFontMetrics fm = p.fontMetrics();
  const auto labelWidth = [&fm](const QString& text) {
    return std::max(fm.horizontalAdvance(text), fm.boundingRect(text).right() + 1);
  };
  int widest = 0;
  for (const GridLine& line : lines) {
    const QString text = QString::fromStdString(line.text);
    p.setPen(gridPen_);
    p.drawLine(0, line.pos, cx_, line.pos);
    // A label is drawn whole or not at all, and above the X labels' row.
    if (line.pos < 0 || line.pos + 2 * fm.height() > cy_) continue;
    const int w = labelWidth(text);
    widest = std::max(widest, w);
    p.setPen(ToQColor(state_.Graphs.TextColor));
    DrawLabel(p, cx_ - w - 1, line.pos, text);
  }
  labelMargin_ = widest;
}

// Labels stand on the window background, so a grid line or a curve never runs through a number:
// the background behind the text's advance and line height, as a painter's opaque text has it.
// A label's layout is made once and kept while its text is drawn (the grid's labels mostly stay
// the same from pass to pass); labels not drawn in two passes are let go.
void CGView::DrawLabel(QPainter& p, int x, int top, const QString& text) {
  const LabelText& label = Label(text);
  p.fillRect(QRectF(x, top, label.advance, labelHeight_), kBackground);
  // A kept layout is drawn only on a canvas of ratio 1: on a scaled one (a picture, a scaled
  // screen) its glyphs come out misplaced, so there the text is laid out as it is drawn.
  if (p.device()->devicePixelRatioF() == 1.0)
    p.drawStaticText(x, top, label.text);
  else
    p.drawText(QRectF(x, top, label.advance + 4, labelHeight_), Qt::AlignLeft | Qt::AlignTop, text);
}

const CGView::LabelText& CGView::Label(const QString& text) {
  if (const auto it = labels_.constFind(text); it != labels_.constEnd()) return *it;
  if (labelFontChanged_) {
    const QFontMetricsF fm(labelFont_);
    labelHeight_ = fm.ascent() + fm.descent();
    labelFontChanged_ = false;
  }
  LabelText label;
  if (const auto old = labelsBefore_.constFind(text); old != labelsBefore_.constEnd()) {
    label = *old;
  } else {
    label.text = QStaticText(text);
    label.text.setTextFormat(Qt::PlainText);
    label.text.setPerformanceHint(QStaticText::AggressiveCaching);
    label.advance = QFontMetricsF(labelFont_).horizontalAdvance(text);
  }
  return *labels_.insert(text, label);
}

// At each full pass: the labels of the pass before are kept for one more.
void CGView::AgeLabels() {
  labelsBefore_.swap(labels_);
  labels_.clear();
}

// Once only, before the pass draws its segments: put back later, the saved pixels would cut
// gaps into whatever has been drawn over the old marker's place since.
void CGView::RestoreMarkerBackground() {
  std::size_t k = 0;
  for (int y = markerSaved_.top(); y <= markerSaved_.bottom(); ++y)
    for (int x = markerSaved_.left(); x <= markerSaved_.right(); ++x, ++k)
      if (canvas_.rect().contains(x, y) && k < markerBackground_.size()) canvas_.setPixel(x, y, markerBackground_[k]);
  markerStale_ = true;
}

// The square beside the newest point (at `point`, drawn at `devicePoint` of the canvas); what it
// covers is kept so that the next pass can put it back before the marker moves on.
void CGView::DrawMarker(QPoint point, QPoint devicePoint, Colour colour) {
  markerStale_ = false;
  markerRect_ = QRect(point.x() + 2, point.y() - 2, 4, 4);
  const auto device = [this](int pixels) { return DeviceLength(pixels, ratio_); };
  const QPoint corner = devicePoint + QPoint(device(2), -device(2));
  markerSaved_ = QRect(corner, QSize(device(6), device(6)));
  markerBackground_.clear();
  for (int y = markerSaved_.top(); y <= markerSaved_.bottom(); ++y)
    for (int x = markerSaved_.left(); x <= markerSaved_.right(); ++x)
      markerBackground_.push_back(canvas_.rect().contains(x, y) ? canvas_.pixel(x, y) : kBackground.rgb());
  const QRect square = QRect(corner, QSize(device(4), device(4))).intersected(canvas_.rect());
  const QRgb fill = ToQColor(colour).rgb();
  for (int y = square.top(); y <= square.bottom(); ++y)
    for (int x = square.left(); x <= square.right(); ++x) canvas_.setPixel(x, y, fill);
}

void CGView::UpdateDescription() {
  const int sel = ValidGraph(state_.SelGraph);
  const int param = state_.Graphs.GraphShowStr[sel].Param;
  const QString name = QString::fromStdString(source_.ParamName(param));
  QString text = QStringLiteral("Выбран график %1: %2").arg(sel + 1).arg(name);
  const ValueAt value = source_.ParamValues(param);
  if (pointsShown_ > 0 && pointsShown_ <= source_.PointCount() && value) {
    const double last = value(pointsShown_ - 1);
    text += QStringLiteral(", последнее значение %1").arg(last, 0, 'g', 6);
  }
  if (accessibleDescription() != text) setAccessibleDescription(text);
}

bool CGView::SelectGraph(int g, bool rebuildSelector) {
  if (g == state_.SelGraph) return true;
  if (g < 0 || g >= kGraphCount) return false;
  state_.Graphs.VScrollInfo[ValidGraph(state_.SelGraph)] = v_;
  state_.SelGraph = g;
  verticalGraph_ = g;
  SetVBar(state_.Graphs.VScrollInfo[g]);
  markerStale_ = true;
  if (rebuildSelector) emit graphSelected();
  Redraw();
  return true;
}

void CGView::KeepVerticalState(int graph) {
  if (graph >= 0 && graph < kGraphCount) state_.Graphs.VScrollInfo[graph] = v_;
}

void CGView::TakeVerticalState() {
  verticalGraph_ = ValidGraph(state_.SelGraph);
  SetVBar(state_.Graphs.VScrollInfo[verticalGraph_]);
}

void CGView::SettingsChanged(unsigned mask) {
  if ((mask & kSaveGraphSettings) == 0) return;
  // The settings may have selected another graph: the one losing the selection keeps its state.
  if (ValidGraph(state_.SelGraph) != verticalGraph_) {
    KeepVerticalState(verticalGraph_);
    TakeVerticalState();
  }
  RecreatePens();
  MarkMarkerStale();
  Redraw();
}

void CGView::ToggleGrid() {
  state_.GridOn = state_.GridOn ? 0 : 1;
  Redraw();
}

void CGView::ZoomXBy(Zoom zoom) {
  SetHBar(ZoomX(h_, zoom));
  state_.Graphs.HScrollInfo = h_;
  Redraw();
}

void CGView::ZoomYBy(Zoom zoom) {
  SetVBar(ZoomY(v_, zoom));
  state_.Graphs.VScrollInfo[ValidGraph(state_.SelGraph)] = v_;
  Redraw();
}

void CGView::ToggleMarks() {
  state_.MarksOn = state_.MarksOn ? 0 : 1;
  Redraw();
}

void CGView::ToggleAutoScaleX() {
  state_.AutoScaleX = state_.AutoScaleX ? 0 : 1;
  if (state_.AutoScaleX == 0) {
    state_.AutoShiftX = 0;
    emit autoShiftCleared();
  }
}

void CGView::ToggleAutoShiftX() { state_.AutoShiftX = state_.AutoScaleX == 1 && state_.AutoShiftX == 0 ? 1 : 0; }

void CGView::AutoScaleSelectedY() {
  const int s = ValidGraph(state_.SelGraph);
  const std::int64_t n = source_.PointCount();
  const int param = state_.Graphs.GraphShowStr[s].Param;
  const ValueAt value = source_.ParamValues(param);
  if (!value) return;
  blocks_[s].Update(value, n, param);
  const std::optional<AutoScaleYResult> r = AutoScaleY(value, n, h_, state_.Graphs.MaxNumPnt, v_, state_.Graphs.YMin[s],
                                                       state_.Graphs.YMax[s], frame_.Prompts(), &blocks_[s]);
  if (!r) return;
  state_.Graphs.YMin[s] = r->yMin;
  state_.Graphs.YMax[s] = r->yMax;
  SetVBar(r->v);
  Redraw();
}

void CGView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int s = ValidGraph(state_.SelGraph);
  const std::int64_t index = ReadoutIndex(h_, state_.Graphs.MaxNumPnt, at.x(), plotWidth_);
  const double value = ReadoutValue(v_, state_.Graphs.YMin[s], state_.Graphs.YMax[s], at.y(), cy_);
  frame_.ShowReadout(ReadoutXText(index, source_.SampleDivisor()), ReadoutYText(value));
  HoverAt(at, (event->modifiers() & Qt::ShiftModifier) != 0);
  if (!dragging_) return;
  ScrollInfo v = v_;
  v.nPos = DragPosition(v_, dragVPos_, at.y() - dragStart_.y(), cy_);
  SetVBar(v);
  if (state_.AutoScaleX == 0) {
    ScrollInfo h = h_;
    h.nPos = DragPosition(h_, dragHPos_, at.x() - dragStart_.x(), cx_);
    SetHBar(h);
  }
  Redraw();
}

void CGView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragVPos_ = v_.nPos;
  dragHPos_ = h_.nPos;
  dragging_ = true;
  dragStart_ = event->position().toPoint();
}

void CGView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = false;
    return;
  }
  if (event->button() != Qt::RightButton) return;
  const QPoint at = event->position().toPoint();
  const int sel = ValidGraph(state_.SelGraph);
  std::array<PickGraphInfo, kGraphCount> graphs;
  for (int g = 0; g < kGraphCount; ++g) {
    graphs[g].shown = state_.Graphs.GraphShowStr[g].Shown != 0;
    graphs[g].yMin = state_.Graphs.YMin[g];
    graphs[g].yMax = state_.Graphs.YMax[g];
    graphs[g].v = g == sel ? v_ : state_.Graphs.VScrollInfo[g];
    graphs[g].value = source_.ParamValues(state_.Graphs.GraphShowStr[g].Param);
  }
  const std::optional<int> picked =
      PickGraph(graphs, source_.PointCount(), h_, state_.Graphs.MaxNumPnt, at.x(), at.y(), cx_, cy_);
  if (picked && *picked != state_.SelGraph) SelectGraph(*picked);
}

}  // namespace kolvat
