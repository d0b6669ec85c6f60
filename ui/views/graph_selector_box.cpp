/*
 * Makes the combo box that picks the selected graph, and fills it. Each item's icon is a
 * ColourSquareEngine, which paints a square of the graph's colour scaled to whatever size the icon
 * is asked for. FillGraphSelector clears the box, adds the items GraphSelectorItems gives, and
 * chooses the index GraphSelectorCurrent finds for the selected graph.
 */
#include "ui/views/graph_selector_box.h"

#include <QComboBox>
#include <QIconEngine>
#include <QPainter>

#include <vector>

#include "core/graph/graph_selector.h"
#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

class ColourSquareEngine : public QIconEngine {
public:
  explicit ColourSquareEngine(QColor colour) : colour_(colour) {}

  // The rect is read as a 12 × 12 grid, with the square spanning columns 1..9 and rows 2..9: 9 × 8
  // at 12 px, 18 × 16 at 24 px.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    const qreal sx = rect.width() / 12.0;
    const qreal sy = rect.height() / 12.0;
    const QRect square(QPoint(rect.x() + qRound(1 * sx), rect.y() + qRound(2 * sy)),
                       QPoint(rect.x() + qRound(10 * sx) - 1, rect.y() + qRound(10 * sy) - 1));
    painter->fillRect(square, colour_);
  }

  // QIcon asks with the size already in device pixels.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // Transparent around the square.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {{12, 12}}; }
  QString key() const override { return QStringLiteral("KolvatColourSquare"); }
  QIconEngine* clone() const override { return new ColourSquareEngine(colour_); }

private:
  QColor colour_;
};

QIcon ColourSquare(Colour c) { return QIcon(new ColourSquareEngine(ToQColor(c))); }

}  // namespace

QComboBox* MakeGraphSelector(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("103"));
  box->setAccessibleName(QStringLiteral("Выбранный график"));
  box->setMinimumWidth(150);
  box->setMaxVisibleItems(12);
  box->setIconSize(QSize(12, 12));
  return box;
}

void FillGraphSelector(QComboBox& box, const ParamNameSettings& names, const GraphSettings& graphs, int selGraph) {
  const std::vector<GraphSelectorItem> items = GraphSelectorItems(names, graphs);
  // Cleared first, so a refill never keeps the items of the fill before.
  box.clear();
  for (const GraphSelectorItem& item : items) box.addItem(ColourSquare(item.colour), ToQt(item.text), item.graph);
  box.setCurrentIndex(GraphSelectorCurrent(items, selGraph));
}

}  // namespace kolvat
