// Whether standard output is a terminal: a program that writes a report
// there shows a table to a person and plain records to a pipe or a file.
#pragma once

namespace console {

enum class OutputDevice { Terminal, PipeOrFile };

OutputDevice standardOutputDevice();

}  // namespace console
