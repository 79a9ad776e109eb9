// The demo program: the app's launch data path, run once (see LaunchDemo).
#include "app/LaunchDemo.h"

int main() { return app::LaunchDemo::run(); }
