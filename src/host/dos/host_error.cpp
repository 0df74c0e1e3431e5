/*
 * Maps errno values to DOS error numbers; lookup matters only for names not found.
 */
#include "host/dos/host_error.h"

#include <cerrno>

#include "machine/run_time_error.h"

namespace tfquiz {

int16_t DosErrorForHostError(int hostError, HostLookup lookup) {
  switch (hostError) {
    case EACCES:
    case EPERM:
    case EISDIR:
      return error::kPathFileAccessError;
    case ENOENT:
    case ENAMETOOLONG:
      return lookup == HostLookup::File ? error::kFileNotFound : error::kPathNotFound;
    // Something on the way is no directory, so even a File lookup gives 76.
    case ENOTDIR:
      return error::kPathNotFound;
    default:
      return error::kDeviceIoError;
  }
}

}  // namespace tfquiz
