#include "app/question_check_json.h"

#include <algorithm>
#include <cstring>

#include "host/text/json_text.h"

namespace tfquiz {
namespace {

class BytesSource final : public DosFile {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  size_t Read(uint8_t* buffer, size_t size) override {
    const size_t count = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view bytes_;
};

std::string FindingJson(const CheckFinding& finding) {
  return "{\"question\":" + std::to_string(finding.questionNumber) +
         ",\"english\":" + JsonString(finding.english) +
         ",\"japanese\":" + JsonString(finding.japanese) + "}";
}

}  // namespace

std::string QuestionFileCheckJson(const QuestionFileCheck& check) {
  std::string json = "{\"status\":";
  json += check.failure ? "1" : "0";
  json += ",\"questions\":" + std::to_string(check.questionCount) + ",\"findings\":[";
  for (size_t at = 0; at < check.findings.size(); ++at) {
    if (at > 0) json += ',';
    json += FindingJson(check.findings[at]);
  }
  json += "],\"failure\":";
  json += check.failure ? FindingJson(*check.failure) : "null";
  json += '}';
  return json;
}

std::string CheckQuestionBytesJson(std::string_view bytes) {
  BytesSource source(bytes);
  return QuestionFileCheckJson(InspectQuestions(source));
}

}  // namespace tfquiz
