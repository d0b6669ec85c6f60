#pragma once

#include "core/doc/alarm_journal.h"
#include "core/doc/command_marks.h"
#include "core/doc/recorded_data.h"

// The alarm and signal events of a data file recorded with the extended columns, rebuilt from its
// "Авар(h)" and "Сигн(h)" words as the live program saw them, row by row.
namespace kolvat {

struct RecordedAlarms {
  AlarmJournal journal;
  CommandMarks marks;  // the raised alarms, at their rows
};

// The bits set in the first row with the words are events "активна при запуске", as at the
// program's start. Rows without the words (a part recorded without the extended columns) keep the
// last words: the first row after them is compared with those, its edges noted kAfterGap. Their
// point is the row and their time counter the row's "Time"; their time of day is known when the
// file has its "Start:" line (that time at the first row, plus the time counter since).
inline constexpr const char* kAfterGap = "после записи без столбцов аварий";
RecordedAlarms AlarmsOfRecording(const RecordedData& data, const AlarmSources& sources);

}  // namespace kolvat
