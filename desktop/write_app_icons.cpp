// Writes the program's icon as hicolor PNGs (OUT/hicolor/<n>x<n>/apps/kolvat1.png), from the
// same drawing the window uses, so the desktop's icon and the window's never drift apart.
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "ui/res/command_icons.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: write_app_icons OUTDIR\n", stderr);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QIcon icon = kolvat::ApplicationIcon();
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(side);
    const QString file = dir + QStringLiteral("/kolvat1.png");
    // Painted straight into an image: no display and no application object, which the build
    // may not have, and exactly side x side pixels.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    painter.end();
    if (!QDir().mkpath(dir) || image.size() != QSize(side, side) || !image.save(file, "PNG")) {
      std::fprintf(stderr, "write_app_icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
