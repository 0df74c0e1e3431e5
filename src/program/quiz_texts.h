#pragma once
// The fixed texts of the questions and the test modes.
// Shift-JIS bytes; the text in the comment above each.

namespace tfquiz::texts {

// Ｑ：####
inline constexpr char kQuestionNumberFormat[] = "\x82\x70\x81\x46####";
// "○か×か!? (○:[1] ×:[2]) "
inline constexpr char kAnswerPrompt[] =
    "\x81\x9B\x82\xA9\x81\x7E\x82\xA9!? (\x81\x9B:[1] \x81\x7E:[2]) ";
// やりました！　正解です!!
inline constexpr char kCorrectMessage[] =
    "\x82\xE2\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x49\x81\x40\x90\xB3\x89\xF0\x82\xC5\x82\xB7!!";
// 残念でした。間違いです。
inline constexpr char kWrongMessage[] =
    "\x8E\x63\x94\x4F\x82\xC5\x82\xB5\x82\xBD\x81\x42\x8A\xD4\x88\xE1\x82\xA2\x82\xC5\x82\xB7\x81"
    "\x42";
// 正解：####  間違い：####
inline constexpr char kScoreLineFormat[] =
    "\x90\xB3\x89\xF0\x81\x46####  \x8A\xD4\x88\xE1\x82\xA2\x81\x46####";
// 総合テスト
inline constexpr char kFullTestBanner[] = "\x91\x8D\x8D\x87\x83\x65\x83\x58\x83\x67";
// ランダムテスト
inline constexpr char kRandomTestBanner[] =
    "\x83\x89\x83\x93\x83\x5F\x83\x80\x83\x65\x83\x58\x83\x67";

}  // namespace tfquiz::texts
