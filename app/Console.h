#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

// Where the program's command line comes from and where its replies go, as the system has them.
namespace console {

// The arguments that follow the program's name, as bytes: the system's own on Linux; on Windows
// the command line as Windows keeps it (UTF-16), in UTF-8.
std::vector<std::string> Arguments(int argc, char** argv);

// Shows what `reply` says (the usage, the version, a refusal): on its standard output and error.
// On Windows, where the program has no console of its own, in the console that started it, or in
// a message box when nothing started it from a console. The status the program ends with:
// `reply.status`, or where `reply.out` could not be written, `reply.unwritten_status` after
// `reply.unwritten` on standard error.
int Show(const command_line::Reply& reply);

}  // namespace console
