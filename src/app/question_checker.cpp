/*
 * Loads a question file through the program's own loader while a recorder notes where each field
 * began and how it ended, then holds the loaded bank against those notes to find what the author
 * likely did not mean. CheckLoaded runs the load, Report walks the questions in order, and Written
 * sends the result to the streams. A run-time error during the load leaves a failure in place of
 * the listing and findings. Texts stay Shift-JIS while they are tested; what a message quotes from
 * them goes through ForReport, since the messages are UTF-8.
 */
#include "app/question_checker.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/checked_file_source.h"
#include "host/text/control_escapes.h"
#include "host/text/host_text.h"
#include "machine/run_time_error.h"
#include "machine/screen/text_screen.h"
#include "machine/text/shift_jis.h"
#include "program/question_layout.h"
#include "program/questions/answer_number.h"

namespace tfquiz {

namespace {

constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
constexpr size_t kQuotedAnswerBytes = 24;  // how much of a strange answer a warning shows

struct QuestionTrace {
  size_t textOffset = 0;  // where each field begins in the file
  size_t answerOffset = 0;
  TextFieldInfo text;
  std::string answerBytes;  // the field's first bytes
  // The length of the whole field, which can be more than answerBytes holds; AnswerExcerpt uses it
  // to tell whether its quotation leaves something out.
  size_t answerByteCount = 0;
};

// Keeps two kinds of notes: one entry for each question, read by Report after a complete load, and
// the last field begun, read by ErrorFinding when the load stops early and the error number alone
// does not say where.
class TraceRecorder final : public LoadObserver {
 public:
  void OnFieldStart(int questionNumber, FieldKind kind, size_t byteOffset) override {
    lastFieldQuestion = questionNumber;
    lastFieldKind = kind;
    lastFieldOffset = byteOffset;
    (kind == FieldKind::kText ? At(questionNumber).textOffset : At(questionNumber).answerOffset) =
        byteOffset;
  }
  void OnTextField(int questionNumber, const TextFieldInfo& info) override {
    At(questionNumber).text = info;
    lastTextQuestion = questionNumber;
  }
  void OnAnswerField(int questionNumber, const AnswerFieldInfo& info) override {
    QuestionTrace& trace = At(questionNumber);
    // Copied, because the trace is read after the load is over.
    trace.answerBytes.assign(info.leadingBytes);
    trace.answerByteCount = info.byteCount;
  }
  void OnQuestionLimit() override { moreThanLimit = true; }

  // Grows the list on demand, so asking for a question without notes gives an empty entry. Growing
  // can move the entries: a reference from an earlier call holds only until a higher number is
  // asked for.
  QuestionTrace& At(int questionNumber) {
    if (questions.size() <= static_cast<size_t>(questionNumber))
      questions.resize(questionNumber + 1);
    return questions[questionNumber];
  }

  std::vector<QuestionTrace> questions;  // [1..]
  // Stays 0 until a field begins, which is how ErrorFinding knows an error that came before any
  // field.
  int lastFieldQuestion = 0;
  FieldKind lastFieldKind = FieldKind::kText;
  size_t lastFieldOffset = 0;
  int lastTextQuestion = 0;
  bool moreThanLimit = false;
};

// Shift-JIS to UTF-8 for one line of the report: line ends, tabs, backslashes and every
// other control byte written as escapes, so that a line stays a line.
std::string ForReport(std::string_view shiftJis) {
  // The conversion has to come first: the second byte of a Shift-JIS character can be 0x5C, the
  // backslash, as in 0x95 0x5C. In UTF-8 each byte of a longer character is 0x80 or above, so the
  // loop below can go byte by byte without splitting one.
  const std::string utf8 = ShiftJisToUtf8Lossy(shiftJis, kReplacementCharacter);
  std::string escaped;
  escaped.reserve(utf8.size());
  for (const char character : utf8) {
    switch (character) {
      case '\r':
        escaped += "\\r";
        continue;
      case '\n':
        escaped += "\\n";
        continue;
      case '\t':
        escaped += "\\t";
        continue;
      case '\\':
        escaped += "\\\\";
        continue;
      default:
        break;
    }
    escaped += character;
  }
  // Runs last, so that the escapes it writes do not have their own backslashes doubled by the
  // loop.
  return EscapeControls(escaped);
}

// Gives 1 or 2 and never reaches past the end: a lead byte that stands last, or has no fitting
// trail byte behind it, counts as one byte. A loop that adds the result thus always moves on.
// index must be below text.size().
size_t CharacterLength(std::string_view text, size_t index) {
  const auto byte = static_cast<uint8_t>(text[index]);
  if (IsLeadByte(byte) && index + 1 < text.size() &&
      IsTrailByte(static_cast<uint8_t>(text[index + 1]))) {
    return 2;
  }
  return 1;
}

// The byte offset of the first character that code page 932 does not know.
std::optional<size_t> FirstInvalidShiftJis(std::string_view text) {
  // A valid text is done after this one conversion; only an invalid one is walked character by
  // character to find the place.
  if (ShiftJisToUtf8(text).has_value()) return std::nullopt;
  for (size_t index = 0; index < text.size();) {
    const size_t length = CharacterLength(text, index);
    if (!ShiftJisToUtf8(text.substr(index, length)).has_value()) return index;
    index += length;
  }
  return std::nullopt;
}

std::string HexBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char character : bytes) {
    // Without the cast a byte from 0x80 up could be a negative char, and the shift would give an
    // index outside kHex. The bytes 0x81 0x20 come out as "0x81 0x20".
    const auto byte = static_cast<uint8_t>(character);
    if (!out.empty()) out += ' ';
    out += "0x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

// Whether the text, printed where a question's text stands, shows a character on the
// prompt row or below it (blanks there show nothing): the machine's own text screen
// prints it, so wrapping, line ends and double-byte characters are the screen's. The
// text's cells get a colour of their own; a scroll of the window means it ran past the
// bottom row.
bool ReachesPromptRow(std::string_view text) {
  constexpr int kTextMark = 3;  // any colour but the screen's blank white
  // A new screen for each text, so nothing printed for an earlier question can be taken for this
  // one.
  TextScreen screen;
  screen.SetTextWindow(1, kTextRows - 1);  // the rows a test leaves to its questions
  screen.MoveCursor(question_layout::kTextRow, question_layout::kTextColumn);
  screen.SetTextColor(kTextMark);
  // Taken after the window and cursor are set, so that only the printing itself is measured.
  const uint64_t scrollsBefore = screen.scrollCount();
  screen.PrintText(text);
  // Has to be asked before the cells are looked at: a scroll moves the text up, and the prompt row
  // may then be blank although the text ran through it.
  if (screen.scrollCount() != scrollsBefore) return true;
  for (int row = question_layout::kPromptRow; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = screen.cell(row, column);
      // The colour tells the text's cells from those the screen began with, and the blank test
      // passes over spaces that the text printed there.
      if (cell.color == kTextMark && cell.first != ' ') return true;
    }
  }
  return false;
}

// Expects a character already folded by ReadNumberCharacter, as IsDigit does; that is how
// full-width forms are covered without being listed.
bool IsAnswerBlank(char folded) {
  return folded == ' ' || folded == '\t' || folded == '\n' || folded == '\r';
}

bool IsDigit(char folded) { return folded >= '0' && folded <= '9'; }

// The answer field from its first character behind the blanks, full-width ones too.
std::string_view SkipAnswerBlanks(std::string_view bytes) {
  while (!bytes.empty()) {
    const NumberCharacter character = ReadNumberCharacter(bytes);
    if (!IsAnswerBlank(character.folded)) break;
    // Removes the whole character, not one byte, since a full-width blank takes two.
    bytes.remove_prefix(character.byteCount);
  }
  return bytes;
}

// Looks only at the beginning of the field, so "Oops" counts as a circle too; the caller asks only
// when the answer was read as 0. The marks are Shift-JIS bytes, compared with the field before any
// conversion.
bool LooksLikeCircleOrCross(std::string_view answer) {
  static constexpr std::string_view kMarks[] = {
      "\x81\x9B",  // ○
      "\x81\xFC",  // ◯
      "\x81\x7E",  // ×
      "\x82\x6E",  // Ｏ
      "\x82\x8F",  // ｏ
      "\x82\x77",  // Ｘ
      "\x82\x98",  // ｘ
      "O",        "o", "X", "x",
  };
  for (const std::string_view mark : kMarks) {
    // substr stops at the end of a short answer, so a one-byte field is simply unequal to a
    // two-byte mark.
    if (answer.substr(0, mark.size()) == mark) return true;
  }
  return false;
}

// The answer must not be empty; WarnAboutAnswer deals with that case first. Only the first
// character counts, so "-x" is taken as a number here.
bool BeginsLikeNumber(std::string_view answer) {
  const char first = ReadNumberCharacter(answer).folded;
  return IsDigit(first) || first == '+' || first == '-' || first == '.' || first == '&';
}

// A few bytes of the field for a warning, cut at a character boundary.
std::string AnswerExcerpt(const QuestionTrace& trace) {
  std::string_view bytes = trace.answerBytes;
  size_t length = 0;
  // The limit is tested before each character, so the last one may pass it by a byte: after 23
  // single bytes a double-byte character is taken whole, which makes 25.
  while (length < bytes.size() && length < kQuotedAnswerBytes) {
    length += CharacterLength(bytes, length);
  }
  std::string excerpt = ForReport(bytes.substr(0, std::min(length, bytes.size())));
  // Compared with the full field length, not with the stored bytes, so the dots appear also when
  // the recorder was given only the beginning of a longer field.
  if (trace.answerByteCount > length) excerpt += "...";
  return excerpt;
}

// A text that is nothing but one or two digits is most likely an answer that the
// pairing moved into a text's place.
bool IsOnlyDigits(std::string_view text) {
  // An empty text has its own warning in WarnAboutText.
  if (text.empty()) return false;
  size_t digits = 0;
  while (!text.empty()) {
    const NumberCharacter character = ReadNumberCharacter(text);
    if (!IsDigit(character.folded)) return false;
    // Full-width digits count as one each: two of them are four bytes but still pass, while "123"
    // does not.
    text.remove_prefix(character.byteCount);
    ++digits;
  }
  return digits <= 2;
}

std::string Number(int value) { return std::to_string(value); }

// Adds at most one finding, and the order of the cases matters. An empty field comes first because
// the later tests look at its first character. Marks come before the number test, or a circle
// would be explained as shifted pairing. What is left is a value that was read as a number: "x" is
// a mark, "No" is not a number, and "3" ends in the last case.
void WarnAboutAnswer(std::vector<CheckFinding>& findings, int number, int16_t answer,
                     const QuestionTrace& trace) {
  if (answer == 1 || answer == 2) return;
  const std::string_view field = SkipAnswerBlanks(trace.answerBytes);
  if (field.empty()) {
    findings.push_back({number,
                        "the answer field is empty, so the answer is 0 and no key answers it right"
                        " (a blank line or a missing answer shifts the pairing)",
                        "解答が空なので解答は 0 になり、どのキーでも正解になりません"
                        "（空行か解答の抜けで、問題と解答の組がずれています）"});
  } else if (answer == 0 && LooksLikeCircleOrCross(field)) {
    // Quotes the mark alone, cut by CharacterLength so that a double-byte mark is not halved.
    const std::string mark = ForReport(field.substr(0, CharacterLength(field, 0)));
    findings.push_back(
        {number,
         "the answer \"" + mark +
             "\" reads as 0, which no key answers right; write 1 for ○ (true) or 2 for × (false)",
         "解答「" + mark +
             "」は 0 と読まれ、どのキーでも正解になりません。○（正しい）は 1、×（誤り）は 2 "
             "と書いてください"});
  } else if (answer == 0 && !BeginsLikeNumber(field)) {
    const std::string excerpt = AnswerExcerpt(trace);
    std::string english = "the answer field \"" + excerpt + "\" is not a number (answer 0)";
    std::string japanese = "解答「" + excerpt + "」は数ではありません（解答 0）。";
    // A line such as Red, green,1 without quotes ends the text at "Red" and leaves "green" as the
    // answer field. A quoted text cannot have been cut that way, and one that did not end at a
    // comma points to a missing answer or a blank line instead.
    if (!trace.text.quoted && trace.text.end == FieldEnd::kComma) {
      english +=
          ": the text probably holds a comma, which ends it there; put the text in double quotes";
      japanese +=
          "問題文の中のコンマでそこまでが問題文になったようです。問題文を \" で囲んでください";
    } else {
      english += ": a line without an answer or a blank line probably shifts the pairing";
      japanese += "解答のない行か空行で、問題と解答の組がずれているようです";
    }
    findings.push_back({number, std::move(english), std::move(japanese)});
  } else {
    findings.push_back({number,
                        "the answer is " + Number(answer) +
                            "; only 1 (○, true) and 2 (×, false) can be answered right",
                        "解答が " + Number(answer) +
                            " です。正解にできるのは 1（○、正しい）と 2（×、誤り）だけです"});
  }
}

// Reports only the first bad place in a text, so a text in another encoding gives one finding and
// not one for each character. The position is counted from 1: offset 4 is shown as byte 5.
void WarnAboutInvalidShiftJis(std::vector<CheckFinding>& findings, int number,
                              std::string_view text) {
  if (const std::optional<size_t> offset = FirstInvalidShiftJis(text)) {
    const std::string bytes = HexBytes(text.substr(*offset, CharacterLength(text, *offset)));
    const std::string at = Number(static_cast<int>(*offset + 1));
    findings.push_back(
        {number,
         "the text holds bytes that are not valid Shift-JIS (" + bytes + " at byte " + at + ")",
         "問題文に Shift-JIS として正しくないバイトがあります（" + at + " バイト目の " + bytes +
             "）"});
  }
}

// The empty and digits-only cases exclude each other, but the two tests after them run for every
// text, so one text can get several findings. They all concern the text field, which lets Report
// place them together.
void WarnAboutText(std::vector<CheckFinding>& findings, int number, std::string_view text) {
  if (text.empty()) {
    findings.push_back(
        {number, "the text is empty (a blank line there shifts the pairing of all later fields)",
         "問題文が空です（そこの空行で、後のすべての問題と解答の組がずれます）"});
  } else if (IsOnlyDigits(text)) {
    const std::string shown = ForReport(text);
    findings.push_back(
        {number,
         "the text is only \"" + shown +
             "\", which looks like an answer: the fields before it are probably "
             "paired off by one",
         "問題文が「" + shown +
             "」だけで、解答のようです。その前で問題と解答の組が一つずれているようです"});
  }
  // Given the raw Shift-JIS text, not the escaped form, because the screen has to act on the line
  // ends and double-byte characters themselves.
  if (ReachesPromptRow(text)) {
    const std::string size = Number(static_cast<int>(text.size()));
    const std::string row = Number(question_layout::kPromptRow);
    const std::string columns = Number(question_layout::kTextColumnsBeforePrompt);
    findings.push_back(
        {number,
         "the text (" + size + " bytes) runs into row " + row +
             ", where the prompt overwrites it; the question area holds " + columns + " columns",
         "問題文（" + size + " バイト）が " + row +
             " 行目にかかり、入力の案内に上書きされます。問題の欄は " + columns + " 桁です"});
  }
  WarnAboutInvalidShiftJis(findings, number, text);
}

// Builds the finding from the error's meaning and then adds the last field the recorder saw begin,
// which is taken as the place where the load stopped. The words added depend on the error number,
// because the same number means something more exact while a question field is being read.
CheckFinding ErrorFinding(int16_t errorNumber, const TraceRecorder& trace) {
  CheckFinding finding{
      trace.lastFieldQuestion,
      "error " + Number(errorNumber) + ": " + std::string(ErrorMeaning(errorNumber)),
      "エラー " + Number(errorNumber) + ": " + std::string(JapaneseErrorMeaning(errorNumber))};
  // No field had begun, as when the file could not be opened: the finding concerns the whole file
  // and keeps no offset.
  if (trace.lastFieldQuestion == 0) return finding;
  finding.fieldOffset = trace.lastFieldOffset;
  const std::string number = Number(trace.lastFieldQuestion);
  const bool text = trace.lastFieldKind == FieldKind::kText;
  const std::string field = (text ? "the text of question " : "the answer of question ") + number;
  const std::string japaneseField = "問題 " + number + (text ? " の問題文" : " の解答");
  switch (errorNumber) {
    case error::kInputPastEnd:
      finding.english +=
          " (only spaces are left where " + field + " would begin; remove the spaces at the end)";
      finding.japanese += "（" + japaneseField +
                          "が始まるはずの所に空白しか残っていません。ファイルの終わりの空白を消して"
                          "ください）";
      break;
    case error::kIllegalFunctionCall:
      finding.english += " (" + field + " is longer than 32767 bytes)";
      finding.japanese += "（" + japaneseField + "が 32767 バイトより長い）";
      break;
    case error::kOverflow:
      finding.english += " (" + field + " is outside -32768 to 32767)";
      finding.japanese += "（" + japaneseField + "が -32768 から 32767 の外です）";
      break;
    case error::kTypeMismatch:
      finding.english += " (the type mark of " + field + " does not suit its number)";
      finding.japanese += "（" + japaneseField + "の型の印が数に合いません）";
      break;
    // Errors without an explanation of their own still name the field, so the author learns how
    // far the reading came.
    default:
      finding.english += " (while reading " + field + ")";
      finding.japanese += "（" + japaneseField + "を読んでいる所で）";
      break;
  }
  return finding;
}

// The findings from index from on concern the field that begins at offset.
void PlaceFindings(std::vector<CheckFinding>& findings, size_t from, size_t offset) {
  for (size_t at = from; at < findings.size(); ++at) findings[at].fieldOffset = offset;
}

// Goes through the questions by number, a text's findings before its answer's, and puts those
// about the whole file last. It runs only after a load without an error.
void Report(const QuestionBank& bank, TraceRecorder& trace, QuestionFileCheck& check) {
  std::ostringstream listing;
  std::vector<CheckFinding>& findings = check.findings;
  const int count = check.questionCount;
  for (int number = 1; number <= count; ++number) {
    const std::string_view text = bank.texts[number];
    listing << number << '\t' << bank.answers[number] << '\t' << ForReport(text) << '\n';
    size_t first = findings.size();
    WarnAboutText(findings, number, text);
    PlaceFindings(findings, first, trace.At(number).textOffset);
    first = findings.size();
    WarnAboutAnswer(findings, number, bank.answers[number], trace.At(number));
    PlaceFindings(findings, first, trace.At(number).answerOffset);
  }
  // The loader met a text whose answer never came, so the count stayed behind: with three texts
  // and two answers, count is 2 and the last text is question 3.
  if (trace.lastTextQuestion == count + 1) {
    const std::string_view text = bank.texts[count + 1];
    listing << "-\t-\t" << ForReport(text) << '\n';
    const size_t first = findings.size();
    findings.push_back({count + 1,
                        "the text at the end of the file has no answer, so it is not asked",
                        "ファイルの終わりの問題文には解答がないので、出題されません"});
    // The only text test made here: the text is not asked, so its layout on the screen does not
    // matter.
    WarnAboutInvalidShiftJis(findings, count + 1, text);
    PlaceFindings(findings, first, trace.At(count + 1).textOffset);
  }
  if (trace.moreThanLimit) {
    findings.push_back(
        {0,
         "the file holds more than " + Number(kMaxQuestions) + " questions; the rest is not read",
         "問題が " + Number(kMaxQuestions) + " を超えています。その先は読まれません"});
  }
  // Can stand beside the finding above: a file holding a single text and no answer gets both.
  if (count == 0) findings.push_back({0, "the file holds no question", "問題が一つもありません"});
  listing << "questions: " << count << '\n';
  check.listing = listing.str();
}

// load fills the bank from its source, which it closes before the report is made.
template <typename Load>
QuestionFileCheck CheckLoaded(const Load& load) {
  // The bank is large (1001 strings and answers); keep it off the stack.
  auto bank = std::make_unique<QuestionBank>();
  // Declared outside the try block so that the handler can still read how far the load came.
  TraceRecorder trace;
  QuestionFileCheck check;
  try {
    // The count is filled through a reference, so after an error it keeps whatever load had put
    // there by then.
    load(*bank, check.questionCount, trace);
  } catch (const RunTimeError& failure) {
    // Only a RunTimeError becomes a failure; any other exception goes on to the caller.
    check.failure = ErrorFinding(failure.number(), trace);
    return check;
  }
  Report(*bank, trace, check);
  return check;
}

// Warnings do not change the exit status: a file that loads gives 0 however many findings it has.
// A failure writes nothing to out. Only the English wording is used here.
int Written(const QuestionFileCheck& check, std::ostream& out, std::ostream& err) {
  if (check.failure) {
    err << check.failure->english << '\n';
    return 1;
  }
  out << check.listing;
  for (const CheckFinding& finding : check.findings) {
    // Findings about the whole file carry number 0 and get no prefix.
    if (finding.questionNumber > 0) err << "question " << finding.questionNumber << ": ";
    err << finding.english << '\n';
  }
  return 0;
}

}  // namespace

// The views point to string literals, so they stay valid for good. JapaneseErrorMeaning handles
// the same numbers, and ErrorFinding uses both: a number added to one alone would get the general
// phrase in the other language.
std::string_view ErrorMeaning(int16_t errorNumber) {
  switch (errorNumber) {
    case error::kIllegalFunctionCall:
      return "illegal function call";
    case error::kOverflow:
      return "overflow";
    case error::kOutOfMemory:
      return "out of memory";
    case error::kDivisionByZero:
      return "division by zero";
    case error::kTypeMismatch:
      return "type mismatch";
    case error::kOutOfStringSpace:
      return "out of string space";
    case error::kBadFileNameOrNumber:
      return "bad file name or number";
    case error::kFileNotFound:
      return "file not found";
    case error::kBadFileMode:
      return "bad file mode";
    case error::kDeviceIoError:
      return "device I/O error";
    case error::kInputPastEnd:
      return "input past end of file";
    case error::kBadFileName:
      return "bad file name";
    case error::kDeviceUnavailable:
      return "device unavailable";
    case error::kPermissionDenied:
      return "permission denied";
    case error::kDiskNotReady:
      return "disk not ready";
    case error::kDiskMediaError:
      return "disk media error";
    case error::kPathFileAccessError:
      return "path/file access error";
    case error::kPathNotFound:
      return "path not found";
    default:
      return "unprintable error";
  }
}

// The file stays the caller's: it is only read through the reference, and the caller decides when
// it goes away.
QuestionFileCheck InspectQuestions(DosFile& file) {
  return CheckLoaded([&](QuestionBank& bank, int16_t& count, TraceRecorder& trace) {
    LoadQuestionsFrom(file, bank, count, trace);
  });
}

std::string_view JapaneseErrorMeaning(int16_t errorNumber) {
  switch (errorNumber) {
    case error::kIllegalFunctionCall:
      return "関数の呼び出しが正しくありません";
    case error::kOverflow:
      return "数が大きすぎます";
    case error::kOutOfMemory:
      return "メモリが足りません";
    case error::kDivisionByZero:
      return "0 で割りました";
    case error::kTypeMismatch:
      return "型が合いません";
    case error::kOutOfStringSpace:
      return "文字列の領域が足りません";
    case error::kBadFileNameOrNumber:
      return "ファイル名か番号が正しくありません";
    case error::kFileNotFound:
      return "ファイルが見つかりません";
    case error::kBadFileMode:
      return "ファイルの開き方が正しくありません";
    case error::kDeviceIoError:
      return "装置の入出力でエラーが起きました";
    case error::kInputPastEnd:
      return "ファイルの終わりを越えて読もうとしました";
    case error::kBadFileName:
      return "ファイル名が正しくありません";
    case error::kDeviceUnavailable:
      return "装置が使えません";
    case error::kPermissionDenied:
      return "許可がありません";
    case error::kDiskNotReady:
      return "ディスクの用意ができていません";
    case error::kDiskMediaError:
      return "ディスクの媒体にエラーがあります";
    case error::kPathFileAccessError:
      return "パスかファイルにアクセスできません";
    case error::kPathNotFound:
      return "パスが見つかりません";
    default:
      return "原因のわからないエラーです";
  }
}

int CheckQuestionFile(const std::string& hostPath, std::ostream& out, std::ostream& err) {
  return Written(CheckLoaded([&](QuestionBank& bank, int16_t& count, TraceRecorder& trace) {
                   // Opened inside the load so that a RunTimeError from the opening is caught by
                   // CheckLoaded and reported like one from the reading. The file is released when
                   // this function object returns, before Report runs.
                   std::unique_ptr<DosFile> file = OpenCheckedFile(hostPath);
                   LoadQuestionsFrom(*file, bank, count, trace);
                 }),
                 out, err);
}

int CheckQuestions(DosFile& file, std::ostream& out, std::ostream& err) {
  return Written(InspectQuestions(file), out, err);
}

}  // namespace tfquiz
