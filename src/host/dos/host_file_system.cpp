#include "host/dos/host_file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "host/dos/host_error.h"
#include "host/dos/host_file.h"
#include "host/text/host_text.h"
#include "machine/dos/dos_path.h"
#include "machine/run_time_error.h"

namespace tfquiz {

namespace {

char UpperCaseLetter(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// The host form of one DOS name component, in the locale's character set; raises 64
// for a name DOS rejects. A name that the locale's character set cannot hold is looked
// for in UTF-8, as a program of a UTF-8 locale would have written it.
std::string HostNameOf(std::string_view component) {
  CheckDosName(component);
  std::optional<std::string> utf8 = ShiftJisToUtf8(component);
  if (!utf8) RaiseError(error::kBadFileName);
  if (std::optional<std::string> host = Utf8ToHostText(*utf8)) return *std::move(host);
  return *std::move(utf8);
}

// The host components of a host path relative to a drive's root.
std::vector<std::string> SplitHostPath(std::string_view path) {
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// One component of a DOS path, checked and converted before any lookup.
struct PathStep {
  enum Action { kStay, kUp, kEnter } action;
  std::string hostName;  // kEnter only: the name as the host writes it
};

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseLetter(a[i]) != UpperCaseLetter(b[i])) return false;
  }
  return true;
}

// Names of the locale's character set compared character by character: in Shift_JIS
// a second byte may be an ASCII letter's (ア is 0x83 0x41, ヂ 0x83 0x61) and is none.
// Names it does not hold (UTF-8 ones, looked for as such) are compared as bytes.
bool SameHostNameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (HostCharset() != "UTF-8") {
    const std::optional<std::string> utf8A = HostTextToUtf8(a);
    const std::optional<std::string> utf8B = HostTextToUtf8(b);
    if (utf8A && utf8B) return EqualIgnoringAsciiCase(*utf8A, *utf8B);
  }
  return EqualIgnoringAsciiCase(a, b);
}

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

enum class EntryKind { kRegularFile, kDirectory, kOther, kMissing, kDenied, kFault };

EntryKind ClassifyHostPath(const std::string& hostPath) {
  struct stat status {};
  if (stat(hostPath.c_str(), &status) == 0) {
    if (S_ISREG(status.st_mode)) return EntryKind::kRegularFile;
    if (S_ISDIR(status.st_mode)) return EntryKind::kDirectory;
    return EntryKind::kOther;
  }
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return EntryKind::kMissing;
    case EACCES:
      return EntryKind::kDenied;
    default:
      return EntryKind::kFault;
  }
}

// The host name of the entry of hostDirectory that DOS name utf8Name denotes: the
// exact name when it exists, else the first in byte order that equals it under ASCII
// case folding. Nothing when none does. Full-width letters are not folded, as DOS
// does not fold them either.
std::optional<std::string> FindEntry(const std::string& hostDirectory,
                                     const std::string& utf8Name) {
  struct stat status {};
  if (lstat(JoinHostPath(hostDirectory, utf8Name).c_str(), &status) == 0) return utf8Name;
  switch (errno) {
    case ENOENT:
      break;
    case ENAMETOOLONG:
      // Longer than any host name, so no name matches it in another case either.
      return std::nullopt;
    default:
      RaiseError(DosErrorForHostError(errno, HostLookup::Directory));
  }

  const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(hostDirectory.c_str()), closedir);
  if (!directory) RaiseError(DosErrorForHostError(errno, HostLookup::Directory));
  std::optional<std::string> best;
  int readError = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(directory.get());
    if (entry == nullptr) {
      readError = errno;
      break;
    }
    const std::string_view name(entry->d_name);
    if (SameHostNameIgnoringAsciiCase(name, utf8Name) && (!best || name < *best))
      best = std::string(name);
  }
  if (readError != 0) RaiseError(error::kDeviceIoError);
  return best;
}

}  // namespace

HostFileSystem::HostFileSystem() {
  std::error_code failure;
  const std::filesystem::path workingDirectory = std::filesystem::current_path(failure);
  std::string current;
  // Without a working directory (it was removed) C: starts at its root.
  if (!failure) current = workingDirectory.relative_path().generic_string();
  while (!current.empty() && current.back() == '/') current.pop_back();
  drives_['C'] = Drive{"/", current};
}

void HostFileSystem::Mount(char letter, std::string hostDirectory) {
  if (!IsDriveLetter(letter)) {
    throw std::invalid_argument(std::string("not a drive letter: ") + letter);
  }
  if (hostDirectory.empty()) throw std::invalid_argument("empty directory for a drive");
  // Absolute, so that the mount keeps naming the same directory whatever happens to
  // the working directory.
  std::string root = std::filesystem::absolute(hostDirectory).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  drives_[UpperCaseDriveLetter(letter)] = Drive{std::move(root), ""};
}

std::string HostFileSystem::ResolveFileForReading(std::string_view dosPath) const {
  const DrivePath onDrive = SplitDrive(dosPath, defaultDrive_);
  const std::string_view rest = onDrive.rest;
  const auto drive = drives_.find(onDrive.drive);
  if (drive == drives_.end()) RaiseError(error::kDeviceUnavailable);

  // Every name is checked before the disk is touched, so a bad name gives the same
  // error wherever it stands in the path.
  const bool fromRoot = !rest.empty() && IsDosSeparator(rest.front());
  std::vector<PathStep> steps;
  for (std::string_view component : SplitDosPath(rest)) {
    if (component == ".") {
      steps.push_back({PathStep::kStay, ""});
    } else if (component == "..") {
      steps.push_back({PathStep::kUp, ""});
    } else {
      steps.push_back({PathStep::kEnter, HostNameOf(component)});
    }
  }

  const std::string& hostRoot = drive->second.hostRoot;
  switch (ClassifyHostPath(hostRoot)) {
    case EntryKind::kDirectory:
      break;
    case EntryKind::kDenied:
      RaiseError(error::kPathFileAccessError);
    case EntryKind::kFault:
      RaiseError(error::kDeviceIoError);
    default:
      RaiseError(error::kDiskNotReady);
  }

  // Host components below the drive's root; ".." pops one but never goes above the
  // root, so no path leaves its drive.
  std::vector<std::string> hostComponents;
  if (!fromRoot) {
    hostComponents = SplitHostPath(drive->second.currentDirectory);
  }
  auto hostPathOf = [&](const std::vector<std::string>& components) {
    std::string path = hostRoot;
    for (const std::string& component : components) path = JoinHostPath(path, component);
    return path;
  };

  for (size_t i = 0; i < steps.size(); ++i) {
    const bool isLast = i + 1 == steps.size();
    if (steps[i].action == PathStep::kStay) continue;
    if (steps[i].action == PathStep::kUp) {
      if (!hostComponents.empty()) hostComponents.pop_back();
      continue;
    }
    const std::string directory = hostPathOf(hostComponents);
    const std::optional<std::string> entry = FindEntry(directory, steps[i].hostName);
    if (!entry) RaiseError(isLast ? error::kFileNotFound : error::kPathNotFound);
    hostComponents.push_back(*entry);
    const std::string hostPath = JoinHostPath(directory, *entry);
    const EntryKind kind = ClassifyHostPath(hostPath);
    if (kind == EntryKind::kDenied) RaiseError(error::kPathFileAccessError);
    if (kind == EntryKind::kFault) RaiseError(error::kDeviceIoError);
    if (isLast) {
      if (kind == EntryKind::kRegularFile) return hostPath;
      if (kind == EntryKind::kMissing) RaiseError(error::kFileNotFound);
      RaiseError(error::kPathFileAccessError);  // a directory or a device
    }
    if (kind != EntryKind::kDirectory) RaiseError(error::kPathNotFound);
  }

  // The path ends in a directory: the drive's root, ".", ".." or a current directory.
  switch (ClassifyHostPath(hostPathOf(hostComponents))) {
    case EntryKind::kMissing:
    case EntryKind::kRegularFile:
      RaiseError(error::kPathNotFound);
    case EntryKind::kFault:
      RaiseError(error::kDeviceIoError);
    default:
      RaiseError(error::kPathFileAccessError);
  }
}

std::unique_ptr<DosFile> HostFileSystem::OpenForReading(std::string_view dosPath) const {
  return std::make_unique<HostFile>(ResolveFileForReading(dosPath));
}

}  // namespace tfquiz
