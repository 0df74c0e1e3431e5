// The raw-input decoder: what each byte or sequence a terminal sends becomes.

#include "frontends/terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace tfquiz {
namespace {

using namespace std::string_literals;

// Byte strings go into the decoder together with the time they came, and the tests compare what
// piles up in one DecodedInput: keys, flags and counters. Feed takes bytes at a given time, Expire
// settles what is still waiting, and PendingDeadlineNs tells when that is due. The table tests run
// through DecodeAll, so they see settled results; the timing tests hold a decoder themselves and
// split the input over several calls. Times are plain numbers passed in, so no test sleeps or
// reads a clock.
constexpr TimeNs kMs = kNsPerMillisecond;

std::vector<std::string> Keys(std::initializer_list<std::string> keys) { return keys; }

// Brackets keep the borders between keys visible: the keys "1" and "2" give [1][2], while one key
// "12" would give [12]. A double-byte character therefore has to arrive as a single key to match.
std::string Visible(const std::vector<std::string>& keys) {
  std::string shown;
  for (const std::string& key : keys) {
    shown += '[';
    // The bytes are taken as unsigned because a negative char would be sign-extended when passed
    // to snprintf, and 0x81 would print as \xFFFFFF81.
    for (unsigned char byte : key) {
      char hex[8];
      std::snprintf(hex, sizeof hex, byte >= 0x20 && byte < 0x7F ? "%c" : "\\x%02X", byte);
      shown += hex;
    }
    shown += ']';
  }
  return shown;
}

// Everything fed at once, then settled long after.
DecodedInput DecodeAll(std::string_view bytes) {
  TerminalKeyDecoder decoder;
  DecodedInput out;
  decoder.Feed(bytes, 0, out);
  // Without this step a lone Esc at the end of the input would still be waiting and be missing
  // from the keys.
  decoder.Expire(10 * kNsPerSecond, out);
  return out;
}

// Expected keys are in the machine's codes: either Enter becomes CR, Backspace and Delete become
// 0x08, arrows become 0x1C to 0x1F, and other characters become their Shift-JIS bytes, so U+25CB
// is the one key 81 9B.
TEST(TerminalKeyDecoder, TranslatesEachInputIntoTheMachinesKeys) {
  // Some literals are split in two because a hex escape takes every hex digit after it: "\x1Be" in
  // one piece would be the single escape 1BE, not Esc and e. The row of C0 controls gives its
  // length, 8, since it starts with a NUL.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
  } cases[] = {
      {"digits and letters", "12qE", Keys({"1", "2", "q", "E"})},
      {"blank and punctuation", " ,\"~", Keys({" ", ",", "\"", "~"})},
      {"Enter as CR", "\r", Keys({"\r"})},
      {"Enter as LF", "\n", Keys({"\r"})},
      {"CR LF is one Enter", "\r\n", Keys({"\r"})},
      {"two CRs are two Enters", "\r\r", Keys({"\r", "\r"})},
      {"LF LF are two Enters", "\n\n", Keys({"\r", "\r"})},
      {"Backspace as DEL", "\x7F", Keys({"\x08"})},
      {"Backspace as BS", "\x08", Keys({"\x08"})},
      {"Tab", "\t", Keys({"\t"})},
      {"lone Esc", "\x1B", Keys({"\x1B"})},
      {"Esc Esc", "\x1B\x1B", Keys({"\x1B", "\x1B"})},
      {"Esc then Backspace", "\x1B\x7F", Keys({"\x1B", "\x08"})},
      {"Esc then a letter",
       "\x1B"
       "e",
       Keys({"\x1B", "e"})},
      {"CSI up", "\x1B[A", Keys({"\x1E"})},
      {"CSI down", "\x1B[B", Keys({"\x1F"})},
      {"CSI right", "\x1B[C", Keys({"\x1C"})},
      {"CSI left", "\x1B[D", Keys({"\x1D"})},
      {"SS3 up", "\x1BOA", Keys({"\x1E"})},
      {"SS3 down", "\x1BOB", Keys({"\x1F"})},
      {"SS3 right", "\x1BOC", Keys({"\x1C"})},
      {"SS3 left", "\x1BOD", Keys({"\x1D"})},
      {"modified arrow", "\x1B[1;5A", Keys({"\x1E"})},
      {"Delete erases as Backspace does", "\x1B[3~", Keys({"\x08"})},
      {"Shift+Delete too", "\x1B[3;2~", Keys({"\x08"})},
      {"Insert dropped", "\x1B[2~", Keys({})},
      {"F5 dropped", "\x1B[15~", Keys({})},
      {"Home dropped",
       "\x1B[H"
       "1",
       Keys({"1"})},
      {"F1 (SS3 P) dropped", "\x1BOP", Keys({})},
      {"focus report dropped", "\x1B[I", Keys({})},
      {"text after a sequence", "\x1B[Ax", Keys({"\x1E", "x"})},
      {"C0 controls other than keys dropped", std::string("\x00\x01\x02\x04\x1C\x1D\x1E\x1F", 8),
       Keys({})},
      {"half-width katakana", "\uFF71", Keys({"\xB1"})},
      {"double-byte character", "\u25CB", Keys({"\x81\x9B"})},
      {"kanji", "\u771F\u507D", Keys({"\x90\x5E", "\x8B\x55"})},
      {"backslash stays a backslash", "\\", Keys({"\\"})},
      {"character without Shift-JIS form dropped", "a\u00E9b", Keys({"a", "b"})},
      {"emoji dropped", "\U0001F600x", Keys({"x"})},
      {"stray continuation byte dropped",
       "\x80"
       "a",
       Keys({"a"})},
      {"overlong form dropped",
       "\xC0\xAF"
       "a",
       Keys({"a"})},
      {"surrogate dropped",
       "\xED\xA0\x80"
       "a",
       Keys({"a"})},
      {"broken character, next byte kept",
       "\xE3\x81"
       "a",
       Keys({"a"})},
      {"C1 control dropped",
       "\xC2\x85"
       "a",
       Keys({"a"})},
      {"unfinished character at the end dropped", "a\xE3\x81", Keys({"a"})},
      {"unfinished sequence at the end dropped", "a\x1B[1;", Keys({"a"})},
      {"overlong sequence dropped whole", "\x1B[" + std::string(40, '1') + "A" + "z", Keys({"z"})},
  };
  for (const Case& c : cases) {
    DecodedInput out = DecodeAll(c.bytes);
    EXPECT_EQ(Visible(out.keys), Visible(c.keys)) << c.name;
    // No row holds 0x03 or 0x1A, the C0 row included, so both flags must stay clear.
    EXPECT_FALSE(out.interrupted) << c.name;
    EXPECT_FALSE(out.suspended) << c.name;
  }
}

// What a terminal answers, whenever it comes, is no key; keys around it are.
TEST(TerminalKeyDecoder, AnswersOfATerminalAreNeverKeys) {
  const std::string kittyOk = "\x1B_Gi=31;OK\x1B\\";
  // Rows with NULs need the s suffix, as a plain literal would end at the first NUL when turned
  // into a string. They are also split after \0, since \03 would be read as one octal escape. In
  // the last row the 4096 letters are swallowed and the "1" behind them is a key again, so a
  // string that never ends cannot block the keyboard by its length.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
  } cases[] = {
      {"kitty graphics answer", "1" + kittyOk + "2", Keys({"1", "2"})},
      {"kitty error answer", "\x1B_Gi=31;ENOTSUPPORTED:no\x1B\\x", Keys({"x"})},
      {"cursor position report", "\x1B[12;3R4", Keys({"4"})},
      {"primary device attributes", "\x1B[?62;4;22c5", Keys({"5"})},
      {"secondary device attributes", "\x1B[>41;379;0c", Keys({})},
      {"cell size", "\x1B[6;17;8t6", Keys({"6"})},
      {"window size in pixels", "\x1B[4;800;1280t", Keys({})},
      {"OSC ended by ST", "\x1B]11;rgb:0000/0000/0000\x1B\\7", Keys({"7"})},
      {"OSC ended by BEL",
       "\x1B]11;rgb:0000/0000/0000\x07"
       "8",
       Keys({"8"})},
      {"DCS", "\x1BP1$r0m\x1B\\9", Keys({"9"})},
      {"PM and SOS", "\x1B^x\x1B\\\x1BXy\x1B\\z", Keys({"z"})},
      {"NULs inside a report",
       "\x1B[1;\0"
       "3\0R1"s,
       Keys({"1"})},
      {"NUL between Esc and [", "\x1B\0[?62c"s, Keys({})},
      {"DEL inside a report",
       "\x1B[1;\x7F"
       "3R"s,
       Keys({})},
      {"NULs inside the kitty answer", "\x1B_Gi=31\0;OK\x1B\0\\q"s, Keys({"q"})},
      {"Esc ending a string begins a key", "\x1B_Gi=31;OK\x1B[A", Keys({"\x1E"})},
      {"Ctrl+Z cancels a string and suspends",
       "\x1B_abc\x1A"
       "1",
       Keys({"1"})},
      {"unterminated string: nothing of it", "\x1B_Gi=31;OK", Keys({})},
      {"unterminated string swallows up to its bound", "\x1B_" + std::string(4096, 'q') + "1",
       Keys({"1"})},
  };
  for (const Case& c : cases) {
    DecodedInput out = DecodeAll(c.bytes);
    EXPECT_EQ(Visible(out.keys), Visible(c.keys)) << c.name;
    // Suspending is allowed, not demanded, in the row whose name contains "Ctrl+Z". The name is
    // part of the check: rename that row and a suspend there counts as a failure.
    EXPECT_FALSE(out.suspended && std::string_view(c.name).find("Ctrl+Z") == std::string::npos)
        << c.name;
  }
}

TEST(TerminalKeyDecoder, AnAnswerSplitIntoSlowPiecesIsStillNoKey) {
  // Over a slow link an answer comes in pieces far apart; all of them within its bound.
  const std::string answers = "\x1B[1;3R\x1B_Gi=31;OK\x1B\\\x1B[6;17;8t\x1B[?62;4c";
  // Each cut leaves both pieces non-empty. A cut between Esc and the backslash is still tried,
  // because there the Esc stands inside an open string and belongs to its end.
  for (size_t cut = 1; cut < answers.size(); ++cut) {
    // A cut right after a lone Esc is the Esc key: nothing tells the two apart.
    if (answers[cut - 1] == '\x1B' && answers[cut] != '\\') continue;
    TerminalKeyDecoder decoder;
    DecodedInput out;
    decoder.Feed("1" + answers.substr(0, cut), 0, out);
    // The pause must be longer than the Esc timeout and shorter than the answer timeout. With a
    // cut at 2 the first piece ends in Esc [ and the second begins with 1;3R, whose characters
    // would turn into keys if the sequence were given up in between.
    decoder.Feed(answers.substr(cut) + "2", 300 * kMs, out);
    decoder.Expire(10 * kNsPerSecond, out);
    EXPECT_EQ(Visible(out.keys), "[1][2]") << "cut at " << cut;
  }
}

TEST(TerminalKeyDecoder, AnUnfinishedAnswerEndsAtItsTimeAndKeysFlowAgain) {
  TerminalKeyDecoder decoder;
  DecodedInput out;
  decoder.Feed("\x1B_Gi=31;O", 0, out);
  EXPECT_EQ(decoder.PendingDeadlineNs(), TerminalKeyDecoder::kAnswerTimeoutNs);
  // One nanosecond before the bound the byte still belongs to the answer. It does not extend the
  // bound either, or the q fed next would be swallowed too.
  decoder.Feed("K", TerminalKeyDecoder::kAnswerTimeoutNs - 1, out);
  EXPECT_TRUE(out.keys.empty());
  // The deadline itself already counts as expired, and Feed settles it without a call to Expire:
  // the old answer is discarded first, then q is decoded as a key.
  decoder.Feed("q", TerminalKeyDecoder::kAnswerTimeoutNs, out);
  EXPECT_EQ(Visible(out.keys), "[q]");
  EXPECT_EQ(decoder.PendingDeadlineNs(), kNoDeadline);
}

// The interrupt is a flag beside the keys: the "1" typed before it is kept, and 0x03 adds no key
// of its own.
TEST(TerminalKeyDecoder, CtrlCInterruptsAfterTheKeysBeforeIt) {
  DecodedInput out = DecodeAll("1\x03");
  EXPECT_TRUE(out.interrupted);
  EXPECT_EQ(Visible(out.keys), "[1]");
}

TEST(TerminalKeyDecoder, CtrlZSuspendsAndIsNoKey) {
  // Decoding goes on after the suspend, so the "2" is still delivered. The literal is split
  // because \x1A2 would be one escape.
  DecodedInput out = DecodeAll(
      "1\x1A"
      "2");
  EXPECT_TRUE(out.suspended);
  EXPECT_FALSE(out.interrupted);
  EXPECT_EQ(Visible(out.keys), "[1][2]");
}

TEST(TerminalKeyDecoder, F9TogglesTheSoundAndIsNoKeyOfTheMachine) {
  // Three sequences with 20 are counted one by one within a single Feed. Those with 21 and 2 check
  // that the whole number is compared; they add neither a toggle nor a key.
  DecodedInput out = DecodeAll("1\x1B[20~2\x1B[20~\x1B[20~\x1B[21~\x1B[2~");
  EXPECT_EQ(out.muteToggles, 3);
  EXPECT_EQ(Visible(out.keys), "[1][2]");
}

TEST(TerminalKeyDecoder, StatusReportsAreCountedAndAreNoKeys) {
  // "Terminal OK" answers, between keys; a "malfunction" answer (3), another
  // report's final (a cursor position) and a private one are no such answer.
  DecodedInput out = DecodeAll("1\x1B[0n2\x1B[0n\x1B[3n\x1B[?0n\x1B[0;0R");
  EXPECT_EQ(out.statusReports, 2);
  EXPECT_EQ(Visible(out.keys), "[1][2]");
}

TEST(TerminalKeyDecoder, EscWaitsForItsTimeoutBeforeItCounts) {
  TerminalKeyDecoder decoder;
  DecodedInput out;
  // Starting at 100 ms rather than 0 shows that the deadline is counted from the time of the byte.
  decoder.Feed("\x1B", 100 * kMs, out);
  EXPECT_TRUE(out.keys.empty());
  EXPECT_EQ(decoder.PendingDeadlineNs(), 100 * kMs + TerminalKeyDecoder::kEscapeTimeoutNs);
  decoder.Expire(decoder.PendingDeadlineNs() - 1, out);
  EXPECT_TRUE(out.keys.empty());
  decoder.Expire(decoder.PendingDeadlineNs(), out);
  EXPECT_EQ(Visible(out.keys), "[\\x1B]");
  EXPECT_EQ(decoder.PendingDeadlineNs(), kNoDeadline);
}

// No Expire is needed here: the final B completes the sequence, and the key is there at once.
TEST(TerminalKeyDecoder, SequenceSplitAcrossReadsInTimeIsOneKey) {
  TerminalKeyDecoder decoder;
  DecodedInput out;
  decoder.Feed("\x1B", 0, out);
  decoder.Feed("[", 10 * kMs, out);
  decoder.Feed("B", 20 * kMs, out);
  EXPECT_EQ(Visible(out.keys), "[\\x1F]");
}

TEST(TerminalKeyDecoder, BytesAfterTheTimeoutFollowAnEscKey) {
  // The host may read late; the time the bytes came decides, not the order of calls.
  TerminalKeyDecoder decoder;
  DecodedInput out;
  decoder.Feed("\x1B", 0, out);
  // Feed first settles the overdue Esc by the new time, then reads [ and A as ordinary characters,
  // which gives three keys instead of one arrow.
  decoder.Feed("[A", TerminalKeyDecoder::kEscapeTimeoutNs + 1, out);
  EXPECT_EQ(Visible(out.keys), "[\\x1B][[][A]");
}

TEST(TerminalKeyDecoder, CharacterSplitAcrossReadsIsOneKey) {
  TerminalKeyDecoder decoder;
  DecodedInput out;
  // In UTF-8 this character has three bytes, fed one at a time; no key may appear until the third.
  const std::string maru = "\u25CB";
  decoder.Feed(maru.substr(0, 1), 0, out);
  decoder.Feed(maru.substr(1, 1), kMs, out);
  EXPECT_TRUE(out.keys.empty());
  decoder.Feed(maru.substr(2), 2 * kMs, out);
  EXPECT_EQ(Visible(out.keys), "[\\x81\\x9B]");
}

// The CR at the end matters: an LF after it would be merged into the same Enter, yet the key is
// delivered without waiting and leaves no deadline.
TEST(TerminalKeyDecoder, NothingPendingAfterPlainKeys) {
  TerminalKeyDecoder decoder;
  DecodedInput out;
  decoder.Feed("abc\r", 0, out);
  EXPECT_EQ(decoder.PendingDeadlineNs(), kNoDeadline);
}

}  // namespace
}  // namespace tfquiz
