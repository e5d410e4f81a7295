// A headless run of the whole main program's state: the shared headless run
// and an Application on its console, for tests of the menus and the main loop.
#pragma once

#include "shell/application.h"
#include "tests/support/headless_run.h"

namespace testing_support {

struct ApplicationRun : HeadlessRun {
  tresovia::Application app{con};
};

}  // namespace testing_support
