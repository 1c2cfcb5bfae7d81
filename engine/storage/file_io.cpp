/*
 * Wraps POSIX file calls so that failures come back as a StorageResult with a labelled message.
 * AtomicWrite fills a temporary file, syncs it and renames it over the target, while Rename and
 * Remove change folder entries directly. All three then hand the folder to SyncDirectory, which
 * syncs it at once or, inside a FolderSyncBatch, queues it for the outermost batch's destructor.
 * Batch depth, queue and counters are thread-local, so a batch does not affect other threads.
 */
#include "engine/storage/file_io.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

// The disk-full codes share one number range with errno, so an unrelated errno that happens to
// have the same number becomes EIO. Otherwise DescribeCode would report it as "disk full".
int StorageErrorFromErrno(int err) {
  if (err == ENOSPC || err == EDQUOT) return kErrorDiskFull;
  // Keep the disk-full numbers for disk-full only.
  if (err == kErrorDiskFull || err == kErrorHandleDiskFull) return EIO;
  return err;
}

namespace file_io {
namespace {

thread_local int batchDepth = 0;
thread_local std::vector<std::filesystem::path> batchFolders;
thread_local SyncCounts counts;

void SyncDirectoryNow(const std::filesystem::path& dir) {
  // Counts the request, so a folder that cannot be opened is included.
  ++counts.folders;
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot sync a directory; the rename itself has already happened.
  (void)::fsync(fd);
  ::close(fd);
}

void SyncDirectory(const std::filesystem::path& dir) {
  if (batchDepth == 0) return SyncDirectoryNow(dir);
  if (std::find(batchFolders.begin(), batchFolders.end(), dir) == batchFolders.end())
    batchFolders.push_back(dir);
}

int SyncFile(int fd) {
  ++counts.files;
  return ::fsync(fd);
}

}  // namespace

FolderSyncBatch::FolderSyncBatch() { ++batchDepth; }

FolderSyncBatch::~FolderSyncBatch() {
  // With two nested batches, the inner destructor takes the depth from 2 to 1 and leaves the queue
  // alone; the outer one reaches 0 and syncs.
  if (--batchDepth > 0) return;
  std::vector<std::filesystem::path> folders;
  folders.swap(batchFolders);
  for (const std::filesystem::path& dir : folders) SyncDirectoryNow(dir);
}

SyncCounts Syncs() { return counts; }

std::string DescribeCode(int code) {
  if (IsDiskFullCode(code)) return "disk full";
  return std::strerror(code);
}

StorageResult ErrnoFailure(int err, const std::string& label, std::string_view action) {
  int code = StorageErrorFromErrno(err);
  // When the code was translated, the system's own text is kept as well: ENOSPC reads "disk full
  // (No space left on device)", while EACCES, which passes through unchanged, reads just
  // "Permission denied".
  std::string text =
      code == err ? DescribeCode(code) : fmt::format("{} ({})", DescribeCode(code), std::strerror(err));
  return StorageResult::Failure(code, fmt::format("{}: {} failed: {} (code {})", label, action, text, code));
}

StorageResult AtomicWrite(const std::filesystem::path& target, std::string_view data,
                          const std::string& label, const WriteFault& fault) {
  std::filesystem::path dir = target.parent_path();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (ec) return ErrnoFailure(ec.value(), label, "creating folder " + dir.string());

  // Hidden name: listings skip it, and a stale one from a crash never looks like a save.
  std::string pattern = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  // mkostemp writes the chosen name over the six X characters, so it needs a writable,
  // zero-terminated copy. The file lives in the target's folder because rename cannot cross file
  // systems.
  std::vector<char> tmp(pattern.begin(), pattern.end());
  tmp.push_back('\0');
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return ErrnoFailure(errno, label, "creating temporary file");
  const char* tmpPath = tmp.data();
  // Callers build the result they pass in before this body runs, so errno is read before close and
  // unlink can change it.
  auto abandon = [&](StorageResult r) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmpPath);
    return r;
  };

  size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked: if 4096 of 10000 are accepted, the next round starts
    // at offset 4096 with 5904 left.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(ErrnoFailure(errno, label, "write"));
    }
    done += static_cast<size_t>(n);
  }
  if (int code = fault ? fault(WriteStage::Write) : 0)
    return abandon(StorageResult::Failure(
        code, fmt::format("{}: write failed: {} (code {})", label, DescribeCode(code), code)));
  if (SyncFile(fd) != 0) return abandon(ErrnoFailure(errno, label, "flush"));
  int closed = ::close(fd);
  // Cleared before the result is checked, so that abandon does not close the same descriptor
  // number a second time.
  fd = -1;
  if (closed != 0) return abandon(ErrnoFailure(errno, label, "close"));

  if (int code = fault ? fault(WriteStage::Rename) : 0)
    return abandon(StorageResult::Failure(
        code, fmt::format("{}: rename into place failed: {} (code {})", label, DescribeCode(code), code)));
  if (::rename(tmpPath, target.c_str()) != 0) return abandon(ErrnoFailure(errno, label, "rename into place"));
  SyncDirectory(dir);
  return StorageResult::Success();
}

int RemoveStaleTemporaries(const std::filesystem::path& dir, std::string_view target) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir.empty() ? std::filesystem::path(".") : dir, ec);
  if (ec) return 0;
  int removed = 0;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // ".<target>.tmp-XXXXXX", as AtomicWrite names them.
    const size_t mark = name.rfind(".tmp-");
    // For ".Save0.tmp-a1B2c3" the mark is at 6 and the length is 6 + 5 + 6 = 17, so it matches,
    // and the 5 characters from index 1 give the target "Save0". A mark below 2 would leave no
    // room for a target name.
    if (name.size() < 2 || name.front() != '.' || mark == std::string::npos || mark < 2 ||
        name.size() != mark + 5 + 6)
      continue;
    if (!target.empty() && std::string_view(name).substr(1, mark - 1) != target) continue;
    std::error_code typeEc;
    if (!entry.is_regular_file(typeEc)) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  if (removed > 0) SyncDirectory(dir);
  return removed;
}

StorageResult ReadAll(const std::filesystem::path& path, std::string& out, const std::string& label) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrnoFailure(errno, label, "open");
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may overwrite errno.
    int err = errno;
    ::close(fd);
    return ErrnoFailure(err, label, "stat");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ErrnoFailure(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, label, "read");
  }
  std::string text;
  // The size is only a hint for the allocation; the loop reads until end of file, so content that
  // grows meanwhile is still collected.
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return ErrnoFailure(err, label, "read");
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // Assigned only here, so a failed read leaves the caller's string as it was.
  out = std::move(text);
  return StorageResult::Success();
}

StorageResult Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::string& label) {
  if (::rename(from.c_str(), to.c_str()) != 0) return ErrnoFailure(errno, label, "rename");
  SyncDirectory(to.parent_path());
  return StorageResult::Success();
}

StorageResult Remove(const std::filesystem::path& path, const std::string& label) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return ErrnoFailure(errno, label, "delete");
  SyncDirectory(path.parent_path());
  return StorageResult::Success();
}

}  // namespace file_io
}  // namespace engine
