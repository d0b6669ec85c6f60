/*
 * Drives the regime sheet dialog and the ADC calibration dialog against a simulated controller,
 * checking what each typed value becomes in a regime's working copy, how refused text is reported,
 * and which questions and link writes happen when a page, a regime or the sheet is left. SheetRig
 * builds the document over the controller model, seeds calibrations and the working regime, then
 * opens the sheet. Helpers type into edits by control id and press a page's apply button. Each
 * slot uses a fresh rig, so no controller state carries from one test to the next.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "core/doc/transfer_commands.h"
#include "core/link/controller_model.h"
#include "core/regimes/regime_sheet.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/ui_controls.h"
#include "ui/dialogs/adc_calibration_dialog.h"
#include "ui/regimes/guarded_tabs.h"
#include "ui/regimes/regime_sheet_dialog.h"
#include "ui/regimes/up_down_control.h"

using kolvat::AdcCal;
using kolvat::ControllerModel;
using kolvat::EepParams;
using kolvat::LinkOp;
using kolvat::RegimData;
using kolvat::RegimePageWidget;
using kolvat::RegimeSheetDialog;
using kolvat::test::Control;
using Answer = kolvat::UserInterface::Answer;

namespace {

// Sub-page indices in the order the regime page's tabs hold them; Sub and Reshow pass them
// straight to the tab widget.
enum Tab { kAlarms, kSignals, kPwm, kPid, kTransitions, kLogicOutputs };

// The built-in controller with calibrations that differ per channel, working in regime 2, and
// the sheet opened over it as command 32777 opens it.
struct SheetRig {
  // Declared first so that it is built before the references below, which all point into it.
  kolvat::test::DocFixture fixture;
  // The document is made before the constructor body runs, but ReadForRegimeSheet only fills it in
  // Open, after the constructor has written the controller's data.
  kolvat::CKolvatDoc& doc = fixture.MakeDoc();
  ControllerModel& model = fixture.model;
  kolvat::test::FakeUi& ui = fixture.ui;
  // Empty until Open; every helper that reaches the sheet needs Open to have been called first.
  std::unique_ptr<RegimeSheetDialog> sheet;

  // Factory parameters with four different ADC calibrations, so offset and multiplier conversions
  // can be told apart per channel, and regime 2 set as the working regime for the second-question
  // test.
  SheetRig() {
    EepParams params = kolvat::FactoryEepParams();
    params.Adc = {AdcCal{100, 0.5f}, AdcCal{7, 0.0f}, AdcCal{0, 0.25f}, AdcCal{512, 0.25f}};
    model.WriteParamData(params);
    model.WriteWorkParamData(kolvat::kWorkSetRegime, 2);
  }
  // Reads every regime into the document before the dialog is built, because the dialog shows the
  // document's copies; the window must be active so focus checks in ExpectRefused mean something.
  void Open() {
    QVERIFY(kolvat::ReadForRegimeSheet(doc));
    sheet = std::make_unique<RegimeSheetDialog>(doc);
    sheet->show();
    QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
  }
  RegimePageWidget* Regime(int n) { return sheet->RegimeTab(n); }
  // Sub-page k of the current regime, made current.
  QWidget* Sub(int k) {
    // The sub-page is taken from whichever regime tab is current, so a refused regime switch
    // leaves later Sub calls on the old regime.
    RegimePageWidget* regime = Regime(sheet->Tabs()->Current());
    // The guarded tab widget may refuse the switch (a refused text, or a Cancel answer); the page
    // k is still returned, and CurrentSub shows whether the switch happened.
    regime->Tabs()->RequestIndex(k);
    return regime->Tabs()->Page(k);
  }
  // Sub-page k shown again after another one, so that it shows its page copy afresh.
  QWidget* Reshow(int k) {
    // With 6 sub-pages, k = 5 first visits page 0, then returns to 5, so page k reloads its edits
    // from the working copy.
    Sub((k + 1) % kolvat::kSubPageCount);
    return Sub(k);
  }
  // Stored regime n of the controller, changed before the sheet reads it.
  RegimData ChangeStored(int n, const std::function<void(RegimData&)>& change) {
    // Works on the controller model's stored copy, so it only affects the sheet if called before
    // Open reads the regimes.
    RegimData regim = model.StoredRegim(n);
    change(regim);
    model.WriteEepRegimData(static_cast<std::uint8_t>(n), regim);
    return regim;
  }
  int CurrentSub() { return Regime(sheet->Tabs()->Current())->Tabs()->Current(); }
  // The working copy of regime n, which applying a page changes; the controller and the document
  // keep their own copies until the regime is written.
  const RegimData& Working(int n) { return sheet->Model(n).Working(); }
};

void Type(QWidget* page, int id, const char* text) { Control<QLineEdit>(*page, id)->setText(QString::fromUtf8(text)); }
QString Text(QWidget* page, int id) { return Control<QLineEdit>(*page, id)->text(); }
// 1133 is the apply button id on most sub-pages; the PID page passes 1142 instead.
void Apply(QWidget* page, int id = 1133) { Control<QPushButton>(*page, id)->click(); }

// Compares whole records through SameBytes rather than field by field.
#define QCOMPARE_RECORD(actual, expected) QVERIFY(kolvat::SameBytes((actual), (expected)))

// A typed text the field does not take: "Применить" shows the one message that names the field,
// puts the focus back in the edit with its text selected, and the working copy keeps what it had.
void ExpectRefused(SheetRig& r, QWidget* page, int id, const char* typed, const std::string& message,
                   int apply = 1133) {
  // Taken before typing so the check after applying proves that no field of the working copy
  // changed, not only the one edited.
  const RegimData before = r.Working(0);
  // Cleared so that exactly one message from this apply is expected, not anything left from
  // earlier steps.
  r.ui.messages.clear();
  auto* edit = Control<QLineEdit>(*page, id);
  const QString was = edit->text();
  Type(page, id, typed);
  Apply(page, apply);
  QCOMPARE(r.ui.messages, std::vector<std::string>{message});
  QVERIFY(r.ui.questions.empty());
  QCOMPARE_RECORD(r.Working(0), before);
  QCOMPARE(QApplication::focusWidget(), edit);
  // The whole refused text is selected, so the next keystroke replaces it.
  QCOMPARE(edit->selectedText(), QString::fromUtf8(typed));
  // Puts the shown text back so the page holds no refused edit before the next case or the next
  // page switch.
  edit->setText(was);
}

std::string Refusal(const char* field, const char* range) {
  // The refusal message is the field name in quotes, a line break, then either the accepted range
  // or the two nearest storable values.
  return std::string("Неверное значение в поле \"") + field + "\".\n" + range;
}

}  // namespace

// Each private slot is one test case, run in declaration order by QTEST_MAIN; none depends on
// another because each builds its own SheetRig.
class RegimeSheetTest : public QObject {
  Q_OBJECT
private slots:
  // Alarm levels are stored in sixteenths: 85.5 becomes 1368, -10 becomes -160, 2047.9375 becomes
  // 32767 (shown rounded as 2048), and " 20,5 " with spaces and a decimal comma becomes 328. ADC
  // levels use the channel's calibration: 10 with offset 100 and multiplier 0.5 stores 100 + 10 /
  // 0.5 = 120. Shown texts are right-aligned in eight characters.
  void alarmLevelsAreReadAndShownInTheirUnits() {
    SheetRig r;
    r.Open();
    QWidget* page = r.Sub(kAlarms);
    struct Case {
      int row, id;
      const char* typed;
      std::int16_t stored;
      const char* shown;
    } cases[] = {
        {0, 1000, "85.5", 1368, "    85.5"},
        {1, 1004, "-10.0", -160, "     -10"},
        {2, 1005, "2047.9375", 32767, "    2048"},
        {3, 1006, " 20,5 ", 328, "    20.5"},
        {8, 1011, "10", 120, "      10"},  // offset 100, multiplier 0.5
        {9, 1012, "0", 7, "       0"},     // multiplier 0: the offset itself
    };
    for (const Case& c : cases) Type(page, c.id, c.typed);
    // Checking this box sets bit 0x4000 of AvarStr.Enb, and clearing it later removes the bit
    // again.
    Control<QCheckBox>(*page, 1026)->setChecked(true);  // "Разрешение" of ЛогВход2
    Apply(page);
    page = r.Reshow(kAlarms);
    for (const Case& c : cases) {
      QCOMPARE(r.Working(0).AvarStr.Levels[static_cast<std::size_t>(c.row)], c.stored);
      QCOMPARE(Text(page, c.id), QString::fromUtf8(c.shown));
    }
    QCOMPARE(r.Working(0).AvarStr.Enb & 0x4000, 0x4000);
    Control<QCheckBox>(*page, 1026)->setChecked(false);
    Apply(page);
    QCOMPARE(r.Working(0).AvarStr.Enb & 0x4000, 0);
    QCOMPARE(Control<QLabel>(*page, 1076)->text(), QStringLiteral("Тб"));
    QVERIFY(r.ui.questions.empty());

    // Nothing is wrapped or cut: a text the level does not hold is refused.
    ExpectRefused(r, page, 1005, "3000", Refusal("Уровень (T2)", "Введите число от -2048 до 2047.9375."));
    ExpectRefused(r, page, 1006, "abc12x", Refusal("Уровень (T3)", "Введите число от -2048 до 2047.9375."));
    ExpectRefused(r, page, 1011, "16334", Refusal("Уровень (АЦП0)", "Введите число от -16434 до 16333.5."));
    ExpectRefused(r, page, 1012, "55", Refusal("Уровень (АЦП1)", "Поле принимает только 0."));
    // Between two values the level can store: refused with both, as the page shows them.
    ExpectRefused(r, page, 1000, "25.99", Refusal("Уровень (T0)", "Ближайшие допустимые значения: 25.9375 и 26."));
    ExpectRefused(r, page, 1000, "85.55", Refusal("Уровень (T0)", "Ближайшие допустимые значения: 85.5 и 85.5625."));
    ExpectRefused(r, page, 1011, "10.2", Refusal("Уровень (АЦП0)", "Ближайшие допустимые значения: 10 и 10.5."));
    // The controller's stored regime, read back through the link, is what it was.
    RegimData stored;
    QCOMPARE(r.doc.Link().ReadEepRegimData(stored, 0), 1);
    QCOMPARE_RECORD(stored, r.doc.Regims[0]);
  }

  // PWM manual settings accept whole numbers 0 to 100 and periods whole numbers 0 to 65535; spaces
  // around a number are accepted, and checkbox 1120 sets bit 0x10 of PwmAuto.
  void pwmFieldsTakeTypedNumbersOrRefuse() {
    SheetRig r;
    r.Open();
    QWidget* page = r.Sub(kPwm);
    QCOMPARE(Control<QGroupBox>(*page, 1116)->title(), QStringLiteral("ШИМ1-1 \"Мб\""));
    Type(page, 1094, "100");
    Type(page, 1099, " 0 ");
    Type(page, 1102, "65535");
    Type(page, 1125, "12");
    Control<QCheckBox>(*page, 1120)->setChecked(true);  // "Авто/Ручн" of ШИМ2-3
    Apply(page);
    const RegimData& w = r.Working(0);
    QCOMPARE(int{w.PwmManual[0]}, 100);
    QCOMPARE(int{w.PwmManual[1]}, 0);
    QCOMPARE(int{w.PwmPeriod[0]}, 65535);
    QCOMPARE(int{w.PwmPeriod[1]}, 12);
    QCOMPARE(w.PwmAuto & 0x10, 0x10);
    page = r.Reshow(kPwm);
    QCOMPARE(Text(page, 1094), QStringLiteral("100"));
    QCOMPARE(Text(page, 1102), QStringLiteral("65535"));

    ExpectRefused(r, page, 1094, "300", Refusal("Ручн.Уст (ШИМ1-1)", "Введите целое число от 0 до 100."));
    ExpectRefused(r, page, 1099, "-1", Refusal("Ручн.Уст (ШИМ1-2)", "Введите целое число от 0 до 100."));
    ExpectRefused(r, page, 1102, "70000", Refusal("Период (ШИМ1)", "Введите целое число от 0 до 65535."));
    ExpectRefused(r, page, 1125, "-5", Refusal("Период (ШИМ2)", "Введите целое число от 0 до 65535."));
    // 12.7 is not a whole number, so it is refused with the neighbours 12 and 13 instead of being
    // rounded.
    ExpectRefused(r, page, 1136, "12.7", Refusal("Период (ШИМ3)", "Ближайшие допустимые значения: 12 и 13."));
    ExpectRefused(r, page, 1100, "1e5", Refusal("Уст.0 (ШИМ1-2)", "Введите целое число от 0 до 65535."));
  }

  // A percentage the controller holds beyond 100 is kept while its text is left as shown, and
  // other changes on the page are taken.
  void aStoredValueBeyondTheRangeIsKeptAsShown() {
    SheetRig r;
    // 200 is outside the 0 to 100 a user may type, yet an edit left with the text it showed keeps
    // the stored value and raises no message.
    r.ChangeStored(0, [](RegimData& regim) { regim.PwmManual[3] = 200; });
    r.Open();
    QWidget* page = r.Sub(kPwm);
    QCOMPARE(Text(page, 1110), QStringLiteral("200"));
    Type(page, 1094, "55");
    Apply(page);
    QCOMPARE(int{r.Working(0).PwmManual[3]}, 200);
    QCOMPARE(int{r.Working(0).PwmManual[0]}, 55);
    QVERIFY(r.ui.messages.empty());
  }

  // Leaving a sub-page or the regime with a refused text stays where it is, asks nothing and
  // writes nothing to the controller.
  void aRefusedTextKeepsThePageAndWritesNothing() {
    SheetRig r;
    r.Open();
    QWidget* page = r.Sub(kPwm);
    // 300 is never applied; the refusal happens when the page is left.
    Type(page, 1094, "300");
    r.Sub(kPid);
    QCOMPARE(r.CurrentSub(), int{kPwm});
    QCOMPARE(r.ui.messages, std::vector<std::string>{Refusal("Ручн.Уст (ШИМ1-1)", "Введите целое число от 0 до 100.")});
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>(*page, 1094));
    // The regime tab also refuses to change while the sub-page holds a refused text.
    QVERIFY(!r.sheet->Tabs()->RequestIndex(3));
    QCOMPARE(r.sheet->Tabs()->Current(), 0);
    Control<QPushButton>(*r.sheet, 1)->click();
    QVERIFY(r.sheet->isVisible());
    QVERIFY(r.ui.questions.empty());
    // One refusal each for the sub-page switch, the regime switch and the close.
    QCOMPARE(r.ui.messages.size(), std::size_t{3});
    // The controller's stored regime, read back through the link, is what it was.
    RegimData stored;
    QCOMPARE(r.doc.Link().ReadEepRegimData(stored, 0), 1);
    QCOMPARE_RECORD(stored, r.doc.Regims[0]);
    QCOMPARE(int{stored.PwmManual[0]}, 0);
    // Typed again as a percentage, it is asked and written.
    Type(page, 1094, "30");
    // Two Yes answers are queued for the questions asked on closing once the text is accepted; the
    // stored regime then holds 30.
    r.ui.answers = {Answer::Yes, Answer::Yes};
    Control<QPushButton>(*r.sheet, 1)->click();
    QVERIFY(!r.sheet->isVisible());
    QCOMPARE(r.doc.Link().ReadEepRegimData(stored, 0), 1);
    QCOMPARE(int{stored.PwmManual[0]}, 30);
  }

  void pidInputsSetValuesAndCoefficients() {
    SheetRig r;
    r.ChangeStored(0, [](RegimData& regim) {
      // Input 0x83 shows as combo index 3 and is written back as 3 on apply; its set value 1368 is
      // 85.5 in sixteenths.
      regim.Pid[0] = {0x83, 1368, 1.0f, 0.0f, 0.0f};
      // Input 12 has no entry in the 12-item combo, so it shows index -1 and its set value 40 is
      // shown as sixteenths, 40 / 16 = 2.5.
      regim.Pid[2] = {0x0C, 40, 0.123456f, 0.0f, 0.0f};  // input 12: the quick edit's first difference
    });
    r.Open();
    QWidget* page = r.Sub(kPid);
    QCOMPARE(Control<QComboBox>(*page, 1102)->currentIndex(), 3);
    QCOMPARE(Control<QComboBox>(*page, 1102)->count(), 12);
    QCOMPARE(Text(page, 1096), QStringLiteral("    85.5"));
    QCOMPARE(Control<QComboBox>(*page, 1138)->currentIndex(), -1);
    QCOMPARE(Text(page, 1110), QStringLiteral("     2.5"));  // sixteenths, no calibration
    // With offset 0 and multiplier 0.25, the typed 5 stores 5 / 0.25 = 20, and the range becomes
    // -32768 * 0.25 = -8192 to 32767 * 0.25 = 8191.75.
    Control<QComboBox>(*page, 1137)->setCurrentIndex(10);    // ADC 2: offset 0, multiplier 0.25
    Type(page, 1103, "5");
    Type(page, 1104, "1e-3");
    Apply(page, 1142);
    const RegimData& w = r.Working(0);
    QCOMPARE(int{w.Pid[0].InpParNum}, 3);
    QCOMPARE(w.Pid[0].SetValue, std::int16_t{1368});  // "85.5" left as shown keeps 85.5
    QCOMPARE(int{w.Pid[1].InpParNum}, 10);
    QCOMPARE(w.Pid[1].SetValue, std::int16_t{20});
    QCOMPARE(w.Pid[1].Kp, 0.001f);
    QCOMPARE(int{w.Pid[2].InpParNum}, 0x0C);
    // Untouched texts are not reparsed: the shown 0.1235 would otherwise replace 0.123456.
    QCOMPARE(w.Pid[2].Kp, 0.123456f);  // shown as 0.1235, left as shown
    page = r.Reshow(kPid);
    QCOMPARE(Text(page, 1103), QStringLiteral("       5"));
    QCOMPARE(Text(page, 1104), QStringLiteral("   0.001"));

    ExpectRefused(r, page, 1103, "8192", Refusal("Значение (ПИД регулятор 1)", "Введите число от -8192 до 8191.75."),
                  1142);
    ExpectRefused(r, page, 1105, "1e39", Refusal("Кинт (ПИД регулятор 1)", "Введите число от -3.4e+38 до 3.4e+38."),
                  1142);
    ExpectRefused(r, page, 1098, "0,5x", Refusal("Кинт (ПИД регулятор 0)", "Введите число от -3.4e+38 до 3.4e+38."),
                  1142);
    Type(page, 1098, "0,5");  // the decimal comma
    Apply(page, 1142);
    QCOMPARE(r.Working(0).Pid[0].Ki, 0.5f);
  }

  void transitionConditions() {
    SheetRig r;
    r.ChangeStored(0, [](RegimData& regim) {
      // NextReg holds the first next regime in its low four bits and the second in the high four,
      // so 0xF9 shows 9 and 15; typing 7 and 0 gives 0x07.
      regim.CondFlags = 0xFC;
      regim.NextReg = 0xF9;
    });
    r.Open();
    QWidget* page = r.Sub(kTransitions);
    QCOMPARE(Text(page, 1103), QStringLiteral("9"));
    QCOMPARE(Text(page, 1107), QStringLiteral("15"));
    QCOMPARE(Control<QComboBox>(*page, 1106)->count(), 21);
    QCOMPARE(Control<QComboBox>(*page, 1106)->itemText(20), QStringLiteral("Вр"));
    Type(page, 1103, "7");
    Type(page, 1107, "0");
    Control<QComboBox>(*page, 1106)->setCurrentIndex(2);
    // "<=" sets bit 0 of CondFlags; the empty comparison of the second condition leaves bit 1
    // clear and is shown back as ">", so 0xFC becomes 0xFD.
    Type(page, 1104, "<=");
    Type(page, 1105, "85.5");
    // Index 20 is the last item; its value 300 is stored as the word itself with no scaling.
    Control<QComboBox>(*page, 1110)->setCurrentIndex(20);
    Type(page, 1108, "");
    Type(page, 1109, "300");
    Apply(page);
    const RegimData& w = r.Working(0);
    QCOMPARE(int{w.NextReg}, 0x07);
    QCOMPARE(int{w.CondFlags}, 0xFD);  // bits 2..7 untouched
    QCOMPARE(w.NextRegim0_ParVal, std::int16_t{1368});
    QCOMPARE(w.NextRegim1_ParVal, std::int16_t{300});
    page = r.Reshow(kTransitions);
    QCOMPARE(Text(page, 1108), QStringLiteral(">"));
    QCOMPARE(Text(page, 1109), QStringLiteral("     300"));

    // ADC channel 3 (parameter 11): offset 512, multiplier 0.25; then 0.1 through the model.
    Control<QComboBox>(*page, 1106)->setCurrentIndex(11);
    Type(page, 1105, "20");
    Apply(page);
    QCOMPARE(r.Working(0).NextRegim0_ParVal, std::int16_t{592});
    // The document's calibration is changed behind the page; switching the combo away and back
    // makes the page use the new multiplier, giving 512 + 200 = 712.
    r.doc.Params.Adc[3].Mult = 0.1f;
    Type(page, 1105, "20");
    Control<QComboBox>(*page, 1106)->setCurrentIndex(12);
    Control<QComboBox>(*page, 1106)->setCurrentIndex(11);
    Apply(page);
    QCOMPARE(r.Working(0).NextRegim0_ParVal, std::int16_t{712});  // 200 steps of the float 0.1: 20

    const char* const regime = "Введите целое число от 0 до 15.";
    ExpectRefused(r, page, 1103, "17", Refusal("Номер следующего режима (Следующий режим 1)", regime));
    ExpectRefused(r, page, 1107, "xyz", Refusal("Номер следующего режима (Следующий режим 2)", regime));
    // "Вр" is a whole number of the word.
    ExpectRefused(r, page, 1109, "1.5",
                  Refusal("Значение (Следующий режим 2)", "Ближайшие допустимые значения: 1 и 2."));
    ExpectRefused(r, page, 1109, "40000",
                  Refusal("Значение (Следующий режим 2)", "Введите целое число от -32768 до 32767."));
    RegimData stored;
    QCOMPARE(r.doc.Link().ReadEepRegimData(stored, 0), 1);
    QCOMPARE_RECORD(stored, r.doc.Regims[0]);
  }

  void logicOutputLevelsToggle() {
    SheetRig r;
    r.Open();
    QWidget* page = r.Sub(kLogicOutputs);
    auto* upDown = Control<kolvat::UpDownControl>(*page, 1122);
    const QString before = Control<QLabel>(*page, 1118)->text();
    // Each click moves the level shown in label 1124 and changes label 1118; clicking up then down
    // restores both.
    upDown->UpButton()->click();
    QCOMPARE(Control<QLabel>(*page, 1124)->text(), QStringLiteral("1"));
    QVERIFY(Control<QLabel>(*page, 1118)->text() != before);
    upDown->DownButton()->click();
    QCOMPARE(Control<QLabel>(*page, 1124)->text(), QStringLiteral("0"));
    QCOMPARE(Control<QLabel>(*page, 1118)->text(), before);
    r.Sub(kAlarms);
    // Leaving after up and down asks nothing, because the byte ends as it started.
    QVERIFY(r.ui.questions.empty());  // two clicks leave the byte as it was
    page = r.Sub(kLogicOutputs);
    Control<kolvat::UpDownControl>(*page, 1122)->UpButton()->click();
    r.ui.answers = {Answer::Yes};
    r.Sub(kAlarms);
    // One up click, kept with Yes, leaves LogOutData at 0x04.
    QCOMPARE(r.ui.questions.back(), std::string("Данные Лог Выходов режима 0 были изменены.\nЗапомнить изменения?"));
    QCOMPARE(int{r.Working(0).LogOutData}, 0x04);
  }

  void untouchedSheetAsksAndWritesNothing() {
    SheetRig r;
    const RegimData regim = r.ChangeStored(0, [](RegimData& changed) {
      // 1602 / 16 = 100.125, shown as 100.1; if shown texts were reparsed this would read back as
      // a change and cause a question.
      changed.AvarStr.Levels[0] = 1602;  // 100.125 degrees shows as 100.1
      changed.Pid[0].Kp = 0.123456f;
    });
    r.Open();
    // Visiting all six sub-pages, switching regime and closing must neither ask nor alter the
    // controller's copy.
    for (int k = 0; k < 6; ++k) r.Sub(k);
    r.sheet->Tabs()->RequestIndex(3);
    Control<QPushButton>(*r.sheet, 1)->click();
    QVERIFY(r.ui.questions.empty());
    QCOMPARE_RECORD(r.model.StoredRegim(0), regim);
  }

  void pageQuestionThenRegimeQuestion() {
    SheetRig r;
    r.Open();
    QWidget* page = r.Sub(kAlarms);
    Type(page, 1000, "50");
    // Cancel keeps the alarm page current; No then lets the switch happen without taking 50 into
    // the working copy.
    r.ui.answers = {Answer::Cancel};
    r.Sub(kPwm);
    QCOMPARE(r.CurrentSub(), int{kAlarms});
    QCOMPARE(r.ui.questions,
             std::vector<std::string>{"Данные аварий или сигналов\nрежима 0 были изменены.\nЗапомнить изменения?"});
    r.ui.answers = {Answer::No};
    r.Sub(kPwm);
    QCOMPARE(r.CurrentSub(), int{kPwm});
    QCOMPARE(r.Working(0).AvarStr.Levels[0], r.doc.Regims[0].AvarStr.Levels[0]);
    // Leaving the regime asks the alarm page again (its edit still holds 50), then the regime.
    r.ui.questions.clear();
    // The edit still holds 50, so leaving the regime asks about the page first (Yes takes 50,
    // stored as 800) and then about writing the regime (No writes nothing).
    r.ui.answers = {Answer::Yes, Answer::No};
    QVERIFY(r.sheet->Tabs()->RequestIndex(1));
    QCOMPARE(r.ui.questions,
             (std::vector<std::string>{"Данные аварий или сигналов\nрежима 0 были изменены.\nЗапомнить изменения?",
                                       "Данные режима 0 были изменены.\nЗаписать в блок?"}));
    QCOMPARE(r.model.StoredRegim(0).AvarStr.Levels[0], r.doc.Regims[0].AvarStr.Levels[0]);
    QVERIFY(r.doc.Regims[0].AvarStr.Levels[0] != 800);
    // Coming back shows the document's values again, on each sub-page as it is shown.
    r.ui.questions.clear();
    // Returning to regime 0 resets its working copy from the document, and the alarm edit shows 0
    // again.
    QVERIFY(r.sheet->Tabs()->RequestIndex(0));
    QCOMPARE_RECORD(r.Working(0), r.doc.Regims[0]);
    QCOMPARE(Text(r.Sub(kAlarms), 1000), QStringLiteral("       0"));
    QVERIFY(r.ui.questions.empty());
  }

  void appliedChangeAsksOnlyTheRegimeAndWritesIt() {
    SheetRig r;
    r.Open();
    QWidget* page = r.Sub(kPwm);
    // Applied before leaving, so only the regime question is asked; Yes writes it to the
    // controller and to the document.
    Type(page, 1094, "30");
    Apply(page);
    r.ui.answers = {Answer::Yes};
    QVERIFY(r.sheet->Tabs()->RequestIndex(4));
    QCOMPARE(r.ui.questions, std::vector<std::string>{"Данные режима 0 были изменены.\nЗаписать в блок?"});
    QCOMPARE(int{r.model.StoredRegim(0).PwmManual[0]}, 30);
    QCOMPARE_RECORD(r.doc.Regims[0], r.model.StoredRegim(0));
    QVERIFY(Control<QPushButton>(*r.sheet, 12321)->isEnabled());
    QCOMPARE(r.ui.statusTexts.back(), std::string(kolvat::kIdleStatusText));
  }

  void theWorkingRegimeAsksASecondQuestion() {
    // Runs the whole scenario once for each answer to the second question.
    for (const Answer second : {Answer::Yes, Answer::No}) {
      SheetRig r;
      r.Open();
      // Regime 2 was made the working regime in the SheetRig constructor, which is why its write
      // asks a second question.
      r.sheet->Tabs()->RequestIndex(2);
      QWidget* page = r.Sub(kPwm);
      Type(page, 1094, "31");
      Apply(page);
      const RegimData workingBefore = r.model.WorkingRegim();
      r.ui.answers = {Answer::Yes, second};
      Control<QPushButton>(*r.sheet, 1)->click();
      QCOMPARE(r.ui.questions.size(), std::size_t{2});
      QCOMPARE(r.ui.questions[1], std::string("Режим 2 является рабочим.\nЗаписать его в данные текущего режима?"));
      QCOMPARE(int{r.model.StoredRegim(2).PwmManual[0]}, 31);
      // Yes also copies the regime into the controller's working regime and the document's
      // WorkRegim; No leaves the working regime as it was.
      if (second == Answer::Yes) {
        QCOMPARE(int{r.model.WorkingRegim().PwmManual[0]}, 31);
        QCOMPARE_RECORD(r.doc.WorkRegim, r.model.WorkingRegim());
      } else {
        QCOMPARE_RECORD(r.model.WorkingRegim(), workingBefore);
      }
      QVERIFY(!r.sheet->isVisible());
    }
  }

  void aFailedWriteKeepsTheDocumentAndLeaves() {
    SheetRig r;
    r.Open();
    QWidget* page = r.Sub(kPwm);
    Type(page, 1094, "77");
    Apply(page);
    // Only the next write fails, so the regime write reports the error while the document still
    // takes the new value.
    r.model.FailOperation(LinkOp::WriteEepRegimData, ControllerModel::Failure::Once);
    r.ui.answers = {Answer::Yes};
    QVERIFY(r.sheet->Tabs()->RequestIndex(1));
    QCOMPARE(r.ui.messages, std::vector<std::string>{"Ошибка записи в блок"});
    QCOMPARE(int{r.doc.Regims[0].PwmManual[0]}, 77);
    QVERIFY(r.model.StoredRegim(0).PwmManual[0] != 77);
    // The document holds the new values, so coming back and leaving asks nothing more.
    r.ui.questions.clear();
    // Since the document already holds 77, the working copy matches it and leaving again asks
    // nothing.
    QVERIFY(r.sheet->Tabs()->RequestIndex(0));
    QVERIFY(r.sheet->Tabs()->RequestIndex(1));
    QVERIFY(r.ui.questions.empty());
  }

  void cancelClosesSilently() {
    SheetRig r;
    r.Open();
    QWidget* page = r.Sub(kAlarms);
    Type(page, 1000, "50");
    // Button 2 closes without questions even with an edited field.
    Control<QPushButton>(*r.sheet, 2)->click();
    QVERIFY(!r.sheet->isVisible());
    QVERIFY(r.ui.questions.empty());
  }

  void aReadFailureShowsNoSheet() {
    SheetRig r;
    const RegimData changed = r.ChangeStored(4, [](RegimData& regim) { regim.PwmManual[0] = 99; });
    // Regimes 4 and 5 hold the same change, so the read that fails can be told from those that
    // succeeded.
    r.model.WriteEepRegimData(5, changed);
    // Five reads succeed: the document holds regime 4's change, while regime 5 stays as it was
    // before the failed read.
    r.model.FailOperationAfter(LinkOp::ReadEepRegimData, 5);
    QVERIFY(!kolvat::ReadForRegimeSheet(r.doc));
    QCOMPARE(r.ui.messages, std::vector<std::string>{"Error ReadEepRegimData"});
    QCOMPARE_RECORD(r.doc.Regims[4], changed);
    QVERIFY(!kolvat::SameBytes(r.doc.Regims[5], changed));
  }

  void adcCalibrationDialog() {
    kolvat::test::LoggedDocFixture f;
    kolvat::CKolvatDoc& doc = *f.doc;
    // Channel 0 keeps a multiplier shown rounded, checking that an untouched text keeps 0.123456.
    doc.Params.Adc = {AdcCal{1, 0.123456f}, AdcCal{-3, 1.0f}, AdcCal{0, 2.0f}, AdcCal{0, 3.0f}};
    const auto before = doc.Params.Adc;
    {
      kolvat::AdcCalibrationDialog d(doc);
      d.show();
      QVERIFY(QTest::qWaitForWindowActive(&d));
      QCOMPARE(Text(&d, 1209), QStringLiteral("    1"));
      QCOMPARE(Text(&d, 1210), QStringLiteral("  0.1235"));
      QCOMPARE(Control<QLabel>(d, 1211)->text(), QStringLiteral("Дб"));
      // Each refused text: one message, the focus back in its edit, the calibration as it was.
      const struct {
        int id;
        const char* typed;
        std::string message;
      } refused[] = {
          {1212, "70000", Refusal("Смещение (АЦП 1)", "Введите целое число от -32768 до 32767.")},
          {1215, "99999999999", Refusal("Смещение (АЦП 2)", "Введите целое число от -32768 до 32767.")},
          {1218, "12abc", Refusal("Смещение (АЦП 3)", "Введите целое число от -32768 до 32767.")},
          {1213, "0.5.", Refusal("Множитель (АЦП 1)", "Введите число от -3.4e+38 до 3.4e+38.")},
      };
      for (const auto& c : refused) {
        f.ui.messages.clear();
        const QString shown = Text(&d, c.id);
        Type(&d, c.id, c.typed);
        Control<QPushButton>(d, 1)->click();
        QVERIFY(d.isVisible());
        QCOMPARE(f.ui.messages, std::vector<std::string>{c.message});
        QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>(d, c.id));
        QCOMPARE(Control<QLineEdit>(d, c.id)->selectedText(), QString::fromUtf8(c.typed));
        for (std::size_t k = 0; k < 4; ++k) {
          QCOMPARE(doc.Params.Adc[k].Offset, before[k].Offset);
          QCOMPARE(doc.Params.Adc[k].Mult, before[k].Mult);
        }
        // Restores the shown text so the next refused case is the only bad field.
        Control<QLineEdit>(d, c.id)->setText(shown);
      }
      Type(&d, 1212, "4464");
      Type(&d, 1215, " 12 ");
      Type(&d, 1218, "-5");
      // The decimal comma and the exponent form are both accepted for multipliers.
      Type(&d, 1213, "0,5");  // the decimal comma
      Type(&d, 1216, "2.5e-1");
      Control<QPushButton>(d, 1)->click();
      QCOMPARE(d.result(), int(QDialog::Accepted));
      // Cleared so the messages checked later come only from the link writes.
      f.ui.messages.clear();
    }
    // Channels 0 and 3 keep their multipliers because their edits were left untouched; channel 3's
    // offset changed to -5.
    const std::array<AdcCal, 4> expected = {AdcCal{1, 0.123456f}, AdcCal{4464, 0.5f}, AdcCal{12, 0.25f},
                                            AdcCal{-5, 3.0f}};
    for (std::size_t k = 0; k < 4; ++k) {
      QCOMPARE(doc.Params.Adc[k].Offset, expected[k].Offset);
      QCOMPARE(doc.Params.Adc[k].Mult, expected[k].Mult);
    }
    kolvat::WriteAdcCalibration(doc);
    QCOMPARE(f.model.ReadEepParams(doc.Params), 1);
    // The second write fails once, which adds the error to the log entry and shows one message.
    f.model.FailOperation(LinkOp::WriteParamData, ControllerModel::Failure::Once);
    kolvat::WriteAdcCalibration(doc);
    QCOMPARE(f.Entries(), (std::vector<std::string>{"Запись параметров в блок",
                                                    "Запись параметров в блок Ошибка при записи параметров в блок"}));
    QCOMPARE(f.ui.messages, std::vector<std::string>{"Ошибка записи в блок"});

    // With ParamsValid cleared, ParamsReadBefore refuses and explains that the parameters were not
    // initialised.
    doc.ParamsValid = 0;
    QVERIFY(!kolvat::ParamsReadBefore(doc));
    QCOMPARE(f.ui.messages.back(), std::string("Структура параметров не была инициализирована"));
  }
};

// QTEST_MAIN creates the application object the dialogs need and runs every slot of
// RegimeSheetTest.
QTEST_MAIN(RegimeSheetTest)
#include "regime_sheet_test.moc"
