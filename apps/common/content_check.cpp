/*
 * Goes through the content folder and gathers its errors into one report, moving on after a bad
 * item so that a single run lists as much as possible. Templates come first, then the picture set,
 * then the scenes, whose looks are tested against the pictures already loaded. Each scene that
 * parses is built dormant, its references and its row in the level table are checked, and its
 * objects are destroyed before the next scene is built.
 */
#include "apps/common/content_check.h"

#include <functional>
#include <sstream>

#include "platform/engine.h"
#include "platform/pictures.h"
#include "platform/reference_check.h"
#include "platform/render.h"
#include "platform/scene_loader.h"
#include "play/LevelScriptTable.h"
#include "play/Managerlv.h"
#include "state/PelmoraData.h"

namespace pelmora {

namespace {
// Splits an error text that may hold several lines, so each fault becomes an entry of its own.
// Blank lines are dropped, and an empty text adds nothing.
void AddLines(std::vector<std::string>& out, const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
}
// Asks the object itself first, then goes down its children depth first and stops at the first
// match.
bool HoldsComponent(GameObject& object, const std::string& type) {
    if (object.GetComponentByName(type)) return true;
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (HoldsComponent(t.GetChild(i)->gameObject(), type)) return true;
    return false;
}

// A level scene must have its row in the level table, and hold the script component the row
// names; otherwise its Play would start nothing.
void CheckLevelRow(const std::string& name, const std::vector<GameObject*>& built,
                   std::vector<std::string>& errors) {
    // The scene's name decides its mode. Rebuilding the name from the parsed number must give the
    // same text, so a number written 07 would come back as 7 and the scene is passed over as no
    // level.
    for (ModChose mode : {ModChose::story, ModChose::troll, ModChose::domino}) {
        std::string prefix = PelmoraData::PrefixOf(mode);
        int level = 0;
        if (name.rfind(prefix, 0) != 0 ||
            !Managerlv::ParseLevelNumber(name, prefix.size(), &level) || level <= 0 ||
            name != prefix + std::to_string(level))
            continue;
        const std::string file = "content/scenes/" + name + ".json";
        const LevelRow* row = LevelScripts().FindRow(mode, level);
        if (!row) {
            errors.push_back(file + ": no row in the level table for this level");
            return;
        }
        // A row that names no script leaves nothing to look for, so having the row is enough.
        if (row->script.empty()) return;
        // A domino scene may leave its script out: its Managerlv adds one.
        if (mode == ModChose::domino) return;
        bool found = false;
        for (GameObject* g : built)
            if (g && HoldsComponent(*g, row->script)) found = true;
        if (!found)
            errors.push_back(file + ": no " + row->script + " for the level table's call " +
                             row->call);
        return;
    }
}

}  // namespace

ContentReport CheckContent(Engine& engine) {
    ContentReport report;
    for (const auto& name : engine.content().List("templates", ".json")) {
        ++report.templates;
        std::string error;
        if (!engine.Template(name, &error)) AddLines(report.errors, error);
    }
    PictureSet pictures;
    pictures.Load(engine.content(), &report.errors);
    report.pictures = int(pictures.size());
    for (const auto& name : engine.content().List("scenes", ".json")) {
        ++report.scenes;
        std::string error;
        auto doc = engine.content().Json("scenes/" + name + ".json", &error);
        if (!doc) {
            AddLines(report.errors, error);
            continue;
        }
        // Build dormant and throw away: nothing of the scene runs.
        std::vector<GameObject*> built;
        std::string file = "content/scenes/" + name + ".json";
        if (!BuildScene(engine, *doc, file, &built, &error)) {
            // A failed build does not skip the look check and the clean-up below: both loops still
            // run over whatever was put in built.
            AddLines(report.errors, error);
        } else {
            for (auto& line : MissingReferences(file, built)) report.errors.push_back(line);
            CheckLevelRow(name, built, report.errors);
        }
        // A look the picture set does not have would silently draw the default one.
        std::function<void(GameObject&)> checkLooks = [&](GameObject& g) {
            if (auto* fl = g.GetComponent<FigureLook>();
                fl && !fl->look.empty() && !pictures.Look(fl->look))
                report.errors.push_back(file + ": object '" + g.path() +
                                        "', field 'FigureLook.look': no look \"" + fl->look +
                                        "\" in the picture set (an entry \"look/" + fl->look +
                                        "\" in content/pictures)");
            for (Transform* ch : g.transform().children()) checkLooks(ch->gameObject());
        };
        for (GameObject* g : built) checkLooks(*g);
        for (GameObject* g : built) engine.Destroy(g);
        engine.Frame(0);
    }
    return report;
}

}  // namespace pelmora
