#include <QtTest>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/live_history.h"
#include "core/graph/graph_captions.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_failures.h"
#include "ui/platform/qt_convert.h"
#include "ui/views/frame_services.h"
#include "ui/views/graph_hover_box.h"
#include "ui/views/graph_picture.h"
#include "ui/views/graph_picture_dialog.h"
#include "ui/views/graph_view.h"

using kolvat::CGView;
using kolvat::Colour;
using kolvat::ScrollInfo;

namespace {

struct FakeFrame : kolvat::FrameServices {
  explicit FakeFrame(kolvat::UserInterface& prompts) : ui(prompts) {}
  kolvat::UserInterface& Prompts() override { return ui; }
  void ShowReadout(std::string_view, std::string_view) override {}
  kolvat::UserInterface& ui;
};

constexpr Colour kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00A000;

// The graph view over a live history of 1500 points with three graphs shown (the second
// selected, drawn wide), the grid and a command mark on; the X window shows points 0 .. 999.
struct PictureRig : kolvat::test::DocFixture {
  FakeFrame frame{ui};
  std::unique_ptr<kolvat::LiveHistory> live;
  std::unique_ptr<CGView> view;

  explicit PictureRig(QSize viewport = QSize(400, 220), int points = 1500) {
    kolvat::CKolvatDoc& d = MakeDoc();
    d.GridOn = 1;
    d.MarksOn = 1;
    d.AutoScaleX = 0;
    d.AutoShiftX = 0;
    d.SampleDivisor = 1;
    d.SelGraph = 1;
    auto& g = d.Graphs;
    g.MaxNumPnt = 10000;
    g.HScrollInfo = ScrollInfo{28, 0x17, 0, 10000, 1000, 0, 0};
    g.GridColor = 0x808080;
    g.TextColor = 0x800080;
    g.MarkColor = 0x604020;
    const Colour colours[] = {kRed, kBlue, kGreen};
    for (int i = 0; i < kolvat::kGraphCount; ++i) {
      g.GraphShowStr[i] = {i % 8, i < 3 ? 1 : 0};
      g.YMin[i] = 0.0;
      g.YMax[i] = 100.0;
      g.VScrollInfo[i] = ScrollInfo{28, 0x17, 0, 10000, 10000, 0, 0};
      g.VScrollLineSizeDiv[i] = 10;
      g.GraphColors[i] = i < 3 ? colours[i] : 0x303030;
      g.PenWidth[i] = i == 1 ? 3 : 1;
    }
    for (int i = 0; i < points; ++i) {
      kolvat::HistoryPoint p;
      p.Temperature[0] = static_cast<float>(50 + 40 * std::sin(i * 0.02));
      p.Temperature[1] = static_cast<float>(20 + i % 300 * 0.2);
      p.Temperature[2] = static_cast<float>(70 + 10 * std::cos(i * 0.05));
      p.Hour = 10, p.Minute = static_cast<std::uint8_t>(i / 60 % 60), p.Second = static_cast<std::uint8_t>(i % 60);
      if (i == 400) d.LogCommand("ПУСК");
      QVERIFY(d.AppendPoint(p));
    }
    live = std::make_unique<kolvat::LiveHistory>(d);
    view = std::make_unique<CGView>(d, *live, frame);
    view->OverridePixelRatio(1.0);
    Resize(viewport);
    view->show();
    QCoreApplication::processEvents();
  }
  kolvat::CKolvatDoc& Doc() { return *doc; }
  // The viewport to exactly `size`.
  void Resize(QSize size) {
    view->setFixedSize(size.width() + view->verticalScrollBar()->sizeHint().width(),
                       size.height() + view->horizontalScrollBar()->sizeHint().height());
    QCoreApplication::processEvents();
  }
  void Full() {
    view->Redraw();
    view->DrawPass();
  }
};

QImage GraphsOf(const QImage& picture, int height) { return picture.copy(0, 0, picture.width(), height); }

// The pixels of two images of the same size, compared as RGB (a PNG read back is another format).
bool SamePixels(const QImage& a, const QImage& b) {
  return a.size() == b.size() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

int CountColour(const QImage& image, QRect area, Colour c) {
  const QRgb rgb = kolvat::ToQColor(c).rgb();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == rgb;
  return n;
}

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class GraphPictureTest : public QObject {
  Q_OBJECT
private slots:
  // At screen size the picture's graphs are the canvas itself, pixel for pixel; at twice the
  // size they are the canvas a doubled screen gets. Taking a picture leaves the canvas and the
  // next incremental pass exactly as they would have been.
  void pictureIsTheViewsOwnDrawing() {
    PictureRig r;
    PictureRig untouched;
    r.Full();
    untouched.Full();
    const QImage canvas = r.view->Canvas().copy();
    const int fullPasses = r.view->FullPasses();

    const QSize screen = kolvat::ScreenPictureSize(*r.view);
    QCOMPARE(screen.width(), canvas.width());
    QVERIFY(screen.height() > canvas.height());
    const QImage picture = kolvat::GraphPicture(*r.view, screen);
    QCOMPARE(picture.size(), screen);
    QVERIFY(SamePixels(GraphsOf(picture, canvas.height()), canvas));
    // The legend below: each shown graph's colour stands there.
    const QRect legend(0, canvas.height(), picture.width(), picture.height() - canvas.height());
    for (Colour c : {kRed, kBlue, kGreen}) QVERIFY(CountColour(picture, legend, c) >= 50);

    const QImage doubled = kolvat::GraphPicture(*r.view, screen * 2);
    QCOMPARE(doubled.size(), screen * 2);
    PictureRig hiDpi;
    hiDpi.view->OverridePixelRatio(2.0);
    hiDpi.Full();
    QCOMPARE(hiDpi.view->Canvas().size(), canvas.size() * 2);
    QVERIFY(SamePixels(GraphsOf(doubled, canvas.height() * 2), hiDpi.view->Canvas()));

    QVERIFY(r.view->Canvas() == canvas);
    QCOMPARE(r.view->FullPasses(), fullPasses);
    for (PictureRig* rig : {&r, &untouched}) {
      kolvat::HistoryPoint p;
      p.Temperature[1] = 95.0f;
      QVERIFY(rig->Doc().AppendPoint(p));
      rig->view->NewPoint();
      rig->view->DrawPass();
    }
    QCOMPARE(r.view->IncrementalPasses(), untouched.view->IncrementalPasses());
    QVERIFY(r.view->Canvas() == untouched.view->Canvas());
  }

  // A PNG and a PDF of a chosen size: the PNG decodes to that size with the graphs the view
  // draws at that size; the PDF renders to it and its legend is text naming the shown graphs, the
  // points and where they come from.
  void pngAndPdfFiles() {
    kolvat::test::TempDir dir;
    PictureRig r(QSize(900, 400));
    const QSize size(900, 520);
    const QString png = QString::fromStdString(dir.File("график.png"));
    QCOMPARE(kolvat::WriteGraphPicture(*r.view, png, size), std::string());
    const QImage read(png, "PNG");
    QCOMPARE(read.size(), size);
    const kolvat::PictureLayout layout = kolvat::LayoutPicture(*r.view, size);
    QCOMPARE(layout.ratio, 1.0);
    QCOMPARE(layout.graphs.width(), size.width());
    // The view itself at the graphs' size draws what the file holds.
    r.Resize(layout.graphs.size());
    r.Full();
    QCOMPARE(r.view->Canvas().size(), layout.graphs.size());
    QVERIFY(SamePixels(GraphsOf(read, layout.graphs.height()), r.view->Canvas()));

    const QString pdf = QString::fromStdString(dir.File("график.pdf"));
    QCOMPARE(kolvat::WriteGraphPicture(*r.view, pdf, size), std::string());
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftoppm.isEmpty() || pdftotext.isEmpty())
      QSKIP("pdftoppm and pdftotext (package poppler-utils) are needed to read the PDF back");
    const QString prefix = QString::fromStdString(dir.File("page"));
    Run(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                   pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    QVERIFY(std::abs(page.width() - size.width()) <= 1 && std::abs(page.height() - size.height()) <= 1);
    // The graphs' image is in the page where the view has it: each curve's ink (pixels leaning
    // to its colour; the renderer smooths the image) about as much and centred where the view's is.
    const QImage graphs = r.view->Canvas();
    for (int channel = 0; channel < 3; ++channel) {
      const auto ink = [channel](const QImage& image, int height) {
        double count = 0, sumX = 0, sumY = 0;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int v[] = {c.red(), c.green(), c.blue()};
            if (v[channel] - std::max(v[(channel + 1) % 3], v[(channel + 2) % 3]) < 80) continue;
            ++count, sumX += x, sumY += y;
          }
        return std::array<double, 3>{count, sumX / std::max(1.0, count), sumY / std::max(1.0, count)};
      };
      const auto view = ink(graphs, graphs.height());
      const auto rendered = ink(page, graphs.height());
      QVERIFY(view[0] > 300);
      QVERIFY2(rendered[0] > 0.6 * view[0] && rendered[0] < 1.6 * view[0],
               qPrintable(QStringLiteral("%1 against %2").arg(rendered[0]).arg(view[0])));
      QVERIFY2(std::abs(rendered[1] - view[1]) < 6.0 && std::abs(rendered[2] - view[2]) < 6.0,
               qPrintable(
                   QStringLiteral("%1,%2 against %3,%4").arg(rendered[1]).arg(rendered[2]).arg(view[1]).arg(view[2])));
    }

    const QString text = Run(pdftotext, {pdf, QStringLiteral("-")}).simplified();
    const kolvat::CKolvatDoc& d = r.Doc();
    QVERIFY2(text.contains(QStringLiteral("запись: точки 1 … 1000")), qPrintable(text));
    for (int g = 0; g < 3; ++g) {
      const std::string name = d.Names.ParamName[static_cast<std::size_t>(g)];
      const QString entry = kolvat::ToQt(kolvat::LegendGraphText(name, kolvat::YInterval{0.0, 100.0})).simplified();
      QVERIFY2(text.contains(entry), qPrintable(entry + QStringLiteral(" in ") + text));
    }
  }

  // The command: the file asked first, then the size; a cancel at either step writes nothing;
  // a file that cannot be written is told.
  void saveCommandAsksFileThenSize() {
    kolvat::test::TempDir dir;
    PictureRig r;
    r.Full();
    const std::string pdf = dir.File("a.pdf");
    struct Case {
      std::optional<std::string> file;
      std::optional<QSize> size;
      bool asked;
      bool written;
      std::vector<std::string> messages;
    };
    const std::string bad = dir.File("no/such/folder/a.png");
    const Case cases[] = {
        {pdf, QSize(640, 400), true, true, {}},
        {std::nullopt, QSize(640, 400), false, false, {}},
        {dir.File("b.png"), std::nullopt, true, false, {}},
        {bad, QSize(640, 400), true, false, {"Файл " + bad + " не записан: папка не существует."}},
        {dir.File("график\tновый.png"),
         QSize(640, 400),
         false,
         false,
         {"Недопустимый символ в поле \"Имя файла\": табуляция.\nИмя не может содержать табуляцию, перевод строки и "
          "другие управляющие символы, а также символы, которых нет в кодовой странице 1251."}},
    };
    for (const Case& c : cases) {
      r.ui.fileChoices = {c.file};
      r.ui.messages.clear();
      std::optional<QSize> offered;
      kolvat::SaveGraphPictureAs(*r.view, r.ui, [&](QSize screen) {
        offered = screen;
        return c.size;
      });
      QCOMPARE(r.ui.saveRequests.back().title, std::string("Сохранить график как изображение"));
      QCOMPARE(offered.has_value(), c.asked);
      if (offered) QCOMPARE(*offered, kolvat::ScreenPictureSize(*r.view));
      if (c.file) QCOMPARE(std::filesystem::exists(*c.file), c.written);
      QCOMPARE(r.ui.messages, c.messages);
    }
  }

  // A picture is written whole or not at all: to a full device and into a read-only folder the
  // message names the file and the reason, and an older picture of that name stays as it was.
  void aPictureThatCannotBeWrittenLeavesTheOldOne() {
    kolvat::test::TempDir dir;
    PictureRig r;
    r.Full();
    // The PDF through a link named ".pdf" to the device.
    const std::string fullPdf = dir.File("full.pdf");
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), QString::fromStdString(fullPdf)));
    for (const std::string& full : {std::string("/dev/full"), fullPdf}) {
      QCOMPARE(kolvat::WriteGraphPicture(*r.view, QString::fromStdString(full), QSize(320, 200)),
               "Файл " + full + " не записан: на диске нет места.");
    }
    QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile());
    ::chmod(dir.Dir().c_str(), 0755);
    const std::string folder = dir.File("только чтение");
    QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
    for (const char* name : {"график.png", "график.pdf"}) {
      const std::string old = folder + "/" + name;
      kolvat::test::WriteBytes(old, "old picture");
      const QStringList files = QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden);
      std::string failure;
      {
        kolvat::test::ReadOnlyFolder readOnly(folder);
        if (!readOnly.Holds()) QSKIP("this thread can write into a read-only folder");
        failure = kolvat::WriteGraphPicture(*r.view, QString::fromStdString(old), QSize(320, 200));
      }
      QCOMPARE(failure, "Файл " + old + " не записан: нет прав на запись в папку или файл.");
      QCOMPARE(kolvat::test::ReadBytes(old), std::string("old picture"));
      QCOMPARE(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden), files);  // no temporary left
    }
  }

  // The size dialog refuses a side outside its range with the field rules' message and the focus
  // back in the edit, instead of changing it; a side within it is taken.
  void theSizeDialogRefusesInsteadOfClamping() {
    kolvat::test::DocFixture fixture;
    struct Case {
      const char* width;
      const char* height;
      const char* refusal;  // "" when taken
    };
    const Case cases[] = {
        {"99999", "600", "Неверное значение в поле \"Ширина\".\nВведите целое число от 16 до 8000."},
        {"0", "600", "Неверное значение в поле \"Ширина\".\nВведите целое число от 16 до 8000."},
        {"800", "6001", "Неверное значение в поле \"Высота\".\nВведите целое число от 16 до 6000."},
        {"800", "60.5", "Неверное значение в поле \"Высота\".\nБлижайшие допустимые значения: 60 и 61."},
        {"800", "6000", ""},
    };
    for (const Case& c : cases) {
      fixture.ui.messages.clear();
      kolvat::GraphPictureDialog dialog(QSize(640, 480), fixture.ui);
      dialog.show();
      auto* width = dialog.findChild<QLineEdit*>(QStringLiteral("PictureWidth"));
      auto* height = dialog.findChild<QLineEdit*>(QStringLiteral("PictureHeight"));
      QCOMPARE(width->text(), QStringLiteral("640"));
      width->setText(QString::fromUtf8(c.width));
      height->setText(QString::fromUtf8(c.height));
      dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
      const bool refused = *c.refusal != '\0';
      QCOMPARE(dialog.result(), refused ? int(QDialog::Rejected) : int(QDialog::Accepted));
      QCOMPARE(fixture.ui.messages, refused ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
      QCOMPARE(width->text(), QString::fromUtf8(c.width));  // nothing changed to fit
      if (!refused) QCOMPARE(dialog.Size(), QSize(800, 6000));
    }
  }

  void copyPutsTheScreenPictureOnTheClipboard() {
    PictureRig r;
    r.Full();
    QGuiApplication::clipboard()->clear();
    kolvat::CopyGraphPicture(*r.view);
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), kolvat::ScreenPictureSize(*r.view));
    QCOMPARE(copied.width(), r.view->viewport()->width());
    QVERIFY(SamePixels(GraphsOf(copied, r.view->Canvas().height()), r.view->Canvas()));

    // Large pictures are made; sizes nobody can hold are held to the limits.
    QCOMPARE(kolvat::GraphPicture(*r.view, QSize(4000, 3000)).size(), QSize(4000, 3000));
    QCOMPARE(kolvat::GraphPicture(*r.view, QSize(100000, -5)).size(), QSize(kolvat::kMaxPictureWidth, 1));
  }

  // Shift or the switch shows the box at the point under the mouse, with the point's time and
  // each shown graph's value read from the history; the box stays inside the view at its edges,
  // tells a reader its text, and never touches the canvas.
  void hoverBoxBesideTheMouse() {
    PictureRig r;
    r.Full();
    const kolvat::GraphHoverBox& box = r.view->HoverOverlay();
    const QSize room = r.view->viewport()->size();

    r.view->HoverAt(QPoint(100, 50), false);
    QVERIFY(box.isHidden());
    r.view->HoverAt(QPoint(100, 50), true);
    QVERIFY(!box.isHidden());
    // The plain arithmetic: 1000 points over the plot width.
    const std::int64_t i = 100 * 1000 / r.view->PlotWidth();
    const kolvat::HistoryPoint& p = r.Doc().PointAt(static_cast<std::size_t>(i));
    QCOMPARE(box.Box().index, i);
    QCOMPARE(kolvat::ToQt(box.Box().timeText), QString::asprintf("%02d:%02d:%02d", p.Hour, p.Minute, p.Second));
    QCOMPARE(box.Box().values.size(), std::size_t{3});
    for (int g = 0; g < 3; ++g) {
      const auto& v = box.Box().values[static_cast<std::size_t>(g)];
      QCOMPARE(v.name, r.Doc().Names.ParamName[static_cast<std::size_t>(g)]);
      QCOMPARE(kolvat::ToQt(v.value), QString::asprintf("%.4g", double{p.Temperature[static_cast<std::size_t>(g)]}));
      QCOMPARE(v.selected, g == 1);
    }
    QCOMPARE(box.accessibleName(), QStringLiteral("Значения под курсором"));
    QCOMPARE(box.accessibleDescription(), box.Text());
    QVERIFY(box.Text().startsWith(QStringLiteral("Точка %1, ").arg(i + 1)));

    for (QPoint at : {QPoint(0, 0), QPoint(room.width() - 1, 0), QPoint(0, room.height() - 1),
                      QPoint(room.width() / 2 - 20, room.height() - 1)}) {
      r.view->HoverAt(at, true);
      QVERIFY(!box.isHidden());
      QVERIFY2(QRect(QPoint(0, 0), room).contains(box.geometry()),
               qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
      QVERIFY(!box.geometry().contains(at));  // beside the mouse, not under it
    }
    // Beyond the newest point there is nothing to show: the window of 2000 points holds 1500.
    r.view->ZoomXBy(kolvat::Zoom::Out);
    r.view->DrawPass();
    r.view->HoverAt(QPoint(r.view->PlotWidth() * 4 / 5, 10), true);
    QVERIFY(box.isHidden());
    r.view->HoverAt(QPoint(r.view->PlotWidth() / 2, 10), true);
    QVERIFY(!box.isHidden());
    QCOMPARE(box.Box().index, r.view->PlotWidth() / 2 * 2000 / r.view->PlotWidth());
    r.view->HoverAt(QPoint(30, 10), false);
    QVERIFY(box.isHidden());
    // Without Shift the switch shows it.
    r.view->SetHoverValues(true);
    r.view->HoverAt(QPoint(30, 10), false);
    QVERIFY(!box.isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(r.view->viewport(), &leave);
    QVERIFY(box.isHidden());

    r.view->SetHoverValues(false);
    r.Full();
    const QImage withoutBox = r.view->Canvas().copy();
    r.view->HoverAt(QPoint(100, 50), true);
    r.Full();
    QVERIFY(r.view->Canvas() == withoutBox);
    QVERIFY(!box.isHidden());
  }
};

QTEST_MAIN(GraphPictureTest)
#include "graph_picture_test.moc"
