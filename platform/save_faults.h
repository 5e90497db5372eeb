// save_faults.h - fault injection for the game's saves.
//
// Every write, sync and rename that the stored keys (through a SQLite VFS that wraps the
// default one) and the data folder's files make is counted here, and any one of them can be
// made to fail: the Nth from now, or the Nth and every later one (a disk that is full from
// then on). Nothing fails unless a test or the debug setting "debugSaveFault" asks for it.
//
// In the SQLite store the commit step of a transaction is the deletion of its rollback
// journal; that deletion counts as a rename.
//
// Dependencies: SQLite (in save_faults.cpp only).
// Limitations: one set of counters for the whole process.
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

enum class SaveOp { Write, Sync, Rename };

class SaveFaults {
  public:
    /// Registers the fault-injecting SQLite VFS as the default VFS (once per process); stores
    /// opened afterwards go through it. Without it only the file layer's faults apply.
    static void InstallSqliteVfs();

    /// From now on, fails the `nth` (1-based) operation of kind `op`; with `sticky` that one
    /// and every later one of that kind. Counts restart at 0. A later call replaces the plan.
    static void FailAt(SaveOp op, int nth, bool sticky = false);
    /// Disarms every fault and restarts the counts.
    static void Clear();
    /// Operations of kind `op` seen since the last FailAt or Clear.
    static int Count(SaveOp op);
    /// Faults injected since the last FailAt or Clear.
    static int Injected();

    /// Counts one operation of kind `op`; true when it must fail. Called by the file layer
    /// and the VFS right before the real operation.
    static bool ShouldFail(SaveOp op);

    /// Arms a fault from text: "write:N", "sync:N" or "rename:N", with a trailing "+" for
    /// sticky ("write:1+" is a full disk). Installs the VFS too. False (and `error`) when the
    /// text is malformed.
    static bool Configure(std::string_view spec, std::string* error);
};

}  // namespace pelmora
