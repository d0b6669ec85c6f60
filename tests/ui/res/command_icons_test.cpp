#include <QtTest>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

#include "ui/res/command_icons.h"

using kolvat::ApplicationIcon;
using kolvat::CommandIcon;

namespace {

// The main tool bar's commands, each of which has its own pictogram.
const std::vector<int> kCommands = {57600, 57601, 57603, 32786, 32787, 32788, 32789, 32790, 32791,
                                    32802, 32803, 32804, 32805, 32806, 32807, 32808, 32811};

constexpr QRgb kInk = 0xff2b3642;
constexpr QRgb kPaper = 0xffffffff;

QImage Render(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal) {
  return icon.pixmap(QSize(side, side), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

int CountPixels(const QImage& image, auto&& keep) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += keep(image.pixel(x, y)) ? 1 : 0;
  return count;
}

int PartlyTransparent(const QImage& image) {
  return CountPixels(image, [](QRgb p) { return qAlpha(p) != 0 && qAlpha(p) != 255; });
}

QString Hex(QRgb p) { return QStringLiteral("%1").arg(p, 8, 16, QLatin1Char('0')); }

// One row of pixels as text, so a failure shows the whole row.
QString Row(const QImage& image, int y, int from, int to) {
  QStringList cells;
  for (int x = from; x <= to; ++x) cells << Hex(image.pixel(x, y));
  return cells.join(QLatin1Char(' '));
}

QString Name(int id) { return QString::number(id); }

// For review by eye: every pictogram at 16, 32 and 48 px, at 16 px disabled, and the 16 px one
// magnified without smoothing, on a tool-bar grey.
void WriteContactSheet(const QString& path) {
  std::vector<QIcon> icons;
  for (const int id : kCommands) icons.push_back(CommandIcon(id));
  icons.push_back(ApplicationIcon());
  const int cell = 56;
  const int columns = 5;
  QImage sheet(cell * columns + 64, cell * static_cast<int>(icons.size()), QImage::Format_ARGB32);
  sheet.fill(QColor(0xef, 0xef, 0xef));
  QPainter painter(&sheet);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const int top = static_cast<int>(i) * cell;
    const QIcon& icon = icons[i];
    painter.drawPixmap(4, top + 4, icon.pixmap(16));
    painter.drawPixmap(4 + cell, top + 4, icon.pixmap(QSize(16, 16), QIcon::Disabled));
    painter.drawPixmap(4 + 2 * cell, top + 4, icon.pixmap(32));
    painter.drawPixmap(4 + 3 * cell, top + 4, icon.pixmap(48));
    painter.drawImage(4 + 4 * cell, top + 4, icon.pixmap(16).toImage().scaled(48, 48));
  }
  painter.end();
  QVERIFY(sheet.save(path));
}

}  // namespace

class CommandIconsTest : public QObject {
  Q_OBJECT
private slots:
  void cleanupTestCase() {
    // KOLVAT_ICON_SHEET=/tmp/icons.png writes the contact sheet.
    const QString sheet = qEnvironmentVariable("KOLVAT_ICON_SHEET");
    if (!sheet.isEmpty()) WriteContactSheet(sheet);
  }

  // Each command shows a drawing of its own at tool-bar size: not blank, not a filled square.
  void everyCommandHasAVisiblePictogram() {
    for (const int id : kCommands) {
      const QIcon icon = CommandIcon(id);
      QVERIFY2(!icon.isNull(), qPrintable(Name(id)));
      const QImage image = Render(icon, 16);
      QCOMPARE(image.size(), QSize(16, 16));
      const int drawn = CountPixels(image, [](QRgb p) { return qAlpha(p) > 0; });
      QVERIFY2(drawn >= 60 && drawn <= 230, qPrintable(Name(id) + QStringLiteral(": %1 pixels").arg(drawn)));
    }
  }

  // A desktop theme with a "document-new" picture only: New shows the theme's picture, Open and
  // Save (which it lacks) keep their drawn ones, and the transfer commands never ask the theme.
  void themePicturesReplaceDrawnFileIcons() {
    const std::vector<int> kept = {57601, 57603, 32786};
    std::vector<QImage> drawn;
    for (const int id : kept) drawn.push_back(Render(CommandIcon(id), 16));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("fit/16x16")));
    QFile index(dir.filePath(QStringLiteral("fit/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=fit\nDirectories=16x16\n\n[16x16]\nSize=16\nType=Fixed\n");
    index.close();
    QImage themed(16, 16, QImage::Format_ARGB32);
    themed.fill(0xffc03080);
    QVERIFY(themed.save(dir.filePath(QStringLiteral("fit/16x16/document-new.png"))));
    // The command id is no theme picture name either.
    QVERIFY(themed.save(dir.filePath(QStringLiteral("fit/16x16/32786.png"))));

    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({dir.path()});
    QIcon::setThemeName(QStringLiteral("fit"));
    const QImage newIcon = Render(CommandIcon(57600), 16);
    std::vector<QImage> keptNow;
    for (const int id : kept) keptNow.push_back(Render(CommandIcon(id), 16));
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);

    QCOMPARE(newIcon, themed);
    for (std::size_t i = 0; i < kept.size(); ++i) QVERIFY2(keptNow[i] == drawn[i], qPrintable(Name(kept[i])));
  }

  void unlistedIdsHaveNoIcon() {
    for (const int id : {0, -1, 57602, 57604, 32785, 32792, 32801, 32809, 32810, 32812})
      QVERIFY2(CommandIcon(id).isNull(), qPrintable(Name(id)));
  }

  void everyPictogramIsDifferent() {
    std::vector<QImage> images;
    QStringList names;
    for (const int id : kCommands) {
      images.push_back(Render(CommandIcon(id), 16));
      names << Name(id);
    }
    images.push_back(Render(ApplicationIcon(), 16));
    names << QStringLiteral("application");
    for (std::size_t a = 0; a < images.size(); ++a)
      for (std::size_t b = a + 1; b < images.size(); ++b)
        QVERIFY2(images[a] != images[b], qPrintable(names[int(a)] + QStringLiteral(" = ") + names[int(b)]));
  }

  // Straight outlines fall on whole pixels at every size, one pixel thick per whole 16 px of side:
  // the page's left edge in the middle row is solid ink between transparency and white paper.
  void outlinesAreWholePixels_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("first");  // first ink column
    QTest::addColumn<int>("width");
    QTest::newRow("16") << 16 << 3 << 1;
    QTest::newRow("20") << 20 << 4 << 1;
    QTest::newRow("24") << 24 << 5 << 1;
    QTest::newRow("32") << 32 << 6 << 2;
    QTest::newRow("48") << 48 << 9 << 3;
  }
  void outlinesAreWholePixels() {
    QFETCH(int, side);
    QFETCH(int, first);
    QFETCH(int, width);
    const QImage image = Render(CommandIcon(57600), side);
    QStringList expected{Hex(0)};
    for (int i = 0; i < width; ++i) expected << Hex(kInk);
    expected << Hex(kPaper);
    const int y = side / 2;
    QCOMPARE(Row(image, y, first - 1, first + width), expected.join(QLatin1Char(' ')));
  }

  // At 16 px the plot and transfer pictograms are whole pixels of their own colours: no
  // smoothed edge anywhere, which at this size would only blur the arrow heads and trends.
  void smallPictogramsHaveNoBlendedPixels() {
    const QSet<QRgb> palette = {0,          kInk,       kPaper,     0xffc3cfdb, 0xff7d91a6, 0xff1f4d2c, 0xff8ee89a,
                                0xff36c24a, 0xff1767c4, 0xffe0531a, 0xff2b8a3e, 0xff8e3bab, 0xffa9b7c6};
    for (const int id : {32786, 32788, 32789, 32790, 32791, 32802, 32803, 32804, 32805, 32806, 32807, 32808, 32811}) {
      const QImage image = Render(CommandIcon(id), 16);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          QVERIFY2(palette.contains(image.pixel(x, y)),
                   qPrintable(Name(id) + QStringLiteral(" at %1,%2: %3").arg(x).arg(y).arg(Hex(image.pixel(x, y)))));
    }
  }

  // At a pixel ratio of 2 the picture is drawn at 32 device pixels, not the 16 px one stretched:
  // it has fewer half-transparent pixels than a smooth upscale, and matches a 32 px drawing.
  void highDpiIsDrawnAtFullResolution() {
    for (const int id : kCommands) {
      const QIcon icon = CommandIcon(id);
      const QPixmap doubled = icon.pixmap(QSize(16, 16), 2.0);
      QCOMPARE(doubled.size(), QSize(32, 32));
      QCOMPARE(doubled.devicePixelRatio(), 2.0);
      QImage sharp = doubled.toImage().convertToFormat(QImage::Format_ARGB32);
      sharp.setDevicePixelRatio(1.0);
      const QImage stretched = Render(icon, 16).scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      QVERIFY2(
          PartlyTransparent(sharp) < PartlyTransparent(stretched),
          qPrintable(Name(id) +
                     QStringLiteral(": %1 vs %2").arg(PartlyTransparent(sharp)).arg(PartlyTransparent(stretched))));
      QCOMPARE(sharp, Render(icon, 32));
    }
  }

  // Disabled buttons keep the same shape in lighter greys only.
  void disabledIsALighterGreyOfTheSameShape() {
    for (const int id : kCommands) {
      const QIcon icon = CommandIcon(id);
      const QImage normal = Render(icon, 16);
      const QImage disabled = Render(icon, 16, QIcon::Disabled);
      QVERIFY2(normal != disabled, qPrintable(Name(id)));
      qint64 normalLight = 0;
      qint64 disabledLight = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const QRgb n = normal.pixel(x, y);
          const QRgb d = disabled.pixel(x, y);
          const QString where = Name(id) + QStringLiteral(" at %1,%2: %3").arg(x).arg(y).arg(Hex(d));
          QVERIFY2(qAlpha(n) == qAlpha(d), qPrintable(where));
          if (qAlpha(d) == 0) continue;
          QVERIFY2(std::abs(qRed(d) - qGreen(d)) <= 2 && std::abs(qGreen(d) - qBlue(d)) <= 2, qPrintable(where));
          normalLight += qGray(n);
          disabledLight += qGray(d);
        }
      }
      QVERIFY2(disabledLight > normalLight, qPrintable(Name(id)));
    }
  }

  // Painting into a tool button's rectangle stays inside it, wherever the rectangle is, and
  // gives the same picture as the pixmap of that size.
  void paintingStaysInsideTheGivenRectangle() {
    std::vector<std::pair<QString, QIcon>> icons;
    for (const int id : kCommands) icons.emplace_back(Name(id), CommandIcon(id));
    icons.emplace_back(QStringLiteral("application"), ApplicationIcon());
    for (const int side : {16, 24, 48}) {
      const QRect target(side, side, side, side);
      for (const auto& [name, icon] : icons) {
        const QString what = name + QStringLiteral(" at %1 px").arg(side);
        QImage canvas(3 * side, 3 * side, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        {
          QPainter painter(&canvas);
          icon.paint(&painter, target);
        }
        QVERIFY2(canvas.copy(target) == Render(icon, side), qPrintable(what));
        QStringList outside;
        for (int y = 0; y < canvas.height(); ++y)
          for (int x = 0; x < canvas.width(); ++x)
            if (!target.contains(x, y) && qAlpha(canvas.pixel(x, y)) != 0)
              outside << QStringLiteral("%1,%2").arg(x - target.x()).arg(y - target.y());
        QVERIFY2(outside.isEmpty(), qPrintable(what + QStringLiteral(": ") + outside.join(QLatin1Char(' '))));
      }
    }
  }

  // The window icon is asked for at many sizes; each is drawn, not left empty.
  void applicationIconAtWindowSizes() {
    const QIcon icon = ApplicationIcon();
    QVERIFY(!icon.isNull());
    for (const int side : {16, 32, 64, 256}) {
      const QImage image = Render(icon, side);
      QCOMPARE(image.size(), QSize(side, side));
      const int drawn = CountPixels(image, [](QRgb p) { return qAlpha(p) > 0; });
      QVERIFY2(drawn > side * side / 4, qPrintable(QString::number(side)));
    }
  }
};

QTEST_MAIN(CommandIconsTest)
#include "command_icons_test.moc"
