// The end of a run that a failure without a report of its own stops: one
// line naming the program and the failure, and the status 70 the exit
// statuses give an internal error.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "console/program_start.h"

namespace {

TEST(InternalError, OneLineNamesTheProgramAndTheFailureAndTheStatusIs70) {
  for (const char* program : {"tresovia", "tresovia_init", "tresovia_export"}) {
    std::ostringstream err;
    const int status =
        console::endWithInternalError(program, std::logic_error("état impossible"), err);
    EXPECT_EQ(status, 70) << program;
    EXPECT_EQ(err.str(), std::string(program) + " : erreur interne : état impossible\n");
  }
}

}  // namespace
