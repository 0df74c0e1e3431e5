#pragma once
// The headless front end: the virtual clock, keys pressed from a script, and dumps of
// the machine's state.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "frontends/headless/headless_script.h"
#include "frontends/headless/virtual_clock_host.h"
#include "machine/font/glyph_source.h"

namespace tfquiz {

class HeadlessHost final : public VirtualClockHost {
 public:
  HeadlessHost(std::vector<ScriptItem> items, std::ostream& out, int32_t startTimeOfDayCs,
               const GlyphSource& glyphs);

  // Turns on the port log if the script's dumps read it; call once the machine exists.
  // (The sound log is the host's own, kept from the start when they read it.)
  void Attach(Machine& machine);

 private:
  bool Wants(ScriptItem::Kind kind) const;
  void KeyWait(Machine& machine, TimeNs deadlineNs) override;
  void Dump(Machine& machine, const ScriptItem& item);
  void DumpHeader(const char* name);

  std::vector<ScriptItem> items_;
  size_t next_ = 0;
  std::ostream& out_;
  const GlyphSource& glyphs_;
  TimeNs notBeforeNs_ = 0;  // the end of the last wait item
};

}  // namespace tfquiz
