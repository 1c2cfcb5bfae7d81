/*
 * Turns a settings record into success or a kErrorUnsupported failure; the tests run in a fixed
 * order and only the first mismatch is reported.
 */
#include "framework/save/save_file_settings.h"

namespace framework {

engine::StorageResult CheckSaveFileSettings(const SaveFileSettings& settings) {
  // The accepted formatter, storage and encoding are the struct's member initialisers, so changing
  // a default there also changes what passes here.
  const SaveFileSettings defaults;
  std::string problem;
  if (settings.encrypt)
    problem = "encryption is not supported";
  else if (!settings.folder.empty())
    problem = "folder \"" + settings.folder + "\" is not supported (saves live in the save folder)";
  else if (settings.formatter != defaults.formatter)
    problem = "formatter \"" + settings.formatter + "\" is not supported";
  else if (settings.storage != defaults.storage)
    problem = "storage \"" + settings.storage + "\" is not supported";
  else if (settings.encoding != defaults.encoding)
    problem = "encoding \"" + settings.encoding + "\" is not supported";
  if (problem.empty()) return engine::StorageResult::Success();
  return engine::StorageResult::Failure(engine::kErrorUnsupported, "save settings: " + problem);
}

}  // namespace framework
