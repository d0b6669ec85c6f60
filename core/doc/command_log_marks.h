#pragma once

#include <string>
#include <string_view>

#include "core/doc/command_marks.h"
#include "core/doc/recorded_data.h"

// The command-log matcher: puts a command log's entries on the rows of a recorded data file. The
// log stamps each entry with the time counter of the last sample, which the rows carry too, so a
// mark lands on the row the live program marked, across resets and monitoring off and on.
namespace kolvat {

// The command marks of a command log's entries made during the recording, each at the row the
// live program would have marked.
CommandMarks MarksFromLog(std::string_view logBytes, const RecordedData& data);
// The marks of the command log beside the data file (same folder) that gives the most of them.
CommandMarks LoadMarksBeside(const std::string& dataPath, const RecordedData& data);

}  // namespace kolvat
