/*
 * Records a level while it is played and runs it again from the same starting state. Data gathers
 * in next_ and is copied to record_ only at a verdict, so an abandoned level does not replace the
 * last watchable one. Start swaps in a copy of the stored keys and reloads the scene, which brings
 * control to OnSceneUnloaded to restore the rest. RunFor then paces Advance until the verdict, and
 * Stop must follow to return the player's store.
 */
#include "play/ReplayDirector.h"

#include <algorithm>

#include "play/ChooseEnamy.h"
#include "play/LevelScriptTable.h"
#include "play/Managerlv.h"
#include "play/Uimanager.h"

namespace pelmora {

// Created on first use and owned by the engine from then on.
ReplayDirector& ReplayDirector::Of(Engine& engine) {
    if (auto* d = engine.GetSystem<ReplayDirector>()) return *d;
    return *engine.AddSystem(std::make_unique<ReplayDirector>(engine));
}

// A scene is about to be built: a new recording starts from the state it is built in.
void ReplayDirector::OnSceneUnloaded() {
    // Recording and replay both count from this point, so recorded frame numbers mean the same in
    // each.
    frame_ = 0;
    if (replaying_) {
        engine_.random() = record_.random;
        engine_.time() = record_.clock;
        engine_.SetFixedCarry(record_.fixedCarry);
        LevelScripts().RestoreAppState(record_.appState);
        return;
    }
    next_ = Record{};
    next_.random = engine_.random();
    next_.clock = engine_.time();
    next_.fixedCarry = engine_.fixedCarry();
    next_.appState = LevelScripts().SaveAppState();
    // Taken before the scene is built, so the Count_lv step in Managerlv::Awake repeats from the
    // same value on the copy.
    next_.prefs = engine_.prefs().Entries();
    // Room for the frames of a long level up front, so recording them does not allocate.
    next_.frames.reserve(kFramesReserved);
    recording_ = true;
}

void ReplayDirector::OnLateFrame(float) {
    ++frame_;
    if (recording_) {
        next_.frames.push_back(engine_.time().unscaledDeltaTime);
        // The name is read after the first frame, since the new scene is not yet built when
        // recording starts.
        if (next_.scene.empty()) next_.scene = engine_.activeSceneName();
    }
}

void ReplayDirector::Note(InputKind kind, std::string target) {
    if (!recording_) return;
    // Only the first Play press fixes the frame and the variant; later presses are still logged as
    // inputs.
    if (kind == InputKind::Play && next_.playFrame < 0) {
        next_.playFrame = frame_;
        if (Managerlv* m = Managerlv::instance.get()) next_.variant = m->scriptsts;
    }
    next_.inputs.push_back({frame_, kind, std::move(target)});
}

void ReplayDirector::NoteVerdict() {
    if (!recording_ || next_.playFrame < 0) return;
    // With 300 frames done this gives 301, while frames holds 300 lengths. CanReplay allows for
    // that one missing length, and Advance runs the last frame at 1/60 s.
    next_.verdictFrame = frame_ + 1;  // the verdict's own frame is still running
    record_ = next_;
    recording_ = false;
}

bool ReplayDirector::CanReplay() const {
    return !record_.scene.empty() && record_.playFrame >= 0 &&
           record_.verdictFrame > record_.playFrame &&
           int64_t(record_.frames.size()) + 1 >= record_.verdictFrame;
}

bool ReplayDirector::Start(std::string* error) {
    if (replaying_) return true;
    if (!CanReplay()) {
        if (error) *error = "nothing to watch again";
        return false;
    }
    // The keys as they were when the level was loaded, on a store that never reaches the disk.
    auto copy = PrefsStore::InMemory();
    for (const PrefsStore::Entry& e : record_.prefs) {
        switch (e.kind) {
            case PrefsStore::Entry::Kind::Int:
                copy->SetInt(e.key, e.i);
                break;
            case PrefsStore::Entry::Kind::Float:
                copy->SetFloat(e.key, e.f);
                break;
            case PrefsStore::Entry::Kind::String:
                copy->SetString(e.key, e.s);
                break;
        }
    }
    players_ = engine_.SwapPrefs(std::move(copy));
    // Must be set before the load, because OnSceneUnloaded uses it to choose between restoring and
    // starting a new recording.
    replaying_ = true;
    engine_.settings().SetJson("replaying", true);
    input_ = 0;
    owed_ = 0;
    std::string why;
    if (!engine_.LoadSceneNow(record_.scene, &why)) {
        Stop();
        if (error) *error = why;
        return false;
    }
    // The variant as it was played (drawn again the same, or set from outside after loading).
    if (Managerlv* m = Managerlv::instance.get()) m->scriptsts = record_.variant;
    return true;
}

void ReplayDirector::ApplyInputsDue() {
    // An input noted after 12 frames is applied before the 13th. The index moves on before the
    // input is handled, so a pick whose object is not found is skipped, not retried.
    while (input_ < record_.inputs.size() && record_.inputs[input_].frame <= frame_) {
        const Input& in = record_.inputs[input_++];
        Uimanager* ui = Uimanager::instance.get();
        switch (in.kind) {
            case InputKind::Pick:
                if (GameObject* o = engine_.Find(in.target))
                    if (auto* marker = o->GetComponent<ChooseEnamy>()) marker->OnMouseChoose();
                break;
            case InputKind::Play:
                if (ui) ui->OnClickStart();
                break;
            case InputKind::Pause:
            case InputKind::Resume:
                if (ui) ui->OnOpenMainmenuPanel(in.kind == InputKind::Pause);
                break;
        }
    }
}

bool ReplayDirector::Advance() {
    if (!replaying_ || frame_ >= record_.verdictFrame) return false;
    ApplyInputsDue();
    const size_t i = size_t(frame_);
    // frame_ moves on in OnLateFrame as this frame runs, which is what ends the loops that call
    // Advance.
    engine_.Frame(i < record_.frames.size() ? record_.frames[i] : 1.0f / 60.0f);
    return true;
}

bool ReplayDirector::RunFor(float wallSeconds) {
    if (!replaying_) return false;
    if (finished()) return true;  // held at the verdict until the player leaves
    if (frame_ < record_.playFrame) {
        // With Play at frame 500, three calls run 240, 240 and 20 frames. No real time is owed for
        // them.
        for (int n = 0; n < kSkimFrames && frame_ < record_.playFrame; ++n) Advance();
        return true;
    }
    // At speed 0.5 a window frame of 1/60 s adds 1/120 s, so a recorded 1/60 s frame runs on about
    // every second call. The remainder carries over.
    owed_ += double(wallSeconds) * double(std::clamp(speed, 0.05f, 4.0f));
    while (!finished()) {
        const size_t i = size_t(frame_);
        const double next = i < record_.frames.size() ? record_.frames[i] : 1.0 / 60.0;
        if (owed_ < next) break;
        owed_ -= next;
        Advance();
    }
    return true;
}

// A second call does nothing. The scene is not reloaded here; only the flag, the setting and the
// store change back.
void ReplayDirector::Stop() {
    if (!replaying_) return;
    replaying_ = false;
    engine_.settings().SetJson("replaying", false);
    if (players_) engine_.SwapPrefs(std::move(players_));
}

}  // namespace pelmora
