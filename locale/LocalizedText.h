// LocalizedText: keeps the Text label on its object showing one WordIDs entry in the current
// display language, refreshed whenever the language changes.
#pragma once

#include "locale/WordIDs.h"
#include "platform/engine.h"

namespace pelmora {

class LocalizedText : public Component {
  public:
    WordIDs wordID = WordIDs::LOADING;  ///< the text shown

    void Fields(FieldVisitor& v) override { v.Field("wordID", wordID); }
    void Awake() override { Refresh(); }
    void Update() override;
    /// Writes the text into the label now.
    void Refresh();

  private:
    unsigned shownVersion_ = ~0u;
};

}  // namespace pelmora
