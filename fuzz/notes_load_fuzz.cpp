// Any bytes as CAL.DAT: loading never fails, the table stays consistent, and
// what is saved loads back to the same records, less those without text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "notes/notes.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckTable(const core::Calendar& c) {
  Check(c.NoteCount >= 0);
  Check(c.NoteTable.size() == static_cast<std::size_t>(c.NoteCount));
  Check(c.NoteIndex.size() == static_cast<std::size_t>(c.NoteCount));
  for (std::size_t i = 1; i <= c.NoteTable.size(); ++i) {
    const std::string_view r = c.NoteTable[i];
    Check(r.find(notes::NoteSeparator) == std::string::npos);
    const core::NoteDate d = c.NoteIndex[i];
    Check(d == notes::KeyToDate(r));
    if (d.Year != 0) Check(notes::NoteKey(core::DateSerial(d.Year, d.Month, d.Day)).size() == 5);
    Check(notes::NoteTextOf(r).size() == (r.size() > 6 ? r.size() - 6 : 0));
    Check(notes::NoteFlagOf(r) == (r.size() < 6 ? '\0' : r[5]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  core::Calendar c;
  notes::LoadFromBytes(c, bytes);
  CheckTable(c);

  // A record closed by each separator, and one more for a tail after the last
  // that holds a key, a flag and some text.
  std::size_t records = 0;
  for (char ch : bytes) records += ch == notes::NoteSeparator ? 1 : 0;
  const std::size_t last = bytes.rfind(notes::NoteSeparator);
  const std::size_t tail = last == std::string_view::npos ? bytes.size() : bytes.size() - last - 1;
  if (tail > 6) ++records;
  Check(static_cast<std::size_t>(c.NoteCount) == records);

  const std::string saved = notes::SaveToBytes(c);
  core::Calendar back;
  notes::LoadFromBytes(back, saved);
  CheckTable(back);
  std::size_t j = 1;
  for (std::size_t i = 1; i <= c.NoteTable.size(); ++i) {
    if (c.NoteTable[i].size() <= 6) continue;
    Check(j <= back.NoteTable.size() && back.NoteTable[j] == c.NoteTable[i]);
    ++j;
  }
  Check(j == back.NoteTable.size() + 1);
  Check(notes::SaveToBytes(back) == saved);
  return 0;
}
