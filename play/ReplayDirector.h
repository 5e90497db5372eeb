// ReplayDirector: "Watch again". Every level scene is recorded from its load: the random state
// and the stored keys as they were, the length of every frame, and the player's inputs (the
// pick, Play, the pause panel) at the frames they came. Replaying reloads the scene on a copy of
// those keys, restores the random state and feeds the same frames and inputs back, so the
// reveal happens again exactly as it did; nothing the replay does reaches the player's own
// store, and analytics are silent meanwhile (the setting "replaying").
//
// The opening runs through unseen (many frames per drawn frame) up to the Play press; from
// there the window shows the recorded frames at `speed` (half speed at first). The replay ends
// at the frame the verdict came; Stop gives the player's store back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace pelmora {

class ReplayDirector : public EngineSystem {
  public:
    enum class InputKind { Pick, Play, Pause, Resume };
    struct Input {
        int64_t frame = 0;  ///< frames of the scene done when it came
        InputKind kind = InputKind::Pick;
        std::string target;  ///< the marker's object path, for a pick
    };
    struct Record {
        std::string scene;
        Random random = Random(1);
        Time clock;                 ///< the engine's clock when the scene began building
        double fixedCarry = 0;      ///< and the game time its physics steps still owed
        std::vector<int> appState;  ///< class-wide script state at the load
        int variant = 0;            ///< the level's variant as it was played
        std::vector<PrefsStore::Entry> prefs;
        std::vector<float> frames;  ///< each frame's length, seconds
        std::vector<Input> inputs;
        int64_t playFrame = -1;     ///< frames done when Play was pressed
        int64_t verdictFrame = -1;  ///< frames done once the verdict's frame ran
    };
    /// Frames run per drawn frame while the opening is skipped through.
    static constexpr int kSkimFrames = 240;

    explicit ReplayDirector(Engine& engine) : engine_(engine) {}
    static ReplayDirector& Of(Engine& engine);

    // ---- recording (off while replaying) ----
    void OnSceneUnloaded() override;
    void OnLateFrame(float dt) override;
    /// A player input the replay must repeat, at the current frame.
    void Note(InputKind kind, std::string target = {});
    /// The verdict came in this frame.
    void NoteVerdict();
    const Record& record() const { return record_; }
    /// The last level played to its verdict and can be watched again.
    bool CanReplay() const;

    // ---- replaying ----
    bool replaying() const { return replaying_; }
    /// Reloads the recorded scene on a copy of its stored keys. False (and `error`) when there
    /// is nothing to replay or the scene cannot be loaded.
    bool Start(std::string* error = nullptr);
    /// Runs the next recorded frame, after the inputs due before it. False once the replay has
    /// reached its verdict (nothing runs then).
    bool Advance();
    /// The window's frame: `wallSeconds` of real time, shown at `speed` (the opening skimmed
    /// through). Returns false when not replaying (the caller runs a normal frame).
    bool RunFor(float wallSeconds);
    /// Frames of the replayed scene done.
    int64_t frame() const { return frame_; }
    bool finished() const { return replaying_ && frame_ >= record_.verdictFrame; }
    /// Runs every frame left up to the verdict (the skip button).
    void SkipToVerdict() {
        while (Advance()) {
        }
    }
    /// Ends the replay and gives the player's store back.
    void Stop();

    float speed = 0.5f;  ///< shown game seconds per real second from the Play press on

  private:
    static constexpr size_t kFramesReserved = 60 * 120;  // two minutes at 60 frames a second
    void ApplyInputsDue();

    Engine& engine_;
    Record record_, next_;
    bool recording_ = false;
    bool replaying_ = false;
    int64_t frame_ = 0;                    ///< frames of the current scene done
    size_t input_ = 0;                     ///< next recorded input to apply
    double owed_ = 0;                      ///< recorded seconds the window still owes the replay
    std::unique_ptr<PrefsStore> players_;  ///< the player's own store while replaying
};

}  // namespace pelmora
