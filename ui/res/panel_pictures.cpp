#include "ui/res/panel_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kolvat {

namespace {

constexpr int kLampSize = 10;
constexpr int kPhaseSize = 11;
const QColor kIndicatorGrey(192, 192, 192);

QColor LampFill(int index) {
  switch (index) {
    case 0: return kIndicatorGrey;
    case 1: return QColor(255, 255, 0);
    case 2: return QColor(0, 255, 0);
    case 3: return QColor(255, 0, 0);
    default: return Qt::white;
  }
}

// Start angle of a phase's black quarter, counter-clockwise from three o'clock.
int QuarterStartDegrees(int phase) {
  switch (phase) {
    case 0: return 0;    // upper right
    case 1: return 270;  // lower right
    case 2: return 180;  // lower left
    default: return 90;  // upper left
  }
}

}  // namespace

QString PanelPictureName(int index) {
  static constexpr const char* kNames[kPanelPictureCount] = {"серая",  "жёлтая", "зелёная", "красная",
                                                             "фаза 1", "фаза 2", "фаза 3",  "фаза 4"};
  return QString::fromUtf8(kNames[ValidPicture(index)]);
}

QPixmap PanelPicture(int index, qreal devicePixelRatio) {
  // A ratio that is not a positive number draws as on an ordinary screen.
  const qreal dpr =
      std::isfinite(devicePixelRatio) && devicePixelRatio > 0 && devicePixelRatio <= 16 ? devicePixelRatio : 1.0;
  const bool phase = index >= 4 && index < kPanelPictureCount;
  const int size = phase ? kPhaseSize : kLampSize;
  const int device = qMax(1, qRound(size * dpr));
  QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
  image.fill(phase ? Qt::transparent : Qt::white);

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(qreal(device) / size, qreal(device) / size);
  QPen outline(Qt::black, 1.0);
  p.setPen(outline);
  // The outline's centre line runs half a pixel inside the picture's edge.
  const QRectF disc(0.5, 0.5, size - 1.0, size - 1.0);
  if (phase) {
    p.setBrush(kIndicatorGrey);
    p.drawEllipse(disc);
    p.setBrush(Qt::black);
    p.drawPie(disc, QuarterStartDegrees(index - 4) * 16, 90 * 16);
  } else {
    p.setBrush(LampFill(index));
    p.drawEllipse(disc);
    if (index < 0 || index >= kPanelPictureCount) {
      if (device == size) {
        // One black pixel per step: smoothed 1-pixel diagonals would come out grey.
        for (int k = 2; k <= size - 3; ++k) {
          p.fillRect(k, k, 1, 1, Qt::black);
          p.fillRect(k, size - 1 - k, 1, 1, Qt::black);
        }
      } else {
        p.drawLine(QPointF(2.5, 2.5), QPointF(size - 2.5, size - 2.5));
        p.drawLine(QPointF(2.5, size - 2.5), QPointF(size - 2.5, 2.5));
      }
    }
  }
  p.end();

  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(qreal(device) / size);
  return pixmap;
}

}  // namespace kolvat
