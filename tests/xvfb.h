// How window tests start the game under a virtual X server.
#pragma once

#include <string>

// One window test at a time: `xvfb-run -a` picks a free display by looking for lock files, and
// two runs started together (ctest -j) can pick the same display and fail to start.
inline const std::string kXvfbRun =
    "flock /tmp/pelmora-xvfb.lock xvfb-run -a -s '-screen 0 640x1024x24' ";
