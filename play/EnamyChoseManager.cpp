#include "play/EnamyChoseManager.h"

#include "play/ChooseEnamy.h"
#include "play/Uimanager.h"
#include "seams/ShellLinks.h"
#include "stage/LevelKit.h"

namespace pelmora {

Ref<EnamyChoseManager> EnamyChoseManager::instance;

void EnamyChoseManager::Awake() {
    instance = this;
}

void EnamyChoseManager::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void EnamyChoseManager::CheckChoose(ChooseEnamy& selected) {
    for (auto& entry : lisUiChoose) {
        if (!entry) continue;
        auto* marker = entry->GetComponent<ChooseEnamy>();
        if (!marker) continue;
        bool picked = marker == &selected;
        Show(marker->Selected(), picked);
        Show(marker->NotSelected(), !picked);
    }
    if (auto* ui = Uimanager::instance.get())
        ui->chosedObject = selected.taget ? &selected.taget->gameObject() : nullptr;
}

void EnamyChoseManager::HideDierhImage() {
    isplayed = true;
    for (auto& entry : lisUiChoose)
        if (entry)
            if (auto* marker = entry->GetComponent<ChooseEnamy>()) marker->Gradien();
}

Routine EnamyChoseManager::OndelayEndStory() {
    co_await Wait(1);
    for (size_t i = 0; i < lisUiChoose.size() && !isplayed; ++i) {
        co_await NextFrame();
        if (isplayed) break;
        GameObject* markerObject = lisUiChoose[i].get();
        if (!markerObject) continue;
        if (auto* s = FindLink<SoundLink>(engine())) s->PlayNamed("metaHit");
        if (auto* marker = markerObject->GetComponent<ChooseEnamy>()) {
            GameObject* indicator = marker->NotSelected();
            Show(indicator, true);
            if (indicator)
                marker->StartRoutine(
                    StepScale(&indicator->transform(), 5, 5, 0.02, {0.2f, 0.2f, 0.2f}, 0.0f));
        }
    }

    co_await Wait(0.5);
    if (!isplayed)
        if (auto* ui = Uimanager::instance.get()) ui->StartRoutine(ui->OndelayTiemkey());

    for (int pass = 0; pass < 10 && !isplayed; ++pass) {
        for (size_t i = 0; i < lisUiChoose.size() && !isplayed; ++i) {
            co_await Wait(0.2);
            if (isplayed) break;
            if (GameObject* markerObject = lisUiChoose[i].get())
                if (auto* marker = markerObject->GetComponent<ChooseEnamy>())
                    if (markerObject->activeInHierarchy())
                        marker->StartRoutine(
                            StepScale(&markerObject->transform(), 5, 5, 0.02, {0.1f, 0.1f, 0.1f}));
        }
    }
}

}  // namespace pelmora
