#pragma once

#include <string>
#include <vector>

// The program's command line: an optional document file, help and version. Read in two steps,
// because Qt takes its own options (-platform, -style ...) out of the arguments.
namespace kolvat {

enum class StartAction { Run, ShowHelp, ShowVersion, Refuse };

struct StartRequest {
  StartAction action = StartAction::Run;
  std::string file;     // the document to open; empty for a new one
  std::string problem;  // for Refuse: what to print on the terminal
};

// Before Qt starts, so that these work without a display: --help, --version, and any other
// long option, which is refused. Everything else is left for the second step.
StartRequest ReadLongOptions(const std::vector<std::string>& args);
// After Qt took its own options: at most one file; any option left is refused. "--" ends the
// options, so a file may begin with "-".
StartRequest ReadArguments(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();

}  // namespace kolvat
