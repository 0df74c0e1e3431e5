#include "frontends/terminal/terminal_frontend.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "frontends/terminal/terminal_host.h"
#include "frontends/terminal/terminal_probe.h"
#include "frontends/terminal/terminal_session.h"
#include "host/audio/beeper_audio.h"

namespace tfquiz {

int RunInTerminal(const TerminalSettings& settings, const GlyphSource&,
                  const std::function<int(Machine&)>& runProgram) {
  // The glyphs are the terminal's own: only the text cells and the composed graphics
  // make the picture.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw TerminalUnavailable(
        "standard input and output must be a terminal for --frontend=terminal");
  }
  const ColorDepth depth = ColorDepthFromColorTerm(std::getenv("COLORTERM"));

  // Torn down in the reverse order: the terminal is given back first, then the sound
  // stops (its callback reads the machine's queue), then the machine goes.
  BeeperAudio* audioOutput = nullptr;
  TerminalHost host(
      depth, [&audioOutput] { return audioOutput ? audioOutput->Now() : 0; },
      [&audioOutput] {
        if (audioOutput) audioOutput->SoundQueued();
      });
  Machine machine(host);
  // A warning about the sound device goes out while the user's screen is still there.
  std::unique_ptr<BeeperAudio> audio = BeeperAudio::Open(machine.sound, settings.mute, std::cerr);
  audioOutput = audio.get();
  host.AttachAudio(*audio);
  TerminalSession session;
  bool ambiguousWide = settings.ambiguousWidth == AmbiguousWidth::Wide;
  std::string typedAhead;
  if (settings.ambiguousWidth == AmbiguousWidth::Ask) {
    TerminalAnswers answers = ProbeTerminal(session);
    ambiguousWide = DrawsAmbiguousWide(answers);
    typedAhead = std::move(answers.typed);
  }
  host.Attach(session, ambiguousWide, typedAhead);
  return runProgram(machine);
}

}  // namespace tfquiz
