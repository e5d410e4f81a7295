/*
 * Turns argv into a request in one pass, then answers the requests that need no run. The first bad
 * argument ends the pass with a refusal, while help and version are only noted until every
 * argument has been checked. Text taken from an unknown argument passes through a UTF-8 filter
 * before it enters the refusal line, which is written later.
 */
#include "console/command_line.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "console/text/exit_status.h"

#ifndef TRESOVIA_VERSION
#error "TRESOVIA_VERSION is set by the build from the project's version"
#endif

namespace console {

namespace {

// Counted in characters shown, not bytes: a three-byte sequence counts once, and so does each '?'.
constexpr std::size_t kQuotedCharacters = 40;

// The length of the well-formed UTF-8 sequence at the start of `text`, 0
// when it is not one or when it encodes a C1 control (U+0080 to U+009F),
// which some terminals obey as they obey ESC.
std::size_t printableSequenceLength(std::string_view text) {
  // `text` must not be empty, since its first byte is read unchecked.
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x20 || lead == 0x7f) return 0;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  // 0xc0 and 0xc1 are left out because they could only begin overlong forms.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xc0u) != 0x80u) return 0;
    // Each following byte adds six bits: for C3 A9, 3 shifted by six plus 0x29 gives 0xe9, "é".
    code = (code << 6) | (next & 0x3fu);
  }
  // Refuses overlong forms, such as E0 80 AF, which decodes to 0x2f in three bytes, as well as
  // surrogates and codes past the end of Unicode.
  const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  if (code <= 0x9f) return 0;
  return length;
}

std::string quotedForTerminal(std::string_view argument) {
  std::string quoted;
  std::size_t characters = 0;
  while (!argument.empty()) {
    // Tested only while bytes remain, so an argument of exactly 40 characters gets no ellipsis.
    if (characters == kQuotedCharacters) {
      quoted += "…";
      break;
    }
    const std::size_t length = printableSequenceLength(argument);
    if (length == 0) {
      quoted += '?';
      argument.remove_prefix(1);
    } else {
      quoted.append(argument.substr(0, length));
      argument.remove_prefix(length);
    }
    ++characters;
  }
  return quoted;
}

std::string refusalOf(std::string_view programName, std::string_view argument) {
  std::string line(programName);
  if (!argument.empty() && argument[0] == '-') {
    line += " : option inconnue « " + quotedForTerminal(argument) + " »";
  } else {
    line += " : argument inattendu « " + quotedForTerminal(argument) +
            " » ; le programme travaille sur les fichiers du dossier courant";
  }
  line += " (";
  line += programName;
  line += " --help pour l'aide)";
  return line;
}

// `option` is added unfiltered: it has just matched one of the program's own spellings.
std::string missingValueRefusal(std::string_view programName, std::string_view option) {
  std::string line(programName);
  line += " : il manque la valeur de l'option « ";
  line += option;
  line += " » (";
  line += programName;
  line += " --help pour l'aide)";
  return line;
}

bool isOneOf(std::span<const std::string_view> spellings, std::string_view argument) {
  return std::find(spellings.begin(), spellings.end(), argument) != spellings.end();
}

// Starts from a fresh request, so options and values gathered before the refusal are not carried
// along.
CommandLineRequest refused(std::string refusal) {
  CommandLineRequest request;
  request.kind = CommandLineRequest::Kind::Refuse;
  request.refusal = std::move(refusal);
  return request;
}

}  // namespace

CommandLineRequest readCommandLine(std::string_view programName, int argc, const char* const argv[],
                                   std::span<const std::string_view> ownOptions,
                                   std::span<const std::string_view> valueOptions,
                                   OperandUse operandUse) {
  CommandLineRequest request;
  bool help = false;
  bool version = false;
  bool operandsOnly = false;
  const bool keepOperands = operandUse == OperandUse::Kept;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
    // Comes first so that after "--" even "--help" is an operand. An empty argument is one too, as
    // it does not begin with "-".
    if (keepOperands && (operandsOnly || !argument.starts_with('-') || argument == "-")) {
      request.operands.emplace_back(argument);
    } else if (keepOperands && argument == "--") {
      operandsOnly = true;
    } else if (argument == "--help" || argument == "-h") {
      // Only noted, so a wrong argument further on is still refused.
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (isOneOf(ownOptions, argument)) {
      request.options.emplace_back(argument);
    } else if (isOneOf(valueOptions, argument)) {
      if (i + 1 >= argc || argv[i + 1] == nullptr)
        return refused(missingValueRefusal(programName, argument));
      // Steps over the value so that the loop does not read it as an option: a "--help" here is
      // plain text.
      ++i;
      request.values.push_back({std::string(argument), argv[i]});
    } else {
      return refused(refusalOf(programName, argument));
    }
  }
  if (help || version) {
    request.kind =
        help ? CommandLineRequest::Kind::ShowHelp : CommandLineRequest::Kind::ShowVersion;
    // Help or version replaces the run, so nothing meant for Run is left in the request.
    request.options.clear();
    request.values.clear();
    request.operands.clear();
  }
  return request;
}

std::string_view programVersion() { return TRESOVIA_VERSION; }

std::optional<int> answerWithoutRunning(const CommandLineRequest& request,
                                        std::string_view programName, std::string_view helpText,
                                        MessageStream out, MessageStream err) {
  switch (request.kind) {
    case CommandLineRequest::Kind::Run:
      return std::nullopt;
    case CommandLineRequest::Kind::Refuse:
      err << request.refusal << '\n' << std::flush;
      return kExitRefusedCommandLine;
    case CommandLineRequest::Kind::ShowHelp:
      out << helpText;
      break;
    case CommandLineRequest::Kind::ShowVersion:
      out << programName << ' ' << programVersion() << '\n';
      break;
  }
  // Flushed before the test, because a buffered write may fail only when the bytes really leave.
  out.flush();
  if (out) return kExitSuccess;
  err << programName << " : impossible d'écrire sur la sortie standard\n" << std::flush;
  return kExitHelpNotWritten;
}

}  // namespace console
