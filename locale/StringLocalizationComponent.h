// StringLocalizationComponent: hands code the text of a WordIDs entry in the current language.
#pragma once

#include <string>

#include "locale/WordIDs.h"
#include "platform/engine.h"

namespace pelmora {

class StringLocalizationComponent : public Component {
  public:
    WordIDs wordID = WordIDs::LOADING;  ///< the text this object stands for

    void Fields(FieldVisitor& v) override { v.Field("wordID", wordID); }

    /// The text of `value` in the current language ("" when the data did not load).
    std::string GetTtexr(WordIDs value) const;
};

}  // namespace pelmora
