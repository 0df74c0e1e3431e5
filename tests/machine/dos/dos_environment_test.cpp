/*
 * Checks that DosEnvironment::Get matches a variable's name exactly, with case and trailing blanks
 * counting.
 */
#include "machine/dos/dos_environment.h"

#include <gtest/gtest.h>

namespace tfquiz {
namespace {

TEST(DosEnvironment, GetTakesTheExactName) {
  DosEnvironment environment;
  environment.variables = {{"DAT", "A:\\QUIZ"}, {"EMPTY", ""}};
  EXPECT_EQ(environment.Get("DAT"), std::optional<std::string>("A:\\QUIZ"));
  // A variable with an empty value is still found, unlike a missing name, which gives nullopt.
  EXPECT_EQ(environment.Get("EMPTY"), std::optional<std::string>(""));
  EXPECT_EQ(environment.Get("dat"), std::nullopt);
  EXPECT_EQ(environment.Get("DA"), std::nullopt);
  EXPECT_EQ(environment.Get("DAT "), std::nullopt);
}

}  // namespace
}  // namespace tfquiz
