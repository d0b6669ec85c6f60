#include <QtTest>

#include <QImage>
#include <QPixmap>

#include <climits>
#include <cmath>
#include <limits>

#include "ui/res/panel_pictures.h"

using kolvat::PanelPicture;

namespace {

QRgb At(const QImage& image, double x, double y) {
  const qreal dpr = image.devicePixelRatio();
  return image.pixel(int(x * dpr), int(y * dpr));
}

// Black or nearly so, where a smoothed outline covers most of the pixel.
bool Dark(QRgb c) { return qAlpha(c) >= 200 && qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64; }

}  // namespace

class PanelPicturesTest : public QObject {
  Q_OBJECT
private slots:
  void lampsAreOutlinedDiscsOnWhite_data() {
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("1") << qreal(1.0);
    QTest::newRow("1.5") << qreal(1.5);
    QTest::newRow("2") << qreal(2.0);
    QTest::newRow("3") << qreal(3.0);
  }
  void lampsAreOutlinedDiscsOnWhite() {
    QFETCH(qreal, dpr);
    const QRgb fills[] = {qRgb(192, 192, 192), qRgb(255, 255, 0), qRgb(0, 255, 0), qRgb(255, 0, 0)};
    for (int i = 0; i < 4; ++i) {
      const QPixmap p = PanelPicture(i, dpr);
      QCOMPARE(p.deviceIndependentSize(), QSizeF(10, 10));
      QCOMPARE(p.size(), QSize(qRound(10 * dpr), qRound(10 * dpr)));
      const QImage image = p.toImage();
      QCOMPARE(At(image, 5, 5), fills[i]);
      QCOMPARE(At(image, 3, 3), fills[i]);
      QCOMPARE(At(image, 0, 0), qRgb(255, 255, 255));
      QCOMPARE(At(image, 9.9, 9.9), qRgb(255, 255, 255));
      // The outline crosses the middle of each edge.
      QVERIFY(Dark(At(image, 0.5, 5)));
      QVERIFY(Dark(At(image, 9.5, 5)));
      QVERIFY(Dark(At(image, 5, 0.5)));
      QVERIFY(Dark(At(image, 5, 9.5)));
    }
  }

  void linkPhasesHaveOneBlackQuarter_data() {
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("1") << qreal(1.0);
    QTest::newRow("2") << qreal(2.0);
  }
  void linkPhasesHaveOneBlackQuarter() {
    QFETCH(qreal, dpr);
    // Points inside the four quarters: upper right, lower right, lower left, upper left.
    const QPointF quarters[] = {{7.5, 3.5}, {7.5, 7.5}, {3.5, 7.5}, {3.5, 3.5}};
    for (int phase = 0; phase < 4; ++phase) {
      const QPixmap p = PanelPicture(4 + phase, dpr);
      QCOMPARE(p.deviceIndependentSize(), QSizeF(11, 11));
      const QImage image = p.toImage();
      for (int q = 0; q < 4; ++q) {
        const QRgb c = At(image, quarters[q].x(), quarters[q].y());
        QCOMPARE(c, q == phase ? qRgb(0, 0, 0) : qRgb(192, 192, 192));
      }
      QCOMPARE(qAlpha(At(image, 0, 0)), 0);  // the corners are the panel's own background
      QVERIFY(Dark(At(image, 0.5, 5.5)));
    }
  }

  // Numbers outside the table (from edited settings) draw a white lamp with a black cross.
  void numbersOutsideTheTableDrawAWhiteLampWithACross() {
    for (const int index : {-1, 8, 127, -128, INT_MIN, INT_MAX}) {
      const QImage image = PanelPicture(index).toImage();
      QCOMPARE(image.size(), QSize(10, 10));
      QVERIFY(Dark(At(image, 5, 5)));
      QVERIFY(Dark(At(image, 3, 3)));
      QCOMPARE(At(image, 5, 2), qRgb(255, 255, 255));
      QCOMPARE(At(image, 2, 5), qRgb(255, 255, 255));
      for (int i = 0; i < kolvat::kPanelPictureCount; ++i) QVERIFY(image != PanelPicture(i).toImage());
    }
  }

  // A ratio that is no positive number draws as on an ordinary screen.
  void aBadPixelRatioDrawsAtOne() {
    const QImage plain = PanelPicture(3).toImage();
    for (const qreal dpr : {qreal(0), qreal(-2), std::numeric_limits<qreal>::quiet_NaN(),
                            std::numeric_limits<qreal>::infinity(), qreal(1e9)}) {
      const QPixmap p = PanelPicture(3, dpr);
      QCOMPARE(p.devicePixelRatio(), qreal(1.0));
      QCOMPARE(p.toImage(), plain);
    }
  }
};

QTEST_MAIN(PanelPicturesTest)
#include "panel_pictures_test.moc"
