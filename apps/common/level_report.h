// The level report: plays level scenes headless, the way a player would, and tells what
// happened in each.
//
// For every selected level a fresh engine (fresh stored keys and data folder) gets the level
// catalogue of the boot flow, the mode is set and the level scene loaded. The opening runs
// until the choice opens (marker taps accepted and every marker introduced), the first
// candidate's marker is tapped, Play is pressed, and frames run until the verdict is shown or
// `maxSeconds` of game time have passed since Play. Frames are a fixed 1/60 s, so two runs
// with the same seed and content give the same state hash bit for bit.
//
// Domino levels also count the bodies set moving between Play and the first death (a real
// chain moves many), and with `jitter` replay each level with every body's start nudged by a
// millimetre and its mass by a percent: a fair level keeps its first death.
//
// Levels whose scene is not in the content are skipped in a whole-mode selection; asking for
// one level by number is an error when no selected mode has its scene. Troll levels are played once
// per variant unless a variant is given.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/common/app.h"
#include "state/ModChose.h"

namespace pelmora {

class Engine;
class PictureSet;

struct LevelReportOptions {
    AppOptions app;                  ///< content folder, seed, settings; dataDir empty: fresh
    std::optional<ModChose> mode;    ///< empty: every mode
    int level = 0;                   ///< 0: every level of the mode(s) whose scene exists
    int variant = 0;                 ///< 0: the variant Managerlv draws (troll: each one)
    double maxSeconds = 120;         ///< game seconds from Play before giving up
    double maxOpeningSeconds = 120;  ///< game seconds from load for the choice to open
    /// The candidate whose marker is tapped: empty for the first, "all" for one run per
    /// candidate (the report then fails a level whose winning picks are not exactly the
    /// candidate who died first), else the character of that name.
    std::string pick;
    /// Checks what the player sees (apps/common/view_check.h); its failures fail the level.
    bool viewCheck = true;
    /// Watches each run again ("Watch again") and fails it unless the replay ends at the
    /// verdict in the very state the run did (`--replay`).
    bool replay = false;
    /// Domino levels: this many more runs of each level, every 2D body's start position moved
    /// by up to kJitterMetres along x and y and its mass scaled by up to kJitterMass; the
    /// level fails unless every run keeps the first death.
    int jitter = 0;
    /// Runs played at once, each in a process of its own forked from the report (which plays
    /// none itself); 1 plays them one after another in this process.
    int jobs = 1;
    /// The pictures every run's view check reads; null: each run loads its own.
    std::shared_ptr<const PictureSet> pictures;
};

/// Largest start-position jitter along each axis, units (1 mm).
inline constexpr float kJitterMetres = 0.001f;
/// Largest relative mass jitter (1 %).
inline constexpr float kJitterMass = 0.01f;
/// A body counts as set moving once it is this far from where it stood at Play, units...
inline constexpr float kMovedMetres = 0.05f;
/// ... or has turned this many degrees.
inline constexpr float kMovedDegrees = 3.0f;

/// What one level run did.
struct LevelResult {
    std::string scene;  ///< "StoryLv1"
    ModChose mode = ModChose::story;
    int level = 0;
    int variant = 0;                      ///< Managerlv::scriptsts as played
    std::vector<std::string> candidates;  ///< characters with markers, in marker order
    std::string picked;                   ///< the character whose marker was tapped
    std::string death;                    ///< first registered death; empty: none
    double deathSeconds = -1;             ///< game seconds from Play to that death; -1: none
    bool verdictShown = false;
    bool verdict = false;             ///< the verdict (pick == death), once shown
    uint64_t hash = 0;                ///< FNV-1a of every transform and 2D body, final frame
    uint64_t replayHash = 0;          ///< the stage's hash after watching again (`replay`)
    std::vector<std::string> errors;  ///< error lines of the log and of the run itself
    bool viewChecked = false;         ///< the view check ran
    std::vector<std::string> view;    ///< view check failures: level, frame, object, rule
    /// Domino levels: dynamic 2D bodies (characters aside) set moving between Play and the
    /// first death; -1 where not counted.
    int bodiesMoving = -1;
    int jitterRuns = 0;  ///< jittered reruns played
    int jitterKept = 0;  ///< of those, the runs whose first death was this run's

    /// True when the level showed its verdict, logged no error and passed the view check.
    bool ok() const {
        return verdictShown && errors.empty() && view.empty() && jitterKept == jitterRuns;
    }
};

struct LevelReport {
    std::vector<LevelResult> levels;
    std::vector<std::string> errors;  ///< selection errors (a requested scene is missing)
    double gameSeconds = 0;           ///< game time played over all runs
    double wallSeconds = 0;           ///< wall time the whole report took
    /// True when every level is ok() and the selection had no error.
    bool ok() const;
};

/// The scene name of (mode, level): "StoryLv3", "TrollLv2", "Level40".
std::string LevelSceneName(ModChose mode, int level);
/// The mode's name in the report and on the command line ("story", "troll", "domino").
const char* ModeName(ModChose mode);
/// The mode named `name`; empty for an unknown name.
std::optional<ModChose> ParseModeName(const std::string& name);
/// The variants a level of `mode` is played with when none is given: each variant of the
/// level table's draw when the level's call takes it, else {0} (play the drawn one).
std::vector<int> ReportVariants(ModChose mode, int level);

/// The level numbers of `mode` whose scenes are in `contentDir` (empty: the default content),
/// ascending.
std::vector<int> ExistingLevels(const std::string& contentDir, ModChose mode);

/// Plays one level; `variant` 0 keeps the one Managerlv draws; `pick` names the candidate to
/// tap (empty: the first). Adds the game seconds played to `gameSeconds` when given. A
/// `jitterSeed` other than 0 jitters every 2D body's start position and mass once the scene
/// is loaded (deterministically from that seed; see LevelReportOptions::jitter).
LevelResult PlayLevel(const LevelReportOptions& options, ModChose mode, int level, int variant,
                      const std::string& pick = "", double* gameSeconds = nullptr,
                      uint64_t jitterSeed = 0);
/// Moves every active 2D body of the scene by up to kJitterMetres along x and y and scales
/// its mass by up to kJitterMass, drawn from `seed`.
void JitterBodies(Engine& engine, uint64_t seed);
/// The first-play tutorial's scene.
inline constexpr const char* kTutorialScene = "Story_How_Play";
/// Plays the tutorial as a first-time player would: its opening until the hand points at a
/// character, a tap on the first marker, Play, and on until its closing panel (its verdict:
/// the pick against the first death), under the same view check as a level.
LevelResult PlayTutorial(const LevelReportOptions& options, double* gameSeconds = nullptr);
/// Plays every selected level.
LevelReport RunLevelReport(const LevelReportOptions& options);

/// FNV-1a (64 bit) over the bits of every object's world position and rotation and each 2D
/// body's velocity, objects in scene order (roots, then children depth first).
uint64_t SceneStateHash(const Engine& engine);
/// The same over the stage only: every root object that is not a screen canvas.
uint64_t StageStateHash(const Engine& engine);

/// One line of the report: plain text, or one JSON object.
std::string FormatLevelResult(const LevelResult& result, bool json);

/// The simulator's `levels` command: prints one line per level to `out` and problems with
/// the arguments to `err`; returns the exit status (0 when every level is ok, 1 otherwise, 2
/// for bad arguments). `flags` are the command's --NAME VALUE pairs without the dashes
/// (mode, level, variant, seed, content, seconds, pick, screen, jitter, jobs (default: one per
/// processor); no-view-check and tutorial without a value; tutorial plays the tutorial alone),
/// `settings` its --setting NAME=VALUE.
int LevelsCommand(const std::map<std::string, std::string>& flags,
                  const std::vector<std::string>& settings, bool json, std::ostream& out,
                  std::ostream& err);

}  // namespace pelmora
