// The program on a screen scaled by 2: the panel's lamps, the tool bar's pictograms, the graph
// selector's colour squares and the graph view's canvas are drawn at device resolution, not
// stretched from their 1x pictures.
#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "tests/support/doc_fakes.h"
#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"
#include "ui/platform/qt_settings_backend.h"
#include "ui/res/command_icons.h"
#include "ui/res/panel_pictures.h"
#include "ui/views/dial_form_view.h"
#include "ui/views/graph_view.h"

using kolvat::CKolvatApp;

namespace {

// The whole program with scripted prompts and a settings file of its own, started and shown.
struct ScaledApp {
  QTemporaryDir dir;
  std::unique_ptr<CKolvatApp> app;

  ScaledApp() {
    CKolvatApp::Services services;
    auto settings =
        std::make_unique<kolvat::QtSettingsBackend>(dir.filePath(QStringLiteral("Kolvat1.ini")), QSettings::IniFormat);
    settings->WriteInt("RS-232", "ComPortNumber", 0);  // no serial device of the machine
    services.settings = std::move(settings);
    services.ui = std::make_unique<kolvat::test::FakeUi>();
    services.clock = std::make_unique<kolvat::test::FakeClock>();
    app = std::make_unique<CKolvatApp>(std::move(services));
  }
  kolvat::CMainFrame& Frame() const { return app->Frame(); }
  template <class W>
  W* Control(int id) const {
    return Frame().findChild<W*>(QString::number(id));
  }
};

QImage Plain(const QPixmap& pixmap) {
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  image.setDevicePixelRatio(1.0);
  return image;
}

// True when every aligned 2 x 2 block is one colour: a 1x picture doubled pixel by pixel.
bool DoubledPixelByPixel(const QImage& image) {
  for (int y = 0; y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb c = image.pixel(x, y);
      if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c) return false;
    }
  return true;
}

// Where the widget's top left corner is in the window's grab, in device pixels.
QPoint DeviceOrigin(const QWidget* widget, const QWidget* window, qreal dpr) {
  return widget->mapTo(window, QPoint(0, 0)) * dpr;
}

}  // namespace

class HighDpiTest : public QObject {
  Q_OBJECT
private:
  std::unique_ptr<ScaledApp> t_;
  QImage window_;  // the main window as the screen shows it, in device pixels

private slots:
  void initTestCase() {
    t_ = std::make_unique<ScaledApp>();
    QVERIFY(t_->app->Start(""));
    QVERIFY(QTest::qWaitForWindowExposed(&t_->Frame()));
    // A minute of the built-in controller's points, so that the graphs have curves to show.
    t_->Frame().Action(32798)->trigger();
    for (int i = 0; i < 60; ++i) t_->Frame().OnTimer();
    QCOMPARE(t_->Frame().devicePixelRatioF(), 2.0);
    const QPixmap grab = t_->Frame().grab();
    QCOMPARE(grab.devicePixelRatio(), 2.0);
    QCOMPARE(grab.size(), t_->Frame().size() * 2);
    window_ = Plain(grab);
    // KOLVAT_SCREENSHOT=/tmp/window@2x.png keeps the grab for review by eye.
    const QString keep = qEnvironmentVariable("KOLVAT_SCREENSHOT");
    if (!keep.isEmpty()) QVERIFY(window_.save(keep));
  }
  void cleanupTestCase() { t_.reset(); }

  // A lamp carries the picture drawn for ratio 2 and the window shows it unscaled, pixel for pixel.
  void panelLampsAreDrawnForTheScreen_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("side");
    QTest::newRow("alarm lamp") << 1140 << 10;
    QTest::newRow("start lamp") << 1234 << 10;
    QTest::newRow("link indicator") << 1238 << 11;
  }
  void panelLampsAreDrawnForTheScreen() {
    QFETCH(int, id);
    QFETCH(int, side);
    auto* panel = t_->Frame().findChild<kolvat::CDialFormView*>();
    QVERIFY(panel);
    auto* lamp = t_->Control<QLabel>(id);
    QVERIFY(lamp);
    const QPixmap pixmap = lamp->pixmap();
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.size(), QSize(2 * side, 2 * side));
    const QImage sharp = Plain(pixmap);
    QCOMPARE(sharp, Plain(kolvat::PanelPicture(panel->PictureOf(id), 2.0)));
    QVERIFY(!DoubledPixelByPixel(sharp));
    const QImage doubled = Plain(kolvat::PanelPicture(panel->PictureOf(id), 1.0)).scaled(2 * side, 2 * side);
    QVERIFY(sharp != doubled);

    if (side != 10) return;  // the link indicator's transparent corners mix with the panel
    // The label centres the picture; the window shows it at its own pixels.
    const QPoint at = DeviceOrigin(lamp, &t_->Frame(), 2.0) + QPoint(lamp->width() - side, lamp->height() - side);
    QCOMPARE(window_.copy(QRect(at, sharp.size())), sharp);
  }

  // A tool bar button shows its pictogram drawn at 32 device pixels, as the icon draws it for ratio 2.
  void toolBarPictogramsAreDrawnForTheScreen() {
    QAction* grid = t_->Frame().Action(32802);
    QVERIFY(grid);
    QWidget* button = nullptr;
    for (QToolBar* bar : t_->Frame().findChildren<QToolBar*>())
      if (QWidget* w = bar->widgetForAction(grid)) button = w;
    QVERIFY(button);
    QImage icon = Plain(kolvat::CommandIcon(32802).pixmap(QSize(16, 16), 2.0));
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(!DoubledPixelByPixel(icon));
    // The plot window is opaque inside its outline: 28 x 28 device pixels, two in from each edge.
    const QImage inner = icon.copy(2, 2, 28, 28);
    const QImage shown = Plain(button->grab());
    bool found = false;
    for (int y = 0; y + 32 <= shown.height() && !found; ++y)
      for (int x = 0; x + 32 <= shown.width() && !found; ++x) found = shown.copy(x + 2, y + 2, 28, 28) == inner;
    QVERIFY2(found, "the button does not show the 2x pictogram unscaled");
  }

  // The graph view draws its canvas in device pixels and the window shows it pixel for pixel.
  void graphCanvasIsDrawnForTheScreen() {
    kolvat::CGView& graph = t_->Frame().Graph();
    QVERIFY(t_->app->Doc().HistorySize() >= 2);
    const QImage& canvas = graph.Canvas();
    QCOMPARE(canvas.devicePixelRatio(), 2.0);
    QCOMPARE(canvas.size(), graph.viewport()->size() * 2);
    QImage plain = canvas.convertToFormat(QImage::Format_ARGB32);
    plain.setDevicePixelRatio(1.0);
    QVERIFY(!DoubledPixelByPixel(plain));
    const QPoint at = DeviceOrigin(graph.viewport(), &t_->Frame(), 2.0);
    QCOMPARE(window_.copy(QRect(at, plain.size())), plain);
  }

  // The graph selector's colour squares have whole-pixel edges at 2x: 18 x 16 of the colour, the
  // rest transparent, with no smoothed edge from stretching the 12-pixel square.
  void graphColourSquaresAreSharp() {
    auto* selector = t_->Control<QComboBox>(103);
    QVERIFY(selector);
    QVERIFY(selector->count() > 0);
    for (int i = 0; i < selector->count(); ++i) {
      const QPixmap one = selector->itemIcon(i).pixmap(QSize(12, 12), 1.0);
      const QPixmap two = selector->itemIcon(i).pixmap(QSize(12, 12), 2.0);
      QCOMPARE(one.size(), QSize(12, 12));
      QCOMPARE(two.size(), QSize(24, 24));
      QCOMPARE(two.devicePixelRatio(), 2.0);
      const QImage image = Plain(two);
      const QRgb colour = image.pixel(12, 12);
      QCOMPARE(qAlpha(colour), 255);
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
          const bool inside = x >= 2 && x < 20 && y >= 4 && y < 20;
          QVERIFY2(image.pixel(x, y) == (inside ? colour : QRgb(0)),
                   qPrintable(QStringLiteral("item %1 at %2,%3").arg(i).arg(x).arg(y)));
        }
      // The 1x square is the same shape at 1x: the 2x one is that square doubled.
      QCOMPARE(Plain(one).scaled(24, 24), image);
    }
  }
};

// The scale is fixed before the application exists, as a desktop's scale factor would be.
int main(int argc, char* argv[]) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  HighDpiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "high_dpi_test.moc"
