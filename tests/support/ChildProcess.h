/*
 * Runs a program as a child of the test without a shell, merging the test's environment with
 * overrides, sending standard output and error to files and optionally feeding standard input
 * through a pipe. Exit is observed only by polling waitpid inside wait(), which caches the status,
 * so running() changes only after some wait call. Output is read back from the files on every
 * call. Tests construct it, optionally write and close input, wait for output or exit, and rely on
 * the destructor to close input, kill and reap what is left.
 */
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The parent's environment, read in the constructor as the base that `env` overrides.
extern char** environ;

// A program started by a test (no shell): its environment is the test's
// with `env` on top, its output goes to files, its standard input is a pipe
// the test may write to and close. The destructor kills what still runs.
class ChildProcess {
 public:
  // Files are named after the program's file name, so two children of the same program in one
  // output directory write to the same two files.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env, const std::filesystem::path& outputDir,
               bool pipeInput = false)
      : out_(outputDir / (program.filename().string() + ".out")),
        err_(outputDir / (program.filename().string() + ".err")) {
    std::map<std::string, std::string> all;
    // Entries without '=' are dropped; because the map is keyed by name, later duplicates and then
    // `env` overwrite earlier values, and the child's environment comes out sorted by name.
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      const auto eq = kv.find('=');
      if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) all[k] = v;
    std::vector<std::string> envText;
    for (const auto& [k, v] : all) envText.push_back(k + "=" + v);
    std::vector<std::string> argText{program.string()};
    argText.insert(argText.end(), args.begin(), args.end());
    // The pointers point into argText and envText, which stay alive until after posix_spawn
    // returns.
    auto pointers = [](std::vector<std::string>& v) {
      std::vector<char*> p;
      for (auto& s : v) p.push_back(s.data());
      p.push_back(nullptr);
      return p;
    };
    auto argv = pointers(argText);
    auto envp = pointers(envText);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int in[2] = {-1, -1};
    // If the pipe cannot be made, standard input falls back to /dev/null and input_ stays -1, so
    // write() does nothing.
    if (pipeInput && pipe(in) == 0) {
      posix_spawn_file_actions_adddup2(&actions, in[0], 0);
      // The child closes both original pipe ends after duplicating the read end onto 0; otherwise
      // its own copy of the write end would keep it from ever seeing end of input after
      // closeInput().
      posix_spawn_file_actions_addclose(&actions, in[1]);
      posix_spawn_file_actions_addclose(&actions, in[0]);
    } else {
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts with no signal blocked, whatever the test thread has.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    // posix_spawn does no PATH search, so `program` must be a path; on failure pid_ becomes -1 and
    // started() is false.
    if (posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // The parent keeps only the write end, so closing it is what gives the child end of input.
    if (in[0] >= 0) close(in[0]);
    input_ = in[1];
  }
  ~ChildProcess() {
    // Input is closed first so a child blocked reading standard input can finish; a child still
    // running is then killed and reaped for up to ten seconds.
    closeInput();
    if (running()) {
      kill(pid_, SIGKILL);
      wait(std::chrono::seconds(10));
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // A child that has exited but has not been seen by wait() still counts as running.
  bool running() const { return pid_ > 0 && !status_; }
  pid_t pid() const { return pid_; }

  void write(const std::string& text) {
    // One write call whose result is discarded; nothing is written once input is closed or was
    // never piped.
    if (input_ >= 0) (void)!::write(input_, text.data(), text.size());
  }
  void closeInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  void signal(int sig) {
    if (running()) kill(pid_, sig);
  }
  // The exit status (128 + signal when killed); none when it still runs after `limit`.
  std::optional<int> wait(std::chrono::milliseconds limit) {
    // Polls every 20 ms; a limit of 0 makes a single non-blocking check. An exit code of 3 gives
    // 3, and death by SIGKILL (9) gives 137.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && !status_) {
      int st = 0;
      const pid_t r = waitpid(pid_, &st, WNOHANG);
      if (r == pid_)
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      else if (std::chrono::steady_clock::now() >= deadline)
        break;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
  }
  // Waits until the output holds `text`; false when the program ended or `limit` passed first.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (output().find(text) != std::string::npos) return true;
      // When the child has ended, the output is read once more so that text written just before
      // exit still counts as found.
      if (wait(std::chrono::milliseconds(0))) return output().find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  std::string output() const { return read(out_); }
  std::string errors() const { return read(err_); }

 private:
  // A file that cannot be opened reads as an empty string.
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
  int input_ = -1;
  // Empty until wait() reaps the child; after that it keeps the status and waitpid is not called
  // again.
  std::optional<int> status_;
};
