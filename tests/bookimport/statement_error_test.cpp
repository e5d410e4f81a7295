// The texts of a statement as its refusals show them: cut to a number of
// characters, every control character and broken UTF-8 sequence a '?'.
#include "bookimport/statement_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The limit `longest` counts characters of the text, not bytes, and leaves out the dots added by a
// cut.
struct ShownCase {
  const char* what;
  std::string text;
  std::size_t longest;
  std::string shown;
};

TEST(StatementTextShown, ControlsAndBrokenBytesBecomeQuestionMarksOneEach) {
  const ShownCase cases[] = {
      {"plain", "Relevé", 40, "Relevé"},
      {"a C0 control between letters",
       "a\x01"
       "b",
       40, "a?b"},
      {"DEL and a tab", "a\x7F\tb", 40, "a??b"},
      {"an escape sequence", "\x1B[2Jx", 40, "?[2Jx"},
      {"a C1 control (U+0085)",
       "a\xC2\x85"
       "b",
       40, "a?b"},
      {"a lone continuation byte",
       "a\x80"
       "b",
       40, "a?b"},
      {"a lead byte without its continuation",
       "a\xC3"
       "b",
       40, "a?b"},
      {"a four-byte lead at the end", "ab\xF0", 40, "ab?"},
      {"a cut sequence inside the text",
       "a\xE2\x82"
       "b",
       40, "a??b"},
      {"several faults in a row", "\x01\x02\x03z", 40, "???z"},
      {"no-break space kept",
       "1\xC2\xA0"
       "000",
       40,
       "1\xC2\xA0"
       "000"},
      {"the euro sign kept", "5 \xE2\x82\xAC", 40, "5 \xE2\x82\xAC"},
  };
  for (const ShownCase& c : cases)
    EXPECT_EQ(bookimport::shownText(c.text, c.longest), c.shown) << c.what;
}

TEST(StatementTextShown, CutAtItsLongestCountingCharactersNotBytes) {
  // The dots come on top of the limit: six letters with a limit of 5 show as five and "...". Six é
  // are twelve bytes yet are cut after the fifth letter, never inside one.
  const ShownCase cases[] = {
      {"exactly the longest", "abcde", 5, "abcde"},
      {"one past the longest", "abcdef", 5, "abcde..."},
      {"accented letters count once", "éééééé", 5, "ééééé..."},
      {"a replaced control counts once",
       "\x01"
       "bcdef",
       5, "?bcde..."},
      {"a control just past the cut", "abcde\x01", 5, "abcde..."},
      {"empty", "", 5, ""},
  };
  for (const ShownCase& c : cases)
    EXPECT_EQ(bookimport::shownText(c.text, c.longest), c.shown) << c.what;
}

TEST(StatementTextShown, QuotedBetweenGuillemetsCutAtFortyByDefault) {
  EXPECT_EQ(bookimport::quotedInMessage("12.3.4"), "\xC2\xAB 12.3.4 \xC2\xBB");
  // One character past the default limit, so the last is dropped for the dots; the same text
  // shortened to exactly 40 must come whole, without them.
  const std::string fortyOne(41, 'x');
  EXPECT_EQ(bookimport::quotedInMessage(fortyOne),
            "\xC2\xAB " + std::string(40, 'x') + "... \xC2\xBB");
  EXPECT_EQ(bookimport::quotedInMessage(fortyOne.substr(0, 40)),
            "\xC2\xAB " + std::string(40, 'x') + " \xC2\xBB");
}

}  // namespace
