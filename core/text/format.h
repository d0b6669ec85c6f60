#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kolvat {

// One argument of Format: an integer (with the width and signedness of its type, so "%u" of a
// negative 32-bit value prints as C does), a floating value or a text (UTF-8).
class FormatArg {
public:
  enum class Kind { Integer, Floating, Text };

  template <class T>
  requires std::is_integral_v<T> FormatArg(T v)
      : kind_(Kind::Integer), int_(static_cast<std::int64_t>(v)), bits_(sizeof(T) * 8), signed_(std::is_signed_v<T>) {}
  FormatArg(double v) : kind_(Kind::Floating), float_(v) {}
  FormatArg(float v) : kind_(Kind::Floating), float_(v) {}
  FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
  FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}

  Kind kind() const { return kind_; }
  std::int64_t integer() const { return int_; }
  unsigned bits() const { return bits_; }
  bool isSigned() const { return signed_; }
  double floating() const { return float_; }
  std::string_view text() const { return text_; }

private:
  Kind kind_;
  std::int64_t int_ = 0;
  unsigned bits_ = 0;
  bool signed_ = false;
  double float_ = 0.0;
  std::string_view text_;
};

// printf-style formatting into UTF-8 whatever the process locale: the decimal separator is always
// a point. Supports flags "-0+ #", width, precision and the conversions d i u x X o c s f F e E g G %.
// Width and precision of "%s" count characters, not bytes. A conversion without a matching
// argument writes nothing.
std::string FormatArgs(std::string_view fmt, const std::vector<FormatArg>& args);

template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  return FormatArgs(fmt, std::vector<FormatArg>{FormatArg(args)...});
}

// "%8.4g" of value written into out without allocating, for displays refreshed every second;
// the same text as Format("%8.4g", value). Returns the length, cut to fit out.
std::size_t FormatValueInto(std::span<char> out, double value);

// strftime-style formatting of a broken-down local time ("%d.%m.%Y %H:%M:%S"), locale-proof:
// supports %d %m %Y %y %H %M %S %%; other characters are copied.
std::string FormatTime(std::string_view fmt, const std::tm& t);

}  // namespace kolvat
