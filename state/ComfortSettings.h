// ComfortSettings: the options panel's comfort switches, kept as stored keys and handed to the
// engine's settings, where the drawing, the taps, the camera and the markers read them:
//   "reducedMotion" (bool)  no camera shake, no pulsing markers, explosions drawn steady;
//   "clearMarkers"  (bool)  each choice marker shows its candidate's number and shape;
//   "minTapDp"      (float) the least side of a control's tap area, 48 dp when big targets
//                           are on, 0 otherwise.
// The random draws of a shake are made whatever the switch says, so a level plays out the same
// with the motion reduced.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class ComfortSettings {
  public:
    enum class Option { ReducedMotion, ClearMarkers, BigTargets };
    static constexpr float kBigTargetDp = 48;

    /// Whether `option` is on (its stored key is 1).
    static bool IsOn(Engine& engine, Option option);
    /// Turns `option` on or off, stores it (false when the write failed) and applies it.
    static bool Set(Engine& engine, Option option, bool on);
    /// Copies the stored switches into the engine's settings (at start and after each change);
    /// a switch never stored leaves its setting as the command line gave it.
    static void Apply(Engine& engine);
    /// What the drawing and the stage obey: the settings as Apply left them.
    static bool ReducedMotion(Engine& engine);
    static bool ClearMarkers(Engine& engine);
};

}  // namespace pelmora
