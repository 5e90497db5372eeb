/*
 * Scales a row of bars from the audio source's spectrum. Awake raises a sample count below 1 and
 * reports surplus bars; Update then refills the buffer each frame and moves the bars towards their
 * values.
 */
#include "stage/AudioVisualizer.h"

#include <algorithm>

#include "platform/audio.h"

namespace pelmora {

void AudioVisualizer::Awake() {
    if (numberOfSamples < 1) {
        log().Error("AudioVisualizer: '" + gameObject().path() +
                    "', field 'AudioVisualizer.numberOfSamples' must be at least 1");
        numberOfSamples = 1;
    }
    if (int(audioSpectrumObjects.size()) > numberOfSamples)
        log().Error("AudioVisualizer: '" + gameObject().path() + "' has " +
                    std::to_string(audioSpectrumObjects.size()) + " bars for " +
                    std::to_string(numberOfSamples) +
                    " spectrum samples; the extra bars stay still");
}

void AudioVisualizer::Update() {
    auto* source = gameObject().GetComponent<AudioSource>();
    if (!source || numberOfSamples < 1) return;
    samples_.assign(size_t(numberOfSamples), 0.0f);
    source->GetSpectrumData(samples_.data(), numberOfSamples);
    float t = std::clamp(lerpTime, 0.0f, 1.0f);
    size_t bars = std::min(audioSpectrumObjects.size(), samples_.size());
    for (size_t i = 0; i < bars; ++i) {
        Transform* bar = audioSpectrumObjects[i].get();
        if (!bar) continue;
        float h = bar->localScale().y;
        // With h = 1, a sample of 0.5 and t = 0.5 this gives 1 + (1.5 - 1) * 0.5 + 0.2 = 1.45. In
        // silence with t = 1 the bar rests at 0.2.
        float v = h + (3 * samples_[i] - h) * t + 0.2f;
        bar->SetLocalScale({v, v, 1});
    }
}

}  // namespace pelmora
