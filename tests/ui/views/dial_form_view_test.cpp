/*
 * Tests the control panel view built over a document whose command log is on. PanelRig owns the
 * panel and the fixture's fakes, finds controls by an object name that is their decimal id, and
 * ticks the document after moving the fake clock on. The tests cover labels, accessible names and
 * tooltips, lamps, value formats, the link indicator, start and stop, regime changes, check boxes,
 * dialogs opened from labels and out-of-range settings. Answers, file choices and dialog actions
 * are queued before the click that uses them.
 */
#include <QtTest>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include <string>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_state.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "tests/support/doc_fixture.h"
#include "ui/views/dial_form_view.h"

using kolvat::CDialFormView;
using kolvat::LinkOp;
using Failure = kolvat::ControllerModel::Failure;
using Answer = kolvat::UserInterface::Answer;

namespace {

// The panel in a window of its own over a document whose command log is on.
struct PanelRig : kolvat::test::LoggedDocFixture {
  // Members are built after the fixture base, so *doc already exists when the panel is constructed
  // over it.
  CDialFormView panel{*doc};

  PanelRig() { panel.resize(200, 480); }
  template <class W = QWidget>
  W* Control(int id) const {
    return panel.findChild<W*>(QString::number(id));
  }
  QString Text(int id) const {
    // A value field is a line edit and a label a button; when neither is found, a marker naming
    // the id comes back, so a failed QCOMPARE shows which control is absent instead of
    // dereferencing null.
    if (auto* edit = Control<QLineEdit>(id)) return edit->text();
    if (auto* button = Control<QAbstractButton>(id)) return button->text();
    return QStringLiteral("<no control %1>").arg(id);
  }
  // One acquisition: the document's tick, which the panel hears.
  void Tick() {
    // The clock moves first, so each tick sees a time one step later than the last.
    ++clock.now;
    doc->Tick();
  }
  QStringList Log() const {
    // Turns the fixture's log entries into a QStringList, so whole logs compare and print in one
    // QCOMPARE.
    QStringList out;
    for (const std::string& e : Entries()) out << QString::fromStdString(e);
    return out;
  }
};

// Alarm lamp ids by row: index n is row n, and rows 11 to 15 continue at 1186 after a gap in the
// ids.
constexpr int kAlarmLamps[16] = {1140, 1142, 1145, 1148, 1151, 1154, 1157, 1160,
                                 1163, 1166, 1169, 1186, 1189, 1192, 1195, 1198};
// Signal lamp ids by row, matching kAlarmLamps index for index.
constexpr int kSignalLamps[16] = {1141, 1144, 1147, 1150, 1153, 1156, 1159, 1162,
                                  1165, 1168, 1171, 1188, 1191, 1194, 1197, 1200};

// Runs act on the dialog the next click opens, once it is shown.
void OnNextDialog(std::function<void(QDialog*)> act) {
  // The zero-delay timer is queued before the click; the modal dialog that click opens runs its
  // own event loop, which fires the timer while the dialog is active. When no modal dialog is
  // active by then, act is never called and the caller's captured values stay as they were.
  QTimer::singleShot(0, [act] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) act(dialog);
  });
}

}  // namespace

class DialFormViewTest : public QObject {
  Q_OBJECT
private slots:
  void startsWithNicknamesAndGreyLamps() {
    PanelRig t;
    // Labels start with the parameters' nicknames; value field 1013 stays empty before any data,
    // the first alarm lamp shows picture 0 and the link indicator picture 4.
    QCOMPARE(t.Text(1164), QStringLiteral("Дб"));  // row 8: slot 12
    QCOMPARE(t.Text(1190), QStringLiteral("И1"));  // row 12: slot 26
    QCOMPARE(t.Text(1179), QStringLiteral("Мб"));
    QCOMPARE(t.Text(1221), QStringLiteral("О1"));
    QCOMPARE(t.Text(1213), QStringLiteral("И1"));
    QCOMPARE(t.Text(1176), QStringLiteral("Тб"));
    QCOMPARE(t.Text(1013), QString());
    QCOMPARE(t.panel.PictureOf(1140), 0);
    QCOMPARE(t.panel.PictureOf(1238), 4);
  }

  // Assistive technology reads a label by its nickname and a value field as nickname and value;
  // tooltips tell the long names, and the lamps' meaning and state.
  void assistiveTechnologyReadsNicknamesAndStates() {
    PanelRig t;
    const auto name = [&t](int id) {
      // queryAccessibleInterface is called on every use, so a rename made after a Show call is
      // read fresh.
      return QAccessible::queryAccessibleInterface(t.Control(id))->text(QAccessible::Name);
    };
    // Value fields are padded, so the value is trimmed before it joins the name, as in "Тб 21.38".
    const auto reads = [&t, &name](int id) {
      return name(id) + QLatin1Char(' ') +
             QAccessible::queryAccessibleInterface(t.Control(id))->text(QAccessible::Value).trimmed();
    };
    const auto tip = [&t](int id) { return t.Control(id)->toolTip(); };
    struct Label {
      int id;
      const char* nick;
      const char* longName;
    };
    const Label labels[] = {
        {1176, "Тб", "Тбака"},        // value field 0: parameter 0
        {1179, "Мб", "МощБака(ш1)"},  // PWM 0
        {1164, "Дб", "Дбака"},        // alarm row 8: the first analogue channel
        {1190, "И1", "НетВоды"},      // alarm row 12: the first logic input
        {1221, "О1", "ЛогВых1"},     {1213, "И1", "НетВоды"},
    };
    for (const Label& l : labels) {
      const QString nick = QString::fromUtf8(l.nick);
      QCOMPARE(t.Text(l.id), nick);
      QVERIFY2(name(l.id).startsWith(nick + QLatin1Char(',')), qPrintable(name(l.id)));
      QCOMPARE(tip(l.id), QString::fromUtf8(l.longName));
    }

    // Only bit 5 of the alarm states and bit 0 of the outputs are set, so row 5's alarm lamp and
    // output 1 read as on and everything else as off.
    kolvat::CurData c = t.doc->Current;
    c.Term[0] = 342;
    c.PwmData[0] = 7;
    c.AvarState = 1u << 5;
    c.SignalState = 0;
    c.LogInp = 0;
    c.LogOut = 1;
    c.WrkStart = 1;
    t.panel.ShowCurData(c);
    QCOMPARE(reads(1013), QStringLiteral("Тб 21.38"));
    QCOMPARE(reads(1173), QStringLiteral("Мб 007"));
    QCOMPARE(tip(1154), QStringLiteral("Авария ТводыВх: есть"));  // row 5
    QCOMPARE(tip(1140), QStringLiteral("Авария Тбака: нет"));
    QCOMPARE(tip(1141), QStringLiteral("Сигнал Тбака: нет"));
    QCOMPARE(tip(1220), QStringLiteral("ЛогВых1: уровень 1"));
    QCOMPARE(tip(1212), QStringLiteral("НетВоды: уровень 0"));
    QCOMPARE(tip(1234), QStringLiteral("Пуск: блок работает"));
    QCOMPARE(tip(1235), QStringLiteral("Стоп: блок работает"));
    QCOMPARE(t.Control(1154)->accessibleDescription(), QStringLiteral("красная"));
    t.panel.ShowLinkState(false);
    QCOMPARE(tip(1238), QStringLiteral("Связь с блоком: нет"));
    t.panel.ShowLinkState(true);
    QCOMPARE(tip(1238), QStringLiteral("Связь с блоком: есть"));

    // The names follow a field given another parameter, a new nickname and a new long name.
    t.doc->Panel.ViewParamsNum[3] = 9;
    // Nicknames are held in the parameters as CP1251 bytes, so the new one is converted before it
    // is copied over the start of nickname 0.
    const std::string kb = kolvat::Utf8ToCp1251("Кб");
    std::copy(kb.begin(), kb.end(), t.doc->Params.NickName[0].begin());
    t.panel.ShowNicknames(t.doc->Params);
    QVERIFY2(name(1230).startsWith(QStringLiteral("D2,")), qPrintable(name(1230)));
    QCOMPARE(name(1020), QStringLiteral("D2"));
    QCOMPARE(tip(1230), QStringLiteral("Ткн-Тд"));
    QCOMPARE(reads(1013), QStringLiteral("Кб 21.38"));
    QVERIFY2(name(1176).startsWith(QStringLiteral("Кб,")), qPrintable(name(1176)));
    // Long names live apart from nicknames and reach tooltips only through ShowLongNames.
    t.doc->Names.ParamName[0] = "Куб";
    t.panel.ShowLongNames();
    QCOMPARE(tip(1176), QStringLiteral("Куб"));
    QCOMPARE(tip(1140), QStringLiteral("Авария Куб: нет"));
  }

  void lampsFollowTheStates() {
    PanelRig t;
    // Alarm bit 5 and signal bit 12 are raised; after the tick every lamp shows picture 2 except
    // those two rows, which show 3. Pictures 2 and 3 are the green and red lamps of the panel
    // pictures.
    t.model.RaiseStates(1u << 5, 1u << 12);
    t.Tick();
    for (int n = 0; n < 16; ++n) {
      QCOMPARE(t.panel.PictureOf(kAlarmLamps[n]), n == 5 ? 3 : 2);
      QCOMPARE(t.panel.PictureOf(kSignalLamps[n]), n == 12 ? 3 : 2);
    }
    QCOMPARE(t.Control(1154)->accessibleDescription(), QStringLiteral("красная"));
  }

  void formatsOfTheValues() {
    PanelRig t;
    // Field 3 is switched to parameter 9 before data is shown, so 1020 below formats that
    // parameter.
    t.doc->Panel.ViewParamsNum[3] = 9;
    t.panel.ShowNicknames(t.doc->Params);
    QCOMPARE(t.Text(1230), QStringLiteral("D2"));  // field 3's label: slot 9
    kolvat::CurData c;
    c.Term[1] = 418;
    c.Term[2] = 486;
    c.PwmData[0] = 7;
    c.RegTime = 42;
    c.WorkRegNum = 6;
    t.panel.ShowCurData(c);
    // The value is padded to eight characters, the PWM level to three digits with leading zeros
    // and the time to five characters.
    QCOMPARE(t.Text(1020), QStringLiteral("    4.25"));
    QCOMPARE(t.Text(1173), QStringLiteral("007"));
    QCOMPARE(t.Text(1177), QStringLiteral("   42"));
    QCOMPARE(t.Control<QComboBox>(1317)->currentIndex(), 6);
    // A regime number past the selector's items leaves no item selected (index -1) rather than
    // keeping the old one.
    c.WorkRegNum = 9;  // no such item: none is selected
    t.panel.ShowCurData(c);
    QCOMPARE(t.Control<QComboBox>(1317)->currentIndex(), -1);
  }

  void linkIndicatorTurnsAndShowsFailure() {
    PanelRig t;
    QList<int> seen;
    // Five good ticks turn the indicator through pictures 4, 5, 6, 7 and back to 4.
    for (int i = 0; i < 5; ++i) {
      t.Tick();
      seen << t.panel.PictureOf(1238);
    }
    // The failed read shows picture 3 and does not move the turn on, so the next good tick goes on
    // with 5 where it left off.
    t.model.FailOperation(LinkOp::ReadCurData, Failure::Once);
    t.Tick();
    seen << t.panel.PictureOf(1238);
    t.Tick();
    seen << t.panel.PictureOf(1238);
    QCOMPARE(seen, (QList<int>{4, 5, 6, 7, 4, 3, 5}));
  }

  void startAndStop() {
    PanelRig t;
    t.Tick();
    // Sixty seconds pass after the tick, so StartTime must match the moment of the click, not the
    // tick.
    t.clock.now += 60;
    t.Control<QPushButton>(1137)->click();
    QCOMPARE(t.model.RunFlag(), 1);
    QCOMPARE(t.panel.PictureOf(1234), 3);
    QCOMPARE(t.panel.PictureOf(1235), 0);
    QCOMPARE(t.doc->StartTime, t.clock.now);
    t.model.FailOperation(LinkOp::WriteWorkParamData, Failure::Once);
    // The controller keeps running after the failed write, so the stopped lamps are undone by the
    // next read.
    t.Control<QPushButton>(1185)->click();  // the stop is lost: the lamps say stopped until a read
    QCOMPARE(t.panel.PictureOf(1234), 0);
    QCOMPARE(t.panel.PictureOf(1235), 2);
    QCOMPARE(t.ui.messages, std::vector<std::string>{"Ошибка записи в блок"});
    t.Tick();
    QCOMPARE(t.panel.PictureOf(1234), 3);
    QCOMPARE(t.Log(), (QStringList{"В блок передана команда \"Пуск\"",
                                   "В блок передана команда \"Стоп\" Ошибка при передаче команды"}));
  }

  void regimeChangeFromTwoToFive() {
    PanelRig t;
    // The controller is put in regime 2 and the document reads it back, so the selector shows 2
    // after the tick.
    QVERIFY(t.link.WriteWorkParamData(kolvat::kWorkSetRegime, 2));
    QVERIFY(t.link.ReadCurRegimData(t.doc->WorkRegim));
    t.Tick();
    auto* selector = t.Control<QComboBox>(1317);
    QCOMPARE(selector->currentIndex(), 2);
    // A Cancel answer to the question leaves the controller in regime 2, and the next tick puts
    // the selector back on 2.
    t.ui.answers.push_back(Answer::Cancel);
    emit selector->activated(4);
    QCOMPARE(t.model.WorkingRegimNumber(), 2);
    t.Tick();
    QCOMPARE(selector->currentIndex(), 2);

    t.ui.answers.push_back(Answer::Yes);
    // Emitting activated by hand does not move the selector, so its index is set first, as a
    // user's pick would.
    selector->setCurrentIndex(5);
    emit selector->activated(5);
    QCOMPARE(t.model.WorkingRegimNumber(), 5);
    // Switching to 5 leaves stored regime 2 as the factory one, byte for byte.
    QVERIFY(kolvat::SameBytes(t.model.StoredRegim(2), kolvat::FactoryRegim(2)));
    QCOMPARE(selector->currentIndex(), 5);
    QCOMPARE(t.Log(), QStringList{"Изменен режим работы блока на 5 Текущие установки записаны в ПЗУ блока"});
    // Picking the regime already working asks nothing: the count stays at the two questions asked
    // so far.
    emit selector->activated(5);  // the working regime's own number: nothing
    QCOMPARE(t.ui.questions.size(), 2u);
  }

  void pwmAutomaticBoxFour() {
    PanelRig t;
    auto* box = t.Control<QCheckBox>(1209);
    // One click sets bit 0x10 of PwmAuto and the top bit of PID 4's input number, and writes the
    // whole working regime to the controller.
    box->click();
    QVERIFY(box->isChecked());
    QCOMPARE(t.doc->WorkRegim.PwmAuto, 0x10);
    QCOMPARE(t.doc->WorkRegim.Pid[4].InpParNum & 0x80, 0x80);
    QVERIFY(kolvat::SameBytes(t.model.WorkingRegim(), t.doc->WorkRegim));
    QCOMPARE(t.Log(), QStringList{"Установлен режим \"Авто\" в ШИМ 4"});
    t.Tick();
    QVERIFY(box->isChecked());  // the controller reports it automatic now
  }

  void recordingSwitch() {
    PanelRig t;
    auto* file = t.Control<QCheckBox>(1248);
    // Three file choices are queued for three clicks: cancelled, a path that cannot be opened,
    // then a good one.
    t.ui.fileChoices.push_back(std::nullopt);  // cancelled
    file->click();
    QVERIFY(!file->isChecked());
    t.ui.fileChoices.push_back(t.dir.File("no/such/folder/data.txt"));  // cannot be opened
    file->click();
    QVERIFY(!file->isChecked());
    QCOMPARE(t.doc->RecordingOn, 0);
    QCOMPARE(t.ui.messages.size(), 1u);
    QVERIFY(QString::fromStdString(t.ui.messages[0]).startsWith(QStringLiteral("Error open ")));
    t.ui.fileChoices.push_back(t.dir.File("data.txt"));
    file->click();
    QVERIFY(file->isChecked());
    QCOMPARE(t.doc->RecordingOn, 1);
    QCOMPARE(t.Log().first(), QStringLiteral("Неудачная попытка открыть файл при включении записи в файл"));
    // One entry for the failed open; the other two come from the successful switch-on.
    QCOMPARE(t.Log().size(), 3);
  }

  // Assistive technology toggles a check box through its action, without a click: the command
  // runs as for a click, and a refused one leaves the box as it was.
  void checkBoxesActForTheAccessibilityAction() {
    PanelRig t;
    // Uses the accessibility toggle action, so no mouse click reaches the box.
    const auto toggle = [](QWidget* box) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
      QVERIFY(a != nullptr && a->actionInterface() != nullptr);
      QVERIFY(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
      a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    auto* file = t.Control<QCheckBox>(1248);
    t.ui.fileChoices.push_back(std::nullopt);  // cancelled: stays unchecked
    toggle(file);
    QVERIFY(!file->isChecked());
    QCOMPARE(t.doc->RecordingOn, 0);
    const std::string path = t.dir.File("data.txt");
    t.ui.fileChoices.push_back(path);
    toggle(file);
    QVERIFY(file->isChecked());
    QCOMPARE(t.doc->RecordingOn, 1);
    QCOMPARE(t.Log().last(), QString::fromStdString("Включение записи данных в файл " + path));
    t.Tick();
    // The data file is read as CP1251 bytes and converted before its start line is looked for.
    QVERIFY(kolvat::Cp1251ToUtf8(kolvat::test::ReadBytes(path)).find("Start: ") != std::string::npos);
    toggle(file);
    QVERIFY(!file->isChecked());
    QCOMPARE(t.doc->RecordingOn, 0);
    QCOMPARE(t.Log().last(), QStringLiteral("Завершение записи данных в файл"));

    auto* automatic = t.Control<QCheckBox>(1209);
    toggle(automatic);
    QVERIFY(automatic->isChecked());
    QCOMPARE(t.doc->WorkRegim.PwmAuto, 0x10);
    QVERIFY(kolvat::SameBytes(t.model.WorkingRegim(), t.doc->WorkRegim));
    QCOMPARE(t.Log().last(), QStringLiteral("Установлен режим \"Авто\" в ШИМ 4"));
  }

  void resetsAndExit() {
    PanelRig t;
    t.Control<QToolButton>(1201)->click();
    t.Control<QToolButton>(1175)->click();
    bool left = false;
    QObject::connect(&t.panel, &kolvat::CDialFormView::leaveRequested, [&left] { left = true; });
    // No is queued for the question the exit button asks; the leave request is still emitted.
    t.ui.answers.push_back(Answer::No);
    t.Control<QPushButton>(1237)->click();
    QVERIFY(left);
    QCOMPARE(t.Log(), (QStringList{"Команда сброса состояния аварий", "Команда сброса состояния сигналов",
                                   "Завершение работы программы"}));
  }

  // A quick edit whose text is refused stays open: nothing reaches the document, the controller
  // (read back through the link) or the log until the text is one its field takes.
  void aRefusedQuickEditWritesNothing() {
    PanelRig t;
    t.Tick();
    const kolvat::RegimData before = t.doc->WorkRegim;
    // Row 9's alarm levels then go in steps of 10, so typed values map to those steps.
    t.doc->Params.Adc[1] = kolvat::AdcCal{0, 10.0f};  // row 9's levels in steps of 10
    const struct {
      int label, edit;
      const char* typed;
    } cases[] = {{1181, 1195, "300"},
                 {1181, 1196, "-5"},
                 {1167, 1206, "99999999999"},
                 {1167, 1206, "109"}};  // PWM 2, alarm row 9
    // Each case types a value the field refuses into its dialog, presses the button named "1",
    // checks the dialog stayed open, then rejects it.
    for (const auto& c : cases) {
      t.ui.messages.clear();
      bool stayed = false;
      OnNextDialog([&c, &stayed](QDialog* d) {
        d->findChild<QLineEdit*>(QString::number(c.edit))->setText(QString::fromUtf8(c.typed));
        d->findChild<QPushButton*>(QStringLiteral("1"))->click();
        stayed = d->isVisible();
        d->reject();
      });
      t.Control<QPushButton>(c.label)->click();
      QVERIFY(stayed);
      QCOMPARE(t.ui.messages.size(), 1u);
      QVERIFY(QString::fromStdString(t.ui.messages[0]).startsWith(QStringLiteral("Неверное значение в поле")));
      kolvat::RegimData controller;
      // The working regime is read back from the controller to prove nothing was written to it.
      QCOMPARE(t.doc->Link().ReadCurRegimData(controller), 1);
      QVERIFY(kolvat::SameBytes(controller, before));
      QVERIFY(kolvat::SameBytes(t.doc->WorkRegim, before));
      QVERIFY(t.Log().isEmpty());
    }
  }

  // Each label opens its dialog; OK applies and, for the quick edits, writes the working regime and
  // logs; Cancel changes nothing.
  void dialogsFromTheLabels() {
    PanelRig t;
    t.Tick();
    QString caption;
    OnNextDialog([&caption](QDialog* d) {
      caption = d->objectName();
      // Item 9 in the dialog's parameter list gives value field 3 parameter 9, named D2.
      d->findChild<QComboBox*>(QStringLiteral("1185"))->setCurrentIndex(9);
      d->accept();
    });
    t.Control<QPushButton>(1230)->click();  // value field 3
    QCOMPARE(caption, QStringLiteral("138"));
    QCOMPARE(t.doc->Panel.ViewParamsNum[3], 9);
    QCOMPARE(t.Text(1230), QStringLiteral("D2"));
    QCOMPARE(t.Text(1020),
             QString::fromStdString(kolvat::Format("%8.4g", kolvat::ParamValueFrom(9, t.doc->Current, t.doc->Params))));

    const kolvat::RegimData before = t.doc->WorkRegim;
    OnNextDialog([](QDialog* d) { d->reject(); });
    t.Control<QPushButton>(1181)->click();  // PWM 2, cancelled
    QVERIFY(kolvat::SameBytes(t.doc->WorkRegim, before));
    QVERIFY(t.Log().isEmpty());

    // Accepting these dialogs unchanged still writes the working regime and logs one line each.
    for (int id : {1181, 1167, 1223}) {  // PWM 2, alarm row 9, logic output 1: OK as they stand
      OnNextDialog([](QDialog* d) { d->accept(); });
      t.Control<QPushButton>(id)->click();
    }
    QCOMPARE(t.Log(), (QStringList{"Изменены параметры ШИМ и ПИД 2", "Изменены параметры аварий и сигналов параметра 9",
                                   "Изменены параметры ЛогВыхода 1"}));
    QVERIFY(kolvat::SameBytes(t.model.WorkingRegim(), t.doc->WorkRegim));

    OnNextDialog([](QDialog* d) { d->accept(); });
    t.ui.answers.push_back(Answer::Yes);
    // This dialog asks whether to save the lamp pictures; with Yes the setting key is written.
    t.Control<QPushButton>(1217)->click();  // a logic-input label: the lamp pictures
    QCOMPARE(t.ui.questions.back(), std::string("Записать в реестр?"));
    QCOMPARE(t.settings.values.count("Settings/LogInpStateBmp[0][0]"), 1u);
  }

  // Bad settings: picture numbers and field parameters outside their ranges show safely.
  void badSettingsShowSafely() {
    PanelRig t;
    // Picture numbers lie outside the table and field parameters outside their range; the lamps
    // must fall back to picture 0.
    t.doc->LogInpColours.LogInpStateBmp = {{{-1, 8, 127, -128}, {50, 9, 100, -7}}};
    t.doc->Panel.ViewParamsNum = {-1, 16, 29, 30, 1000, -1000, 15, 0};
    t.panel.ShowNicknames(t.doc->Params);
    t.Tick();
    for (int id : {1212, 1214, 1216, 1218}) QCOMPARE(t.panel.PictureOf(id), 0);
    QCOMPARE(t.Text(1013), QString());
    // Field 0 gets parameter -1: its value stays empty and its label keeps the nickname shown
    // before.
    QCOMPARE(t.Text(1176), QStringLiteral("Тб"));  // a label of such a field keeps its old text
  }
};

QTEST_MAIN(DialFormViewTest)
#include "dial_form_view_test.moc"
