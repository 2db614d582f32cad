// The command-line tools as a script runs them: a shell line in which the
// bare names lvx2bmp, img2lvx and lvx2code are the tools just built (their
// folders come first on PATH; $LVX2BMP, $IMG2LVX and $LVX2CODE name them
// too), so that a case can be a pipeline or a redirection.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.h"

struct ToolRun {
  int exitCode;
  std::string out, err;
};

// Runs line with standard input empty, capturing standard error and, unless
// out names another place for it, standard output.
inline ToolRun Shell(const TempDir& dir, const std::string& line, std::string out = "") {
  const auto folder = [](const char* tool) {
    return std::filesystem::path(tool).parent_path().string();
  };
  const std::string err = dir / "stderr.txt";
  const bool captured = out.empty();
  if (captured) out = dir / "stdout.txt";
  const std::string command = "PATH='" + folder(LVX2BMP_PATH) + "':'" + folder(IMG2LVX_PATH) +
                              "':'" + folder(LVX2CODE_PATH) +
                              "':\"$PATH\"; LVX2BMP=lvx2bmp IMG2LVX=img2lvx LVX2CODE=lvx2code; { " +
                              line + "; } </dev/null >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, captured ? ReadAll(out) : "",
              ReadAll(err)};
  if (captured) std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}
