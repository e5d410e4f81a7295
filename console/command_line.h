// What a program's command line asks for. The programs work on the data
// files of the current folder and take no operand: an argument they do not
// know is refused rather than ignored, so `tresovia ~/compta` cannot run
// unnoticed on the wrong folder. Pure: reads nothing but its arguments.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/storage/message_stream.h"

namespace console {

// What follows an option in a program's own table of options: nothing, or
// its value.
enum class OptionTakes { Nothing, Value };

// One line of a program's own table of options: how it is spelt, what
// follows it, and what it asks for (the program's own kinds). A reader that
// goes through its table alone knows no other option, so its usage and its
// manual page can be checked against the table.
template <typename Kind>
struct OptionSpelling {
  std::string_view spelling;
  OptionTakes takes;
  Kind kind;
};

struct CommandLineRequest {
  enum class Kind { Run, ShowHelp, ShowVersion, Refuse };
  Kind kind = Kind::Run;
  std::vector<std::string> options;  // Run: the program's own options given, in order
  std::string refusal;               // Refuse: the one French line, without its newline
  // Run: each option given that takes a value, with the argument after it,
  // in order.
  struct OptionValue {
    std::string option;
    std::string value;
  };
  std::vector<OptionValue> values{};
  // Run, for a program that keeps its operands: every other argument (one
  // not beginning with "-", "-" alone, or anything after "--"), in order.
  std::vector<std::string> operands{};
};

// What a program does with an argument that is no option: most programs
// work on the current folder and refuse it; a program that names entries or
// files on its command line keeps it.
enum class OperandUse { Refused, Kept };

// Reads argv[1] to argv[argc - 1] of the program `programName`. "--help" and
// "-h" ask for the usage, "--version" for the version, each spelling of
// `ownOptions` is the program's own option (kept once per occurrence). The
// first other argument is refused, even beside "--help", so a mistyped
// option is never taken as a request; the refusal quotes it with its control
// bytes and broken UTF-8 shown as '?' and cut to 40 characters, so it cannot
// drive the terminal it is written to. With nothing refused, the usage wins
// over the version and both over running. Each spelling of `valueOptions`
// takes the next argument as its value, whatever it is (a file name may
// begin with "-"); one given last, without its value, is refused. A null
// entry of argv counts as an empty argument, and as no value after such an
// option. With OperandUse::Kept, the operands are kept instead of refused.
CommandLineRequest readCommandLine(std::string_view programName, int argc, const char* const argv[],
                                   std::span<const std::string_view> ownOptions = {},
                                   std::span<const std::string_view> valueOptions = {},
                                   OperandUse operandUse = OperandUse::Refused);

// The version of the TRESOVIA programs, the one the main screen shows
// ("1.01").
std::string_view programVersion();

// When `request` is not Run: writes `helpText` (ShowHelp) or
// "<programName> <version>\n" (ShowVersion) on `out`, or the refusal line
// and its newline on `err` (Refuse), and returns the exit status
// (console/text/exit_status.h): kExitSuccess, kExitRefusedCommandLine for a
// refusal, kExitHelpNotWritten when `out` cannot take the text (a full disk,
// a closed pipe).
// Returns std::nullopt for Run and writes nothing.
std::optional<int> answerWithoutRunning(const CommandLineRequest& request,
                                        std::string_view programName, std::string_view helpText,
                                        MessageStream out, MessageStream err);

}  // namespace console
