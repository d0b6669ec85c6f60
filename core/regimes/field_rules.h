#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the numeric fields of the records and settings may hold, and how a typed text is taken
// for one of them. A value that reaches the controller must be the value the operator typed:
// a text is taken only when it is one whole number that the field holds after its conversion,
// and otherwise refused with a message naming the field and the range it takes. Nothing is
// wrapped into the low bits or cut at the first stray character. The edit boxes of every
// dialog and the regimes file check against this one table.
namespace kolvat {

enum class FieldKind {
  Level,          // a level, set value or threshold: a signed 16-bit word in its unit
  PwmManual,      // "Ручн.Уст": a percentage
  PwmSetting,     // "Уст.0", "Уст.100": an unsigned 16-bit word
  PwmPeriod,      // "Период": an unsigned 16-bit word
  NextRegime,     // "Номер следующего режима": four bits of NextReg
  Coefficient,    // PID coefficients: a single-precision float
  AdcOffset,      // "Смещение (целое)": a signed 16-bit word
  AdcMultiplier,  // "Множитель (дробное)": a single-precision float
  GraphLimit,     // a graph's Y limit: a double
  GraphPoints,    // "Макс X": the number of points of the X range
  PictureWidth,   // a picture of the graphs: pixels across
  PictureHeight,  // and down
};

// A picture's sides: below a few pixels it shows nothing, beyond the largest an image costs more
// memory than a picture is worth.
inline constexpr int kMinPictureSide = 16;
inline constexpr int kMaxPictureWidth = 8000;
inline constexpr int kMaxPictureHeight = 6000;

// The values a field holds in its stored unit. An integer field refuses a fraction; a
// floating field takes any finite value of its type, which min and max bound.
struct FieldRule {
  bool integer;
  double min;
  double max;
};
const FieldRule& RuleOf(FieldKind kind);
bool Holds(const FieldRule& rule, double value);

// A typed text taken for a field, or the message that refuses it.
template <class T>
struct Typed {
  std::optional<T> value;
  std::string refusal;
};

// "Неверное значение в поле "<field>".\nВведите целое число от 0 до 100." and the like:
// the accepted range in shown units, lo <= hi; lo > hi (or NaN) says no value is accepted.
std::string RefusalText(std::string_view field, bool integer, double lo, double hi);

// "Неверное значение в поле "<field>".\nБлижайшие допустимые значения: 25.9375 и 26.": a typed
// number within the range that falls between two values the field can store, lo < hi, each
// written as the shortest text that gives the number back.
std::string BetweenStepsText(std::string_view field, double lo, double hi);

// The whole-number fields: the value when the text is one integer in the field's range; a
// fraction within the range is refused with the two whole numbers around it.
Typed<long long> IntegerFromText(std::string_view text, FieldKind kind, std::string_view field);
// Single-precision fields (coefficients, multipliers): any finite float.
Typed<float> SingleFromText(std::string_view text, FieldKind kind, std::string_view field);
// Double fields (graph limits): any finite double.
Typed<double> DoubleFromText(std::string_view text, FieldKind kind, std::string_view field);

}  // namespace kolvat
