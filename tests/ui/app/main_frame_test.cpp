#include <QtTest>

#include "ui/app/main_frame.h"

class MainFrameTest : public QObject {
  Q_OBJECT
private slots:
  void opensTitledAtItsStartSize() {
    kolvat::CMainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Kolvat1"));
    QCOMPARE(frame.size(), QSize(760, 560));
  }
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
