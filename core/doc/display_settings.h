#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/doc/catalogue.h"
#include "core/doc/graph_settings.h"

// The display settings in the groups they are saved in: a dialog copies its group, compares the
// copy with the document's and applies it whole.
namespace kolvat {

inline constexpr int kPanelFields = 8;

// Long names of the catalogue parameters (mask 0x0001).
struct ParamNameSettings {
  std::array<std::string, kParamCount> ParamName;
  bool operator==(const ParamNameSettings&) const = default;
};

// The parameters recorded and tabulated, and the order of the table's columns (mask 0x0006).
struct ColumnSettings {
  std::array<int, kParamCount> ParamUse{};
  std::array<int, kParamCount> ColumnParamNum{};
  bool operator==(const ColumnSettings&) const = default;
};

// The catalogue parameter of each of the panel's value fields (mask 0x0008).
struct PanelFieldSettings {
  std::array<int, kPanelFields> ViewParamsNum{};
  bool operator==(const PanelFieldSettings&) const = default;
};

// What a new alarm does beyond the journal (mask 0x8000).
struct AlarmSettings {
  int AlarmSound = 1;  // sounds the warning
  bool operator==(const AlarmSettings&) const = default;
};

// Picture number of each logic input's lamp: [0][j] for the input at 0, [1][j] at 1 (mask 0x0010).
struct LogInpColourSettings {
  std::array<std::array<std::int8_t, kLogInputs>, 2> LogInpStateBmp{};
  bool operator==(const LogInpColourSettings&) const = default;
};

}  // namespace kolvat
