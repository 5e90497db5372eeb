#include "play/EnamyChoseManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/animator.h"
#include "platform/render.h"
#include "play/ChooseEnamy.h"
#include "play/Uimanager.h"
#include "seams/ShellLinks.h"
#include "stage/Icon.h"
#include "stage/LevelKit.h"
#include "state/ComfortSettings.h"

namespace pelmora {

Ref<EnamyChoseManager> EnamyChoseManager::instance;

void EnamyChoseManager::Awake() {
    instance = this;
}

void EnamyChoseManager::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

std::vector<Vec2> LayOutBubbles(const std::vector<BubbleWish>& bubbles,
                                const std::vector<Box2>& keepClear, const Box2& area) {
    BubbleScratch scratch;
    std::vector<Vec2> out;
    LayOutBubbles(bubbles, keepClear, area, scratch, out);
    return out;
}

void LayOutBubbles(const std::vector<BubbleWish>& bubbles, const std::vector<Box2>& keepClear,
                   const Box2& area, BubbleScratch& scratch, std::vector<Vec2>& out) {
    out.clear();
    std::vector<Box2>& placed = scratch.placed;
    placed.clear();
    auto boxAt = [](Vec2 c, float r) { return Box2{c - Vec2{r, r}, c + Vec2{r, r}}; };
    for (const BubbleWish& b : bubbles) {
        const float r = b.reach;
        auto clamp = [&](Vec2 c) {
            // A screen too small for the bubble keeps it centred on that axis.
            c.x = area.width() > 2 * r ? std::clamp(c.x, area.min.x + r, area.max.x - r)
                                       : area.centre().x;
            c.y = area.height() > 2 * r ? std::clamp(c.y, area.min.y + r, area.max.y - r)
                                        : area.centre().y;
            return c;
        };
        const Vec2 face = b.face.centre();
        const float gap = 0.1f * r;
        const std::array<Vec2, 4> bases = {
            b.wish,
            Vec2{b.face.max.x + gap + r, b.wish.y},
            Vec2{b.face.min.x - gap - r, b.wish.y},
            Vec2{face.x, b.face.max.y + gap + r},
        };
        // The spots in the order they are tried: the bases, then steps of a quarter of the
        // bubble at rest out to five bubbles at their largest, above and beside each base,
        // and last lower down beside the body, where a tight frame leaves room above no more.
        // Made one at a time as they are tried: the first clear one ends the search, mostly
        // among the first few.
        const float step = 0.25f * (b.rest > 0 ? b.rest : r);
        const int steps = std::min(int(std::ceil(10 * r / std::max(step, 1e-4f))), 80);
        const size_t around = size_t(std::max(steps, 0)) * 16;  // 4 spots per base and step
        const size_t spotCount = bases.size() + around + size_t(std::max(steps, 0)) * 8;
        auto spotAt = [&](size_t i) -> Vec2 {
            if (i < bases.size()) return bases[i];
            i -= bases.size();
            const bool low = i >= around;
            if (low) i -= around;
            const size_t perStep = low ? 8 : 16, perBase = low ? 2 : 4;
            const float d = step * float(int(i / perStep) + 1);
            const Vec2 base = bases[(i % perStep) / perBase];
            const float away = base.x < face.x ? -1.0f : 1.0f;
            switch ((i % perStep) % perBase + (low ? 4 : 0)) {
                case 0:
                    return base + Vec2{0, d};
                case 1:
                    return base + Vec2{away * d, 0};
                case 2:
                    return base + Vec2{away * d, d};
                case 3:
                    return base + Vec2{-away * d, d};
                case 4:
                    return base + Vec2{0, -d};
                default:
                    return base + Vec2{away * d, -d};
            }
        };
        // Clear of everything at its largest pulse if it can be, else at its rest size.
        // The area covered, counted only until it passes `bound` (a spot covering more than
        // the best so far loses whatever the rest adds; areas only ever add up).
        auto coverAt = [&](Vec2 c, float clear, float bound) {
            Box2 box = boxAt(c, clear);
            float cover = 0;
            for (const Box2& p : placed)
                if ((cover += p.Intersect(box).area()) > bound) return cover;
            for (const Box2& k : keepClear)
                if ((cover += k.Intersect(box).area()) > bound) return cover;
            return cover;
        };
        constexpr float kNoBound = std::numeric_limits<float>::infinity();
        Vec2 best = clamp(b.wish);
        float bestCover = -1, cleared = r;
        for (float clear : {r, b.rest > 0 ? b.rest : r}) {
            bestCover = -1;
            float bestPulse = -1;
            for (size_t i = 0; i < spotCount; ++i) {
                Vec2 c = clamp(spotAt(i));
                float cover = coverAt(c, clear, bestCover < 0 ? kNoBound : bestCover);
                // Clear at rest only: of those spots, the one the pulse covers least.
                float pulse = clear < r && cover <= 0 ? coverAt(c, r, kNoBound) : 0;
                if (bestCover < 0 || cover < bestCover || (cover <= 0 && pulse < bestPulse)) {
                    best = c;
                    bestCover = cover;
                    bestPulse = pulse;
                }
                if (cover <= 0 && pulse <= 0) break;
            }
            cleared = clear;
            if (bestCover <= 0) break;
        }
        out.push_back(best);
        // The markers pulse one at a time: a bubble at its largest keeps clear of the others
        // at rest, so two neighbours need not stand a whole pulse apart (which made one jump
        // away and back as the other's character moved).
        placed.push_back(boxAt(best, std::min(cleared, b.rest > 0 ? b.rest : r)));
    }
}

namespace {

bool Same(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}

bool Same(const Box2& a, const Box2& b) {
    return Same(a.min, b.min) && Same(a.max, b.max);
}

}  // namespace

bool EnamyChoseManager::SameLayout(const std::vector<BubbleWish>& wishes,
                                   const std::vector<Box2>& keepClear, const Box2& area) const {
    const LaidOut& l = laidOut_;
    if (l.at.size() != wishes.size() || l.wishes.size() != wishes.size() ||
        l.keepClear.size() != keepClear.size() || !Same(l.area, area))
        return false;
    for (size_t i = 0; i < wishes.size(); ++i) {
        const BubbleWish &a = l.wishes[i], &b = wishes[i];
        if (!Same(a.face, b.face) || !Same(a.wish, b.wish) || a.reach != b.reach ||
            a.rest != b.rest)
            return false;
    }
    for (size_t i = 0; i < keepClear.size(); ++i)
        if (!Same(l.keepClear[i], keepClear[i])) return false;
    return true;
}

void EnamyChoseManager::LateUpdate() {
    std::vector<ChooseEnamy*>& markers = markers_;
    std::vector<BubbleWish>& wishes = wishes_;
    markers.clear();
    wishes.clear();
    std::optional<WorldView> view;
    for (auto& entry : lisUiChoose) {
        if (!entry || !entry->activeInHierarchy()) continue;
        auto* marker = entry->GetComponent<ChooseEnamy>();
        GameObject* root = marker ? marker->Root() : nullptr;
        // Until its indicator pops in (or once it is picked) a marker shows nothing to lay out;
        // skipping it spares the opening a walk over every face and icon of the stage.
        if (!root || !root->activeInHierarchy() ||
            (!IsShowing(marker->NotSelected()) && !IsShowing(marker->Selected())))
            continue;
        FigureShape figure;
        if (!marker->Figure(&figure)) continue;
        if (!view) view = WorldView::Of(engine());
        markers.push_back(marker);
        wishes.push_back({figure.face(), marker->BubbleCentre(), marker->BubbleReach(*view),
                          marker->BubbleReach(*view) / ChooseEnamy::kMaxPulse});
    }
    if (markers.empty()) return;
    // Every face on the stage and every emotion icon on show stays clear of the bubbles.
    std::vector<Box2>& keepClear = keepClear_;
    keepClear.clear();
    for (Animator* an : engine().ObjectsOfType<Animator>())
        if (FigureShape f; FigureOf(*an, &f)) keepClear.push_back(f.face());
    for (Icon* icon : engine().ObjectsOfType<Icon>()) {
        if (!icon->gameObject().activeInHierarchy() || icon->parked()) continue;
        Transform* kinds = icon->transform().GetChild(0);
        if (!kinds) continue;
        for (Transform* kind : kinds->children())
            if (auto* sr = kind->gameObject().GetComponent<SpriteRenderer>();
                sr && sr->isActiveAndEnabled()) {
                Box2 b;
                sr->Bounds(&b.min, &b.max);
                keepClear.push_back(b);
            }
    }
    // The layout depends on nothing else: while the stage holds still it stays where it is.
    const Box2 area = ChooseEnamy::BubbleArea(*view);
    if (!SameLayout(wishes, keepClear, area)) {
        laidOut_.wishes = wishes;
        laidOut_.keepClear = keepClear;
        laidOut_.area = area;
        LayOutBubbles(laidOut_.wishes, laidOut_.keepClear, area, scratch_, laidOut_.at);
    }
    for (size_t i = 0; i < markers.size(); ++i) markers[i]->PlaceBubble(laidOut_.at[i]);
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
    const bool calm = ComfortSettings::ReducedMotion(engine());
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
            // The bubble pops in from five times its size, unless the motion is reduced.
            if (indicator && !calm)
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
            if (GameObject* markerObject = lisUiChoose[i].get(); markerObject && !calm)
                if (auto* marker = markerObject->GetComponent<ChooseEnamy>())
                    if (markerObject->activeInHierarchy())
                        marker->StartRoutine(
                            StepScale(&markerObject->transform(), 5, 5, 0.02, {0.1f, 0.1f, 0.1f}));
        }
    }
}

}  // namespace pelmora
