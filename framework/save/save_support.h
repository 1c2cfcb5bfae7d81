#pragma once

#include <exception>
#include <string>
#include <typeinfo>

#include "engine/storage/storage_result.h"

// Names, texts and small helpers shared by the save manager and the loader and saver bases.
namespace framework::save_support {

inline constexpr const char* kRecoverySuffix = "-Recovery";
inline constexpr const char* kBackupSuffix = "-backup";
inline constexpr const char* kNewSuffix = "-new";
// Where a save that could not be read is set aside when no backup replaces it.
inline constexpr const char* kCorruptSuffix = "-corrupt";
// Where an unreadable recovery copy is set aside (on the main file's name: a name with "-Recovery"
// would read as an interrupted save).
inline constexpr const char* kCorruptRecoverySuffix = "-corrupt-recovery";
// A copy of a save that holds fields only a newer version of the game knows, kept before this
// version overwrites it.
inline constexpr const char* kNewerSuffix = "-newer";
// Where a converted older save goes when it cannot be deleted: a name no load converts again.
inline constexpr const char* kConvertedSuffix = "-converted";
// The incoming replacement file always has this name, whatever the newest version is.
inline constexpr const char* kIncomingSave = "Save0-new";

inline constexpr const char* kLoadDiskFull =
    "Cannot load data because of full disk. Please clean up storage!";
inline constexpr const char* kLoadFailed = "Cannot load data. Please contact us for support!";
inline constexpr const char* kSaveDiskFull =
    "Cannot save data because of full disk. Please clean up storage!";
inline constexpr const char* kSaveFailed = "Cannot save data. Please contact us for support!";
inline constexpr const char* kRecoveryDiskFull =
    "Cannot create recovery data because of full disk. Please clean up storage!";
inline constexpr const char* kRecoveryFailed = "Cannot create recovery data. Please contact us for support!";

// Throws an IOException for a failed result; `where` names the operation in its trace.
void ThrowIfFailed(const engine::StorageResult& result, const std::string& where);

// The trace an IOException carries; empty for any other error.
std::string StackTraceOf(const std::exception& ex);

// The player-facing line for a failed load or save: the disk-full text when the disk is full.
const char* LoadFailureText(const std::exception& ex);
// The same for a failed save.
const char* SaveFailureText(const std::exception& ex);

// A class's own name, without namespaces ("ProgressStrategy", "Strategy<int>").
std::string ShortTypeName(const std::type_info& type);

}  // namespace framework::save_support
