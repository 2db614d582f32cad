// The real q_lvx as a child process: its command line, which needs no
// display, and the settings written when a signal ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace {

struct Outcome {
  int status = -1;  // the exit status, or -1 when not a normal exit
  std::string out, err;
};

// Starts program with args and the environment reduced to env; its output
// goes to files in dir.
pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& env, const TempDir& dir, int ignored = 0) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Whatever the test runner ignores, the program starts as from a terminal.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
  if (ignored) ::signal(ignored, SIG_IGN);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  if (!std::freopen((dir / "out").c_str(), "w", stdout) ||
      !std::freopen((dir / "err").c_str(), "w", stderr)) {
    ::_exit(127);
  }
  ::execve(program.c_str(), argv.data(), envp.data());
  ::_exit(127);
}

Outcome Finish(pid_t pid, const TempDir& dir) {
  Outcome o;
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) o.status = WEXITSTATUS(status);
  o.out = ReadAll(dir / "out");
  o.err = ReadAll(dir / "err");
  return o;
}

// A signal mask line of /proc/PID/status ("SigCgt", "SigIgn") as bits.
unsigned long long SignalMask(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0)
      return std::stoull(line.substr(name.size() + 1), nullptr, 16);
  }
  return 0;
}

bool Has(unsigned long long mask, int signal) { return mask & (1ULL << (signal - 1)); }

// True once pid catches signal, that is once its handler is in place.
bool WaitUntilCaught(pid_t pid, int signal) {
  for (int tries = 0; tries < 3000; ++tries) {
    if (Has(SignalMask(pid, "SigCgt"), signal)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Program, CommandLineIsAnsweredWithoutADisplay) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outHas, errHas;
  } cases[] = {
      {{"--version"}, 0, "q_lvx " QLVX_VERSION "\n", ""},
      {{"-v"}, 0, "q_lvx " QLVX_VERSION "\n", ""},
      {{"--help"}, 0, "--version", ""},
      {{"-h"}, 0, "FILE", ""},
      {{"--help", "a.lxv", "b.lxv"}, 0, "--help", ""},
      {{"--bogus"}, 2, "", "q_lvx: 'bogus'"},
      {{"-x", "a.lxv"}, 2, "", "q_lvx: 'x'"},
      {{"a.lxv", "b.lxv"}, 2, "", "q_lvx: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    TempDir dir;
    // No DISPLAY and no platform: reaching the window system would abort.
    const Outcome o = Finish(Start(Q_LVX_PATH, c.args, {"LANG=C.UTF-8"}, dir), dir);
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.out.find(c.outHas), std::string::npos) << o.out;
    EXPECT_NE(o.err.find(c.errHas), std::string::npos) << o.err;
    EXPECT_EQ(c.status == 0 ? o.err : o.out, "") << "output on the wrong stream";
  }
}

TEST(Program, HelpIsInJapanese) {
  TempDir dir;
  const Outcome o = Finish(Start(Q_LVX_PATH, {"--help"}, {"LANG=C"}, dir), dir);
  EXPECT_NE(o.out.find("オプション"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("Displays"), std::string::npos) << o.out;
}

TEST(Program, SignalsEndItTheNormalWayAndTheSettingsAreWritten) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    // A portable copy keeps its settings beside itself, here in dir.
    std::filesystem::copy_file(Q_LVX_PATH, dir / "q_lvx");
    const pid_t pid =
        Start(dir / "q_lvx", {}, {"QT_QPA_PLATFORM=offscreen", "HOME=" + (dir / "home")}, dir);
    ASSERT_TRUE(WaitUntilCaught(pid, signal));
    ::kill(pid, signal);
    const Outcome o = Finish(pid, dir);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadAll(dir / "q_lvx.ini").rfind("[basic]\r\nPosition=0\r\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "home"));
  }
}

TEST(Program, ASignalIgnoredFromTheStartStaysIgnored) {
  for (const int signal : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    std::filesystem::copy_file(Q_LVX_PATH, dir / "q_lvx");
    // As nohup or a shell's background job starts it.
    const pid_t pid = Start(dir / "q_lvx", {},
                            {"QT_QPA_PLATFORM=offscreen", "HOME=" + (dir / "home")}, dir, signal);
    ASSERT_TRUE(WaitUntilCaught(pid, SIGTERM));
    EXPECT_TRUE(Has(SignalMask(pid, "SigIgn"), signal));
    EXPECT_FALSE(Has(SignalMask(pid, "SigCgt"), signal));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Finish(pid, dir).status, 0);
  }
}

}  // namespace
