// A play-order file as found on disk: whatever FromJson accepts must write back to a text
// that reads as the same list, and the checks of the data folder must survive it.
#include <cstdlib>
#include <string>

#include "apps/common/data_check.h"
#include "state/levelDataList.h"

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    levelDataList list;
    std::string error;
    if (!levelDataList::FromJson(text, list, &error)) {
        if (error.empty()) std::abort();  // a rejection always says why
        return 0;
    }
    levelDataList again;
    if (!levelDataList::FromJson(list.ToJson(), again, &error) ||
        again.dataLiveStory != list.dataLiveStory)
        std::abort();
    CheckPlayOrderText("StoryLv.txt", text, "StoryLv", 60);
    return 0;
}
