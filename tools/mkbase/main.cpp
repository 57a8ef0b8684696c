/*
 * Hands the arguments after the program name to RunTool and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/mkbase/Tool.h"

int main(int argc, char** argv) {
  return mkbase::RunTool(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
