#include "core/doc/settings_store.h"

#include <initializer_list>
#include <optional>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/kolvat_doc.h"
#include "core/platform/settings_backend.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "core/text/typed_name.h"

namespace kolvat {

namespace {

// A Name is a String that the operator gave: on load each character no name may hold becomes a
// space (an older settings file, or one edited by hand).
enum class SettingType { Integer, String, Name, Binary };

// A value as the backend stores it; its alternative matches the row's type.
using SettingValue = std::variant<std::int32_t, std::string, std::vector<std::uint8_t>>;

using D = CKolvatDoc;

// One group of keys and the document field behind it.
struct SettingKeyGroup {
  const char* keyFormat;  // "ParamName%02u"; no conversion for a single key
  int count;              // keys in the group, index i = 0..count-1
  int indices;            // conversions in keyFormat: 0, 1 (i), or 2 ([i / 4][i % 4])
  SettingType type;
  std::size_t binarySize;  // exact length of a Binary value
  unsigned mask;
  SettingValue (*get)(const D& doc, int i);
  // Stores a value of the row's type: a found one, or the default.
  void (*set)(D& doc, int i, const SettingValue& value);
  SettingValue (*defaultValue)(int i);
};

constexpr std::size_t kScrollInfoBytes = 28;
constexpr std::size_t kGraphShowBytes = 8;

// Field of a settings group of the document: element i of an array field, or the field itself.
template <auto Group, auto Field, class Doc>
auto& At(Doc& doc, int i) {
  auto& field = (doc.*Group).*Field;
  if constexpr (requires { field.size(); }) {
    return field[static_cast<std::size_t>(i)];
  } else {
    return field;
  }
}

// Binary values are little-endian 32-bit integers.
std::vector<std::uint8_t> PackInts(std::initializer_list<std::int32_t> values) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size() * 4);
  for (std::int32_t v : values) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
  }
  return bytes;
}

// Integer n of a value whose length the caller has checked.
std::int32_t IntAt(const SettingValue& value, std::size_t n) {
  const auto& bytes = std::get<std::vector<std::uint8_t>>(value);
  std::uint32_t u = 0;
  for (std::size_t b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(bytes[n * 4 + b]) << (8 * b);
  return static_cast<std::int32_t>(u);
}

std::vector<std::uint8_t> PackScroll(const ScrollInfo& s) {
  return PackInts({s.cbSize, s.fMask, s.nMin, s.nMax, s.nPage, s.nPos, s.nTrackPos});
}

// How a field is kept in the store. Integers, colours and pictures: the 32-bit value, colours
// by their bit pattern.
template <auto Group, auto Field>
struct AsInteger {
  static constexpr SettingType kType = SettingType::Integer;
  static constexpr std::size_t kBytes = 0;
  static SettingValue Get(const D& doc, int i) { return static_cast<std::int32_t>(At<Group, Field>(doc, i)); }
  static void Set(D& doc, int i, const SettingValue& value) {
    auto& field = At<Group, Field>(doc, i);
    field = static_cast<std::remove_reference_t<decltype(field)>>(std::get<std::int32_t>(value));
  }
};

template <auto Group, auto Field>
struct AsText {
  static constexpr SettingType kType = SettingType::Name;
  static constexpr std::size_t kBytes = 0;
  static SettingValue Get(const D& doc, int i) { return At<Group, Field>(doc, i); }
  static void Set(D& doc, int i, const SettingValue& value) { At<Group, Field>(doc, i) = std::get<std::string>(value); }
};

// Y bounds are kept as text with four significant digits.
template <auto Group, auto Field>
struct AsDecimal {
  static constexpr SettingType kType = SettingType::String;
  static constexpr std::size_t kBytes = 0;
  static SettingValue Get(const D& doc, int i) { return Format(kValueFormat, At<Group, Field>(doc, i)); }
  static void Set(D& doc, int i, const SettingValue& value) {
    At<Group, Field>(doc, i) = ParseDecimal(std::get<std::string>(value));
  }
};

template <auto Group, auto Field>
struct AsScrollInfo {
  static constexpr SettingType kType = SettingType::Binary;
  static constexpr std::size_t kBytes = kScrollInfoBytes;
  static SettingValue Get(const D& doc, int i) { return PackScroll(At<Group, Field>(doc, i)); }
  static void Set(D& doc, int i, const SettingValue& value) {
    At<Group, Field>(doc, i) = ScrollInfo{IntAt(value, 0), IntAt(value, 1), IntAt(value, 2), IntAt(value, 3),
                                          IntAt(value, 4), IntAt(value, 5), IntAt(value, 6)};
  }
};

template <auto Group, auto Field>
struct AsGraphShow {
  static constexpr SettingType kType = SettingType::Binary;
  static constexpr std::size_t kBytes = kGraphShowBytes;
  static SettingValue Get(const D& doc, int i) {
    const GraphShow& g = At<Group, Field>(doc, i);
    return PackInts({g.Param, g.Shown});
  }
  static void Set(D& doc, int i, const SettingValue& value) {
    At<Group, Field>(doc, i) = GraphShow{IntAt(value, 0), IntAt(value, 1)};
  }
};

// "LogInpStateBmp[s][j]": a picture number is a signed byte; a stored integer beyond its range
// keeps its low 8 bits.
struct AsLogInpPicture {
  static constexpr SettingType kType = SettingType::Integer;
  static constexpr std::size_t kBytes = 0;
  template <class Doc>
  static auto& Picture(Doc& doc, int i) {
    return doc.LogInpColours
        .LogInpStateBmp[static_cast<std::size_t>(i / kLogInputs)][static_cast<std::size_t>(i % kLogInputs)];
  }
  // -1 is saved as 255, its same low byte: a stored -1 reads as a missing key and would come
  // back as the default picture.
  static SettingValue Get(const D& doc, int i) {
    const std::int32_t picture = Picture(doc, i);
    return picture == -1 ? 255 : picture;
  }
  static void Set(D& doc, int i, const SettingValue& value) {
    Picture(doc, i) = static_cast<std::int8_t>(std::get<std::int32_t>(value));
  }
};

template <class Codec>
SettingKeyGroup Keys(const char* keyFormat, int count, int indices, unsigned mask,
                     SettingValue (*defaultValue)(int i)) {
  return {keyFormat, count, indices, Codec::kType, Codec::kBytes, mask, Codec::Get, Codec::Set, defaultValue};
}

constexpr int kLogInpKeys =
    static_cast<int>(std::tuple_size_v<decltype(LogInpColourSettings::LogInpStateBmp)>) * kLogInputs;
constexpr ScrollInfo kDefaultHScroll{28, 0x17, 0, 10000, 1000, 0, 1000};
constexpr ScrollInfo kDefaultVScroll{28, 0x17, 0, 10000, 1000, 9000, 100};
constexpr std::int32_t kDefaultColour = 0x808080;
constexpr std::int32_t kDefaultMarkColour = 0x800000;       // dark blue: apart from the grey grid and text
constexpr std::int32_t kDefaultAlarmMarkColour = 0x0000C0;  // red, as the alarm lamps

using Names = ParamNameSettings;
using Cols = ColumnSettings;
using G = GraphSettings;
constexpr auto kGraphs = &D::Graphs;
using V = SettingValue;

const SettingKeyGroup kKeyGroups[] = {
    Keys<AsText<&D::Names, &Names::ParamName>>("ParamName%02u", kParamCount, 1, kMaskParamName,
                                               [](int i) -> V { return DefaultParamName(i); }),
    Keys<AsInteger<&D::Columns, &Cols::ParamUse>>("ParamUse%02u", kParamCount, 1, kMaskParamUse,
                                                  [](int i) -> V { return DefaultParamUse(i); }),
    Keys<AsInteger<&D::Columns, &Cols::ColumnParamNum>>("ColumnParamNum%02u", kParamCount, 1, kMaskColumnParamNum,
                                                        [](int i) -> V { return i; }),
    Keys<AsInteger<&D::Panel, &PanelFieldSettings::ViewParamsNum>>("ViewParamsNum%1u", kPanelFields, 1,
                                                                   kMaskViewParamsNum, [](int i) -> V { return i; }),
    Keys<AsLogInpPicture>("LogInpStateBmp[%1u][%1u]", kLogInpKeys, 2, kMaskLogInpStateBmp,
                          [](int i) -> V { return i / kLogInputs + 2; }),
    Keys<AsInteger<kGraphs, &G::MaxNumPnt>>("MaxNumPnt", 1, 0, kMaskMaxNumPnt, [](int) -> V { return 10000; }),
    Keys<AsInteger<kGraphs, &G::HScrollLineSizeDiv>>("HScrollLineSizeDiv", 1, 0, kMaskHScrollLineSizeDiv,
                                                     [](int) -> V { return 10; }),
    Keys<AsScrollInfo<kGraphs, &G::HScrollInfo>>("HScrollInfo", 1, 0, kMaskHScrollInfo,
                                                 [](int) -> V { return PackScroll(kDefaultHScroll); }),
    Keys<AsInteger<kGraphs, &G::GridColor>>("GridColor", 1, 0, kMaskGridColor, [](int) -> V { return kDefaultColour; }),
    Keys<AsInteger<kGraphs, &G::TextColor>>("TextColor", 1, 0, kMaskTextColor, [](int) -> V { return kDefaultColour; }),
    Keys<AsDecimal<kGraphs, &G::YMin>>("YMin[%02u]", kGraphCount, 1, kMaskYRange, [](int) -> V { return "0"; }),
    Keys<AsDecimal<kGraphs, &G::YMax>>("YMax[%02u]", kGraphCount, 1, kMaskYRange, [](int) -> V { return "100"; }),
    Keys<AsInteger<kGraphs, &G::VScrollLineSizeDiv>>("VScrollLineSizeDiv[%02u]", kGraphCount, 1,
                                                     kMaskVScrollLineSizeDiv, [](int) -> V { return 10; }),
    Keys<AsScrollInfo<kGraphs, &G::VScrollInfo>>("VScrollInfo[%02u]", kGraphCount, 1, kMaskVScrollInfo,
                                                 [](int) -> V { return PackScroll(kDefaultVScroll); }),
    Keys<AsGraphShow<kGraphs, &G::GraphShowStr>>("GraphShowStr[%02u]", kGraphCount, 1, kMaskGraphShowStr,
                                                 [](int i) -> V {
                                                   return PackInts({i, 1});
                                                 }),
    Keys<AsInteger<kGraphs, &G::GraphColors>>("GraphColors[%02u]", kGraphCount, 1, kMaskGraphPens,
                                              [](int) -> V { return kDefaultColour; }),
    Keys<AsInteger<kGraphs, &G::PenWidth>>("PenWidth[%02u]", kGraphCount, 1, kMaskGraphPens,
                                           [](int) -> V { return 1; }),
    // Saved with the grid colour; last, so that the keys written before it keep their order.
    Keys<AsInteger<kGraphs, &G::MarkColor>>("MarkColor", 1, 0, kMaskGridColor,
                                            [](int) -> V { return kDefaultMarkColour; }),
    Keys<AsInteger<kGraphs, &G::AlarmMarkColor>>("AlarmMarkColor", 1, 0, kMaskGridColor,
                                                 [](int) -> V { return kDefaultAlarmMarkColour; }),
    Keys<AsInteger<&D::Alarm, &AlarmSettings::AlarmSound>>("AlarmSound", 1, 0, kMaskAlarmSound,
                                                           [](int) -> V { return 1; }),
};

static_assert(std::tuple_size_v<decltype(Names::ParamName)> == kParamCount);
static_assert(std::tuple_size_v<decltype(PanelFieldSettings::ViewParamsNum)> == kPanelFields);
static_assert(std::tuple_size_v<decltype(G::GraphColors)> == kGraphCount);

// Key name of index i of a group ("YMin[03]", "LogInpStateBmp[1][2]", "MaxNumPnt").
std::string SettingKeyName(const SettingKeyGroup& group, int i) {
  const auto n = static_cast<unsigned>(i);
  switch (group.indices) {
    case 0: return group.keyFormat;
    case 1: return Format(group.keyFormat, n);
    default: return Format(group.keyFormat, n / kLogInputs, n % kLogInputs);
  }
}

// The stored value of a key, or nothing when the key counts as missing: an integer absent or -1,
// a string absent or empty, a binary value absent or not of its exact length.
std::optional<SettingValue> ReadSetting(SettingsBackend& backend, const SettingKeyGroup& group,
                                        const std::string& key) {
  switch (group.type) {
    case SettingType::Integer:
      if (auto v = backend.ReadInt(kSettingsSection, key); v && *v != -1) return *v;
      break;
    case SettingType::String:
    case SettingType::Name:
      if (auto v = backend.ReadString(kSettingsSection, key); v && !v->empty()) return std::move(*v);
      break;
    case SettingType::Binary:
      if (auto v = backend.ReadBinary(kSettingsSection, key); v && v->size() == group.binarySize) return std::move(*v);
      break;
  }
  return std::nullopt;
}

bool WriteSetting(SettingsBackend& backend, const std::string& key, const SettingValue& value) {
  if (const auto* n = std::get_if<std::int32_t>(&value)) return backend.WriteInt(kSettingsSection, key, *n);
  if (const auto* s = std::get_if<std::string>(&value)) return backend.WriteString(kSettingsSection, key, *s);
  return backend.WriteBinary(kSettingsSection, key, std::get<std::vector<std::uint8_t>>(value));
}

}  // namespace

std::vector<std::string> SettingKeyNames(unsigned mask) {
  std::vector<std::string> names;
  for (const SettingKeyGroup& group : kKeyGroups) {
    if ((group.mask & mask) == 0) continue;
    for (int i = 0; i < group.count; ++i) names.push_back(SettingKeyName(group, i));
  }
  return names;
}

int CKolvatDoc::LoadSettings() {
  int missing = 0;
  std::string repaired;  // the names that had characters replaced, quoted
  for (const SettingKeyGroup& group : kKeyGroups) {
    for (int i = 0; i < group.count; ++i) {
      if (auto value = ReadSetting(settings_, group, SettingKeyName(group, i))) {
        if (group.type == SettingType::Name) {
          int replaced = 0;
          value = NameWithSpaces(std::get<std::string>(*value), &replaced);
          if (replaced != 0)
            repaired += Format("%s\"%s\"", repaired.empty() ? "" : ", ", std::get<std::string>(*value));
        }
        group.set(*this, i, *value);
      } else {
        group.set(*this, i, group.defaultValue(i));
        ++missing;
      }
    }
  }
  if (!repaired.empty()) ui_.MessageBox(Format(kStoredNamesRepaired, repaired));
  return missing == 0 ? 1 : 0;
}

int CKolvatDoc::SaveSettings(unsigned mask) {
  int failed = 0;
  for (const SettingKeyGroup& group : kKeyGroups) {
    if ((group.mask & mask) == 0) continue;
    for (int i = 0; i < group.count; ++i) {
      if (!WriteSetting(settings_, SettingKeyName(group, i), group.get(*this, i))) ++failed;
    }
  }
  if (!settings_.Flush()) ++failed;
  if (failed != 0) ui_.MessageBox(kSettingsWriteError);
  return failed == 0 ? 1 : 0;
}

}  // namespace kolvat
