// The graph's Y labels whole inside the view, on the screen and in a picture: each label's ink,
// found in the drawn pixels by its colour, is as wide and as high as its text's ink in the label
// font, so no digit is cut at the view's right edge or its bottom. Run with the test fonts and,
// with KOLVAT_LABEL_FONT_FILE naming a font file, with that font standing in for the label font.
#include <QtTest>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/doc/live_history.h"
#include "core/graph/graph_axes.h"
#include "core/graph/graph_scroll.h"
#include "tests/support/doc_fixture.h"
#include "ui/views/frame_services.h"
#include "ui/views/graph_picture.h"
#include "ui/views/graph_view.h"

namespace {

QString expectedFamily;  // the family the labels must be drawn in

struct FakeFrame : kolvat::FrameServices {
  explicit FakeFrame(kolvat::UserInterface& prompts) : ui(prompts) {}
  kolvat::UserInterface& Prompts() override { return ui; }
  void ShowReadout(std::string_view, std::string_view) override {}
  kolvat::UserInterface& ui;
};

constexpr kolvat::Colour kText = 0xFF00FF;  // magenta: no grid (grey) or curve (green) pixel looks like it

// Label ink: magenta or magenta blended toward the white background.
bool IsInk(QRgb p) { return qRed(p) - qGreen(p) > 12 && qBlue(p) - qGreen(p) > 12; }

struct Band {
  int left, right, top, bottom;
};

// The ink of each label: rows of ink pixels joined into bands, top to bottom.
std::vector<Band> LabelBands(const QImage& image) {
  std::vector<Band> bands;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    int left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x)
      if (IsInk(image.pixel(x, y))) left = std::min(left, x), right = std::max(right, x);
    if (right < 0) {
      inBand = false;
      continue;
    }
    if (!inBand) bands.push_back({left, right, y, y});
    Band& b = bands.back();
    b.left = std::min(b.left, left), b.right = std::max(b.right, right), b.bottom = y;
    inBand = true;
  }
  return bands;
}

}  // namespace

class YLabelsTest : public QObject {
  Q_OBJECT
private slots:
  void theLabelFontIsTheOneChosen() { QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"), 8)).family(), expectedFamily); }

  void labelsAreWholeInsideTheView_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("width");
    QTest::newRow("0 … 22") << 0.0 << 22.0 << 400;
    QTest::newRow("0 … 10") << 0.0 << 10.0 << 300;
    QTest::newRow("-1000 … 100000") << -1000.0 << 100000.0 << 400;
    QTest::newRow("0.001 … 0.007") << 0.001 << 0.007 << 350;
    QTest::newRow("-44.4 … 444.4") << -44.4 << 444.4 << 401;
  }

  void labelsAreWholeInsideTheView() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, width);
    constexpr int kCy = 220;
    kolvat::test::DocFixture f;
    kolvat::CKolvatDoc& d = f.MakeDoc();
    d.GridOn = 1;
    d.AutoScaleX = 0;
    d.AutoShiftX = 0;
    d.SelGraph = 0;
    auto& g = d.Graphs;
    g.MaxNumPnt = 1000;
    g.HScrollInfo = kolvat::ScrollInfo{28, 0x17, 0, 1000, 1000, 0, 0};
    g.TextColor = kText;
    g.GridColor = 0x808080;
    for (int i = 0; i < kolvat::kGraphCount; ++i) g.GraphShowStr[i] = {i, i == 0 ? 1 : 0};
    g.YMin[0] = lo;
    g.YMax[0] = hi;
    g.VScrollInfo[0] = kolvat::ScrollInfo{28, 0x17, 0, 10000, 10000, 0, 0};
    g.GraphColors[0] = 0x00C000;
    for (int i = 0; i < 50; ++i) {
      kolvat::HistoryPoint p;
      p.Temperature[0] = static_cast<float>(lo + (hi - lo) * (i % 10) / 10.0);
      QVERIFY(d.AppendPoint(p));
    }
    FakeFrame frame{f.ui};
    kolvat::LiveHistory live(d);
    kolvat::CGView view(d, live, frame);
    view.OverridePixelRatio(1.0);
    view.setFixedSize(width + view.verticalScrollBar()->sizeHint().width(),
                      kCy + view.horizontalScrollBar()->sizeHint().height());
    view.show();
    QCoreApplication::processEvents();
    view.Redraw();
    view.DrawPass();

    const QImage canvas = view.Canvas().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(canvas.width(), width);
    // The labels' texts and rows as the view finds them, from the arithmetic in core.
    const kolvat::YInterval y = view.VisibleOf(0);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    const QFontMetrics fm(font, &canvas);
    // A label that would not fit whole above the X labels' row (the grid runs on past the view's
    // edges) is not drawn.
    std::vector<kolvat::GridLine> lines = kolvat::YGrid(y, kolvat::YScale(kCy, y), kCy);
    std::erase_if(lines, [&fm](const kolvat::GridLine& l) { return l.pos < 0 || l.pos + 2 * fm.height() > kCy; });
    QVERIFY(lines.size() >= 2);
    // The X labels, in the same colour, stand in the bottom row.
    std::vector<Band> bands = LabelBands(canvas.copy(0, 0, canvas.width(), kCy - fm.height()));
    QString where;
    for (const kolvat::GridLine& line : lines)
      where += QStringLiteral(" '%1'@%2").arg(QString::fromStdString(line.text)).arg(line.pos);
    for (const Band& b : bands) where += QStringLiteral(" [%1..%2]").arg(b.top).arg(b.bottom);
    QVERIFY2(bands.size() == lines.size(), qPrintable(where));
    std::vector<kolvat::GridLine> sorted = lines;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.pos < b.pos; });
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      const QString text = QString::fromStdString(sorted[k].text).trimmed();
      const QRect ink = fm.tightBoundingRect(text);
      const Band& b = bands[k];
      const QString seen = QStringLiteral("%1: ink %2..%3 x %4..%5, text ink %6 x %7 in %8 x %9")
                               .arg(text)
                               .arg(b.left)
                               .arg(b.right)
                               .arg(b.top)
                               .arg(b.bottom)
                               .arg(ink.width())
                               .arg(ink.height())
                               .arg(width)
                               .arg(kCy);
      // Antialiasing may leave a faint edge column or row out of the count, never a glyph.
      QVERIFY2(b.right - b.left + 1 >= ink.width() - 1, qPrintable(seen));
      QVERIFY2(b.bottom - b.top + 1 >= ink.height() - 1, qPrintable(seen));
      QVERIFY2(b.right <= width - 1 && b.bottom <= kCy - 1, qPrintable(seen));
    }

    // A picture twice the size draws at scale 2: its labels are whole too.
    const QImage picture = kolvat::GraphPicture(view, kolvat::ScreenPictureSize(view) * 2);
    const kolvat::PictureLayout layout = kolvat::LayoutPicture(view, kolvat::ScreenPictureSize(view) * 2);
    const QImage graphs = picture.copy(layout.graphs).convertToFormat(QImage::Format_RGB32);
    const std::vector<Band> pictureBands =
        LabelBands(graphs.copy(0, 0, graphs.width(), graphs.height() - 2 * fm.height()));
    QCOMPARE(pictureBands.size(), lines.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      const QRect ink = fm.tightBoundingRect(QString::fromStdString(sorted[k].text).trimmed());
      const Band& b = pictureBands[k];
      QVERIFY2(b.right - b.left + 1 >= 2 * ink.width() - 3, qPrintable(QStringLiteral("picture: %1 ink %2 wide for %3")
                                                                           .arg(QString::fromStdString(sorted[k].text))
                                                                           .arg(b.right - b.left + 1)
                                                                           .arg(2 * ink.width())));
    }
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  expectedFamily = QStringLiteral("DejaVu Sans");
  const QString file = qEnvironmentVariable("KOLVAT_LABEL_FONT_FILE");
  if (!file.isEmpty()) {
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) {
      std::fprintf(stderr, "cannot load %s\n", qPrintable(file));
      return 1;
    }
    expectedFamily = QFontDatabase::applicationFontFamilies(id).value(0);
    // The label font's family is not on the machine: the one loaded stands in for it.
    QFont::insertSubstitution(QStringLiteral("Arial"), expectedFamily);
  }
  YLabelsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "y_labels_test.moc"
