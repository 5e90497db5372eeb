// Waiting on work done off the frame loop (HTTP workers, local servers): frames run until a
// condition holds or a wall-clock budget runs out, yielding a little each frame.
#pragma once

#include <chrono>
#include <thread>

#include "platform/engine.h"

namespace pelmora::testing {

/// Runs frames until `done` holds or `realSeconds` of wall-clock time have passed; the worker
/// thread answers in real time, so each frame also yields a little. False on time-out.
template <class Pred>
bool RunUntil(Engine& engine, Pred done, double realSeconds = 3) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

}  // namespace pelmora::testing
