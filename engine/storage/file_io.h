#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/storage/storage_result.h"

// File steps shared by the preferences and the save files. `label` is how a message names the
// file ("Save0", or a full path).
namespace engine::file_io {

enum class WriteStage { Write, Rename };
// Gives an error code to fail the stage with, or 0 to go on (the tests' fault seam).
using WriteFault = std::function<int(WriteStage)>;

// Writes `data` to a temporary file beside `target`, flushes and fsyncs it, then renames it over
// the target, so the target holds either its previous or its new content. On failure the
// temporary file is removed and the target is untouched.
StorageResult AtomicWrite(const std::filesystem::path& target, std::string_view data,
                          const std::string& label, const WriteFault& fault = {});

// While one lives (on this thread), the folder syncs that renames and removals ask for are made
// once per folder, when the outermost one ends: a save of several files (a copy, a backup, the
// file itself) then syncs its folder once. Each file's own content is still synced before it is
// renamed into place, so a crash before the folder sync leaves each file whole, old or new.
class FolderSyncBatch {
 public:
  FolderSyncBatch();
  ~FolderSyncBatch();
  FolderSyncBatch(const FolderSyncBatch&) = delete;
  FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;
};

// How many times a file's content and a folder were synced on this thread (for tests and benchmarks).
struct SyncCounts {
  long files = 0;
  long folders = 0;
};
SyncCounts Syncs();

// Removes the temporary files that writes interrupted by a crash or a kill left in `dir`: those of
// `target` (a file name) or, when it is empty, of any file. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& dir, std::string_view target = {});

// The whole content of a regular file.
StorageResult ReadAll(const std::filesystem::path& path, std::string& out, const std::string& label);

// Renames, replacing the target, and syncs the directory.
StorageResult Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::string& label);

// Removes a file; a missing one is no error.
StorageResult Remove(const std::filesystem::path& path, const std::string& label);

StorageResult ErrnoFailure(int err, const std::string& label, std::string_view action);

// "disk full" for the disk-full codes, else the system's text.
std::string DescribeCode(int code);

}  // namespace engine::file_io
