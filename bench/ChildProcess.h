#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "data/ProgramEnd.h"

extern char** environ;

namespace bench {

// Runs this benchmark program again with `argv` (argv[0] first, a null
// pointer last) and gives what it printed on its standard output; absent when
// it could not start or did not exit with 0. A measurement that must not see
// the memory or caches of earlier benchmarks runs in such a child.
inline std::optional<std::string> runChild(char* argv[]) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// The status a measuring child ends with, given what its measurement
// returned: its work threads are stopped and waited for first (the store may
// still be reading its indexes), and a child that cannot end them fails.
inline int endChild(int status) { return data::ProgramEnd::stopWork() ? status : 1; }

}  // namespace bench
