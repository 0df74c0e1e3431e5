#include "frontends/terminal/terminal_probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>

#include "host/clock/host_clock.h"

namespace tfquiz {

namespace {

// The cursor home, the probe character, a cursor position report.
constexpr char kWidthQuery[] = "\x1B[1;1H\u25CB\x1B[6n";
// Whether the terminal takes a kitty image (a 1 x 1 one, not kept), and the size of its
// cells in pixels. Terminals ignore the queries they do not know.
constexpr char kKittyQuery[] = "\x1B_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1B\\";
constexpr char kCellSizeQuery[] = "\x1B[16t";
// Sixel display mode (DECRQM for DECSDM), which the picture sets: given back as found.
constexpr char kSixelDisplayModeQuery[] = "\x1B[?80$p";
// A status request, which a terminal answers in order: whether frames can wait for its
// answers is known before the first frame.
constexpr char kStatusQuery[] = "\x1B[5n";
// The primary device attributes, which every terminal answers, last; then the probe is
// blanked again.
constexpr char kAttributesQuery[] = "\x1B[c\x1B[1;1H  \x1B[1;1H";

// Far more than all the answers together.
constexpr size_t kMaxProbeAnswerBytes = 4096;

}  // namespace

bool MayAskForKittyImages(const char* term, const char* tmux) {
  if (tmux && *tmux) return false;
  const std::string_view name = term ? term : "";
  return !name.starts_with("screen") && !name.starts_with("tmux");
}

bool MayShowPixels(const char* term) {
  const std::string_view name = term ? term : "";
  if (!name.starts_with("linux")) return true;
  // linux, linux-16color, linux2.6, linux+decid, ...; not a longer word.
  const std::string_view rest = name.substr(5);
  return !(rest.empty() || rest[0] == '-' || rest[0] == '+' || (rest[0] >= '0' && rest[0] <= '9'));
}

TerminalAnswers AnswersAsked(TerminalAnswers answers, ProbeQueries queries) {
  if (!queries.ambiguousWidth) answers.cursorColumn.reset();
  if (!queries.graphics || !queries.kittyGraphics) answers.kittyGraphics = false;
  if (!queries.graphics) {
    answers.sixel = false;
    answers.cellWidthPx = answers.cellHeightPx = 0;
    answers.sixelDisplayModeSet.reset();
  }
  return answers;
}

TerminalAnswers ProbeTerminal(TerminalSession& session, ProbeQueries queries, TimeNs timeoutNs) {
  std::string asked;
  if (queries.ambiguousWidth) asked += kWidthQuery;
  if (queries.graphics && queries.kittyGraphics) asked += kKittyQuery;
  if (queries.graphics) asked += kCellSizeQuery;
  if (queries.graphics) asked += kSixelDisplayModeQuery;
  asked += kStatusQuery;
  asked += kAttributesQuery;
  session.Write(asked);
  const TimeNs deadlineNs = MonotonicNs() + timeoutNs;
  std::string received;
  for (;;) {
    const TimeNs remainingNs = deadlineNs - MonotonicNs();
    if (remainingNs <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(
        &input, 1, static_cast<int>((remainingNs + kNsPerMillisecond - 1) / kNsPerMillisecond));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(input.revents & POLLIN)) break;
    char buffer[256];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    received.append(buffer, static_cast<size_t>(count));
    // A terminal that sends on and on is answering nothing; the key decoder takes the rest.
    if (received.size() >= kMaxProbeAnswerBytes) break;
    if (ScanTerminalAnswers(received, false).primaryAttributes) break;
  }
  return AnswersAsked(ScanTerminalAnswers(received, true), queries);
}

}  // namespace tfquiz
