/*
 * Draws and places the floating box of values under the graph's mouse. ShowBox stores the box,
 * sizes it with Measure, moves it beside the mouse inside the parent, and repaints and renews the
 * description only when the contents changed. Measure, Text and paintEvent all read HoverBoxLines,
 * where line k+1 belongs to value k.
 */
#include "ui/views/graph_hover_box.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

constexpr int kPadding = 4;
constexpr int kSwatch = 8;     // the graph's colour square before its name
constexpr int kMouseGap = 14;  // from the mouse to the box, clear of the cross cursor
const QColor kBoxBackground(255, 255, 240);
const QColor kBoxBorder(96, 96, 96);

}  // namespace

GraphHoverBox::GraphHoverBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HoverValues"));
  setAccessibleName(QStringLiteral("Значения под курсором"));
  // Lets hover and clicks reach the graph view beneath, so the box never steals the mouse from the
  // canvas.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // paintEvent fills the whole rectangle, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  font_ = font();
  boldFont_ = font_;
  boldFont_.setBold(true);
  // Stays hidden until the first ShowBox.
  hide();
}

QString GraphHoverBox::Text() const {
  QStringList lines;
  for (const std::string& line : HoverBoxLines(box_)) lines << ToQt(line);
  return lines.join(QLatin1Char('\n'));
}

QSize GraphHoverBox::Measure() const {
  const QFontMetrics fm(font_), bold(boldFont_);
  const std::vector<std::string> lines = HoverBoxLines(box_);
  int width = fm.horizontalAdvance(ToQt(lines.front()));
  for (std::size_t k = 0; k < box_.values.size(); ++k) {
    const QFontMetrics& m = box_.values[k].selected ? bold : fm;
    width = std::max(width, kSwatch + kPadding + m.horizontalAdvance(ToQt(lines[k + 1])));
  }
  // Every line gets the taller font's height, so a bold line does not shift the ones below it.
  const int height = static_cast<int>(lines.size()) * std::max(fm.height(), bold.height());
  return {width + 2 * kPadding, height + 2 * kPadding};
}

// Right of and below the mouse where there is room, otherwise on the other side; never beyond
// the parent's edges while the parent can hold it.
void GraphHoverBox::ShowBox(const HoverBox& box, QPoint mouse) {
  // Compared before box_ is overwritten; a mouse move with unchanged values only moves the box.
  const bool changed = !(box == box_);
  box_ = box;
  const QSize size = Measure();
  const QSize room = parentWidget()->size();
  int x = mouse.x() + kMouseGap;
  // With the mouse at x=500, a width of 120 and a room of 560, 514+120 exceeds 560, so x becomes
  // 500-14-120=366.
  if (x + size.width() > room.width()) x = mouse.x() - kMouseGap - size.width();
  int y = mouse.y() + kMouseGap;
  if (y + size.height() > room.height()) y = mouse.y() - kMouseGap - size.height();
  // The upper bound is at least 0, so a box wider than the parent sits at its left edge.
  x = std::clamp(x, 0, std::max(0, room.width() - size.width()));
  y = std::clamp(y, 0, std::max(0, room.height() - size.height()));
  setGeometry(QRect(QPoint(x, y), size));
  if (changed) {
    setAccessibleDescription(Text());
    update();
  }
  if (isHidden()) show();
  raise();
}

void GraphHoverBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBoxBackground);
  p.setPen(kBoxBorder);
  // Shrunk by one pixel so the right and bottom border lines fall inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const std::vector<std::string> lines = HoverBoxLines(box_);
  const int lineHeight = std::max(QFontMetrics(font_).height(), QFontMetrics(boldFont_).height());
  int top = kPadding;
  p.setFont(font_);
  p.setPen(Qt::black);
  p.drawText(QRect(kPadding, top, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, ToQt(lines.front()));
  for (std::size_t k = 0; k < box_.values.size(); ++k) {
    top += lineHeight;
    const QColor colour = ToQColor(box_.values[k].colour);
    p.fillRect(QRect(kPadding, top + (lineHeight - kSwatch) / 2, kSwatch, kSwatch), colour);
    p.setFont(box_.values[k].selected ? boldFont_ : font_);
    p.setPen(colour);
    p.drawText(QRect(kPadding + kSwatch + kPadding, top, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               ToQt(lines[k + 1]));
  }
}

}  // namespace kolvat
