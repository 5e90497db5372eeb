#include "apps/common/content_check.h"

#include <functional>
#include <sstream>

#include "platform/engine.h"
#include "platform/pictures.h"
#include "platform/render.h"
#include "platform/scene_loader.h"

namespace pelmora {

namespace {
void AddLines(std::vector<std::string>& out, const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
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
        const std::string file = "content/scenes/" + name + ".json";
        if (!BuildScene(engine, *doc, file, &built, &error)) AddLines(report.errors, error);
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
