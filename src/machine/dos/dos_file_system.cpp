#include "machine/dos/dos_file_system.h"

#include "machine/dos/dos_path.h"
#include "machine/run_time_error.h"

namespace tfquiz {

std::unique_ptr<DosFile> NoDiskDrives::OpenForReading(std::string_view dosPath) const {
  // The path's own faults come first, as on a machine with drives.
  SplitDrive(dosPath, 'C');
  RaiseError(error::kDeviceUnavailable);
}

}  // namespace tfquiz
