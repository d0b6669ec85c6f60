/*
 * Reads the command line in two passes that both return a StartRequest: ReadLongOptions runs
 * before Qt exists and settles --help, --version and unknown long options, then ReadArguments
 * takes what Qt left and picks at most one file. A refusal carries its whole terminal message,
 * built by Refused.
 */
#include "ui/app/command_line.h"

namespace kolvat {

namespace {

constexpr const char* kUsage = "Usage: kolvat1 [OPTION]... [FILE]\n";

// The message is "kolvat1: <why>", then the usage line, then a hint at --help; file stays empty.
StartRequest Refused(const std::string& why) {
  return {StartAction::Refuse, {}, "kolvat1: " + why + "\n" + kUsage + "Try 'kolvat1 --help' for more information.\n"};
}

}  // namespace

StartRequest ReadLongOptions(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    // Anything after "--" is left untouched, so "--help" there reaches ReadArguments as a file
    // name.
    if (a == "--") break;
    if (a == "--help" || a == "-h") return {StartAction::ShowHelp, {}, {}};
    if (a == "--version") return {StartAction::ShowVersion, {}, {}};
    // A prefix test: single-dash options such as "-platform" pass, since Qt may own them.
    if (a.rfind("--", 0) == 0) return Refused("unrecognized option '" + a + "'");
  }
  return {};
}

StartRequest ReadArguments(const std::vector<std::string>& args) {
  StartRequest request;
  bool optionsEnded = false;
  for (const std::string& a : args) {
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    // The size test lets a lone "-" through as a file name.
    if (!optionsEnded && a.size() > 1 && a[0] == '-') return Refused("invalid option '" + a + "'");
    // A second name is refused even when it repeats the first.
    if (!request.file.empty()) return Refused("only one file can be opened");
    request.file = a;
  }
  return request;
}

std::string HelpText() {
  return std::string(kUsage) +
         "Monitor and configurator of the process controller of a distillation column.\n"
         "Opens FILE as the document when it is given.\n"
         "\n"
         "  -h, --help     display this help and exit\n"
         "      --version  output version information and exit\n"
         "\n"
         "Qt's own options, such as -platform NAME, are accepted too.\n"
         "Settings are kept in ~/.config/Velmarsk/Kolvat1.conf.\n";
}

std::string VersionText() { return "Kolvat1 1.0\n"; }

}  // namespace kolvat
