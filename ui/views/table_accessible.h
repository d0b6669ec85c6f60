#pragma once

// The data table as assistive technology sees it: a table with a heading cell per column and a
// cell per value, made when asked for. Only the cells asked for last are kept (a bounded number),
// so a table of a million rows costs the reader what a table of ten does.
namespace kolvat {

// Makes every CMListView readable as a table; once is enough, more calls change nothing.
void InstallTableAccessible();

// The place of cell (row, shownColumn) among the table's accessible children: the headings first
// (row -1), then the rows one after another. -1 for a cell outside the table or past what an int
// can number.
int TableChildIndex(int row, int shownColumn, int rows, int columns);

}  // namespace kolvat
