#pragma once

#include <string>
#include <vector>

// The display settings of the document as keys of the section "Settings": one table row per key
// group drives both CKolvatDoc::LoadSettings and CKolvatDoc::SaveSettings.
namespace kolvat {

inline constexpr const char* kSettingsSection = "Settings";

// Told when the settings could not all be written (a file that is read-only or on a full disk).
inline constexpr const char* kSettingsWriteError = "Ошибка записи настроек: они не сохранены";

// Told once at load when stored names held characters no name may hold (a tab, a line end, another
// control character, one without a code page 1251 byte): each became a space. %s lists the names.
inline constexpr const char* kStoredNamesRepaired =
    "В сохранённых именах параметров были недопустимые символы (табуляция, перевод строки, другие "
    "управляющие символы или символы вне кодовой страницы 1251); каждый заменён пробелом: %s.";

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
  kMaskGridColor = 0x0100,  // GridColor, MarkColor and AlarmMarkColor
  kMaskTextColor = 0x0200,
  kMaskYRange = 0x0400,  // YMin and YMax
  kMaskVScrollLineSizeDiv = 0x0800,
  kMaskVScrollInfo = 0x1000,
  kMaskGraphShowStr = 0x2000,
  kMaskGraphPens = 0x4000,  // GraphColors and PenWidth
  kMaskAlarmSound = 0x8000,
};

// The masks the callers save with.
inline constexpr unsigned kSaveAllSettings = 0xFFFF;
inline constexpr unsigned kSaveOnExit = 0xCFFF;  // everything but VScrollInfo and GraphShowStr
inline constexpr unsigned kSaveParamNames = 0x0001;
inline constexpr unsigned kSaveTableColumns = 0x0006;
inline constexpr unsigned kSaveViewParams = 0x0008;
inline constexpr unsigned kSaveLogInpColours = 0x0010;
inline constexpr unsigned kSaveGraphSettings = 0x7FE0;
inline constexpr unsigned kSaveAlarmSettings = 0x8000;

// Names of every key that SaveSettings(mask) writes, in the order it writes them.
std::vector<std::string> SettingKeyNames(unsigned mask);

}  // namespace kolvat
