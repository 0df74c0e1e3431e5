#include "app/checked_file_source.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/dos/host_error.h"
#include "host/dos/host_file.h"
#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

constexpr char kStandardInput[] = "-";
constexpr HostFileKinds kCheckedKinds = HostFileKinds::kRegularOrPipe;

int16_t LookupErrorNumber(int hostError, const std::string& path) {
  if (hostError != ENOENT) return DosErrorForHostError(hostError);
  // DOS tells a missing file from a missing directory on its way.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return DosErrorForHostError(hostError);
  struct stat status {};
  const std::string parent = path.substr(0, slash);
  const bool parentIsDirectory = stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  return DosErrorForHostError(hostError,
                              parentIsDirectory ? HostLookup::File : HostLookup::Directory);
}

}  // namespace

std::unique_ptr<DosFile> OpenCheckedFile(const std::string& hostPath) {
  if (hostPath == kStandardInput) return HostFile::AdoptStandardInput(kCheckedKinds);
  if (hostPath.empty()) RaiseError(error::kBadFileNameOrNumber);
  // Looked at before it is opened, so that a device or a directory is never opened.
  struct stat status {};
  if (stat(hostPath.c_str(), &status) != 0) RaiseError(LookupErrorNumber(errno, hostPath));
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
    RaiseError(error::kPathFileAccessError);
  }
  return std::make_unique<HostFile>(hostPath, kCheckedKinds);
}

}  // namespace tfquiz
