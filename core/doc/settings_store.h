#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

// The display settings of the document as keys of the section "Settings": one table row per key
// group drives both CKolvatDoc::LoadSettings and CKolvatDoc::SaveSettings.
namespace kolvat {

class CKolvatDoc;

inline constexpr const char* kSettingsSection = "Settings";

// Group bits of SaveSettings.
enum SettingsMask : unsigned {
  kMaskParamName = 0x0001,
  kMaskParamUse = 0x0002,
  kMaskColumnParamNum = 0x0004,
  kMaskViewParamsNum = 0x0008,
  kMaskLogInpStateBmp = 0x0010,
  kMaskMaxNumPnt = 0x0020,
  kMaskHScrollLineSizeDiv = 0x0040,
  kMaskHScrollInfo = 0x0080,
  kMaskGridColor = 0x0100,
  kMaskTextColor = 0x0200,
  kMaskYRange = 0x0400,  // YMin and YMax
  kMaskVScrollLineSizeDiv = 0x0800,
  kMaskVScrollInfo = 0x1000,
  kMaskGraphShowStr = 0x2000,
  kMaskGraphPens = 0x4000,  // GraphColors and PenWidth
};

// The masks the callers save with.
inline constexpr unsigned kSaveAllSettings = 0x7FFF;
inline constexpr unsigned kSaveOnExit = 0x4FFF;  // everything but VScrollInfo and GraphShowStr
inline constexpr unsigned kSaveParamNames = 0x0001;
inline constexpr unsigned kSaveTableColumns = 0x0006;
inline constexpr unsigned kSaveViewParams = 0x0008;
inline constexpr unsigned kSaveLogInpColours = 0x0010;
inline constexpr unsigned kSaveGraphSettings = 0x7FE0;

enum class SettingType { Integer, String, Binary };

// A value as the backend stores it; its alternative matches the row's type.
using SettingValue = std::variant<std::int32_t, std::string, std::vector<std::uint8_t>>;

// One group of keys and the document field behind it.
struct SettingKeyGroup {
  const char* keyFormat;  // "ParamName%02u"; no conversion for a single key
  int count;              // keys in the group, index i = 0..count-1
  int indices;            // conversions in keyFormat: 0, 1 (i), or 2 ([i / 4][i % 4])
  SettingType type;
  std::size_t binarySize;  // exact length of a Binary value
  unsigned mask;
  SettingValue (*get)(const CKolvatDoc& doc, int i);
  // Stores a found value, which is of the row's type and not missing.
  void (*set)(CKolvatDoc& doc, int i, const SettingValue& value);
  void (*setDefault)(CKolvatDoc& doc, int i);
};

std::span<const SettingKeyGroup> SettingKeyGroups();

// Key name of index i of a group ("YMin[03]", "LogInpStateBmp[1][2]", "MaxNumPnt").
std::string SettingKeyName(const SettingKeyGroup& group, int i);

// Names of every key that SaveSettings(mask) writes, in the order it writes them.
std::vector<std::string> SettingKeyNames(unsigned mask);

}  // namespace kolvat
