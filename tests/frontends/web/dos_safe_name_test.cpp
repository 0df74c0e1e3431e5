// The names the page stores a user's question files under: the browser's own when the
// file prompt can be given it and the DOS layer opens it, a short one otherwise.

#include "frontends/web/dos_safe_name.h"

#include <gtest/gtest.h>

#include "frontends/web/cp932_codec.h"
#include "machine/dos/dos_path.h"

namespace tfquiz {
namespace {

TEST(DosSafeName, KeepsNamesTheDosLayerOpensAndRenamesTheOthers) {
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {
      {"TF.QST", "TF.QST"},
      {"数学.QST", "数学.QST"},
      {"ｶﾀｶﾅ.qst", "ｶﾀｶﾅ.qst"},
      {"my quiz.QST", "my quiz.QST"},
      // Refused by DOS in a name.
      {"quiz[1].QST", "quiz_1_.QST"},
      {"a+b.QST", "a_b.QST"},
      {"x=y;z.QST", "x_y_z.QST"},
      // A comma or a quote ends the prompt's field.
      {"第1回,歴史.QST", "第1回_歴史.QST"},
      {"say \"hi\".QST", "say__hi_.QST"},
      // Outside code page 932: the character would be lost on the way.
      {"Révision.QST", "R_vision.QST"},
      {"😀.QST", "FILE.QST"},
      // A separator's byte, a blank at an end, a name longer than the file row.
      {"a\\b.QST", "a_b.QST"},
      {" lead.QST", "_lead.QST"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ.QST", "ABCDEFGH.QST"},
      {"many.dots.in.name,.text", "many_dot.tex"},
      {",", "FILE"},
  };
  for (const auto& name : cases) EXPECT_EQ(DosSafeName(name.given), name.stored) << name.given;
}

TEST(DosSafeName, EveryStoredNameConvertsBackAndPassesTheDosLayer) {
  for (const char* given :
       {"quiz[1].QST", "第1回,歴史.QST", "Révision.QST", "<>|?*:.QST", "\x7F.QST"}) {
    std::string stored = DosSafeName(given);
    std::optional<std::string> shiftJis = Cp932Utf8ToShiftJis(stored);
    ASSERT_TRUE(shiftJis) << given;
    EXPECT_NO_THROW(CheckDosName(*shiftJis)) << given;
    EXPECT_EQ(DosSafeName(stored), stored) << given;
  }
}

}  // namespace
}  // namespace tfquiz
