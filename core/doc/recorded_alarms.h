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

// The first row with the words, and the first after rows without them (a part recorded without
// the extended columns), is a baseline, as the first record after start is. Events carry no wall
// clock (the file has none); their point is the row and their time counter the row's "Time".
RecordedAlarms AlarmsOfRecording(const RecordedData& data, const AlarmSources& sources);

}  // namespace kolvat
