#include "ui/res/command_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kolvat {

namespace {

// One small palette for the whole family: dark ink outlines, light fills, and one accent per
// kind of command, so reads, writes and graph commands are told apart by colour as well.
namespace colour {
constexpr QRgb kInk = 0xff2b3642;
constexpr QRgb kPaper = 0xffffffff;
constexpr QRgb kSteel = 0xffc3cfdb;
constexpr QRgb kSteelDark = 0xff7d91a6;
constexpr QRgb kScreen = 0xff1f4d2c;
constexpr QRgb kScreenText = 0xff8ee89a;
constexpr QRgb kLed = 0xff36c24a;
constexpr QRgb kFold = 0xffd3dbe4;
constexpr QRgb kFolderBack = 0xffdda233;
constexpr QRgb kFolderFront = 0xfff8d66a;
constexpr QRgb kDisk = 0xff4a6a8e;
constexpr QRgb kMetal = 0xffdfe5ec;
constexpr QRgb kRead = 0xff1767c4;
constexpr QRgb kWrite = 0xffe0531a;
constexpr QRgb kPlot = 0xff2b8a3e;
constexpr QRgb kTrend = 0xff8e3bab;
constexpr QRgb kGrid = 0xffa9b7c6;
constexpr QRgb kLiquid = 0xffef8a1e;
constexpr QRgb kCoolant = 0xff3f93d6;
constexpr QRgb kAlarm = 0xffd62020;
}  // namespace colour

// Pictograms are designed on a 16-unit square. Whole units are pixel edges and half units are
// the centres of one-unit strokes; both are snapped to device pixels, so outlines stay one
// sharp pixel at 16 px and a whole number of pixels at every other size.
class Canvas {
public:
  Canvas(QPainter& painter, qreal side, bool disabled)
      : painter_(painter), unit_(side / 16.0), stroke_(std::max(1, static_cast<int>(unit_))), disabled_(disabled) {}

  // The graph icons for Y are their X twins drawn across the diagonal.
  void SetTransposed(bool transposed) { transposed_ = transposed; }

  // A filled area given by its edges.
  void Fill(qreal x0, qreal y0, qreal x1, qreal y1, QRgb fill) {
    Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, fill);
  }

  // A filled box with a one-unit outline just inside the edges.
  void Box(qreal x0, qreal y0, qreal x1, qreal y1, QRgb fill, QRgb ink) {
    Shape({{x0 + 0.5, y0 + 0.5}, {x1 - 0.5, y0 + 0.5}, {x1 - 0.5, y1 - 0.5}, {x0 + 0.5, y1 - 0.5}}, fill, ink);
  }

  void Polygon(std::initializer_list<QPointF> points, QRgb fill) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Tone(fill));
    painter_.drawPolygon(Map(points));
  }

  // A filled polygon outlined along its points (which should lie on half units).
  void Shape(std::initializer_list<QPointF> points, QRgb fill, QRgb ink) {
    QPainterPath path;
    path.addPolygon(Map(points));
    path.closeSubpath();
    painter_.fillPath(path, Tone(fill));
    Stroke(path, ink);
  }

  void Line(std::initializer_list<QPointF> points, QRgb ink) {
    QPainterPath path;
    path.addPolygon(Map(points));
    Stroke(path, ink);
  }

  void Disc(qreal cx, qreal cy, qreal radius, QRgb fill, QRgb ink) {
    QPainterPath path;
    path.addEllipse(Map(cx, cy), radius * unit_, radius * unit_);
    painter_.fillPath(path, Tone(fill));
    Stroke(path, ink);
  }

  // A solid arrow along X from the tail at x0 to the tip at x1, centred on the edge y: a shaft two
  // units thick and a 45-degree head of the given half-width.
  void ArrowX(qreal x0, qreal x1, qreal y, int head, QRgb fill) {
    const qreal base = x1 - (x1 > x0 ? head : -head);
    Fill(std::min(x0, base), y - 1, std::max(x0, base), y + 1, fill);
    HeadX(base, x1, y, head, fill);
  }

  void ArrowY(qreal y0, qreal y1, qreal x, int head, QRgb fill) {
    Across([&] { ArrowX(y0, y1, x, head, fill); });
  }

  // An arrow head alone, from its base to its tip. Small heads are built of whole-pixel steps,
  // since a slanted edge smoothed over one or two pixels only reads as a blur.
  void HeadX(qreal base, qreal tip, qreal y, int head, QRgb fill) {
    if (stroke_ > 1) {
      Polygon({{base, y - head}, {tip, y}, {base, y + head}}, fill);
      return;
    }
    const qreal dir = tip > base ? 1 : -1;
    for (int step = 0; step < head; ++step) {
      const qreal from = base + dir * step;
      Fill(std::min(from, from + dir), y - (head - step), std::max(from, from + dir), y + (head - step), fill);
    }
  }

  void HeadY(qreal base, qreal tip, qreal x, int head, QRgb fill) {
    Across([&] { HeadX(base, tip, x, head, fill); });
  }

  // A thin line through pixel centres (half units) at any angle, as a trend is drawn. At one
  // pixel thickness it is drawn unsmoothed, so each step of a slope is one solid pixel.
  void Trace(std::initializer_list<QPointF> points, QRgb ink) {
    if (stroke_ > 1) {
      Line(points, ink);
      return;
    }
    // Unsmoothed drawing puts a whole coordinate at the middle of its pixel.
    const QPolygonF mapped = Map(points).translated(-0.5, -0.5);
    const bool smooth = painter_.testRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(Pen(ink));
    painter_.drawPolyline(mapped);
    painter_.drawPoint(mapped.last());  // the polyline leaves out its last pixel
    painter_.setRenderHint(QPainter::Antialiasing, smooth);
  }

private:
  // Whole units go to rounded pixel edges; a half unit sits in the middle of the stroke that
  // starts at the edge below it; other fractions fall between their neighbouring edges.
  qreal At(qreal v) const {
    const qreal whole = std::floor(v);
    const qreal part = v - whole;
    const qreal edge = std::round(whole * unit_);
    if (std::abs(part - 0.5) < 1e-6) return edge + stroke_ / 2.0;
    return edge + part * (std::round((whole + 1) * unit_) - edge);
  }

  template <typename Drawing>
  void Across(Drawing drawing) {
    transposed_ = !transposed_;
    drawing();
    transposed_ = !transposed_;
  }

  QPointF Map(qreal x, qreal y) const { return transposed_ ? QPointF(At(y), At(x)) : QPointF(At(x), At(y)); }

  QPolygonF Map(std::initializer_list<QPointF> points) const {
    QPolygonF out;
    out.reserve(static_cast<qsizetype>(points.size()));
    for (const QPointF& p : points) out << Map(p.x(), p.y());
    return out;
  }

  // Outlines are filled as shapes: the painter's own thin strokes leave every corner pixel
  // partly transparent. Square corners are mitred; sharp ones are bevelled, not spiked.
  void Stroke(const QPainterPath& path, QRgb ink) {
    QPainterPathStroker stroker(Pen(ink));
    painter_.fillPath(stroker.createStroke(path), Tone(ink));
  }

  QPen Pen(QRgb ink) const { return QPen(Tone(ink), stroke_, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin); }

  // Disabled icons keep their drawing but lose colour and weight: every colour becomes a grey
  // nearer to white than its own brightness.
  QColor Tone(QRgb rgb) const {
    if (!disabled_) return QColor::fromRgba(rgb);
    const int luma = (qRed(rgb) * 299 + qGreen(rgb) * 587 + qBlue(rgb) * 114) / 1000;
    const int grey = 255 - (255 - luma) * 45 / 100;
    return QColor(grey, grey, grey, qAlpha(rgb));
  }

  QPainter& painter_;
  qreal unit_;
  int stroke_;  // whole pixels, never wider than a unit, so no outline spills out of its unit
  bool disabled_;
  bool transposed_ = false;
};

using Draw = void (*)(Canvas&);

// ---- Documents ----

void DrawNew(Canvas& c) {
  using namespace colour;
  c.Shape({{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}, kPaper, kInk);
  c.Shape({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}, kFold, kInk);
}

void DrawOpen(Canvas& c) {
  using namespace colour;
  c.Shape({{1.5, 13.5}, {1.5, 2.5}, {5.5, 2.5}, {6.5, 3.5}, {12.5, 3.5}, {12.5, 13.5}}, kFolderBack, kInk);
  c.Shape({{1.5, 13.5}, {4.5, 7.5}, {14.5, 7.5}, {12.5, 13.5}}, kFolderFront, kInk);
}

void DrawSave(Canvas& c) {
  using namespace colour;
  c.Shape({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}, kDisk, kInk);
  c.Fill(4, 2, 11, 6, kMetal);
  c.Fill(8, 3, 10, 5, kDisk);
  c.Fill(3, 8, 13, 14, kPaper);
  c.Fill(4, 10, 12, 11, kGrid);
  c.Fill(4, 12, 12, 13, kGrid);
}

// ---- Transfers with the controller ----
// The controller sits across the top; reads carry a blue arrow down out of it to what is read,
// writes an orange arrow up into it from what is written. What moves sits at the bottom right.

void DrawController(Canvas& c) {
  using namespace colour;
  c.Box(1, 1, 15, 7, kSteel, kInk);
  c.Fill(3, 3, 9, 5, kScreen);
  c.Fill(4, 3, 5, 4, kScreenText);
  c.Fill(6, 3, 7, 4, kScreenText);
  c.Fill(11, 3, 13, 5, kLed);
}

void ReadArrow(Canvas& c) { c.ArrowY(7, 15, 4, 3, colour::kRead); }
void WriteArrow(Canvas& c) { c.ArrowY(15, 7, 4, 3, colour::kWrite); }

// Reading everything: the arrow has two heads.
void ReadAllArrow(Canvas& c) {
  c.ArrowY(7, 12, 4, 3, colour::kRead);
  c.HeadY(12, 15, 4, 3, colour::kRead);
}

// Everything the controller holds: a stack of records.
void Records(Canvas& c) {
  using namespace colour;
  c.Box(8, 8, 15, 15, kPaper, kInk);
  c.Fill(8, 10, 15, 11, kInk);
  c.Fill(8, 12, 15, 13, kInk);
}

// The current data: a dial.
void Gauge(Canvas& c) {
  using namespace colour;
  c.Disc(11.5, 11.5, 3, kPaper, kInk);
  c.Trace({{11.5, 11.5}, {13.5, 9.5}}, kInk);
}

// The parameter block: two sliders.
void Sliders(Canvas& c) {
  using namespace colour;
  c.Fill(8, 9, 15, 10, kSteelDark);
  c.Fill(8, 13, 15, 14, kSteelDark);
  c.Fill(12, 8, 14, 11, kInk);
  c.Fill(9, 12, 11, 15, kInk);
}

// A regime: the stepped program of set points.
void Steps(Canvas& c) {
  using namespace colour;
  c.Polygon({{8, 15}, {8, 13}, {10, 13}, {10, 11}, {12, 11}, {12, 9}, {15, 9}, {15, 15}}, kSteelDark);
  c.Line({{8, 13.5}, {10.5, 13.5}, {10.5, 11.5}, {12.5, 11.5}, {12.5, 9.5}, {15, 9.5}}, kInk);
}

void DrawReadAll(Canvas& c) {
  DrawController(c);
  ReadAllArrow(c);
  Records(c);
}
void DrawReadData(Canvas& c) {
  DrawController(c);
  ReadArrow(c);
  Gauge(c);
}
void DrawReadParams(Canvas& c) {
  DrawController(c);
  ReadArrow(c);
  Sliders(c);
}
void DrawReadRegime(Canvas& c) {
  DrawController(c);
  ReadArrow(c);
  Steps(c);
}
void DrawWriteParams(Canvas& c) {
  DrawController(c);
  WriteArrow(c);
  Sliders(c);
}
void DrawWriteRegime(Canvas& c) {
  DrawController(c);
  WriteArrow(c);
  Steps(c);
}

// ---- Graph view ----
// Every graph command shows the same small plot window; the scale arrows are green, the
// trend purple.

void PlotFrame(Canvas& c) { c.Box(1, 1, 15, 15, colour::kPaper, colour::kInk); }

void DrawGrid(Canvas& c) {
  using namespace colour;
  PlotFrame(c);
  for (const int at : {5, 10}) {
    c.Fill(at, 2, at + 1, 14, kGrid);
    c.Fill(2, at, 14, at + 1, kGrid);
  }
  c.Trace({{2.5, 11.5}, {5.5, 8.5}, {7.5, 10.5}, {11.5, 6.5}, {13.5, 8.5}}, kTrend);
}

void DrawStretchX(Canvas& c) {
  PlotFrame(c);
  c.ArrowX(8, 2, 8, 3, colour::kPlot);
  c.ArrowX(8, 14, 8, 3, colour::kPlot);
}

void DrawCompressX(Canvas& c) {
  PlotFrame(c);
  c.Fill(7, 4, 9, 12, colour::kInk);
  c.ArrowX(2, 7, 8, 3, colour::kPlot);
  c.ArrowX(14, 9, 8, 3, colour::kPlot);
}

void DrawStretchY(Canvas& c) {
  c.SetTransposed(true);
  DrawStretchX(c);
}
void DrawCompressY(Canvas& c) {
  c.SetTransposed(true);
  DrawCompressX(c);
}

// The trend fitted into the width: a dimension bracket under it, end to end.
void DrawAutoScaleX(Canvas& c) {
  using namespace colour;
  PlotFrame(c);
  c.Trace({{2.5, 7.5}, {5.5, 4.5}, {7.5, 6.5}, {10.5, 3.5}, {13.5, 6.5}}, kTrend);
  c.Fill(2, 10, 3, 14, kPlot);
  c.Fill(13, 10, 14, 14, kPlot);
  c.Fill(3, 12, 13, 13, kPlot);
}

// The trend followed as it grows: an arrow to the right under it.
void DrawAutoShiftX(Canvas& c) {
  using namespace colour;
  PlotFrame(c);
  c.Trace({{2.5, 7.5}, {4.5, 5.5}, {6.5, 7.5}, {9.5, 4.5}}, kTrend);
  c.ArrowX(2, 14, 12, 2, kPlot);
}

// The selected trend (purple among grey) fitted into the height: a bracket beside it.
void DrawAutoScaleY(Canvas& c) {
  using namespace colour;
  PlotFrame(c);
  c.Trace({{5.5, 6.5}, {8.5, 9.5}, {10.5, 7.5}, {13.5, 10.5}}, kGrid);
  c.Trace({{5.5, 10.5}, {7.5, 12.5}, {11.5, 3.5}, {13.5, 5.5}}, kTrend);
  c.Fill(2, 3, 5, 4, kPlot);
  c.Fill(2, 12, 5, 13, kPlot);
  c.Fill(3, 4, 4, 12, kPlot);
}

// ---- The program ----

void DrawColumn(Canvas& c) {
  using namespace colour;
  // Vapour line from the column top to the condenser, and the product drops below it.
  c.Line({{9, 2.5}, {13.5, 2.5}, {13.5, 5}}, kInk);
  c.Box(12, 5, 16, 9, kCoolant, kInk);
  c.Fill(13, 10, 15, 12, kCoolant);
  // Feed entering at mid-height.
  c.Fill(0, 7, 4, 8, kInk);
  // The column: trays over a boiling bottom.
  c.Shape({{4.5, 2.5}, {6.5, 0.5}, {8.5, 0.5}, {10.5, 2.5}, {10.5, 13.5}, {8.5, 15.5}, {6.5, 15.5}, {4.5, 13.5}},
          kSteel, kInk);
  c.Fill(5, 11, 10, 14, kLiquid);
  for (const int row : {4, 6, 8}) c.Fill(5, row, 9, row + 1, kInk);
}

// ---- Alarms ----

// The journal: a list on a page with a warning triangle over its corner.
void DrawAlarmJournal(Canvas& c) {
  using namespace colour;
  c.Box(1, 1, 12, 15, kPaper, kInk);
  for (const int at : {4, 7, 10}) c.Fill(3, at, 10, at + 1, kGrid);
  c.Shape({{11.5, 6.5}, {15.5, 14.5}, {7.5, 14.5}}, kAlarm, kInk);
  c.Fill(11, 9, 12, 12, kPaper);
  c.Fill(11, 13, 12, 14, kPaper);
}

struct Pictogram {
  int id;
  Draw draw;
  const char* themeName;  // the desktop theme's picture for the same thing, if it has one
};

constexpr Pictogram kPictograms[] = {
    {57600, DrawNew, "document-new"}, {57601, DrawOpen, "document-open"}, {57603, DrawSave, "document-save"},
    {32786, DrawReadAll, nullptr},    {32787, DrawReadData, nullptr},     {32788, DrawReadParams, nullptr},
    {32789, DrawReadRegime, nullptr}, {32790, DrawWriteParams, nullptr},  {32791, DrawWriteRegime, nullptr},
    {32802, DrawGrid, nullptr},       {32803, DrawStretchX, nullptr},     {32804, DrawCompressX, nullptr},
    {32805, DrawStretchY, nullptr},   {32806, DrawCompressY, nullptr},    {32807, DrawAutoScaleX, nullptr},
    {32808, DrawAutoShiftX, nullptr}, {32811, DrawAutoScaleY, nullptr},   {32818, DrawAlarmJournal, nullptr},
};

// Paints one pictogram at any size. Pixmaps are drawn at the full device size asked for, so a
// high-DPI screen gets real detail rather than a stretched 16 px image.
class PictogramEngine : public QIconEngine {
public:
  PictogramEngine(Draw draw, QString name) : draw_(draw), name_(std::move(name)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const int side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->save();
    // Draw in device pixels so the snapping to whole pixels holds on high-DPI screens too.
    painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    painter->scale(1 / ratio, 1 / ratio);
    painter->setRenderHint(QPainter::Antialiasing);
    Canvas canvas(*painter, side * ratio, mode == QIcon::Disabled);
    draw_(canvas);
    painter->restore();
  }

  // QIcon asks for high-DPI pixmaps with the size already in device pixels.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    if (size.isEmpty()) return QPixmap();
    const QString cacheKey = QStringLiteral("kolvat-icon/%1/%2x%3/%4")
                                 .arg(name_)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(static_cast<int>(mode));
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached)) return cached;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    const QPixmap result = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(cacheKey, result);
    return result;
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
  }

  QString key() const override { return QStringLiteral("KolvatPictogram"); }
  QIconEngine* clone() const override { return new PictogramEngine(draw_, name_); }

private:
  Draw draw_;
  QString name_;
};

}  // namespace

QIcon CommandIcon(int commandId) {
  for (const Pictogram& p : kPictograms) {
    if (p.id != commandId) continue;
    QIcon drawn(new PictogramEngine(p.draw, QString::number(commandId)));
    return p.themeName != nullptr ? QIcon::fromTheme(QString::fromLatin1(p.themeName), drawn) : drawn;
  }
  return QIcon();
}

QIcon DrawnCommandIcon(int commandId) {
  for (const Pictogram& p : kPictograms)
    if (p.id == commandId) return QIcon(new PictogramEngine(p.draw, QString::number(commandId)));
  return QIcon();
}

QIcon ThemedCommandIcon(int commandId) {
  for (const Pictogram& p : kPictograms)
    if (p.id == commandId && p.themeName != nullptr && QIcon::hasThemeIcon(QString::fromLatin1(p.themeName)))
      return CommandIcon(commandId);
  return QIcon();
}

QIcon ApplicationIcon() { return QIcon(new PictogramEngine(DrawColumn, QStringLiteral("application"))); }

}  // namespace kolvat
