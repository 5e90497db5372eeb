// The string tables (content/locale/strings.json) from arbitrary bytes: a package that loads
// must answer every word in every language; one that does not must say why.
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/fuzz_common.h"
#include "locale/LocalizationPackage.h"

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (fuzz::ScratchDir() / "strings.json").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out.flush()) std::abort();
    }
    std::string error;
    auto package = LocalizationPackage::Load(path, &error);
    if (!package) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& language : kSupportedLanguages)
        for (const auto& word : kWordIDs)
            if (package->Text(word.id, language.language).empty()) std::abort();
    return 0;
}
