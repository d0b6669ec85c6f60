#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/doc/display_settings.h"
#include "core/doc/recorded_data.h"

namespace kolvat {

struct DataFileLoad {
  std::unique_ptr<RecordedData> data;
  std::string error;  // UTF-8, for a message box; "" on success and on cancel
  bool cancelled = false;
};

// Called every few megabytes with the bytes read so far and the file's size; false cancels.
using LoadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Reads the file read-only on the caller's thread, touching nothing shared. names are the
// parameter names in use, to find the parameter of each column.
DataFileLoad LoadDataFile(const std::string& path, const ParamNameSettings& names, const LoadProgress& progress);
// The same over bytes already in memory; path only names them.
DataFileLoad LoadDataBytes(std::string_view bytes, const std::string& path, const ParamNameSettings& names);

// The recorder's stamps and time counters, which its command log writes too.
// "dd.mm.yyyy HH:MM:SS" at the start of text, spaces before it skipped.
std::optional<std::tm> ParseStamp(std::string_view text);
// Seconds of a broken-down local time on a uniform scale, for comparing stamps only.
std::int64_t StampSeconds(const std::tm& t);
// A time counter: unsigned decimal digits, spaces around them, at most 32 bits.
bool ParseTime(std::string_view text, std::uint32_t& time);

}  // namespace kolvat
