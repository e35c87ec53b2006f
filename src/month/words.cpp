// The first words of a note, as its day cell shows them.
#include "month/month.h"

// A word runs up to the next blank; the last one, with no blank after it,
// runs to position 49 of the text at most. Two blanks in a row give an empty
// word. A last word starting past position 49 has nothing to show: empty.
std::vector<std::string_view> FirstWords(std::string_view text) {
  constexpr std::size_t LastWordEnd = 49;  // position, counted from 1
  std::vector<std::string_view> words;
  std::size_t start = 1;
  while (words.size() < 3) {
    std::size_t blank = text.find(' ', start - 1);
    if (blank == std::string_view::npos) {
      std::string_view last;
      if (start <= LastWordEnd && start <= text.size()) last = text.substr(start - 1, LastWordEnd - start + 1);
      words.push_back(last);
      break;
    }
    words.emplace_back(text.substr(start - 1, blank - (start - 1)));
    start = blank + 2;
  }
  return words;
}
