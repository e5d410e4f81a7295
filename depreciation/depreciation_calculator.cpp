// The fixed-asset depreciation calculator dialogue.
#include "shell/application.h"

namespace tresovia {

void Application::depreciationCalculator() {
  ActionFrame(con, colours);
}

}  // namespace tresovia
