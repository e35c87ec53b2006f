// vesta search: every note holding a text, A-Z in either case, in date order.
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace {

using vtest::Cli;
using vtest::Record;

// Each test gets its own directory, and SetUp fills it before the test's body runs.
class Search : public ::testing::Test {
 protected:
  // The word stands in different cases, in first and second lines and in a hidden note. The
  // records are out of date order, and the last one holds the word under a key that cannot be
  // placed in time.
  void SetUp() override {
    cli.Notes({
        Record(2026, 12, 12, '*', "Dentist 10am\r\nbring the CARD"),
        Record(1990, 7, 4, '@', "Grandma's birthday card"),
        Record(2026, 1, 5, ' ', "Card for Ann"),
        Record(2026, 12, 12, '*', "Second cArd, same day"),
        Record(2000, 1, 1, '*', "Caf\x82 au lait"),
        Record(2001, 1, 1, '*', "No match here"),
        "99999*card under a key that gives no date",
    });
  }
  Cli cli;
};

// Yearly notes are listed once under their stored date, and hidden ones without a mark. The note
// whose key gives no date is left out although its text matches. The column for "every year" is
// filled with blanks otherwise, so the texts line up.
TEST_F(Search, ListsEveryMatchingNoteInDateOrderWithItsFirstLine) {
  const vtest::Result r = cli.Run({"search", "card"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err, "");
  // The note of 12 December matches in its second line and shows its first;
  // the two notes of that day keep their table order.
  EXPECT_EQ(r.Out,
            "1990-07-04 every year  Grandma's birthday card\n"
            "2026-01-05             Card for Ann\n"
            "2026-12-12             Dentist 10am\n"
            "2026-12-12             Second cArd, same day\n");
}

// Only the letters A-Z fold: é and É are different characters.
struct Query {
  // Given in UTF-8 as typed on a command line, while the note holds é as the single byte 0x82, so
  // one of them has to be converted before comparing.
  const char* text;
  // The whole standard output, empty when nothing matches.
  const char* out;
};
class SearchQuery : public ::testing::TestWithParam<Query> {
 protected:
  void SetUp() override { cli.Notes({Record(2000, 1, 1, '*', "Caf\x82 au lait"), Record(2000, 2, 1, '*', "10% off")}); }
  Cli cli;
};

// A search without a match is no failure: it also ends with status 0 and prints nothing.
TEST_P(SearchQuery, MatchesAsTheTextSays) {
  const vtest::Result r = cli.Run({"search", GetParam().text});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, GetParam().out);
}
// "U LA" matches across the blank between two words, and "0% O" shows that the percent sign stands
// for itself and is no wildcard.
INSTANTIATE_TEST_SUITE_P(Texts, SearchQuery,
                         ::testing::Values(Query{"café", "2000-01-01             Café au lait\n"},
                                           Query{"CAFé", "2000-01-01             Café au lait\n"},
                                           Query{"CAFÉ", ""},
                                           Query{"U LA", "2000-01-01             Café au lait\n"},
                                           Query{"lait!", ""},
                                           Query{"0% O", "2000-02-01             10% off\n"},
                                           Query{"zzz", ""}));

// An empty text is refused rather than matching every note. On failure the printed number of
// words, 1, 3 or 2, tells which case it was.
TEST_F(Search, UsageErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"search"}, {"search", "a", "b"}, {"search", ""}}) {
    const vtest::Result r = cli.Run(args);
    EXPECT_EQ(r.Status, 2) << args.size();
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("; see vesta search --help\n"), std::string::npos) << r.Err;
  }
}

// Without the two dashes --help would be taken as the option. After them each word is plain text,
// even one that begins with dashes.
TEST_F(Search, ATextThatLooksLikeAnOptionFollowsTwoDashes) {
  cli.Notes({Record(2000, 1, 1, '*', "ticket --help desk")});
  EXPECT_EQ(cli.Run({"search", "--", "--help"}).Out, "2000-01-01             ticket --help desk\n");
}

}  // namespace
