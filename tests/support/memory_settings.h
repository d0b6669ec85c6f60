#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/platform/settings_backend.h"

namespace kolvat::test {

// Settings held in memory, typed as the stored values are, and read back the way the program's
// Qt backend reads them: an integer key also takes a text of decimal digits, a text key also an
// integer. Writes can be made to fail and are counted.
class MemorySettings : public SettingsBackend {
public:
  using Value = std::variant<std::int32_t, std::string, std::vector<std::uint8_t>>;

  std::optional<std::int32_t> ReadInt(std::string_view section, std::string_view key) override {
    const Value* v = Find(section, key);
    if (v == nullptr) return std::nullopt;
    if (const auto* n = std::get_if<std::int32_t>(v)) return *n;
    if (const auto* s = std::get_if<std::string>(v)) return IntFromText(*s);
    return std::nullopt;
  }
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) override {
    const Value* v = Find(section, key);
    if (v == nullptr) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    if (const auto* n = std::get_if<std::int32_t>(v)) return std::to_string(*n);
    return std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view section, std::string_view key) override {
    const Value* v = Find(section, key);
    if (v == nullptr) return std::nullopt;
    if (const auto* b = std::get_if<std::vector<std::uint8_t>>(v)) return *b;
    return std::nullopt;
  }
  bool WriteInt(std::string_view section, std::string_view key, std::int32_t value) override {
    return Put(section, key, value);
  }
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) override {
    return Put(section, key, std::string(value));
  }
  bool WriteBinary(std::string_view section, std::string_view key, const std::vector<std::uint8_t>& value) override {
    return Put(section, key, value);
  }

  // A decimal integer that fits 32 bits, with an optional sign and blanks around it; anything
  // else is not an integer.
  static std::optional<std::int32_t> IntFromText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
      if (value > std::int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }

  // Every stored value, keyed "section/key".
  std::map<std::string, Value> values;
  bool failWrites = false;
  int writeCount = 0;

private:
  static std::string Path(std::string_view section, std::string_view key) {
    return std::string(section) + "/" + std::string(key);
  }
  const Value* Find(std::string_view section, std::string_view key) const {
    auto it = values.find(Path(section, key));
    return it == values.end() ? nullptr : &it->second;
  }
  bool Put(std::string_view section, std::string_view key, Value v) {
    ++writeCount;
    if (failWrites) return false;
    values[Path(section, key)] = std::move(v);
    return true;
  }
};

}  // namespace kolvat::test
