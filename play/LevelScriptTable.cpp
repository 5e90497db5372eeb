#include "play/LevelScriptTable.h"

#include "play/Managerlv.h"

namespace pelmora {

void LevelScriptTable::Add(ModChose mode, int level, LevelScriptEntry entry) {
    rows_[{int(mode), level}] = std::move(entry);
}

void LevelScriptTable::Remove(ModChose mode, int level) {
    rows_.erase({int(mode), level});
}

const LevelScriptEntry* LevelScriptTable::Find(ModChose mode, int level) const {
    auto it = rows_.find({int(mode), level});
    if (it == rows_.end()) it = rows_.find({int(mode), kAnyLevel});
    return it == rows_.end() ? nullptr : &it->second;
}

LevelScriptTable& LevelScripts() {
    static LevelScriptTable* table = [] {
        auto* t = new LevelScriptTable;
        RegisterLevelScripts(*t);
        return t;
    }();
    return *table;
}

int ManagerVariant(const Managerlv& manager) {
    return manager.scriptsts;
}

Engine& ManagerEngine(Managerlv& manager) {
    return manager.engine();
}

void LogMissingScript(Managerlv& manager, const std::type_info& type) {
    const std::string* name = manager.engine().registry().NameOf(type);
    manager.log().Error("Managerlv: scene '" + manager.engine().activeSceneName() + "' has no " +
                        (name ? *name : std::string(type.name())) + " for the Play of level " +
                        std::to_string(manager.ValueLevel));
}

}  // namespace pelmora
