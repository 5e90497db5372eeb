// LevelScriptTable: which script a level's Play starts, by mode and level number.
//
// One row per (mode, level number); each row is a LevelScriptEntry that finds the level's
// script component in the loaded scene and calls it. Level subsystems add their rows in
// RegisterLevelScripts (levels/LevelComponents.cpp); a level with no row starts nothing.
//
//   table.Add(ModChose::story, 1, RoutineEntry<Story1>(&Story1::Delay));
//   table.Add(ModChose::story, 27, PlayEntryWith<ManagerTroll4>(&ManagerTroll4::KichBan, 1));
//   table.Add(ModChose::troll, 4, PlayEntryVariant<ManagerTroll4>(&ManagerTroll4::KichBan));
//   table.Add(ModChose::domino, LevelScriptTable::kAnyLevel, ...);   // every domino level
#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>

#include "platform/engine.h"
#include "state/ModChose.h"

namespace pelmora {

class Managerlv;

/// Starts one level's script. Returns false when the scene lacks the script component the
/// row names (a content error of that scene: nothing starts).
using LevelScriptEntry = std::function<bool(Managerlv& manager)>;

class LevelScriptTable {
  public:
    /// Level number of a row that serves every level of its mode without its own row.
    static constexpr int kAnyLevel = -1;

    /// Adds or replaces the row for (mode, level).
    void Add(ModChose mode, int level, LevelScriptEntry entry);
    /// Removes the row for (mode, level) (no-op when absent).
    void Remove(ModChose mode, int level);
    /// The row for (mode, level), else the mode's kAnyLevel row, else nullptr.
    const LevelScriptEntry* Find(ModChose mode, int level) const;

  private:
    std::map<std::pair<int, int>, LevelScriptEntry> rows_;
};

/// The game's table, filled by RegisterLevelScripts on first use.
LevelScriptTable& LevelScripts();

/// Adds every level script row of the game (levels/LevelComponents.cpp).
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
