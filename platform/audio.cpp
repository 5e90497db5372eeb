/*
 * Tracks which sounds are playing without producing any itself. Sources add themselves to the
 * AudioSystem when enabled and leave it when disabled; in between, each late frame moves the
 * playing ones on by unscaled time until their clip ends, where they wrap or stop. Starts and
 * stops are written to a ring of recent events and passed to the backend if one is set. Sources
 * look the system up again on each use and accept that there may be none, in which case their
 * flags still change but nothing is recorded or advanced.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/json_numbers.h"
#include "platform/platform_components.h"

namespace pelmora {

namespace {
constexpr const char* kClipFile = "audio/clips.json";
constexpr float kDefaultClipLength = 1.0f;

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
}  // namespace

// ---- AudioHistory ---------------------------------------------------------------------

AudioHistory::AudioHistory(size_t capacity) : slots_(capacity ? capacity : 1) {
    // Room for the usual clip names and object paths, so that recording while a level runs
    // does not allocate.
    for (AudioEvent& e : slots_) {
        e.clip.reserve(32);
        e.object.reserve(64);
    }
}

// While there is room, first_ is 0 and the next unused slot is handed out. Once full, the oldest
// slot is reused and first_ steps past it: with 3 slots and first_ 0, slot 0 is returned and
// reading order becomes 1, 2, 0. The slot still holds its old entry, so the caller must set all
// its fields.
AudioEvent& AudioHistory::Append() {
    if (size_ < slots_.size()) return slots_[(first_ + size_++) % slots_.size()];
    AudioEvent& slot = slots_[first_];
    first_ = (first_ + 1) % slots_.size();
    return slot;
}

// ---- AudioSystem ----------------------------------------------------------------------

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
    LoadClipLengths();
}

void AudioSystem::LoadClipLengths() {
    // The clip file is optional: without it every clip has the default length until SetClipLength
    // is called.
    if (!engine_.content().Exists(kClipFile)) return;
    std::string err;
    auto doc = engine_.content().Json(kClipFile, &err);
    if (!doc) {
        engine_.log().Error("audio: " + err);
        return;
    }
    auto clips = doc->find("clips");
    if (clips == doc->end() || !clips->is_object()) {
        engine_.log().Error(std::string("audio: ") + kClipFile +
                            ": field 'clips': expected an object");
        return;
    }
    for (auto& [name, seconds] : clips->items()) {
        float length = 0;
        // A bad entry is logged and skipped while the others still load. Zero must not get in,
        // because Advance divides by the length when it wraps a loop.
        if (!JsonFloat(seconds, &length) || length <= 0) {
            engine_.log().Error(std::string("audio: ") + kClipFile + ": field 'clips." + name +
                                "': expected a length in seconds above 0");
            continue;
        }
        clipLengths_[name] = length;
    }
}

void AudioSystem::SetGlobalPause(bool paused) {
    if (paused == globalPause_) return;
    globalPause_ = paused;
    if (backend_) backend_->OnGlobalPause(paused);
}

void AudioSystem::SetListenerVolume(float volume) {
    listenerVolume_ = Clamp01(volume);
    if (!backend_) return;
    // The listener volume is a factor in each source's loudness, so all registered sources are
    // announced again.
    for (AudioSource* s : sources_) backend_->OnVolume(*s, s->EffectiveVolume());
}

float AudioSystem::ClipLength(std::string_view clip) const {
    auto it = clipLengths_.find(clip);
    return it == clipLengths_.end() ? kDefaultClipLength : it->second;
}

void AudioSystem::SetClipLength(std::string clip, float seconds) {
    // The floor keeps the length above zero for the wrap in Advance.
    clipLengths_[std::move(clip)] = std::max(seconds, 0.01f);
}

int AudioSystem::PlayCount(std::string_view clip) const {
    int n = 0;
    // Entries pushed out of the full ring are no longer counted.
    for (auto& e : history_)
        if (e.kind != AudioEvent::Kind::Stop && e.clip == clip) ++n;
    return n;
}

void AudioSystem::SetBackend(AudioBackend* backend) {
    backend_ = backend;
    // A backend set during a global pause was not there for the change, so it is told now.
    if (backend_ && globalPause_) backend_->OnGlobalPause(true);
}

void AudioSystem::OnLateFrame(float) {
    if (globalPause_) return;
    // The frame's own dt parameter is ignored in favour of unscaled time, so slowing the game does
    // not slow its sound.
    float dt = engine_.time().unscaledDeltaTime;
    // A source that ends may run a handler that adds or removes sources: walk a copy.
    // Only a playing source moves on (and looks up its clip's length).
    // Until a handler changes the list every source on the copy is still on it, so the search
    // is needed only after a change.
    auto list = sourcesWalked_.Borrow();
    list->assign(sources_.begin(), sources_.end());
    const uint64_t edits = sourceEdits_;
    for (AudioSource* s : *list) {
        // After a change a pointer on the copy may belong to a source that is gone, so its address
        // is looked up before it is dereferenced.
        if (sourceEdits_ != edits &&
            std::find(sources_.begin(), sources_.end(), s) == sources_.end())
            continue;
        if (s->isPlaying()) s->Advance(dt, ClipLength(s->clip));
    }
}

void AudioSystem::Register(AudioSource& source) {
    // A source listed twice would advance twice per frame.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
        ++sourceEdits_;
    }
}

void AudioSystem::Unregister(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
    // This counts even when nothing was erased, which costs the walk in OnLateFrame only some
    // needless searches.
    ++sourceEdits_;
}

// The clip is passed separately because a one-shot's name differs from the source's own clip.
void AudioSystem::Record(AudioEvent::Kind kind, const AudioSource& source,
                         const std::string& clip) {
    AudioEvent& e = history_.Append();
    e.kind = kind;
    e.clip = clip;
    source.gameObject().PathInto(e.object);
    e.time = engine_.time().unscaledTime;
}

AudioSystem* AudioOf(Engine& engine) {
    return engine.GetSystem<AudioSystem>();
}

// ---- AudioSource ----------------------------------------------------------------------

void AudioSource::Fields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("volume", volume_);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("pitch", pitch);
    v.Field("mute", mute_);
}

// Writes volume_ directly, so no OnVolume call goes out. A pitch above zero keeps the play
// position moving forward.
void AudioSource::Awake() {
    volume_ = Clamp01(volume_);
    pitch = std::clamp(pitch, 0.1f, 3.0f);
}

AudioSystem* AudioSource::system() const {
    return AudioOf(engine());
}

void AudioSource::OnEnable() {
    if (auto* s = system()) s->Register(*this);
    registered_ = true;
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // A disabled or hidden source falls silent, as a muted speaker would not.
    if (playing_) Stop();
    if (auto* s = system()) s->Unregister(*this);
    registered_ = false;
}

void AudioSource::Play() {
    if (clip.empty()) return;
    // Playing needs the source to be awake and on an active object.
    if (!isActiveAndEnabled()) return;
    // State is set before the backend is called, so it sees a playing source at time 0. A restart
    // adds a second Play entry with no Stop between.
    playing_ = true;
    paused_ = false;
    time_ = 0;
    if (auto* s = system()) {
        s->Record(AudioEvent::Kind::Play, *this, clip);
        if (s->backend()) s->backend()->OnPlay(*this, clip, false);
    }
}

void AudioSource::Stop() {
    // Stopping an idle source rewinds it but records nothing. A paused source still has playing_
    // set, so its stop does count.
    bool was = playing_;
    playing_ = false;
    paused_ = false;
    time_ = 0;
    if (!was) return;
    if (auto* s = system()) {
        s->Record(AudioEvent::Kind::Stop, *this, clip);
        if (s->backend()) s->backend()->OnStop(*this);
    }
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    // playing_ stays true, which is how UnPause tells a held source from a stopped one. Pauses do
    // not enter the history.
    paused_ = true;
    if (auto* s = system(); s && s->backend()) s->backend()->OnPause(*this, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (auto* s = system(); s && s->backend()) s->backend()->OnPause(*this, false);
}

void AudioSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
    if (oneShotClip.empty() || !isActiveAndEnabled()) return;
    (void)volumeScale;  // the backend reads the source's volume; headless there is nothing to scale
    if (auto* s = system()) {
        // playing_ and time_ stay as they are, and no Stop entry follows because the end of a
        // one-shot is not tracked.
        s->Record(AudioEvent::Kind::OneShot, *this, oneShotClip);
        if (s->backend()) s->backend()->OnPlay(*this, oneShotClip, true);
    }
}

void AudioSource::SetVolume(float v) {
    v = Clamp01(v);
    // Compared after clamping, so asking for 1.5 at full volume notifies nobody.
    if (v == volume_) return;
    volume_ = v;
    NotifyVolume();
}

void AudioSource::SetMute(bool m) {
    if (m == mute_) return;
    mute_ = m;
    NotifyVolume();
}

void AudioSource::NotifyVolume() {
    if (auto* s = system(); s && s->backend() && registered_)
        s->backend()->OnVolume(*this, EffectiveVolume());
}

float AudioSource::EffectiveVolume() const {
    if (mute_) return 0;
    auto* s = system();
    return volume_ * (s ? s->listenerVolume() : 1.0f);
}

void AudioSource::GetSpectrumData(float* samples, int n) const {
    if (!samples || n <= 0) return;
    auto* s = system();
    // isPlaying() stays true under the global pause, so that is checked separately.
    bool audible = isPlaying() && !(s && s->IsGlobalPaused());
    float level = audible ? EffectiveVolume() : 0;
    if (level <= 0) {
        std::fill(samples, samples + n, 0.0f);
        return;
    }
    // A falling curve (most energy in the low bands) with a ripple that moves with the play
    // position; the clip name shifts the ripple so different clips look different.
    unsigned seed = 2166136261u;
    for (char c : clip) seed = (seed ^ unsigned(char(c))) * 16777619u;
    // The remainder gives a phase from 0 to 6.27, just under one full turn of the sine.
    float phase = float(seed % 628) / 100.0f;
    for (int i = 0; i < n; ++i) {
        // Band 0 gets 0.25 and band 20 half of that. The ripple ranges from 0.2 to 1, so no sample
        // exceeds a quarter of the level.
        float fall = 0.25f / (1.0f + 0.05f * float(i));
        float ripple = 0.6f + 0.4f * std::sin(time_ * 7.0f + float(i) * 0.37f + phase);
        samples[i] = Clamp01(level * fall * ripple);
    }
}

void AudioSource::Advance(float dt, float clipLength) {
    if (!playing_ || paused_) return;
    time_ += dt * pitch;
    if (time_ < clipLength) return;
    if (loop) {
        // Keeps the overshoot so loops do not drift: 2.6 seconds into a 2.5 second clip becomes
        // 0.1. A wrap is neither recorded nor reported.
        time_ = std::fmod(time_, clipLength);
    } else {
        // Ending through Stop gives a finished clip the same history entry and backend call as a
        // manual stop.
        Stop();
    }
}

// ---- registration -----------------------------------------------------------------

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Add<AudioSource>("AudioSource");
}

// Until this runs AudioOf finds no system. The constructor reads the clip file at once, so the
// engine's content must be ready.
void InstallAudio(Engine& engine) {
    engine.AddSystem(std::make_unique<AudioSystem>(engine));
}

}  // namespace pelmora
