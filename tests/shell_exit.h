// The exit code of a shell command line, -1 when it did not exit by itself.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

inline int Exit(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
