// LevelScriptTable: the one level table. One row per (mode, level number): the level's scene,
// the script class and the call its Play makes, and whether that call takes the drawn variant;
// beside the rows, the variant draw by level number (the same draw in every mode). The level
// manager's bootstrap and Play, the component registration, the level report and the content
// check all read this table; levels/LevelTable.cpp fills it.
//
//   table.Add(Row<Story1>("Story1", ModChose::story, 1, "routine Delay()",
//                         RoutineEntry<Story1>(&Story1::Delay)));
//   table.Add(Row<ManagerTroll4>("ManagerTroll4", ModChose::story, 27, "KichBan(1)",
//                                PlayEntryWith<ManagerTroll4>(&ManagerTroll4::KichBan, 1)));
//   table.Add(Row<ManagerTroll4>("ManagerTroll4", ModChose::troll, 4, "KichBan(v)",
//                                PlayEntryVariant<ManagerTroll4>(&ManagerTroll4::KichBan),
//                                kTakesVariant));
//   table.SetVariants(2, {1, 2, 4, 4});   // uniform over the list: 4 comes up half the time
#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/registry.h"
#include "state/ModChose.h"

namespace pelmora {

class Managerlv;

/// Starts one level's script. Returns false when the scene lacks the script component the
/// row names (a content error of that scene: nothing starts).
using LevelScriptEntry = std::function<bool(Managerlv& manager)>;

/// Marks a row whose call takes the drawn variant (the report then plays each one).
inline constexpr bool kTakesVariant = true;

/// One level of one mode.
struct LevelRow {
    ModChose mode = ModChose::story;
    int level = 0;              ///< the level number; LevelScriptTable::kAnyLevel: every level
    std::string script;         ///< the script component's class ("Story1", "ManagerTroll4")
    std::string call;           ///< the call Play makes, as designers read it ("KichBan(1)")
    bool takesVariant = false;  ///< the call passes Managerlv.scriptsts on
    LevelScriptEntry entry;     ///< starts the call; empty: Play starts nothing
    /// Registers the script component under `script`; empty when the row only dispatches.
    std::function<void(ComponentRegistry&)> addComponent;

    /// The level's scene: "StoryLv" / "TrollLv" / "Level" + the number.
    std::string scene() const;
};

/// A row for script class S: registration of S under `script` follows from the row.
template <class S>
LevelRow Row(const char* script, ModChose mode, int level, const char* call, LevelScriptEntry entry,
             bool takesVariant = false) {
    LevelRow row;
    row.mode = mode;
    row.level = level;
    row.script = script;
    row.call = call;
    row.takesVariant = takesVariant;
    row.entry = std::move(entry);
    row.addComponent = [name = std::string(script)](ComponentRegistry& registry) {
        if (!registry.Has(name)) registry.Add<S>(name);
    };
    return row;
}

class LevelScriptTable {
  public:
    /// Level number of a row that serves every level of its mode without its own row.
    static constexpr int kAnyLevel = -1;

    /// Adds or replaces the row for (row.mode, row.level).
    void Add(LevelRow row);
    /// Adds or replaces a dispatch-only row for (mode, level).
    void Add(ModChose mode, int level, LevelScriptEntry entry);
    /// Removes the row for (mode, level) (no-op when absent).
    void Remove(ModChose mode, int level);
    /// The call of the row for (mode, level), else of the mode's kAnyLevel row, else nullptr.
    const LevelScriptEntry* Find(ModChose mode, int level) const;
    /// The row for (mode, level), else the mode's kAnyLevel row, else nullptr.
    const LevelRow* FindRow(ModChose mode, int level) const;
    /// Every row, by mode then level number.
    std::vector<const LevelRow*> Rows() const;
    /// The level numbers of `mode` with their own row, ascending.
    std::vector<int> LevelsOf(ModChose mode) const;

    /// The variant draw of level number `level` in every mode: uniform over `values` (one
    /// value: that value, with no draw; a repeated value comes up more often).
    void SetVariants(int level, std::vector<int> values);
    /// The draw's values for `level`; empty when the level keeps its scene's variant.
    const std::vector<int>& VariantsOf(int level) const;
    /// A drawn variant for `level`, or `current` for a level without a draw.
    int DrawVariant(int level, int current, Random& random) const;
    /// The variants the level report plays (mode, level) with: each distinct value of the
    /// draw when the row's call takes the variant, else {0} (the drawn one).
    std::vector<int> ReportVariants(ModChose mode, int level) const;

    /// Registers the script component of every row.
    void RegisterComponents(ComponentRegistry& registry) const;

    /// Adds a step that puts a script's class-wide state (kept for the whole run of the
    /// app, across scenes) back as the app starts it.
    void OnAppStart(std::function<void()> reset);
    /// Runs every such step: what a fresh start of the app sees (the level report plays each
    /// level as a fresh start).
    void ResetAppState() const;
    /// Adds a piece of class-wide state a replay must put back as it was when the scene it
    /// replays was loaded (read and written as an int).
    void KeepAppState(std::function<int()> read, std::function<void(int)> write);
    std::vector<int> SaveAppState() const;
    void RestoreAppState(const std::vector<int>& saved) const;

  private:
    std::vector<std::function<void()>> appResets_;
    std::vector<std::pair<std::function<int()>, std::function<void(int)>>> appState_;
    std::map<std::pair<int, int>, LevelRow> rows_;
    std::map<int, std::vector<int>> variants_;
};

/// The game's table, filled by RegisterLevelScripts on first use.
LevelScriptTable& LevelScripts();

/// Adds every level row and variant draw of the game (levels/LevelTable.cpp).
void RegisterLevelScripts(LevelScriptTable& table);

/// The variant the manager drew for this scene (Managerlv::scriptsts).
int ManagerVariant(const Managerlv& manager);
/// The engine the manager runs in.
Engine& ManagerEngine(Managerlv& manager);
/// Logs that the scene lacks the script component of `type` that its Play row names.
void LogMissingScript(Managerlv& manager, const std::type_info& type);

/// A row that starts routine `fn` on the scene's S component (the routine ends with it).
template <class S, class... A>
LevelScriptEntry RoutineEntry(Routine (S::*fn)(A...), A... args) {
    return [fn, args...](Managerlv& m) {
        auto* s = ManagerEngine(m).FindObjectOfType<S>();
        if (!s) return LogMissingScript(m, typeid(S)), false;
        s->StartRoutine((s->*fn)(args...));
        return true;
    };
}

/// A row that starts routine `fn(variant)` with the scene's drawn variant.
template <class S>
LevelScriptEntry RoutineEntryVariant(Routine (S::*fn)(int)) {
    return [fn](Managerlv& m) {
        auto* s = ManagerEngine(m).FindObjectOfType<S>();
        if (!s) return LogMissingScript(m, typeid(S)), false;
        s->StartRoutine((s->*fn)(ManagerVariant(m)));
        return true;
    };
}

/// A row that calls `fn(args...)` on the scene's S component.
template <class S, class... A>
LevelScriptEntry PlayEntryWith(void (S::*fn)(A...), A... args) {
    return [fn, args...](Managerlv& m) {
        auto* s = ManagerEngine(m).FindObjectOfType<S>();
        if (!s) return LogMissingScript(m, typeid(S)), false;
        (s->*fn)(args...);
        return true;
    };
}

/// A row that calls `fn()` on the scene's S component.
template <class S>
LevelScriptEntry PlayEntry(void (S::*fn)()) {
    return PlayEntryWith<S>(fn);
}

/// A row that calls `fn(variant)` with the scene's drawn variant.
template <class S>
LevelScriptEntry PlayEntryVariant(void (S::*fn)(int)) {
    return [fn](Managerlv& m) {
        auto* s = ManagerEngine(m).FindObjectOfType<S>();
        if (!s) return LogMissingScript(m, typeid(S)), false;
        (s->*fn)(ManagerVariant(m));
        return true;
    };
}

}  // namespace pelmora
