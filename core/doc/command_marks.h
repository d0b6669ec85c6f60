#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// The commands logged while monitoring, each at the history point it came before: what the graph
// view marks on its curves.
namespace kolvat {

struct CommandMark {
  std::int64_t point = 0;  // the first history point sampled after the command
  std::string text;        // the log entry's text, without its time stamp
  bool operator==(const CommandMark&) const = default;
};

// Marks in the order they were logged, so their points never decrease. Only the newest kLimit
// are kept: a command repeated without end cannot take the memory the history needs.
class CommandMarks {
public:
  static constexpr std::size_t kLimit = 10000;

  void Add(std::int64_t point, std::string_view text) {
    if (marks_.size() == kLimit) marks_.pop_front();
    marks_.push_back(CommandMark{point, std::string(text)});
  }
  void Clear() { marks_.clear(); }
  const std::deque<CommandMark>& All() const { return marks_; }

private:
  std::deque<CommandMark> marks_;
};

}  // namespace kolvat
