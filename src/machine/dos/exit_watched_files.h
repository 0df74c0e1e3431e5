#pragma once
// The file service the program sees: the host's own, with the host asked before every
// read whether the program is to end. A read of a huge file runs for many seconds
// without a wait; a window closed or a signal meanwhile ends it at the next piece.

#include <memory>
#include <string_view>

#include "machine/dos/dos_file_system.h"
#include "machine/host.h"

namespace tfquiz {

class ExitWatchedFiles final : public DosFileSystem {
 public:
  ExitWatchedFiles(Host& host, const DosFileSystem& files) : host_(host), files_(&files) {}
  void Attach(const DosFileSystem& files) { files_ = &files; }
  std::unique_ptr<DosFile> OpenForReading(std::string_view dosPath) const override;

 private:
  Host& host_;
  const DosFileSystem* files_;
};

}  // namespace tfquiz
