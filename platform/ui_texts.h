// UiTexts: the words of the screens the platform draws itself (ad, consent, leaderboard and
// save-failure overlays). The platform names each text by a key and the game answers with the
// text in the player's language, so no game wording lives in platform/.
//
// Dependencies: platform/engine.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace pelmora {

class UiTexts : public EngineSystem {
  public:
    using Lookup = std::function<std::string(std::string_view key)>;

    /// The engine's text source, added (answering "") on first use.
    static UiTexts& Of(Engine& engine) {
        if (auto* t = engine.GetSystem<UiTexts>()) return *t;
        return *engine.AddSystem(std::make_unique<UiTexts>());
    }
    void SetLookup(Lookup lookup) { lookup_ = std::move(lookup); }
    /// The text for `key`; "" when the game gave no lookup or does not know the key.
    std::string Get(std::string_view key) const { return lookup_ ? lookup_(key) : std::string(); }

  private:
    Lookup lookup_;
};

}  // namespace pelmora
