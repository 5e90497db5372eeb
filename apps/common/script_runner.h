// Input scripts: the simulator's `play` and the window's `--script` read the same commands,
// one a line:
//   wait S                 run S seconds of frame time
//   until COND [max S]     run until COND holds (error after S seconds, 60 by default)
//   tap PATH               tap the active object with that name or path
//   tap-at X Y             tap engine screen pixel (X, Y), bottom-left origin (overlays first)
//   back                   press the Back key for one frame
//   expect-scene NAME      error unless NAME is the active scene
//   pick NAME              tap the choice marker over the character named NAME
//   prefs                  print every stored key
// Conditions: `scene NAME`, `log TEXT`, `active PATH`, `verdict` (the level's verdict is shown).
// Blank lines and lines starting with '#' are skipped. Every command and condition is a row
// of one table (script_runner.cpp), so adding one is adding a row.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace pelmora {

class Engine;

class ScriptRunner {
  public:
    /// `frame` runs one frame of the app (the window also draws in it).
    ScriptRunner(Engine& engine, std::ostream& out, std::function<void()> frame);

    /// Runs every line; stops at the first failing one. Returns true when all succeeded.
    bool Run(std::istream& script);
    /// Runs one line; false with `error` set when it fails.
    bool RunLine(const std::string& line, std::string* error);

    /// Runs frames until `seconds` of frame time have passed.
    void RunSeconds(double seconds);
    Engine& engine() { return engine_; }
    std::ostream& out() { return out_; }
    /// Frame time of one frame, seconds.
    double frameSeconds() const { return 1.0 / 60.0; }

  private:
    Engine& engine_;
    std::ostream& out_;
    std::function<void()> frame_;
    int lineNumber_ = 0;
};

/// Taps the active object at `path` the way a finger would: every component's OnTap. False
/// with `error` when there is no such active object or nothing on it takes taps.
bool TapObject(Engine& engine, const std::string& path, std::string* error);

}  // namespace pelmora
