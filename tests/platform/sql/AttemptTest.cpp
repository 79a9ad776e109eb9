/*
 * Checks the attempt and attemptRun wrappers. On success, attempt passes the lambda's value
 * through, attemptRun returns true, and nothing is written to the console. When the lambda throws,
 * attempt returns an empty or zero value and attemptRun returns false. Each failure writes one
 * console line that begins with the given name.
 */
#include "platform/sql/Attempt.h"

#include "AppTest.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Statement.h"

namespace {
using platform::sql::attempt;
using platform::sql::attemptRun;

class AttemptTest : public testsupport::AppTest {};

TEST_F(AttemptTest, SuccessPassesTheResultThrough) {
  EXPECT_EQ(attempt("count", [] { return std::vector<int>{1, 2}; }), (std::vector<int>{1, 2}));
  EXPECT_TRUE(attemptRun("noop", [] {}));
  EXPECT_TRUE(console_->lines().empty());
}

TEST_F(AttemptTest, AFailureGivesTheEmptyResultAndOneLine) {
  auto db = platform::sql::Connection::openInMemory();
  auto rows = attempt("readThings", [&] {
    std::vector<std::string> out;
    auto st = db->prepare("SELECT * FROM missing");
    while (st.step()) out.push_back(st.text(0));
    return out;
  });
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(attemptRun("writeThings", [&] { db->exec("INSERT INTO missing VALUES (1)"); }));
  // An int thrown instead of an exception object gives the bare line "number failed" with no colon
  // or detail, and the int64_t result falls back to 0.
  EXPECT_EQ(attempt("number", []() -> int64_t { throw 1; }), 0);
  auto lines = console_->lines();
  ASSERT_EQ(lines.size(), 3u);
  // rfind with position 0 only matches at the start, so this checks that the line begins with the
  // prefix.
  EXPECT_EQ(lines[0].rfind("readThings failed: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("writeThings failed: ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "number failed");
}

}  // namespace
