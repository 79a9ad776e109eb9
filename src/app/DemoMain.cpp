// The demo program: the app's launch data path, run once (see LaunchDemo).
#include "app/LaunchDemo.h"
#include "data/ProgramEnd.h"
#include "platform/core/Console.h"

int main() {
  const int status = app::LaunchDemo::run();
  // Whatever step it ended at, the store may still be reading its indexes:
  // that reading is stopped and waited for before the exit's destructors run.
  if (!data::ProgramEnd::stopWork()) platform::Console::print("busrider-demo: work threads still running at the end");
  return status;
}
