#include "frontends/terminal/terminal_frontend.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/terminal_charset.h"
#include "frontends/terminal/terminal_description.h"
#include "frontends/terminal/terminal_host.h"
#include "frontends/terminal/terminal_probe.h"
#include "frontends/terminal/terminal_session.h"
#include "host/audio/beeper_audio.h"
#include "host/clock/host_clock.h"
#include "host/text/charset_text.h"

namespace tfquiz {

namespace {

std::optional<PixelProtocol> ProtocolOf(TerminalGraphics graphics, const TerminalAnswers& answers,
                                        bool noColor) {
  switch (graphics) {
    case TerminalGraphics::Sixel:
      return PixelProtocol::Sixel;
    case TerminalGraphics::Kitty:
      return PixelProtocol::Kitty;
    case TerminalGraphics::Cells:
      return std::nullopt;
    case TerminalGraphics::Ask:
      break;
  }
  // The window's picture is all colour: without colours it is given only when asked.
  if (noColor) return std::nullopt;
  // Kitty images carry every colour exactly; sixel colours are in percent.
  if (answers.kittyGraphics) return PixelProtocol::Kitty;
  if (answers.sixel) return PixelProtocol::Sixel;
  return std::nullopt;
}

}  // namespace

bool SixelKeepsUnpainted(const char* xtermVersion, const char* term) {
  // Known to: xterm (which says its version) and foot. mlterm paints them in its
  // background colour.
  if (xtermVersion != nullptr && *xtermVersion != '\0') return true;
  return term != nullptr && std::string_view(term).starts_with("foot");
}

int RunInTerminal(const TerminalSettings& settings, const GlyphSource& glyphs,
                  const BeeperOpener& openAudio, const std::function<int(Machine&)>& runProgram) {
  // In cells the glyphs are the terminal's own; in pixels they are the window's.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw TerminalUnavailable(
        "standard input and output must be a terminal for --frontend=terminal");
  }
  // A terminal that says it cannot place its cursor is told so before anything is sent.
  int describedColors = -1;
  if (const char* term = std::getenv("TERM")) {
    if (std::optional<TerminalDescription> description = DescribeTerminal(term)) {
      if (std::string why = WhyTerminalCannotShow(*description, term); !why.empty())
        throw TerminalUnavailable(why);
      describedColors = description->colors;
    }
  }
  // The C locale is taken as a UTF-8 terminal's, as it mostly is.
  std::unique_ptr<TerminalCharset> charset;
  if (const std::string codeset = EnvironmentCodeset(); IconvNameOfCodeset(codeset) != "UTF-8") {
    charset = TerminalCharset::For(codeset);
    if (!charset) throw TerminalUnavailable(WhyLocaleCannotShow(codeset));
  }
  const bool noColor = NoColorAsked(std::getenv("NO_COLOR"));
  const ColorDepth depth =
      noColor ? ColorDepth::Monochrome : ColorDepthOf(std::getenv("COLORTERM"), describedColors);

  // Torn down in the reverse order: the terminal is given back first, then the host
  // with its sound output.
  TerminalHost host(depth);
  // Its characters take the widths of their bytes there, whatever was asked.
  const bool widthsOfCharset = charset != nullptr;
  if (charset) host.UseCharset(std::move(charset));
  Machine machine(host);
  // The sound device opens at the first sound; a warning about it is shown once the
  // terminal is given back.
  host.AttachSound(openAudio(settings.mute, std::cerr), LocalTimeOfDayCentiseconds());
  TerminalSession session;
  bool ambiguousWide = settings.ambiguousWidth == AmbiguousWidth::Wide && !widthsOfCharset;
  const ProbeQueries queries{settings.ambiguousWidth == AmbiguousWidth::Ask && !widthsOfCharset,
                             settings.graphics != TerminalGraphics::Cells &&
                                 !(settings.graphics == TerminalGraphics::Ask &&
                                   (noColor || !MayShowPixels(std::getenv("TERM")))),
                             MayAskForKittyImages(std::getenv("TERM"), std::getenv("TMUX"))};
  // Asked even when the width and the graphics are given: whether the frames may wait
  // for status answers is known before the first.
  const TerminalAnswers answers = ProbeTerminal(session, queries);
  if (queries.ambiguousWidth) ambiguousWide = DrawsAmbiguousWide(answers);
  if (answers.sixelDisplayModeSet) session.FoundSixelDisplayMode(*answers.sixelDisplayModeSet);
  host.Attach(session, ambiguousWide, answers.typed);
  host.AnswersStatusRequests(answers.statusReport);
  if (!SixelKeepsUnpainted(std::getenv("XTERM_VERSION"), std::getenv("TERM")))
    host.SixelPaintsEverything();
  if (std::optional<PixelProtocol> protocol = ProtocolOf(settings.graphics, answers, noColor)) {
    // Shown once the terminal is given back.
    if (host.UsePixels(*protocol, glyphs, answers.cellWidthPx, answers.cellHeightPx) ==
        TerminalHost::PixelsUsed::TooFewPixels) {
      std::cerr << "tfquiz: the terminal had too few pixels for the picture (320x200 at "
                   "least) at start; it was drawn in character cells while it had\n";
    }
  }
  const int status = runProgram(machine);
  host.TakeAwaitedAnswers();
  return status;
}

}  // namespace tfquiz
