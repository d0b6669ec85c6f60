/*
 * Checks the dialog that sets the eight lamp pictures of the logic inputs, one row for logic zero
 * and one for logic one, four inputs each. The buttons 1250–1257 each hold a picture number.
 * Shown() reads the numbers from the buttons, and Pictures() is what the dialog reports.
 * OnScreen() checks real pixels of a grab of the dialog. Clicks and the space bar step each lamp
 * through 0 → 1 → 2 → 3 → 0, and any other number drops to 0 at the first click. The dialog never
 * writes the document; the tests compare doc.LogInpColours before and after.
 */
#include <QtTest>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdint>

#include "core/doc/kolvat_doc.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/ui_controls.h"
#include "ui/dialogs/log_inp_colours_dialog.h"
#include "ui/dialogs/picture_button.h"
#include "ui/res/panel_pictures.h"

using kolvat::LogInpColoursDialog;
using kolvat::PictureButton;
using kolvat::test::Control;
using Table = LogInpColoursDialog::PictureTable;

namespace {

// Row 0 holds the logic-zero lamps and row 1 the logic-one lamps. Each row is in input order 1 to
// 4.
constexpr int kLampIds[2][4] = {{1250, 1251, 1252, 1253}, {1254, 1255, 1256, 1257}};

Table Shown(const LogInpColoursDialog& d) {
  Table t{};
  for (int s = 0; s < 2; ++s)
    for (int j = 0; j < 4; ++j)
      t[s][j] = static_cast<std::int8_t>(Control<PictureButton>(d, kLampIds[s][j])->Picture());
  return t;
}

// The colour of a point of a lamp's picture (of size 10 or 11) as the dialog shows it.
QRgb OnScreen(LogInpColoursDialog& d, int id, int size, QPoint inPicture) {
  const QImage shot = d.grab().toImage();
  auto* lamp = Control<PictureButton>(d, id);
  // The picture sits centred in the button. For a 14-pixel-wide button and size 10, the corner is
  // at x = 2.
  const QPoint corner((lamp->width() - size) / 2, (lamp->height() - size) / 2);
  // The point is scaled by the grab's device pixel ratio so it is right at any scale. The alpha
  // byte is masked off so only RGB is compared.
  return shot.pixel(lamp->mapTo(&d, corner + inPicture) * shot.devicePixelRatio()) & 0xFFFFFF;
}
// Point (5, 5) of a 10-pixel picture is its centre.
QRgb CentreOnScreen(LogInpColoursDialog& d, int id) { return OnScreen(d, id, 10, QPoint(5, 5)); }

}  // namespace

class LogInpColoursDialogTest : public QObject {
  Q_OBJECT
private slots:
  void showsTheDocumentsLampsGreenAtZeroAndRedAtOne() {
    kolvat::test::DocFixture f;
    kolvat::CKolvatDoc& doc = f.MakeDoc();
    LogInpColoursDialog d(doc, nullptr);
    QVERIFY(d.isModal());
    QCOMPARE(d.objectName(), QStringLiteral("146"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Установка цвета индикаторов ЛогВходов"));
    QCOMPARE(kolvat::test::LabelTexts(d),
             (QStringList{"Лог.Ноль", "Лог.Единица", "ЛогВход1", "ЛогВход2", "ЛогВход3", "ЛогВход4"}));
    QCOMPARE(Control<QPushButton>(d, 1)->text(), QStringLiteral("OK"));
    QVERIFY(Control<QPushButton>(d, 1)->isDefault());
    QCOMPARE(Control<QPushButton>(d, 2)->text(), QStringLiteral("Cancel"));
    // The defaults, as checked on screen below, are picture 2 (green centre) for logic zero and 3
    // (red centre) for logic one.
    const Table defaults = {{{2, 2, 2, 2}, {3, 3, 3, 3}}};
    QCOMPARE(Shown(d), defaults);
    QCOMPARE(d.Pictures(), defaults);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    for (int j = 0; j < 4; ++j) {
      QCOMPARE(CentreOnScreen(d, kLampIds[0][j]), qRgb(0, 255, 0) & 0xFFFFFF);
      QCOMPARE(CentreOnScreen(d, kLampIds[1][j]), qRgb(255, 0, 0) & 0xFFFFFF);
    }
  }

  void aClickStepsTheLampThroughTheFourColours() {
    kolvat::test::DocFixture f;
    kolvat::CKolvatDoc& doc = f.MakeDoc();
    // Values 0 and 1 are ordinary lamp colours. 4 and 7 are outside 0..3 but still drawn. -1, 8,
    // 127 and -128 fall outside the picture table.
    doc.LogInpColours.LogInpStateBmp = {{{0, 1, 4, 7}, {-1, 8, 127, -128}}};
    const kolvat::LogInpColourSettings before = doc.LogInpColours;
    LogInpColoursDialog d(doc, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(Shown(d), before.LogInpStateBmp);
    // A link phase shows as the phase; a number outside the table as the white lamp with a cross.
    QCOMPARE(OnScreen(d, 1252, 11, QPoint(7, 3)), qRgb(0, 0, 0) & 0xFFFFFF);  // upper right black
    QCOMPARE(OnScreen(d, 1252, 11, QPoint(3, 7)), qRgb(192, 192, 192) & 0xFFFFFF);
    QCOMPARE(OnScreen(d, 1254, 10, QPoint(3, 3)), qRgb(0, 0, 0) & 0xFFFFFF);  // on the cross
    QCOMPARE(OnScreen(d, 1254, 10, QPoint(5, 2)), qRgb(255, 255, 255) & 0xFFFFFF);

    auto* lamp = Control<PictureButton>(d, 1250);
    // Starting from 0, four clicks step through 1, 2, 3 and back to 0.
    const int steps[] = {1, 2, 3, 0};
    for (const int next : steps) {
      lamp->click();
      QCOMPARE(lamp->Picture(), next);
    }
    // Picture 0 has a grey centre, and picture 1 has a green one.
    QCOMPARE(CentreOnScreen(d, 1250), qRgb(192, 192, 192) & 0xFFFFFF);
    Control<PictureButton>(d, 1251)->click();
    QCOMPARE(CentreOnScreen(d, 1251), qRgb(0, 255, 0) & 0xFFFFFF);
    // Everything that is no lamp colour turns grey at the first click.
    for (const int id : {1252, 1253, 1254, 1255, 1256, 1257}) Control<PictureButton>(d, id)->click();
    // 1251 started at 1, so one click takes it to 2. Every other start value (4, 7, -1, 8, 127,
    // -128) becomes 0.
    const Table clicked = {{{0, 2, 0, 0}, {0, 0, 0, 0}}};
    QCOMPARE(Shown(d), clicked);
    // The space bar presses the focused lamp.
    lamp->setFocus();
    QTest::keyClick(lamp, Qt::Key_Space);
    // The space bar acts like a click, so 0 becomes 1.
    QCOMPARE(lamp->Picture(), 1);

    QTimer::singleShot(0, &d, [&d] { Control<QPushButton>(d, 1)->click(); });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    // The result holds the space-bar step on 1250 together with the clicks made before it.
    const Table expected = {{{1, 2, 0, 0}, {0, 0, 0, 0}}};
    QCOMPARE(d.Pictures(), expected);
    // The caller stores the choice; the dialog itself leaves the document alone.
    QVERIFY(doc.LogInpColours == before);
  }

  void cancelKeepsNothing() {
    kolvat::test::DocFixture f;
    kolvat::CKolvatDoc& doc = f.MakeDoc();
    const kolvat::LogInpColourSettings before = doc.LogInpColours;
    LogInpColoursDialog d(doc, nullptr);
    QTimer::singleShot(0, &d, [&d] {
      // The click on 1253 changes only the dialog. Cancel discards it, so the document stays equal
      // to its starting copy.
      Control<PictureButton>(d, 1253)->click();
      Control<QPushButton>(d, 2)->click();
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QVERIFY(doc.LogInpColours == before);
  }
};

QTEST_MAIN(LogInpColoursDialogTest)
#include "log_inp_colours_dialog_test.moc"
