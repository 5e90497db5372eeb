// Audio sources and the audio system.
//
// An AudioSource plays one named clip at a time (plus fire-and-forget one-shots). Headless
// runs make no sound: sources keep their state, their play time advances with real frame
// time (audio ignores the game's time scale), and a clip that does not loop stops after its
// length. Clip lengths come from content/audio/clips.json ({"clips": {"win": 2.5, ...}});
// unknown clips last 1 second.
//
// The AudioSystem holds the global pause (the sound switch), the listener volume, a bounded
// history of what played (tests and the front end read it) and an optional AudioBackend: the
// window app's mixer, told of every play, stop, pause and volume change. Nothing is logged.
//
// While the global pause is on, sources keep their playing state but neither advance nor
// sound; a source started during the pause waits silently at time 0 until it is lifted.
#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/scratch.h"

namespace pelmora {

class AudioSource;

/// The front end's mixer. Calls arrive on the frame loop thread.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    /// `source` starts `clip` from the beginning (`oneShot`: an overlapping one-shot).
    virtual void OnPlay(const AudioSource& source, const std::string& clip, bool oneShot) = 0;
    /// `source` stopped (by a call, at the end of its clip, or when disabled).
    virtual void OnStop(const AudioSource& source) = 0;
    /// `source` paused (true) or resumed (false) by itself.
    virtual void OnPause(const AudioSource&, bool /*paused*/) {}
    /// The loudness of `source` changed: 0..1, volume x listener volume, 0 when muted.
    virtual void OnVolume(const AudioSource& source, float volume) = 0;
    /// Every source paused or resumed together.
    virtual void OnGlobalPause(bool /*paused*/) {}
};

/// One entry of the play history.
struct AudioEvent {
    enum class Kind { Play, OneShot, Stop };
    Kind kind = Kind::Play;
    std::string clip;
    std::string object;  ///< path of the source's object
    double time = 0;     ///< real seconds since start
};

/// The last `capacity` entries of the play history, oldest first. Its slots are made once and
/// reused: recording into a full history drops the oldest entry and costs no allocation while
/// the names fit the strings of the slot it reuses.
class AudioHistory {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AudioEvent;
        using difference_type = std::ptrdiff_t;
        using pointer = const AudioEvent*;
        using reference = const AudioEvent&;
        const_iterator(const AudioHistory* h, size_t i) : h_(h), i_(i) {}
        reference operator*() const { return (*h_)[i_]; }
        pointer operator->() const { return &(*h_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

      private:
        const AudioHistory* h_;
        size_t i_;
    };

    explicit AudioHistory(size_t capacity);
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    /// Entry `i`, 0 the oldest.
    const AudioEvent& operator[](size_t i) const { return slots_[(first_ + i) % slots_.size()]; }
    const AudioEvent& front() const { return (*this)[0]; }
    const AudioEvent& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    void clear() { first_ = size_ = 0; }
    /// The slot of a new newest entry (the oldest one's when full), to be filled in.
    AudioEvent& Append();

  private:
    std::vector<AudioEvent> slots_;
    size_t first_ = 0, size_ = 0;
};

/// The audio of a run: global pause, listener volume, clip lengths, history, backend.
class AudioSystem : public EngineSystem {
  public:
    /// Most recent entries kept in History().
    static constexpr size_t kHistoryLimit = 256;

    explicit AudioSystem(Engine& engine);

    /// Pauses (true) or resumes (false) every source at once.
    void SetGlobalPause(bool paused);
    bool IsGlobalPaused() const { return globalPause_; }
    /// Master volume 0..1 (clamped).
    void SetListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }

    /// Length of `clip` in seconds (1 when unknown).
    float ClipLength(std::string_view clip) const;
    /// Sets a clip length (seconds, at least 0.01).
    void SetClipLength(std::string clip, float seconds);

    /// What played and stopped, oldest first, at most kHistoryLimit entries.
    const AudioHistory& History() const { return history_; }
    void ClearHistory() { history_.clear(); }
    /// How many times `clip` started (plays and one-shots) in the kept history.
    int PlayCount(std::string_view clip) const;

    /// Sets the mixer (not owned; nullptr for none). It must outlive its use.
    void SetBackend(AudioBackend* backend);
    AudioBackend* backend() const { return backend_; }

    void OnLateFrame(float dt) override;

    // Used by AudioSource.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Record(AudioEvent::Kind kind, const AudioSource& source, const std::string& clip);

  private:
    void LoadClipLengths();

    Engine& engine_;
    bool globalPause_ = false;
    float listenerVolume_ = 1;
    std::map<std::string, float, std::less<>> clipLengths_;
    AudioHistory history_{kHistoryLimit};
    std::vector<AudioSource*> sources_;
    ScratchList<AudioSource*> sourcesWalked_;
    uint64_t sourceEdits_ = 0;  // bumped whenever sources_ gains or loses a source
    AudioBackend* backend_ = nullptr;
};

/// A sound emitter on an object.
class AudioSource : public Component {
  public:
    std::string clip;  ///< clip name ("win", "UIClick")
    bool loop = false;
    bool playOnAwake = false;  ///< starts each time the source is enabled
    float pitch = 1;           ///< playback speed factor (0.1..3)

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Starts `clip` from the beginning (restarts when already playing).
    void Play();
    /// Stops and rewinds.
    void Stop();
    /// Holds the play position; isPlaying() reads false until UnPause().
    void Pause();
    void UnPause();
    /// Plays `oneShotClip` once over whatever plays, at `volumeScale` x volume; it does not
    /// change `clip` or isPlaying().
    void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1);
    /// Playing and not paused by itself (still true under the global pause).
    bool isPlaying() const { return playing_ && !paused_; }
    /// Seconds into the clip.
    float time() const { return time_; }

    float volume() const { return volume_; }
    /// 0..1 (clamped).
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool m);
    /// What the listener hears from it now: volume x listener volume, 0 when muted or silent.
    float EffectiveVolume() const;

    /// Fills `samples[0..n)` with the spectrum of what plays now, each 0..1: a deterministic
    /// falling curve that moves with the play time while audible, zeros otherwise.
    void GetSpectrumData(float* samples, int n) const;

    /// Advances the play position by `dt` real seconds (the AudioSystem calls it).
    void Advance(float dt, float clipLength);

  private:
    AudioSystem* system() const;
    void NotifyVolume();

    float volume_ = 1;
    bool mute_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    bool registered_ = false;
};

/// The audio system of `engine`, nullptr when audio is not installed.
AudioSystem* AudioOf(Engine& engine);

}  // namespace pelmora
