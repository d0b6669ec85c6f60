/*
 * Tests the graph settings dialog: each test builds a fresh document through the fixture, opens a
 * dialog over it, finds its controls by numeric object names and checks what they show. Buttons 1,
 * 2 and 3 act as OK, Cancel and "Применить"; the tests then read the dialog's copy. The document
 * itself is never changed by the dialog. The fixture's prompts object records messages and colour
 * requests and supplies the colour answers.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/doc/kolvat_doc.h"
#include "tests/support/doc_fixture.h"
#include "ui/views/graph_settings_dialog.h"

using kolvat::GraphSettingsDialog;

namespace {

struct DialogRig : kolvat::test::DocFixture {
  // Each rig makes its own document, so no test sees another's settings.
  DialogRig() { MakeDoc(); }
  template <class W>
  static W* Control(const GraphSettingsDialog& d, int id) {
    // The object name is the id as decimal text, e.g. "1289"; an id with no such child of type W
    // gives null.
    return d.findChild<W*>(QString::number(id));
  }
};

}  // namespace

class GraphSettingsDialogTest : public QObject {
  Q_OBJECT
private slots:
  void showsTheDocumentsSettings() {
    DialogRig t;
    t.doc->Graphs.YMax[2] = 123.456;
    t.doc->Graphs.GraphShowStr[4] = {17, 0};
    t.doc->Graphs.PenWidth[5] = 3;
    t.doc->Graphs.PenWidth[6] = 0;  // from a hand-edited file: no width selected
    t.doc->Graphs.GraphShowStr[7].Param = 40;
    t.doc->SelGraph = 2;
    GraphSettingsDialog d(*t.doc, t.ui);
    QCOMPARE(d.windowTitle(), QStringLiteral("Управление графиками"));
    // 123.456 is expected as a right-aligned eight-character text with one decimal place.
    QCOMPARE(DialogRig::Control<QLineEdit>(d, 1289)->text(), QStringLiteral("   123.5"));
    QCOMPARE(DialogRig::Control<QLineEdit>(d, 1275)->text(), QStringLiteral("       0"));
    // Radio ids are 1251 plus the graph number: 1253 is graph 2, the selected one, and 1255 is
    // graph 4, disabled because its Shown flag is 0.
    QVERIFY(DialogRig::Control<QRadioButton>(d, 1253)->isChecked());
    QVERIFY(!DialogRig::Control<QRadioButton>(d, 1255)->isEnabled());
    QVERIFY(!DialogRig::Control<QCheckBox>(d, 1318)->isChecked());
    auto* param4 = DialogRig::Control<QComboBox>(d, 1267);
    QCOMPARE(param4->count(), 30);
    QCOMPARE(param4->currentIndex(), 17);
    QCOMPARE(param4->currentText(), QStringLiteral("Перегрев"));
    // Param 40 lies past the 30 entries, so the combo selects nothing.
    QCOMPARE(DialogRig::Control<QComboBox>(d, 1270)->currentIndex(), -1);
    QCOMPARE(DialogRig::Control<QComboBox>(d, 1331)->currentText(), QStringLiteral("3"));
    // Pen width 0 matches no entry, so no width is selected.
    QCOMPARE(DialogRig::Control<QComboBox>(d, 1332)->currentIndex(), -1);
    QCOMPARE(DialogRig::Control<QLineEdit>(d, 1313)->text(), QStringLiteral("10000"));
  }

  // Switching off the active graph greys its radio; OK then makes graph 0 the active one.
  void switchingOffTheActiveGraph() {
    DialogRig t;
    t.doc->SelGraph = 5;
    GraphSettingsDialog d(*t.doc, t.ui);
    auto* shown = DialogRig::Control<QCheckBox>(d, 1319);
    // Checkbox 1319 is graph 5's Shown flag; graph 5 is the selected graph.
    shown->click();
    QVERIFY(!DialogRig::Control<QRadioButton>(d, 1256)->isEnabled());
    DialogRig::Control<QLineEdit>(d, 1313)->setText(QStringLiteral("5000"));
    DialogRig::Control<QPushButton>(d, 1)->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.Copy().SelGraph, 0);
    QCOMPARE(d.Copy().GraphShowStr[5].Shown, 0);
    QCOMPARE(d.Copy().MaxNumPnt, 5000);
    QCOMPARE(t.doc->Graphs.MaxNumPnt, 10000);  // the frame applies the copy, not the dialog
  }

  // Typed limits come back when the row's parameter changes, unless "Применить" took them.
  void limitsAndApply() {
    DialogRig t;
    GraphSettingsDialog d(*t.doc, t.ui);
    auto* lower = DialogRig::Control<QLineEdit>(d, 1276);
    auto* param = DialogRig::Control<QComboBox>(d, 1264);
    lower->setText(QStringLiteral("12.5"));
    // Picking another parameter reloads the row's limits from the copy, so the typed 12.5 is
    // discarded.
    emit param->activated(3);
    QCOMPARE(lower->text(), QStringLiteral("       0"));
    lower->setText(QStringLiteral("12.5"));
    // "Применить" stores the typed limit in the copy, so the next reload shows 12.5.
    DialogRig::Control<QPushButton>(d, 3)->click();
    emit param->activated(4);
    QCOMPARE(lower->text(), QStringLiteral("    12.5"));
    QCOMPARE(d.Copy().YMin[1], 12.5);
    // Applying changes only the copy, never the document.
    QCOMPARE(t.doc->Graphs.YMin[1], 0.0);
  }

  // A limit or "Макс X" that is not one finite number, or a point count below 1, is refused by
  // OK and by "Применить" with one message; the copy keeps what it had and the dialog stays.
  void refusedTextsKeepTheCopy() {
    const struct {
      int id;
      const char* typed;
      const char* message;
    } cases[] = {
        {1276, "abc", "Неверное значение в поле \"Нижн.предел (Граф2)\".\nВведите число от -1.8e+308 до 1.8e+308."},
        {1298, "1e999", "Неверное значение в поле \"Верхн.предел (Граф12)\".\nВведите число от -1.8e+308 до 1.8e+308."},
        {1313, "0", "Неверное значение в поле \"Макс X\".\nВведите целое число от 1 до 2147483647."},
        {1313, "5000x", "Неверное значение в поле \"Макс X\".\nВведите целое число от 1 до 2147483647."},
    };
    // Each case runs once with OK and once with "Применить", each time on a fresh rig and dialog.
    for (const auto& c : cases) {
      for (const int button : {1, 3}) {
        DialogRig t;
        GraphSettingsDialog d(*t.doc, t.ui);
        d.show();
        // The dialog must be active before focus can be checked.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        DialogRig::Control<QLineEdit>(d, 1277)->setText(QStringLiteral("-1,5"));  // taken with the rest, or not at all
        auto* edit = DialogRig::Control<QLineEdit>(d, c.id);
        edit->setText(QString::fromUtf8(c.typed));
        DialogRig::Control<QPushButton>(d, button)->click();
        QVERIFY(d.isVisible());
        QCOMPARE(t.ui.messages, std::vector<std::string>{c.message});
        // The refused field takes the focus with all of its text selected.
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->selectedText(), QString::fromUtf8(c.typed));
        // The valid "-1,5" typed into 1277 is not stored either, because another field was
        // refused.
        QCOMPARE(d.Copy().YMin[2], 0.0);
        QCOMPARE(d.Copy().MaxNumPnt, 10000);
      }
    }
    DialogRig t;
    GraphSettingsDialog d(*t.doc, t.ui);
    DialogRig::Control<QLineEdit>(d, 1277)->setText(QStringLiteral("-1,5"));
    DialogRig::Control<QPushButton>(d, 1)->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Once nothing is refused, "-1,5" with a comma is read as -1.5.
    QCOMPARE(d.Copy().YMin[2], -1.5);
  }

  // The colour chooser answers through the prompts; Cancel of the dialog keeps nothing.
  void colourChoice() {
    DialogRig t;
    // The first colour request is answered with 0x0000FF, the second with no choice.
    t.ui.colourChoices = {0x0000FF, std::nullopt};
    GraphSettingsDialog d(*t.doc, t.ui);
    DialogRig::Control<QPushButton>(d, 1300)->click();
    DialogRig::Control<QPushButton>(d, 1311)->click();
    // Both requests start from 0x808080, the graph colour and the grid colour.
    QCOMPARE(t.ui.colourRequests, (std::vector<std::uint32_t>{0x808080, 0x808080}));
    DialogRig::Control<QPushButton>(d, 3)->click();
    QCOMPARE(d.Copy().GraphColors[1], 0x0000FFu);
    // With no colour chosen, the grid colour stays as it was.
    QCOMPARE(d.Copy().GridColor, 0x808080u);
    // The swatch describes its colour as #rrggbb, so the stored 0x0000FF appears as #ff0000 and
    // its low byte is red.
    QCOMPARE(DialogRig::Control<QPushButton>(d, 1300)->accessibleDescription(), QStringLiteral("#ff0000"));
    DialogRig::Control<QPushButton>(d, 2)->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    // Cancel leaves the document's colour untouched.
    QCOMPARE(t.doc->Graphs.GraphColors[1], 0x808080u);
  }

  // The command marks' swatch edits the copy's mark colour and shows it.
  void markColourChoice() {
    DialogRig t;
    t.ui.colourChoices = {0x00C000};
    GraphSettingsDialog d(*t.doc, t.ui);
    auto* swatch = DialogRig::Control<QPushButton>(d, 1338);
    QCOMPARE(swatch->accessibleName(), QStringLiteral("Цвет меток команд"));
    QCOMPARE(swatch->accessibleDescription(), QStringLiteral("#000080"));
    swatch->click();
    // The request carries the current mark colour in the stored byte order, the same colour the
    // swatch shows as #000080.
    QCOMPARE(t.ui.colourRequests, (std::vector<std::uint32_t>{0x800000}));
    QCOMPARE(d.Copy().MarkColor, 0x00C000u);
    // After the choice, the swatch's description follows the new mark colour.
    QCOMPARE(swatch->accessibleDescription(), QStringLiteral("#00c000"));
  }
};

QTEST_MAIN(GraphSettingsDialogTest)
#include "graph_settings_dialog_test.moc"
