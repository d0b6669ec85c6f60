#include "core/doc/settings_store.h"

#include <initializer_list>
#include <optional>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_backend.h"
#include "core/text/format.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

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

// "LogInpStateBmp[s][j]": j runs over the logic inputs.
constexpr int kLogInputs =
    static_cast<int>(std::tuple_size_v<decltype(CKolvatDoc::LogInpStateBmp)::value_type>);
constexpr int kLogInpKeys =
    static_cast<int>(std::tuple_size_v<decltype(CKolvatDoc::LogInpStateBmp)>) * kLogInputs;

constexpr std::size_t kScrollInfoBytes = 28;
constexpr std::size_t kGraphShowBytes = 8;

// The document field of index i: element i of an array field, or the field itself.
template <auto Field, class Doc>
auto& At(Doc& doc, int i) {
  auto& field = doc.*Field;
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

// Integers, colours and pictures: the 32-bit value, colours by their bit pattern.
template <auto Field>
SettingValue GetInt(const CKolvatDoc& doc, int i) {
  return static_cast<std::int32_t>(At<Field>(doc, i));
}
template <auto Field>
void SetInt(CKolvatDoc& doc, int i, const SettingValue& value) {
  auto& field = At<Field>(doc, i);
  field = static_cast<std::remove_reference_t<decltype(field)>>(std::get<std::int32_t>(value));
}

template <auto Field>
SettingValue GetText(const CKolvatDoc& doc, int i) {
  return At<Field>(doc, i);
}
template <auto Field>
void SetText(CKolvatDoc& doc, int i, const SettingValue& value) {
  At<Field>(doc, i) = std::get<std::string>(value);
}

// Y bounds are kept as text with four significant digits.
template <auto Field>
SettingValue GetDecimal(const CKolvatDoc& doc, int i) {
  return Format(kValueFormat, At<Field>(doc, i));
}
template <auto Field>
void SetDecimal(CKolvatDoc& doc, int i, const SettingValue& value) {
  At<Field>(doc, i) = ParseDecimal(std::get<std::string>(value));
}

template <auto Field>
SettingValue GetScroll(const CKolvatDoc& doc, int i) {
  const ScrollInfo& s = At<Field>(doc, i);
  return PackInts({s.cbSize, s.fMask, s.nMin, s.nMax, s.nPage, s.nPos, s.nTrackPos});
}
template <auto Field>
void SetScroll(CKolvatDoc& doc, int i, const SettingValue& value) {
  At<Field>(doc, i) = ScrollInfo{IntAt(value, 0), IntAt(value, 1), IntAt(value, 2), IntAt(value, 3),
                                 IntAt(value, 4), IntAt(value, 5), IntAt(value, 6)};
}

SettingValue GetGraphShow(const CKolvatDoc& doc, int i) {
  const GraphShow& g = doc.GraphShowStr[static_cast<std::size_t>(i)];
  return PackInts({g.Param, g.Shown});
}
void SetGraphShow(CKolvatDoc& doc, int i, const SettingValue& value) {
  doc.GraphShowStr[static_cast<std::size_t>(i)] = GraphShow{IntAt(value, 0), IntAt(value, 1)};
}

// A picture number is a signed byte; a stored integer beyond its range keeps its low 8 bits.
template <class Doc>
auto& LogInpPicture(Doc& doc, int i) {
  return doc.LogInpStateBmp[static_cast<std::size_t>(i / kLogInputs)][static_cast<std::size_t>(i % kLogInputs)];
}
SettingValue GetLogInpPicture(const CKolvatDoc& doc, int i) {
  return static_cast<std::int32_t>(LogInpPicture(doc, i));
}
void SetLogInpPicture(CKolvatDoc& doc, int i, const SettingValue& value) {
  LogInpPicture(doc, i) = static_cast<std::int8_t>(std::get<std::int32_t>(value));
}

constexpr ScrollInfo kDefaultHScroll{28, 0x17, 0, 10000, 1000, 0, 1000};
constexpr ScrollInfo kDefaultVScroll{28, 0x17, 0, 10000, 1000, 9000, 100};
constexpr Colour kDefaultColour = 0x808080;

using D = CKolvatDoc;
constexpr auto kInt = SettingType::Integer;
constexpr auto kText = SettingType::String;
constexpr auto kBin = SettingType::Binary;

const SettingKeyGroup kKeyGroups[] = {
    {"ParamName%02u", kParamCount, 1, kText, 0, kMaskParamName, GetText<&D::ParamName>,
     SetText<&D::ParamName>, [](D& d, int i) { At<&D::ParamName>(d, i) = DefaultParamName(i); }},
    {"ParamUse%02u", kParamCount, 1, kInt, 0, kMaskParamUse, GetInt<&D::ParamUse>,
     SetInt<&D::ParamUse>, [](D& d, int i) { At<&D::ParamUse>(d, i) = DefaultParamUse(i); }},
    {"ColumnParamNum%02u", kParamCount, 1, kInt, 0, kMaskColumnParamNum, GetInt<&D::ColumnParamNum>,
     SetInt<&D::ColumnParamNum>, [](D& d, int i) { At<&D::ColumnParamNum>(d, i) = i; }},
    {"ViewParamsNum%1u", kPanelFields, 1, kInt, 0, kMaskViewParamsNum, GetInt<&D::ViewParamsNum>,
     SetInt<&D::ViewParamsNum>, [](D& d, int i) { At<&D::ViewParamsNum>(d, i) = i; }},
    {"LogInpStateBmp[%1u][%1u]", kLogInpKeys, 2, kInt, 0, kMaskLogInpStateBmp, GetLogInpPicture,
     SetLogInpPicture, [](D& d, int i) { LogInpPicture(d, i) = static_cast<std::int8_t>(i / kLogInputs + 2); }},
    {"MaxNumPnt", 1, 0, kInt, 0, kMaskMaxNumPnt, GetInt<&D::MaxNumPnt>, SetInt<&D::MaxNumPnt>,
     [](D& d, int) { d.MaxNumPnt = 10000; }},
    {"HScrollLineSizeDiv", 1, 0, kInt, 0, kMaskHScrollLineSizeDiv, GetInt<&D::HScrollLineSizeDiv>,
     SetInt<&D::HScrollLineSizeDiv>, [](D& d, int) { d.HScrollLineSizeDiv = 10; }},
    {"HScrollInfo", 1, 0, kBin, kScrollInfoBytes, kMaskHScrollInfo, GetScroll<&D::HScrollInfo>,
     SetScroll<&D::HScrollInfo>, [](D& d, int) { d.HScrollInfo = kDefaultHScroll; }},
    {"GridColor", 1, 0, kInt, 0, kMaskGridColor, GetInt<&D::GridColor>, SetInt<&D::GridColor>,
     [](D& d, int) { d.GridColor = kDefaultColour; }},
    {"TextColor", 1, 0, kInt, 0, kMaskTextColor, GetInt<&D::TextColor>, SetInt<&D::TextColor>,
     [](D& d, int) { d.TextColor = kDefaultColour; }},
    {"YMin[%02u]", kGraphCount, 1, kText, 0, kMaskYRange, GetDecimal<&D::YMin>, SetDecimal<&D::YMin>,
     [](D& d, int i) { At<&D::YMin>(d, i) = 0.0; }},
    {"YMax[%02u]", kGraphCount, 1, kText, 0, kMaskYRange, GetDecimal<&D::YMax>, SetDecimal<&D::YMax>,
     [](D& d, int i) { At<&D::YMax>(d, i) = 100.0; }},
    {"VScrollLineSizeDiv[%02u]", kGraphCount, 1, kInt, 0, kMaskVScrollLineSizeDiv,
     GetInt<&D::VScrollLineSizeDiv>, SetInt<&D::VScrollLineSizeDiv>,
     [](D& d, int i) { At<&D::VScrollLineSizeDiv>(d, i) = 10; }},
    {"VScrollInfo[%02u]", kGraphCount, 1, kBin, kScrollInfoBytes, kMaskVScrollInfo,
     GetScroll<&D::VScrollInfo>, SetScroll<&D::VScrollInfo>,
     [](D& d, int i) { At<&D::VScrollInfo>(d, i) = kDefaultVScroll; }},
    {"GraphShowStr[%02u]", kGraphCount, 1, kBin, kGraphShowBytes, kMaskGraphShowStr, GetGraphShow,
     SetGraphShow, [](D& d, int i) { At<&D::GraphShowStr>(d, i) = GraphShow{i, 1}; }},
    {"GraphColors[%02u]", kGraphCount, 1, kInt, 0, kMaskGraphPens, GetInt<&D::GraphColors>,
     SetInt<&D::GraphColors>, [](D& d, int i) { At<&D::GraphColors>(d, i) = kDefaultColour; }},
    {"PenWidth[%02u]", kGraphCount, 1, kInt, 0, kMaskGraphPens, GetInt<&D::PenWidth>,
     SetInt<&D::PenWidth>, [](D& d, int i) { At<&D::PenWidth>(d, i) = 1; }},
};

static_assert(std::tuple_size_v<decltype(D::ParamName)> == kParamCount);
static_assert(std::tuple_size_v<decltype(D::ViewParamsNum)> == kPanelFields);
static_assert(std::tuple_size_v<decltype(D::GraphColors)> == kGraphCount);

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
      if (auto v = backend.ReadString(kSettingsSection, key); v && !v->empty()) return std::move(*v);
      break;
    case SettingType::Binary:
      if (auto v = backend.ReadBinary(kSettingsSection, key); v && v->size() == group.binarySize)
        return std::move(*v);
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
  for (const SettingKeyGroup& group : kKeyGroups) {
    for (int i = 0; i < group.count; ++i) {
      if (auto value = ReadSetting(settings_, group, SettingKeyName(group, i))) {
        group.set(*this, i, *value);
      } else {
        group.setDefault(*this, i);
        ++missing;
      }
    }
  }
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
  return failed == 0 ? 1 : 0;
}

}  // namespace kolvat
