/*
 * Compares the engine's Localization version with the last one shown on each update, and rewrites
 * the label only when they differ.
 */
#include "locale/LocalizedText.h"

#include "locale/Localization.h"
#include "platform/ui.h"

namespace pelmora {

void LocalizedText::Update() {
    if (Localization::Of(engine()).version() != shownVersion_) Refresh();
}

void LocalizedText::Refresh() {
    Localization& loc = Localization::Of(engine());
    // Stored before the id check, so a bad wordID is logged once per version instead of every
    // frame.
    shownVersion_ = loc.version();
    if (!WordIndex(wordID)) {
        log().Error("LocalizedText on '" + gameObject().path() +
                    "': field 'wordID' = " + std::to_string(int(wordID)) + " is not a text id");
        return;
    }
    if (Text* label = gameObject().GetComponent<Text>()) label->text = loc.Text(wordID);
}

}  // namespace pelmora
