/*
 * Implements the settings backend over an in-memory map, keeping each value as the type it was
 * written with. Every read and write goes through Path, which joins section and key with a slash
 * into one map key: section "View" and key "Columns" become "View/Columns". Reads return nothing
 * when the key is absent or holds another type. Writes can be made to fail on demand, and every
 * attempt is counted.
 */
#pragma once

#include <map>
#include <string>
#include <variant>

#include "core/doc/settings_backend.h"

namespace kolvat {

// Settings held in memory, typed as the stored values are; writes can be made to fail.
class MemorySettings : public SettingsBackend {
public:
  using Value = std::variant<std::int32_t, std::string, std::vector<std::uint8_t>>;

  std::optional<std::int32_t> ReadInt(std::string_view section, std::string_view key) override {
    return Get<std::int32_t>(section, key);
  }
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) override {
    return Get<std::string>(section, key);
  }
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view section,
                                                      std::string_view key) override {
    return Get<std::vector<std::uint8_t>>(section, key);
  }
  bool WriteInt(std::string_view section, std::string_view key, std::int32_t value) override {
    return Put(section, key, value);
  }
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) override {
    return Put(section, key, std::string(value));
  }
  bool WriteBinary(std::string_view section, std::string_view key,
                   const std::vector<std::uint8_t>& value) override {
    return Put(section, key, value);
  }

  // Every stored value, keyed "section/key".
  std::map<std::string, Value> values;
  // When true, Put refuses every write and leaves values unchanged.
  bool failWrites = false;
  int writeCount = 0;

private:
  static std::string Path(std::string_view section, std::string_view key) {
    return std::string(section) + "/" + std::string(key);
  }
  template <class T>
  std::optional<T> Get(std::string_view section, std::string_view key) const {
    auto it = values.find(Path(section, key));
    // No conversion between types is made, so reading an int-valued key with ReadString gives
    // nullopt.
    if (it == values.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
    return std::get<T>(it->second);
  }
  bool Put(std::string_view section, std::string_view key, Value v) {
    // The count is taken before the failure check, so refused writes still show in writeCount.
    ++writeCount;
    if (failWrites) return false;
    // A later write to the same section and key replaces the value, even if its type differs.
    values[Path(section, key)] = std::move(v);
    return true;
  }
};

}  // namespace kolvat
