// tresovia: the bookkeeping program, on the terminal it is started in, with
// its data files in the current directory, which it holds for the whole run.
// It takes no argument but --help (-h) and --version, answered on standard
// output with status 0; any other is refused in one line on standard error
// with status 2. Either way nothing else is done: no file is touched and the
// terminal is left alone. Run, the program holds its folder:
// when another TRESOVIA program holds it, it says so in one line on standard
// error, changes nothing and ends with status 3. It first finishes or undoes
// a save that a kill interrupted (status 4 and one line when that cannot be
// done).
#include <cstdlib>
#include <exception>
#include <memory>

#include "console/console.h"
#include "console/program_start.h"
#include "console/storage/message_stream.h"
#include "console/terminal/tty_terminal.h"
#include "console/text/exit_status.h"
#include "shell/program.h"
#include "shell/usage.h"

int main(int argc, char* argv[]) {
  // Not std::cout and std::cerr: their start alone would keep a quarter of a
  // megabyte of the standard library resident for the whole run, which
  // writes nothing on them unless something goes wrong.
  console::DescriptorMessages out(console::StandardStream::Output);
  console::DescriptorMessages err(console::StandardStream::Error);
  const console::ProgramStart start = console::startProgram(
      {"tresovia", tresovia::usageText()}, argc, argv, console::FolderAtStart::Repaired, out, err);
  if (start.endStatus) return *start.endStatus;
  std::unique_ptr<console::TtyTerminal> terminal;
  try {
    terminal = console::TtyTerminal::openStandardTerminal();
  } catch (const console::NoTerminal& e) {
    console::MessageStream(err) << "tresovia : " << e.what() << '\n' << std::flush;
    return console::kExitNoTerminal;
  }
  int status = 0;
  try {
    console::Console con(*terminal, ".", std::getenv("TRESOVIA_PRINTER"));
    status = tresovia::runProgram(con);
  } catch (const std::exception& e) {
    terminal->close();
    return console::endWithInternalError("tresovia", e, err);
  }
  terminal->close();
  return status;
}
