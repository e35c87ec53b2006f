#include "notes/table.h"

#include <cstddef>
#include <utility>

#include "notes/notes.h"

namespace notes {

void SetNotes(core::Calendar& c, std::vector<std::string> records) {
  c.NoteTable.clear();
  c.NoteIndex.clear();
  for (std::string& r : records) {
    c.NoteIndex.push_back(KeyToDate(r));
    c.NoteTable.push_back(std::move(r));
  }
  c.NoteCount = static_cast<int>(c.NoteTable.size());
}

int AddNote(core::Calendar& c, std::string record) {
  c.NoteIndex.push_back(KeyToDate(record));
  c.NoteTable.push_back(std::move(record));
  return ++c.NoteCount;
}

void ReplaceNote(core::Calendar& c, int i, std::string record) {
  const auto slot = static_cast<std::size_t>(i);
  c.NoteIndex[slot] = KeyToDate(record);
  c.NoteTable[slot] = std::move(record);
}

void RemoveNote(core::Calendar& c, int i) {
  const auto slot = static_cast<std::size_t>(i);
  c.NoteTable.erase(slot);
  c.NoteIndex.erase(slot);
  --c.NoteCount;
  for (std::size_t j = slot; j <= static_cast<std::size_t>(c.NoteCount); ++j)
    c.NoteIndex[j] = KeyToDate(c.NoteTable[j]);
}

int FindNote(const core::Calendar& c, std::string_view key) {
  for (int i = 1; i <= c.NoteCount; ++i)
    if (c.NoteTable[static_cast<std::size_t>(i)].compare(0, key.size(), key) == 0) return i;
  return 0;
}

}  // namespace notes
