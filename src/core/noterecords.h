// The note records in one buffer: each record's bytes, followed by the byte
// that closes it in CAL.DAT, and a table of where each one starts and how
// long it is (slots from 1). Loading adopts the file's own bytes, so that the
// records are neither copied nor allocated one by one, and a table that has
// not changed since is written back as it was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class NoteRecords {
 public:
  static constexpr char Closing = static_cast<char>(238);

  // Bytes to adopt: a buffer, how much of it holds data, and its size.
  // A large buffer starts at a large page's boundary (and is freed so).
  struct Free {
    bool large;  // value-initialised: false
    void operator()(char* p) const;
  };
  struct Bytes {
    std::unique_ptr<char[], Free> data;
    std::size_t used = 0, capacity = 0;
  };
  // A buffer of `capacity` bytes, not filled; a large one asks the system
  // for large pages, which fault in and free far faster.
  static Bytes NewBytes(std::size_t capacity);

  // const, so that an assignment to a slot does not compile (slots change
  // through notes/table.h).
  const std::string_view operator[](std::size_t i) const { return {storage_.data.get() + OffsetOf(i), len_[i - 1]}; }
  std::size_t size() const { return off_.size(); }
  bool empty() const { return off_.empty(); }
  // Where slot i starts in the buffer; a record is followed by its closing byte.
  std::size_t OffsetOf(std::size_t i) const {
    return static_cast<std::size_t>(offHigh_[i - 1]) << 32 | off_[i - 1];
  }
  std::size_t LengthOf(std::size_t i) const { return len_[i - 1]; }
  const char* Data() const { return storage_.data.get(); }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const NoteRecords* t, std::size_t i) : t_(t), i_(i) {}
    std::string_view operator*() const { return (*t_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

   private:
    const NoteRecords* t_ = nullptr;
    std::size_t i_ = 1;
  };
  const_iterator begin() const { return {this, 1}; }
  const_iterator end() const { return {this, size() + 1}; }

  void clear();
  void reserve(std::size_t records);
  void push_back(std::string_view record);
  // Slot i holds another record (its old bytes stay until the next compaction).
  void replace(std::size_t i, std::string_view record);
  void erase(std::size_t i);
  // The buffer becomes `bytes`, with no slots yet.
  void Adopt(Bytes bytes);
  // The adopted buffer holds `n` more bytes of data (in its spare room).
  void GrowUsed(std::size_t n) { storage_.used += n; }
  // n slots, each set with SetSpan (slot i from 1) before it is read; slots
  // may be set in any order, from several threads, none twice at once. A
  // slot holds the record of the buffer from `offset`, `length` long, which
  // is followed by a closing byte there.
  void ResizeSpans(std::size_t n);
  void SetSpan(std::size_t i, std::size_t offset, std::size_t length) {
    SetOffset(i, offset);
    len_[i - 1] = static_cast<std::uint32_t>(length);
  }

 private:
  void Append(std::string_view record);
  void Reserve(std::size_t bytes);
  // Old bytes outweigh the live ones (and are worth a copy to drop).
  static bool Wasteful(std::size_t waste, std::size_t used);
  void CompactIfWasteful();

  Bytes storage_;
  std::size_t waste_ = 0;  // bytes no slot points to any more
  // A start is 40 bits, kept as its low 32 and its high 8, five bytes a
  // record rather than eight.
  std::vector<std::uint32_t> off_;
  std::vector<std::uint8_t> offHigh_;
  void SetOffset(std::size_t i, std::size_t offset) {
    off_[i - 1] = static_cast<std::uint32_t>(offset);
    offHigh_[i - 1] = static_cast<std::uint8_t>(offset >> 32);
  }
  std::vector<std::uint32_t> len_;

 public:
  NoteRecords() = default;
  NoteRecords(const NoteRecords& o) { *this = o; }
  NoteRecords& operator=(const NoteRecords& o);
  NoteRecords(NoteRecords&& o) noexcept { *this = std::move(o); }
  NoteRecords& operator=(NoteRecords&& o) noexcept;
};

// Which slots hold the notes of a month, kept in step with the table by the
// code that changes it: dated notes by year and month, every-year ones by
// month (0 for those whose key gives no date), each list in slot order.
struct NoteDayIndex {
  // Each entry is slot * 32 + day of the month.
  std::vector<std::pair<int, std::vector<std::uint32_t>>> Dated;  // (year * 16 + month, entries), by the first
  std::vector<std::uint32_t> EveryYear[13];
  // The year that every every-year row holds, 0 when some may not.
  int RowsYear = 0;
};

}  // namespace core
