// Leaving the program while it records or holds unacknowledged alarms asks once what will stop,
// by the close box, "Exit" and the panel's "Выход"; No keeps it running, Yes goes on to the usual
// exit. Nothing is asked when nothing would stop.
#include <QtTest>

#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "core/doc/run_state.h"
#include "core/link/controller_model.h"
#include "tests/support/test_app.h"
#include "ui/app/command_table.h"
#include "ui/views/dial_form_view.h"

using kolvat::UserInterface;
using kolvat::test::TestApp;

namespace {

enum class Way { CloseBox, ExitCommand, PanelExit };
enum class Holds { Nothing, Recording, UnacknowledgedAlarms };

void Leave(TestApp& t, Way way) {
  switch (way) {
    case Way::CloseBox: t.Frame().close(); break;
    case Way::ExitCommand: t.Trigger(kolvat::cmd::kExit); break;
    case Way::PanelExit:
      for (QPushButton* b : t.Frame().Panel().findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Выход")) b->click();
      break;
  }
}

}  // namespace

class LeaveTest : public QObject {
  Q_OBJECT
private slots:
  void asksOnceWhatWillStop_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("holds");
    QTest::addColumn<bool>("yes");
    const std::pair<const char*, Way> ways[] = {
        {"close box", Way::CloseBox}, {"Exit", Way::ExitCommand}, {"Выход", Way::PanelExit}};
    const std::pair<const char*, Holds> holds[] = {{"recording", Holds::Recording},
                                                   {"unacknowledged alarms", Holds::UnacknowledgedAlarms},
                                                   {"nothing", Holds::Nothing}};
    for (const auto& [wayName, way] : ways)
      for (const auto& [holdName, hold] : holds)
        for (bool yes : {true, false})
          QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                       .arg(QString::fromUtf8(wayName), QString::fromUtf8(holdName),
                                            yes ? QStringLiteral("Да") : QStringLiteral("Нет"))))
              << static_cast<int>(way) << static_cast<int>(hold) << yes;
  }

  void asksOnceWhatWillStop() {
    QFETCH(int, way);
    QFETCH(int, holds);
    QFETCH(bool, yes);
    TestApp t;
    QVERIFY(t.app->Start(""));
    kolvat::CKolvatDoc& doc = t.Doc();
    const std::string data = t.dir.filePath(QStringLiteral("data.txt")).toStdString();
    std::string question;
    if (holds == static_cast<int>(Holds::Recording)) {
      t.ui->fileChoices = {data};
      QVERIFY(doc.SwitchRecording(true));
      question = kolvat::LeaveQuestion(true, data, false, 0);
    } else if (holds == static_cast<int>(Holds::UnacknowledgedAlarms)) {
      t.Tick();  // the baseline record
      t.app->Model().RaiseStates(0x0005, 0);
      t.Tick();
      QCOMPARE(doc.AlarmStateTable().UnacknowledgedAlarms(), 2);
      question = kolvat::LeaveQuestion(false, data, false, 2);
    }
    t.ui->questions.clear();
    t.ui->answers = {yes ? UserInterface::Answer::Yes : UserInterface::Answer::No, UserInterface::Answer::No};

    Leave(t, static_cast<Way>(way));

    std::vector<std::string> asked;
    if (!question.empty()) asked.push_back(question);
    const bool leaves = question.empty() || yes;
    // The panel's own exit follows only when the program is left: its registry question.
    if (leaves && way == static_cast<int>(Way::PanelExit)) asked.push_back("Сохранить параметры в реестре?");
    QCOMPARE(t.ui->questions, asked);
    QCOMPARE(t.Frame().isVisible(), !leaves);
    QCOMPARE(t.Frame().Timer().isActive(), !leaves);
    if (!leaves) {
      // Still running: recording goes on, and a second try asks again.
      QCOMPARE(doc.RecordingOn, holds == static_cast<int>(Holds::Recording) ? 1 : 0);
      t.ui->answers = {UserInterface::Answer::Yes};
      t.Frame().close();
      QCOMPARE(t.ui->questions.size(), asked.size() + 1);
      QVERIFY(!t.Frame().isVisible());
    }
  }

  // A signal or the session's end closes without a question, recording or not.
  void signalsLeaveWithoutAsking() {
    TestApp t;
    QVERIFY(t.app->Start(""));
    t.ui->fileChoices = {t.dir.filePath(QStringLiteral("data.txt")).toStdString()};
    QVERIFY(t.Doc().SwitchRecording(true));
    t.ui->questions.clear();
    t.Frame().SkipLeaveQuestion();
    t.Frame().close();
    QVERIFY(t.ui->questions.empty());
    QVERIFY(!t.Frame().isVisible());
  }
};

QTEST_MAIN(LeaveTest)
#include "leave_test.moc"
