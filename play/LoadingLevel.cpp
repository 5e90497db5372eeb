/*
 * Runs the loading screen, keeps the level counts in the preferences, and presents the result when
 * a story or domino run reaches its end. LoadingLeve plays a short timed fill, checks the
 * connection rule and hands over to LoadLevelAnsy, which follows the real load; loading_ holds
 * whichever of the two is current. SetDataCountLV counts finished levels and starts ShowInfinished
 * at the limit. That summary combines the count of correct picks, kept by SetDattaCorect, with the
 * length of the run. RestDataToContinued closes it and sets both counts to zero.
 */
#include "play/LoadingLevel.h"

#include <algorithm>
#include <sstream>

#include "locale/Localization.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "services/FibaseRemod.h"
#include "services/TrackingManager.h"
#include "state/PelmoraData.h"
#include "state/PrefsKeys.h"

namespace pelmora {

namespace {

// "12.5" for 12.5, "40" for 40: a decimal number without trailing zeros.
std::string Decimal(float value) {
    // The stream's default format keeps six significant digits, so a third of 100 prints as
    // 33.3333.
    std::ostringstream out;
    out << value;
    return out.str();
}

void Show(const Ref<GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

GameObject* ChildNamed(const Ref<GameObject>& parent, const char* name) {
    if (!parent) return nullptr;
    Transform* t = parent->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

Ref<LoadingLevel> LoadingLevel::instance;

void LoadingLevel::Fields(FieldVisitor& v) {
    v.Field("loadingObject", loadingObject);
    v.Field("sld", sld);
    v.Field("txt", txt);
    v.Field("txtLevel", txtLevel);
    v.Field("conectionObject", conectionObject);
    v.Field("namesToload", namesToload);
    v.Field("inforTxt", inforTxt);
    v.Field("correctTxt", correctTxt);
    v.Field("wrongTxt", wrongTxt);
    v.Field("iqTxt", iqTxt);
    v.Field("iqInfo", iqInfo);
    v.Field("replaybtn", replaybtn);
    v.Field("headInffo", headInffo);
    v.Field("animator", animator);
}

void LoadingLevel::Messages(MessageTable& t) {
    t.On("LoadingLeve", [this](const MessageTable::Arg& a) {
        StopRoutine(loading_);
        loading_ = StartRoutine(LoadingLeve(a.s));
    });
    t.On("OnConecktinonFall", [this] { OnConecktinonFall(); });
    t.On("SetDataCountLV", [this] { SetDataCountLV(); });
    t.On("SetDattaCorect", [this] { SetDattaCorect(); });
    t.On("RestDataToContinued", [this] { RestDataToContinued(); });
    t.On("stopAnimation", [this] { stopAnimation(); });
}

void LoadingLevel::Awake() {
    // The first live instance keeps the slot; a second one does not replace it, and OnDestroy
    // clears it only for the holder.
    if (!instance) instance = this;
}

void LoadingLevel::OnDestroy() {
    if (instance == this) instance.Reset();
}

// The length of a story run, read from the PelmoraData on this same object, or 60 when there is
// none. SetDataCountLV and ShowInfinished both use it, so the end of the run and its total agree.
int LoadingLevel::StoryCount() const {
    auto* data = gameObject().GetComponent<PelmoraData>();
    return data ? data->countStoryLevel : 60;
}

int LoadingLevel::DominoCount() const {
    auto* data = gameObject().GetComponent<PelmoraData>();
    return data ? data->countStoryLevelDomino : 40;
}

std::string LoadingLevel::Word(int id) const {
    return Localization::Of(engine()).Text(WordIDs(id));
}

void LoadingLevel::SetProgress(float value, const std::string& label) {
    if (sld) sld->SetValue(value);
    if (txt) txt->text = label;
}

// The name is taken by value because the routine is suspended several times and must not depend on
// the caller's string.
Routine LoadingLevel::LoadingLeve(std::string sceneName) {
    Show(loadingObject, true);
    PrefsStore& prefs = engine().prefs();
    if (txtLevel) {
        // The stored count is of levels already finished, so the label shows one more: a count of
        // 6 is shown as 7.
        switch (PelmoraData::mod) {
            case ModChose::story:
                txtLevel->text = Word(int(WordIDs::UI_LEVEL_Level)) +
                                 std::to_string(prefs.GetInt(PrefsKeys::COUNTLVSTORY) + 1);
                break;
            case ModChose::troll:
                txtLevel->text = Word(int(WordIDs::UI_LEVEL_Level)) +
                                 std::to_string(prefs.GetInt(PrefsKeys::COUNTLVtroll) + 1);
                break;
            case ModChose::domino:
                txtLevel->text = Word(int(WordIDs::UI_LEVEL_Level)) +
                                 std::to_string(prefs.GetInt(PrefsKeys::COUNTLVdomino) + 1);
                break;
            default:
                txtLevel->text += " ...";
                break;
        }
    }
    // This part of the bar is timed and tied to no loading: 35 steps, from 0% to 34%.
    // LoadLevelAnsy takes over from there.
    for (int i = 0; i < 35; ++i) {
        SetProgress(float(i) * 0.01f, std::to_string(i) + "%");
        co_await Wait(0.001);
    }
    ApiLoadForPelmora config = FibaseRemod::CurrentConfig(engine());
    // The comparison is strict and uses the story count in every mode. With levelCheckInternet at
    // 5, a count of 5 still loads offline, while 6 needs a connection.
    bool required =
        config.isCheckInternet && config.levelCheckInternet < prefs.GetInt(PrefsKeys::COUNTLVSTORY);
    if (!required || engine().device().IsNetworkReachable()) {
        // The handle now names the load itself, so a later StopRoutine(loading_) stops that
        // routine and not this one, which is about to end.
        loading_ = StartRoutine(LoadLevelAnsy(sceneName));
    } else {
        log().Info("LoadingLevel: '" + sceneName + "' waits for a connection");
        // Kept for OnConecktinonFall, which starts the loading again with this name.
        namesToload = sceneName;
        Show(conectionObject, true);
    }
}

// Polls the load operation once per frame until it fails or is done. On success the screen is left
// up with its slider hidden; stopAnimation is what closes it and brings the slider back for the
// next load.
Routine LoadingLevel::LoadLevelAnsy(std::string sceneName) {
    std::shared_ptr<SceneLoadOperation> op = engine().LoadSceneAsync(sceneName);
    while (true) {
        if (!op || op->failed) {
            // A scene that cannot load would leave the screen up for ever: close it instead.
            log().Error("LoadingLevel: scene '" + sceneName + "' could not be loaded");
            stopAnimation();
            co_return;
        }
        if (op->isDone) {
            if (animator) animator->SetBool("load", true);
            if (sld) sld->gameObject().SetActive(false);
            co_return;
        }
        // A progress of 0.9 counts as full: 0.45 gives a half-filled bar and about 50%, and
        // anything above 0.9 is held at 100%.
        float x = op->progress / 0.9f;
        if (x >= 0) {
            x = std::min(x, 1.0f);
            // Values below 0.4 are not shown, so the bar does not jump back from the 34% that the
            // timed fill reached.
            if (x >= 0.4f) SetProgress(x, Decimal(x * 100) + "%");
        }
        co_await NextFrame();
    }
}

// Tries again from the start, connection check included, so the panel comes back if the device is
// still offline. The routine waits at least once before that check, so hiding the panel after the
// start cannot hide a newly opened one.
void LoadingLevel::OnConecktinonFall() {
    StopRoutine(loading_);
    loading_ = StartRoutine(LoadingLeve(namesToload));
    Show(conectionObject, false);
}

// Counts one finished level for the current mode. Story and domino count up to their run length
// and then show the summary: with a limit of 60, the step from 59 to 60 starts it. Troll has no
// summary and starts over instead.
void LoadingLevel::SetDataCountLV() {
    PrefsStore& prefs = engine().prefs();
    ModChose mode = PelmoraData::mod;
    if (mode == ModChose::story || mode == ModChose::domino) {
        const char* key =
            mode == ModChose::story ? PrefsKeys::COUNTLVSTORY : PrefsKeys::COUNTLVdomino;
        int limit = mode == ModChose::story ? StoryCount() : DominoCount();
        if (prefs.HasKey(key)) {
            int n = prefs.GetInt(key) + 1;
            prefs.SetInt(key, n);
            if (n >= limit) {
                // A summary still running would write to the same texts as the new one, so it is
                // stopped first.
                StopRoutine(summary_);
                summary_ = StartRoutine(ShowInfinished());
            }
        } else {
            prefs.SetInt(key, 1);
        }
        prefs.Flush();
    } else if (mode == ModChose::troll) {
        if (prefs.HasKey(PrefsKeys::COUNTLVtroll)) {
            int n = prefs.GetInt(PrefsKeys::COUNTLVtroll) + 1;
            // The stored troll count stays within 1 to 9: 8 becomes 9, but 9 would become 10 and
            // goes back to 1.
            if (n < 10) {
                prefs.SetInt(PrefsKeys::COUNTLVtroll, n);
                prefs.Flush();
                return;
            }
        }
        prefs.SetInt(PrefsKeys::COUNTLVtroll, 1);
        prefs.Flush();
    }
}

// Adds one correct pick for story or domino. Other modes have no key and store nothing.
void LoadingLevel::SetDattaCorect() {
    const char* key = PelmoraData::mod == ModChose::story    ? PrefsKeys::CRSTORY
                      : PelmoraData::mod == ModChose::domino ? PrefsKeys::CRDM
                                                             : nullptr;
    if (!key) return;
    PrefsStore& prefs = engine().prefs();
    prefs.SetInt(key, prefs.HasKey(key) ? prefs.GetInt(key) + 1 : 1);
    prefs.Flush();
}

// Closes the summary and starts a new run. The level count and the correct count are cleared
// together, because the IQ figure sets one against the length of the run the other measures. The
// best figure under story_Corect or domino_Corect is left alone.
void LoadingLevel::RestDataToContinued() {
    if (loadingObject) {
        if (Transform* panel = loadingObject->transform().GetChild(1))
            panel->gameObject().SetActive(false);
        loadingObject->SetActive(false);
    }
    if (animator) animator->Play("State");
    PrefsStore& prefs = engine().prefs();
    if (PelmoraData::mod == ModChose::story) {
        prefs.SetInt(PrefsKeys::CRSTORY, 0);
        prefs.SetInt(PrefsKeys::COUNTLVSTORY, 0);
    } else if (PelmoraData::mod == ModChose::domino) {
        prefs.SetInt(PrefsKeys::CRDM, 0);
        prefs.SetInt(PrefsKeys::COUNTLVdomino, 0);
    }
}

void LoadingLevel::stopAnimation() {
    if (animator) animator->SetBool("load", false);
    Show(loadingObject, false);
    if (sld) sld->gameObject().SetActive(true);
}

// Gives 50 plus the percentage of correct picks, so the result lies between 50 and 150. With 45 of
// 60 the share is 75 and the figure 125; with 1 of 3 the fraction is cut off, giving 83. An empty
// run returns 50 and avoids dividing by zero.
int LoadingLevel::IqFigure(int correct, int total) {
    if (total <= 0) return 50;
    correct = std::clamp(correct, 0, total);
    float share = float(correct) / float(total) * 100.0f;
    return 50 + int(share);
}

// Plays the end-of-run summary as one timed sequence: the correct count, the wrong count and the
// IQ figure run up in turn, and then the verdict appears. The numbers are fixed before the first
// wait, so a change to the preferences during the sequence does not alter them.
Routine LoadingLevel::ShowInfinished() {
    if (loadingObject) {
        loadingObject->SetActive(true);
        if (Transform* panel = loadingObject->transform().GetChild(1))
            panel->gameObject().SetActive(true);
    }
    if (correctTxt) correctTxt->text = Word(int(WordIDs::IQ_Correct));
    if (wrongTxt) wrongTxt->text = Word(int(WordIDs::IQ_false));
    if (iqTxt) iqTxt->text = Word(int(WordIDs::IQ_YourIQ));
    if (iqInfo) iqInfo->text = "";
    // Hidden until the last step, so it does not appear while the figures are still running.
    Show(replaybtn, false);

    PrefsStore& prefs = engine().prefs();
    ModChose mode = PelmoraData::mod;
    int correct = 0, total = 0;
    if (mode == ModChose::domino) {
        correct = prefs.GetInt(PrefsKeys::CRDM);
        total = DominoCount();
        if (inforTxt) inforTxt->text = std::to_string(total) + " " + Word(int(WordIDs::IQ_Physics));
    } else if (mode == ModChose::story) {
        correct = prefs.GetInt(PrefsKeys::CRSTORY);
        total = StoryCount();
        if (inforTxt) inforTxt->text = std::to_string(total) + " " + Word(int(WordIDs::IQ_story));
        TrackingManager::LogEvent(engine(), "Story_complete", "istrue", "");
    }
    // A run counted past its end (the replay control not used) can hold more correct picks
    // than levels; the counts stay within the run.
    correct = std::clamp(correct, 0, std::max(total, 0));
    int wrong = total - correct;
    int iq = IqFigure(correct, total);
    if (mode == ModChose::story || mode == ModChose::domino) {
        const char* best =
            mode == ModChose::story ? PrefsKeys::story_Corect : PrefsKeys::domino_Corect;
        // The event carries the number of correct picks, while the same key in the preferences
        // holds the IQ figure. That stored value only rises: with 110 saved, a run of 105 leaves
        // it as it is.
        TrackingManager::LogEvent(engine(), "All_Lv_Complete", best, std::to_string(correct));
        if (prefs.GetInt(best) < iq) prefs.SetInt(best, iq);
    }

    GameObject* cut = ChildNamed(headInffo, "cut");
    GameObject* den = ChildNamed(headInffo, "den");
    GameObject* nen = ChildNamed(headInffo, "nen");
    // The routine waits several times before it uses these objects again. The Refs are tested at
    // that point, where the raw pointers could no longer be relied on.
    Ref<GameObject> cutRef(cut), denRef(den), nenRef(nen);
    for (GameObject* o : {cut, den, nen})
        if (o) o->SetActive(false);
    // An earlier summary may have left this object at another scale.
    if (nen) nen->transform().SetLocalScale(Vec3::One());

    co_await Wait(2);
    auto chime = [this](int k) {
        // Sounds on 1, 6, 11 and so on, so a count of 45 gives nine chimes, not one per step.
        if (k % 5 == 1)
            if (auto* sound = FindLink<SoundLink>(engine())) sound->OnCombo();
    };
    // With a count of zero the loop does not run, and the label keeps its bare word without a
    // number.
    for (int k = 1; k <= correct; ++k) {
        if (correctTxt) correctTxt->text = Word(int(WordIDs::IQ_Correct)) + std::to_string(k);
        chime(k);
        co_await Wait(0.01);
    }
    co_await Wait(1);
    for (int k = 1; k <= wrong; ++k) {
        if (wrongTxt) wrongTxt->text = Word(int(WordIDs::IQ_false)) + std::to_string(k);
        chime(k);
        co_await Wait(0.01);
    }
    co_await Wait(1);
    for (int k = 1; k <= iq; ++k) {
        if (iqTxt) iqTxt->text = Word(int(WordIDs::IQ_YourIQ)) + std::to_string(k);
        chime(k);
        co_await Wait(0.01);
    }
    co_await Wait(0.5);
    if (animator) animator->Play("show");
    co_await Wait(1);

    WordIDs message = WordIDs::IQ_infor1;
    bool showCut = false, showDen = false, showNen = false;
    // The tests run from low to high and later ones override earlier ones, so their order matters.
    // The bounds are exclusive: 80 still shows cut with the first message, 81 switches to den, and
    // 120 takes the IQ_info110 message and shows nen beside den.
    if (iq > 1) showCut = true;
    if (iq > 80) message = WordIDs::IQ_info80, showCut = false, showDen = true;
    if (iq > 110) message = WordIDs::IQ_info110, showNen = true;
    if (iq > 130) message = WordIDs::IQ_info130;
    if (iq > 140) message = WordIDs::IQ_info140;
    if (iqInfo) iqInfo->text = Word(int(message));
    if (cutRef) cutRef->SetActive(showCut);
    if (denRef) denRef->SetActive(showDen);
    if (nenRef && showNen) {
        float s = 7.0f * (1.0f - float(iq) / 100.0f);
        nenRef->SetActive(true);
        nenRef->transform().SetLocalScale({s, s, 1});
    }
    co_await Wait(1);
    Show(replaybtn, true);
}

}  // namespace pelmora
