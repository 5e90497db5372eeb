// DominoLevelManager: the one script of every domino ("Physics") level.
//
// A domino level has no choreography: the scene's 2D physics decides who dies first. The
// script opens the choice on its first frame and, at Play, lets the crane go ("nha" on its
// animator) and retunes the mass, drag or gravity of the few bodies some levels need. The
// bodies are found by their path in the scene ("maps/M7/WheelMain"); a missing one is a
// content error of the scene and its step is skipped. Delayed steps run as routines on this
// component, so they end with the scene.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace pelmora {

class Rigidbody2D;

class DominoLevelManager : public Component {
  public:
    /// The scene's script, set when its object is created.
    static Ref<DominoLevelManager> instance;

    /// Levels 1 to kLevels have a release; any other number does nothing.
    static constexpr int kLevels = 40;
    /// Seconds after the crane's release of the late steps of levels 25 and 26.
    static constexpr float kLateStep = 3;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Runs level `level`'s release (once per Play).
    void LevelScript(int level);

  private:
    /// Fires "nha" on the scene's crane (Cranes.instance).
    void ReleaseCrane();
    /// Fires "nha" on every object tagged "crane", all in this frame.
    void ReleaseTaggedCranes();
    /// The 2D body at scene path `path`; nullptr (with an error line) when missing.
    Rigidbody2D* Body(std::string_view path);
    /// Levels 25 and 26, 3 s after the release.
    Routine LateStep(int level);
};

}  // namespace pelmora
