/*
 * Builds every dialog and window of the program against one document and checks what assistive
 * technology would read from them. A Rig gives each test a document with the parameter block and
 * working regime already read, so the regime dialogs have values to show. Each widget is shown and
 * then searched for visible interactive controls whose accessible name is empty or leaves out the
 * button's own text. All the misses are collected and reported in one failure. The other two tests
 * check names built from row and column labels, the lamps' colour descriptions, and the radio role
 * of the graph choices.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/doc/alarm_states.h"
#include "core/doc/data_file_reader.h"
#include "core/doc/transfer_commands.h"
#include "core/regimes/regime_file.h"
#include "core/regimes/regime_pages.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/ui_controls.h"
#include "ui/app/data_file_window.h"
#include "ui/dialogs/adc_calibration_dialog.h"
#include "ui/dialogs/field_param_dialog.h"
#include "ui/dialogs/log_inp_colours_dialog.h"
#include "ui/dialogs/model_link_faults_dialog.h"
#include "ui/dialogs/model_states_dialog.h"
#include "ui/dialogs/mqtt_settings_dialog.h"
#include "ui/dialogs/param_names_dialog.h"
#include "ui/dialogs/picture_button.h"
#include "ui/dialogs/port_settings_dialog.h"
#include "ui/dialogs/regime_differences_dialog.h"
#include "ui/dialogs/view_params_dialog.h"
#include "ui/regimes/alarm_signal_dialog.h"
#include "ui/regimes/guarded_tabs.h"
#include "ui/regimes/log_out_dialog.h"
#include "ui/regimes/pwm_pid_dialog.h"
#include "ui/regimes/regime_sheet_dialog.h"
#include "ui/regimes/up_down_control.h"
#include "ui/views/alarm_journal_window.h"
#include "ui/views/column_settings_dialog.h"
#include "ui/views/dial_form_view.h"
#include "ui/views/graph_picture_dialog.h"
#include "ui/views/graph_settings_dialog.h"

using kolvat::test::Control;

namespace {

// A control the user can reach or act on; the parts a combo or spin box is made of speak
// through their owner.
bool Interactive(const QWidget* w) {
  // The line edit or buttons inside a combo or spin box are skipped, because the box itself is
  // checked as its own control.
  if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
    return false;
  // A button counts even when it takes no keyboard focus, so buttons that can only be clicked are
  // checked as well.
  return w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(w) != nullptr;
}

// Every shown interactive control of top whose accessible name is empty, or leaves out the text
// the button shows, as "<window id> <class> <id>: <name>".
QStringList Misnamed(QWidget& top) {
  QStringList out;
  for (QWidget* w : top.findChildren<QWidget*>()) {
    // Only controls visible within top are checked, so controls on hidden tab pages are checked
    // only once their page is made current.
    if (!w->isVisibleTo(&top) || !Interactive(w)) continue;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    // A widget with no accessible interface gets an empty name and is reported.
    const QString name = iface ? iface->text(QAccessible::Name) : QString();
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    // The '&' that marks a shortcut is dropped, since the accessible name does not carry it. For
    // anything that is not a button, shown stays empty, and every name contains the empty string,
    // so only an empty name is reported.
    const QString shown = button ? QString(button->text()).remove(QLatin1Char('&')) : QString();
    // trimmed() makes a name of blanks alone count as empty.
    if (name.trimmed().isEmpty() || !name.contains(shown))
      out << QStringLiteral("%1 %2 %3: \"%4\"")
                 .arg(top.objectName(), QString::fromLatin1(w->metaObject()->className()), w->objectName(), name);
  }
  return out;
}

// The role assistive technology sees for the widget.
QAccessible::Role RoleOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->role(); }

// The built-in controller with its parameter block and working regime read, as after start-up.
struct Rig {
  kolvat::test::DocFixture fixture;
  kolvat::CKolvatDoc& doc = fixture.MakeDoc();
  // Reading the regime sheet first gives the regime dialogs a parameter block and working regime
  // to show.
  Rig() { QVERIFY(kolvat::ReadForRegimeSheet(doc)); }
};

}  // namespace

class AccessibleNamesTest : public QObject {
  Q_OBJECT
private slots:
  // Every dialog of the program, each in the states that show different controls, and the panel.
  void everyDialogNamesEveryControl() {
    Rig r;
    kolvat::CKolvatDoc& doc = r.doc;
    QStringList misnamed;
    // One list for every dialog, so a single failure names every misnamed control at once.
    const auto walk = [&misnamed](QWidget& dialog) {
      dialog.show();
      misnamed << Misnamed(dialog);
    };

    kolvat::RegimeSheetDialog sheet(doc);
    sheet.show();
    // The sheet must be exposed before its sub-tabs are switched.
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // These are the sub-page tabs of the regime tab that is current.
    kolvat::GuardedTabs* subTabs = sheet.RegimeTab(sheet.Tabs()->Current())->Tabs();
    for (int k = 0; k < kolvat::kSubPageCount; ++k) {
      // Each sub-page is made current in turn, because only visible controls are checked. A page
      // that refuses the change fails the test.
      QVERIFY(subTabs->RequestIndex(k));
      walk(sheet);
    }
    sheet.hide();

    // A recorded file of two rows, tab-separated with CRLF line ends, loaded from bytes rather
    // than from disk.
    kolvat::DataFileLoad recorded =
        kolvat::LoadDataBytes("Time\tA\r\n     1\t1\r\n     2\t2\r\n", "run.txt", doc.Names);
    QVERIFY2(recorded.data, recorded.error.c_str());
    // Each maker builds a fresh widget. The loop destroys it after the walk, so only one of them
    // exists at a time. The DataFileWindow maker moves recorded.data out, so that maker can run
    // only once.
    std::vector<std::function<std::unique_ptr<QWidget>()>> makers = {
        [&doc] { return std::make_unique<kolvat::PwmPidDialog>(0, doc); },
        [&doc] { return std::make_unique<kolvat::AlarmSignalDialog>(0, doc); },   // a temperature: levels
        [&doc] { return std::make_unique<kolvat::AlarmSignalDialog>(13, doc); },  // a logic input: none
        [&doc] { return std::make_unique<kolvat::LogOutDialog>(doc); },
        [&doc] { return std::make_unique<kolvat::AdcCalibrationDialog>(doc); },
        [&doc, &r] { return std::make_unique<kolvat::GraphSettingsDialog>(doc, r.fixture.ui); },
        [&doc] { return std::make_unique<kolvat::ColumnSettingsDialog>(doc); },
        [&r] { return std::make_unique<kolvat::GraphPictureDialog>(QSize(640, 480), r.fixture.ui); },
        [&doc] { return std::make_unique<kolvat::ParamNamesDialog>(doc.Names, doc.Params, doc.Ui()); },
        [&doc] { return std::make_unique<kolvat::ViewParamsDialog>(doc.Panel, doc.Names, doc.Params); },
        [&doc] { return std::make_unique<kolvat::LogInpColoursDialog>(doc); },
        [&doc] { return std::make_unique<kolvat::FieldParamDialog>(0, 0, doc.Params); },
        [&r] {
          // The port lister puts out one name, so the port choice is filled without asking the
          // machine for its ports.
          return std::make_unique<kolvat::PortSettingsDialog>(r.fixture.port, r.fixture.ui, nullptr,
                                                              [](std::vector<std::string>& out) {
                                                                out.push_back("COM3");
                                                                return 1;
                                                              });
        },
        [&r] { return std::make_unique<kolvat::ModelStatesDialog>(r.fixture.model); },
        [&r] { return std::make_unique<kolvat::ModelLinkFaultsDialog>(r.fixture.model); },
        [&doc] {
          // The stubbed journal actions do nothing, and the summary and shelved lists are empty.
          kolvat::AlarmJournalActions actions;
          actions.acknowledge = [](std::span<const int>) {};
          actions.summary = [] { return std::vector<kolvat::AlarmSummaryRow>{}; };
          actions.shelved = actions.summary;
          return std::make_unique<kolvat::AlarmJournalWindow>(doc.Alarms(), std::move(actions));
        },
        [&r] { return std::make_unique<kolvat::MqttSettingsDialog>(kolvat::MqttSettings{}, r.fixture.ui); },
        [] {
          // One difference row, so the dialog has a line to show.
          return std::make_unique<kolvat::RegimeDifferencesDialog>(
              std::vector<kolvat::FieldDifference>{{"Режим 1", "Время", "10", "20"}});
        },
        [&doc] { return std::make_unique<kolvat::CDialFormView>(doc); },
        [&doc, &r, &recorded] {
          return std::make_unique<kolvat::DataFileWindow>(std::move(recorded.data), doc, doc.Names, "run.txt", "",
                                                          r.fixture.ui);
        },
    };
    for (const auto& make : makers) {
      const std::unique_ptr<QWidget> dialog = make();
      walk(*dialog);
    }
    // The failure message puts each misnamed control on a line of its own.
    QVERIFY2(misnamed.isEmpty(), qPrintable(QStringLiteral("controls misnamed:\n") + misnamed.join(QLatin1Char('\n'))));
  }

  // Controls without a text of their own are named by their row and column labels, and the
  // colour lamps tell their colour.
  void namesFromRowsAndColumns() {
    Rig r;
    const auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    kolvat::AlarmSignalDialog alarms(0, r.doc);
    // These controls have no text of their own. Each expected name is the two labels of its row
    // and column joined by a space.
    QCOMPARE(name(Control<QCheckBox>(alarms, 1198)), QStringLiteral("Разрешение Авария"));
    QCOMPARE(name(Control<QCheckBox>(alarms, 1205)), QStringLiteral("РазрЗвука Сигнал"));
    QCOMPARE(name(Control<QLineEdit>(alarms, 1207)), QStringLiteral("Уровень Сигнал"));

    kolvat::LogOutDialog outputs(r.doc);
    // Id 1122 is the up-down control of output 2. Its two arrow buttons are named after it, with
    // "вверх" or "вниз" added.
    auto* upDown = Control<kolvat::UpDownControl>(outputs, 1122);  // output 2
    QCOMPARE(name(upDown->UpButton()), QStringLiteral("Уровень выхода 2 вверх"));
    QCOMPARE(name(upDown->DownButton()), QStringLiteral("Уровень выхода 2 вниз"));

    // Input 4, state 1 (index [1][3]) is set to red before the dialog is built, so that the dialog
    // reads red.
    r.doc.LogInpColours.LogInpStateBmp[1][3] = kolvat::kLampRed;
    kolvat::LogInpColoursDialog colours(r.doc);
    auto* lamp = Control<kolvat::PictureButton>(colours, 1257);
    QCOMPARE(name(Control<kolvat::PictureButton>(colours, 1250)), QStringLiteral("ЛогВход1 Лог.Ноль"));
    QCOMPARE(name(lamp), QStringLiteral("ЛогВход4 Лог.Единица"));
    const auto colour = [lamp] { return QAccessible::queryAccessibleInterface(lamp)->text(QAccessible::Description); };
    QCOMPARE(colour(), QStringLiteral("красная"));
    // Each click moves the lamp to the next colour: red, then grey, then yellow. The description
    // follows each change.
    lamp->click();
    QCOMPARE(colour(), QStringLiteral("серая"));
    lamp->click();
    QCOMPARE(colour(), QStringLiteral("жёлтая"));
  }

  // The active-graph choices are radio buttons to assistive technology, and choosing one still
  // leaves the others as the dialog sets them.
  void graphChoicesAreRadioButtons() {
    Rig r;
    // Every graph is marked shown, yet only the first radio starts checked, so the checked radio
    // does not follow Shown.
    for (auto& graph : r.doc.Graphs.GraphShowStr) graph.Shown = 1;
    kolvat::GraphSettingsDialog dialog(r.doc, r.fixture.ui);
    for (int i = 0; i < 12; ++i) {
      // The twelve radios have consecutive ids starting at 1251.
      auto* radio = Control<QRadioButton>(dialog, 1251 + i);
      QCOMPARE(RoleOf(radio), QAccessible::RadioButton);
      QCOMPARE(QAccessible::queryAccessibleInterface(radio)->text(QAccessible::Name),
               QStringLiteral("Граф%1").arg(i + 1));
    }
    const auto checked = [&dialog] {
      QList<int> ids;
      for (int i = 0; i < 12; ++i)
        if (Control<QRadioButton>(dialog, 1251 + i)->isChecked()) ids << 1251 + i;
      return ids;
    };
    // Exactly one radio is checked at each step, which shows the choices are exclusive.
    QCOMPARE(checked(), QList<int>{1251});
    Control<QRadioButton>(dialog, 1254)->click();
    QCOMPARE(checked(), QList<int>{1254});
    // Clicking the radio that is already checked leaves it checked rather than clearing it.
    Control<QRadioButton>(dialog, 1254)->click();  // the checked one stays checked
    QCOMPARE(checked(), QList<int>{1254});
  }
};

// QTEST_MAIN makes the QApplication that the widgets need and runs every private slot as a test.
QTEST_MAIN(AccessibleNamesTest)
#include "accessible_names_test.moc"
