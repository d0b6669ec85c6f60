/*
 * Tests three modal quick-edit dialogs against a document whose four analogue calibrations all
 * differ: the PWM/PID dialog, the alarm/signal dialog and the logic-output dialog. Each dialog is
 * wrapped so that acceptance writes its result into the document's working regime, as the panel
 * does. Each case builds a fresh Rig, changes a few fields, opens a dialog and then edits its
 * controls by numeric id. It clicks OK (id 1) or Cancel (id 2) and compares the whole encoded
 * working regime with an expected copy. Shown values follow (raw - Offset) * Mult. Typed values
 * are stored as typed / Mult + Offset, or in sixteenths for temperature inputs.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/link/records.h"
#include "core/text/cp1251.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/ui_controls.h"
#include "ui/regimes/alarm_signal_dialog.h"
#include "ui/regimes/log_out_dialog.h"
#include "ui/regimes/pwm_pid_dialog.h"
#include "ui/regimes/up_down_control.h"

using kolvat::AdcCal;
using kolvat::CKolvatDoc;
using kolvat::RegimData;
using kolvat::test::Control;

namespace {

// Each dialog as the panel runs it: the record it took on OK goes into the document.
template <class Dialog>
class AsOnThePanel : public Dialog {
public:
  // Forwards every constructor argument to the wrapped dialog unchanged; the document is taken
  // separately because the acceptance handler needs it.
  template <class... Args>
  explicit AsOnThePanel(CKolvatDoc& doc, Args&&... args) : Dialog(std::forward<Args>(args)...) {
    // Only the accepted signal writes to the document, so Cancel, the close box, or an OK the
    // dialog refuses leave the working regime exactly as it was.
    QObject::connect(this, &QDialog::accepted, this, [this, &doc] { doc.ChangeWorkRegim(this->Result()); });
  }
};
struct PwmPidDialog : AsOnThePanel<kolvat::PwmPidDialog> {
  // The document is passed twice: once for the acceptance hook and once as the dialog's own
  // constructor argument.
  PwmPidDialog(int r, CKolvatDoc& doc, QWidget* parent) : AsOnThePanel(doc, r, doc, parent) {}
};
struct AlarmSignalDialog : AsOnThePanel<kolvat::AlarmSignalDialog> {
  AlarmSignalDialog(int i, CKolvatDoc& doc, QWidget* parent) : AsOnThePanel(doc, i, doc, parent) {}
};
struct LogOutDialog : AsOnThePanel<kolvat::LogOutDialog> {
  // This dialog takes only the document, with no index or parent.
  explicit LogOutDialog(CKolvatDoc& doc) : AsOnThePanel(doc, doc) {}
};

// Used to build broken calibrations; the negated NaN checks that the sign bit of a NaN makes no
// difference.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A document over the built-in controller whose four calibrations all differ, so that a value
// converted through the wrong channel shows.
struct Rig {
  // Declared before doc so that the fixture exists when MakeDoc runs in doc's initializer.
  kolvat::test::DocFixture fixture;
  CKolvatDoc& doc = fixture.MakeDoc();
  // Offsets 10, 0, 100, -20 and multipliers 1, 2, 0.5, 0.25: e.g. a raw 120 on channel 2 shows
  // (120-100)*0.5 = 10, while channel 0 would show 110.
  Rig() { doc.Params.Adc = {AdcCal{10, 1.0f}, AdcCal{0, 2.0f}, AdcCal{100, 0.5f}, AdcCal{-20, 0.25f}}; }
};

// Reads the text of the line edit with this id.
QString Text(const QWidget& d, int id) { return Control<QLineEdit>(d, id)->text(); }
// Replaces the edit's text directly with UTF-8 text, without key events.
void Type(const QWidget& d, int id, const char* text) { Control<QLineEdit>(d, id)->setText(QString::fromUtf8(text)); }
// Clicks the push button with this id; 1 is OK and 2 is Cancel throughout these tests.
void Click(const QWidget& d, int id) { Control<QPushButton>(d, id)->click(); }

// Whole records compared, with the first differing byte named.
#define QCOMPARE_RECORD(actual, expected)                                                              \
  do {                                                                                                 \
    const auto a_ = kolvat::Encode(actual);                                                            \
    const auto e_ = kolvat::Encode(expected);                                                          \
    std::size_t at_ = 0;                                                                               \
    while (at_ < a_.size() && a_[at_] == e_[at_]) ++at_;                                               \
    QVERIFY2(at_ == a_.size(), qPrintable(QStringLiteral("records differ at byte %1: %2, expected %3") \
                                              .arg(at_)                                                \
                                              .arg(at_ < a_.size() ? a_[at_] : 0)                      \
                                              .arg(at_ < e_.size() ? e_[at_] : 0)));                   \
  } while (false)

// The dialog run as the panel runs it, modal, with one control clicked from inside its loop.
int ExecClicking(QDialog& d, int buttonId) {
  // A zero-delay timer fires only once exec() has entered its event loop, so the click happens
  // inside the modal loop.
  QTimer::singleShot(0, &d, [&d, buttonId] { Click(d, buttonId); });
  // Safety net: if the click does not close the dialog, this ends it after five seconds with -1,
  // so the comparison fails instead of hanging.
  QTimer::singleShot(5000, &d, [&d] { d.done(-1); });
  return d.exec();
}

// Item texts in list order, for comparing the whole combo box at once.
QStringList ComboItems(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

}  // namespace

// Each slot builds its own Rig, so no document state passes from one test to the next.
class QuickEditDialogsTest : public QObject {
  Q_OBJECT
private slots:
  // ---- Dialog 139

  void pwmPidShowsTheChannelAndItsRegulator() {
    Rig r;
    kolvat::PidReg& pid = r.doc.WorkRegim.Pid[2];
    // Fields in order: InpParNum, SetValue, Kp, Ki, Kd. 1602 / 16 = 100.125 for a temperature
    // input.
    pid = {0x83, 1602, 0.123456f, 1e-3f, -2.5f};  // input 3 with the automatic bit; 100.125 degrees
    r.doc.WorkRegim.PwmAuto = 0x04;
    // 0xFB clears only bit 2, so the inversion box of channel 2 must show unchecked, while PwmAuto
    // 0x04 sets only bit 2 and checks the automatic box.
    r.doc.WorkRegim.PwmInverse = 0xFB;  // every channel but 2
    r.doc.WorkRegim.PwmManual[2] = 7;
    r.doc.WorkRegim.PwmSet0[2] = 100;
    r.doc.WorkRegim.PwmSet100[2] = 65535;
    const RegimData before = r.doc.WorkRegim;

    // Built but not shown; ExecClicking below runs it modally.
    PwmPidDialog d(2, r.doc, nullptr);
    QVERIFY(d.isModal());
    QCOMPARE(d.objectName(), QStringLiteral("139"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Установка параметров ШИМ и ПИД регулятора 2 \"От\""));
    QCOMPARE(Control<QGroupBox>(d, 1315)->title(), QStringLiteral("ПИД регулятор 2"));
    QCOMPARE(Control<QGroupBox>(d, 1316)->title(), QStringLiteral("ШИМ2-1"));
    QCOMPARE(kolvat::test::LabelTexts(d),
             (QStringList{"Входн.Парам.", "Уставка", "Кпроп", "Кинт", "Кдиф", "Ручн.Уст", "Уст.0", "Уст.100"}));
    auto* input = Control<QComboBox>(d, 1188);
    QVERIFY(input->isEditable());
    QCOMPARE(ComboItems(input), (QStringList{"Тб", "Тд", "Тк", "Тв", "Та", "Т5", "Т6", "Т7", "Дб", "ПС", "А2", "А3",
                                             "D1", "D2", "D3", "D4"}));
    // The combo index is InpParNum with bit 7 masked off: 0x83 gives 3.
    QCOMPARE(input->currentIndex(), 3);
    QCOMPARE(Text(d, 1189), QStringLiteral("   100.1"));
    // 0.123456 rounds to four significant digits.
    QCOMPARE(Text(d, 1190), QStringLiteral("  0.1235"));
    QCOMPARE(Text(d, 1191), QStringLiteral("   0.001"));
    QCOMPARE(Text(d, 1192), QStringLiteral("    -2.5"));
    QCOMPARE(Control<QCheckBox>(d, 1193)->text(), QStringLiteral("Авто/Ручн"));
    QCOMPARE(Control<QCheckBox>(d, 1194)->text(), QStringLiteral("Инверсия"));
    QVERIFY(Control<QCheckBox>(d, 1193)->isChecked());
    QVERIFY(!Control<QCheckBox>(d, 1194)->isChecked());
    QCOMPARE(Text(d, 1195), QStringLiteral("  7"));
    QCOMPARE(Text(d, 1196), QStringLiteral("  100"));
    QCOMPARE(Text(d, 1197), QStringLiteral("65535"));

    // OK without a change stores the bare input number and nothing else: the set point and the
    // coefficients keep the values "%8.4g" shows only roughly.
    QCOMPARE(ExecClicking(d, 1), int(QDialog::Accepted));
    // Only bit 7 of the input number is dropped (0x83 becomes 3); every other field must equal the
    // original byte for byte.
    RegimData expected = before;
    expected.Pid[2].InpParNum = 3;
    QCOMPARE_RECORD(r.doc.WorkRegim, expected);
  }

  // Each row gives the stored input and set point, the text the dialog shows, an optional new
  // combo index, the typed text and the expected stored pair.
  void pwmPidStoresWhatIsTyped_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("inpParNum");
    QTest::addColumn<int>("setValue");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("chooseInput");  // -1: leave the combo alone
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("storedInput");
    QTest::addColumn<int>("storedSetValue");
    // ADC 2 (index 10) shows and reads through AdcCal[2] = {100, 0.5}.
    QTest::newRow("r4 on ADC 2") << 4 << 10 << 120 << "      10" << -1 << "20" << 10 << 140;
    // AdcCal[3] = {-20, 0.25}: (-12 + 20) * 0.25 = 2 shown; -1 / 0.25 - 20 = -24 stored.
    QTest::newRow("ADC 3") << 0 << 11 << -12 << "       2" << -1 << "-1" << 11 << -24;
    // The temperature differences are inputs 12..15 here, in 1/16 degree.
    QTest::newRow("difference D1") << 1 << 12 << 1368 << "    85.5" << -1 << "-10" << 12 << -160;
    // -2048 * 16 = -32768, the lowest int16, is still accepted.
    QTest::newRow("difference D4") << 5 << 15 << 16 << "       1" << -1 << "-2048" << 15 << -32768;
    // A comma works as the decimal point: 2047.9375 * 16 = 32767, the highest int16.
    QTest::newRow("decimal comma") << 5 << 15 << 16 << "       1" << -1 << "2047,9375" << 15 << 32767;
    QTest::newRow("bit 7, temperature 3")
        << 3 << 0x83 << 1248 << "      78" << -1 << "20.06" << 3 << 321;  // as 20.0625 shows
    // Another input reads the unchanged text in its own unit.
    QTest::newRow("temperature to ADC 1") << 0 << 0 << 1344 << "      84" << 9 << "      84" << 9 << 42;
    // ADC 0 {10, 1} shows 20 - 10 = 10; as D2 the text 10 becomes 10 * 16 = 160.
    QTest::newRow("ADC 0 to D2") << 0 << 8 << 20 << "      10" << 13 << "      10" << 13 << 160;
    // A number beyond the sixteen inputs selects nothing, is kept as it is and reads in 1/16.
    QTest::newRow("input 0x7F kept") << 2 << 0x7F << 32 << "       2" << -1 << "5" << 0x7F << 80;
    QTest::newRow("input 0xFF kept") << 2 << 0xFF << 32 << "       2" << -1 << "5" << 0xFF << 80;
    // Picking index 8 (ADC 0, {10, 1}) replaces the odd input number, and 5 stores as 5 / 1 + 10 =
    // 15.
    QTest::newRow("input 0x7F chosen") << 2 << 0x7F << 32 << "       2" << 8 << "5" << 8 << 15;
  }
  void pwmPidStoresWhatIsTyped() {
    QFETCH(int, channel);
    QFETCH(int, inpParNum);
    QFETCH(int, setValue);
    QFETCH(QString, shown);
    QFETCH(int, chooseInput);
    QFETCH(QString, typed);
    QFETCH(int, storedInput);
    QFETCH(int, storedSetValue);
    Rig r;
    // Channel is already a valid 0..5 index in every row, so the cast cannot wrap.
    kolvat::PidReg& pid = r.doc.WorkRegim.Pid[static_cast<std::size_t>(channel)];
    pid.InpParNum = static_cast<std::uint8_t>(inpParNum);
    pid.SetValue = static_cast<std::int16_t>(setValue);
    const RegimData before = r.doc.WorkRegim;

    PwmPidDialog d(channel, r.doc, nullptr);
    auto* input = Control<QComboBox>(d, 1188);
    // The expected selection follows the dialog's rule: the low seven bits when they name one of
    // the sixteen inputs, otherwise no selection (-1).
    QCOMPARE(input->currentIndex(), (inpParNum & 0x7F) < 16 ? inpParNum & 0x7F : -1);
    QCOMPARE(Text(d, 1189), shown);
    // Changing the input before setting the text makes the text be read in the new input's unit,
    // not the one it was shown in.
    if (chooseInput >= 0) input->setCurrentIndex(chooseInput);
    Control<QLineEdit>(d, 1189)->setText(typed);
    // Clicked without exec(); the acceptance still emits accepted, which writes the record, and
    // result() records it.
    Click(d, 1);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    RegimData expected = before;
    expected.Pid[static_cast<std::size_t>(channel)].InpParNum = static_cast<std::uint8_t>(storedInput);
    expected.Pid[static_cast<std::size_t>(channel)].SetValue = static_cast<std::int16_t>(storedSetValue);
    QCOMPARE_RECORD(r.doc.WorkRegim, expected);
  }

  void pwmPidStoresTheChannelAndTheCoefficients() {
    Rig r;
    // Only bit 5 is set, which belongs to channel 5.
    r.doc.WorkRegim.PwmAuto = 0x20;
    r.doc.WorkRegim.PwmInverse = 0x00;
    const RegimData before = r.doc.WorkRegim;
    PwmPidDialog d(5, r.doc, nullptr);
    // Clearing automatic clears bit 5 of PwmAuto; checking inversion sets bit 5 of PwmInverse.
    Control<QCheckBox>(d, 1193)->click();  // automatic off
    Control<QCheckBox>(d, 1194)->click();  // inverted
    Type(d, 1190, "1e-3");
    Type(d, 1191, "0,5");
    // Leading and trailing spaces and an exponent are accepted: -2.5e2 stores -250.
    Type(d, 1192, " -2.5e2 ");
    Type(d, 1195, "100");
    // Each PWM field takes its full range: 100 for the manual percent, 65535 and 0 for the two
    // words.
    Type(d, 1196, "65535");
    Type(d, 1197, "0");
    Click(d, 1);
    RegimData expected = before;
    expected.PwmAuto = 0x00;
    expected.PwmInverse = 0x20;
    expected.Pid[5].Kp = 0.001f;
    expected.Pid[5].Ki = 0.5f;
    expected.Pid[5].Kd = -250.0f;
    expected.PwmManual[5] = 100;
    expected.PwmSet0[5] = 65535;
    expected.PwmSet100[5] = 0;
    QCOMPARE_RECORD(r.doc.WorkRegim, expected);
  }

  // Calibrations from an edited parameter block show what the arithmetic gives; an untouched
  // set point is kept, a typed one stores Offset as the quotient counts as 0.
  // Calibrations from an edited parameter block show what the arithmetic gives; an untouched
  // set point is kept. A zero Mult takes only 0 (storing Offset), one that is not a finite
  // number takes nothing, and a huge one only the few values its words stand for (5 is none).
  void pwmPidOnABrokenCalibration_data() {
    // Each row sets the multiplier of ADC 1 to the given value with Offset 7.
    QTest::addColumn<float>("mult");
    QTest::addColumn<int>("setValue");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("fiveTaken");
    // 0 * (3 - 7) shows as 0; typing 5 would need 5 / 0 and is refused.
    QTest::newRow("Mult 0") << 0.0f << 3 << "       0" << false;
    QTest::newRow("Mult NaN") << kNan << 3 << "     nan" << false;
    QTest::newRow("Mult -NaN") << -kNan << 3 << "     nan" << false;
    QTest::newRow("Mult inf") << kInf << 9 << "     inf" << false;
    // (3 - 7) * inf gives -inf.
    QTest::newRow("Mult inf below Offset") << kInf << 3 << "    -inf" << false;
    // (7 - 7) * inf is 0 * inf, which gives NaN.
    QTest::newRow("Mult inf at Offset") << kInf << 7 << "     nan" << false;
    // (32767 - 7) * 3e38 overflows float to inf.
    QTest::newRow("Mult 3e38") << 3e38f << 32767 << "     inf" << false;
  }
  void pwmPidOnABrokenCalibration() {
    QFETCH(float, mult);
    QFETCH(int, setValue);
    QFETCH(QString, shown);
    QFETCH(bool, fiveTaken);
    // Each row runs twice, once with the shown text left alone and once with 5 typed, each time on
    // a fresh Rig.
    for (const bool typed : {false, true}) {
      Rig r;
      r.doc.Params.Adc[1] = AdcCal{7, mult};
      // Input 9 selects ADC 1, the calibration broken above.
      r.doc.WorkRegim.Pid[0].InpParNum = 9;
      r.doc.WorkRegim.Pid[0].SetValue = static_cast<std::int16_t>(setValue);
      RegimData expected = r.doc.WorkRegim;
      PwmPidDialog d(0, r.doc, nullptr);
      QCOMPARE(Text(d, 1189), shown);
      if (typed) {
        Type(d, 1189, "5");
        if (fiveTaken) expected.Pid[0].SetValue = 7;
      }
      Click(d, 1);
      // An untouched set point is always accepted; a typed 5 is accepted only where a row marks it
      // as taken.
      QCOMPARE(d.result() == QDialog::Accepted, !typed || fiveTaken);
      // A refused value produces exactly one message; an accepted one produces none.
      QCOMPARE(r.fixture.ui.messages.size(), std::size_t{typed && !fiveTaken ? 1u : 0u});
      QCOMPARE_RECORD(r.doc.WorkRegim, expected);
    }
  }

  // Every edit of both quick edits refuses a text its field does not take: one message naming the
  // field, the dialog stays open with the focus in that edit, and the working regime is untouched.
  void refusedTextsChangeNothing_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Every refusal message starts with this line naming the field's label, followed by a line
    // that states the allowed range or the nearest values.
    const QString head = QStringLiteral("Неверное значение в поле \"%1\".\n");
    const QString percent = QStringLiteral("Введите целое число от 0 до 100.");
    const QString word = QStringLiteral("Введите целое число от 0 до 65535.");
    const QString single = QStringLiteral("Введите число от -3.4e+38 до 3.4e+38.");
    QTest::newRow("Ручн.Уст 300") << 139 << 1195 << "300" << head.arg("Ручн.Уст") + percent;
    QTest::newRow("Ручн.Уст -1") << 139 << 1195 << "-1" << head.arg("Ручн.Уст") + percent;
    // A fraction in an integer field is answered with the two neighbouring integers rather than
    // the range.
    QTest::newRow("Ручн.Уст 50.5") << 139 << 1195 << "50.5"
                                   << head.arg("Ручн.Уст") + "Ближайшие допустимые значения: 50 и 51.";
    QTest::newRow("Уст.0 70000") << 139 << 1196 << "70000" << head.arg("Уст.0") + word;
    QTest::newRow("Уст.100 abc12x") << 139 << 1197 << "abc12x" << head.arg("Уст.100") + word;
    QTest::newRow("Кинт abc") << 139 << 1191 << "abc" << head.arg("Кинт") + single;
    QTest::newRow("Кдиф trailing") << 139 << 1192 << "-2.5e2x" << head.arg("Кдиф") + single;
    // Channel 1 runs on temperature 0: sixteenths.
    QTest::newRow("Уставка 3000") << 139 << 1189 << "3000"
                                  << head.arg("Уставка") + "Введите число от -2048 до 2047.9375.";
    // Input 3 is a temperature, input 9 ADC 1 {0, 2}.
    QTest::newRow("alarm level 3000") << 140 << 1206 << "3000"
                                      << head.arg("Уровень (Авария)") + "Введите число от -2048 до 2047.9375.";
    QTest::newRow("signal level letters")
        << 140 << 1207 << "abc" << head.arg("Уровень (Сигнал)") + "Введите число от -2048 до 2047.9375.";
  }
  void refusedTextsChangeNothing() {
    QFETCH(int, dialog);
    QFETCH(int, id);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Rig r;
    const RegimData before = r.doc.WorkRegim;
    // Both wrappers derive from QDialog, so one owner serves either dialog while their acceptance
    // hooks stay connected.
    std::unique_ptr<QDialog> d;
    if (dialog == 139) {
      d = std::make_unique<PwmPidDialog>(1, r.doc, nullptr);
    } else {
      d = std::make_unique<AlarmSignalDialog>(3, r.doc, nullptr);
    }
    // The dialog must be shown and active for the focus and selection checks below to mean
    // anything.
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    Control<QLineEdit>(*d, id)->setText(typed);
    Click(*d, 1);
    QVERIFY(d->isVisible());
    // The fixture's UI records each message; the list must hold exactly this one.
    QCOMPARE(r.fixture.ui.messages, std::vector<std::string>{message.toStdString()});
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>(*d, id));
    // The refused text is selected in full, so the user can retype it at once.
    QCOMPARE(Control<QLineEdit>(*d, id)->selectedText(), typed);
    QCOMPARE_RECORD(r.doc.WorkRegim, before);
  }

  void pwmPidCancelAndTheCloseBoxChangeNothing() {
    for (const bool closeBox : {false, true}) {
      Rig r;
      const RegimData before = r.doc.WorkRegim;
      PwmPidDialog d(1, r.doc, nullptr);
      // Every kind of control is changed first, so any early write to the document would show.
      Control<QComboBox>(d, 1188)->setCurrentIndex(10);
      Type(d, 1189, "55");
      Type(d, 1190, "9");
      Control<QCheckBox>(d, 1193)->click();
      Control<QCheckBox>(d, 1194)->click();
      Type(d, 1195, "50");
      QTimer::singleShot(0, &d, [&d, closeBox] {
        if (closeBox) {
          // close() on a visible modal dialog rejects it, just as the title-bar close box does.
          d.close();
        } else {
          Click(d, 2);
        }
      });
      QCOMPARE(d.exec(), int(QDialog::Rejected));
      QCOMPARE_RECORD(r.doc.WorkRegim, before);
    }
  }

  // A channel number no panel row gives edits nothing and still answers.
  void pwmPidOnAChannelOutOfRange() {
    // -1, one past the last channel (6) and a far value; both group boxes are disabled and OK
    // still closes the dialog.
    for (const int channel : {-1, 6, 1000}) {
      Rig r;
      const RegimData before = r.doc.WorkRegim;
      PwmPidDialog d(channel, r.doc, nullptr);
      QVERIFY(!Control<QGroupBox>(d, 1315)->isEnabled());
      QVERIFY(!Control<QGroupBox>(d, 1316)->isEnabled());
      QCOMPARE(ExecClicking(d, 1), int(QDialog::Accepted));
      QCOMPARE_RECORD(r.doc.WorkRegim, before);
    }
  }

  // ---- Dialog 140

  void alarmSignalShowsTheInputsBitsAndLevels() {
    Rig r;
    RegimData& w = r.doc.WorkRegim;
    // Bit 3 differs from its neighbours in every mask, and each box has its own state.
    const std::uint16_t on = 0x0008, off = 0xFFF7;
    w.AvarStr.Enb = on;
    w.AvarStr.Inverse = off;
    w.AvarStr.Fix = on;
    w.AvarStr.SoundEnb = off;
    w.SignalStr.Enb = off;
    w.SignalStr.Inverse = on;
    w.SignalStr.Fix = off;
    w.SignalStr.SoundEnb = on;
    w.AvarStr.Levels[3] = 1368;
    w.SignalStr.Levels[3] = -160;
    // A neighbouring level that must neither be shown nor changed.
    w.AvarStr.Levels[4] = 999;

    AlarmSignalDialog d(3, r.doc, nullptr);
    QVERIFY(d.isModal());
    QCOMPARE(d.objectName(), QStringLiteral("140"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Изменение авар. и сигн. установок параметра 03 (\"Т3\" ник \"Тв\")"));
    QCOMPARE(kolvat::test::LabelTexts(d),
             (QStringList{"Разрешение", "Инверсия", "РазрФикс", "РазрЗвука", "Уровень", "Авария", "Сигнал"}));
    const struct {
      int id;
      bool checked;
    } boxes[] = {{1198, true},  {1200, false}, {1202, true},  {1204, false},
                 {1199, false}, {1201, true},  {1203, false}, {1205, true}};
    for (const auto& b : boxes)
      QVERIFY2(Control<QCheckBox>(d, b.id)->isChecked() == b.checked, qPrintable(QString::number(b.id)));
    // 1368 / 16 = 85.5 and -160 / 16 = -10 for temperature input 3.
    QCOMPARE(Text(d, 1206), QStringLiteral("    85.5"));
    QCOMPARE(Text(d, 1207), QStringLiteral("     -10"));
    for (const int id : {1206, 1207}) QVERIFY(!Control<QLineEdit>(d, id)->isHidden());

    // Flip every box, type both levels.
    for (const auto& b : boxes) Control<QCheckBox>(d, b.id)->click();
    Type(d, 1206, "2047.9375");
    Type(d, 1207, "-10,5");
    RegimData expected = w;
    expected.AvarStr.Enb = 0x0000;
    expected.AvarStr.Inverse = 0xFFFF;
    expected.AvarStr.Fix = 0x0000;
    expected.AvarStr.SoundEnb = 0xFFFF;
    expected.SignalStr.Enb = 0xFFFF;
    expected.SignalStr.Inverse = 0x0000;
    expected.SignalStr.Fix = 0xFFFF;
    expected.SignalStr.SoundEnb = 0x0000;
    expected.AvarStr.Levels[3] = 32767;
    // -10.5 * 16 = -168; 2047.9375 * 16 = 32767 above.
    expected.SignalStr.Levels[3] = -168;
    QCOMPARE(ExecClicking(d, 1), int(QDialog::Accepted));
    QCOMPARE_RECORD(w, expected);
  }

  // Input 9 is ADC 1, {Offset 0, Mult 2}: 7 lies between the levels 6 and 8 it can store and is
  // refused, changing nothing; 6 stores 3 and shows again as 6.
  void alarmSignalLevelsOfAnAnalogueInput() {
    Rig r;
    r.doc.WorkRegim.SignalStr.Levels[9] = 1602;
    const RegimData before = r.doc.WorkRegim;
    {
      AlarmSignalDialog d(9, r.doc, nullptr);
      QCOMPARE(d.windowTitle(), QStringLiteral("Изменение авар. и сигн. установок параметра 09 (\"А1\" ник \"ПС\")"));
      // The signal level 1602 shows as (1602 - 0) * 2 = 3204.
      QCOMPARE(Text(d, 1207), QStringLiteral("    3204"));
      Type(d, 1206, "7");
      Click(d, 1);
      // The refused OK leaves result() at its initial Rejected value; the dialog stays open for
      // the second attempt.
      QCOMPARE(d.result(), int(QDialog::Rejected));
      QCOMPARE(r.fixture.ui.messages.size(), std::size_t{1});
      QVERIFY(QString::fromStdString(r.fixture.ui.messages[0])
                  .endsWith(QStringLiteral("\nБлижайшие допустимые значения: 6 и 8.")));
      QCOMPARE_RECORD(r.doc.WorkRegim, before);
      Type(d, 1206, "6");
      Click(d, 1);
    }
    // The scope has closed the first dialog; 6 / 2 + 0 = 3 was stored, and the untouched signal
    // level kept its value.
    QCOMPARE(r.doc.WorkRegim.AvarStr.Levels[9], std::int16_t{3});
    QCOMPARE(r.doc.WorkRegim.SignalStr.Levels[9], std::int16_t{1602});
    AlarmSignalDialog again(9, r.doc, nullptr);
    QCOMPARE(Text(again, 1206), QStringLiteral("       6"));

    // Input 10 is ADC 2, {Offset 100, Mult 0.5}.
    AlarmSignalDialog adc2(10, r.doc, nullptr);
    Type(adc2, 1206, "10");
    Click(adc2, 1);
    // 10 / 0.5 + 100 = 120.
    QCOMPARE(r.doc.WorkRegim.AvarStr.Levels[10], std::int16_t{120});
  }

  // A zero Mult shows every level as 0 and takes only 0, the offset itself; one that is not a
  // finite number takes nothing. A level left as shown keeps its value either way.
  void alarmSignalOnABrokenCalibration() {
    for (const float mult : {0.0f, kNan, kInf}) {
      Rig r;
      r.doc.Params.Adc[0] = AdcCal{7, mult};
      r.doc.WorkRegim.AvarStr.Levels[8] = 300;
      r.doc.WorkRegim.SignalStr.Levels[8] = 300;
      AlarmSignalDialog d(8, r.doc, nullptr);
      // (300 - 7) * mult gives 0, inf or NaN.
      QCOMPARE(Text(d, 1206), mult == 0.0f   ? QStringLiteral("       0")
                              : mult == kInf ? QStringLiteral("     inf")
                                             : QStringLiteral("     nan"));
      Type(d, 1207, "55");
      Click(d, 1);
      QCOMPARE(d.result(), int(QDialog::Rejected));
      QCOMPARE(r.doc.WorkRegim.SignalStr.Levels[8], std::int16_t{300});
      // Only with a zero Mult is 0 accepted, and it stores the offset 7.
      Type(d, 1207, "0");
      Click(d, 1);
      QCOMPARE(d.result() == QDialog::Accepted, mult == 0.0f);
      // The alarm level was left as shown, so it keeps 300 even though its text "0" would now
      // convert to 7.
      QCOMPARE(r.doc.WorkRegim.AvarStr.Levels[8], std::int16_t{300});
      QCOMPARE(r.doc.WorkRegim.SignalStr.Levels[8], static_cast<std::int16_t>(mult == 0.0f ? 7 : 300));
    }
  }

  // Input 13 is logic input 1: no level, OK changes the eight mask bits only.
  void alarmSignalOfALogicInput() {
    Rig r;
    RegimData& w = r.doc.WorkRegim;
    // Distinct values in the first twelve levels of both sets reveal any stray write to the level
    // arrays.
    for (std::size_t k = 0; k < 12; ++k) {
      w.AvarStr.Levels[k] = static_cast<std::int16_t>(100 + k);
      w.SignalStr.Levels[k] = static_cast<std::int16_t>(-100 - static_cast<int>(k));
    }
    const RegimData before = w;
    AlarmSignalDialog d(13, r.doc, nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Изменение авар. и сигн. установок параметра 13 (\"И1\" ник \"И2\")"));
    // Shown so that isVisible() reflects the hidden level edits and labels.
    d.show();
    QVERIFY(!Control<QLineEdit>(d, 1206)->isVisible());
    QVERIFY(!Control<QLineEdit>(d, 1207)->isVisible());
    QStringList shownLabels;
    for (const QLabel* l : d.findChildren<QLabel*>()) {
      if (l->isVisible()) shownLabels << l->text();
    }
    QCOMPARE(shownLabels, (QStringList{"Разрешение", "Инверсия", "РазрФикс", "РазрЗвука", "Авария", "Сигнал"}));
    // These ids are alarm Enb, signal Inverse and alarm SoundEnb; input 13 is bit 13, 0x2000 in
    // each mask.
    for (const int id : {1198, 1201, 1204}) Control<QCheckBox>(d, id)->click();
    Click(d, 1);
    RegimData expected = before;
    expected.AvarStr.Enb ^= 0x2000;
    expected.SignalStr.Inverse ^= 0x2000;
    expected.AvarStr.SoundEnb ^= 0x2000;
    QCOMPARE_RECORD(w, expected);
  }

  void alarmSignalCancelAndOutOfRangeInputsChangeNothing() {
    Rig r;
    const RegimData before = r.doc.WorkRegim;
    {
      AlarmSignalDialog d(5, r.doc, nullptr);
      // Boxes and a level are changed before Cancel, which must discard them all.
      for (const int id : {1198, 1199, 1205}) Control<QCheckBox>(d, id)->click();
      Type(d, 1206, "12");
      QCOMPARE(ExecClicking(d, 2), int(QDialog::Rejected));
    }
    QCOMPARE_RECORD(r.doc.WorkRegim, before);
    // Inputs outside 0..15 disable the boxes, hide the level edit, and let OK close the dialog
    // without writing.
    for (const int i : {-1, 16, 99}) {
      AlarmSignalDialog d(i, r.doc, nullptr);
      QVERIFY(!Control<QCheckBox>(d, 1198)->isEnabled());
      QVERIFY(Control<QLineEdit>(d, 1206)->isHidden());
      QCOMPARE(ExecClicking(d, 1), int(QDialog::Accepted));
      QCOMPARE_RECORD(r.doc.WorkRegim, before);
    }
  }

  // ---- Dialog 141

  void logOutShowsTheOutputsAndFlipsALevelPerClick() {
    Rig r;
    // 0xA5 is 1010 0101: the low four bits give output levels 1, 0, 1, 0.
    r.doc.WorkRegim.LogOutData = 0xA5;  // outputs 0 and 2 at 1; bits 4..7 carried along
    // Two five-character names for output 2, low level first, so the name label shows which level
    // is selected.
    r.doc.Params.LogOutLevelName[2] = {{{'L', 'o', 'w', ' ', ' '}, {'H', 'i', 'g', 'h', '!'}}};
    const RegimData before = r.doc.WorkRegim;
    LogOutDialog d(r.doc);
    QVERIFY(d.isModal());
    QCOMPARE(d.objectName(), QStringLiteral("141"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Изменение логических выходов"));
    QStringList titles;
    // findChildren returns the groups in creation order, which must be output 0 through 3.
    for (const QGroupBox* g : d.findChildren<QGroupBox*>()) titles << g->title();
    QCOMPARE(titles, (QStringList{"Лог выход 0", "Лог выход 1", "Лог выход 2", "Лог выход 3"}));
    const struct {
      int nick, level, upDown, name;
      const char *nickText, *levelText, *nameText;
    } outputs[] = {{1108, 1120, 1115, 1116, "О1", "1", "Вкл. "},
                   {1109, 1123, 1121, 1117, "О2", "0", "Откл."},
                   {1111, 1124, 1122, 1118, "О3", "1", "High!"},
                   {1113, 1125, 1126, 1119, "О4", "0", "Откл."}};
    for (const auto& o : outputs) {
      QCOMPARE(Control<QLabel>(d, o.nick)->text(), QString::fromUtf8(o.nickText));
      QCOMPARE(Control<QLabel>(d, o.level)->text(), QString::fromUtf8(o.levelText));
      QCOMPARE(Control<QLabel>(d, o.name)->text(), QString::fromUtf8(o.nameText));
      // Each group has its three captions.
      auto* group = qobject_cast<QWidget*>(Control<QLabel>(d, o.nick)->parent());
      QStringList captions;
      for (const QLabel* l : group->findChildren<QLabel*>()) {
        // Labels without an object name are the fixed captions; the ones with ids show values.
        if (l->objectName().isEmpty()) captions << l->text();
      }
      QCOMPARE(captions, (QStringList{"Название выхода", "Уровень Выхода", "Название уровня"}));
    }

    // Output 2: either arrow flips it, and the name follows each click.
    auto* upDown = Control<kolvat::UpDownControl>(d, 1122);
    // A click only flips the level shown in the dialog; the document stays unchanged until OK.
    upDown->UpButton()->click();
    QCOMPARE(Control<QLabel>(d, 1124)->text(), QStringLiteral("0"));
    QCOMPARE(Control<QLabel>(d, 1118)->text(), QStringLiteral("Low  "));
    upDown->UpButton()->click();
    QCOMPARE(Control<QLabel>(d, 1124)->text(), QStringLiteral("1"));
    QCOMPARE(Control<QLabel>(d, 1118)->text(), QStringLiteral("High!"));
    QCOMPARE_RECORD(r.doc.WorkRegim, before);
    // Output 1 down once: set.
    Control<kolvat::UpDownControl>(d, 1121)->DownButton()->click();
    QCOMPARE(Control<QLabel>(d, 1123)->text(), QStringLiteral("1"));
    QCOMPARE(Control<QLabel>(d, 1117)->text(), QStringLiteral("Вкл. "));
    QCOMPARE_RECORD(r.doc.WorkRegim, before);
    QCOMPARE(ExecClicking(d, 1), int(QDialog::Accepted));
    RegimData expected = before;
    // Output 1 set: 0xA5 | 0x02 = 0xA7, with bits 4..7 left as they were.
    expected.LogOutData = 0xA7;
    QCOMPARE_RECORD(r.doc.WorkRegim, expected);
  }

  void logOutTwoClicksAreNoChangeAndCancelKeepsAll() {
    Rig r;
    r.doc.WorkRegim.LogOutData = 0x03;
    const RegimData before = r.doc.WorkRegim;
    {
      LogOutDialog d(r.doc);
      // Up then down flips output 3 twice, back to its starting level, so OK stores the original
      // 0x03.
      Control<kolvat::UpDownControl>(d, 1126)->UpButton()->click();
      Control<kolvat::UpDownControl>(d, 1126)->DownButton()->click();
      QCOMPARE(ExecClicking(d, 1), int(QDialog::Accepted));
    }
    QCOMPARE_RECORD(r.doc.WorkRegim, before);
    LogOutDialog d(r.doc);
    // One click on each of the four outputs, then Cancel: none of it may reach the document.
    for (const int id : {1115, 1121, 1122, 1126}) Control<kolvat::UpDownControl>(d, id)->UpButton()->click();
    QCOMPARE(ExecClicking(d, 2), int(QDialog::Rejected));
    QCOMPARE_RECORD(r.doc.WorkRegim, before);
  }
};

// Builds main, which creates the QApplication the widgets need and runs every private slot as a
// test.
QTEST_MAIN(QuickEditDialogsTest)
#include "quick_edit_dialogs_test.moc"
