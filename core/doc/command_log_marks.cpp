#include "core/doc/command_log_marks.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/doc/alarm_journal.h"
#include "core/doc/data_file_reader.h"
#include "core/platform/read_only_file.h"
#include "core/text/ascii.h"
#include "core/text/cp1251.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

constexpr const char* kResetText = "Очищены накопленные данные";
constexpr const char* kMonitoringOnText = "Мониторинг запущен";
constexpr const char* kMonitoringOffText = "Мониторинг остановлен";
// The log stamps an entry with the last sample's time, up to a sample period before the command.
constexpr std::int64_t kStampTolerance = 2;
constexpr std::uintmax_t kMaxLogBytes = 64ull * 1024 * 1024;

struct LogEntry {
  std::int64_t stamp = 0;
  std::uint32_t counter = 0;
  std::string text;  // UTF-8
};

// "dd.mm.yyyy HH:MM:SS Счетчик времени=N; text" in code page 1251.
std::optional<LogEntry> ParseLogEntry(std::string_view line) {
  static const std::string counterLabel = Utf8ToCp1251(" Счетчик времени=");
  const std::optional<std::tm> stamp = ParseStamp(line);
  if (!stamp || !line.substr(19).starts_with(counterLabel)) return std::nullopt;
  line.remove_prefix(19 + counterLabel.size());
  const std::size_t semicolon = line.find(';');
  std::uint32_t counter = 0;
  if (semicolon == std::string_view::npos || !ParseTime(line.substr(0, semicolon), counter)) return std::nullopt;
  line.remove_prefix(semicolon + 1);
  if (line.starts_with(' ')) line.remove_prefix(1);
  return LogEntry{StampSeconds(*stamp), counter, Cp1251ToUtf8(line)};
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

bool IsCommandLog(std::string_view bytes) {
  for (std::string_view line : SplitLines(bytes.substr(0, 4096)))
    if (!TrimSpaces(line).empty()) return line == "*** New Log Session ***";
  return false;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
  const ReadOnlyFile fd(path);
  if (!fd.IsOpen() || fd.Size() > kMaxLogBytes) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= kMaxLogBytes) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace

CommandMarks MarksFromLog(std::string_view logBytes, const RecordedData& data) {
  CommandMarks marks;
  if (!data.StartStamp()) return marks;
  const std::int64_t from = StampSeconds(*data.StartStamp()) - kStampTolerance;
  const std::int64_t to =
      data.StopStamp() ? StampSeconds(*data.StopStamp()) + kStampTolerance : std::numeric_limits<std::int64_t>::max();
  std::vector<LogEntry> entries;
  for (std::string_view line : SplitLines(logBytes)) {
    std::optional<LogEntry> e = ParseLogEntry(line);
    // The alarm journal's lines are marked from the data file's own alarm columns.
    if (e && e->stamp >= from && e->stamp <= to && !IsAlarmEventText(e->text)) entries.push_back(std::move(*e));
  }

  // Rows are written only while monitoring; the live program marks nothing while it is off. It
  // was on at the start unless the first switch in the recording turns it on.
  bool monitoring = true;
  for (const LogEntry& e : entries) {
    if (e.text == kMonitoringOnText || e.text == kMonitoringOffText) {
      monitoring = e.text == kMonitoringOffText;
      break;
    }
  }
  const std::size_t rows = static_cast<std::size_t>(data.PointCount());
  const auto time = [&](std::size_t j) { return data.TimeAt(j); };
  // A row where the counter started again: after a reset, or monitoring started on an empty history.
  const auto restartAt = [&](std::size_t j) { return j == 0 ? time(0) == 0 : time(j) <= time(j - 1); };

  std::size_t next = 0;    // rows before it were sampled before the entry at hand
  bool atRestart = false;  // next is a restart row not sampled yet as of restartStamp
  std::int64_t restartStamp = 0;
  for (const LogEntry& e : entries) {
    if (e.text == kMonitoringOffText) {
      monitoring = false;
      continue;
    }
    const bool started = e.text == kMonitoringOnText;
    if (started) monitoring = true;
    if (!monitoring) continue;
    const bool reset = e.text == kResetText;
    std::size_t j = next;
    if (atRestart && (started || e.stamp <= restartStamp)) {
      // Still before the restart row's sample: the counter says nothing, the stamp does.
      restartStamp = std::max(restartStamp, e.stamp);
    } else {
      if (atRestart) {
        atRestart = false;
        j = std::min(next + 1, rows);  // the restart row has been sampled
      }
      if (reset) {
        while (j < rows && !restartAt(j)) ++j;
        atRestart = true;
        restartStamp = e.stamp;
      } else if (started) {
        while (j < rows && time(j) <= e.counter && !restartAt(j)) ++j;
        if (j < rows && restartAt(j) && time(j) <= e.counter) {
          atRestart = true;
          restartStamp = e.stamp;
        }
      } else {
        // The first row sampled after the command: its counter is past the entry's, unless a
        // restart came first.
        while (j < rows && time(j) <= e.counter && !(j > 0 && restartAt(j))) ++j;
      }
    }
    next = j;
    if (j >= rows) continue;  // after the last row
    marks.Add(static_cast<std::int64_t>(j), e.text);
  }
  return marks;
}

CommandMarks LoadMarksBeside(const std::string& dataPath, const RecordedData& data) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = fs::path(dataPath).parent_path();
  if (folder.empty()) folder = ".";
  std::vector<fs::path> candidates;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    for (char& c : ext) c = ToLower(c);
    if (ext != ".txt" && ext != ".log") continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->file_size(typeError) > kMaxLogBytes || typeError) continue;
    candidates.push_back(it->path());
  }
  std::sort(candidates.begin(), candidates.end());
  CommandMarks best;
  for (const fs::path& p : candidates) {
    const std::optional<std::string> bytes = ReadSmallFile(p.string());
    if (!bytes || !IsCommandLog(*bytes)) continue;
    CommandMarks marks = MarksFromLog(*bytes, data);
    if (marks.All().size() > best.All().size()) best = std::move(marks);
  }
  return best;
}

}  // namespace kolvat
