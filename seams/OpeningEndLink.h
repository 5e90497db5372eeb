// OpeningEndLink: what the phone-message animation tells the level script it belongs to.
//
// The messenger does not know the script's class; the script of its level implements this
// link beside Component and the messenger finds it in the loaded scene.
#pragma once

namespace pelmora {

class OpeningEndLink {
  public:
    virtual ~OpeningEndLink() = default;
    /// The opening's message exchange is over: the level may open its choice phase.
    virtual void OnEndScript() = 0;
};

}  // namespace pelmora
