// Text from outside the Notepad (a file added to the note) may hold the byte
// that closes records in CAL.DAT; kept, it would split the note at the next
// start. It is swapped for a visible stand-in and the user is told once.
#include <algorithm>
#include <cstring>

#include "notepad/notepad.h"
#include "notes/notes.h"

bool ReplaceSeparators(std::string& text, std::size_t from) {
  bool replaced = false;
  char* const end = text.data() + text.size();
  for (char* p = text.data() + std::min(from, text.size()); p < end; ++p) {
    p = static_cast<char*>(std::memchr(p, notes::NoteSeparator, static_cast<std::size_t>(end - p)));
    if (!p) break;
    *p = NoteStandIn;
    replaced = true;
  }
  return replaced;
}

std::string AcceptIntoNote(Vesta& v, std::string text) {
  if (ReplaceSeparators(text)) {
    v.app.MsgBox(std::string("The file held characters that CAL.DAT uses to separate notes; "
                             "they were replaced by ") +
                 NoteStandIn + ".");
  }
  return text;
}
