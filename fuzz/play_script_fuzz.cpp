// The `play` script parser from arbitrary bytes, on an engine with no scene loaded: every line
// is either run or rejected with a reason. A script may ask for any amount of frame time, so
// each input gets a budget of frames; running out of it ends the input, not the fuzzer.
#include <cstdlib>
#include <sstream>
#include <string>

#include "apps/common/script_runner.h"
#include "fuzz/fuzz_common.h"

using namespace pelmora;

namespace {
struct OutOfFrames {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto engine = fuzz::MakeEngine(fuzz::ContentDir());
    std::string text(reinterpret_cast<const char*>(data), size);
    std::ostringstream out;
    int frames = 0;
    ScriptRunner runner(*engine, out, [&] {
        if (++frames > 600) throw OutOfFrames{};
        engine->Frame(1.0f / 60.0f);
    });
    std::istringstream in(text);
    try {
        for (std::string line; std::getline(in, line);) {
            std::string error;
            if (!runner.RunLine(line, &error) && error.empty()) std::abort();
        }
    } catch (const OutOfFrames&) {
    }
    return 0;
}
