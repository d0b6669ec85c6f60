#include "core/text/format.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/text/ascii.h"
#include "core/text/cp1251.h"
#include "core/text/numeric.h"
#include "core/text/utf8.h"

namespace kolvat {

namespace {

// Widths and precisions beyond this are clamped: formats are ours, but a stray huge number
// must not ask snprintf for gigabytes.
constexpr int kMaxWidth = 4096;

struct Spec {
  std::string flags;  // any of "-0+ #", as written
  int width = -1;
  int precision = -1;
  char conversion = 0;
  bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

int ReadNumber(std::string_view fmt, std::size_t& pos) {
  int n = 0;
  for (; pos < fmt.size() && IsDigit(fmt[pos]); ++pos) {
    n = std::min(kMaxWidth, n * 10 + (fmt[pos] - '0'));
  }
  return n;
}

// Parses "flags width .precision length conversion" after a '%'. Returns false when the text
// ends before a conversion character.
bool ParseSpec(std::string_view fmt, std::size_t& pos, Spec& spec) {
  static constexpr std::string_view kFlags = "-0+ #";
  static constexpr std::string_view kLengths = "hlzjtLq";
  while (pos < fmt.size() && kFlags.find(fmt[pos]) != std::string_view::npos) {
    spec.flags.push_back(fmt[pos++]);
  }
  if (pos < fmt.size() && IsDigit(fmt[pos])) spec.width = ReadNumber(fmt, pos);
  if (pos < fmt.size() && fmt[pos] == '.') {
    ++pos;
    spec.precision = ReadNumber(fmt, pos);
  }
  while (pos < fmt.size() && kLengths.find(fmt[pos]) != std::string_view::npos) ++pos;
  if (pos >= fmt.size()) return false;
  spec.conversion = fmt[pos++];
  return true;
}

// The "C" locale for number conversions, made on this thread for the duration of one call.
class CLocaleScope {
public:
  CLocaleScope() {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale != locale_t{}) previous_ = uselocale(cLocale);
  }
  ~CLocaleScope() {
    if (previous_ != locale_t{}) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
  locale_t previous_{};
};

// Rebuilds the C conversion text for one value of the given C type and formats it.
template <class T>
void AppendNumber(std::string& out, const Spec& spec, const char* length, T value) {
  std::string cSpec = "%";
  cSpec += spec.flags;
  if (spec.width >= 0) cSpec += std::to_string(spec.width);
  if (spec.precision >= 0) {
    cSpec += '.';
    cSpec += std::to_string(spec.precision);
  }
  cSpec += length;
  cSpec += spec.conversion;

  const CLocaleScope cLocale;
  const int size = std::snprintf(nullptr, 0, cSpec.c_str(), value);
  if (size <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(size) + 1);
  std::snprintf(out.data() + at, static_cast<std::size_t>(size) + 1, cSpec.c_str(), value);
  out.resize(at + static_cast<std::size_t>(size));
}

void AppendPadded(std::string& out, const Spec& spec, std::string_view text) {
  const std::size_t chars = Utf8Length(text);
  const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  const std::size_t pad = width > chars ? width - chars : 0;
  if (!spec.leftAlign()) out.append(pad, ' ');
  out.append(text);
  if (spec.leftAlign()) out.append(pad, ' ');
}

// An integer argument as C would see it after the default promotions: at least int wide,
// read back with the signedness the conversion asks for.
struct IntegerBits {
  std::uint64_t bits;
  unsigned width;
};

IntegerBits Promote(const FormatArg& arg) {
  const unsigned width = arg.bits() < 32 ? 32 : arg.bits();
  auto bits = static_cast<std::uint64_t>(arg.integer());
  if (width < 64) bits &= (std::uint64_t{1} << width) - 1;
  return {bits, width};
}

std::int64_t AsSigned(IntegerBits v) {
  if (v.width < 64 && (v.bits >> (v.width - 1)) != 0) {
    return static_cast<std::int64_t>(v.bits) - (std::int64_t{1} << v.width);
  }
  return static_cast<std::int64_t>(v.bits);
}

double AsDouble(const FormatArg& arg) {
  if (!arg.isSigned() && arg.integer() < 0) {  // an unsigned 64-bit value above INT64_MAX
    return static_cast<double>(static_cast<std::uint64_t>(arg.integer()));
  }
  return static_cast<double>(arg.integer());
}

IntegerBits IntegerOf(const FormatArg& arg) {
  if (arg.kind() == FormatArg::Kind::Floating) {
    return {static_cast<std::uint64_t>(TruncOr<std::int64_t>(arg.floating(), 0)), 64};
  }
  return Promote(arg);
}

void AppendCharacter(std::string& out, const Spec& spec, const FormatArg& arg) {
  std::string text;
  if (arg.kind() == FormatArg::Kind::Text) {
    text = arg.text().substr(0, Utf8Prefix(arg.text(), 1));
  } else {
    // A code point; what is not one (negative, surrogate, too big) shows as '?'.
    const std::uint64_t c = IntegerOf(arg).bits;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      text = "?";
    } else {
      AppendUtf8(text, static_cast<char32_t>(c));
    }
  }
  AppendPadded(out, spec, text);
}

void AppendText(std::string& out, const Spec& spec, const FormatArg& arg) {
  if (arg.kind() != FormatArg::Kind::Text) return;
  std::string_view text = arg.text();
  if (spec.precision >= 0) {
    text = text.substr(0, Utf8Prefix(text, static_cast<std::size_t>(spec.precision)));
  }
  AppendPadded(out, spec, text);
}

void AppendConversion(std::string& out, const Spec& spec, const FormatArg& arg) {
  const bool text = arg.kind() == FormatArg::Kind::Text;
  if (text && spec.conversion != 's' && spec.conversion != 'c') return;  // a text is no number
  switch (spec.conversion) {
    case 'd':
    case 'i': AppendNumber(out, spec, "ll", static_cast<long long>(AsSigned(IntegerOf(arg)))); break;
    case 'u':
    case 'x':
    case 'X':
    case 'o': AppendNumber(out, spec, "ll", static_cast<unsigned long long>(IntegerOf(arg).bits)); break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      if (arg.kind() == FormatArg::Kind::Integer) {
        AppendNumber(out, spec, "", AsDouble(arg));
      } else {
        AppendNumber(out, spec, "", arg.floating());
      }
      break;
    case 'c': AppendCharacter(out, spec, arg); break;
    case 's': AppendText(out, spec, arg); break;
    default: break;
  }
}

constexpr std::string_view kConversions = "diuxXofFeEgGcs";

}  // namespace

std::string FormatArgs(std::string_view fmt, const std::vector<FormatArg>& args) {
  std::string out;
  std::size_t next = 0;  // next argument
  std::size_t pos = 0;
  while (pos < fmt.size()) {
    const std::size_t percent = fmt.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(fmt.substr(pos));
      break;
    }
    out.append(fmt.substr(pos, percent - pos));
    pos = percent + 1;
    Spec spec;
    if (!ParseSpec(fmt, pos, spec)) {  // unfinished conversion at the end: keep it as written
      out.append(fmt.substr(percent));
      break;
    }
    if (spec.conversion == '%') {
      out.push_back('%');
    } else if (kConversions.find(spec.conversion) == std::string_view::npos) {
      out.append(fmt.substr(percent, pos - percent));  // unknown conversion: keep it as written
    } else if (next < args.size()) {
      AppendConversion(out, spec, args[next++]);
    }
  }
  return out;
}

std::size_t FormatValueInto(std::span<char> out, double value) {
  if (out.empty()) return 0;
  const CLocaleScope cLocale;
  const int n = std::snprintf(out.data(), out.size(), "%8.4g", value);
  if (n < 0) return 0;
  return std::min(static_cast<std::size_t>(n), out.size() - 1);
}

std::string FormatTime(std::string_view fmt, const std::tm& t) {
  // Fields are widened first: a broken-down time from outside may hold any int.
  const auto twoDigits = [](std::int64_t v) { return Format("%02lld", v); };
  std::string out;
  for (std::size_t pos = 0; pos < fmt.size(); ++pos) {
    if (fmt[pos] != '%' || pos + 1 == fmt.size()) {
      out.push_back(fmt[pos]);
      continue;
    }
    const std::int64_t year = std::int64_t{t.tm_year} + 1900;
    switch (fmt[++pos]) {
      case 'd': out += twoDigits(t.tm_mday); break;
      case 'm': out += twoDigits(std::int64_t{t.tm_mon} + 1); break;
      case 'Y': out += Format("%04lld", year); break;
      case 'y': out += twoDigits((year % 100 + 100) % 100); break;
      case 'H': out += twoDigits(t.tm_hour); break;
      case 'M': out += twoDigits(t.tm_min); break;
      case 'S': out += twoDigits(t.tm_sec); break;
      case '%': out.push_back('%'); break;
      default:
        out.push_back('%');
        out.push_back(fmt[pos]);
        break;
    }
  }
  return out;
}

}  // namespace kolvat
