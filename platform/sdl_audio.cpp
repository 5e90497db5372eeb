/*
 * Turns clip names into synthesised sound: the game's calls add or flag voices in one shared list,
 * and SDL's audio thread renders that list sample by sample. OnPlay picks a patch and a seed from
 * the name and queues a voice; the other handlers only set flags or targets on voices already
 * queued. Mix reads those, moves each volume towards its goal, asks Sample for the next value and
 * drops the voices that have ended. The list and the global pause flag are shared between the
 * threads, so mu_ is held wherever they are touched. Open starts the callbacks and Attach makes
 * the game's calls arrive; the two do not depend on each other.
 */
#include "platform/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {

bool Has(const std::string& s, const char* w) {
    return s.find(w) != std::string::npos;
}

// 32-bit FNV-1a. It depends on nothing but the bytes of the name, so a clip gets the same seed on
// every run, which std::hash does not promise. The uint8_t cast stops bytes above 127 from being
// sign-extended into the upper bits.
uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

constexpr double kTau = 6.283185307179586;

// Equal-tempered pitch in Hz: note 69 gives 440, and every 12 notes double it, so 81 gives 880 and
// 57 gives 220. Fractions are allowed; the Lose patch bends its last note with them.
float Midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

}  // namespace

// The groups are tried from top to bottom and the first match wins, so their order is part of the
// behaviour. "Coin_Hit" becomes "coin_hit" and is a Chime, because "coin" is tested before "hit".
// The words match anywhere in the name, so a short word added to an early group can take clips
// away from later ones.
SynthKind SynthKindOf(const std::string& clip) {
    std::string s;
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // names, hence the cast.
    for (char c : clip) s += char(std::tolower(static_cast<unsigned char>(c)));
    if (Has(s, "music") || Has(s, "bgm") || Has(s, "theme") || Has(s, "song") || Has(s, "story") ||
        Has(s, "loop"))
        return SynthKind::Music;
    if (Has(s, "win") || Has(s, "victory")) return SynthKind::Jingle;
    if (Has(s, "lost") || Has(s, "lose") || Has(s, "fail")) return SynthKind::Lose;
    if (Has(s, "cheer") || Has(s, "clap") || Has(s, "yeah") || Has(s, "victory"))
        return SynthKind::Cheer;
    if (Has(s, "combo") || Has(s, "coin") || Has(s, "key") || Has(s, "chime") || Has(s, "bell") ||
        Has(s, "star") || Has(s, "reward"))
        return SynthKind::Chime;
    if (Has(s, "boom") || Has(s, "explo") || Has(s, "tnt") || Has(s, "bom") || Has(s, "crash"))
        return SynthKind::Boom;
    if (Has(s, "gun") || Has(s, "shot") || Has(s, "shoot") || Has(s, "ban") || Has(s, "fire"))
        return SynthKind::Shot;
    if (Has(s, "hit") || Has(s, "punch") || Has(s, "kick") || Has(s, "fall") || Has(s, "die") ||
        Has(s, "slap"))
        return SynthKind::Hit;
    if (Has(s, "click") || Has(s, "button") || Has(s, "tap") || Has(s, "ui"))
        return SynthKind::Click;
    if (Has(s, "car") || Has(s, "engine") || Has(s, "elevator") || Has(s, "motor") ||
        Has(s, "wind") || Has(s, "rain"))
        return SynthKind::Hum;
    return SynthKind::Tone;
}

// One sound in flight. It is created in OnPlay and from then on is read and changed under mu_
// only.
struct SdlAudio::Voice {
    // Serves as an identity to compare addresses with; it is not dereferenced through the voice,
    // so the audio thread never reaches into game objects.
    const AudioSource* source = nullptr;
    bool oneShot = false;
    SynthKind kind = SynthKind::Tone;
    uint32_t seed = 0;
    bool loop = false;
    bool paused = false;
    bool stopping = false;  // fading out before removal
    bool done = false;
    double t = 0;         // seconds played
    double length = 0.4;  // seconds of one pass
    float pitch = 1;
    // volume is the gain in use now, target the one asked for; Mix closes the gap a little on each
    // frame.
    float volume = 1, target = 1;
    float base = 440;  // the tone's pitch
    // Running angles in radians. Adding a small step per sample keeps the wave continuous while
    // its frequency changes; computing sin(f * t) with a moving f would jump.
    double phase = 0, phase2 = 0;
    float lowpass = 0;
};

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
    // Closing the device ends the callbacks, and it happens here, before the mutex and the voices
    // they use are destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
}

bool SdlAudio::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("sdl audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // 1024 frames at 44100 per second is about 23 ms of sound per callback, which is also roughly
    // how late a new voice can start.
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // With 0 for the allowed changes SDL converts to the hardware's format itself, so the callback
    // can count on stereo floats at kRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        if (error) *error = std::string("sdl audio: no device: ") + SDL_GetError();
        return false;
    }
    // SDL opens a device paused; no callback comes until this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Attach(Engine& engine) {
    if (AudioSystem* a = AudioOf(engine)) {
        a->SetBackend(this);
        // The pause may have been set before this backend was attached, so its present state is
        // copied over.
        OnGlobalPause(a->IsGlobalPaused());
    }
}

void SdlAudio::Detach(Engine& engine) {
    // Clears the backend only if it is still this one, so a backend set later is left in place.
    // The destructor does not do this; detach before destroying the object while the engine lives
    // on.
    if (AudioSystem* a = AudioOf(engine); a && a->backend() == this) a->SetBackend(nullptr);
}

void SdlAudio::Callback(void* self, uint8_t* stream, int len) {
    // len is in bytes and a stereo frame is two floats, so 8192 bytes make 1024 frames.
    static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      len / int(2 * sizeof(float)));
}

void SdlAudio::OnPlay(const AudioSource& source, const std::string& clip, bool oneShot) {
    // The voice is built completely before the lock is taken, which keeps the audio thread's wait
    // short.
    auto v = std::make_unique<Voice>();
    v->source = &source;
    v->oneShot = oneShot;
    v->kind = SynthKindOf(clip);
    v->seed = Hash(clip);
    v->loop = !oneShot && source.loop;
    v->pitch = std::clamp(source.pitch, 0.1f, 3.0f);
    v->volume = v->target = source.EffectiveVolume();
    // Notes 60 to 78, about 262 to 740 Hz. The Tone patch alone reads it.
    v->base = Midi(float(60 + int(v->seed % 19)));
    switch (v->kind) {
        case SynthKind::Music:
            // 32 beats, which is the four-chord round of Sample played twice, so a loop restarts
            // on a bar line. With seed % 32 == 24 the tempo is 120 and the length 16 s. The tempo
            // formula must stay the same as the one in Sample.
            v->length = 16 * 60.0 / double(96 + v->seed % 32) * 2;
            break;
        case SynthKind::Cheer:
            v->length = 2.2;
            break;
        case SynthKind::Jingle:
            v->length = 1.1;
            break;
        case SynthKind::Lose:
            v->length = 1.6;
            break;
        case SynthKind::Chime:
            v->length = 0.9;
            break;
        case SynthKind::Boom:
            v->length = 1.4;
            break;
        case SynthKind::Hit:
            v->length = 0.25;
            break;
        case SynthKind::Shot:
            v->length = 0.35;
            break;
        case SynthKind::Click:
            v->length = 0.06;
            break;
        case SynthKind::Hum:
            v->length = 2.0;
            break;
        default:
            v->length = 0.45;
            break;
    }
    std::lock_guard<std::mutex> lock(mu_);
    // A source has one main voice: the previous one is told to fade while the new one starts, so
    // they overlap for up to about 10 ms instead of clicking. One-shots skip this and pile up.
    if (!oneShot)
        for (auto& o : voices_)
            if (o->source == &source && !o->oneShot) o->stopping = true;
    voices_.push_back(std::move(v));
}

void SdlAudio::OnStop(const AudioSource& source) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& v : voices_)
        if (v->source == &source) {
            v->stopping = true;
            // Clearing it also keeps a new source at the same address from being taken for the old
            // one.
            v->source = nullptr;  // the source may be gone soon; the voice fades by itself
        }
}

void SdlAudio::OnPause(const AudioSource& source, bool paused) {
    std::lock_guard<std::mutex> lock(mu_);
    // One-shots are left out and play to their end while the source is paused.
    for (auto& v : voices_)
        if (v->source == &source && !v->oneShot) v->paused = paused;
}

void SdlAudio::OnVolume(const AudioSource& source, float volume) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& v : voices_)
        if (v->source == &source) v->target = std::clamp(volume, 0.0f, 1.0f);
}

void SdlAudio::OnGlobalPause(bool paused) {
    std::lock_guard<std::mutex> lock(mu_);
    globalPause_ = paused;
}

// Paused and fading voices count as well. Mix erases finished voices before it releases the lock.
int SdlAudio::activeVoices() const {
    std::lock_guard<std::mutex> lock(mu_);
    int n = 0;
    for (auto& v : voices_) n += !v->done;
    return n;
}

// Computes one sample and moves the phases, filter and noise on by one step, but leaves v.t to
// Mix. Call it exactly once per frame, with mu_ held.
float SdlAudio::Sample(Voice& v) {
    const double dt = 1.0 / kRate;
    auto noise = [this] {
        // Xorshift generator giving values from -1 to about 1. Its state must never be zero, or it
        // would stay zero; from a non-zero start it cannot get there. All voices draw from the
        // same state.
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        return float(noise_ & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;
    };
    double t = v.t;
    float s = 0;
    float p = v.pitch;
    switch (v.kind) {
        case SynthKind::Tone: {
            // A soft bell-like blip with a small upward bend.
            float f = v.base * p * float(1.0 + 0.08 * std::min(1.0, t * 8));
            v.phase += kTau * f * dt;
            // The second factor is a 2.5 ms attack; starting at full level would click.
            float env = float(std::exp(-t * 7.0)) * float(std::min(1.0, t * 400));
            s = env * (0.6f * float(std::sin(v.phase)) + 0.2f * float(std::sin(2 * v.phase)));
            break;
        }
        case SynthKind::Chime: {
            // Three bright partials, the combo chime: a rising major arpeggio.
            int step = std::min(2, int(t / 0.09));
            // Semitones above the first note, one every 0.09 s with the last one held. At t = 0.2
            // the step is 2 and local is 0.02, so each note gets its own attack and decay while
            // the phase runs on unbroken.
            static const int kSteps[3] = {0, 4, 7};
            float f = Midi(float(76 + kSteps[step] + int(v.seed % 5))) * p;
            v.phase += kTau * f * dt;
            double local = t - step * 0.09;
            float env = float(std::exp(-local * 5.0)) * float(std::min(1.0, local * 600));
            s = env * (0.5f * float(std::sin(v.phase)) + 0.25f * float(std::sin(2.76 * v.phase)) +
                       0.1f * float(std::sin(5.4 * v.phase)));
            break;
        }
        case SynthKind::Cheer: {
            // A crowd: band-limited noise swelling and fading, with a few "yay" tones on top.
            float n = noise();
            // One-pole low-pass: the smaller the factor, the duller the noise. Compare 0.04 for
            // the blast and 0.5 for the shot.
            v.lowpass += 0.18f * (n - v.lowpass);
            // Half a sine over the voice's length: silent at both ends and loudest in the middle,
            // at 1.1 s of 2.2.
            float env = float(std::sin(std::min(1.0, t / v.length) * kPi));
            float yay = 0;
            for (int k = 0; k < 3; ++k) {
                double f = (520 + 90 * k + 40 * std::sin(t * (3 + k))) * p;
                yay += float(std::sin(kTau * f * t)) * 0.06f;
            }
            s = env * (0.5f * v.lowpass + yay * float(0.5 + 0.5 * std::sin(t * 9)));
            break;
        }
        case SynthKind::Jingle: {
            // Four quick rising notes and a held top note: do, mi, sol, do'.
            static const int kNotes[4] = {0, 4, 7, 12};
            int step = std::min(3, int(t / 0.11));
            float f = Midi(float(72 + kNotes[step])) * p;
            v.phase += kTau * f * dt;
            double local = t - step * 0.11;
            double decay = step == 3 ? 2.5 : 9.0;
            float env = float(std::exp(-local * decay)) * float(std::min(1.0, local * 500));
            double ph = std::fmod(v.phase / kTau, 1.0);
            float square = ph < 0.5 ? 1.0f : -1.0f;
            s = env * (0.45f * float(std::sin(v.phase)) + 0.15f * square +
                       0.15f * float(std::sin(2 * v.phase)));
            break;
        }
        case SynthKind::Lose: {
            // Three falling notes and a long one that sags and wobbles: the failure phrase.
            static const int kNotes[4] = {0, -1, -2, -3};
            int step = std::min(3, int(t / 0.3));
            double local = t - step * 0.3;
            // The last note sinks by 1.5 semitones over 0.7 s, and the wobble adds a quarter
            // semitone either way six times a second.
            double bend = step == 3 ? -1.5 * std::min(1.0, local / 0.7) : 0;
            double wobble = step == 3 ? 0.25 * std::sin(local * kTau * 6) : 0;
            float f = Midi(float(62 + kNotes[step]) + float(bend + wobble)) * p;
            v.phase += kTau * f * dt;
            double hold = step == 3 ? 0.7 : 0.26;
            float env = float(std::min(1.0, local * 60)) *
                        float(local < hold ? 1.0 : std::max(0.0, 1.0 - (local - hold) * 12));
            double ph = std::fmod(v.phase / kTau, 1.0);
            float saw = float(2 * ph - 1);
            s = env * (0.35f * saw + 0.3f * float(std::sin(v.phase)));
            break;
        }
        case SynthKind::Boom: {
            float n = noise();
            v.lowpass += 0.04f * (n - v.lowpass);
            // Falls from 55 to 25 Hz during the first second and then stays there; without the min
            // it would go on down past zero.
            v.phase += kTau * (55 - 30 * std::min(1.0, t)) * p * dt;
            float env = float(std::exp(-t * 3.0));
            s = env * (1.6f * v.lowpass + 0.5f * float(std::sin(v.phase)));
            break;
        }
        case SynthKind::Hit: {
            // A straight fall with no floor, reaching 90 Hz at the patch's 0.25 s. A length beyond
            // 0.7 s would take the frequency below zero.
            v.phase += kTau * (140 - 200 * t) * p * dt;
            float env = float(std::exp(-t * 22.0));
            s = env * (0.7f * float(std::sin(v.phase)) + 0.3f * noise());
            break;
        }
        case SynthKind::Shot: {
            float n = noise();
            v.lowpass += 0.5f * (n - v.lowpass);
            float env = float(std::exp(-t * 14.0));
            s = env * (0.8f * v.lowpass + 0.3f * float(std::sin(kTau * 90 * t)));
            break;
        }
        case SynthKind::Click: {
            v.phase += kTau * 1800 * p * dt;
            s = float(std::exp(-t * 80.0)) * 0.5f * float(std::sin(v.phase));
            break;
        }
        case SynthKind::Hum: {
            v.phase += kTau * (70 + 8 * std::sin(t * 2)) * p * dt;
            float n = noise();
            v.lowpass += 0.05f * (n - v.lowpass);
            // No envelope, so the level holds steady from one pass of a loop to the next.
            s = 0.25f * float(std::sin(v.phase)) + 0.12f * float(std::sin(2 * v.phase)) +
                0.4f * v.lowpass;
            break;
        }
        case SynthKind::Music: {
            // Four chords, an arpeggio on top and a bass; sad names play minor and slower.
            double bpm = 96 + v.seed % 32;
            double beat = t * bpm / 60.0;
            // Four beats to a bar, four bars to a round. At 120 bpm and t = 4.75 the beat is 9.5,
            // so bar is 2, eighth 19 and idx 3; kArp[3] = 1 picks the middle note of the third
            // chord, while the bass plays its lowest.
            int bar = int(beat / 4) % 4;
            static const int kMajor[4][3] = {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}};
            static const int kMinor[4][3] = {{0, 3, 7}, {8, 12, 15}, {3, 7, 10}, {10, 14, 17}};
            bool sad = (v.seed & 1) != 0;
            const int* chord = sad ? kMinor[bar] : kMajor[bar];
            int root = 48 + int(v.seed % 7);
            double eighth = beat * 2;
            int idx = int(eighth) % 4;
            static const int kArp[4] = {0, 1, 2, 1};
            float fm = Midi(float(root + 24 + chord[kArp[idx]])) * p;
            float fb = Midi(float(root + chord[0])) * p;
            v.phase += kTau * fm * dt;
            v.phase2 += kTau * fb * dt;
            // The fraction of the current eighth turned back into seconds, so the decay sounds
            // alike at every tempo.
            double local = (eighth - std::floor(eighth)) * 60.0 / bpm / 2;
            float envM = float(std::exp(-local * 6.0)) * float(std::min(1.0, local * 300));
            // Triangle lead, sine bass, a soft tick on every beat.
            double ph = std::fmod(v.phase / kTau, 1.0);
            // Triangle from the position in the cycle: 1 at 0, 0 at a quarter, -1 at the half and
            // back up.
            float tri = float(4 * std::fabs(ph - 0.5) - 1);
            double beatLocal = (beat - std::floor(beat)) * 60.0 / bpm;
            float tick = float(std::exp(-beatLocal * 60.0)) * noise() * 0.08f;
            s = 0.22f * envM * tri + 0.28f * float(std::sin(v.phase2)) + tick;
            break;
        }
    }
    return s;
}

// Per-patch level in the mix: music sits well under the effects, so a blast, a cue or a tap
// stands out over it; the blast gets the most.
float SdlAudio::MixGain(SynthKind kind) {
    switch (kind) {
        case SynthKind::Music:
        case SynthKind::Hum:
            return 0.22f;
        case SynthKind::Boom:
            return 1.1f;
        case SynthKind::Jingle:
        case SynthKind::Lose:
        case SynthKind::Click:
            return 0.7f;
        default:
            return 0.5f;
    }
}

void SdlAudio::Mix(float* out, int frames) {
    // The buffer must be silent before voices are added to it, and the early return for a global
    // pause depends on that too.
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard<std::mutex> lock(mu_);
    if (globalPause_) return;
    // The step per frame for a full swing in 441 frames; a change from 1 to 0.5 takes about half
    // of that.
    const float ramp = 1.0f / (0.01f * kRate);  // 10 ms volume ramps
    for (auto& vp : voices_) {
        Voice& v = *vp;
        if (v.done || v.paused) continue;
        for (int i = 0; i < frames; ++i) {
            float goal = v.stopping ? 0.0f : v.target;
            if (v.volume < goal)
                v.volume = std::min(goal, v.volume + ramp);
            else if (v.volume > goal)
                v.volume = std::max(goal, v.volume - ramp);
            // A stopping voice is dropped only once it is silent, so stopping does not cut the
            // wave.
            if (v.stopping && v.volume <= 0) {
                v.done = true;
                break;
            }
            float s = Sample(v) * v.volume * MixGain(v.kind);
            out[2 * i] += s;
            out[2 * i + 1] += s;
            v.t += 1.0 / kRate;
            // Pitch changes the frequencies but not the length of a pass.
            if (v.t >= v.length) {
                if (v.loop) {
                    // The phases are kept, so the oscillators run on smoothly into the next pass.
                    v.t = 0;
                } else {
                    v.done = true;
                    break;
                }
            }
        }
    }
    // Keeps the sum of any number of voices inside -1 to 1: a sum of 1.5 comes out near 0.91,
    // while quiet sound passes almost unchanged.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::tanh(out[i]);  // soft clip
    // Done after the loop because erasing inside it would invalidate the iteration.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const std::unique_ptr<Voice>& v) { return v->done; }),
                  voices_.end());
}

}  // namespace pelmora
