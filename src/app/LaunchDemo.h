#pragma once

namespace app {

// The launch data path of the app, run once against the city's servers (in
// development: the local bus-data server), printing on the console what a
// rider would see: the city, the stored stop table, the stops of one line in
// travel order and its live buses placed between their stops.
//
// Runs on the calling thread, which it blocks while the requests run; uses
// the process's city manager. Nothing it reads from the store or a server is
// trusted to be there: a missing city, an empty line table, a line without
// stops or a bus outside its line gives a line of text, never a crash.
class LaunchDemo {
 public:
  // 0 when the whole path ran; 1 when a step left nothing to show.
  static int run();
};

}  // namespace app
