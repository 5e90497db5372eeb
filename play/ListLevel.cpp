/*
 * Fills a scrollable list with one clickable entry per level and loads the scene whose name the
 * clicked entry carries. loadlisstLevel does the work: it picks the count, scene prefix and
 * thumbnail folder for a mode, makes the entries on the first fill, and reuses them later. The
 * mode and label are remembered, so OpenListOnPlay can fill the list again without arguments.
 * Playlevel then passes the mode on through PelmoraData before the scene changes.
 */
#include "play/ListLevel.h"

#include "state/PelmoraData.h"

namespace pelmora {

Ref<ListLevel> ListLevel::instance;

void ListLevel::Fields(FieldVisitor& v) {
    v.Field("postLv", postLv);
    v.Field("lislvStory", lislvStory, kOptional);
    v.Field("lislv", lislv);
    v.Field("sld", sld);
    v.Field("countlv", countlv);
    v.Field("mc", mc);
    v.Field("names", names);
    v.Field("animator", animator);
    v.Field("panel", panel);
}

void ListLevel::Messages(MessageTable& t) {
    t.On("loadlisstLevel",
         [this](const MessageTable::Arg& a) { loadlisstLevel(ModChose(a.i), names); });
    t.On("OpenListOnPlay", [this] { OpenListOnPlay(); });
    t.On("Ani", [this](const MessageTable::Arg& a) { Ani(a.s); });
    t.On("BackHome", [this] { BackHome(); });
    t.On("ShowList", [this] {
        if (panel) panel->SetActive(true);
    });
    t.On("HideList", [this] {
        if (panel) panel->SetActive(false);
    });
}

void ListLevel::Awake() {
    instance = this;
}

void ListLevel::OnDestroy() {
    // A later list may already hold the slot, so only the current holder empties it.
    if (instance == this) instance.Reset();
}

void ListLevel::loadlisstLevel(ModChose mode, const std::string& displayName) {
    mc = mode;
    names = displayName;
    PelmoraData* data = PelmoraData::instance.get();
    int count = countlv;
    std::string prefix, folder;
    switch (mode) {
        case ModChose::story:
            count = data ? data->countStoryLevel : 60, prefix = "StoryLv", folder = "lv";
            break;
        case ModChose::troll:
            count = data ? data->countStoryLevelTroll : 11, prefix = "TrollLv", folder = "trolllv";
            break;
        case ModChose::domino:
            count = data ? data->countStoryLevelDomino : 40, prefix = "Level", folder = "lvdomino";
            break;
        default:
            // Other modes keep countlv as the count and get no prefix or folder, so their entries
            // are named by the bare number and keep the thumbnail they had.
            break;
    }
    lislv.clear();
    if (!folder.empty())
        for (int n = 1; n <= count; ++n) lislv.push_back(folder + "/" + std::to_string(n));

    if (!postLv || postLv->childCount() == 0) {
        log().Error("ListLevel on '" + gameObject().path() +
                    "': field 'postLv' needs the template entry as its child 0");
        return;
    }
    // First fill: the template itself serves as level 1, so the loop makes countlv - 1 copies, 59
    // for the default 60. Later fills find lislvStory set, skip the copying and hide the children
    // until the loop below shows those in use.
    if (lislvStory.empty()) {
        GameObject& entryTemplate = postLv->GetChild(0)->gameObject();
        Vec3 position = entryTemplate.transform().localPosition();
        Vec3 scale = entryTemplate.transform().localScale();
        for (int i = 1; i < countlv; ++i) {
            GameObject* copy = engine().Instantiate(entryTemplate, postLv.get());
            copy->transform().SetLocalPosition(position);
            copy->transform().SetLocalScale(scale);
        }
    } else {
        for (Transform* child : postLv->children()) child->gameObject().SetActive(false);
    }
    // Taken again from the container in child order, so that index i stands for level i + 1.
    lislvStory.clear();
    for (Transform* child : postLv->children()) lislvStory.emplace_back(&child->gameObject());

    for (size_t i = 0; i < lislvStory.size(); ++i) {
        GameObject* entry = lislvStory[i].get();
        if (!entry) continue;
        // With a troll count of 11, indexes 0 to 10 are shown and the rest stay hidden for a
        // longer mode.
        if (int(i) >= count) {
            entry->SetActive(false);
            continue;
        }
        std::string number = std::to_string(i + 1);
        if (Transform* frame = entry->transform().GetChild(0))
            if (Transform* thumb = frame->GetChild(0))
                if (Image* image = thumb->gameObject().GetComponent<Image>())
                    if (i < lislv.size()) image->sprite = lislv[i];
        if (Transform* label = entry->transform().GetChild(1))
            if (Text* text = label->gameObject().GetComponent<Text>())
                text->text = displayName + " " + number;
        // The object name is data, not decoration: Playlevel loads the scene of this name, such as
        // "TrollLv3" for index 2 in troll mode.
        entry->SetName(prefix + number);
        entry->SetActive(true);
        if (Button* button = entry->GetComponent<Button>()) {
            // Entries are reused between fills. Without this, each fill would add another
            // listener, and one click would call Playlevel several times.
            button->onClick.RemoveAllListeners();
            Ref<ListLevel> self(this);
            Ref<GameObject> target(entry);
            button->onClick.AddListener([self, target] {
                if (self && target) self->Playlevel(*target);
            });
        }
    }
    if (sld) sld->SetValue(1);
}

void ListLevel::OpenListOnPlay() {
    loadlisstLevel(mc, names);
}

void ListLevel::Playlevel(GameObject& entry) {
    Ani("main");
    // The mode and the selection flag are static and are set before the load is requested, so they
    // are in place for the scene that follows.
    if (PelmoraData::instance) PelmoraData::mod = mc;
    PelmoraData::isSelect = true;
    engine().LoadScene(entry.name());
}

void ListLevel::Ani(const std::string& trigger) {
    if (!animator) return;
    // A trigger left over from an earlier call could otherwise fire after the new one.
    animator->ResetAllTriggers();
    animator->SetTrigger(trigger);
}

void ListLevel::BackHome() {
    Ani("main");
    Invoke("BackHome", 0.3f, [this] { engine().LoadScene("Main"); });
}

void ListLevel::FireListTrigger(std::string_view trigger) {
    Ani(std::string(trigger));
    // This trigger also refills the list; any other only drives the animator.
    if (trigger == "openlistOnPlay") OpenListOnPlay();
}

}  // namespace pelmora
