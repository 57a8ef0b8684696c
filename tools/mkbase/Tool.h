#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mkbase {

// The whole tool: `args` are its command-line arguments without the program name,
// SOURCE.txt OUT.dat [--tail N]. Writes the database to OUT.dat, replacing it only once it is
// complete, so that a failure leaves no new or partial file behind. Reports a failure on `err` and
// returns 1; returns 0 on success.
int RunTool(const std::vector<std::string>& args, std::ostream& err);

}  // namespace mkbase
