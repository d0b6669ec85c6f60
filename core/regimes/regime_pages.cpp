/*
 * Maps each regime sub-page onto its byte block of the regime record and its dialog controls, and
 * moves values between a page copy and those controls. Load and Store copy only the page's block
 * between a record and the page copy by going through the encoded bytes, and SameAs compares that
 * block byte for byte. Show fills a PageControls map from the page copy and remembers, in three
 * maps keyed by control id, what each value edit displayed. Read runs a Reader over the controls
 * into a scratch record, which replaces the page copy only when no text was refused. The
 * logic-output page changes its copy only through ToggleOutput.
 */
#include "core/regimes/regime_pages.h"

#include <algorithm>

#include "core/regimes/field_rules.h"
#include "core/regimes/quick_edit_texts.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

// Indexed by the SubPageKind value, so the rows must stay in the enum's order: alarms, signals,
// PWM, PID, transitions, logic outputs. The alarm and signal rows share one block and one
// question, since both pages edit the same part of the record.
constexpr std::array<SubPageInfo, kSubPageCount> kInfo = {{
    {{8, 32}, 131, "Уст. Аварий", "Данные аварий или сигналов\nрежима %d были изменены.\nЗапомнить изменения?", 1133},
    {{40, 32},
     131,
     "Уст. Сигналов",
     "Данные аварий или сигналов\nрежима %d были изменены.\nЗапомнить изменения?",
     1133},
    {{73, 38}, 132, "Уст. ШИМ", "Данные ШИМ режима %d были изменены.\nЗапомнить изменения?", 1133},
    {{111, 90}, 133, "Уст. ПИД рег.", "Данные ПИД регуляторов режима %d были изменены.\nЗапомнить изменения?", 1142},
    {{0, 8},
     134,
     "Уст. Услов. Смены режима",
     "Данные условий перехода режима %d были изменены.\nЗапомнить изменения?",
     1133},
    {{72, 1}, 135, "Уст.ЛогВыходов", "Данные Лог Выходов режима %d были изменены.\nЗапомнить изменения?", 1133},
}};

// Sets or clears one bit and keeps the others. For example, bits 0x0005 with bit 1 on gives
// 0x0007, and bits 0x0005 with bit 0 off gives 0x0004.
std::uint16_t WithBit(std::uint16_t bits, int bit, bool on) {
  const auto mask = static_cast<std::uint16_t>(1u << bit);
  return static_cast<std::uint16_t>(on ? bits | mask : bits & ~mask);
}

// For example, bits 0b0100 with bit 2 gives true and with bit 1 gives false.
bool BitOf(unsigned bits, int bit) { return ((bits >> bit) & 1u) != 0; }

// Bytes offset .. offset + size - 1 of a record, as the controller holds them.
std::ptrdiff_t Start(const RegimBlock& b) { return static_cast<std::ptrdiff_t>(b.offset); }
// One past the block's last byte, so Start..End is the half-open range that std::copy and
// std::equal take.
std::ptrdiff_t End(const RegimBlock& b) { return static_cast<std::ptrdiff_t>(b.offset + b.size); }

// Encodes both records, overwrites only the block's bytes of the destination, and decodes the
// result. Every field outside the block keeps the destination's value. The block must lie within
// the encoded record.
void CopyBlock(const RegimBlock& b, const RegimData& from, RegimData& to) {
  RegimDataBytes bytes = Encode(to);
  const RegimDataBytes source = Encode(from);
  std::copy(source.begin() + Start(b), source.begin() + End(b), bytes.begin() + Start(b));
  to = DecodeRegimData(bytes);
}

// A null result means the control is absent from the map, and every reader then leaves the field
// as it is.
const ControlState* Find(const PageControls& c, int id) {
  const auto it = c.find(id);
  return it == c.end() ? nullptr : &it->second;
}

// Each maker fills only the member its kind of control uses and leaves the rest at their defaults.
ControlState Text(std::string text) { return {std::move(text), false, -1, {}}; }
ControlState Check(bool on) { return {{}, on, -1, {}}; }
ControlState Combo(std::vector<std::string> items, int index) {
  // An index outside the entries becomes -1, so no entry is selected. For example, a stored 0xFF
  // with 21 entries shows none.
  return {{}, false, index >= 0 && index < static_cast<int>(items.size()) ? index : -1, std::move(items)};
}

// Alarm and signal rows are controller parameters 0..15: 0..11 have a level.
LevelScale AvSgScale(int row, const EepParams& params) { return ScaleOfCtrlParam(row, params); }

// The PID page offers inputs 0..11; a stored number beyond them (the panel's quick edit sets
// 12..15 for the temperature differences) is shown and read in its quick-edit scale, which
// never reaches past the four calibrations.
LevelScale PidScale(int input, const EepParams& params) { return ScaleOfQuickPidInput(input, params); }

}  // namespace

// Converts the enum to an index into kInfo. This works only because the table and the enum share
// one order.
const SubPageInfo& InfoOf(SubPageKind kind) { return kInfo[static_cast<std::size_t>(kind)]; }

// Row i belongs to controller parameter i. A level of 0 marks a row without a level edit, and both
// Show and Read skip it.
const std::array<AvSgRowIds, kAvSgRows> kAvSgRowIds = {{
    {"T0", 1076, 1001, 1028, 1044, 1060, 1000},
    {"T1", 1077, 1002, 1029, 1045, 1061, 1004},
    {"T2", 1078, 1003, 1030, 1046, 1062, 1005},
    {"T3", 1079, 1015, 1031, 1047, 1063, 1006},
    {"T4", 1080, 1016, 1032, 1048, 1064, 1007},
    {"T5", 1081, 1017, 1033, 1049, 1065, 1008},
    {"T6", 1082, 1018, 1034, 1050, 1066, 1009},
    {"T7", 1083, 1019, 1035, 1051, 1067, 1010},
    {"АЦП0", 1084, 1020, 1036, 1052, 1068, 1011},
    {"АЦП1", 1085, 1021, 1037, 1053, 1069, 1012},
    {"АЦП2", 1086, 1022, 1038, 1054, 1070, 1013},
    {"АЦП3", 1087, 1023, 1039, 1055, 1071, 1014},
    {"ЛогВход0", 1088, 1024, 1040, 1056, 1072, 0},
    {"ЛогВход1", 1089, 1025, 1041, 1057, 1073, 0},
    {"ЛогВход2", 1090, 1026, 1042, 1058, 1074, 0},
    {"ЛогВход3", 1091, 1027, 1043, 1059, 1075, 0},
}};

// Entry k holds the control ids of PWM channel k on the PWM page.
const std::array<PwmChannelIds, 6> kPwmChannelIds = {{
    {1116, 1092, 1093, 1094, 1095, 1096},
    {1117, 1097, 1098, 1099, 1100, 1101},
    {1118, 1103, 1104, 1105, 1106, 1107},
    {1119, 1108, 1109, 1110, 1111, 1112},
    {1131, 1120, 1121, 1122, 1123, 1124},
    {1132, 1126, 1127, 1128, 1129, 1130},
}};
// Entry g belongs to PwmPeriod[g], the period shared by the channels of one group.
const std::array<int, 3> kPwmPeriodIds = {1102, 1125, 1136};

// Ids only need to be unique within one page, because each PageControls map holds one page's
// controls. These ids may therefore repeat the PWM page's.
const std::array<PidRegulatorIds, 6> kPidRegulatorIds = {{
    {1101, 1102, 1096, 1097, 1098, 1099},
    {1108, 1137, 1103, 1104, 1105, 1106},
    {1115, 1138, 1110, 1111, 1112, 1113},
    {1122, 1139, 1117, 1118, 1119, 1120},
    {1129, 1140, 1124, 1125, 1126, 1127},
    {1136, 1141, 1131, 1132, 1133, 1134},
}};

// Any r outside 0..5 gives an empty title rather than an out-of-range read.
const char* PidGroupTitle(int r) {
  static constexpr const char* kTitles[] = {
      "ПИД регулятор 0 (ШИМ1-1)", "ПИД регулятор 1 (ШИМ1-2)", "ПИД регулятор 2 (ШИМ2-1)",
      "ПИД регулятор 3 (ШИМ2-2)", "ПИД регулятор 4 (ШИМ2-3)", "ПИД регулятор 5 (ШИМ3)",
  };
  return r >= 0 && r < 6 ? kTitles[r] : "";
}

// Entry k holds the ids of transition condition k: next regime, parameter combo, comparison static
// and threshold edit.
const std::array<ConditionIds, 2> kConditionIds = {{{1103, 1106, 1104, 1105}, {1107, 1110, 1108, 1109}}};

// Entry i holds the ids of logic output i: nickname, level static, up-down control and level-name
// static.
const std::array<LogOutIds, 4> kLogOutIds = {{
    {1108, 1120, 1115, 1116},
    {1109, 1123, 1121, 1117},
    {1111, 1124, 1122, 1118},
    {1113, 1125, 1126, 1119},
}};

// Gives one nickname per controller parameter 0..11, so a combo index equals the input number
// stored in InpParNum.
std::vector<std::string> PidInputEntries(const EepParams& params) {
  std::vector<std::string> entries;
  for (int p = 0; p < kPidInputs; ++p) entries.push_back(NickNameText(params, NickSlotOfCtrlParam(p)));
  return entries;
}

// Gives the nicknames of parameters 0..19 and then "Вр" as entry 20, which makes kConditionParams
// entries so that an index equals the stored parameter number.
std::vector<std::string> ConditionParamEntries(const EepParams& params) {
  std::vector<std::string> entries;
  for (int p = 0; p < kConditionParams - 1; ++p) entries.push_back(NickNameText(params, NickSlotOfCtrlParam(p)));
  entries.emplace_back("Вр");
  return entries;
}

// Only a reference to params is kept, so the parameters must outlive the page. The page copy
// starts as a default record until Load fills its block.
SubPage::SubPage(SubPageKind kind, const EepParams& params, int regime)
    : kind_(kind), params_(params), regime_(regime) {}

// Puts the regime number into the question's "%d".
std::string SubPage::Question() const { return Format(Info().question, regime_); }

// Only the page's block is taken from working; the rest of copy_ is left alone.
void SubPage::Load(const RegimData& working) { CopyBlock(Info().block, working, copy_); }

// Only the page's block goes back, so another sub-page's block in working is never overwritten.
void SubPage::Store(RegimData& working) const { CopyBlock(Info().block, copy_, working); }

// Compares only the block's bytes. Whatever copy_ holds outside the block never counts as a
// change.
bool SubPage::SameAs(const RegimData& working) const {
  const RegimBlock b = Info().block;
  const RegimDataBytes mine = Encode(copy_), theirs = Encode(working);
  return std::equal(mine.begin() + Start(b), mine.begin() + End(b), theirs.begin() + Start(b));
}

// Any kind other than Signals gets AvarStr. The method is called only for the alarm and signal
// pages.
AvSgStr& SubPage::Block(RegimData& r) const { return kind_ == SubPageKind::Signals ? r.SignalStr : r.AvarStr; }

// Keeps the whole ShownLevel under the edit's id so that Reader::Level can recognise a text left
// as shown. Each Show replaces the earlier entry for that id.
std::string SubPage::LevelShown(int id, std::int16_t raw, const LevelScale& scale) {
  ShownLevel shown = ShowLevel(raw, scale);
  std::string text = shown.text;
  shownLevels_[id] = std::move(shown);
  return text;
}

// Keeps the shown text together with the exact float, so an untouched edit reads back as k and not
// as the rounded text.
std::string SubPage::CoefficientShown(int id, float k) {
  std::string text = ShownCoefficient(k);
  shownCoefficients_[id] = {text, k};
  return text;
}

// Keeps the shown text so that ReadIntegerEdit can tell whether the user changed it.
std::string SubPage::IntegerShown(int id, std::string text) {
  shownIntegers_[id] = text;
  return text;
}

// Reads a page's edit boxes into a record, keeping a text left as shown as the value it came
// from, and stops at the first text its field does not take.
class SubPage::Reader {
public:
  // Holds references only, so the page and the controls must outlive the Reader. Read keeps it on
  // its own stack frame.
  Reader(const SubPage& page, const PageControls& controls) : page_(page), controls_(controls) {}

  const std::optional<Refusal>& Refused() const { return refusal_; }
  // Once a refusal is recorded, Find returns null, and every later field is left untouched. Only
  // the first refused text is reported.
  const ControlState* Find(int id) const { return refusal_ ? nullptr : kolvat::Find(controls_, id); }

  template <class Bits>
  void Bit(int id, Bits& bits, int bit) const {
    // A check box missing from the map leaves the bit as it was.
    if (const ControlState* box = Find(id)) bits = static_cast<Bits>(WithBit(bits, bit, box->checked));
  }

  // An edit that Show filled is read through its remembered ShownLevel, so an unchanged text keeps
  // the exact raw value. An edit that was never shown is parsed afresh in the given scale.
  void Level(int id, std::int16_t& field, const LevelScale& scale, const std::string& name) {
    const ControlState* edit = Find(id);
    if (edit == nullptr) return;
    const auto shown = page_.shownLevels_.find(id);
    Take(id, field,
         shown == page_.shownLevels_.end() ? LevelFromText(edit->text, scale, name)
                                           : ReadLevelEdit(edit->text, scale, shown->second, name));
  }

  // Works like Level for coefficients. The remembered text and float let an untouched edit give
  // back the exact stored float.
  void Coefficient(int id, float& field, const std::string& name) {
    const ControlState* edit = Find(id);
    if (edit == nullptr) return;
    const auto shown = page_.shownCoefficients_.find(id);
    Take(id, field,
         shown == page_.shownCoefficients_.end()
             ? SingleFromText(edit->text, FieldKind::Coefficient, name)
             : ReadCoefficientEdit(edit->text, shown->second.first, shown->second.second, name));
  }

  // Parses the text as a long long through the field's rule, then narrows the result to the
  // field's type. A refusal passes through unchanged.
  template <class T>
  void Integer(int id, T& field, FieldKind kind, const std::string& name) {
    const ControlState* edit = Find(id);
    if (edit == nullptr) return;
    const auto shown = page_.shownIntegers_.find(id);
    const Typed<long long> typed = shown == page_.shownIntegers_.end()
                                       ? IntegerFromText(edit->text, kind, name)
                                       : ReadIntegerEdit(edit->text, shown->second, field, kind, name);
    // The field's rule keeps the value within T.
    Take(id, field,
         Typed<T>{typed.value ? std::optional<T>(static_cast<T>(*typed.value)) : std::nullopt, typed.refusal});
  }

private:
  // Writes the field only when parsing gave a value. Otherwise it records the edit's id and
  // message, which stops all further reading.
  template <class T>
  void Take(int id, T& field, const Typed<T>& typed) {
    if (typed.value)
      field = *typed.value;
    else
      refusal_ = Refusal{id, typed.refusal};
  }

  const SubPage& page_;
  const PageControls& controls_;
  std::optional<Refusal> refusal_;
};

// The alarm and signal pages share ShowAvSg, which picks the block through Block. The empty map
// after the switch is reached only by a value outside the enum.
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

// Works on a scratch copy so that a refusal partway through leaves copy_ exactly as it was. Fields
// read before the refusal are discarded with it.
std::optional<Refusal> SubPage::Read(const PageControls& controls) {
  RegimData read = copy_;
  Reader in(*this, controls);
  switch (kind_) {
    case SubPageKind::Alarms:
    case SubPageKind::Signals: ReadAvSg(in, read); break;
    case SubPageKind::Pwm: ReadPwm(in, read); break;
    case SubPageKind::Pid: ReadPid(in, read); break;
    case SubPageKind::Transitions: ReadTransitions(in, read); break;
    case SubPageKind::LogicOutputs: break;  // the page copy follows every click
  }
  // The refusal holds the edit's id, so the caller can return the focus to that edit.
  if (in.Refused()) return in.Refused();
  copy_ = read;
  return std::nullopt;
}

// --- Alarms and signals.

PageControls SubPage::ShowAvSg() {
  // Each row shows parameter i's nickname, its four flag bits and, where the row has one, its
  // level in that parameter's scale.
  const AvSgStr& block = Block(copy_);
  PageControls c;
  for (int i = 0; i < kAvSgRows; ++i) {
    const AvSgRowIds& row = kAvSgRowIds[static_cast<std::size_t>(i)];
    c[row.nick] = Text(NickNameText(params_, NickSlotOfCtrlParam(i)));
    c[row.enable] = Check(BitOf(block.Enb, i));
    c[row.inverse] = Check(BitOf(block.Inverse, i));
    c[row.fix] = Check(BitOf(block.Fix, i));
    c[row.sound] = Check(BitOf(block.SoundEnb, i));
    if (row.level != 0)
      c[row.level] = Text(LevelShown(row.level, block.Levels[static_cast<std::size_t>(i)], AvSgScale(i, params_)));
  }
  return c;
}

// Reads back the flags and levels only; the nickname statics are display-only.
void SubPage::ReadAvSg(Reader& in, RegimData& r) const {
  AvSgStr& block = Block(r);
  for (int i = 0; i < kAvSgRows; ++i) {
    const AvSgRowIds& row = kAvSgRowIds[static_cast<std::size_t>(i)];
    in.Bit(row.enable, block.Enb, i);
    in.Bit(row.inverse, block.Inverse, i);
    in.Bit(row.fix, block.Fix, i);
    in.Bit(row.sound, block.SoundEnb, i);
    if (row.level != 0)
      in.Level(row.level, block.Levels[static_cast<std::size_t>(i)], AvSgScale(i, params_),
               Format("Уровень (%s)", row.label));
  }
}

// --- PWM.

PageControls SubPage::ShowPwm() {
  // The group caption combines the channel's name with its nickname, as in ШИМ1-1 "name". The
  // caption is not read back.
  PageControls c;
  for (int k = 0; k < 6; ++k) {
    const PwmChannelIds& ids = kPwmChannelIds[static_cast<std::size_t>(k)];
    const auto at = static_cast<std::size_t>(k);
    c[ids.group] = Text(Format("%s \"%s\"", PwmChannelName(k), PwmChannelNick(params_, k)));
    c[ids.automatic] = Check(BitOf(copy_.PwmAuto, k));
    c[ids.inverse] = Check(BitOf(copy_.PwmInverse, k));
    // The numbers shown are recorded, so a text left as shown reads back through ReadIntegerEdit
    // with the field's current value.
    c[ids.manual] = Text(IntegerShown(ids.manual, Format("%d", copy_.PwmManual[at])));
    c[ids.set0] = Text(IntegerShown(ids.set0, Format("%d", copy_.PwmSet0[at])));
    c[ids.set100] = Text(IntegerShown(ids.set100, Format("%d", copy_.PwmSet100[at])));
  }
  for (std::size_t g = 0; g < kPwmPeriodIds.size(); ++g)
    c[kPwmPeriodIds[g]] = Text(IntegerShown(kPwmPeriodIds[g], Format("%d", copy_.PwmPeriod[g])));
  return c;
}

// Reads, for each channel, the two flags and three settings, then the three group periods. Each
// refusal message names the field and its channel.
void SubPage::ReadPwm(Reader& in, RegimData& r) const {
  for (int k = 0; k < 6; ++k) {
    const PwmChannelIds& ids = kPwmChannelIds[static_cast<std::size_t>(k)];
    const auto at = static_cast<std::size_t>(k);
    const char* channel = PwmChannelName(k);
    in.Bit(ids.automatic, r.PwmAuto, k);
    in.Bit(ids.inverse, r.PwmInverse, k);
    in.Integer(ids.manual, r.PwmManual[at], FieldKind::PwmManual, Format("Ручн.Уст (%s)", channel));
    in.Integer(ids.set0, r.PwmSet0[at], FieldKind::PwmSetting, Format("Уст.0 (%s)", channel));
    in.Integer(ids.set100, r.PwmSet100[at], FieldKind::PwmSetting, Format("Уст.100 (%s)", channel));
  }
  for (std::size_t g = 0; g < kPwmPeriodIds.size(); ++g)
    in.Integer(kPwmPeriodIds[g], r.PwmPeriod[g], FieldKind::PwmPeriod,
               Format("Период (ШИМ%d)", static_cast<int>(g) + 1));
}

// --- PID regulators.

PageControls SubPage::ShowPid() {
  PageControls c;
  const std::vector<std::string> inputs = PidInputEntries(params_);
  for (int r = 0; r < 6; ++r) {
    const PidRegulatorIds& ids = kPidRegulatorIds[static_cast<std::size_t>(r)];
    const PidReg& pid = copy_.Pid[static_cast<std::size_t>(r)];
    // Masks off bit 7, so the combo index is the input number alone. For example, a stored 0x83
    // selects input 3.
    const int input = pid.InpParNum & 0x7F;
    c[ids.nick] = Text(PwmChannelNick(params_, r));
    c[ids.input] = Combo(inputs, input);
    // The set value is shown in the scale of the regulator's input, so its meaning depends on
    // InpParNum.
    c[ids.setValue] = Text(LevelShown(ids.setValue, pid.SetValue, PidScale(input, params_)));
    c[ids.kp] = Text(CoefficientShown(ids.kp, pid.Kp));
    c[ids.ki] = Text(CoefficientShown(ids.ki, pid.Ki));
    c[ids.kd] = Text(CoefficientShown(ids.kd, pid.Kd));
  }
  return c;
}

void SubPage::ReadPid(Reader& in, RegimData& r) const {
  const char* const labels[] = {"Кпроп", "Кинт", "Кдиф"};
  for (int n = 0; n < 6; ++n) {
    const PidRegulatorIds& ids = kPidRegulatorIds[static_cast<std::size_t>(n)];
    PidReg& pid = r.Pid[static_cast<std::size_t>(n)];
    // With no entry selected the stored number stays whole: storing 0xFF would also set bit 7,
    // the regulator's copy of the channel's automatic flag.
    const ControlState* combo = in.Find(ids.input);
    // Only a selection 0..11 replaces the stored number. A stored 12..15 from the quick edit
    // therefore survives a page that the user left alone.
    if (combo != nullptr && combo->index >= 0 && combo->index < kPidInputs)
      pid.InpParNum = static_cast<std::uint8_t>(combo->index);
    // Recomputed after the combo is read, so the set value is read in the scale of the input that
    // was just selected.
    const int input = pid.InpParNum & 0x7F;
    const std::string regulator = Format("ПИД регулятор %d", n);
    in.Level(ids.setValue, pid.SetValue, PidScale(input, params_), Format("Значение (%s)", regulator));
    float* coefficients[] = {&pid.Kp, &pid.Ki, &pid.Kd};
    const int coefficientIds[] = {ids.kp, ids.ki, ids.kd};
    for (int c = 0; c < 3; ++c)
      in.Coefficient(coefficientIds[c], *coefficients[c], Format("%s (%s)", labels[c], regulator));
  }
}

// --- Transition conditions.

PageControls SubPage::ShowTransitions() {
  PageControls c;
  const std::vector<std::string> params = ConditionParamEntries(params_);
  // The two conditions are laid out as parallel arrays, so one loop fills both groups with the
  // same code.
  const int next[2] = {NextReg0(copy_), NextReg1(copy_)};
  const int parNum[2] = {copy_.NextReg0_ParNum, copy_.NextReg1_ParNum};
  const bool less[2] = {Cond0Less(copy_), Cond1Less(copy_)};
  const std::int16_t value[2] = {copy_.NextRegim0_ParVal, copy_.NextRegim1_ParVal};
  for (std::size_t k = 0; k < 2; ++k) {
    const ConditionIds& ids = kConditionIds[k];
    c[ids.nextRegime] = Text(IntegerShown(ids.nextRegime, Format("%1d", next[k])));
    // A stored parameter beyond the 21 entries shows no selection.
    c[ids.parameter] = Combo(params, parNum[k]);
    c[ids.comparison] = Text(less[k] ? "<" : ">");
    // The threshold is shown in the scale of the condition's parameter, as stored.
    c[ids.threshold] = Text(LevelShown(ids.threshold, value[k], ScaleOfCtrlParam(parNum[k], params_)));
  }
  return c;
}

void SubPage::ReadTransitions(Reader& in, RegimData& r) const {
  const char* const groups[] = {"Следующий режим 1", "Следующий режим 2"};
  std::uint8_t* parNum[2] = {&r.NextReg0_ParNum, &r.NextReg1_ParNum};
  std::int16_t* value[2] = {&r.NextRegim0_ParVal, &r.NextRegim1_ParVal};
  // Starts from the stored numbers, so an absent next-regime edit keeps its value when NextReg is
  // rebuilt below.
  int next[2] = {NextReg0(r), NextReg1(r)};
  for (std::size_t k = 0; k < 2; ++k) {
    const ConditionIds& ids = kConditionIds[k];
    in.Integer(ids.nextRegime, next[k], FieldKind::NextRegime, Format("Номер следующего режима (%s)", groups[k]));
    // No selected entry stores 0xFF, which converts as a raw value.
    if (const ControlState* combo = in.Find(ids.parameter)) *parNum[k] = static_cast<std::uint8_t>(combo->index);
    if (const ControlState* edit = in.Find(ids.comparison)) {
      // A comparison text beginning with '<' means less. Any other text, including an empty one,
      // means greater.
      const bool less = !edit->text.empty() && edit->text.front() == '<';
      // Condition k keeps its comparison in bit k of CondFlags.
      r.CondFlags = static_cast<std::uint8_t>(WithBit(r.CondFlags, static_cast<int>(k), less));
    }
    // Uses the parameter just read, so a threshold typed together with a new parameter is read in
    // that parameter's scale.
    in.Level(ids.threshold, *value[k], ScaleOfCtrlParam(*parNum[k], params_), Format("Значение (%s)", groups[k]));
  }
  // Packs the two next regimes into one byte, the first in the low nibble. For example, regimes 3
  // and 5 give 0x53.
  r.NextReg = static_cast<std::uint8_t>(next[0] | (next[1] << 4));
}

// --- Logic outputs.

PageControls SubPage::LogOutLevel(int i) const {
  // Bit i of LogOutData gives the output's level, 0 or 1, and its level name.
  const LogOutIds& ids = kLogOutIds[static_cast<std::size_t>(i)];
  const int level = BitOf(copy_.LogOutData, i) ? 1 : 0;
  PageControls c;
  c[ids.level] = Text(level ? "1" : "0");
  c[ids.levelName] = Text(LogOutLevelNameText(params_, i, level));
  return c;
}

// merge adds the level controls under their own ids. The ids differ from the nickname's, so
// nothing is dropped.
PageControls SubPage::ShowLogicOutputs() const {
  PageControls c;
  for (int i = 0; i < 4; ++i) {
    c[kLogOutIds[static_cast<std::size_t>(i)].nick] = Text(LogOutNick(params_, i));
    c.merge(LogOutLevel(i));
  }
  return c;
}

// Returns an empty map for any other page kind and for an i outside 0..3, and then changes
// nothing.
PageControls SubPage::ToggleOutput(int i) {
  if (kind_ != SubPageKind::LogicOutputs || i < 0 || i >= 4) return {};
  // XOR flips only bit i. For example, 0b0101 with i = 1 gives 0b0111.
  copy_.LogOutData = static_cast<std::uint8_t>(copy_.LogOutData ^ (1u << i));
  return LogOutLevel(i);
}

}  // namespace kolvat
