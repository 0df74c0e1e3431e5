/*
 * Turns the result of a question check into one JSON object. The same bytes serve twice: the
 * checker reads them as a file in memory, and a table of line starts made from them turns each
 * finding's byte offset into a line number. The view given here must therefore be the very bytes
 * that were checked.
 */
#include "app/question_check_json.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/text/json_text.h"

namespace tfquiz {
namespace {

class BytesSource final : public DosFile {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  // The view shrinks from the front, so it is its own read position; once it is empty a read
  // returns 0.
  size_t Read(uint8_t* buffer, size_t size) override {
    const size_t count = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view bytes_;
};

// Where each line of the file begins, as an editor counts lines: CR LF, LF alone and
// CR alone each end one.
std::vector<size_t> LineStarts(std::string_view file) {
  std::vector<size_t> starts{0};
  for (size_t at = 0; at < file.size(); ++at) {
    // In "a\r\nb" the CR is passed over and the LF at 2 adds 3, giving {0, 3}.
    if (file[at] == '\n' || (file[at] == '\r' && (at + 1 == file.size() || file[at + 1] != '\n')))
      starts.push_back(at + 1);
  }
  return starts;
}

std::string FindingJson(const CheckFinding& finding, const std::vector<size_t>& lineStarts) {
  // The line the field begins on, from 1; 0 for a finding about the whole file.
  const size_t line =
      finding.fieldOffset
          ? static_cast<size_t>(
                std::upper_bound(lineStarts.begin(), lineStarts.end(), *finding.fieldOffset) -
                lineStarts.begin())
          : 0;
  return "{\"question\":" + std::to_string(finding.questionNumber) +
         ",\"line\":" + std::to_string(line) + ",\"english\":" + JsonString(finding.english) +
         ",\"japanese\":" + JsonString(finding.japanese) + "}";
}

}  // namespace

std::string QuestionFileCheckJson(const QuestionFileCheck& check, std::string_view file) {
  const std::vector<size_t> lineStarts = LineStarts(file);
  std::string json = "{\"status\":";
  json += check.failure ? "1" : "0";
  json += ",\"questions\":" + std::to_string(check.questionCount) + ",\"findings\":[";
  for (size_t at = 0; at < check.findings.size(); ++at) {
    if (at > 0) json += ',';
    json += FindingJson(check.findings[at], lineStarts);
  }
  json += "],\"failure\":";
  json += check.failure ? FindingJson(*check.failure, lineStarts) : "null";
  json += '}';
  return json;
}

std::string CheckQuestionBytesJson(std::string_view bytes) {
  BytesSource source(bytes);
  return QuestionFileCheckJson(InspectQuestions(source), bytes);
}

}  // namespace tfquiz
