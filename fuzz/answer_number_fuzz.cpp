// Any bytes as an answer field: a value or error 6 or 13, the same whether the field
// is read at once or fed byte by byte.

#include <cstdint>
#include <string_view>

#include "machine/run_time_error.h"
#include "program/questions/answer_number.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

struct Outcome {
  int16_t error = 0;
  int16_t value = 0;
};

template <typename Read>
Outcome Run(const Read& read) {
  Outcome outcome;
  try {
    outcome.value = read();
  } catch (const tfquiz::RunTimeError& failure) {
    outcome.error = failure.number();
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);
  const Outcome whole = Run([&] { return tfquiz::ReadAnswerNumber(field); });
  const Outcome fed = Run([&] {
    tfquiz::AnswerNumberReader reader;
    for (size_t i = 0; i < size; ++i) reader.Feed(data[i]);
    return reader.Finish();
  });
  Require(whole.error == 0 || whole.error == tfquiz::error::kOverflow ||
          whole.error == tfquiz::error::kTypeMismatch);
  Require(whole.error == fed.error && whole.value == fed.value);
  return 0;
}
