// ListLevel: the level-select list. Shows every level of one mode as an entry with its
// thumbnail and label and opens any of them directly, without the catalogue's play order.
//
// The entries are made once from the template entry (child 0 of postLv) and afterwards only
// relabelled, renamed ("StoryLv7", "TrollLv3", "Level12") and shown or hidden. An entry's
// layout: child 0's child 0 is its thumbnail image, child 1 its label. Thumbnails are the
// images "FOLDER/N" (N = level number) of the mode's folder: "lv", "trolllv", "lvdomino".
#pragma once

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "seams/ShellLinks.h"
#include "state/ModChose.h"

namespace pelmora {

class ListLevel : public Component, public ListLink {
  public:
    /// The live list; empty when the scene has none.
    static Ref<ListLevel> instance;

    Ref<Transform> postLv;                    ///< entry container; child 0 is the template
    std::vector<Ref<GameObject>> lislvStory;  ///< the entries, in order
    std::vector<std::string> lislv;           ///< thumbnail images of the mode, level 1 first
    Ref<Scrollbar> sld;                       ///< scroll position (1 = top)
    int countlv = 60;                         ///< entries made
    ModChose mc = ModChose::story;            ///< the list's mode
    std::string names;                        ///< the mode's display name
    Ref<Animator> animator;                   ///< the list screen's animator
    Ref<GameObject> panel;                    ///< the visible list; its animator's states show
                                              ///< and hide it through "ShowList" / "HideList"

    void Fields(FieldVisitor& v) override;
    /// "loadlisstLevel" (mode as int; the display name stays `names`), "OpenListOnPlay",
    /// "Ani" (trigger), "BackHome", and the animator events "ShowList" and "HideList".
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;

    /// Fills the list for `mode`, entries labelled `displayName` + " " + level number.
    void loadlisstLevel(ModChose mode, const std::string& displayName);
    /// Rebuilds the list with the remembered mode and name.
    void OpenListOnPlay();
    /// Opens the level of `entry` (its object name is the scene name).
    void Playlevel(GameObject& entry);
    /// Resets the list animator's triggers, then fires `trigger`.
    void Ani(const std::string& trigger);
    /// Back to "Main" 0.3 seconds after the closing trigger.
    void BackHome();

    void FireListTrigger(std::string_view trigger) override;
};

}  // namespace pelmora
