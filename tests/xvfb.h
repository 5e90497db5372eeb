// How window tests start the game under a virtual X server.
#pragma once

#include <string>

// One window test at a time: `xvfb-run -a` picks a free display by looking for lock files, and
// two runs started together (ctest -j) can pick the same display and fail to start.
// The game runs under `timeout`, inside xvfb-run: a run that hangs is ended while xvfb-run
// still stands to stop its X server and let go of the lock. A test killed from outside
// would leave the server holding the lock and stall every window test after it.
inline const std::string kXvfbRun =
    "flock /tmp/pelmora-xvfb.lock xvfb-run -a -s '-screen 0 640x1024x24' timeout -k 5 180 ";
