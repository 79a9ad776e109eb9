// Kill -9 during a stop-table update: a child process runs the update and is
// killed with SIGKILL before, at points inside and after its write
// transaction. Every time the store must open without damage, pass SQLite's
// integrity check and hold either the whole old stop table or the whole new
// one, with their line tables and versions.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "DataTest.h"
#include "StubServer.h"
#include "data/CityManager.h"
#include "platform/core/AppFolders.h"
#include "platform/sql/Statement.h"

extern char** environ;

namespace fs = std::filesystem;
using data::CityManager;

namespace {
// The whole file; empty when it cannot be read.
std::string readFile(const fs::path& p) { return platform::AppFolders::readFile(p).value_or(""); }

// What a reader can tell of the stored city.
struct Snapshot {
  int64_t stops = 0, lines = 0, renamed = 0;
  std::string version;
  bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Snapshot& s) {
  return o << "{stops " << s.stops << ", lines " << s.lines << ", renamed " << s.renamed << ", version '" << s.version
           << "'}";
}

// The child's answer: "stopped <k>" or "done <n> ...".
struct ChildRun {
  std::string said;
  int status = 0;
};
}  // namespace

class CrashConsistencyTest : public testsupport::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    const std::string stops = readFile(testsupport::sharedDataDir() / "staten-island-stops.json");
    // The newer table: every stop renamed, the last hundred gone.
    auto doc = nlohmann::json::parse(stops);
    auto& list = doc["list"];
    for (auto& s : list) s["ZDNAME"] = s["ZDNAME"].get<std::string>() + " 新";
    list.erase(list.end() - 100, list.end());
    newStops_ = doc.dump();

    server_.reply(kStops, stops);
    server_.reply(kVersion, R"({"versionNumber":"1"})");
    data::ConstData::setQueryUrl(server_.url("/tolmschedule/PhoneQueryAction"));
    ASSERT_TRUE(CityManager::getInstance()->updateCityServer(false));
    old_ = snapshot();
    ASSERT_EQ(old_, (Snapshot{4585, 113, 0, "1"}));
    CityManager::resetInstance();  // the child has the file to itself
    pristine_ = home_ / "pristine.sqlite3";
    fs::copy_file(dbFile(), pristine_);

    server_.reply(kStops, newStops_);
    server_.reply(kVersion, R"({"versionNumber":"2"})");
  }

  static fs::path dbFile() { return data::DBHelper::getDBPath(); }

  Snapshot snapshot() {
    auto db = CityManager::getInstance()->getDBHelper()->getDB();
    Snapshot s;
    auto st = db->prepare(
        "SELECT (SELECT count(*) FROM ZD_XX), (SELECT count(*) FROM line_info), "
        "(SELECT count(*) FROM ZD_XX WHERE zdname LIKE '% 新'), "
        "(SELECT group_concat(ver) FROM ZD_Ver)");
    if (st.step()) s = Snapshot{st.int64(0), st.int64(1), st.int64(2), st.text(3)};
    return s;
  }

  // Puts the old store back and runs the child to `point`; a stopped child
  // is killed there.
  ChildRun run(long point) {
    fs::remove(dbFile().string() + "-journal");
    fs::copy_file(pristine_, dbFile(), fs::copy_options::overwrite_existing);
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string home = home_.string(), url = server_.url("/tolmschedule/PhoneQueryAction"),
                      at = std::to_string(point);
    std::string program = CRASH_CHILD;
    char* argv[] = {program.data(), const_cast<char*>(home.c_str()), const_cast<char*>(url.c_str()),
                    const_cast<char*>(at.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ChildRun result;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << program;
      close(out[0]);
      return result;
    }
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') result.said += c;
    if (result.said.rfind("stopped", 0) == 0) kill(pid, SIGKILL);
    close(out[0]);
    waitpid(pid, &result.status, 0);
    return result;
  }

  // Opens the store as the next launch does and tells what it holds.
  Snapshot reopen() {
    CityManager::resetInstance();
    console_->clear();
    auto db = CityManager::getInstance()->getDBHelper()->getDB();
    for (const auto& l : console_->lines()) ADD_FAILURE() << "on opening: " << l;
    EXPECT_TRUE(db->quickCheck());
    auto s = snapshot();
    CityManager::resetInstance();
    return s;
  }

  static constexpr const char* kStops = "/tolmschedule/PhoneQueryAction!getZDXX.shtml";
  static constexpr const char* kVersion = "/tolmschedule/PhoneQueryAction!getVersion.shtml";
  StubServer server_;
  std::string newStops_;
  Snapshot old_;
  fs::path pristine_;
};

TEST_F(CrashConsistencyTest, AKilledUpdateLeavesTheWholeOldOrTheWholeNewTable) {
  // A run to the end counts the file operations of one update.
  const ChildRun whole = run(-1);
  ASSERT_EQ(whole.said.rfind("done ", 0), 0u) << whole.said;
  const long operations = std::stol(whole.said.substr(5));
  ASSERT_GT(operations, 10);
  const Snapshot fresh = reopen();
  EXPECT_EQ(fresh.stops, 4485);
  EXPECT_EQ(fresh.renamed, 4485);
  EXPECT_EQ(fresh.version, "2");
  EXPECT_GT(fresh.lines, 100);
  EXPECT_NE(fresh, old_);

  struct Point {
    const char* where;
    long at;
    std::optional<Snapshot> expected;  // absent: either one
  };
  std::vector<Point> points = {{"before the first write", 1, old_}, {"after the update returned", 0, fresh}};
  for (int i = 1; i < 8; ++i) points.push_back({"inside the transaction", operations * i / 8, std::nullopt});
  points.push_back({"at the last operation", operations, std::nullopt});

  int sawOld = 0, sawNew = 0;
  for (const auto& p : points) {
    SCOPED_TRACE(std::string(p.where) + ", operation " + std::to_string(p.at) + " of " + std::to_string(operations));
    const ChildRun r = run(p.at);
    EXPECT_EQ(r.said, "stopped " + std::to_string(p.at));
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL);
    const Snapshot s = reopen();
    EXPECT_TRUE(s == old_ || s == fresh) << s;
    if (p.expected) {
      EXPECT_EQ(s, *p.expected);
    }
    sawOld += s == old_;
    sawNew += s == fresh;
    std::printf("killed %s (operation %ld of %ld): %s table\n", p.where, p.at, operations,
                s == old_    ? "old"
                : s == fresh ? "new"
                             : "MIXED");
  }
  EXPECT_GT(sawOld, 1) << "kills before the commit keep the old table";
  EXPECT_GT(sawNew, 0);
  RecordProperty("operations", static_cast<int>(operations));
  RecordProperty("kills", static_cast<int>(points.size()));
}
