#pragma once
// The two kinds of field of a question file, read from the loader's buffer.

#include <cstddef>
#include <cstdint>

#include "program/questions/buffered_reader.h"
#include "program/questions/question_loader.h"

namespace tfquiz {

// The most bytes one text holds; a longer text is error 5.
inline constexpr size_t kMaxTextBytes = 32767;

// Reads a text field; span receives where it stands in the reader's buffer. Raises 62
// when only spaces are left, 5 for a text longer than kMaxTextBytes.
TextFieldInfo ReadTextField(BufferedReader& input, TextSpan& span);

// Reads an answer field and its number. Raises 62 when only spaces are left, 6 and 13
// from the number. observer (may be null) hears about the field's bytes before the
// number is taken from them.
int16_t ReadAnswerField(BufferedReader& input, int questionNumber, LoadObserver* observer);

}  // namespace tfquiz
