/*
 * Plays a script of keys, waits and dumps against the running program. The script moves on only in
 * KeyWait, called when the program waits for a key: it takes items from next_ onwards, writing
 * dumps as it meets them, until a key is pressed or the deadline comes first. Time is the base
 * class's virtual clock, so a wait item moves the clock instead of holding up the run. The sound
 * and port logs are switched on beforehand, by looking through the whole script for dumps that
 * read them.
 */
#include "frontends/headless/headless_host.h"

#include <algorithm>
#include <cstdio>

#include "host/image/png_writer.h"
#include "host/text/text_dump.h"
#include "machine/exit_status.h"
#include "machine/machine.h"
#include "machine/run_time_error.h"
#include "machine/screen/display_composer.h"

namespace tfquiz {

namespace {

std::string Format(const char* format, auto... values) {
  // snprintf cuts anything longer than 95 characters, so a longer format needs a larger buffer.
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

}  // namespace

HeadlessHost::HeadlessHost(std::vector<ScriptItem> items, std::ostream& out,
                           int32_t startTimeOfDayCs, const GlyphSource& glyphs)
    : VirtualClockHost(startTimeOfDayCs), items_(std::move(items)), out_(out), glyphs_(glyphs) {
  // Reads items_, not the parameter, which has been moved from by now.
  KeepSoundLog(Wants(ScriptItem::Kind::Sound));
}

bool HeadlessHost::Wants(ScriptItem::Kind kind) const {
  return std::any_of(items_.begin(), items_.end(),
                     [kind](const ScriptItem& item) { return item.kind == kind; });
}

void HeadlessHost::Attach(Machine& machine) {
  // The log grows with the run, so it is kept only when a dump will read it.
  machine.ports.EnableLog(Wants(ScriptItem::Kind::Ports));
}

void HeadlessHost::DumpHeader(const char* name) {
  out_ << "--- " << name << Format(" %.3f", NsToSeconds(Now())) << "\n";
}

void HeadlessHost::Dump(Machine& machine, const ScriptItem& item) {
  switch (item.kind) {
    case ScriptItem::Kind::Screen:
      DumpHeader("screen");
      out_ << ScreenDump(machine.text);
      break;
    case ScriptItem::Kind::Colors:
      DumpHeader("colors");
      out_ << ColorsDump(machine.text);
      break;
    case ScriptItem::Kind::Sound:
      DumpHeader("sound");
      for (const SoundEvent& event : TakeSoundLog()) {
        out_ << Format("%.4f %.1f %.4f %.4f\n", NsToSeconds(event.startNs), event.frequencyHz,
                       NsToSeconds(event.soundingNs), NsToSeconds(event.lengthNs));
      }
      break;
    case ScriptItem::Kind::Ports:
      DumpHeader("ports");
      for (const PortAccess& access : machine.ports.TakeLog()) {
        out_ << Format("%s 0x%02X 0x%02X\n",
                       access.direction == PortAccess::Direction::Out ? "out" : "in", access.port,
                       access.value);
      }
      break;
    case ScriptItem::Kind::Snapshot: {
      Frame frame;
      ComposeFrame(machine.text, machine.graphics, glyphs_, BlinkPhase::At(Now()), frame);
      WritePng(frame, item.path);
      break;
    }
    case ScriptItem::Kind::Key:
    case ScriptItem::Kind::Wait:
      break;
  }
  // Each dump is out before the program runs on, even if the run then ends by an exception.
  out_.flush();
}

void HeadlessHost::KeyWait(Machine& machine, TimeNs deadlineNs) {
  for (;;) {
    // Thrown even when the wait has a deadline: a program that still asks for keys after the last
    // item ends here.
    if (next_ >= items_.size()) throw ProgramExit{exit_status::kScriptRanOut};
    const ScriptItem& item = items_[next_];
    if (item.kind == ScriptItem::Kind::Wait) {
      // Waits in a row add up: at 2 s, items of 1 and 0.5 move the end to 3 s and then 3.5 s.
      notBeforeNs_ = std::max(notBeforeNs_, Now()) + SecondsToNs(item.waitSeconds);
      ++next_;
      continue;
    }
    if (Now() < notBeforeNs_) {
      // The program's own deadline comes first, or at the same moment: the item is left untaken,
      // and the next call goes on with it and the same notBeforeNs_.
      if (deadlineNs <= notBeforeNs_) {
        PassTimeUntil(deadlineNs);
        return;
      }
      PassTimeUntil(notBeforeNs_);
    }
    ++next_;
    if (item.kind == ScriptItem::Kind::Key) {
      machine.keyboard.Press(item.keyBytes);
      // Keys typed ahead: in the buffer before the program reads the first of them.
      while (next_ < items_.size() && items_[next_].kind == ScriptItem::Kind::Key &&
             items_[next_].withPrevious) {
        machine.keyboard.Press(items_[next_++].keyBytes);
      }
      return;
    }
    Dump(machine, item);
  }
}

}  // namespace tfquiz
