#pragma once
// The headless front end: a virtual clock on which time passes only while the program
// waits, instantly, keys pressed from a script, and dumps of the machine's state.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "frontends/headless/headless_script.h"
#include "machine/font/glyph_source.h"
#include "machine/host.h"

namespace tfquiz {

class HeadlessHost : public Host {
 public:
  HeadlessHost(std::vector<ScriptItem> items, std::ostream& out, int32_t startTimeOfDayCs,
               const GlyphSource& glyphs);

  // Turns on the logs that the script's dumps read; call once the machine exists.
  void Attach(Machine& machine);

  TimeNs Now() const override { return nowNs_; }
  int32_t TimeOfDayCentiseconds() const override;
  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override;

 private:
  void Dump(Machine& machine, const ScriptItem& item);
  void DumpHeader(const char* name);

  std::vector<ScriptItem> items_;
  size_t next_ = 0;
  std::ostream& out_;
  int32_t startTimeOfDayCs_;
  const GlyphSource& glyphs_;
  TimeNs nowNs_ = 0;
  TimeNs notBeforeNs_ = 0;  // the end of the last wait item
};

}  // namespace tfquiz
