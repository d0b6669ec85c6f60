#include "core/regimes/regime_pages.h"

#include <algorithm>

#include "core/regimes/quick_edit_texts.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

constexpr std::array<SubPageInfo, kSubPageCount> kInfo = {{
    {{8, 32}, 131, "Уст. Аварий", "Данные аварий или сигналов\nрежима %d были изменены.\nЗапомнить изменения?", 1133},
    {{40, 32}, 131, "Уст. Сигналов", "Данные аварий или сигналов\nрежима %d были изменены.\nЗапомнить изменения?", 1133},
    {{73, 38}, 132, "Уст. ШИМ", "Данные ШИМ режима %d были изменены.\nЗапомнить изменения?", 1133},
    {{111, 90}, 133, "Уст. ПИД рег.", "Данные ПИД регуляторов режима %d были изменены.\nЗапомнить изменения?", 1142},
    {{0, 8}, 134, "Уст. Услов. Смены режима", "Данные условий перехода режима %d были изменены.\nЗапомнить изменения?", 1133},
    {{72, 1}, 135, "Уст.ЛогВыходов", "Данные Лог Выходов режима %d были изменены.\nЗапомнить изменения?", 1133},
}};

std::uint16_t WithBit(std::uint16_t bits, int bit, bool on) {
  const auto mask = static_cast<std::uint16_t>(1u << bit);
  return static_cast<std::uint16_t>(on ? bits | mask : bits & ~mask);
}

bool BitOf(unsigned bits, int bit) { return ((bits >> bit) & 1u) != 0; }

// Bytes offset .. offset + size - 1 of a record, as the controller holds them.
std::ptrdiff_t Start(const RegimBlock& b) { return static_cast<std::ptrdiff_t>(b.offset); }
std::ptrdiff_t End(const RegimBlock& b) { return static_cast<std::ptrdiff_t>(b.offset + b.size); }

void CopyBlock(const RegimBlock& b, const RegimData& from, RegimData& to) {
  RegimDataBytes bytes = Encode(to);
  const RegimDataBytes source = Encode(from);
  std::copy(source.begin() + Start(b), source.begin() + End(b), bytes.begin() + Start(b));
  to = DecodeRegimData(bytes);
}

const ControlState* Find(const PageControls& c, int id) {
  const auto it = c.find(id);
  return it == c.end() ? nullptr : &it->second;
}

ControlState Text(std::string text) { return {std::move(text), false, -1, {}}; }
ControlState Check(bool on) { return {{}, on, -1, {}}; }
ControlState Combo(std::vector<std::string> items, int index) {
  return {{}, false, index >= 0 && index < static_cast<int>(items.size()) ? index : -1, std::move(items)};
}

// Alarm and signal rows are controller parameters 0..15: 0..11 have a level.
LevelScale AvSgScale(int row, const EepParams& params) { return ScaleOfCtrlParam(row, params); }

// The PID page offers inputs 0..11; a stored number beyond them (the panel's quick edit sets
// 12..15 for the temperature differences) is shown and read in its quick-edit scale, which
// never reaches past the four calibrations.
LevelScale PidScale(int input, const EepParams& params) { return ScaleOfQuickPidInput(input, params); }

}  // namespace

const SubPageInfo& InfoOf(SubPageKind kind) { return kInfo[static_cast<std::size_t>(kind)]; }

const std::array<AvSgRowIds, kAvSgRows> kAvSgRowIds = {{
    {"T0", 1076, 1001, 1028, 1044, 1060, 1000},     {"T1", 1077, 1002, 1029, 1045, 1061, 1004},
    {"T2", 1078, 1003, 1030, 1046, 1062, 1005},     {"T3", 1079, 1015, 1031, 1047, 1063, 1006},
    {"T4", 1080, 1016, 1032, 1048, 1064, 1007},     {"T5", 1081, 1017, 1033, 1049, 1065, 1008},
    {"T6", 1082, 1018, 1034, 1050, 1066, 1009},     {"T7", 1083, 1019, 1035, 1051, 1067, 1010},
    {"АЦП0", 1084, 1020, 1036, 1052, 1068, 1011},   {"АЦП1", 1085, 1021, 1037, 1053, 1069, 1012},
    {"АЦП2", 1086, 1022, 1038, 1054, 1070, 1013},   {"АЦП3", 1087, 1023, 1039, 1055, 1071, 1014},
    {"ЛогВход0", 1088, 1024, 1040, 1056, 1072, 0},  {"ЛогВход1", 1089, 1025, 1041, 1057, 1073, 0},
    {"ЛогВход2", 1090, 1026, 1042, 1058, 1074, 0},  {"ЛогВход3", 1091, 1027, 1043, 1059, 1075, 0},
}};

const std::array<PwmChannelIds, 6> kPwmChannelIds = {{
    {1116, 1092, 1093, 1094, 1095, 1096},
    {1117, 1097, 1098, 1099, 1100, 1101},
    {1118, 1103, 1104, 1105, 1106, 1107},
    {1119, 1108, 1109, 1110, 1111, 1112},
    {1131, 1120, 1121, 1122, 1123, 1124},
    {1132, 1126, 1127, 1128, 1129, 1130},
}};
const std::array<int, 3> kPwmPeriodIds = {1102, 1125, 1136};

const std::array<PidRegulatorIds, 6> kPidRegulatorIds = {{
    {1101, 1102, 1096, 1097, 1098, 1099},
    {1108, 1137, 1103, 1104, 1105, 1106},
    {1115, 1138, 1110, 1111, 1112, 1113},
    {1122, 1139, 1117, 1118, 1119, 1120},
    {1129, 1140, 1124, 1125, 1126, 1127},
    {1136, 1141, 1131, 1132, 1133, 1134},
}};

const char* PidGroupTitle(int r) {
  static constexpr const char* kTitles[] = {
      "ПИД регулятор 0 (ШИМ1-1)", "ПИД регулятор 1 (ШИМ1-2)", "ПИД регулятор 2 (ШИМ2-1)",
      "ПИД регулятор 3 (ШИМ2-2)", "ПИД регулятор 4 (ШИМ2-3)", "ПИД регулятор 5 (ШИМ3)",
  };
  return r >= 0 && r < 6 ? kTitles[r] : "";
}

const std::array<ConditionIds, 2> kConditionIds = {{{1103, 1106, 1104, 1105}, {1107, 1110, 1108, 1109}}};

const std::array<LogOutIds, 4> kLogOutIds = {{
    {1108, 1120, 1115, 1116},
    {1109, 1123, 1121, 1117},
    {1111, 1124, 1122, 1118},
    {1113, 1125, 1126, 1119},
}};

std::vector<std::string> PidInputEntries(const EepParams& params) {
  std::vector<std::string> entries;
  for (int p = 0; p < kPidInputs; ++p) entries.push_back(NickNameText(params, NickSlotOfCtrlParam(p)));
  return entries;
}

std::vector<std::string> ConditionParamEntries(const EepParams& params) {
  std::vector<std::string> entries;
  for (int p = 0; p < kConditionParams - 1; ++p) entries.push_back(NickNameText(params, NickSlotOfCtrlParam(p)));
  entries.emplace_back("Вр");
  return entries;
}

SubPage::SubPage(SubPageKind kind, const EepParams& params, int regime)
    : kind_(kind), params_(params), regime_(regime) {}

std::string SubPage::Question() const { return Format(Info().question, regime_); }

void SubPage::Load(const RegimData& working) { CopyBlock(Info().block, working, copy_); }

void SubPage::Store(RegimData& working) const { CopyBlock(Info().block, copy_, working); }

bool SubPage::SameAs(const RegimData& working) const {
  const RegimBlock b = Info().block;
  const RegimDataBytes mine = Encode(copy_), theirs = Encode(working);
  return std::equal(mine.begin() + Start(b), mine.begin() + End(b), theirs.begin() + Start(b));
}

AvSgStr& SubPage::Block() { return kind_ == SubPageKind::Signals ? copy_.SignalStr : copy_.AvarStr; }

std::string SubPage::LevelShown(int id, std::int16_t raw, const LevelScale& scale) {
  ShownLevel shown = ShowLevel(raw, scale);
  std::string text = shown.text;
  shownLevels_[id] = std::move(shown);
  return text;
}

std::int16_t SubPage::LevelRead(const PageControls& c, int id, std::int16_t stored, const LevelScale& scale) const {
  const ControlState* edit = Find(c, id);
  if (edit == nullptr) return stored;
  const auto shown = shownLevels_.find(id);
  return shown == shownLevels_.end() ? LevelFromText(edit->text, scale) : ReadLevelEdit(edit->text, scale, shown->second);
}

std::string SubPage::CoefficientShown(int id, float k) {
  std::string text = ShownCoefficient(k);
  shownCoefficients_[id] = {text, k};
  return text;
}

float SubPage::CoefficientRead(const PageControls& c, int id, float stored) const {
  const ControlState* edit = Find(c, id);
  if (edit == nullptr) return stored;
  const auto shown = shownCoefficients_.find(id);
  if (shown == shownCoefficients_.end()) return CoefficientFromText(edit->text);
  return ReadCoefficientEdit(edit->text, shown->second.first, shown->second.second);
}

PageControls SubPage::Show() {
  switch (kind_) {
    case SubPageKind::Alarms:
    case SubPageKind::Signals: return ShowAvSg();
    case SubPageKind::Pwm: return ShowPwm();
    case SubPageKind::Pid: return ShowPid();
    case SubPageKind::Transitions: return ShowTransitions();
    case SubPageKind::LogicOutputs: return ShowLogicOutputs();
  }
  return {};
}

void SubPage::Read(const PageControls& controls) {
  switch (kind_) {
    case SubPageKind::Alarms:
    case SubPageKind::Signals: ReadAvSg(controls); break;
    case SubPageKind::Pwm: ReadPwm(controls); break;
    case SubPageKind::Pid: ReadPid(controls); break;
    case SubPageKind::Transitions: ReadTransitions(controls); break;
    case SubPageKind::LogicOutputs: break;  // the page copy follows every click
  }
}

// --- Alarms and signals.

PageControls SubPage::ShowAvSg() {
  const AvSgStr& block = Block();
  PageControls c;
  for (int i = 0; i < kAvSgRows; ++i) {
    const AvSgRowIds& row = kAvSgRowIds[static_cast<std::size_t>(i)];
    c[row.nick] = Text(NickNameText(params_, NickSlotOfCtrlParam(i)));
    c[row.enable] = Check(BitOf(block.Enb, i));
    c[row.inverse] = Check(BitOf(block.Inverse, i));
    c[row.fix] = Check(BitOf(block.Fix, i));
    c[row.sound] = Check(BitOf(block.SoundEnb, i));
    if (row.level != 0) c[row.level] = Text(LevelShown(row.level, block.Levels[static_cast<std::size_t>(i)], AvSgScale(i, params_)));
  }
  return c;
}

void SubPage::ReadAvSg(const PageControls& c) {
  AvSgStr& block = Block();
  for (int i = 0; i < kAvSgRows; ++i) {
    const AvSgRowIds& row = kAvSgRowIds[static_cast<std::size_t>(i)];
    const std::pair<int, std::uint16_t*> masks[] = {
        {row.enable, &block.Enb}, {row.inverse, &block.Inverse}, {row.fix, &block.Fix}, {row.sound, &block.SoundEnb}};
    for (const auto& [id, mask] : masks)
      if (const ControlState* box = Find(c, id)) *mask = WithBit(*mask, i, box->checked);
    if (row.level != 0) {
      std::int16_t& level = block.Levels[static_cast<std::size_t>(i)];
      level = LevelRead(c, row.level, level, AvSgScale(i, params_));
    }
  }
}

// --- PWM.

PageControls SubPage::ShowPwm() const {
  PageControls c;
  for (int k = 0; k < 6; ++k) {
    const PwmChannelIds& ids = kPwmChannelIds[static_cast<std::size_t>(k)];
    const auto at = static_cast<std::size_t>(k);
    c[ids.group] = Text(Format("%s \"%s\"", PwmChannelName(k), PwmChannelNick(params_, k)));
    c[ids.automatic] = Check(BitOf(copy_.PwmAuto, k));
    c[ids.inverse] = Check(BitOf(copy_.PwmInverse, k));
    c[ids.manual] = Text(Format("%d", copy_.PwmManual[at]));
    c[ids.set0] = Text(Format("%d", copy_.PwmSet0[at]));
    c[ids.set100] = Text(Format("%d", copy_.PwmSet100[at]));
  }
  for (std::size_t g = 0; g < kPwmPeriodIds.size(); ++g) c[kPwmPeriodIds[g]] = Text(Format("%d", copy_.PwmPeriod[g]));
  return c;
}

void SubPage::ReadPwm(const PageControls& c) {
  for (int k = 0; k < 6; ++k) {
    const PwmChannelIds& ids = kPwmChannelIds[static_cast<std::size_t>(k)];
    const auto at = static_cast<std::size_t>(k);
    if (const ControlState* box = Find(c, ids.automatic)) copy_.PwmAuto = static_cast<std::uint8_t>(WithBit(copy_.PwmAuto, k, box->checked));
    if (const ControlState* box = Find(c, ids.inverse)) copy_.PwmInverse = static_cast<std::uint8_t>(WithBit(copy_.PwmInverse, k, box->checked));
    if (const ControlState* edit = Find(c, ids.manual)) copy_.PwmManual[at] = Low8FromText(edit->text);
    if (const ControlState* edit = Find(c, ids.set0)) copy_.PwmSet0[at] = Low16FromText(edit->text);
    if (const ControlState* edit = Find(c, ids.set100)) copy_.PwmSet100[at] = Low16FromText(edit->text);
  }
  for (std::size_t g = 0; g < kPwmPeriodIds.size(); ++g)
    if (const ControlState* edit = Find(c, kPwmPeriodIds[g])) copy_.PwmPeriod[g] = Low16FromText(edit->text);
}

// --- PID regulators.

PageControls SubPage::ShowPid() {
  PageControls c;
  const std::vector<std::string> inputs = PidInputEntries(params_);
  for (int r = 0; r < 6; ++r) {
    const PidRegulatorIds& ids = kPidRegulatorIds[static_cast<std::size_t>(r)];
    const PidReg& pid = copy_.Pid[static_cast<std::size_t>(r)];
    const int input = pid.InpParNum & 0x7F;
    c[ids.nick] = Text(PwmChannelNick(params_, r));
    c[ids.input] = Combo(inputs, input);
    c[ids.setValue] = Text(LevelShown(ids.setValue, pid.SetValue, PidScale(input, params_)));
    c[ids.kp] = Text(CoefficientShown(ids.kp, pid.Kp));
    c[ids.ki] = Text(CoefficientShown(ids.ki, pid.Ki));
    c[ids.kd] = Text(CoefficientShown(ids.kd, pid.Kd));
  }
  return c;
}

void SubPage::ReadPid(const PageControls& c) {
  for (int r = 0; r < 6; ++r) {
    const PidRegulatorIds& ids = kPidRegulatorIds[static_cast<std::size_t>(r)];
    PidReg& pid = copy_.Pid[static_cast<std::size_t>(r)];
    // With no entry selected the stored number stays whole: storing 0xFF would also set bit 7,
    // the regulator's copy of the channel's automatic flag.
    const ControlState* combo = Find(c, ids.input);
    if (combo != nullptr && combo->index >= 0 && combo->index < kPidInputs) pid.InpParNum = static_cast<std::uint8_t>(combo->index);
    const int input = pid.InpParNum & 0x7F;
    pid.SetValue = LevelRead(c, ids.setValue, pid.SetValue, PidScale(input, params_));
    pid.Kp = CoefficientRead(c, ids.kp, pid.Kp);
    pid.Ki = CoefficientRead(c, ids.ki, pid.Ki);
    pid.Kd = CoefficientRead(c, ids.kd, pid.Kd);
  }
}

// --- Transition conditions.

PageControls SubPage::ShowTransitions() {
  PageControls c;
  const std::vector<std::string> params = ConditionParamEntries(params_);
  const int next[2] = {NextReg0(copy_), NextReg1(copy_)};
  const int parNum[2] = {copy_.NextReg0_ParNum, copy_.NextReg1_ParNum};
  const bool less[2] = {Cond0Less(copy_), Cond1Less(copy_)};
  const std::int16_t value[2] = {copy_.NextRegim0_ParVal, copy_.NextRegim1_ParVal};
  for (std::size_t k = 0; k < 2; ++k) {
    const ConditionIds& ids = kConditionIds[k];
    c[ids.nextRegime] = Text(Format("%1d", next[k]));
    c[ids.parameter] = Combo(params, parNum[k]);
    c[ids.comparison] = Text(less[k] ? "<" : ">");
    c[ids.threshold] = Text(LevelShown(ids.threshold, value[k], ScaleOfCtrlParam(parNum[k], params_)));
  }
  return c;
}

void SubPage::ReadTransitions(const PageControls& c) {
  std::uint8_t* parNum[2] = {&copy_.NextReg0_ParNum, &copy_.NextReg1_ParNum};
  std::int16_t* value[2] = {&copy_.NextRegim0_ParVal, &copy_.NextRegim1_ParVal};
  int next[2] = {NextReg0(copy_), NextReg1(copy_)};
  for (std::size_t k = 0; k < 2; ++k) {
    const ConditionIds& ids = kConditionIds[k];
    if (const ControlState* edit = Find(c, ids.nextRegime)) next[k] = Low16FromText(edit->text) & 0x0F;
    // No selected entry stores 0xFF, which converts as a raw value.
    if (const ControlState* combo = Find(c, ids.parameter)) *parNum[k] = static_cast<std::uint8_t>(combo->index);
    if (const ControlState* edit = Find(c, ids.comparison)) {
      const bool less = !edit->text.empty() && edit->text.front() == '<';
      copy_.CondFlags = static_cast<std::uint8_t>(WithBit(copy_.CondFlags, static_cast<int>(k), less));
    }
    *value[k] = LevelRead(c, ids.threshold, *value[k], ScaleOfCtrlParam(*parNum[k], params_));
  }
  copy_.NextReg = static_cast<std::uint8_t>(next[0] | (next[1] << 4));
}

// --- Logic outputs.

PageControls SubPage::LogOutLevel(int i) const {
  const LogOutIds& ids = kLogOutIds[static_cast<std::size_t>(i)];
  const int level = BitOf(copy_.LogOutData, i) ? 1 : 0;
  PageControls c;
  c[ids.level] = Text(level ? "1" : "0");
  c[ids.levelName] = Text(LogOutLevelNameText(params_, i, level));
  return c;
}

PageControls SubPage::ShowLogicOutputs() const {
  PageControls c;
  for (int i = 0; i < 4; ++i) {
    c[kLogOutIds[static_cast<std::size_t>(i)].nick] = Text(LogOutNick(params_, i));
    c.merge(LogOutLevel(i));
  }
  return c;
}

PageControls SubPage::ToggleOutput(int i) {
  if (kind_ != SubPageKind::LogicOutputs || i < 0 || i >= 4) return {};
  copy_.LogOutData = static_cast<std::uint8_t>(copy_.LogOutData ^ (1u << i));
  return LogOutLevel(i);
}

}  // namespace kolvat
