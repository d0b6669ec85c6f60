#include "core/doc/catalogue.h"

#include <array>
#include <cstdint>

#include "core/text/format.h"

namespace kolvat {

namespace {

// Kinds in catalogue order. The NickName slots of the last three groups run in the reverse
// order of the catalogue (PWM outputs, logic outputs, logic inputs).
constexpr std::array<ParamKindInfo, 6> kKinds{{
    {ParamKind::Temperature, 0, 8, "Т", "Т%1u", 0},
    {ParamKind::TempDifference, 8, 4, "Д", "D%1u", 8},
    {ParamKind::Analogue, 12, 4, "А", "А%1u", 12},
    {ParamKind::LogicInput, 16, 4, "И", "И%1u", 26},
    {ParamKind::LogicOutput, 20, 4, "О", "О%1u", 22},
    {ParamKind::Pwm, 24, 6, "Ш", "Ш%1u", 16},
}};

constexpr std::array<const char*, kParamCount> kDefaultNames{
    "Тбака",       "Тдефл",       "ТколНиз",   "ТколВерх", "ТводыВых", "ТводыВх", "ТавТруб", "Т8",
    "Тд-Тб",       "Ткн-Тд",      "Ткв-Ткн",   "Твв-Ткв",  "Дбака",    "Пров1",   "Пров2",   "Ддиф",
    "НетВоды",     "Перегрев",    "ЛогВх3",    "ЛогВх4",   "ЛогВых1",  "ЛогВых2", "ЛогВых3", "ЛогВых4",
    "МощБака(ш1)", "МощНагр(ш2)", "Отбор(ш3)", "Вода(ш4)", "К2(ш4)",   "К1(ш5)",
};

float Bit(unsigned byte, int s) { return ((byte >> s) & 1u) ? 1.0f : 0.0f; }

// The kind of every index, looked up at once: point values are read millions of times a pass.
constexpr std::array<std::uint8_t, kParamCount> kKindOfIndex = [] {
  std::array<std::uint8_t, kParamCount> kinds{};
  for (std::size_t k = 0; k < kKinds.size(); ++k)
    for (int i = kKinds[k].first; i < kKinds[k].first + kKinds[k].count; ++i)
      kinds[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(k);
  return kinds;
}();

}  // namespace

// The measured values of the point made of a record; a record's catalogue values are those of
// this point, so the kind formulas exist only in PointValue. Every 1/16-degree reading is exact
// in a float, so temperature differences come out as the record's own difference would.
HistoryPoint MeasuredValues(const CurData& cur, const EepParams& params) {
  HistoryPoint p;
  for (std::size_t t = 0; t < p.Temperature.size(); ++t)
    p.Temperature[t] = static_cast<float>(TempFromRaw(cur.Term[t]));
  for (std::size_t k = 0; k < p.Analogue.size(); ++k)
    p.Analogue[k] = static_cast<float>(AnalogFromRaw(cur.ADC[k], params.Adc[k]));
  p.LogInp = cur.LogInp;
  p.LogOut = cur.LogOut;
  p.PwmData = cur.PwmData;
  return p;
}

const ParamKindInfo& KindInfoOf(int index) {
  // Callers pass valid indices; never read out of the table.
  return IsParamIndex(index) ? kKinds[kKindOfIndex[static_cast<std::size_t>(index)]] : kKinds.front();
}

std::string KindCode(int index) {
  if (!IsParamIndex(index)) return {};
  return std::string(KindInfoOf(index).letter) + static_cast<char>('0' + KindSubIndex(index));
}

std::string KindCodeForNamesDialog(int index) {
  if (!IsParamIndex(index)) return {};
  return Format(KindInfoOf(index).namesFormat, static_cast<unsigned>(KindSubIndex(index)));
}

int NickSlotOfParam(int index) {
  if (!IsParamIndex(index)) return -1;
  return KindInfoOf(index).firstNickSlot + KindSubIndex(index);
}

const char* DefaultParamName(int index) { return IsParamIndex(index) ? kDefaultNames[index] : ""; }

float ParamValueFrom(int index, const CurData& cur, const EepParams& params) {
  return PointValue(index, MeasuredValues(cur, params));
}

float PointValue(int index, const HistoryPoint& p) {
  if (!IsParamIndex(index)) return -1.0f;
  const int s = KindSubIndex(index);
  switch (KindInfoOf(index).kind) {
    case ParamKind::Temperature: return p.Temperature[s];
    case ParamKind::TempDifference: return p.Temperature[s + 1] - p.Temperature[s];
    case ParamKind::Analogue: return p.Analogue[s];
    case ParamKind::LogicInput: return Bit(p.LogInp, s);
    case ParamKind::LogicOutput: return Bit(p.LogOut, s);
    case ParamKind::Pwm: return static_cast<float>(p.PwmData[s]);
  }
  return -1.0f;
}

const char* ParamUnit(int index) {
  if (!IsParamIndex(index)) return "";
  switch (KindInfoOf(index).kind) {
    case ParamKind::Temperature:
    case ParamKind::TempDifference: return "°C";
    case ParamKind::Pwm: return "%";
    case ParamKind::Analogue:
    case ParamKind::LogicInput:
    case ParamKind::LogicOutput: break;
  }
  return "";
}

}  // namespace kolvat
