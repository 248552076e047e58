// The file work of the data maintenance on this computer, shared by the data selection dialog
// and the shared-area dialog: removing a data set's files and putting a copied data set in
// place. Every path comes from the data list, so it is resolved beneath one of the data roots
// (openat2 RESOLVE_BENEATH, no symbolic link followed) and never used by name alone.
//
// A removal takes only the files a data set consists of (the user database's name with any
// extension: database, information file, work copies) and the member sub-folders that hold a
// user database, the database file first, so that the data set is gone before anything else
// goes; files it does not know stay, and the folder goes only when nothing is left in it.
//
// A paste never writes into the target folder: the copy is built in a new folder beside it,
// its database is checked, and only then are the two folders exchanged (ExchangeFolders: in
// one step where the file system can, else by renames that never give up the old content
// before the copy has its place); the old content is then removed as above. Whenever it stops
// before the exchange the target is what it was. Files of the old content that are not part of
// a data set (the operator's own) are never removed: they are kept in a folder beside the
// target that anyone can see (kKeptFilesSuffix), whose name the caller tells the operator.
#pragma once

#include <string>
#include <vector>

namespace zr {

class TDM;

enum class FolderFilesOutcome {
  Done,
  OutsideRoots,  ///< the folder is not beneath a data root (nothing touched)
  Failed,        ///< a step failed; see the function for what is left
};

/// The data root `folder` lies beneath (lexically and after resolving links); empty when none.
std::string DataRootOf(const std::vector<std::string>& roots, const std::string& folder);

/// Removes the data set in `folder` (files named like `dbFile` with any extension, then the
/// member sub-folders holding `dbFile`, then the folder itself when it is empty and
/// `removeFolder`). Done also for a folder that does not exist.
FolderFilesOutcome RemoveDataSetFiles(const std::vector<std::string>& roots, const std::string& folder,
                                      const std::string& dbFile, bool removeFolder);

/// The folder beside `target` in which a paste builds its copy.
std::string PasteWorkFolder(const std::string& target);

/// The name beside the folder `name` under which files of its old content are kept: name +
/// "_貼り付け前", then name + "_貼り付け前2", ... for the first name that is free.
inline constexpr const char* kKeptFilesSuffix = "_貼り付け前";

/// Copies into a fresh PasteWorkFolder(target): `onlyDatabase` copies the user database
/// `dbFile` of `source` alone, otherwise every regular file and every sub-folder of `source`
/// (links are skipped). Every file is synced. False (and no work folder left) on failure. A work
/// folder an earlier paste left behind loses its data-set files; other files of it are kept, and
/// `kept` (when given) names the folder that holds them.
bool BuildPasteCopy(const std::vector<std::string>& roots, const std::string& source, const std::string& target,
                    const std::string& dbFile, bool onlyDatabase, std::string* kept = nullptr);

/// Exchanges the finished work folder with `target` (created when missing), then removes the
/// data-set files of the old content (RemoveDataSetFiles); other files of the old content are
/// kept in a visible folder beside the target, which `kept` (when given) names. False when the
/// exchange failed (the target is unchanged).
bool SwapInPasteCopy(const std::vector<std::string>& roots, const std::string& target, const std::string& dbFile,
                     std::string* kept = nullptr);

/// Removes a work folder that a paste left (after a failure); only beneath a root.
void DiscardPasteCopy(const std::vector<std::string>& roots, const std::string& target);

}  // namespace zr
