// files.h - whole-file text access inside the app's data folder.
//
// Every path is relative to the data folder root; a leading "/" still means "under the root"
// ("/SaveData/StoryLv.txt" is root + "/SaveData/StoryLv.txt"). A path with a ".." segment is
// refused so no caller can reach outside the folder. Writes replace the file atomically: a
// reader sees either the old text or the new, never a half-written file.
//
// Dependencies: POSIX (fsync, rename).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

/// The data folder root: $PELMORA_DATA_DIR, else $XDG_DATA_HOME/pelmora (absolute values only),
/// else $HOME/.local/share/pelmora (the password database's home when $HOME is unset), else
/// "pelmora-data" in the working folder. Empty variables count as unset.
std::string DataFolderFromEnvironment();

/// Marks `root` as a throwaway data folder (a simulator or scripted run's temporary folder,
/// removed when the run ends): files and stores under it skip the durability syncs, which
/// protect nothing there. Writes, renames and closes are still checked and reported.
void MarkThrowawayFolder(const std::string& root);
/// True when `path` lies in a folder marked by MarkThrowawayFolder.
bool InThrowawayFolder(const std::string& path);

class DataFolder {
  public:
    /// A folder rooted at `root` (not created until something is written).
    explicit DataFolder(std::string root);

    /// The root as given, without trailing slashes.
    const std::string& Root() const { return root_; }

    /// root + "/" + `relativePath` with leading slashes dropped; empty when the path is refused
    /// (it has a ".." segment).
    std::string Path(std::string_view relativePath) const;

    /// True when a file or folder exists at `relativePath`.
    bool Exists(std::string_view relativePath) const;

    /// The whole file as text; nullopt when it is missing, a folder, unreadable or refused.
    std::optional<std::string> ReadText(std::string_view relativePath,
                                        std::string* error = nullptr) const;

    /// Replaces the file with `text` atomically (temporary file in the same folder, fsync,
    /// rename over the target), creating missing parent folders. False with `error` on failure;
    /// the old file is then left untouched.
    bool WriteText(std::string_view relativePath, std::string_view text,
                   std::string* error = nullptr);

    /// Appends `text` to the end of the file (append mode, then fsync), creating it and any
    /// missing parent folders. False with `error` on failure; a failed call may leave part of
    /// `text` at the end.
    bool AppendText(std::string_view relativePath, std::string_view text,
                    std::string* error = nullptr);

    /// Creates the folder and any missing parents; true when it exists afterwards.
    bool CreateFolder(std::string_view relativePath, std::string* error = nullptr);

    /// Removes the temporary files WriteText leaves in `relativeFolder` when the process is
    /// killed between creating and renaming them ("NAME.tmp.PID.N" of any other process).
    /// Returns the names removed.
    std::vector<std::string> RemoveStaleTemporaries(std::string_view relativeFolder);

  private:
    std::string root_;
};

}  // namespace pelmora
