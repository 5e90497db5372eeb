// EnamyChoseManager: the registry of the level's choice markers.
//
// Markers register on their first frame, in scene order. The registry introduces them one by
// one, starts the hourglass, keeps pulsing them until Play, moves the selection between them
// and dims them all once Play was pressed.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/view_bounds.h"

namespace pelmora {

class ChooseEnamy;

/// One marker's bubble to lay out: its own face, where it would sit alone, and half its side
/// at the largest pulse and at rest (world units).
struct BubbleWish {
    Box2 face;
    Vec2 wish;
    float reach = 0;
    float rest = 0;
};

/// Lays out the bubbles together, in candidate order: each takes the first spot beside its own
/// face (its wish, right, left, above it, then further up and sideways) that stays inside
/// `area` and covers no bubble placed before it and no box of `keepClear` (faces, emotion icons
/// on show) at its largest pulse, else at rest (it keeps the largest pulse inside `area`);
/// where no spot is clear, the one covering least. Returns the centres.
std::vector<Vec2> LayOutBubbles(const std::vector<BubbleWish>& bubbles,
                                const std::vector<Box2>& keepClear, const Box2& area);

/// The lists a layout works in, kept between layouts so that one every frame allocates nothing.
struct BubbleScratch {
    std::vector<Box2> placed;
};
/// LayOutBubbles into `out` (cleared first), working in `scratch`.
void LayOutBubbles(const std::vector<BubbleWish>& bubbles, const std::vector<Box2>& keepClear,
                   const Box2& area, BubbleScratch& scratch, std::vector<Vec2>& out);

class EnamyChoseManager : public Component {
  public:
    /// The scene's registry, set when it is created.
    static Ref<EnamyChoseManager> instance;

    std::vector<Ref<GameObject>> lisUiChoose;  ///< marker objects in registration order
    bool isplayed = false;                     ///< true once Play was pressed

    void Fields(FieldVisitor& v) override {
        v.Field("lisUiChoose", lisUiChoose, kOptional);
        v.Field("isplayed", isplayed);
    }
    void Awake() override;
    void OnDestroy() override;
    /// After every marker placed itself: lays all of them out together.
    void LateUpdate() override;

    /// Selects `selected`: it shows its selected image, every other marker its indicator.
    void CheckChoose(ChooseEnamy& selected);
    /// Play was pressed: dims every marker.
    void HideDierhImage();
    /// Introduces the markers and starts the hourglass.
    Routine OndelayEndStory();

  private:
    // The layout's lists, kept from frame to frame.
    std::vector<ChooseEnamy*> markers_;
    std::vector<BubbleWish> wishes_;
    std::vector<Box2> keepClear_;
    BubbleScratch scratch_;
    // The last layout and what it was made from.
    struct LaidOut {
        std::vector<BubbleWish> wishes;
        std::vector<Box2> keepClear;
        Box2 area;
        std::vector<Vec2> at;
    };
    bool SameLayout(const std::vector<BubbleWish>& wishes, const std::vector<Box2>& keepClear,
                    const Box2& area) const;
    LaidOut laidOut_;
};

}  // namespace pelmora
