/*
 * Takes the arguments straight from argv and writes a reply's texts unconverted to the standard
 * streams.
 */
#include "app/Console.h"

#include <cstdio>

namespace console {

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void Show(const command_line::Reply& reply) {
  std::fputs(reply.out.c_str(), stdout);
  std::fputs(reply.err.c_str(), stderr);
}

}  // namespace console
