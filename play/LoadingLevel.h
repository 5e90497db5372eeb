// LoadingLevel: the loading screen on the level catalogue's object, the run counters, and the
// IQ summary at the end of a story or domino run.
//
// Loading a level: the screen shows "Level N" (N = finished levels of the current mode's run
// + 1), a fake 0..34 % progress, then, unless a connection is required and missing, loads the
// scene in the background with the real progress above 40 %. When it is done the animator's
// bool "load" plays the closing animation, whose event calls stopAnimation().
//
// The run counters live in the stored keys "COUNTLVSTORY", "COUNTLVdomino", "COUNTLVtroll",
// "CRSTORY" and "CRDM"; the best IQ figures in "story_Corect" and "domino_Corect".
#pragma once

#include <memory>
#include <string>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "seams/ShellLinks.h"

namespace pelmora {

class LoadingLevel : public Component, public ResultsLink {
  public:
    /// The first loading screen created; empty when there is none.
    static Ref<LoadingLevel> instance;

    Ref<GameObject> loadingObject;    ///< the screen; child 1 is the IQ summary panel
    Ref<Slider> sld;                  ///< progress 0..1
    Ref<Text> txt;                    ///< percent label
    Ref<Text> txtLevel;               ///< "Level N"
    Ref<GameObject> conectionObject;  ///< shown when a required connection is missing
    std::string namesToload;          ///< the scene waiting for a connection
    Ref<Text> inforTxt, correctTxt, wrongTxt, iqTxt, iqInfo;  ///< summary labels
    Ref<GameObject> replaybtn;                                ///< the summary's replay control
    Ref<GameObject> headInffo;  ///< picture with the children "cut", "den" and "nen"
    Ref<Animator> animator;     ///< the screen's animator ("load", "State", "show")

    void Fields(FieldVisitor& v) override;
    /// "LoadingLeve" (scene name as text), "OnConecktinonFall", "SetDataCountLV",
    /// "SetDattaCorect", "RestDataToContinued", "stopAnimation".
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;

    /// Shows the screen and loads `sceneName` behind the progress bar.
    Routine LoadingLeve(std::string sceneName);
    /// The background load of `sceneName` with its progress.
    Routine LoadLevelAnsy(std::string sceneName);
    /// The connection panel's retry: runs the whole loading sequence again.
    void OnConecktinonFall();
    /// Counts a finished level of the current mode; may start the IQ summary.
    void SetDataCountLV() override;
    /// Counts a correct pick of the current mode (story and domino only).
    void SetDattaCorect() override;
    /// The IQ summary's count-up and verdict message.
    Routine ShowInfinished();
    /// Closes the summary and starts a new run of the current mode.
    void RestDataToContinued();
    /// End of the closing animation: hides the screen, shows the slider again.
    void stopAnimation();

    /// 50 + the whole percentage of `correct` out of `total`, in single precision; `correct` is
    /// held to 0..total and a total of 0 gives 50.
    static int IqFigure(int correct, int total);

  private:
    int StoryCount() const;
    int DominoCount() const;
    std::string Word(int id) const;
    void SetProgress(float value, const std::string& label);

    RoutineId loading_ = 0;
    RoutineId summary_ = 0;
};

}  // namespace pelmora
