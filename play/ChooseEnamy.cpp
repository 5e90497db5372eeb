#include "play/ChooseEnamy.h"

#include "platform/animator.h"
#include "platform/prefs.h"
#include "play/EnamyChoseManager.h"
#include "play/Managerlv.h"
#include "play/Uimanager.h"
#include "seams/ChoiceTarget.h"
#include "seams/ShellLinks.h"
#include "services/ShellAccess.h"
#include "stage/LevelKit.h"
#include "state/PrefsKeys.h"

namespace pelmora {

GameObject* ChooseEnamy::Root() const {
    return ChildAt(&gameObject(), 0);
}
GameObject* ChooseEnamy::NotSelected() const {
    return ChildAt(Root(), 1);
}
GameObject* ChooseEnamy::Selected() const {
    return ChildAt(Root(), 2);
}
GameObject* ChooseEnamy::Ring() const {
    return ChildAt(ChildAt(Root(), 0), 1);
}

void ChooseEnamy::Start() {
    if (auto* reg = EnamyChoseManager::instance.get()) reg->lisUiChoose.push_back(&gameObject());
    Link();
}

void ChooseEnamy::GetTaget(Transform* target) {
    taget = target;
    Link();
}

void ChooseEnamy::Link() {
    if (!taget) return;
    for (ChoiceTarget* character : taget->gameObject().GetComponents<ChoiceTarget>())
        character->ChoseUi() = &gameObject();
}

void ChooseEnamy::Update() {
    if (!taget) return;
    Transform* body = nullptr;
    Transform* child0 = taget->GetChild(0);
    if (auto* character = taget->gameObject().GetComponent<ChoiceTarget>())
        body = character->AnimatedBody();
    if (!body) body = child0;
    if (!body) body = taget.get();
    Vec3 xy = body->position();
    float z = (child0 ? child0->position().z : taget->position().z) - 2;
    transform().SetPosition({xy.x, xy.y, z});
}

void ChooseEnamy::OnMouseChoose() {
    if (auto* tutorial = FindLink<TutorialLink>(engine())) {
        if (tutorial->DelayChose()) {
            tutorial->StartOnTapChose();
            StartRoutine(DelayEff());
        }
        return;
    }
    Uimanager* ui = Uimanager::instance.get();
    EnamyChoseManager* reg = EnamyChoseManager::instance.get();
    if (!ui) return;
    if (!ui->isChoose) {
        if (reg && !reg->isplayed) ui->StartRoutine(ui->NotChoiseWatchStory());
        return;
    }
    if (reg) reg->CheckChoose(*this);
    StartRoutine(DelayEff());

    PrefsStore& prefs = engine().prefs();
    GameObject* play = ui->playBtn.get();
    int level = Managerlv::instance ? Managerlv::instance->ValueLevel : 0;
    ModChose mode = CurrentMode();
    if (mode == ModChose::domino && prefs.GetInt(PrefsKeys::IS_FIRST_DOMINO) == 1 && level == 1) {
        prefs.SetInt(PrefsKeys::IS_FIRST_DOMINO, 0);
        prefs.Flush();
        Show(play, true);
        Show(ChildAt(play, 2), true);
        for (const char* name : {"Dieth(Clone)", "HowPlay", "dm"}) Show(engine().Find(name), false);
    } else if (mode == ModChose::story) {
        Show(play, true);
        if (prefs.GetInt(PrefsKeys::IS_FIRST_STORY) == 1) {
            prefs.SetInt(PrefsKeys::IS_FIRST_STORY, 0);
            prefs.Flush();
            Show(ChildAt(play, 2), true);
        }
    } else {
        Show(play, true);
    }
}

void ChooseEnamy::Gradien() {
    if (auto* a = gameObject().GetComponent<Animator>()) a->SetEnabled(false);
    SetImageAlpha(Selected(), 0.03f);
    Show(NotSelected(), false);
}

Routine ChooseEnamy::DelayEff() {
    if (auto* s = FindLink<SoundLink>(engine())) s->PlayNamed("UIClick");
    Ref<GameObject> ring = Ring();
    if (!ring) co_return;
    ring->SetActive(true);
    ring->transform().SetLocalScale({5, 5, 5});
    for (int i = 0; i < 19; ++i) {
        co_await Wait(0.01);
        if (!ring) co_return;
        ring->transform().SetLocalScale(ring->transform().localScale() - Vec3{0.25f, 0.25f, 0.25f});
    }
    ring->SetActive(false);
}

}  // namespace pelmora
