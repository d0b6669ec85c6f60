/*
 * Checks the dialog that picks which parameter a numbered field shows. The dialog is built from a
 * field number, a starting parameter index and an EepParams block, and ChosenParam() reads the
 * result. The combo box (control 1185) lists one item per entry of params.NickName. Its selection,
 * whether picked, typed or left alone, decides ChosenParam(), and an index with no matching item
 * is returned unchanged. Dialogs that must run exec() are driven from zero-delay timers, which
 * fire once the modal loop has started.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/link/records.h"
#include "tests/support/ui_controls.h"
#include "ui/dialogs/field_param_dialog.h"

using kolvat::FieldParamDialog;
using kolvat::test::Control;

namespace {

// Gathers the item texts in order, so the whole list can be checked with one QCOMPARE.
QStringList ComboItems(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

}  // namespace

class FieldParamDialogTest : public QObject {
  Q_OBJECT
private slots:
  void offersTheSixteenNicknamesWithTheFieldsParameterSelected() {
    const kolvat::EepParams params = kolvat::FactoryEepParams();
    // Field 3 with parameter 13: the title should carry the 3, and the combo should open at item
    // 13 ("ПС").
    FieldParamDialog d(3, 13, params, nullptr);
    QVERIFY(d.isModal());
    QCOMPARE(d.objectName(), QStringLiteral("138"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Изменение параметра, выводимого в поле 3"));
    QCOMPARE(kolvat::test::LabelTexts(d), QStringList{"Параметр"});
    auto* combo = Control<QComboBox>(d, 1185);
    QVERIFY(combo->isEditable());
    QCOMPARE(ComboItems(combo), (QStringList{"Тб", "Тд", "Тк", "Тв", "Та", "Т5", "Т6", "Т7", "D1", "D2", "D3", "D4",
                                             "Дб", "ПС", "А2", "А3"}));
    QCOMPARE(combo->currentIndex(), 13);
    QCOMPARE(Control<QPushButton>(d, 1)->text(), QStringLiteral("OK"));
    QVERIFY(Control<QPushButton>(d, 1)->isDefault());
    QCOMPARE(Control<QPushButton>(d, 2)->text(), QStringLiteral("Cancel"));

    // Return confirms the modal dialog with the parameter it started with.
    QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Return); });
    // If the Return press never closes the dialog, this ends exec() with -1 after 5 s, so the
    // failure shows up as a mismatch instead of a hang.
    QTimer::singleShot(5000, &d, [&d] { d.done(-1); });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    QCOMPARE(d.ChosenParam(), 13);

    // Field 0 shows that the title prints the field number as given, with no offset.
    FieldParamDialog first(0, 0, params, nullptr);
    QCOMPARE(first.windowTitle(), QStringLiteral("Изменение параметра, выводимого в поле 0"));
  }

  void theChoiceFollowsTheSelection() {
    kolvat::EepParams params = kolvat::FactoryEepParams();
    // Item 9 then reads "X", which shows the items come from params.NickName and not from fixed
    // text.
    params.NickName[9] = {'X', '\0'};
    FieldParamDialog d(7, 2, params, nullptr);
    auto* combo = Control<QComboBox>(d, 1185);
    QCOMPARE(combo->itemText(9), QStringLiteral("X"));
    // Two selections in a row: the last one, 15, is the one OK returns.
    combo->setCurrentIndex(9);
    combo->setCurrentIndex(15);
    Control<QPushButton>(d, 1)->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.ChosenParam(), 15);

    // Typing a nickname and pressing Return selects it.
    FieldParamDialog typed(1, 0, params, nullptr);
    // The dialog is shown and exposed first, so the key click reaches a line edit that is on
    // screen.
    typed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&typed));
    auto* typedCombo = Control<QComboBox>(typed, 1185);
    typedCombo->lineEdit()->setText(QStringLiteral("Тк"));
    QTest::keyClick(typedCombo->lineEdit(), Qt::Key_Return);
    // "Тк" is the third nickname, so index 2 is selected and ChosenParam() follows it without OK
    // being pressed.
    QCOMPARE(typedCombo->currentIndex(), 2);
    QCOMPARE(typed.ChosenParam(), 2);
  }

  // A parameter outside 0..15 (from edited settings) selects no item and comes back unchanged
  // unless one is chosen.
  void aParameterOutsideTheItems() {
    const kolvat::EepParams params = kolvat::FactoryEepParams();
    // 16 and 20 lie just past the last item, -1 lies before the first, and 1 << 30 is far out. In
    // each case no item is selected, the text is empty, and OK hands the value back as passed.
    for (const int param : {20, 16, -1, 1 << 30}) {
      FieldParamDialog d(4, param, params, nullptr);
      auto* combo = Control<QComboBox>(d, 1185);
      QCOMPARE(combo->currentIndex(), -1);
      QCOMPARE(combo->currentText(), QString());
      Control<QPushButton>(d, 1)->click();
      QCOMPARE(d.ChosenParam(), param);
    }
    // Picking an item replaces an out-of-range start value.
    FieldParamDialog d(4, 20, params, nullptr);
    Control<QComboBox>(d, 1185)->setCurrentIndex(0);
    Control<QPushButton>(d, 1)->click();
    QCOMPARE(d.ChosenParam(), 0);
  }

  void cancelEndsWithoutAChoice() {
    const kolvat::EepParams params = kolvat::FactoryEepParams();
    FieldParamDialog d(2, 5, params, nullptr);
    // Item 8 is selected and then Cancel is clicked inside the running exec(), so it returns
    // Rejected.
    QTimer::singleShot(0, &d, [&d] {
      Control<QComboBox>(d, 1185)->setCurrentIndex(8);
      Control<QPushButton>(d, 2)->click();
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(FieldParamDialogTest)
#include "field_param_dialog_test.moc"
