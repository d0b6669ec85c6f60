#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/doc/command_marks.h"

// What the data table and the graph view read from a history: the live acquisition history or a
// recorded data file opened for viewing. The views draw both with the same code.
namespace kolvat {

// The value a graph draws at point i; the caller keeps i inside the history.
using ValueAt = std::function<double(std::int64_t)>;

// One column of the data table: its heading and the key its cells are asked by.
// The local time of day a point was taken at.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const TimeOfDay&) const = default;
};

struct TableColumn {
  std::string heading;  // UTF-8
  int key = 0;
  bool operator==(const TableColumn&) const = default;
};

class HistorySource {
public:
  virtual ~HistorySource() = default;

  virtual std::int64_t PointCount() const = 0;

  // The table's columns as they stand now, "Time" first; the table keeps them until it builds its
  // columns again.
  virtual std::vector<TableColumn> TableColumns() const = 0;
  // The text of the cell of point `row` (below PointCount()) in the column of `key`, written into
  // out without allocating: a paint asks for every cell in view. Returns the length; an unknown
  // key gives "".
  virtual std::size_t CellTextInto(std::span<char> out, std::int64_t row, int key) const = 0;

  // What the graph of catalogue parameter `param` draws; an empty function when the history holds
  // no values of it (the graph is then not drawn).
  virtual ValueAt ParamValues(int param) const = 0;
  // The parameter's name as the graph view describes it; "" when there is none.
  virtual std::string ParamName(int param) const = 0;
  // The commands marked on the graphs.
  virtual const CommandMarks& Marks() const = 0;
  // The raised alarms marked on the graphs, in their own colour.
  virtual const CommandMarks& AlarmMarks() const {
    static const CommandMarks none;
    return none;
  }
  // Each point stands for this many time-counter ticks: the X readout and labels count in ticks.
  virtual int SampleDivisor() const = 0;
  // Where the points come from, as a picture of the graphs names it (a file's name); "" unknown.
  virtual std::string Origin() const { return {}; }
  // The time of day of point i (below PointCount()), when the history knows it.
  virtual std::optional<TimeOfDay> TimeOfDayAt(std::int64_t) const { return std::nullopt; }
  // A new point scrolls the table to it ("Видеть Конец Списка" of the live history).
  virtual bool FollowsNewest() const { return false; }
};

}  // namespace kolvat
