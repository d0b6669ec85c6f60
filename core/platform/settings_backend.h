#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvat {

// Typed access to the settings sections ("Settings", "RS-232"). A read says "absent" when the key
// is not there or does not hold a value of the asked type; writes report success.
class SettingsBackend {
public:
  virtual ~SettingsBackend() = default;
  virtual std::optional<std::int32_t> ReadInt(std::string_view section, std::string_view key) = 0;
  virtual std::optional<std::string> ReadString(std::string_view section, std::string_view key) = 0;
  virtual std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view section, std::string_view key) = 0;
  virtual bool WriteInt(std::string_view section, std::string_view key, std::int32_t value) = 0;
  virtual bool WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;
  virtual bool WriteBinary(std::string_view section, std::string_view key, const std::vector<std::uint8_t>& value) = 0;
  // Makes the writes so far lasting; false when they could not be stored.
  virtual bool Flush() { return true; }
};

}  // namespace kolvat
