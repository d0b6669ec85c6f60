#include "ui/platform/qt_settings_backend.h"

#include <QByteArray>
#include <QVariant>

namespace kolvat {

namespace {

QString KeyPath(std::string_view section, std::string_view key) {
  return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + QLatin1Char('/') +
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// Integers come back as text from a file and as numbers from the registry or the write cache.
bool IsIntegerType(int typeId) {
  return typeId == QMetaType::Int || typeId == QMetaType::UInt || typeId == QMetaType::LongLong ||
         typeId == QMetaType::ULongLong;
}

}  // namespace

QtSettingsBackend::QtSettingsBackend()
    : owned_(std::make_unique<QSettings>(QStringLiteral("Velmarsk"), QStringLiteral("Kolvat1"))), settings_(*owned_) {}

QtSettingsBackend::QtSettingsBackend(QSettings& settings) : settings_(settings) {}

QtSettingsBackend::QtSettingsBackend(const QString& path, QSettings::Format format)
    : owned_(std::make_unique<QSettings>(path, format)), settings_(*owned_) {}

QtSettingsBackend::~QtSettingsBackend() = default;

std::optional<std::int32_t> QtSettingsBackend::ReadInt(std::string_view section, std::string_view key) {
  const QVariant v = settings_.value(KeyPath(section, key));
  if (v.typeId() != QMetaType::QString && !IsIntegerType(v.typeId())) return std::nullopt;
  // Decimal digits with an optional sign that fit 32 bits; anything else in the text fails.
  bool ok = false;
  const int n = v.toString().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

std::optional<std::string> QtSettingsBackend::ReadString(std::string_view section, std::string_view key) {
  const QVariant v = settings_.value(KeyPath(section, key));
  if (v.typeId() != QMetaType::QString && !IsIntegerType(v.typeId())) return std::nullopt;
  return v.toString().toStdString();
}

std::optional<std::vector<std::uint8_t>> QtSettingsBackend::ReadBinary(std::string_view section, std::string_view key) {
  const QVariant v = settings_.value(KeyPath(section, key));
  if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
  const QByteArray bytes = v.toByteArray();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool QtSettingsBackend::WriteInt(std::string_view section, std::string_view key, std::int32_t value) {
  return Write(section, key, QVariant(static_cast<int>(value)));
}

bool QtSettingsBackend::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  return Write(section, key, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

bool QtSettingsBackend::WriteBinary(std::string_view section, std::string_view key,
                                    const std::vector<std::uint8_t>& value) {
  return Write(section, key,
               QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
}

bool QtSettingsBackend::Write(std::string_view section, std::string_view key, const QVariant& value) {
  if (!settings_.isWritable()) return false;
  settings_.setValue(KeyPath(section, key), value);
  return true;
}

bool QtSettingsBackend::Flush() {
  settings_.sync();
  // The status keeps its first error. A format error comes from reading a hand-edited file and
  // does not stop the file being rewritten, so then only a file we cannot write is a failure.
  switch (settings_.status()) {
    case QSettings::NoError: return true;
    case QSettings::FormatError: return settings_.isWritable();
    case QSettings::AccessError: return false;
  }
  return false;
}

}  // namespace kolvat
