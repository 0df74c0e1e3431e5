/*
 * Runs JsonString over a table of raw texts and compares each result, surrounding quotes included,
 * with the exact literal expected.
 */
#include "host/text/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tfquiz {
namespace {

TEST(JsonString, EscapesWhatWouldEndOrBreakTheString) {
  // The explicit length 5 keeps the zero byte and the x behind it; built from the bare literal,
  // the string would stop at "nul".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"a \"quote\"", R"("a \"quote\"")"},
      {"C:\\TF.QST", R"("C:\\TF.QST")"},
      {"tab\tline\r\n", R"("tab\u0009line\u000d\u000a")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x7F", R"("\u007f")"},
      {"真偽チャンプ", R"("真偽チャンプ")"},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << text;
}

}  // namespace
}  // namespace tfquiz
