// ShellLinks: what the level UI asks of the controllers that live around it.
//
// The sound director, the loading screen, the ad manager, the tutorial, the level-select list,
// and the language manager each implement their link beside Component. The
// level UI reaches them with FindLink<T>(engine), which returns nullptr when the scene holds
// none, and then skips exactly the step that needed it. Every call here runs on the frame loop.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace pelmora {

/// The scene's sound director: plays its named effects.
class SoundLink {
  public:
    virtual ~SoundLink() = default;
    /// Plays the named effect ("metaHit", "UIClick", "UIClick1", "win", "lost", "key", "play").
    virtual void PlayNamed(std::string_view name) = 0;
    /// Plays the next streak chime of the rotation.
    virtual void OnCombo() = 0;
};

/// The persistent loading screen with the run counters.
class ResultsLink {
  public:
    virtual ~ResultsLink() = default;
    /// Counts a correct pick in the current run.
    virtual void SetDattaCorect() = 0;
    /// Counts a finished level (may open the IQ summary).
    virtual void SetDataCountLV() = 0;
};

/// The ad manager.
class AdsLink {
  public:
    virtual ~AdsLink() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    /// Asks for an interstitial; the ad manager decides whether one is shown.
    virtual void ShowADFull() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsRewardedReady() = 0;
    /// Shows a rewarded video paying for `kind` ("rewarContinuelevel", "Rewardgetkey").
    virtual void OnGetReward(std::string_view kind) = 0;
    /// Shows the rating panel over the current scene.
    virtual void ShowRating() {}
};

/// The first-play tutorial controller; while it exists the level UI stands aside.
class TutorialLink {
  public:
    virtual ~TutorialLink() = default;
    /// True while marker taps count for the tutorial.
    virtual bool DelayChose() const = 0;
    /// Starts the tutorial's reaction to a marker tap.
    virtual void StartOnTapChose() = 0;
};

/// The level-select list screen.
class ListLink {
  public:
    virtual ~ListLink() = default;
    /// Fires a trigger of the list screen's animator ("openlistOnPlay", "openhowplay").
    virtual void FireListTrigger(std::string_view trigger) = 0;
};

/// The language manager: the mute switch.
class MuteLink {
  public:
    virtual ~MuteLink() = default;
    virtual bool IsMute() const = 0;
};

/// The first component of the loaded scene (kept objects included) implementing link T.
template <class T>
T* FindLink(const Engine& engine) {
    return engine.FindObjectOfType<T>();
}

}  // namespace pelmora
