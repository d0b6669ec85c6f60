/*
 * Builds a picture of the graph view and sends it to a file or the clipboard. LayoutPicture splits
 * a picture's device pixels into a band for the graphs and a legend band below it, scaling both by
 * one ratio when the picture is larger than the viewport. GraphPicture has the view draw the
 * graphs into that band through its Picture pass and paints the legend under them; PdfBytes puts
 * the same two parts on a PDF page. The legend is rebuilt from the view at each use, and GridOf
 * measures it both for layout and for drawing, so the band reserved and the legend drawn have the
 * same height. SaveGraphPictureAs asks for a file, then a size, and only then writes.
 */
#include "ui/views/graph_picture.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/doc/history_source.h"
#include "core/graph/graph_captions.h"
#include "core/platform/file_folders.h"
#include "core/platform/user_interface.h"
#include "core/platform/whole_file.h"
#include "core/text/format.h"
#include "core/text/typed_name.h"
#include "ui/platform/qt_convert.h"
#include "ui/views/graph_view.h"

namespace kolvat {

namespace {

// Space around the legend and between a colour square and its text, in pixels.
constexpr int kPadding = 6;
// Side of a graph's colour square in the legend, in pixels.
constexpr int kSwatch = 10;
constexpr int kEntryGap = 18;  // between two columns of graph entries
// Pixels per inch of a PDF page: at 72 points per inch, one pixel is 0.75 pt.
constexpr qreal kScreenDpi = 96.0;

QFont LegendFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(9);
  return font;
}

struct LegendEntry {
  QString text;
  QColor colour;
};

struct Legend {
  QString range;  // where the points come from and which are shown
  std::vector<LegendEntry> entries;
};

// The range line names the source's origin, or "график" when it has none. Each shown graph gets
// one entry in its colour: its visible Y interval when it has values, otherwise the missing-graph
// text.
Legend LegendOf(const CGView& view) {
  Legend legend;
  std::string origin = view.Source().Origin();
  if (origin.empty()) origin = "график";
  legend.range = ToQt(PictureRangeText(origin, view.Window(), view.Source().PointCount()));
  for (const CaptionGraph& g : view.ShownGraphs()) {
    const std::string text = g.value ? LegendGraphText(g.name, view.VisibleOf(g.graph)) : MissingGraphText(g.name);
    legend.entries.push_back({ToQt(text), ToQColor(g.colour)});
  }
  return legend;
}

// The graph entries stand in as many columns of equal width as the picture's width holds.
struct LegendGrid {
  int columns = 1;
  qreal columnWidth = 0.0;
  qreal lineHeight = 0.0;
  qreal height = 0.0;
};

// Example: a font height of 14 gives lines of 16; a widest entry of 80 gives columns of 10 + 6 +
// 80 + 18 = 114; a width of 400 holds (400 − 12) / 114 = 3 columns; 7 entries take (7 + 2) / 3 = 3
// rows; the height is (1 + 3) × 16 + 12 = 76, the extra line being the range. With no entries,
// only the range line and the padding remain.
LegendGrid GridOf(const Legend& legend, qreal width) {
  const QFontMetricsF fm(LegendFont());
  LegendGrid grid;
  grid.lineHeight = fm.height() + 2;
  qreal widest = 0.0;
  for (const LegendEntry& e : legend.entries) widest = std::max(widest, fm.horizontalAdvance(e.text));
  grid.columnWidth = kSwatch + kPadding + widest + kEntryGap;
  // A width narrower than one column still gets one column.
  grid.columns = std::max(1, static_cast<int>((width - 2 * kPadding) / grid.columnWidth));
  const int rows = (static_cast<int>(legend.entries.size()) + grid.columns - 1) / grid.columns;
  grid.height = (1 + rows) * grid.lineHeight + 2 * kPadding;
  return grid;
}

// Everything is drawn in pixels of area: the range on the first line, then the entries row by row,
// left to right.
void DrawLegend(QPainter& p, const QRectF& area, const Legend& legend) {
  const LegendGrid grid = GridOf(legend, area.width());
  p.fillRect(area, Qt::white);
  // Width 0 makes a cosmetic pen, so the rule above the legend is one device pixel at any ratio.
  p.setPen(QPen(Qt::gray, 0));
  p.drawLine(area.topLeft(), area.topRight());
  p.setFont(LegendFont());
  p.setPen(Qt::black);
  const qreal left = area.left() + kPadding;
  qreal top = area.top() + kPadding;
  p.drawText(QRectF(left, top, area.width() - 2 * kPadding, grid.lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
             legend.range);
  for (std::size_t k = 0; k < legend.entries.size(); ++k) {
    // Row-major order: with 3 columns, entry 4 stands in column 1 of row 1.
    const int column = static_cast<int>(k) % grid.columns;
    const int row = static_cast<int>(k) / grid.columns;
    const qreal x = left + column * grid.columnWidth;
    const qreal y = top + (1 + row) * grid.lineHeight;
    const LegendEntry& e = legend.entries[k];
    // The square is centred in its line height.
    p.fillRect(QRectF(x, y + (grid.lineHeight - kSwatch) / 2, kSwatch, kSwatch), e.colour);
    p.setPen(e.colour);
    p.drawText(QRectF(x + kSwatch + kPadding, y, grid.columnWidth, grid.lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               e.text);
  }
}

}  // namespace

// Any size asked for is held to 1 x 1 .. kMaxPictureWidth x kMaxPictureHeight.
QSize PictureSize(QSize size) {
  return size.expandedTo(QSize(1, 1)).boundedTo(QSize(kMaxPictureWidth, kMaxPictureHeight));
}

// Example: a viewport of 800 × 600 and a picture of 1600 × 1500 give across 2 and down 2.5, so the
// ratio is 2. The legend is measured at 800 px; at 76 px high it takes 152 device rows, leaving
// 1348 to the graphs, and the legend rect starts at 674 px and is 76 px high. A picture no larger
// than the viewport keeps ratio 1.
PictureLayout LayoutPicture(const CGView& view, QSize size) {
  const QSize viewSize = view.viewport()->size().expandedTo(QSize(1, 1));
  const QSize picture = PictureSize(size);
  PictureLayout layout;
  const qreal across = static_cast<qreal>(picture.width()) / viewSize.width();
  const qreal down = static_cast<qreal>(picture.height()) / viewSize.height();
  layout.ratio = std::max<qreal>(1.0, std::min(across, down));
  const qreal width = picture.width() / layout.ratio;
  const qreal legendHeight = GridOf(LegendOf(view), width).height;
  // The graphs keep at least half of a picture too small for its legend.
  const int legendDevice = static_cast<int>(std::ceil(legendHeight * layout.ratio));
  // Half, rounded up: a picture 101 rows high keeps at least 51 of them for the graphs.
  const int graphsHeight = std::max((picture.height() + 1) / 2, picture.height() - legendDevice);
  layout.graphs = QRect(0, 0, picture.width(), graphsHeight);
  // Given in pixels, so a painter on an image of this ratio draws it just below the graphs' device
  // rows.
  layout.legend = QRectF(0.0, graphsHeight / layout.ratio, width, (picture.height() - graphsHeight) / layout.ratio);
  return layout;
}

// The canvas is in device pixels. The legend is measured at the canvas's width in pixels and
// turned back into device rows, rounded up. Example: a canvas of 1600 × 1200 at ratio 2 with a 76
// px legend gives 1600 × 1352.
QSize ScreenPictureSize(const CGView& view) {
  // Before its first paint the view has no canvas yet; the viewport is what it will hold.
  const QImage& canvas = view.Canvas();
  // A ratio under 1 is taken as 1, as LayoutPicture does.
  const qreal ratio = canvas.isNull() ? 1.0 : std::max<qreal>(1.0, canvas.devicePixelRatio());
  const QSize graphs = canvas.isNull() ? view.viewport()->size().expandedTo(QSize(1, 1)) : canvas.size();
  const int legend = static_cast<int>(std::ceil(GridOf(LegendOf(view), graphs.width() / ratio).height * ratio));
  return {graphs.width(), graphs.height() + legend};
}

namespace {

// The view runs a full pass on a surface of its own, with the graphs' device size and the layout's
// ratio.
QImage GraphsPart(CGView& view, const PictureLayout& layout) {
  return view.Picture(layout.graphs.size(), layout.ratio);
}

}  // namespace

// The image carries the layout's ratio while it is painted. The graphs' image, of the same ratio,
// then covers the graphs' band at its own size, and the legend rect, given in pixels, lands below
// it.
QImage GraphPicture(CGView& view, QSize size) {
  const PictureLayout layout = LayoutPicture(view, size);
  QImage picture(PictureSize(size), QImage::Format_RGB32);
  // White under whatever neither part covers.
  picture.fill(Qt::white);
  picture.setDevicePixelRatio(layout.ratio);
  QPainter p(&picture);
  p.drawImage(QPointF(0, 0), GraphsPart(view, layout));
  DrawLegend(p, layout.legend, LegendOf(view));
  p.end();
  // Back to ratio 1, so the image handed out measures its full device pixels.
  picture.setDevicePixelRatio(1.0);
  return picture;
}

namespace {

// The PNG file's bytes, or none when the image cannot be encoded.
std::optional<QByteArray> PngBytes(CGView& view, QSize size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // An unopened buffer or a failed encoding yields no bytes at all.
  if (!buffer.open(QIODevice::WriteOnly) || !GraphPicture(view, size).save(&buffer, "PNG")) return std::nullopt;
  return bytes;
}

std::optional<QByteArray> PdfBytes(CGView& view, QSize size) {
  // A page of the picture's size at the screen's resolution: the graphs as an image, the legend
  // as text a reader can search and copy.
  const PictureLayout layout = LayoutPicture(view, size);
  // legend.bottom() is the whole picture's height in pixels, since the legend reaches the foot of
  // the picture. Example: 800 × 750 px becomes a page of 600 × 562.5 pt.
  const QSizeF page(layout.legend.width(), layout.legend.bottom());
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
  QPdfWriter writer(&buffer);
  // At 96 dots per inch, painter units on the page are the picture's pixels, the same units as the
  // legend rect from LayoutPicture.
  writer.setResolution(static_cast<int>(kScreenDpi));
  // ExactMatch keeps the custom size instead of a nearby standard page.
  writer.setPageSize(QPageSize(page * 72.0 / kScreenDpi, QPageSize::Point, QString(), QPageSize::ExactMatch));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setTitle(QStringLiteral("График"));
  QPainter p;
  if (!p.begin(&writer)) return std::nullopt;
  // Curves and labels are line art: JPEG would blur them with its ringing.
  p.setRenderHint(QPainter::LosslessImageRendering);
  const QImage graphs = GraphsPart(view, layout);
  // Its device-independent size is the graphs' band in pixels.
  p.drawImage(QRectF(QPointF(0, 0), graphs.deviceIndependentSize()), graphs);
  DrawLegend(p, layout.legend, LegendOf(view));
  // A painter that cannot finish the page yields no bytes.
  if (!p.end()) return std::nullopt;
  return bytes;
}

}  // namespace

std::string WriteGraphPicture(CGView& view, const QString& path, QSize size) {
  // The suffix is compared without case: "a.PDF" gives a PDF, and any other suffix, or none, gives
  // a PNG.
  const bool pdf = QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
  const std::optional<QByteArray> bytes = pdf ? PdfBytes(view, size) : PngBytes(view, size);
  // The bytes are built before anything is written, so a failed build leaves the file as it was.
  if (!bytes) return Format("Файл %s не записан: не удалось построить изображение.", path.toStdString());
  return WriteWholeFile(path.toStdString(),
                        std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

void CopyGraphPicture(CGView& view) {
  // Sized as ScreenPictureSize gives: the canvas, plus the legend below it.
  QGuiApplication::clipboard()->setImage(GraphPicture(view, ScreenPictureSize(view)));
}

// Each step can end the request: no file chosen, a refused name (told to the user), no size given,
// or a failed write (told). The size question starts at the screen size.
void SaveGraphPictureAs(CGView& view, UserInterface& ui, const AskPictureSize& askSize, FileFolders* folders) {
  UserInterface::SaveFileRequest request;
  if (folders != nullptr) request.folder = folders->LastUsed(FilePurpose::Picture);
  request.title = "Сохранить график как изображение";
  request.defaultExtension = "png";
  request.initialName = "График.png";
  // Pairs of description and pattern separated by "|", closed by "||".
  request.filter = "Изображение PNG (*.png)|*.png|Документ PDF (*.pdf)|*.pdf||";
  const std::optional<std::string> path = ui.ChooseSaveFile(request);
  if (!path) return;
  if (const std::string refusal = FileNameRefusal(*path); !refusal.empty()) {
    ui.MessageBox(refusal);
    return;
  }
  const std::optional<QSize> size = askSize(ScreenPictureSize(view));
  if (!size) return;
  if (const std::string failure = WriteGraphPicture(view, ToQt(*path), *size); !failure.empty()) {
    ui.MessageBox(failure);
    return;
  }
  // The folder is remembered only after the file has been written.
  if (folders != nullptr) folders->Used(FilePurpose::Picture, *path);
}

}  // namespace kolvat
