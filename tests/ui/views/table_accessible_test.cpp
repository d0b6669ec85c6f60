#include <QtTest>

#include <QAccessible>
#include <QClipboard>
#include <QHeaderView>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/live_history.h"
#include "core/text/cp1251.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/views/table_view.h"

using kolvat::CMListView;

namespace {

// The table over a document that accumulates and records every point to a data file: the file,
// read back, is what the table must say.
struct RecordingRig : kolvat::test::DocFixture {
  kolvat::test::TempDir dir;
  std::string path = dir.File("data.txt");
  std::unique_ptr<kolvat::LiveHistory> live;
  std::unique_ptr<CMListView> table;

  RecordingRig() {
    MakeDoc();
    ui.fileChoices.push_back(path);
    doc->SwitchRecording(true);
    live = std::make_unique<kolvat::LiveHistory>(*doc);
    table = std::make_unique<CMListView>(*live);
    table->resize(500, 200);
    doc->ToggleMonitoring();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      ++clock.now;
      if (doc->Tick() == kolvat::TickResult::Accumulated) table->AddRow(doc->KeepEndVisible == 1);
    }
  }
  // The file's lines after its start line: the header, then one line per point.
  QStringList FileLines() const {
    QStringList lines = QString::fromStdString(kolvat::Cp1251ToUtf8(kolvat::test::ReadBytes(path)))
                            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeFirst();
    return lines;
  }
  QAccessibleInterface* Accessible() const { return QAccessible::queryAccessibleInterface(table.get()); }
  QAccessibleTableInterface* AccessibleTable() const { return Accessible()->tableInterface(); }
  // A row as a reader hears it, its cells joined as the data file joins its fields.
  QString ReadRow(int row) const {
    QStringList cells;
    for (int c = 0; c < AccessibleTable()->columnCount(); ++c)
      cells << AccessibleTable()->cellAt(row, c)->text(QAccessible::Name);
    return cells.join(QLatin1Char('\t'));
  }
  QString ReadHeadings() const {
    QStringList heads;
    for (int c = 0; c < AccessibleTable()->columnCount(); ++c) {
      const QList<QAccessibleInterface*> h = AccessibleTable()->cellAt(0, c)->tableCellInterface()->columnHeaderCells();
      heads << (h.size() == 1 ? h.first()->text(QAccessible::Name) : QStringLiteral("<%1 headings>").arg(h.size()));
    }
    return heads.join(QLatin1Char('\t'));
  }
};

}  // namespace

class TableAccessibleTest : public QObject {
  Q_OBJECT
private slots:
  // Role, name, headings and cells against the recorded data file, through appends and a reset.
  void readsAsTheDataFile() {
    RecordingRig t;
    QAccessibleInterface* iface = t.Accessible();
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Table);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Таблица данных"));
    QAccessibleTableInterface* table = t.AccessibleTable();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 16);
    QCOMPARE(table->rowCount(), 0);

    t.Ticks(50);
    QStringList file = t.FileLines();
    QCOMPARE(file.size(), 1 + 50);
    QCOMPARE(table->rowCount(), 50);
    QCOMPARE(t.ReadHeadings(), file.at(0));
    for (int row : {0, 1, 25, 49}) QCOMPARE(t.ReadRow(row), file.at(1 + row));
    QVERIFY(t.ReadRow(0).startsWith(QStringLiteral("     0\t")));

    // The same cells as children: the headings first, then row after row.
    QCOMPARE(iface->childCount(), 51 * 16);
    QAccessibleInterface* heading = iface->child(3);
    QCOMPARE(heading->role(), QAccessible::ColumnHeader);
    QCOMPARE(heading->text(QAccessible::Name), file.at(0).split(QLatin1Char('\t')).at(3));
    QAccessibleInterface* cell = iface->child((25 + 1) * 16 + 7);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell, table->cellAt(25, 7));
    QCOMPARE(cell->tableCellInterface()->rowIndex(), 25);
    QCOMPARE(cell->tableCellInterface()->columnIndex(), 7);
    QCOMPARE(cell->parent(), iface);
    QCOMPARE(iface->indexOfChild(cell), (25 + 1) * 16 + 7);
    QCOMPARE(cell->text(QAccessible::Name), file.at(1 + 25).split(QLatin1Char('\t')).at(7));
    QVERIFY(!table->cellAt(50, 0));
    QVERIFY(!table->cellAt(0, 16));
    QVERIFY(!table->cellAt(-1, 0));

    t.Ticks(10);
    file = t.FileLines();
    QCOMPARE(table->rowCount(), 60);
    for (int row : {49, 50, 59}) QCOMPARE(t.ReadRow(row), file.at(1 + row));

    // A heading dragged to the end: the reader hears the columns in the order they are shown.
    t.table->Header().moveSection(1, 15);
    QStringList fields = file.at(1 + 59).split(QLatin1Char('\t'));
    fields.move(1, 15);
    QCOMPARE(t.ReadRow(59), fields.join(QLatin1Char('\t')));
    t.table->Header().moveSection(15, 1);

    // After the history reset the cells told before are gone and the rows start again.
    const QAccessible::Id before = QAccessible::uniqueId(table->cellAt(10, 2));
    t.doc->ResetHistory();
    t.table->ClearRows();
    QAccessibleInterface* stale = QAccessible::accessibleInterface(before);
    QVERIFY(!stale || !stale->isValid());
    QCOMPARE(table->rowCount(), 0);
    t.Ticks(3);
    file = t.FileLines();
    QCOMPARE(file.size(), 1 + 63);
    QCOMPARE(table->rowCount(), 3);
    for (int row : {0, 2}) QCOMPARE(t.ReadRow(row), file.at(1 + 60 + row));
    QVERIFY(t.ReadRow(0).startsWith(QStringLiteral("     0\t")));
  }

  // However many cells a reader walks through, the table keeps only a bounded number alive.
  void keepsOnlyTheLatestCells() {
    RecordingRig t;
    t.Ticks(300);
    QAccessibleTableInterface* table = t.AccessibleTable();
    const QAccessible::Id first = QAccessible::uniqueId(table->cellAt(0, 0));
    for (int r = 0; r < 300; ++r)
      for (int c = 0; c < 16; ++c) QVERIFY(table->cellAt(r, c));
    QVERIFY(!QAccessible::accessibleInterface(first));
    // Asked for again, a cell is made anew and reads the same.
    QCOMPARE(t.ReadRow(0), t.FileLines().at(1));
  }

  // Each key from where the previous one left the current cell, which a reader finds as the
  // table's focused child.
  void keysMoveTheCurrentCell() {
    RecordingRig t;
    t.Ticks(200);
    t.table->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.table.get()));
    t.table->activateWindow();
    t.table->setFocus();
    QTRY_VERIFY(t.table->hasFocus());
    t.table->SelectRow(5);
    const int page = t.table->VisibleRows();
    QVERIFY(page > 1 && 6 + 2 * page < 199);
    struct Step {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int row, column, first, last;
    };
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, control = Qt::ControlModifier;
    const std::vector<Step> steps = {
        {Qt::Key_Down, none, 6, 0, 6, 6},
        {Qt::Key_Right, none, 6, 1, 6, 6},
        {Qt::Key_Left, none, 6, 0, 6, 6},
        {Qt::Key_Left, none, 6, 0, 6, 6},
        {Qt::Key_PageDown, none, 6 + page, 0, 6 + page, 6 + page},
        {Qt::Key_PageUp, none, 6, 0, 6, 6},
        {Qt::Key_Up, none, 5, 0, 5, 5},
        {Qt::Key_Right, none, 5, 1, 5, 5},
        {Qt::Key_End, none, 199, 1, 199, 199},  // the last row, as in a list; the column stays
        {Qt::Key_Down, none, 199, 1, 199, 199},
        {Qt::Key_PageDown, none, 199, 1, 199, 199},
        {Qt::Key_Home, none, 0, 1, 0, 0},
        {Qt::Key_Up, none, 0, 1, 0, 0},
        {Qt::Key_PageUp, none, 0, 1, 0, 0},
        {Qt::Key_End, control, 199, 15, 199, 199},  // the table's last cell
        {Qt::Key_Right, none, 199, 15, 199, 199},
        {Qt::Key_Home, control, 0, 0, 0, 0},
        {Qt::Key_Down, shift, 1, 0, 0, 1},
        {Qt::Key_Right, shift, 1, 1, 0, 1},  // across the row: the selection stays
        {Qt::Key_PageDown, shift, 1 + page, 1, 0, 1 + page},
        {Qt::Key_Up, shift, page, 1, 0, page},
        {Qt::Key_Down, none, page + 1, 1, page + 1, page + 1},
        {Qt::Key_Up, shift, page, 1, page, page + 1},
        {Qt::Key_Up, shift, page - 1, 1, page - 1, page + 1},
        {Qt::Key_End, control | shift, 199, 15, page + 1, 199},
    };
    QAccessibleInterface* iface = t.Accessible();
    for (const Step& s : steps) {
      QTest::keyClick(t.table.get(), s.key, s.modifiers);
      const QString where = QStringLiteral("key %1 modifiers %2").arg(s.key, 0, 16).arg(s.modifiers.toInt());
      QVERIFY2(t.table->SelectedRow() == s.row && t.table->CurrentColumn() == s.column &&
                   t.table->SelectionFirst() == s.first && t.table->SelectionLast() == s.last,
               qPrintable(where + QStringLiteral(": at %1,%2 selected %3..%4")
                                      .arg(t.table->SelectedRow())
                                      .arg(t.table->CurrentColumn())
                                      .arg(t.table->SelectionFirst())
                                      .arg(t.table->SelectionLast())));
      // The current row is in view, and the reader finds the cell with the focus.
      QVERIFY(s.row >= t.table->FirstVisibleRow() && s.row < t.table->FirstVisibleRow() + page);
      QAccessibleInterface* focus = iface->focusChild();
      QVERIFY2(focus && focus->state().focused, qPrintable(where));
      QCOMPARE(std::make_pair(focus->tableCellInterface()->rowIndex(), focus->tableCellInterface()->columnIndex()),
               std::make_pair(s.row, s.column));
      QCOMPARE(iface->indexOfChild(focus), (s.row + 1) * 16 + s.column);
    }
    QAccessibleTableInterface* table = t.AccessibleTable();
    QCOMPARE(table->selectedRowCount(), 199 - page);
    QCOMPARE(table->selectedRows().first(), page + 1);
    QVERIFY(table->cellAt(198, 1)->tableCellInterface()->isSelected());
    QVERIFY(!table->cellAt(page, 1)->tableCellInterface()->isSelected());
    QVERIFY(table->cellAt(199, 15)->state().focused);
    QVERIFY(!table->cellAt(199, 14)->state().focused);
  }

  // Ctrl+C: the headings and the selected rows in order, tab-separated, each line with "\n".
  void copyPutsTheSelectedRowsOnTheClipboard() {
    RecordingRig t;
    t.Ticks(10);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keySequence(t.table.get(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));  // nothing selected

    t.table->SelectRow(5);
    QTest::keyClick(t.table.get(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(t.table.get(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keySequence(t.table.get(), QKeySequence::Copy);
    const QStringList file = t.FileLines();
    QCOMPARE(QApplication::clipboard()->text(),
             file.at(0) + "\n" + file.at(1 + 3) + "\n" + file.at(1 + 4) + "\n" + file.at(1 + 5) + "\n");

    t.table->SelectRow(9);
    QTest::keySequence(t.table.get(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), file.at(0) + "\n" + file.at(1 + 9) + "\n");
  }
};

QTEST_MAIN(TableAccessibleTest)
#include "table_accessible_test.moc"
