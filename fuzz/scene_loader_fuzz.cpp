// Scene and template documents from arbitrary bytes. A JSON object with "objects" is built as
// a scene document; anything else is written as the template file "templates/fuzz.json" of a
// content folder that otherwise links to the real one (so instances of real templates work)
// and built as that template, which also feeds the content reader text that is not JSON.
// Nothing may crash, leak or hang; a rejected document must leave no object behind.
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "fuzz/fuzz_common.h"
#include "platform/scene_loader.h"

using namespace pelmora;

namespace {

// A content folder whose every entry links to the real content, except templates/, which is
// a folder of links to each real template, where the fuzz template is written.
const std::string& FuzzContentDir() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        fs::path real = fs::absolute(fuzz::ContentDir());
        fs::path dir = fuzz::ScratchDir() / "content";
        fs::remove_all(dir);
        fs::create_directories(dir / "templates");
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "templates")
                fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(real / "templates"))
            fs::create_symlink(entry.path(), dir / "templates" / entry.path().filename());
        return dir.string();
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto engine = fuzz::MakeEngine(FuzzContentDir());
    std::string error;
    if (!doc.is_object() || !doc.contains("objects")) {
        {
            std::ofstream out(std::string(FuzzContentDir()) + "/templates/fuzz.json",
                              std::ios::binary | std::ios::trunc);
            out << text;
            if (!out.flush()) std::abort();
        }
        BuildTemplate(*engine, "fuzz", &error);
    } else {
        std::vector<GameObject*> built;
        if (!BuildScene(*engine, doc, "fuzz.json", &built, &error)) {
            for (GameObject* g : built) engine->Destroy(g);
        }
    }
    return 0;
}
