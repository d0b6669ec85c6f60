#pragma once

#include <QSettings>
#include <QString>

#include <memory>

#include "core/platform/settings_backend.h"

namespace kolvat {

// The settings sections as QSettings groups ("Settings/YMin[00]"). On Linux that is the file
// ~/.config/Velmarsk/Kolvat1.conf, on Windows the registry key of the same names.
class QtSettingsBackend : public SettingsBackend {
public:
  // The program's own store: organisation "Velmarsk", application "Kolvat1".
  QtSettingsBackend();
  // A store the caller keeps alive.
  explicit QtSettingsBackend(QSettings& settings);
  // A store of its own in the file at path.
  QtSettingsBackend(const QString& path, QSettings::Format format);
  ~QtSettingsBackend() override;

  // Absent also when the stored value is not an integer that fits 32 bits ("12abc", "3.5", "").
  std::optional<std::int32_t> ReadInt(std::string_view section, std::string_view key) override;
  // Absent also for a binary value or a list (an unquoted comma in a hand-edited file).
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) override;
  // Absent unless the stored value is binary.
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view section, std::string_view key) override;
  bool WriteInt(std::string_view section, std::string_view key, std::int32_t value) override;
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  bool WriteBinary(std::string_view section, std::string_view key, const std::vector<std::uint8_t>& value) override;
  // Writes the file (or the registry) once for all the values set since the last flush.
  bool Flush() override;

  QSettings& Settings() { return settings_; }

private:
  bool Write(std::string_view section, std::string_view key, const QVariant& value);

  std::unique_ptr<QSettings> owned_;
  QSettings& settings_;
};

}  // namespace kolvat
