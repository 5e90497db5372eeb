/*
 * Maps a mode and level number to the call that starts the level's script, and draws the variant
 * number that some calls take. Rows sit in a map ordered by mode and level, and lookups fall back
 * from the exact level to the mode's kAnyLevel row. Variants are kept apart, by level number
 * alone. Two further lists hold callbacks that reset, save or restore state the scripts keep
 * across scenes. LevelScripts builds the shared table at its first call.
 */
#include "play/LevelScriptTable.h"

#include <algorithm>

#include "play/Managerlv.h"
#include "state/PelmoraData.h"

namespace pelmora {

std::string LevelRow::scene() const {
    return PelmoraData::PrefixOf(mode) + std::to_string(level);
}

void LevelScriptTable::Add(LevelRow row) {
    auto key = std::make_pair(int(row.mode), row.level);
    rows_[key] = std::move(row);
}

void LevelScriptTable::Add(ModChose mode, int level, LevelScriptEntry entry) {
    LevelRow row;
    row.mode = mode;
    row.level = level;
    row.entry = std::move(entry);
    Add(std::move(row));
}

void LevelScriptTable::Remove(ModChose mode, int level) {
    rows_.erase({int(mode), level});
}

const LevelRow* LevelScriptTable::FindRow(ModChose mode, int level) const {
    auto it = rows_.find({int(mode), level});
    if (it == rows_.end()) it = rows_.find({int(mode), kAnyLevel});
    return it == rows_.end() ? nullptr : &it->second;
}

const LevelScriptEntry* LevelScriptTable::Find(ModChose mode, int level) const {
    const LevelRow* row = FindRow(mode, level);
    // A level's own row with an empty entry gives nullptr here; it does not fall through to the
    // kAnyLevel row.
    return row && row->entry ? &row->entry : nullptr;
}

std::vector<const LevelRow*> LevelScriptTable::Rows() const {
    // The pointers lead into rows_. Adding other rows leaves them valid, but Remove of a row ends
    // the life of its pointer.
    std::vector<const LevelRow*> out;
    for (const auto& [key, row] : rows_) out.push_back(&row);
    return out;
}

std::vector<int> LevelScriptTable::LevelsOf(ModChose mode) const {
    std::vector<int> out;
    // The map's key order makes the result ascending; the test for a positive number drops the
    // kAnyLevel row, whose number is -1.
    for (const auto& [key, row] : rows_)
        if (key.first == int(mode) && key.second > 0) out.push_back(key.second);
    return out;
}

void LevelScriptTable::SetVariants(int level, std::vector<int> values) {
    variants_[level] = std::move(values);
}

const std::vector<int>& LevelScriptTable::VariantsOf(int level) const {
    static const std::vector<int> none;
    auto it = variants_.find(level);
    return it == variants_.end() ? none : it->second;
}

int LevelScriptTable::DrawVariant(int level, int current, Random& random) const {
    const std::vector<int>& values = VariantsOf(level);
    // An empty or one-value list returns without touching random, so such levels do not advance
    // its sequence.
    if (values.empty()) return current;
    if (values.size() == 1) return values.front();
    // The draw is 1-based. For {1, 2, 4, 4} it gives 1 to 4, less one for the index, and both 3
    // and 4 lead to the value 4.
    return values[size_t(random.RangeInclusive(1, int(values.size())) - 1)];
}

std::vector<int> LevelScriptTable::ReportVariants(ModChose mode, int level) const {
    const LevelRow* row = FindRow(mode, level);
    const std::vector<int>& values = VariantsOf(level);
    if (!row || !row->takesVariant || values.empty()) return {0};
    std::vector<int> out;
    for (int v : values)
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    std::sort(out.begin(), out.end());
    return out;
}

void LevelScriptTable::RegisterComponents(ComponentRegistry& registry) const {
    for (const auto& [key, row] : rows_)
        if (row.addComponent) row.addComponent(registry);
}

void LevelScriptTable::OnAppStart(std::function<void()> reset) {
    appResets_.push_back(std::move(reset));
}

void LevelScriptTable::ResetAppState() const {
    for (const auto& reset : appResets_) reset();
}

void LevelScriptTable::KeepAppState(std::function<int()> read, std::function<void(int)> write) {
    appState_.emplace_back(std::move(read), std::move(write));
}

std::vector<int> LevelScriptTable::SaveAppState() const {
    std::vector<int> saved;
    for (const auto& [read, write] : appState_) saved.push_back(read());
    return saved;
}

void LevelScriptTable::RestoreAppState(const std::vector<int>& saved) const {
    // Values are matched to callbacks by position alone, so the KeepAppState order must be the
    // same at save and restore. A shorter list restores just its own part.
    for (size_t i = 0; i < appState_.size() && i < saved.size(); ++i) appState_[i].second(saved[i]);
}

LevelScriptTable& LevelScripts() {
    // Built once and never deleted, so the table stays usable during shutdown.
    // RegisterLevelScripts must fill the table it is given and not call LevelScripts, which would
    // re-enter this initialisation.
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
