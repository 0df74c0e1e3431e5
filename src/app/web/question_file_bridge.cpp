// What the page (web/checker.js) asks of the program about a question file it was
// given: the checker's report, as --check gives it, and the conversions of its text
// to what the program reads. The page puts the file's bytes in the program's memory
// (Module._malloc) and frees what these return (Module._free); a converted file's
// bytes stay in tfConvertedBytes until the next conversion.

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/question_check_json.h"
#include "frontends/web/question_file_text.h"

namespace {

std::string converted;

char* Handed(const std::string& json) {
  char* out = static_cast<char*>(std::malloc(json.size() + 1));
  if (out) std::memcpy(out, json.c_str(), json.size() + 1);
  return out;
}

std::string_view Bytes(const uint8_t* bytes, size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

extern "C" {

// {"check": the checker's report (app/question_check_json.h), "text": what the text
// looks like (frontends/web/question_file_text.h)}.
EMSCRIPTEN_KEEPALIVE char* tfCheckQuestionFile(const uint8_t* bytes, size_t size) {
  const std::string_view file = Bytes(bytes, size);
  return Handed("{\"check\":" + tfquiz::CheckQuestionBytesJson(file) +
                ",\"text\":" + tfquiz::QuestionFileTextJson(file) + "}");
}

// UTF-8 to Shift-JIS: {"converted": false} when the file is not UTF-8, else
// {"converted": true, "unconvertible": [...]}.
EMSCRIPTEN_KEEPALIVE char* tfConvertToShiftJis(const uint8_t* bytes, size_t size) {
  const auto conversion = tfquiz::ConvertUtf8ToShiftJis(Bytes(bytes, size));
  if (!conversion) return Handed("{\"converted\":false}");
  converted = conversion->shiftJis;
  return Handed("{\"converted\":true,\"unconvertible\":" +
                tfquiz::UnconvertibleJson(conversion->unconvertible) + "}");
}

// A line feed alone becomes CR LF: {"converted": true}.
EMSCRIPTEN_KEEPALIVE char* tfConvertToCrLf(const uint8_t* bytes, size_t size) {
  converted = tfquiz::WithCrLfLineEnds(Bytes(bytes, size));
  return Handed("{\"converted\":true}");
}

EMSCRIPTEN_KEEPALIVE const char* tfConvertedBytes() { return converted.data(); }
EMSCRIPTEN_KEEPALIVE size_t tfConvertedSize() { return converted.size(); }

}  // extern "C"
