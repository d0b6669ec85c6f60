#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/live_history.h"
#include "core/link/controller_model.h"
#include "core/text/format.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/ui_controls.h"
#include "ui/dialogs/param_names_dialog.h"
#include "ui/dialogs/view_params_dialog.h"
#include "ui/views/column_settings_dialog.h"
#include "ui/views/table_view.h"

using kolvat::CMListView;
using kolvat::ColumnSettingsDialog;
using kolvat::test::Control;
using Failure = kolvat::ControllerModel::Failure;

namespace {

// The table in a window of its own over a document that accumulates.
struct TableRig : kolvat::test::DocFixture {
  std::unique_ptr<kolvat::LiveHistory> live;
  std::unique_ptr<CMListView> table;

  TableRig() {
    MakeDoc();
    live = std::make_unique<kolvat::LiveHistory>(*doc);
    table = std::make_unique<CMListView>(*live);
    table->resize(500, 200);
    doc->ToggleMonitoring();
  }
  // One accumulating tick, as the frame does it.
  void Tick() {
    ++clock.now;
    if (doc->Tick() == kolvat::TickResult::Accumulated) table->AddRow(doc->KeepEndVisible == 1);
  }
  QStringList Headings() const {
    QStringList out;
    for (int c = 0; c < table->Model().columnCount(); ++c)
      out << table->Model().headerData(c, Qt::Horizontal).toString();
    return out;
  }
  QStringList Row(int r) const {
    QStringList out;
    for (int c = 0; c < table->Model().columnCount(); ++c) out << table->Model().index(r, c).data().toString();
    return out;
  }
  static QString Q(const std::string& s) { return QString::fromStdString(s); }
};

QStringList TreeRow(const QTreeWidget& list, int r) {
  QStringList out;
  const QTreeWidgetItem* item = list.topLevelItem(r);
  for (int c = 0; c < list.columnCount(); ++c) out << item->text(c);
  out << (item->checkState(0) == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
  return out;
}

std::vector<int> TreeParams(const QTreeWidget& list) {
  std::vector<int> out;
  for (int r = 0; r < list.topLevelItemCount(); ++r) out.push_back(list.topLevelItem(r)->text(3).toInt());
  return out;
}

}  // namespace

class TableViewTest : public QObject {
  Q_OBJECT
private slots:
  // With the default columns the table says what the data file says: the header line and, for
  // each point, the line written at that tick.
  void rowsAndHeadingsAreTheDataFilesLines() {
    TableRig t;
    QCOMPARE(t.Headings().join(QLatin1Char('\t')), TableRig::Q(t.doc->DataHeaderLine()));
    QCOMPARE(t.table->ColumnCount, 16);
    QStringList lines;
    for (int i = 0; i < 3; ++i) {
      t.Tick();
      lines << TableRig::Q(t.doc->DataLine());
    }
    QCOMPARE(t.table->RowCount(), 3);
    for (int r = 0; r < 3; ++r) QCOMPARE(t.Row(r).join(QLatin1Char('\t')), lines.at(r));
    QCOMPARE(t.Row(0).at(0), QStringLiteral("     0"));
    QCOMPARE(t.Row(2).at(0), QStringLiteral("     2"));
  }

  void noParameterInUseLeavesTheSingleTimeColumn() {
    TableRig t;
    t.doc->Columns.ParamUse.fill(0);
    QCOMPARE(t.table->BuildColumns(), 1);
    t.Tick();
    t.Tick();
    QCOMPARE(t.Headings(), QStringList{QStringLiteral("Time")});
    QCOMPARE(t.Row(1), QStringList{QStringLiteral("     1")});
  }

  // Stored settings are outside input: slots outside the catalogue give no column and no cell.
  void outOfRangeSlotsGiveNoColumn() {
    TableRig t;
    t.doc->Columns.ParamUse.fill(1);
    t.doc->Columns.ColumnParamNum.fill(-5);
    t.doc->Columns.ColumnParamNum[3] = 30;
    t.doc->Columns.ColumnParamNum[7] = 12;
    t.doc->Columns.ColumnParamNum[9] = 2147483647;
    t.doc->Columns.ColumnParamNum[20] = 0;
    QCOMPARE(t.table->BuildColumns(), 3);
    QCOMPARE(t.Headings(), (QStringList{"Time", "Дбака", "Тбака"}));
    t.Tick();
    const kolvat::HistoryPoint& p = t.doc->PointAt(0);
    QCOMPARE(t.Row(0), (QStringList{"     0", TableRig::Q(kolvat::Format("%8.4g", p.Analogue[0])),
                                    TableRig::Q(kolvat::Format("%8.4g", p.Temperature[0]))}));
    QVERIFY(!t.table->Model().index(0, 3).isValid());
  }

  void renamingRebuildsTheHeadingsAndKeepsTheRows() {
    TableRig t;
    for (int i = 0; i < 4; ++i) t.Tick();
    const QStringList row = t.Row(3);
    t.doc->Names.ParamName[1] = "Дефлегматор";
    QCOMPARE(t.Headings().at(1), QStringLiteral("Тдефл"));  // until the columns are built
    t.table->BuildColumns();
    QCOMPARE(t.Headings().at(1), QStringLiteral("Дефлегматор"));
    QCOMPARE(t.table->RowCount(), 4);
    QCOMPARE(t.Row(3), row);
  }

  // Rows cleared with the history; a row whose point is gone a moment earlier shows nothing.
  void clearRowsAfterTheHistory() {
    TableRig t;
    t.Tick();
    t.Tick();
    t.doc->ResetHistory();
    QCOMPARE(t.table->Model().index(1, 1).data(), QVariant());
    t.table->ClearRows();
    QCOMPARE(t.table->RowCount(), 0);
    t.Tick();
    QCOMPARE(t.table->RowCount(), 1);
    QCOMPARE(t.Row(0).at(0), QStringLiteral("     0"));
  }

  void keepEndVisibleScrollsOnlyWhileItIsOne() {
    TableRig t;
    t.table->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.table.get()));
    t.doc->KeepEndVisible = 0;
    for (int i = 0; i < 60; ++i) t.Tick();
    QApplication::processEvents();
    QScrollBar* bar = t.table->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(t.table->FirstVisibleRow(), 0);
    t.doc->KeepEndVisible = 1;
    t.Tick();
    QApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());
    const int last = t.table->RowCount() - 1;
    QCOMPARE(t.table->FirstVisibleRow() + t.table->VisibleRows() - 1, last);
    // Scrolled back by the user while the option is 0, the view stays where it was put.
    t.doc->KeepEndVisible = 0;
    bar->setValue(10);
    t.Tick();
    QCOMPARE(t.table->FirstVisibleRow(), 10);
  }

  // Centred headings that can be dragged, grid, whole rows selected, one fixed row height, and
  // the widths "Time" : value = 50 : 60.
  void looksLikeTheListOfTheOriginal() {
    TableRig t;
    QHeaderView* heads = &t.table->Header();
    QVERIFY(heads->sectionsMovable());
    QCOMPARE(heads->defaultAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(t.table->Model().headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
    const int value = heads->sectionSize(1);
    QCOMPARE(heads->sectionSize(15), value);
    QCOMPARE(heads->sectionSize(0), value * 50 / 60);
    // A value column holds the widest "%8.4g" text in the cell font.
    t.Tick();
    QVERIFY(QFontMetrics(t.table->Model().index(0, 1).data(Qt::FontRole).value<QFont>())
                .horizontalAdvance(QStringLiteral("-1.234e+04")) < value);
  }

  // A click selects the whole row under it; the keys move the selection and keep it in view.
  void clickAndKeysSelectRows() {
    TableRig t;
    t.table->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.table.get()));
    for (int i = 0; i < 40; ++i) t.Tick();
    t.table->verticalScrollBar()->setValue(5);
    const int h = t.table->RowHeight();
    QTest::mouseClick(t.table->viewport(), Qt::LeftButton, {}, QPoint(20, 2 * h + h / 2));
    QCOMPARE(t.table->SelectedRow(), 7);
    QTest::keyClick(t.table.get(), Qt::Key_Up);
    QCOMPARE(t.table->SelectedRow(), 6);
    QTest::keyClick(t.table.get(), Qt::Key_End);
    QCOMPARE(t.table->SelectedRow(), 39);
    QCOMPARE(t.table->FirstVisibleRow() + t.table->VisibleRows() - 1, 39);
    QTest::mouseClick(t.table->viewport(), Qt::LeftButton, {}, QPoint(20, t.table->viewport()->height() - 1));
    QCOMPARE(t.table->SelectedRow(), 39);  // below the last row: the selection stays
    t.table->ClearRows();
    QCOMPARE(t.table->SelectedRow(), -1);
  }

  // Dialog 144: the rows, and the buttons that must change nothing at the ends or without a
  // selection; the check boxes still count afterwards.
  void columnDialogButtonsAtTheEnds() {
    TableRig t;
    ColumnSettingsDialog dialog(*t.doc);
    auto* list = Control<QTreeWidget>(dialog, 1244);
    QCOMPARE(list->topLevelItemCount(), 30);
    QStringList heads;
    for (int c = 0; c < 5; ++c) heads << list->headerItem()->text(c);
    QCOMPARE(heads, (QStringList{"ДлИмя", "Имя", "Ник", "НомПарам", "НомКолонки"}));
    QCOMPARE(TreeRow(*list, 0), (QStringList{"Тбака", "Т0", "Тб", "00", "00", "[ ]"}));
    QCOMPARE(TreeRow(*list, 9), (QStringList{"Ткн-Тд", "Д1", "D2", "09", "09", "[x]"}));

    std::vector<int> identity;
    for (int i = 0; i < 30; ++i) identity.push_back(i);
    Control<QPushButton>(dialog, 1245)->click();  // nothing selected
    Control<QPushButton>(dialog, 1246)->click();
    list->topLevelItem(0)->setSelected(true);
    Control<QPushButton>(dialog, 1245)->click();
    list->clearSelection();
    list->topLevelItem(29)->setSelected(true);
    Control<QPushButton>(dialog, 1246)->click();
    QCOMPARE(TreeParams(*list), identity);
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    list->topLevelItem(29)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(dialog.Result().ParamUse[0], 1);
    QCOMPARE(dialog.Result().ParamUse[29], 0);

    // A real move: the row goes up with its check and stays selected.
    list->clearSelection();
    list->topLevelItem(5)->setSelected(true);
    Control<QPushButton>(dialog, 1245)->click();
    QCOMPARE(dialog.SelectedRow(), 4);
    QCOMPARE(TreeRow(*list, 4), (QStringList{"ТводыВх", "Т5", TreeRow(*list, 4).at(2), "05", "04", "[x]"}));
    QCOMPARE(TreeRow(*list, 0).last(), QStringLiteral("[x]"));
    list->topLevelItem(4)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(dialog.Result().ParamUse[5], 0);
    QCOMPARE(dialog.Result().ColumnParamNum[4], 5);
    QCOMPARE(t.doc->Columns.ColumnParamNum[4], 4);  // the document waits for OK

    Control<QPushButton>(dialog, 1247)->click();  // "Очистить все"
    for (int r = 0; r < 30; ++r) QCOMPARE(list->topLevelItem(r)->checkState(0), Qt::Unchecked);
    Control<QPushButton>(dialog, 1248)->click();  // "СбросПорядка"
    QCOMPARE(TreeParams(*list), identity);
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    QCOMPARE(dialog.Result().ParamUse[2], 1);
    QCOMPARE(Control<QPushButton>(dialog, 1)->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Установка колонок в таблице"));
  }

  void columnDialogListStaysEmptyBeforeTheParameterBlock() {
    kolvat::test::DocFixture f;
    f.model.FailOperation(kolvat::LinkOp::ReadEepParams, Failure::Once);
    f.MakeDoc();
    f.doc->Columns.ColumnParamNum[0] = 3;
    ColumnSettingsDialog dialog(*f.doc);
    QCOMPARE(Control<QTreeWidget>(dialog, 1244)->topLevelItemCount(), 0);
    Control<QPushButton>(dialog, 1248)->click();
    Control<QPushButton>(dialog, 1247)->click();
    QCOMPARE(Control<QTreeWidget>(dialog, 1244)->topLevelItemCount(), 0);
    QCOMPARE(dialog.Result().ColumnParamNum[0], 0);  // the copies do change; the list shows none
  }

  // Dialog 143: what the selected parameter shows, the button that renames, and the edit fields
  // that rename nothing by themselves.
  void namesDialogShowsAndRenames() {
    TableRig t;
    kolvat::ParamNamesDialog dialog(t.doc->Names, t.doc->Params, t.doc->Ui());
    auto* choice = Control<QComboBox>(dialog, 1238);
    const auto shown = [&dialog] {
      return QStringList{Control<QLabel>(dialog, 1241)->text(), Control<QLabel>(dialog, 1242)->text(),
                         Control<QLabel>(dialog, 1243)->text(), Control<QLineEdit>(dialog, 1239)->text()};
    };
    QCOMPARE(choice->count(), 30);
    QCOMPARE(shown(), (QStringList{"Тб", " 0", "Т0", "Тбака"}));
    choice->setCurrentIndex(9);
    QCOMPARE(shown(), (QStringList{"D2", " 9", "D1", "Ткн-Тд"}));
    choice->setCurrentIndex(17);
    QCOMPARE(shown(), (QStringList{"И2", "17", "И1", "Перегрев"}));

    // Typed, without the button: nothing changes.
    QTest::keyClicks(Control<QLineEdit>(dialog, 1239), QStringLiteral("2"));
    choice->lineEdit()->setText(QStringLiteral("Другое"));
    QCOMPARE(dialog.Names(), t.doc->Names);
    Control<QLineEdit>(dialog, 1239)->setText(QStringLiteral("Перегрев колонны"));
    Control<QPushButton>(dialog, 1240)->click();
    QCOMPARE(choice->currentIndex(), 17);
    QCOMPARE(choice->itemText(17), QStringLiteral("Перегрев колонны"));
    QCOMPARE(dialog.Names().ParamName[17], std::string("Перегрев колонны"));
    Control<QLineEdit>(dialog, 1239)->clear();
    choice->setCurrentIndex(2);
    Control<QLineEdit>(dialog, 1239)->clear();
    Control<QPushButton>(dialog, 1240)->click();
    QCOMPARE(dialog.Names().ParamName[2], std::string());
    QCOMPARE(t.doc->Names.ParamName[17], std::string("Перегрев"));
  }

  // A name with a tab, a CR, an LF or a character code page 1251 lacks is refused with one
  // message naming the field and the character, the focus back in the edit, nothing stored.
  void namesDialogRefusesNamesThatWouldBreakTheFiles() {
    TableRig t;
    kolvat::ParamNamesDialog dialog(t.doc->Names, t.doc->Params, t.doc->Ui());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* edit = Control<QLineEdit>(dialog, 1239);
    const struct {
      QString name;
      const char* named;
    } cases[] = {
        {QStringLiteral("Бак\tКуб"), "табуляция"},
        {QStringLiteral("Бак\rКуб"), "возврат каретки (CR)"},
        {QStringLiteral("Бак\nКуб"), "перевод строки (LF)"},
        {QStringLiteral("Бак ✓"), "«✓» (U+2713)"},
    };
    for (const auto& c : cases) {
      t.ui.messages.clear();
      edit->setText(c.name);
      Control<QPushButton>(dialog, 1240)->click();
      QCOMPARE(t.ui.messages,
               (std::vector<std::string>{std::string("Недопустимый символ в поле \"Длинное имя\": ") + c.named +
                                         ".\nИмя не может содержать табуляцию, перевод строки и другие управляющие "
                                         "символы, а также символы, которых нет в кодовой странице 1251."}));
      QCOMPARE(QApplication::focusWidget(), edit);
      QCOMPARE(edit->text(), c.name);
      QCOMPARE(dialog.Names(), t.doc->Names);
      QCOMPARE(Control<QComboBox>(dialog, 1238)->itemText(0), QStringLiteral("Тбака"));
    }
    edit->setText(QStringLiteral("Бак «Куб» №1"));
    Control<QPushButton>(dialog, 1240)->click();
    QCOMPARE(dialog.Names().ParamName[0], std::string("Бак «Куб» №1"));
  }

  // Dialog 145: "%s (%2s)" entries of parameters 0..15; a field outside them selects nothing
  // and gives -1.
  void viewParamsDialogEntriesAndSelections() {
    TableRig t;
    kolvat::PanelFieldSettings fields = t.doc->Panel;
    fields.ViewParamsNum[2] = 20;
    fields.ViewParamsNum[5] = 15;
    kolvat::ViewParamsDialog dialog(fields, t.doc->Names, t.doc->Params);
    auto* first = Control<QComboBox>(dialog, 1249);
    QCOMPARE(first->count(), 16);
    QCOMPARE(first->itemText(0), QStringLiteral("Тбака (Тб)"));
    QCOMPARE(Control<QComboBox>(dialog, 1256)->itemText(9), QStringLiteral("Ткн-Тд (D2)"));
    QCOMPARE(Control<QComboBox>(dialog, 1251)->currentIndex(), -1);
    QCOMPARE(Control<QComboBox>(dialog, 1251)->currentText(), QString());
    QCOMPARE(dialog.Result().ViewParamsNum, (std::array<int, 8>{0, 1, -1, 3, 4, 15, 6, 7}));
    Control<QComboBox>(dialog, 1251)->setCurrentIndex(12);
    QCOMPARE(dialog.Result().ViewParamsNum[2], 12);
    QStringList labels;
    for (const QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
    QCOMPARE(labels.first(), QStringLiteral("Параметр 1"));
    QCOMPARE(labels.last(), QStringLiteral("Параметр 8"));
  }
};

QTEST_MAIN(TableViewTest)
#include "table_view_test.moc"
