/*
 * Turns the eight stored regimes, the working regime and the parameter block into tab-separated
 * text, reads that text back, and lists field-by-field differences between two sets of contents.
 * AllFields builds, for each of the ten records, a list of NamedField entries whose refs and shown
 * lambdas point into one RegimeFileContents. Writing, parsing and comparing all walk these same
 * lists, so they agree on field names, order and ranges. Because the lists point into the contents
 * they were built from, those contents must stay alive and in place while the lists are used; the
 * functions taking const contents therefore copy them first.
 */
#include "core/regimes/regime_file.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/regimes/field_rules.h"
#include "core/regimes/level_conversions.h"
#include "core/regimes/quick_edit_texts.h"
#include "core/regimes/regime_pages.h"
#include "core/text/ascii.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

// Ten records: indices 0..7 are the stored regimes, 8 is the working regime and 9 is the parameter
// block.
constexpr int kRecordCount = kRegimeFileStoredRegimes + 2;
constexpr int kWorkingRecord = kRegimeFileStoredRegimes;
constexpr int kParamsRecord = kRegimeFileStoredRegimes + 1;

using FieldRef = std::variant<std::uint8_t*, std::uint16_t*, std::int16_t*, float*, std::span<char>>;

// One named field of a record, with how a person sees its value. The shown text may depend on
// other fields (a threshold's unit on its parameter number and the calibrations), so it is
// worked out when asked.
// A field that an edit box also writes names its kind: the file takes only what the edit box
// takes, so a file never brings the controller a value the operator could not type.
struct NamedField {
  // The field's name in the file, such as "AvarStr.Levels[3]" or "Pid[1].Kp"; it is unique within
  // its record.
  std::string name;
  // Where the raw value lives; texts are spans over their whole byte array.
  FieldRef ref;
  // Reads the current value on every call, so after a parse it shows what was just stored.
  std::function<std::string()> shown;
  // When set, RawStore takes the range from this kind's rule instead of from the field's type.
  std::optional<FieldKind> kind = std::nullopt;
  // Where the operator meets the field: the page, the group or row, the caption ("Уст. Аварий,
  // T0 (Тб), Уровень"); the file itself names fields by name.
  std::string where = {};
};
using FieldList = std::vector<NamedField>;

// Cuts only spaces, and only at both ends: "  Тб " gives "Тб", and an all-space or empty text
// gives "".
std::string Trimmed(std::string s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const std::size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// ("Pid", 2) gives "Pid[2]"; nesting two calls gives "LogOutLevelName[1][0]".
std::string Indexed(const std::string& name, std::size_t i) { return Format("%s[%d]", name, static_cast<int>(i)); }

// A digits value of 2 prints two hex digits (0x0A gives "0a(h)"); any other value prints four.
std::string MaskText(unsigned value, int digits) { return Format(digits == 2 ? "%02x(h)" : "%04x(h)", value); }

// A text field as a person reads it: cut at a zero byte, and no tab or line break of its own
// that would split the file's line.
std::string ShownText(std::span<const char> bytes) {
  std::string cp;
  for (char c : bytes) {
    if (c == '\0') break;
    // Bytes below 0x20 become '?', so a tab or line break inside a text cannot split the file's
    // four columns.
    cp += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  }
  // The bytes are taken as code page 1251 and returned as UTF-8, the file's encoding.
  return Cp1251ToUtf8(cp);
}

// Gives the field just added its place as the operator meets it.
void At(FieldList& f, std::string where) { f.back().where = std::move(where); }

// The row of an alarm or signal page: "T0 (Тб)".
std::string InputRow(int n, const EepParams& p) {
  // n indexes this table directly, so callers must keep it within 0..15.
  static constexpr const char* kRows[] = {"T0",       "T1",       "T2",       "T3",      "T4",   "T5",
                                          "T6",       "T7",       "АЦП0",     "АЦП1",    "АЦП2", "АЦП3",
                                          "ЛогВход0", "ЛогВход1", "ЛогВход2", "ЛогВход3"};
  // The nick is found through the slot mapped from control parameter n; an empty or all-space nick
  // gives the bare row name.
  const std::string nick = Trimmed(NickNameText(p, NickSlotOfCtrlParam(n)));
  return nick.empty() ? kRows[n] : Format("%s (%s)", kRows[n], nick);
}

// The fields of each record in wire order, named as in records.h.
void AddAvSg(FieldList& f, const std::string& prefix, const char* page, AvSgStr& s, const EepParams& p) {
  // The four 16-bit masks cover every input at once; they have no kind, so the file accepts any
  // value from 0 to 65535.
  const struct {
    const char* name;
    std::uint16_t* bits;
    const char* caption;
  } masks[] = {{"Enb", &s.Enb, "Разрешение"},
               {"Inverse", &s.Inverse, "Инверсия"},
               {"Fix", &s.Fix, "РазрФикс"},
               {"SoundEnb", &s.SoundEnb, "РазрЗвука"}};
  for (const auto& m : masks) {
    std::uint16_t* bits = m.bits;
    f.push_back({prefix + m.name, bits, [bits] { return MaskText(*bits, 4); }});
    At(f, Format("%s, %s (все входы)", page, m.caption));
  }
  // Level i belongs to control parameter i, so its shown unit comes from that parameter's scale.
  for (std::size_t i = 0; i < s.Levels.size(); ++i) {
    std::int16_t& level = s.Levels[i];
    f.push_back({Indexed(prefix + "Levels", i), &level,
                 [&level, &p, i] { return Trimmed(LevelText(level, ScaleOfCtrlParam(static_cast<int>(i), p))); },
                 FieldKind::Level});
    At(f, Format("%s, %s, Уровень", page, InputRow(static_cast<int>(i), p)));
  }
}

// The order of push_backs is the order of the file's lines and the order in which Differences
// pairs fields. The count depends only on the array sizes, so two lists built by this function
// always line up.
FieldList RegimFields(RegimData& r, const EepParams& p) {
  constexpr const char* kTransitions = "Уст. Услов. Смены режима";
  constexpr const char* kPwm = "Уст. ШИМ";
  FieldList f;
  // The one raw value is shown as the two next-regime numbers that NextReg0 and NextReg1 extract
  // from it.
  f.push_back({"NextReg", &r.NextReg, [&r] { return Format("%d, %d", NextReg0(r), NextReg1(r)); }});
  At(f, Format("%s, Номер следующего режима (Следующий режим 1 и 2)", kTransitions));
  f.push_back({"NextReg0_ParNum", &r.NextReg0_ParNum, [&r] { return Format("%d", r.NextReg0_ParNum); }});
  At(f, Format("%s, Следующий режим 1, Параметр", kTransitions));
  f.push_back({"NextReg1_ParNum", &r.NextReg1_ParNum, [&r] { return Format("%d", r.NextReg1_ParNum); }});
  At(f, Format("%s, Следующий режим 2, Параметр", kTransitions));
  // Each comparison is shown as "<" or ">", taken from Cond0Less and Cond1Less.
  f.push_back({"CondFlags", &r.CondFlags,
               [&r] { return Format("%s, %s", Cond0Less(r) ? "<" : ">", Cond1Less(r) ? "<" : ">"); }});
  At(f, Format("%s, Условие перехода (Следующий режим 1 и 2)", kTransitions));
  // The value's unit follows the parameter chosen in NextReg0_ParNum, so changing that number
  // changes how this value is shown.
  f.push_back({"NextRegim0_ParVal", &r.NextRegim0_ParVal,
               [&r, &p] { return Trimmed(LevelText(r.NextRegim0_ParVal, ScaleOfCtrlParam(r.NextReg0_ParNum, p))); },
               FieldKind::Level});
  At(f, Format("%s, Следующий режим 1, Значение", kTransitions));
  f.push_back({"NextRegim1_ParVal", &r.NextRegim1_ParVal,
               [&r, &p] { return Trimmed(LevelText(r.NextRegim1_ParVal, ScaleOfCtrlParam(r.NextReg1_ParNum, p))); },
               FieldKind::Level});
  At(f, Format("%s, Следующий режим 2, Значение", kTransitions));
  AddAvSg(f, "AvarStr.", "Уст. Аварий", r.AvarStr, p);
  AddAvSg(f, "SignalStr.", "Уст. Сигналов", r.SignalStr, p);
  f.push_back({"LogOutData", &r.LogOutData, [&r] { return MaskText(r.LogOutData, 2); }});
  At(f, "Уст.ЛогВыходов, Уровень Выхода (все выходы)");
  f.push_back({"PwmAuto", &r.PwmAuto, [&r] { return MaskText(r.PwmAuto, 2); }});
  At(f, Format("%s, Авто/Ручн (все каналы)", kPwm));
  f.push_back({"PwmInverse", &r.PwmInverse, [&r] { return MaskText(r.PwmInverse, 2); }});
  At(f, Format("%s, Инверсия (все каналы)", kPwm));
  // A channel's group on the PWM page: "ШИМ1-1 "Ш1"".
  const auto channel = [&p](std::size_t k) {
    const std::string nick = Trimmed(PwmChannelNick(p, static_cast<int>(k)));
    return nick.empty() ? std::string(PwmChannelName(static_cast<int>(k)))
                        : Format("%s \"%s\"", PwmChannelName(static_cast<int>(k)), nick);
  };
  for (std::size_t i = 0; i < r.PwmManual.size(); ++i) {
    std::uint8_t& v = r.PwmManual[i];
    f.push_back({Indexed("PwmManual", i), &v, [&v] { return Trimmed(ShownPwmManual(v)); }, FieldKind::PwmManual});
    At(f, Format("%s, %s, Ручн.Уст", kPwm, channel(i)));
  }
  for (std::size_t i = 0; i < r.PwmSet0.size(); ++i) {
    std::uint16_t& v = r.PwmSet0[i];
    f.push_back({Indexed("PwmSet0", i), &v, [&v] { return Trimmed(ShownPwmSetting(v)); }, FieldKind::PwmSetting});
    At(f, Format("%s, %s, Уст.0", kPwm, channel(i)));
  }
  for (std::size_t i = 0; i < r.PwmSet100.size(); ++i) {
    std::uint16_t& v = r.PwmSet100[i];
    f.push_back({Indexed("PwmSet100", i), &v, [&v] { return Trimmed(ShownPwmSetting(v)); }, FieldKind::PwmSetting});
    At(f, Format("%s, %s, Уст.100", kPwm, channel(i)));
  }
  // Periods are numbered from 1 in the place text ("ШИМ1"), not named by channel group as the
  // other PWM rows are.
  for (std::size_t i = 0; i < r.PwmPeriod.size(); ++i) {
    std::uint16_t& v = r.PwmPeriod[i];
    f.push_back({Indexed("PwmPeriod", i), &v, [&v] { return Format("%u", v); }, FieldKind::PwmPeriod});
    At(f, Format("%s, ШИМ%d, Период", kPwm, static_cast<int>(i) + 1));
  }
  for (std::size_t i = 0; i < r.Pid.size(); ++i) {
    PidReg& pid = r.Pid[i];
    const std::string prefix = Indexed("Pid", i) + ".";
    const std::string regulator = Format("Уст. ПИД рег., %s", PidGroupTitle(static_cast<int>(i)));
    // The low seven bits are the input number and bit 7 adds ", авто": for example, 0x85 is shown
    // as "5, авто". There is no kind, so any byte is accepted.
    f.push_back({prefix + "InpParNum", &pid.InpParNum,
                 [&pid] { return Format("%d%s", pid.InpParNum & 0x7F, (pid.InpParNum & 0x80) != 0 ? ", авто" : ""); }});
    At(f, regulator + ", Входн.Парам.");
    // The set value is scaled by the PID input picked in the low seven bits of InpParNum.
    f.push_back({prefix + "SetValue", &pid.SetValue,
                 [&pid, &p] { return Trimmed(LevelText(pid.SetValue, ScaleOfQuickPidInput(pid.InpParNum & 0x7F, p))); },
                 FieldKind::Level});
    At(f, regulator + ", Значение");
    f.push_back({prefix + "Kp", &pid.Kp, [&pid] { return Trimmed(ShownCoefficient(pid.Kp)); }, FieldKind::Coefficient});
    At(f, regulator + ", Кпроп");
    f.push_back({prefix + "Ki", &pid.Ki, [&pid] { return Trimmed(ShownCoefficient(pid.Ki)); }, FieldKind::Coefficient});
    At(f, regulator + ", Кинт");
    f.push_back({prefix + "Kd", &pid.Kd, [&pid] { return Trimmed(ShownCoefficient(pid.Kd)); }, FieldKind::Coefficient});
    At(f, regulator + ", Кдиф");
  }
  return f;
}

// The span covers the whole array, so the raw text holds every byte, including those after a zero
// byte, while the shown text stops at the first zero.
template <std::size_t N>
void AddText(FieldList& f, std::string name, std::array<char, N>& text, std::string where) {
  f.push_back({std::move(name), std::span<char>(text), [&text] { return ShownText(text); }});
  At(f, std::move(where));
}

// The parameter block is edited on no regime page: its texts are named by what they name, the
// calibration as "Уст.АЦП" shows it.
FieldList ParamFields(EepParams& p) {
  // Texts first, then calibrations, then service bytes; this order is the order of the parameter
  // lines in the file.
  FieldList f;
  for (std::size_t i = 0; i < p.NickName.size(); ++i)
    AddText(f, Indexed("NickName", i), p.NickName[i], Format("Ник, ячейка %d", static_cast<int>(i)));
  for (std::size_t j = 0; j < p.LogOutLevelName.size(); ++j)
    for (std::size_t k = 0; k < 2; ++k)
      AddText(f, Indexed(Indexed("LogOutLevelName", j), k), p.LogOutLevelName[j][k],
              Format("Лог выход %d, Название уровня %d", static_cast<int>(j), static_cast<int>(k)));
  for (std::size_t j = 0; j < p.LogInpStateName.size(); ++j)
    for (std::size_t k = 0; k < 2; ++k)
      AddText(f, Indexed(Indexed("LogInpStateName", j), k), p.LogInpStateName[j][k],
              Format("ЛогВход%d, Название состояния %d", static_cast<int>(j), static_cast<int>(k)));
  AddText(f, "Spare", p.Spare, "Резерв");
  for (std::size_t k = 0; k < p.Adc.size(); ++k) {
    AdcCal& cal = p.Adc[k];
    const std::string prefix = Indexed("Adc", k) + ".";
    const std::string group = Format("Уст.АЦП, АЦП %d", static_cast<int>(k));
    f.push_back({prefix + "Offset", &cal.Offset, [&cal] { return Format("%d", cal.Offset); }, FieldKind::AdcOffset});
    At(f, group + ", Смещение (целое)");
    f.push_back(
        {prefix + "Mult", &cal.Mult, [&cal] { return Trimmed(ShownCoefficient(cal.Mult)); }, FieldKind::AdcMultiplier});
    At(f, group + ", Множитель (дробное)");
  }
  for (std::size_t i = 0; i < p.CtrlData.size(); ++i) {
    Byte& v = p.CtrlData[i];
    // Service bytes have no kind, so only their type's range applies.
    f.push_back({Indexed("CtrlData", i), &v, [&v] { return Format("%u", v); }});
    At(f, Format("Служебный байт %d", static_cast<int>(i)));
  }
  return f;
}

// Every record's fields; the lists point into contents.
std::array<FieldList, kRecordCount> AllFields(RegimeFileContents& c) {
  // The returned lists refer into c and c.params, so c must outlive them and must not move.
  std::array<FieldList, kRecordCount> all;
  for (int n = 0; n < kRegimeFileStoredRegimes; ++n)
    all[static_cast<std::size_t>(n)] = RegimFields(c.stored[static_cast<std::size_t>(n)], c.params);
  all[kWorkingRecord] = RegimFields(c.working, c.params);
  all[kParamsRecord] = ParamFields(c.params);
  return all;
}

// Produces the exact text that RawStore reads back, so each type's writer and reader must stay
// paired.
std::string RawText(const FieldRef& ref) {
  struct {
    std::string operator()(std::uint8_t* v) const { return Format("%u", *v); }
    std::string operator()(std::uint16_t* v) const { return Format("%u", *v); }
    std::string operator()(std::int16_t* v) const { return Format("%d", *v); }
    // The bits, so that every float comes back exactly, NaN and infinities included.
    std::string operator()(float* v) const { return Format("0x%08X", std::bit_cast<std::uint32_t>(*v)); }
    std::string operator()(std::span<char> bytes) const {
      std::string out;
      // Each byte becomes two uppercase hex digits; a five-byte text "AB" followed by three zeros
      // gives "4142000000".
      for (char c : bytes) out += Format("%02X", static_cast<unsigned char>(c));
      return out;
    }
  } visitor;
  return std::visit(visitor, ref);
}

// A decimal integer, nothing before or after it; digits are capped so no sum overflows.
std::optional<long> DecimalValue(std::string_view text) {
  // A leading '-' is skipped; no '+' sign and no spaces are allowed anywhere.
  std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
  // An empty text or a lone "-" is refused. At most nine digits are allowed, so the largest value,
  // 999999999, fits in a 32-bit long.
  if (i == text.size() || text.size() - i > 9) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  // text is not empty here, because the check above returned for it. "-0" gives 0.
  return text[0] == '-' ? -value : value;
}

// The text must have exactly `digits` characters. What counts as a digit is decided by
// HexDigitValue: a negative result refuses the text.
std::optional<std::uint64_t> HexValue(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    const int d = HexDigitValue(c);
    if (d < 0) return std::nullopt;
    value = value << 4 | static_cast<unsigned>(d);
  }
  return value;
}

// Returns the refusal text, or nullopt once the value is stored; out is written only when the
// value is in range.
template <class T>
std::optional<std::string> StoreInteger(std::string_view text, long min, long max, T* out) {
  const std::optional<long> v = DecimalValue(text);
  if (!v) return std::string("не целое число");
  if (*v < min || *v > max) return Format("вне диапазона %d..%d", min, max);
  *out = static_cast<T>(*v);
  return std::nullopt;
}

// Stores the raw text into the field; the refusal's text when it does not fit. A field of an
// edit box's kind takes that kind's range, the others their type's.
struct RawStore {
  std::string_view text;
  std::optional<FieldKind> kind;

  template <class T>
  std::optional<std::string> Whole(T* v, long min, long max) const {
    // A kind's rule replaces the type's bounds entirely, so the cast in StoreInteger relies on the
    // rule's bounds lying within T.
    if (kind) {
      const FieldRule& rule = RuleOf(*kind);
      min = static_cast<long>(rule.min), max = static_cast<long>(rule.max);
    }
    return StoreInteger(text, min, max, v);
  }

  std::optional<std::string> operator()(std::uint8_t* v) const { return Whole(v, 0, 255); }
  std::optional<std::string> operator()(std::uint16_t* v) const { return Whole(v, 0, 65535); }
  std::optional<std::string> operator()(std::int16_t* v) const { return Whole(v, -32768, 32767); }
  std::optional<std::string> operator()(float* v) const {
    // Exactly "0x" and eight hex digits are required, the form that RawText writes for floats.
    const std::optional<std::uint64_t> bits = text.starts_with("0x") ? HexValue(text.substr(2), 8) : std::nullopt;
    if (!bits) return std::string("не 0x и восемь шестнадцатеричных цифр");
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(*bits));
    // With no kind, any bit pattern is stored, NaN and infinities included; with a kind, Holds
    // decides whether the value is accepted.
    if (kind && !Holds(RuleOf(*kind), static_cast<double>(value))) return std::string("не конечное число");
    *v = value;
    return std::nullopt;
  }
  std::optional<std::string> operator()(std::span<char> bytes) const {
    const std::string wrong = Format("не %d шестнадцатеричных цифр", 2 * bytes.size());
    // Two hex digits per byte: a five-byte text needs exactly ten.
    if (text.size() != 2 * bytes.size()) return wrong;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::optional<std::uint64_t> b = HexValue(text.substr(2 * i, 2), 2);
      if (!b) return wrong;
      // Bytes are written one at a time, so a bad pair later in the text leaves the earlier bytes
      // of this field already changed.
      bytes[i] = static_cast<char>(*b);
    }
    return std::nullopt;
  }
};

// Always returns at least one part, since n tabs give n+1 parts: "a\tb\t" gives "a", "b" and "".
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (true) {
    const std::size_t tab = line.find('\t', pos);
    parts.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
    if (tab == std::string_view::npos) return parts;
    pos = tab + 1;
  }
}

// ok stays false, and the contents stay as the caller's result had them.
RegimeFileRead Refused(int line, const std::string& text) {
  RegimeFileRead r;
  r.line = line;
  r.error = Format("Строка %d: %s", line, text);
  return r;
}

}  // namespace

// Any index other than 8 or 9, including a negative one or one past 9, is named "Режим n".
std::string RegimeFileRecordName(int index) {
  if (index == kWorkingRecord) return "Рабочий режим";
  if (index == kParamsRecord) return "Параметры";
  return Format("Режим %d", index);
}

std::string RegimeFileText(const RegimeFileContents& contents) {
  // AllFields needs mutable contents, so it works on a copy of the const input.
  RegimeFileContents copy = contents;
  const std::array<FieldList, kRecordCount> all = AllFields(copy);
  std::string out = Format("%s%d\n", kRegimeFileTitle, kRegimeFileLayout);
  for (int r = 0; r < kRecordCount; ++r) {
    const std::string record = RegimeFileRecordName(r);
    for (const NamedField& f : all[static_cast<std::size_t>(r)])
      out += record + "\t" + f.name + "\t" + RawText(f.ref) + "\t" + f.shown() + "\n";
  }
  return out;
}

RegimeFileRead ParseRegimeFile(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final "\n" does not add an empty line, but an empty line in the middle does, and it is then
  // refused for having one part, not four.
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // CRLF line ends are accepted as well as "\n".
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }

  const std::string title = Format("%s%d", kRegimeFileTitle, kRegimeFileLayout);
  if (lines.empty() || lines[0] != title) {
    // A title that starts like ours but carries another layout number gets the version message
    // instead of the generic one.
    if (!lines.empty() && lines[0].starts_with(kRegimeFileTitle))
      return Refused(1, Format("файл другой версии (%s), программа читает layout %d", lines[0], kRegimeFileLayout));
    return Refused(1, "это не файл режимов Kolvat1");
  }

  RegimeFileRead result;
  // Parsed values are written through these refs straight into result.contents.
  std::array<FieldList, kRecordCount> all = AllFields(result.contents);
  // The key is "record\tfield", the same join used for each line's first two columns; std::less<>
  // allows the lookup by key.
  std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> byName;
  // Holds the 1-based line each field came from; 0 means the field has not been seen yet.
  std::array<std::vector<int>, kRecordCount> seenAt;
  for (std::size_t r = 0; r < all.size(); ++r) {
    for (std::size_t k = 0; k < all[r].size(); ++k)
      byName.emplace(RegimeFileRecordName(static_cast<int>(r)) + "\t" + all[r][k].name, std::pair{r, k});
    seenAt[r].assign(all[r].size(), 0);
  }

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::vector<std::string_view> parts = SplitTabs(lines[i]);
    if (parts.size() != 4) return Refused(number, "испорчена: нужны запись, поле, значение и показ через табуляцию");
    const std::string key = std::string(parts[0]) + "\t" + std::string(parts[1]);
    const auto found = byName.find(key);
    if (found == byName.end()) return Refused(number, Format("нет такого поля: %s %s", parts[0], parts[1]));
    const auto [r, k] = found->second;
    int& seen = seenAt[r][k];
    if (seen != 0) return Refused(number, Format("поле %s %s уже было в строке %d", parts[0], parts[1], seen));
    seen = number;
    // The field's kind goes along, so the file's ranges match the edit box's; the first bad value
    // ends the read.
    if (const std::optional<std::string> bad = std::visit(RawStore{parts[2], all[r][k].kind}, all[r][k].ref))
      return Refused(number, Format("значение \"%s\" поля %s %s %s", parts[2], parts[0], parts[1], *bad));
  }

  // A missing field is reported at the line after the last one.
  for (std::size_t r = 0; r < all.size(); ++r)
    for (std::size_t k = 0; k < all[r].size(); ++k)
      if (seenAt[r][k] == 0)
        return Refused(
            static_cast<int>(lines.size()) + 1,
            Format("файл кончился, а поля %s %s в нем нет", RegimeFileRecordName(static_cast<int>(r)), all[r][k].name));
  result.ok = true;
  return result;
}

// Pairs the two sides by field index. Each side's shown text uses its own parameter block, so the
// same raw value can show differently on the two sides.
std::vector<FieldDifference> Differences(const RegimeFileContents& controller, const RegimeFileContents& file) {
  RegimeFileContents a = controller;
  RegimeFileContents b = file;
  const std::array<FieldList, kRecordCount> fa = AllFields(a);
  const std::array<FieldList, kRecordCount> fb = AllFields(b);
  std::vector<FieldDifference> out;
  for (std::size_t r = 0; r < fa.size(); ++r) {
    for (std::size_t k = 0; k < fa[r].size(); ++k) {
      const std::string rawA = RawText(fa[r][k].ref);
      const std::string rawB = RawText(fb[r][k].ref);
      if (rawA == rawB) continue;
      std::string shownA = fa[r][k].shown();
      std::string shownB = fb[r][k].shown();
      // When two different raw values show alike (after rounding or trimming, for example), the
      // raw texts are used so that the row still shows a difference.
      if (shownA == shownB) {
        shownA = rawA;
        shownB = rawB;
      }
      out.push_back({RegimeFileRecordName(static_cast<int>(r)), fa[r][k].where, shownA, shownB});
    }
  }
  return out;
}

}  // namespace kolvat
