/*
 * Flies one key towards its target each frame and, on arrival, starts the AddCoin routine that
 * pays it.
 */
#include "economy/Keys.h"

#include <algorithm>
#include <cmath>

#include "economy/AddCoin.h"
#include "platform/render.h"
#include "seams/LevelFlow.h"
#include "stage/LevelKit.h"

namespace pelmora {

void Keys::Start() {
    Speed = random().Range(3.0f, 6.0f);
    isMoveChange = true;
}

void Keys::Update() {
    if (!move || !taget) return;
    position = taget->position();
    Vec3 at = transform().position();
    // The share of the gap closed this frame: at Speed 4 and 0.02 s it is 0.08. The cap at 1 stops
    // a long frame from overshooting.
    float t = std::clamp(time().deltaTime * Speed, 0.0f, 1.0f);
    at = at + (position - at) * t;
    transform().SetPosition(at);
    float dx = position.x - at.x, dy = position.y - at.y;
    if (std::sqrt(dx * dx + dy * dy) >= kArriveDistance) return;

    if (Component* ui = LevelUi().owner())
        if (auto* coins = ui->gameObject().GetComponent<AddCoin>())
            StartRoutine(coins->AddKeyEffEnd());
    PlaySource(&gameObject());
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->SetEnabled(false);
    // Stops Update during the last second, so the key pays once.
    move = false;
    engine().Destroy(&gameObject(), 1);
}

}  // namespace pelmora
