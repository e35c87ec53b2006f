// The one-buffer note table under replacements: every slot reads back what
// was put there, each record is followed by its closing byte, and once the
// old bytes of replaced records outweigh the live ones the buffer is written
// afresh in slot order, whichever record was replaced.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/noterecords.h"

namespace core {
namespace {

// The slots lie one after another from the buffer's start, in slot order.
bool Packed(const NoteRecords& t) {
  std::size_t at = 0;
  for (std::size_t i = 1; i <= t.size(); ++i) {
    if (t.OffsetOf(i) != at) return false;
    at += t.LengthOf(i) + 1;
  }
  return true;
}

void ExpectHolds(const NoteRecords& t, const std::vector<std::string>& want, const std::string& step) {
  ASSERT_EQ(t.size(), want.size()) << step;
  for (std::size_t i = 1; i <= want.size(); ++i) {
    EXPECT_EQ(t[i], want[i - 1]) << step << ", slot " << i;
    EXPECT_EQ(t.Data()[t.OffsetOf(i) + t.LengthOf(i)], NoteRecords::Closing) << step << ", slot " << i;
  }
}

struct Step {
  std::size_t slot;
  std::size_t length;  // of the new record, its bytes the letter below
  char fill;
  bool packedAfter;  // the buffer was written afresh
};

TEST(NoteRecordsReplace, KeepsEverySlotAndWritesTheBufferAfreshWhenOldBytesOutweighLiveOnes) {
  // Three small records and one of 100 kB.
  const std::vector<Step> steps = {
      {2, 10, 'b', false},      // a small change: appended, the old bytes stay
      {4, 50000, 'D', true},    // the large one for a shorter one: old outweighs live
      {1, 0, 'a', false},       // an empty record
      {4, 150000, 'E', false},  // larger: 50 kB old against 200 kB live
      {3, 7, 'c', false},       //
      {4, 12, 'F', true},       // the large one gone for a short one
      {2, 70000, 'G', false},   // a large one appended: little old to drop
      {2, 5, 'H', true},        // and replaced by a short one
  };
  NoteRecords t;
  std::vector<std::string> want = {"11111*one", "22222*two", "33333*three", std::string(100000, 'x')};
  for (const std::string& r : want) t.push_back(r);
  ExpectHolds(t, want, "at first");
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Step& s = steps[k];
    const std::string record(s.length, s.fill);
    t.replace(s.slot, record);
    want[s.slot - 1] = record;
    const std::string name = "step " + std::to_string(k + 1);
    ExpectHolds(t, want, name);
    EXPECT_EQ(Packed(t), s.packedAfter) << name;
  }
  // A copy and a move keep the records too.
  NoteRecords copy = t;
  ExpectHolds(copy, want, "a copy");
  EXPECT_TRUE(Packed(copy));
  NoteRecords moved = std::move(copy);
  ExpectHolds(moved, want, "moved");
}

}  // namespace
}  // namespace core
