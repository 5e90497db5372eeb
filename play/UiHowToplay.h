// UiHowToplay: the first-play tutorial's controller (scene "Story_How_Play").
//
// It walks a new player through one level: the camera zooms onto the stage, two question
// labels alternate over the candidates, the start label zooms, a bobbing hand points at a
// character; the tap moves the hand to the tutorial's own Play button; Play runs the short
// choreography of LevelHowToplay and, after the confirmation panel has counted up, hands over
// to the first story level. While it exists the level UI stands aside: Uimanager disables
// itself and ignores its Play button, and marker taps come here (TutorialLink).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "seams/CharacterLinks.h"
#include "seams/ShellLinks.h"

namespace pelmora {

class Slider;

class UiHowToplay : public Component, public TutorialLink, public FirstGraveLink {
  public:
    /// The scene's tutorial, set when it is created.
    static Ref<UiHowToplay> instance;

    /// Steps of the end slider before the first story level loads.
    static constexpr int kSliderSteps = 80;
    /// Seconds between two slider steps.
    static constexpr double kSliderStep = 0.02;
    /// How far above the tutorial Play button the pointing hand sits (world units).
    static constexpr float kHandAbovePlay = 0.9f;

    Ref<Transform> taget;              ///< the point the camera zooms onto
    Ref<GameObject> Texts;             ///< instruction panel: an image; child 1 shown after the tap
    Ref<GameObject> wwatch;            ///< "watch" label, hidden once the labels settle
    Ref<GameObject> pelmoraTXT;        ///< headline label; turns blue with the confirmation
    Ref<GameObject> panelFaid;         ///< dimming panel
    Ref<GameObject> handTab;           ///< hand pointing at a character
    Ref<GameObject> handTab1;          ///< hand pointing at the Play button
    Ref<GameObject> txtChose;          ///< the instruction to choose
    std::vector<Ref<GameObject>> who;  ///< the two question labels
    Ref<GameObject> playBtn;           ///< the tutorial's Play panel, shown after the tap
    Ref<GameObject> clickBtn;          ///< the tutorial's Play button (bound to OnPlay)
    Ref<GameObject> dieHead;           ///< death marker shown after the tap
    Ref<GameObject> diesDaulau;        ///< second death marker shown after the tap
    Ref<GameObject> panelEndGame;      ///< end panel; children 0 to 4 appear one by one
    Ref<GameObject> pauBtn;            ///< the pause button, hidden
    Ref<GameObject> clickONE;          ///< "tap one character" hint
    Ref<Slider> ld;                    ///< end slider, 0 to 80
    Ref<GameObject> startText;         ///< the start label that zooms in and out
    bool delayChose = false;           ///< marker taps count only while true
    bool isFist = true;                ///< true until the tutorial's first grave marker is placed
    std::string stringValue = "That's right, he died first";  ///< confirmation without texts

    void Fields(FieldVisitor& v) override;
    /// "OnPlay" for scene listeners.
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // TutorialLink
    bool DelayChose() const override { return delayChose; }
    void StartOnTapChose() override;
    // FirstGraveLink
    bool IsFist() const override { return isFist; }
    void ClearFist() override { isFist = false; }

    /// The tutorial's Play: starts the choreography and the end timer.
    void OnPlay();
    /// A marker tap while the hand points at a character: the hand moves to Play.
    Routine OnTapChose();
    /// Waits for the zoom (orthographic size below 5.5), then starts the labels.
    Routine DelayForStart();
    /// The question labels, the hint and the hand at a character.
    Routine TextAni();
    /// The start label: from scale 3 down to 2, a pause, then down to 0.
    Routine DelayPlayText();
    /// The confirmation, the end panel, the slider, then the first story level.
    Routine DelayEnd();

    /// The confirmation text: the localised text of this object's text id, else stringValue.
    std::string ConfirmationText() const;
    /// True once the first story level has been asked for.
    bool handedOver() const { return handedOver_; }

  private:
    void PlaySound(const char* name);
    bool handedOver_ = false;
};

}  // namespace pelmora
