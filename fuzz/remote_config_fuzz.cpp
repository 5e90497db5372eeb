// The remote tuning document: any text the remote service hands over, read the way the game
// reads it (a text that is not a JSON object replaces nothing; bad members keep their
// initial values). Nothing may crash or hang, and every problem names the key.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/ApiLoadForPelmora.h"

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return 0;
    std::vector<std::string> problems;
    const std::string source = "remote configuration key fuzz";
    ApiLoadForPelmora record = ApiLoadForPelmora::FromJson(doc, source, &problems);
    for (const auto& p : problems)
        if (p.find(source) == std::string::npos) std::abort();
    (void)record;
    return 0;
}
