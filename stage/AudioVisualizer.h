// AudioVisualizer: bars that follow the spectrum of the object's own audio source.
//
// Every frame each bar i takes the scale (v, v, 1) with v = h + (3 s_i - h) t + 0.2, where h is
// its current y scale, s_i the i-th spectrum value and t = lerpTime clamped to 0..1.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace pelmora {

/// The window the spectrum is read with (kept for the scene data; the headless spectrum is
/// the same under every window).
enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

class AudioVisualizer : public Component {
  public:
    std::vector<Ref<Transform>> audioSpectrumObjects;  ///< the bars
    int numberOfSamples = 1024;                        ///< spectrum values read per frame
    FFTWindow fftWindow = FFTWindow::Rectangular;
    float lerpTime = 1;  ///< how far a bar goes to its new height per frame, 0..1

    void Fields(FieldVisitor& v) override {
        v.Field("audioSpectrumObjects", audioSpectrumObjects);
        v.Field("numberOfSamples", numberOfSamples);
        v.Field("fftWindow", fftWindow);
        v.Field("lerpTime", lerpTime);
    }
    void Awake() override;
    void Update() override;

  private:
    std::vector<float> samples_;
};

}  // namespace pelmora
