// sdl_audio.h - the game's sound: every clip is synthesised in code (tones, noise bursts,
// chimes, cheers, music loops) and mixed on SDL's audio thread.
//
// SdlAudio is the AudioSystem's backend: each play, stop, pause and volume change of an
// AudioSource reaches it, and it keeps one voice per source plus its one-shots. A clip's sound
// is chosen from its name ("music..."/"bgm"/"theme" loop a tune, "win"/"victory" play a short
// rising jingle, "lost"/"lose"/"fail" a falling sad-trombone phrase, "cheer"/"clap" cheer,
// "combo"/"coin"/"key"/"chime" ring, "boom"/"explo"/"tnt" rumble, "hit"/"punch"/"kick" thump,
// "gun"/"shot" crack, "click"/"button" tick; anything else is a short tone whose pitch comes
// from the name), so every named sound is heard and the same name always sounds the same.
// Volume changes ramp over a few milliseconds, so fades driven from the game are smooth.
//
// Dependencies: SDL2 audio. Limitations: mono voices mixed to stereo, no 3D panning.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace pelmora {

/// What a clip name sounds like.
enum class SynthKind { Tone, Chime, Cheer, Boom, Hit, Shot, Click, Music, Hum, Jingle, Lose };

/// The synth patch of a clip name (see the file banner).
SynthKind SynthKindOf(const std::string& clip);

class SdlAudio : public AudioBackend {
  public:
    SdlAudio();
    ~SdlAudio() override;
    /// Opens the audio device; false (and `error`) when there is none. Without a device the
    /// backend still tracks voices, and Mix() renders them (tests).
    bool Open(std::string* error);
    /// Becomes the backend of the engine's AudioSystem (when audio is installed).
    void Attach(Engine& engine);
    void Detach(Engine& engine);

    void OnPlay(const AudioSource& source, const std::string& clip, bool oneShot) override;
    void OnStop(const AudioSource& source) override;
    void OnPause(const AudioSource& source, bool paused) override;
    void OnVolume(const AudioSource& source, float volume) override;
    void OnGlobalPause(bool paused) override;

    /// Renders `frames` stereo frames (interleaved L R) of the current mix; the device calls it.
    void Mix(float* out, int frames);
    /// Voices sounding now (not finished), for diagnostics and tests.
    int activeVoices() const;
    static constexpr int kRate = 44100;  ///< samples per second

  private:
    struct Voice;
    static void Callback(void* self, uint8_t* stream, int len);
    float Sample(Voice& v);
    static float MixGain(SynthKind kind);

    mutable std::mutex mu_;
    std::vector<std::unique_ptr<Voice>> voices_;
    bool globalPause_ = false;
    uint32_t device_ = 0;
    uint32_t noise_ = 0x12345678u;
};

}  // namespace pelmora
