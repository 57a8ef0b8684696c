#include "app/Console.h"

#include <cstdio>

namespace console {

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

int Show(const command_line::Reply& reply) {
  // Standard output is buffered: a failed write shows only when it is flushed.
  const bool written = std::fputs(reply.out.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  std::fputs(reply.err.c_str(), stderr);
  if (!written) {
    std::fputs(reply.unwritten.c_str(), stderr);
    return reply.unwritten_status;
  }
  return reply.status;
}

}  // namespace console
