/*
 * Wraps each file that the underlying service opens in one that owns it and forwards its calls, so
 * closing the wrapper closes the file.
 */
#include "machine/dos/exit_watched_files.h"

namespace tfquiz {

namespace {

class ExitWatchedFile final : public DosFile {
 public:
  ExitWatchedFile(Host& host, std::unique_ptr<DosFile> file)
      : host_(host), file_(std::move(file)) {}
  size_t Read(uint8_t* buffer, size_t size) override {
    host_.CheckForExit();
    return file_->Read(buffer, size);
  }
  size_t SizeHint() const override { return file_->SizeHint(); }

 private:
  // Held by reference, so the host must outlive every open file.
  Host& host_;
  std::unique_ptr<DosFile> file_;
};

}  // namespace

std::unique_ptr<DosFile> ExitWatchedFiles::OpenForReading(std::string_view dosPath) const {
  return std::make_unique<ExitWatchedFile>(host_, files_->OpenForReading(dosPath));
}

}  // namespace tfquiz
