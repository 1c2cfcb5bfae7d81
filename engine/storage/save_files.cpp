/*
 * Keeps named texts and JSON records as single files in one folder under the data directory.
 * Operations that take a name pass it through CheckName before building a path from it, and leave
 * the reading, writing, renaming and removing to file_io. A record travels as text: Wrap puts its
 * type, generation and data into one JSON object for SaveText to store, and Unwrap takes the text
 * from LoadText apart again. The pending faults and the step hook are process-wide state that the
 * operations consult on their way, and a reset callback registered during static initialisation
 * clears both.
 */
#include "engine/storage/save_files.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"

namespace engine {
namespace {

struct Fault {
  SaveFileOp op;
  int code;
  // Operations still to fail. It stays above 0 while the entry is in the list, because InjectFault
  // refuses counts below 1 and TakeFault erases the entry when it reaches 0.
  int remaining;
};

std::vector<Fault>& Faults() {
  static std::vector<Fault> faults;
  return faults;
}

// The code of the next injected fault of this kind, consuming it; 0 when none is pending.
int TakeFault(SaveFileOp op) {
  auto& faults = Faults();
  // The oldest entry of the kind wins, so faults of one kind are used up in the order they were
  // injected.
  auto it = std::find_if(faults.begin(), faults.end(), [op](const Fault& f) { return f.op == op; });
  if (it == faults.end()) return 0;
  int code = it->code;
  // An entry injected with count 2 goes 2 -> 1 and stays, then 1 -> 0 and is erased; the third
  // operation finds nothing. The code is copied out first because erase invalidates the iterator.
  if (--it->remaining <= 0) faults.erase(it);
  return code;
}

const char* OpName(SaveFileOp op) {
  switch (op) {
    case SaveFileOp::Write:
      return "write";
    case SaveFileOp::Rename:
      return "rename";
    case SaveFileOp::Read:
      return "read";
    case SaveFileOp::Copy:
      return "copy";
    case SaveFileOp::Move:
      return "move";
    case SaveFileOp::Delete:
      return "delete";
  }
  return "?";
}

StorageResult Injected(SaveFileOp op, int code, const std::string& label) {
  return StorageResult::Failure(
      code, fmt::format("{}: {} failed: {} (code {})", label, OpName(op), file_io::DescribeCode(code), code));
}

// Shown in messages without letting odd bytes through.
std::string Printable(const std::string& name) {
  // Control bytes become hex escapes, so a newline in a name prints as \x0a and cannot break the
  // message line. Bytes from 0x80 up pass through, which keeps UTF-8 names readable; the unsigned
  // loop variable keeps them from comparing as negative.
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F)
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

bool IsRegularFile(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The name must have passed CheckName: joining a path with an absolute or ".." name would lead out
// of the folder.
std::filesystem::path PathOf(const std::string& name) { return SaveFiles::Folder() / name; }

SaveFiles::StepHook& Hook() {
  static SaveFiles::StepHook hook;
  return hook;
}

void Announce(std::string_view step) {
  if (Hook()) Hook()(step);
}

StorageResult MissingSource(const std::string& name, const char* action) {
  return StorageResult::Failure(kErrorNotFound, fmt::format("{}: {} failed: no such save file (code {})",
                                                            Printable(name), action, kErrorNotFound));
}

const bool kRegistered = [] {
  Runtime::AddReset(ResetStage::Services, [] {
    SaveFiles::ClearFaults();
    SaveFiles::SetStepHook({});
  });
  return true;
}();

}  // namespace

StorageResult SaveFiles::CheckName(const std::string& name) {
  (void)kRegistered;
  // The empty test has to come first, since front() in the last test needs at least one character.
  // The first problem found is the one reported.
  const char* problem = nullptr;
  if (name.empty())
    problem = "is empty";
  else if (name.size() > kMaxNameLength)
    problem = "is too long";
  else if (name.find('\0') != std::string::npos)
    problem = "contains a NUL character";
  else if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    problem = "contains a path separator";
  else if (name.find("..") != std::string::npos)
    problem = "contains \"..\"";
  else if (name.front() == '.')
    problem = "starts with '.'";
  if (problem == nullptr) return StorageResult::Success();
  return StorageResult::Failure(
      kErrorInvalidName, fmt::format("invalid save file name \"{}\": it {}", Printable(name), problem));
}

std::filesystem::path SaveFiles::Folder() { return DataDirectory::Path() / kFolder; }

StorageResult SaveFiles::SaveText(const std::string& name, const std::string& text) {
  if (auto r = CheckName(name); !r) return r;
  // The callback runs at each stage of the write, and a nonzero return fails that stage. The step
  // is announced only when no rename fault is taken, so the hook does not hear of a rename that is
  // about to be refused.
  return file_io::AtomicWrite(PathOf(name), text, name, [&name](file_io::WriteStage stage) {
    if (stage == file_io::WriteStage::Write) return TakeFault(SaveFileOp::Write);
    int code = TakeFault(SaveFileOp::Rename);
    if (code == 0) Announce("write " + name);
    return code;
  });
}

StorageResult SaveFiles::LoadText(const std::string& name, std::string& text) {
  if (auto r = CheckName(name); !r) return r;
  if (int code = TakeFault(SaveFileOp::Read)) return Injected(SaveFileOp::Read, code, name);
  std::filesystem::path path = PathOf(name);
  if (!IsRegularFile(path)) return MissingSource(name, "load");
  return file_io::ReadAll(path, text, name);
}

bool SaveFiles::Exists(const std::string& name) { return CheckName(name) && IsRegularFile(PathOf(name)); }

StorageResult SaveFiles::Copy(const std::string& from, const std::string& to) {
  if (auto r = CheckName(from); !r) return r;
  if (auto r = CheckName(to); !r) return r;
  if (int code = TakeFault(SaveFileOp::Copy)) return Injected(SaveFileOp::Copy, code, from + " -> " + to);
  std::filesystem::path source = PathOf(from);
  // Tested before the same-name shortcut, so copying a missing file onto itself still reports
  // kErrorNotFound.
  if (!IsRegularFile(source)) return MissingSource(from, "copy");
  if (from == to) return StorageResult::Success();
  std::string text;
  if (auto r = file_io::ReadAll(source, text, from); !r) return r;
  // Only Copy faults apply here: this callback takes no Write or Rename fault, so those stay
  // pending for the next SaveText.
  return file_io::AtomicWrite(PathOf(to), text, to, [&to](file_io::WriteStage stage) {
    if (stage == file_io::WriteStage::Rename) Announce("write " + to);
    return 0;
  });
}

StorageResult SaveFiles::Move(const std::string& from, const std::string& to) {
  if (auto r = CheckName(from); !r) return r;
  if (auto r = CheckName(to); !r) return r;
  if (int code = TakeFault(SaveFileOp::Move)) return Injected(SaveFileOp::Move, code, from + " -> " + to);
  std::filesystem::path source = PathOf(from);
  if (!IsRegularFile(source)) return MissingSource(from, "move");
  if (from == to) return StorageResult::Success();
  Announce("move " + from + " -> " + to);
  return file_io::Rename(source, PathOf(to), from + " -> " + to);
}

StorageResult SaveFiles::Delete(const std::string& name) {
  if (auto r = CheckName(name); !r) return r;
  if (int code = TakeFault(SaveFileOp::Delete)) return Injected(SaveFileOp::Delete, code, name);
  std::filesystem::path path = PathOf(name);
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link to a directory is not taken for a
  // directory.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return file_io::ErrnoFailure(EISDIR, name, "delete");
  // Deleting a name that does not exist announces no step, as nothing on disk would change.
  if (IsRegularFile(path)) Announce("delete " + name);
  return file_io::Remove(path, name);
}

StorageResult SaveFiles::List(std::vector<std::string>& names) {
  // Cleared up front, so the caller's old entries do not survive a failure.
  names.clear();
  std::filesystem::path folder = Folder();
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    if (ec.value() == ENOENT) return StorageResult::Success();
    return file_io::ErrnoFailure(ec.value(), folder.string(), "list");
  }
  for (const auto& entry : it) {
    std::error_code typeEc;
    // With an error code this overload returns false instead of throwing, so an entry whose type
    // cannot be read is skipped.
    if (!entry.is_regular_file(typeEc)) continue;
    std::string name = entry.path().filename().string();
    // Leaves out files that the other operations would refuse by name, such as those with a
    // leading '.'.
    if (CheckName(name)) names.push_back(std::move(name));
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return StorageResult::Success();
}

// Drops the failure, so an empty result can mean no saves or a folder that could not be listed;
// use the other overload to tell them apart.
std::vector<std::string> SaveFiles::List() {
  std::vector<std::string> names;
  (void)List(names);
  return names;
}

StorageResult SaveFiles::ReadGeneration(const std::string& name, uint64_t& generation) {
  generation = 0;
  std::string text;
  if (auto r = LoadText(name, text); !r) return r;
  nlohmann::json data;
  // The empty type name accepts a record of any type. The whole text is still parsed; what is
  // saved is turning the data into a typed object.
  return Unwrap(name, text, {}, data, generation);
}

int SaveFiles::RemoveTemporaryFiles() { return file_io::RemoveStaleTemporaries(Folder()); }

void SaveFiles::SetStepHook(StepHook hook) { Hook() = std::move(hook); }

void SaveFiles::InjectFault(SaveFileOp operation, int errorCode, int count) {
  // Code 0 is refused because TakeFault returns 0 for "no fault".
  if (count <= 0 || errorCode == 0) return;
  Faults().push_back({operation, errorCode, count});
}

void SaveFiles::ClearFaults() { Faults().clear(); }

StorageResult SaveFiles::Wrap(const std::string& typeName, uint64_t generation, const nlohmann::json& data,
                              std::string& text) {
  nlohmann::json doc = {{"type", typeName}, {"data", data}};
  // Unwrap reads a missing generation as 0, so leaving it out loses nothing.
  if (generation != 0) doc["generation"] = generation;
  try {
    // dump throws on strings that are not valid UTF-8; text is then left unassigned.
    text = doc.dump(2);
  } catch (const nlohmann::json::exception& e) {
    return StorageResult::Failure(kErrorUnsupported,
                                  std::string("cannot store ") + typeName + ": " + e.what());
  }
  text += '\n';
  return StorageResult::Success();
}

StorageResult SaveFiles::Unwrap(const std::string& label, const std::string& text,
                                const std::string& typeName, nlohmann::json& data, uint64_t& generation) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // also out_of_range: a number too large for a double
    return StorageResult::Failure(kErrorCorrupt, fmt::format("{}: not valid JSON ({})", label, e.what()));
  }
  // The order matters: operator[] on a mutable object inserts a missing key, so contains has to be
  // asked first.
  if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string() || !doc.contains("data"))
    return StorageResult::Failure(kErrorCorrupt,
                                  label + ": not a save file (expected {\"type\": ..., \"data\": ...})");
  const std::string& stored = doc["type"].get_ref<const std::string&>();
  if (!typeName.empty() && stored != typeName)
    return StorageResult::Failure(kErrorCorrupt,
                                  fmt::format("{}: holds a {}, not a {}", label, stored, typeName));
  generation = 0;
  if (auto it = doc.find("generation"); it != doc.end()) {
    // The parser marks only non-negative integers as unsigned, so 7 passes while -1, 1.5 and "7"
    // are refused.
    if (!it->is_number_unsigned())
      return StorageResult::Failure(kErrorCorrupt,
                                    label + ": field 'generation': expected a whole number of 0 or more");
    generation = it->get<uint64_t>();
  }
  // Moved last, so each failure above leaves the caller's data untouched.
  data = std::move(doc["data"]);
  return StorageResult::Success();
}

}  // namespace engine
