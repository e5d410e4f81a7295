#include "console/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace {

using console::CommandLineRequest;
using Kind = CommandLineRequest::Kind;

// Puts the program's name in front, as argv[0] has it, so that a case lists just what the user
// typed. Without ownOptions the program knows the common options alone.
CommandLineRequest read(std::vector<const char*> arguments,
                        std::span<const std::string_view> ownOptions = {}) {
  arguments.insert(arguments.begin(), "tresovia_export");
  return console::readCommandLine("tresovia_export", static_cast<int>(arguments.size()),
                                  arguments.data(), ownOptions);
}

constexpr std::array<std::string_view, 2> kOwnOptions = {"--lf", "--totaux"};

// What the request must hold: options stay empty unless the program runs, and refusal unless it
// refuses.
struct Case {
  std::vector<const char*> arguments;
  Kind kind;
  std::vector<std::string> options;
  std::string refusal;
};

TEST(CommandLine, ReadsWhatTheArgumentsAskFor) {
  const std::string help = " (tresovia_export --help pour l'aide)";
  const std::string folder = " ; le programme travaille sur les fichiers du dossier courant";
  const std::vector<Case> cases = {
      {{}, Kind::Run, {}, ""},
      {{"--help"}, Kind::ShowHelp, {}, ""},
      {{"-h"}, Kind::ShowHelp, {}, ""},
      {{"--version"}, Kind::ShowVersion, {}, ""},
      {{"--version", "--help"}, Kind::ShowHelp, {}, ""},
      {{"--totaux", "--version"}, Kind::ShowVersion, {}, ""},
      {{"--lf"}, Kind::Run, {"--lf"}, ""},
      {{"--totaux", "--lf", "--totaux"}, Kind::Run, {"--totaux", "--lf", "--totaux"}, ""},
      {{"~/compta"},
       Kind::Refuse,
       {},
       "tresovia_export : argument inattendu « ~/compta »" + folder + help},
      {{"-x"}, Kind::Refuse, {}, "tresovia_export : option inconnue « -x »" + help},
      {{"--help", "--aide"},
       Kind::Refuse,
       {},
       "tresovia_export : option inconnue « --aide »" + help},
      {{"--lf", "a", "b"},
       Kind::Refuse,
       {},
       "tresovia_export : argument inattendu « a »" + folder + help},
      {{"--LF"}, Kind::Refuse, {}, "tresovia_export : option inconnue « --LF »" + help},
      {{"--lf=oui"}, Kind::Refuse, {}, "tresovia_export : option inconnue « --lf=oui »" + help},
      {{"--"}, Kind::Refuse, {}, "tresovia_export : option inconnue « -- »" + help},
      {{""}, Kind::Refuse, {}, "tresovia_export : argument inattendu «  »" + folder + help},
      // A null entry of argv before argc is read as an empty argument.
      {{nullptr}, Kind::Refuse, {}, "tresovia_export : argument inattendu «  »" + folder + help},
      {{"comptes-année"},
       Kind::Refuse,
       {},
       "tresovia_export : argument inattendu « comptes-année »" + folder + help},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* a : c.arguments) shown += std::string("[") + (a ? a : "(null)") + "]";
    SCOPED_TRACE(shown);
    const CommandLineRequest request = read(c.arguments, kOwnOptions);
    EXPECT_EQ(request.kind, c.kind);
    EXPECT_EQ(request.options, c.options);
    EXPECT_EQ(request.refusal, c.refusal);
  }
}

TEST(CommandLine, AProgramWithoutOptionsOfItsOwnRefusesThoseOfAnother) {
  const CommandLineRequest request = read({"--lf"});
  EXPECT_EQ(request.kind, Kind::Refuse);
  EXPECT_EQ(request.refusal,
            "tresovia_export : option inconnue « --lf » (tresovia_export --help pour l'aide)");
}

// An argument comes from outside: what the refusal quotes must not be able to
// move the cursor, change colours or retitle the terminal it is written on.
TEST(CommandLine, TheRefusalQuotesNoControlByteAndNoBrokenText) {
  struct Quoted {
    const char* argument;
    std::string shown;
  };
  // Each refused byte gives its own "?", so the three bytes of a surrogate give three. Some
  // literals are split because a \x escape would also take the hexadecimal digits after it, here
  // the 31 of "31m". The cut comes after 40 characters, not bytes: with X as the 41st, "…" stands
  // in its place.
  const std::vector<Quoted> cases = {
      {"\x1b]0;pwned\x07", "?]0;pwned?"},
      {"a\nb\rc\td", "a?b?c?d"},
      {"\x7f", "?"},
      {"\xc2\x9b"
       "31m",
       "??31m"},  // C1 CSI written in UTF-8
      {"\x9b"
       "31m",
       "?31m"},                      // C1 CSI as one raw byte
      {"\xc3", "?"},                 // a sequence cut short
      {"\xc0\xaf", "??"},            // an overlong '/'
      {"\xed\xa0\x80", "???"},       // a surrogate
      {"\xf4\x90\x80\x80", "????"},  // past U+10FFFF
      {"é€😀", "é€😀"},
      // The first and last character of each length, and the lead bytes
      // just outside each range.
      {"n°3", "n°3"},                            // U+00B0, lead byte C2
      {"\xc2\xa0", "\xc2\xa0"},                  // U+00A0, the first after the C1 controls
      {"\xdf\xbf", "\xdf\xbf"},                  // U+07FF
      {"\xe0\xa0\x80", "\xe0\xa0\x80"},          // U+0800
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},          // U+FFFD
      {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},  // U+10000
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF
      {"\xc1\xbf", "??"},                        // an overlong U+007F
      {"\xe0\x9f\xbf", "???"},                   // an overlong U+07FF
      {"\xf0\x8f\xbf\xbf", "????"},              // an overlong U+FFFF
      {"\xf5\x80\x80\x80", "????"},              // a lead byte past F4
      {"0123456789012345678901234567890123456789", "0123456789012345678901234567890123456789"},
      {"0123456789012345678901234567890123456789X", "0123456789012345678901234567890123456789…"},
      {"éééééééééééééééééééééééééééééééééééééééééé", "éééééééééééééééééééééééééééééééééééééééé…"},
  };
  for (const Quoted& c : cases) {
    SCOPED_TRACE(c.shown);
    const CommandLineRequest request = read({c.argument});
    ASSERT_EQ(request.kind, Kind::Refuse);
    // size() is used because « is two bytes in UTF-8: with the blank, the quoted text starts three
    // bytes further on.
    const std::size_t open = request.refusal.find("« ") + std::string("« ").size();
    const std::size_t close = request.refusal.find(" »", open);
    EXPECT_EQ(request.refusal.substr(open, close - open), c.shown);
  }
}

TEST(CommandLine, AnswersWhatDoesNotRunTheProgram) {
  // No status means that the program is to run. Otherwise it is 0 for help and version, and 2 for
  // a refusal, which goes to err and leaves out empty.
  struct Answer {
    CommandLineRequest request;
    std::optional<int> status;
    std::string out;
    std::string err;
  };
  const std::string version =
      std::string("tresovia ") + std::string(console::programVersion()) + "\n";
  const std::vector<Answer> cases = {
      {{Kind::Run, {"--lf"}, ""}, std::nullopt, "", ""},
      {{Kind::ShowHelp, {}, ""}, 0, "Usage : tresovia\n", ""},
      {{Kind::ShowVersion, {}, ""}, 0, version, ""},
      {{Kind::Refuse, {}, "tresovia : option inconnue « -x »"},
       2,
       "",
       "tresovia : option inconnue « -x »\n"},
  };
  for (const Answer& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    // The help text brings its own newline and is written as it stands, while a refusal comes
    // without one and has it added.
    EXPECT_EQ(console::answerWithoutRunning(c.request, "tresovia", "Usage : tresovia\n", out, err),
              c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

// The version a program prints is the one its main screen shows ("V.1.01").
TEST(CommandLine, TheVersionIsTheOneTheMainScreenShows) {
  EXPECT_EQ(console::programVersion(), "1.01");
}

TEST(CommandLine, AnOutputThatCannotTakeTheTextIsAFailure) {
  std::ostringstream out;
  // With badbit set beforehand, writing to out fails; the status is then 1, distinct from the 2 of
  // a refusal, and err says why.
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  EXPECT_EQ(
      console::answerWithoutRunning({Kind::ShowHelp, {}, ""}, "tresovia", "Usage\n", out, err), 1);
  EXPECT_EQ(err.str(), "tresovia : impossible d'écrire sur la sortie standard\n");
}

// An option that takes a value takes the next argument, whatever it looks
// like; without one it is refused; --help still wins.
TEST(CommandLine, AnOptionWithAValueTakesTheNextArgument) {
  constexpr std::array<std::string_view, 1> valued = {"--xlsx"};
  auto readWith = [&](std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "tresovia_export");
    return console::readCommandLine("tresovia_export", static_cast<int>(arguments.size()),
                                    arguments.data(), kOwnOptions, valued);
  };
  // --totaux is one of the program's own options, yet after --xlsx it is a value, as is
  // -livre.xlsx despite its dash; only --lf is left in options.
  CommandLineRequest request = readWith({"--lf", "--xlsx", "-livre.xlsx", "--xlsx", "--totaux"});
  EXPECT_EQ(request.kind, Kind::Run);
  EXPECT_EQ(request.options, std::vector<std::string>{"--lf"});
  ASSERT_EQ(request.values.size(), 2u);
  EXPECT_EQ(request.values[0].option, "--xlsx");
  EXPECT_EQ(request.values[0].value, "-livre.xlsx");
  EXPECT_EQ(request.values[1].value, "--totaux");

  request = readWith({"--totaux", "--xlsx"});
  EXPECT_EQ(request.kind, Kind::Refuse);
  EXPECT_EQ(request.refusal,
            "tresovia_export : il manque la valeur de l'option « --xlsx » (tresovia_export --help "
            "pour l'aide)");
  // --totaux came before the option that is refused, but a refused request hands over no options.
  EXPECT_TRUE(request.options.empty());
  // A null entry of argv is no value either.
  request = readWith({"--xlsx", nullptr});
  // The argument count includes the null entry, so the count alone does not show that the value is
  // missing.
  EXPECT_EQ(request.kind, Kind::Refuse);
  EXPECT_EQ(request.refusal,
            "tresovia_export : il manque la valeur de l'option « --xlsx » (tresovia_export --help "
            "pour l'aide)");
  EXPECT_TRUE(request.values.empty());

  request = readWith({"--xlsx", "a.xlsx", "--help"});
  // The pair already read is dropped once --help is found.
  EXPECT_EQ(request.kind, Kind::ShowHelp);
  EXPECT_TRUE(request.values.empty());
  // The value is not split off at the "=": the whole word is taken as an option, and none has that
  // name.
  EXPECT_EQ(readWith({"--xlsx=a.xlsx"}).kind, Kind::Refuse);
}

// A program that keeps its operands gets them in order, a "-" and what
// follows "--" included; an unknown option is still refused, and a program
// that does not keep them still refuses the first.
TEST(CommandLine, KeptOperandsComeInOrder) {
  constexpr std::array<std::string_view, 1> valued = {"--mois"};
  auto readWith = [&](std::vector<const char*> arguments, console::OperandUse use) {
    arguments.insert(arguments.begin(), "tresovia_ecritures");
    return console::readCommandLine("tresovia_ecritures", static_cast<int>(arguments.size()),
                                    arguments.data(), kOwnOptions, valued, use);
  };
  using console::OperandUse;
  CommandLineRequest request =
      readWith({"liste", "--mois", "-3", "-", "--", "--lf", "x"}, OperandUse::Kept);
  EXPECT_EQ(request.kind, Kind::Run);
  EXPECT_EQ(request.operands, (std::vector<std::string>{"liste", "-", "--lf", "x"}));
  ASSERT_EQ(request.values.size(), 1u);
  EXPECT_EQ(request.values[0].value, "-3");
  EXPECT_TRUE(request.options.empty());

  EXPECT_EQ(readWith({"liste", "--inconnue"}, OperandUse::Kept).kind, Kind::Refuse);
  EXPECT_EQ(readWith({"liste"}, OperandUse::Refused).kind, Kind::Refuse);
  request = readWith({"liste", "--help"}, OperandUse::Kept);
  EXPECT_EQ(request.kind, Kind::ShowHelp);
  EXPECT_TRUE(request.operands.empty());
}

}  // namespace
