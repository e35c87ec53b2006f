#include "core/noterecords.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace core {
namespace {

// Large pages for the whole 2 MiB pages inside [p, p + size) where the
// system gives them on request; a hint, and nothing changes where it does not.
void AdviseLargePages(const void* p, std::size_t size) {
  constexpr std::uintptr_t kLarge = std::uintptr_t{1} << 21;
  if (size < kLarge) return;
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t from = (at + kLarge - 1) & ~(kLarge - 1), to = (at + size) & ~(kLarge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

constexpr std::size_t kLargeBuffer = std::size_t{1} << 20;
constexpr std::align_val_t kLargePage{std::size_t{1} << 21};

void NoteRecords::Free::operator()(char* p) const {
  if (large)
    ::operator delete[](p, kLargePage);
  else
    delete[] p;
}

NoteRecords::Bytes NoteRecords::NewBytes(std::size_t capacity) {
  Bytes b;
  const bool large = capacity >= kLargeBuffer;
  b.data = std::unique_ptr<char[], Free>(large ? static_cast<char*>(::operator new[](capacity, kLargePage))
                                               : new char[capacity],
                                         Free{large});
  b.capacity = capacity;
  AdviseLargePages(b.data.get(), capacity);
  return b;
}

NoteRecords& NoteRecords::operator=(const NoteRecords& o) {
  if (this == &o) return *this;
  clear();
  reserve(o.size());
  for (std::string_view r : o) push_back(r);
  return *this;
}

NoteRecords& NoteRecords::operator=(NoteRecords&& o) noexcept {
  storage_ = std::move(o.storage_);
  waste_ = o.waste_;
  off_ = std::move(o.off_);
  offHigh_ = std::move(o.offHigh_);
  len_ = std::move(o.len_);
  o.storage_ = {};
  o.waste_ = 0;
  o.off_.clear();
  o.offHigh_.clear();
  o.len_.clear();
  return *this;
}

void NoteRecords::clear() {
  storage_ = {};
  waste_ = 0;
  off_.clear();
  offHigh_.clear();
  len_.clear();
}

void NoteRecords::reserve(std::size_t records) {
  off_.reserve(records);
  offHigh_.reserve(records);
  len_.reserve(records);
  AdviseLargePages(off_.data(), off_.capacity() * sizeof off_[0]);
  AdviseLargePages(offHigh_.data(), offHigh_.capacity());
  AdviseLargePages(len_.data(), len_.capacity() * sizeof len_[0]);
}

void NoteRecords::ResizeSpans(std::size_t n) {
  reserve(n);
  off_.resize(n);
  offHigh_.resize(n);
  len_.resize(n);
}

void NoteRecords::Adopt(Bytes bytes) {
  clear();
  storage_ = std::move(bytes);
}

void NoteRecords::Reserve(std::size_t bytes) {
  if (storage_.used + bytes <= storage_.capacity) return;
  const std::size_t want = std::max({storage_.capacity * 2, storage_.used + bytes, std::size_t{256}});
  Bytes grown = NewBytes(want);
  if (storage_.used) std::memcpy(grown.data.get(), storage_.data.get(), storage_.used);
  storage_.data = std::move(grown.data);
  storage_.capacity = want;
}

void NoteRecords::Append(std::string_view record) {
  Reserve(record.size() + 1);
  if (!record.empty()) std::memcpy(storage_.data.get() + storage_.used, record.data(), record.size());
  storage_.used += record.size();
  storage_.data[storage_.used++] = Closing;
}

void NoteRecords::push_back(std::string_view record) {
  const std::size_t at = storage_.used;
  Append(record);
  off_.push_back(static_cast<std::uint32_t>(at));
  offHigh_.push_back(static_cast<std::uint8_t>(at >> 32));
  len_.push_back(static_cast<std::uint32_t>(record.size()));
}

void NoteRecords::replace(std::size_t i, std::string_view record) {
  const std::size_t dropped = len_[i - 1] + 1;
  // A replacement that would leave more old bytes than live ones writes the
  // buffer afresh at once, the new record in its place: one copy of the
  // live bytes, where appending could first grow the buffer (a copy) and
  // the compaction after it copy everything again. A large note is the case.
  if (Wasteful(waste_ + dropped, storage_.used + record.size() + 1)) {
    NoteRecords fresh;
    fresh.reserve(size());
    fresh.Reserve(storage_.used - waste_ - dropped + record.size() + 1);
    for (std::size_t j = 1; j <= size(); ++j) fresh.push_back(j == i ? record : (*this)[j]);
    *this = std::move(fresh);
    return;
  }
  waste_ += dropped;
  const std::size_t at = storage_.used;
  Append(record);
  SetOffset(i, at);
  len_[i - 1] = static_cast<std::uint32_t>(record.size());
}

void NoteRecords::erase(std::size_t i) {
  waste_ += len_[i - 1] + 1;
  off_.erase(off_.begin() + static_cast<std::ptrdiff_t>(i - 1));
  offHigh_.erase(offHigh_.begin() + static_cast<std::ptrdiff_t>(i - 1));
  len_.erase(len_.begin() + static_cast<std::ptrdiff_t>(i - 1));
  CompactIfWasteful();
}

// Edits leave old bytes behind; when they outweigh the live ones the buffer
// is written afresh, in slot order.
bool NoteRecords::Wasteful(std::size_t waste, std::size_t used) { return waste >= (1u << 16) && waste * 2 >= used; }

void NoteRecords::CompactIfWasteful() {
  if (!Wasteful(waste_, storage_.used)) return;
  NoteRecords fresh;
  fresh = *this;
  *this = std::move(fresh);
}

}  // namespace core
