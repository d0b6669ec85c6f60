#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPen>
#include <QStaticText>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/doc/doc_changes.h"
#include "core/doc/graph_settings.h"
#include "core/graph/graph_captions.h"
#include "core/graph/graph_extremes.h"
#include "core/graph/graph_pixels.h"
#include "core/graph/graph_scroll.h"
#include "core/graph/line_raster.h"

namespace kolvat {

class FrameServices;
class GraphHoverBox;
class HistorySource;

// The pixels of a 32-bit RGB image for the line rasteriser; none for an image of another format.
PixelBuffer PixelsOf(QImage& image);

// The graph view: up to twelve graphs over a history (the live one or a recorded file's), with both scroll bars, the
// X grid, the selected graph's Y axis and the marker of its newest point. It draws into a canvas
// of its own, so a new point only adds its segment to what is already drawn; anything that
// erases the picture (size, scrolling, zoom, settings, selection) draws everything again.
class CGView : public QAbstractScrollArea, public DocumentListener {
  Q_OBJECT
public:
  // The view works on state (settings, scroll and switches) over the points of source; both
  // outlive it.
  CGView(GraphViewState& state, const HistorySource& source, FrameServices& frame, QWidget* parent = nullptr);
  ~CGView() override;

  // A new point: the next pass draws only the new segment.
  void NewPoint();
  // Everything is drawn again at the next pass.
  void Redraw();
  // The drawing pass, as a paint runs it; tests call it directly.
  void DrawPass();

  // Makes graph g the selected one; false when g is no graph. rebuildSelector is false when the
  // frame's selector made the choice itself.
  bool SelectGraph(int g, bool rebuildSelector = true);
  // The graph settings dialog: the live vertical state is kept for the graph that loses the
  // selection, and the new selected graph's state is taken up after the apply step.
  void KeepVerticalState(int graph);
  void TakeVerticalState();
  void RecreatePens();
  void MarkMarkerStale() { markerStale_ = true; }
  // Over the live history, the document's changes: a new point, the history cleared (the block
  // extremes start over and everything is drawn again), new graph settings (new pens, the new
  // selected graph's vertical state, everything drawn again).
  void PointAppended() override { NewPoint(); }
  void HistoryReset() override;
  void SettingsChanged(unsigned mask) override;

  // The graph commands.
  void ToggleGrid();
  void ZoomXBy(Zoom zoom);
  void ZoomYBy(Zoom zoom);
  void ToggleAutoScaleX();
  void ToggleAutoShiftX();
  void AutoScaleSelectedY();
  void ToggleMarks();

  // The graphs as they are shown now (the X window, every graph's vertical state), drawn by the
  // view's own full pass into an image of deviceSize at ratio device pixels per pixel; the
  // canvas and the incremental pass are left as they are.
  QImage Picture(QSize deviceSize, qreal ratio);
  // The shown graphs in index order, the selected one flagged, named as the selector names them.
  std::vector<CaptionGraph> ShownGraphs() const;
  // The X window as shown, and graph g's visible Y interval.
  PointWindow Window() const { return HorizontalWindow(h_, state_.Graphs.MaxNumPnt); }
  YInterval VisibleOf(int g) const;
  const HistorySource& Source() const { return source_; }

  // "Значения под курсором": the box of every shown graph's value beside the mouse, shown while
  // this is on or Shift is held.
  void SetHoverValues(bool on);
  bool HoverValues() const { return hoverValues_; }
  const GraphHoverBox& HoverOverlay() const { return *hoverBox_; }
  // The box for a mouse at `at` of the viewport (with Shift held or not), as a mouse move shows it.
  void HoverAt(QPoint at, bool shift);

  // The canvas holds device pixels: the viewport's size times its device pixel ratio.
  const QImage& Canvas() const { return canvas_; }
  // Tests draw for a chosen ratio instead of the screen's; 0 follows the screen again.
  void OverridePixelRatio(qreal ratio) { pixelRatioOverride_ = ratio; }
  const ScrollInfo& HState() const { return h_; }
  const ScrollInfo& VState() const { return v_; }
  int PlotWidth() const { return plotWidth_; }
  int LabelMargin() const { return labelMargin_; }
  QRect MarkerRect() const { return markerRect_; }
  int FullPasses() const { return fullPasses_; }
  int IncrementalPasses() const { return incrementalPasses_; }
  bool PassPending() const { return passPending_; }
  // Bytes the graphs' block extremes hold, for the memory figure.
  std::size_t BlockBytes() const {
    std::size_t bytes = 0;
    for (const BlockExtremes& b : blocks_) bytes += b.BytesHeld();
    return bytes;
  }

signals:
  // A graph was selected here: the window rebuilds its graph selector.
  void graphSelected();
  // AutoScaleX switched AutoShiftX off: the tool bar shows it at once.
  void autoShiftCleared();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

private:
  // What a pass draws on and what it leaves there for the next one: the view's own canvas, or a
  // picture's, swapped in for one full pass.
  struct Surface {
    QImage canvas;
    int cx = 0;
    int cy = 0;
    qreal ratio = 1.0;
    int plotWidth = 300;
    int labelMargin = 30;
    std::int64_t lastDrawn = 0;
    QRect markerRect;
    QRect markerSaved;
    std::vector<QRgb> markerBackground;
    bool markerStale = true;
  };
  void SwapSurface(Surface& s);
  void DrawGraphs(std::int64_t n);
  void RefreshHover();
  void SetHBar(const ScrollInfo& s);
  void SetVBar(const ScrollInfo& s);
  void OnBarAction(Qt::Orientation orientation, int action);
  qreal PixelRatio() const;
  QSize DeviceSize() const;
  bool CanvasFits() const;
  void ResizeCanvas();
  void EraseCanvas();
  const ScrollInfo& VerticalOf(int g) const;
  void DrawYAxis(QPainter& p, double lo, double hi, double yscale);
  // A grid or mark label: its layout and width, made once while the text keeps being drawn.
  struct LabelText {
    QStaticText text;
    qreal advance = 0.0;
  };
  void DrawLabel(QPainter& p, int x, int top, const QString& text);
  const LabelText& Label(const QString& text);
  void AgeLabels();
  void DrawXGrid(QPainter& p, std::int64_t first, double xscale);
  void DrawMarks(QPainter& p, PointWindow window, double xscale);
  void RestoreMarkerBackground();
  void DrawMarker(QPoint point, QPoint devicePoint, Colour colour);
  void UpdateDescription();

  GraphViewState& state_;
  const HistorySource& source_;
  FrameServices& frame_;
  QImage canvas_;
  ScrollInfo h_;           // the live horizontal state
  ScrollInfo v_;           // the live vertical state of the selected graph
  int verticalGraph_ = 0;  // the graph v_ belongs to
  int cx_ = 0;
  int cy_ = 0;
  qreal ratio_ = 1.0;  // the canvas's device pixels per pixel
  qreal pixelRatioOverride_ = 0.0;
  int plotWidth_ = 300;
  int labelMargin_ = 30;
  std::int64_t lastDrawn_ = 0;
  std::int64_t pointsShown_ = 0;
  bool pensReady_ = false;
  std::array<QPen, kGraphCount> pens_;
  QPen gridPen_;
  QFont labelFont_;
  QHash<QString, LabelText> labels_;        // drawn in this full pass
  QHash<QString, LabelText> labelsBefore_;  // in the one before
  qreal labelHeight_ = 0.0;
  bool labelFontChanged_ = true;
  bool dragging_ = false;
  QPoint dragStart_;
  int dragVPos_ = 0;
  int dragHPos_ = 0;
  QRect markerRect_;
  QRect markerSaved_;  // the device pixels markerBackground_ holds
  std::vector<QRgb> markerBackground_;
  bool markerStale_ = true;
  bool passPending_ = true;
  int fullPasses_ = 0;
  int incrementalPasses_ = 0;
  std::array<BlockExtremes, kGraphCount> blocks_;
  bool hoverValues_ = false;
  bool shiftHeld_ = false;
  std::optional<QPoint> mouse_;  // where the mouse is over the viewport
  GraphHoverBox* hoverBox_ = nullptr;
};

}  // namespace kolvat
