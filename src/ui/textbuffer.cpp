#include "ui/textbuffer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt {

namespace {

// Chunk sizes: a text given whole is viewed in pieces of kView bytes; a chunk
// an edit made its own grows to kMaxChunk before it is cut in two, and one
// below kMinChunk joins its neighbour.
constexpr int kView = 2048;
constexpr int kMaxChunk = 4096;
constexpr int kMinChunk = 512;
// Rows per block: laid out whole, blocks take TextRows::kFillRows; an edit
// cuts a block past kMaxRows and joins one below kMinRows to its neighbour.
constexpr int kMaxRows = 256;
constexpr int kMinRows = 32;

int Len(std::size_t n) { return static_cast<int>(n); }

// The first CR or LF in [p, end), or end.
const char* FindBreakIn(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

// The text as Layout reads it: one string...
struct FlatSource {
  const char* p;
  int n;
  int Size() const { return n; }
  char At(int i) const { return p[i]; }
  int FindBreak(int from, int limit) const { return Len(FindBreakIn(p + from, p + limit) - p); }
  const char* Window(int from, int, char*) const { return p + from; }
};

// ...or the chunks.
struct ChunkSource {
  const TextChunks& t;
  int Size() const { return t.Size(); }
  char At(int i) const { return t.At(i); }
  int FindBreak(int from, int limit) const {
    while (from < limit) {
      const std::string_view span = t.Span(from);
      const int n = std::min(Len(span.size()), limit - from);
      const char* hit = FindBreakIn(span.data(), span.data() + n);
      if (hit < span.data() + n) return from + Len(hit - span.data());
      from += n;
    }
    return limit;
  }
  // The bytes [from, from + n) in one piece: in their chunk, or copied.
  const char* Window(int from, int n, char* scratch) const {
    std::string_view span = t.Span(from);
    if (Len(span.size()) >= n) return span.data();
    for (int have = 0; have < n;) {
      span = t.Span(from + have);
      const int k = std::min(n - have, Len(span.size()));
      std::memcpy(scratch + have, span.data(), static_cast<std::size_t>(k));
      have += k;
    }
    return scratch;
  }
};

// The chunks as an edit will leave them, read before the edit is made: the
// rows already there are laid out again from the old text while the new
// ones are found.
struct EditedSource {
  ChunkSource old;
  int pos, count;
  std::string_view s;
  int delta() const { return Len(s.size()) - count; }
  int Size() const { return old.Size() + delta(); }
  char At(int i) const {
    if (i < pos) return old.At(i);
    if (i < pos + Len(s.size())) return s[static_cast<std::size_t>(i - pos)];
    return old.At(i - delta());
  }
  int FindBreak(int from, int limit) const {
    const int added = pos + Len(s.size());
    if (from < pos) {
      const int to = std::min(limit, pos);
      const int e = old.FindBreak(from, to);
      if (e < to) return e;
      from = to;
    }
    if (from < limit && from < added) {
      const int to = std::min(limit, added);
      const char* base = s.data() - pos;
      const char* hit = FindBreakIn(base + from, base + to);
      if (hit < base + to) return Len(hit - base);
      from = to;
    }
    if (from < limit) return old.FindBreak(from - delta(), limit - delta()) + delta();
    return limit;
  }
  const char* Window(int from, int n, char* scratch) const {
    const int added = pos + Len(s.size());
    if (from + n <= pos) return old.Window(from, n, scratch);
    if (from >= pos && from + n <= added) return s.data() + (from - pos);
    if (from >= added) return old.Window(from - delta(), n, scratch);
    for (int i = 0; i < n; ++i) scratch[i] = At(from + i);
    return scratch;
  }
};

// Calls piece(at, n) for the fewest pieces of nearly equal size, none over
// `most`, that cover `total` items in order.
template <class Piece>
void EvenPieces(std::size_t total, std::size_t most, Piece&& piece) {
  if (total == 0) return;
  const std::size_t pieces = (total + most - 1) / most;
  const std::size_t base = total / pieces, extra = total % pieces;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::size_t n = base + (i < extra ? 1 : 0);
    piece(at, n);
    at += n;
  }
}

// Cuts bytes into own chunks of nearly equal size, none over kMaxChunk.
template <class Chunk>
void Cut(std::string_view s, std::vector<Chunk>& out) {
  EvenPieces(s.size(), kMaxChunk, [&](std::size_t at, std::size_t n) {
    Chunk c;
    c.own.reserve(kMaxChunk);
    c.own.assign(s.substr(at, n));
    c.len = Len(n);
    out.push_back(std::move(c));
  });
}

}  // namespace

// ---- RunningSums ----

void RunningSums::Assign(const std::vector<int>& values) {
  const std::size_t n = values.size();
  tree_.assign(n + 1, 0);
  total_ = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += values[i - 1];
    total_ += values[i - 1];
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= n) tree_[parent] += tree_[i];
  }
  top_ = 1;
  while (top_ * 2 <= static_cast<int>(n)) top_ *= 2;
  if (n == 0) top_ = 0;
}

void RunningSums::Add(int i, int delta) {
  total_ += delta;
  for (int k = i + 1; k <= Size(); k += k & -k) tree_[k] += delta;
}

int RunningSums::Before(int i) const {
  int sum = 0;
  for (int k = i; k > 0; k -= k & -k) sum += tree_[k];
  return sum;
}

int RunningSums::Find(int v, int* before) const {
  if (v >= total_) {
    *before = total_;
    return Size();
  }
  int at = 0, sum = 0;
  for (int step = top_; step > 0; step >>= 1) {
    const int next = at + step;
    if (next <= Size() && sum + tree_[next] <= v) {
      at = next;
      sum += tree_[next];
    }
  }
  *before = sum;
  return at;
}

// ---- TextChunks ----

void TextChunks::Assign(std::string text) {
  whole_ = std::make_shared<const std::string>(std::move(text));
  ViewWhole();
}

void TextChunks::ViewWhole() const {
  const int n = Len(whole_->size());
  chunks_.clear();
  chunks_.reserve(static_cast<std::size_t>(n / kView + 1));
  for (int at = 0; at < n; at += kView) chunks_.push_back(Chunk{at, std::min(kView, n - at), {}});
  pristine_ = true;
  Reindex();
}

void TextChunks::Reindex() const {
  std::vector<int> sizes;
  sizes.reserve(chunks_.size());
  for (const Chunk& c : chunks_) sizes.push_back(c.len);
  sums_.Assign(sizes);
  cacheChunk_ = -1;
}

int TextChunks::Locate(int pos, int* start) const {
  if (cacheChunk_ >= 0 && pos >= cacheStart_ && pos < cacheStart_ + chunks_[cacheChunk_].len) {
    *start = cacheStart_;
    return cacheChunk_;
  }
  if (chunks_.empty()) {
    *start = 0;
    return -1;
  }
  if (pos >= Size()) {
    const int last = Len(chunks_.size()) - 1;
    *start = Size() - chunks_.back().len;
    return last;
  }
  const int c = sums_.Find(pos, start);
  cacheChunk_ = c;
  cacheStart_ = *start;
  return c;
}

char TextChunks::At(int pos) const {
  int start = 0;
  const int c = Locate(pos, &start);
  return Data(chunks_[c])[pos - start];
}

std::string_view TextChunks::Span(int pos) const {
  if (pos >= Size()) return {};
  int start = 0;
  const Chunk& c = chunks_[Locate(pos, &start)];
  return {Data(c) + (pos - start), static_cast<std::size_t>(c.len - (pos - start))};
}

void TextChunks::AppendTo(std::string& out, int pos, int count) const {
  const int end = pos + count;
  while (pos < end) {
    const std::string_view span = Span(pos);
    const int n = std::min(Len(span.size()), end - pos);
    out.append(span.data(), static_cast<std::size_t>(n));
    pos += n;
  }
}

const std::string& TextChunks::Whole() const {
  if (!pristine_) {
    std::string all;
    all.reserve(static_cast<std::size_t>(Size()));
    for (const Chunk& c : chunks_) all.append(Data(c), static_cast<std::size_t>(c.len));
    whole_ = std::make_shared<const std::string>(std::move(all));
    ViewWhole();
  }
  return *whole_;
}

void TextChunks::Replace(int pos, int count, std::string_view s) {
  if (count == 0 && s.empty()) return;
  pristine_ = false;
  const int delta = Len(s.size()) - count;
  if (chunks_.empty()) {
    Cut(s, chunks_);
    Reindex();
    return;
  }
  int aStart = 0, bStart = 0;
  const int a = Locate(pos, &aStart);
  const int b = count == 0 ? a : Locate(pos + count - 1, &bStart);
  if (count == 0) bStart = aStart;
  const int oa = pos - aStart, ob = pos + count - bStart;
  if (a == b) {
    Chunk& c = chunks_[a];
    const int len = c.len + delta;
    if (len > 0 && len <= kMaxChunk) {
      if (c.off >= 0) {
        std::string own;
        own.reserve(kMaxChunk);
        own.assign(Data(c), static_cast<std::size_t>(c.len));
        c.own = std::move(own);
        c.off = -1;
      }
      c.own.replace(static_cast<std::size_t>(oa), static_cast<std::size_t>(count), s);
      c.len = len;
      sums_.Add(a, delta);
      cacheChunk_ = -1;  // the chunks after it moved
      return;
    }
  }
  // The chunks the edit touches become new ones.
  std::string joined;
  int last = b;
  joined.reserve(static_cast<std::size_t>(oa) + s.size() + static_cast<std::size_t>(chunks_[b].len - ob));
  joined.append(Data(chunks_[a]), static_cast<std::size_t>(oa));
  joined.append(s);
  joined.append(Data(chunks_[b]) + ob, static_cast<std::size_t>(chunks_[b].len - ob));
  if (Len(joined.size()) < kMinChunk && last + 1 < Len(chunks_.size()) &&
      Len(joined.size()) + chunks_[last + 1].len <= kMaxChunk) {
    ++last;
    joined.append(Data(chunks_[last]), static_cast<std::size_t>(chunks_[last].len));
  }
  std::vector<Chunk> fresh;
  Cut(joined, fresh);
  chunks_.erase(chunks_.begin() + a, chunks_.begin() + last + 1);
  chunks_.insert(chunks_.begin() + a, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  Reindex();
}

// ---- laying out rows ----

namespace {

// The rows from the row start s on, each given to emit, until stop(start of
// the next row) says so or the text ends. A row is the rest of its line when
// the line ends (or the text does) within the width, else it ends after the
// last blank within the width, or at the width inside a longer word.
template <class Source, class Emit, class Stop>
void LayOut(const Source& src, bool split, int width, int s, Emit&& emit, Stop&& stop) {
  const int n = src.Size();
  if (width <= 0) {
    // Rows are lines.
    for (;;) {
      const int e = split ? src.FindBreak(s, n) : n;
      std::uint8_t brk = 0;
      if (e < n) brk = src.At(e) == '\r' && e + 1 < n && src.At(e + 1) == '\n' ? 2 : 1;
      emit(TextRow{e - s, brk, true});
      if (brk == 0) return;
      s = e + brk;
      if (stop(s)) return;
    }
  }
  // Each row is decided by the bytes of its width and one more.
  std::vector<char> scratch(static_cast<std::size_t>(width) + 1);
  for (;;) {
    const int len = std::min(width + 1, n - s);
    const char* w = src.Window(s, len, scratch.data());
    const int lim = std::min(width, n - s);
    const int e = split ? Len(FindBreakIn(w, w + lim) - w) : lim;
    if (e < lim || n - s < width) {
      std::uint8_t brk = 0;
      if (s + e < n) brk = w[e] == '\r' && s + e + 1 < n && w[e + 1] == '\n' ? 2 : 1;
      emit(TextRow{e, brk, true});
      if (brk == 0) return;
      s += e + brk;
    } else {
      // A blank just past a full row hangs at its end, so a word that fits
      // exactly stays on the row.
      int q = width;
      if (q < n - s && w[q] == ' ') {
        ++q;
      } else {
        for (int k = width; k > 0; --k)
          if (w[k - 1] == ' ') {
            q = k;
            break;
          }
      }
      emit(TextRow{q, 0, false});
      s += q;
    }
    if (stop(s)) return;
  }
}

// The same rows for a text in one string from the line start s on, found
// line by line: each line's end is looked for once, and a line shorter than
// the width is one row. stop(start) is asked at each line start before the
// text's end; true ends the rows there, and LayOutWhole returns false.
template <class Emit, class Stop>
bool LayOutWhole(const char* p, int n, bool split, int width, int s, Emit&& emit, Stop&& stop) {
  for (;;) {
    const int end = split ? Len(FindBreakIn(p + s, p + n) - p) : n;
    if (width > 0) {
      while (end - s >= width) {
        int q = s + width;
        if (q < end && p[q] == ' ') {
          ++q;
        } else {
          for (int k = s + width; k > s; --k)
            if (p[k - 1] == ' ') {
              q = k;
              break;
            }
        }
        emit(TextRow{q - s, 0, false});
        s = q;
      }
    }
    std::uint8_t brk = 0;
    if (end < n) brk = p[end] == '\r' && end + 1 < n && p[end + 1] == '\n' ? 2 : 1;
    emit(TextRow{end - s, brk, true});
    if (brk == 0) return true;
    s = end + brk;
    if (s < n && stop(s)) return false;
  }
}

}  // namespace

// ---- TextRows ----

void TextRows::Builder::Close() {
  rows_.blocks_.push_back(Block{count_, bytes_, lasts_, {}});
  count_ = bytes_ = lasts_ = 0;
}

void TextRows::Builder::Finish() {
  if (count_ > 0) Close();
  rows_.Reindex();
}

void TextRows::Reindex() const {
  std::vector<int> bytes, lasts, counts;
  bytes.reserve(blocks_.size());
  lasts.reserve(blocks_.size());
  counts.reserve(blocks_.size());
  for (const Block& b : blocks_) {
    bytes.push_back(b.bytes);
    lasts.push_back(b.lasts);
    counts.push_back(b.count);
  }
  bytes_.Assign(bytes);
  lasts_.Assign(lasts);
  counts_.Assign(counts);
}

void TextRows::Reset() {
  blocks_.clear();
  Reindex();
  complete_ = false;
  // There is always a row: the first step is taken at once.
  LayOutMore(0);
}

void TextRows::LayOutMore(int want) const {
  if (complete_) return;
  const TextChunks& t = *src_.text;
  const int n = t.Size();
  const int from = bytes_.Total();
  // Each step at least doubles what is laid out, so that a whole text laid
  // out step by step costs about one pass.
  const auto target = static_cast<int>(std::min<long long>(
      n, std::max<long long>({static_cast<long long>(want) + 1, 2LL * from, static_cast<long long>(from) + kFirstBytes})));
  Builder build(*this);
  if (const char* p = t.Flat()) {
    complete_ = LayOutWhole(p, n, src_.split, src_.width, from, build, [target](int s) { return s >= target; });
  } else {
    bool lineStart = false, stopped = false;
    LayOut(ChunkSource{t}, src_.split, src_.width, from,
           [&](const TextRow& r) {
             lineStart = r.last;
             build(r);
           },
           [&](int s) { return stopped = lineStart && s >= target && s < n; });
    complete_ = !stopped;
  }
  build.Finish();
}

void TextRows::LayOutRows(int n) const {
  while (!complete_ && counts_.Total() < n) LayOutMore(bytes_.Total());
}

void TextRows::LayOutLines(int n) const {
  while (!complete_ && lasts_.Total() < n) LayOutMore(bytes_.Total());
}

void TextRows::LayOutAll() const {
  while (!complete_) LayOutMore(src_.text->Size());
}

void TextRows::Reach(int pos) const {
  while (!complete_ && bytes_.Total() <= pos) LayOutMore(pos);
}

int TextRows::Count() const {
  LayOutAll();
  return counts_.Total();
}

int TextRows::Lines() const {
  LayOutAll();
  return lasts_.Total();
}

bool TextRows::Has(int row) const {
  LayOutRows(row + 1);
  return row < counts_.Total();
}

const std::vector<TextRow>& TextRows::RowsOf(int block) const {
  Block& b = blocks_[static_cast<std::size_t>(block)];
  if (Len(b.rows.size()) != b.count) {
    // A row start is all that laying out needs to go on from.
    b.rows.clear();
    b.rows.reserve(static_cast<std::size_t>(std::max(b.count, kMaxRows)));
    const int count = b.count;
    std::vector<TextRow>& out = b.rows;
    LayOut(ChunkSource{*src_.text}, src_.split, src_.width, bytes_.Before(block),
           [&out](const TextRow& r) { out.push_back(r); },
           [&out, count](int) { return Len(out.size()) == count; });
  }
  return b.rows;
}

TextRows::Place TextRows::ByRow(int row) const {
  LayOutRows(row + 1);
  int before = 0;
  const int bi = counts_.Find(row, &before);
  const std::vector<TextRow>& rows = RowsOf(bi);
  const int k = row - before;
  const int n = Len(rows.size());
  int start = 0;
  // Counted from the nearer end of the block.
  if (k <= n / 2) {
    start = bytes_.Before(bi);
    for (int i = 0; i < k; ++i) start += rows[i].Bytes();
  } else {
    start = bytes_.Before(bi) + blocks_[static_cast<std::size_t>(bi)].bytes;
    for (int i = n - 1; i >= k; --i) start -= rows[i].Bytes();
  }
  return {row, start, rows[k], bi, k};
}

TextRows::Place TextRows::ByPos(int pos) const {
  if (pos >= src_.text->Size()) LayOutAll();
  else Reach(pos);
  if (pos >= bytes_.Total()) {
    const int bi = Len(blocks_.size()) - 1;
    const TextRow& r = RowsOf(bi).back();
    return {Count() - 1, bytes_.Total() - r.Bytes(), r, bi, blocks_.back().count - 1};
  }
  int start = 0;
  const int bi = bytes_.Find(std::max(pos, 0), &start);
  const std::vector<TextRow>& rows = RowsOf(bi);
  const int first = counts_.Before(bi);
  for (int i = 0;; ++i) {
    const TextRow& r = rows[i];
    if (pos < start + r.Bytes() || i + 1 == Len(rows.size())) return {first + i, start, r, bi, i};
    start += r.Bytes();
  }
}

TextRows::Place TextRows::After(const Place& p) const {
  const int start = p.start + p.r.Bytes();
  if (p.index + 1 < blocks_[static_cast<std::size_t>(p.block)].count) {
    const TextRow& r = RowsOf(p.block)[static_cast<std::size_t>(p.index) + 1];
    return {p.row + 1, start, r, p.block, p.index + 1};
  }
  LayOutRows(p.row + 2);
  const TextRow& r = RowsOf(p.block + 1).front();
  return {p.row + 1, start, r, p.block + 1, 0};
}

int TextRows::LinesBefore(int row) const {
  LayOutRows(row + 1);
  int before = 0;
  const int bi = counts_.Find(row, &before);
  if (bi >= Len(blocks_.size())) return Lines();
  const std::vector<TextRow>& rows = RowsOf(bi);
  int lines = lasts_.Before(bi);
  for (int i = 0; i < row - before; ++i) lines += rows[i].last ? 1 : 0;
  return lines;
}

int TextRows::LastRowOf(int line) const {
  LayOutLines(line + 1);
  int before = 0;
  const int bi = lasts_.Find(line, &before);
  const std::vector<TextRow>& rows = RowsOf(bi);
  int seen = before;
  for (int i = 0;; ++i) {
    if (rows[i].last && seen++ == line) return counts_.Before(bi) + i;
  }
}

void TextRows::Replace(int first, int end, const std::vector<TextRow>& fresh) {
  const int n = counts_.Total();
  int aBefore = 0, bBefore = 0;
  int a = 0, b = 0;
  if (first < n) {
    a = counts_.Find(first, &aBefore);
  } else {
    a = Len(blocks_.size()) - 1;
    aBefore = n - blocks_.back().count;
  }
  if (end > first) {
    b = counts_.Find(end - 1, &bBefore);
  } else {
    b = a;
    bBefore = aBefore;
  }
  const int oa = first - aBefore, ob = end - bBefore;
  auto bytesOf = [](auto from, auto to) {
    int sum = 0;
    for (auto it = from; it != to; ++it) sum += it->Bytes();
    return sum;
  };
  auto lastsOf = [](auto from, auto to) {
    int sum = 0;
    for (auto it = from; it != to; ++it) sum += it->last ? 1 : 0;
    return sum;
  };
  RowsOf(a);
  RowsOf(b);
  if (a == b) {
    Block& blk = blocks_[static_cast<std::size_t>(a)];
    const int size = blk.count - (ob - oa) + Len(fresh.size());
    if (size > 0 && size <= kMaxRows) {
      const int bytes = bytesOf(fresh.begin(), fresh.end()) - bytesOf(blk.rows.begin() + oa, blk.rows.begin() + ob);
      const int lasts = lastsOf(fresh.begin(), fresh.end()) - lastsOf(blk.rows.begin() + oa, blk.rows.begin() + ob);
      blk.rows.erase(blk.rows.begin() + oa, blk.rows.begin() + ob);
      blk.rows.insert(blk.rows.begin() + oa, fresh.begin(), fresh.end());
      bytes_.Add(a, bytes);
      lasts_.Add(a, lasts);
      counts_.Add(a, size - blk.count);
      blk.bytes += bytes;
      blk.lasts += lasts;
      blk.count = size;
      return;
    }
  }
  // The blocks the edit touches become new ones.
  const std::vector<TextRow>& head = blocks_[static_cast<std::size_t>(a)].rows;
  std::vector<TextRow> joined(head.begin(), head.begin() + oa);
  joined.insert(joined.end(), fresh.begin(), fresh.end());
  const std::vector<TextRow>& tail = blocks_[static_cast<std::size_t>(b)].rows;
  joined.insert(joined.end(), tail.begin() + ob, tail.end());
  if (Len(joined.size()) < kMinRows && b + 1 < Len(blocks_.size()) &&
      Len(joined.size()) + blocks_[static_cast<std::size_t>(b) + 1].count <= kMaxRows) {
    ++b;
    const std::vector<TextRow>& next = RowsOf(b);
    joined.insert(joined.end(), next.begin(), next.end());
  }
  std::vector<Block> made;
  EvenPieces(joined.size(), kFillRows, [&](std::size_t at, std::size_t k) {
    Block blk;
    blk.rows.reserve(kMaxRows);
    blk.rows.assign(joined.begin() + static_cast<std::ptrdiff_t>(at), joined.begin() + static_cast<std::ptrdiff_t>(at + k));
    blk.count = Len(k);
    blk.bytes = bytesOf(blk.rows.begin(), blk.rows.end());
    blk.lasts = lastsOf(blk.rows.begin(), blk.rows.end());
    made.push_back(std::move(blk));
  });
  blocks_.erase(blocks_.begin() + a, blocks_.begin() + b + 1);
  blocks_.insert(blocks_.begin() + a, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  Reindex();
}

// ---- TextBuffer ----

TextBuffer::TextBuffer(bool splitLines, int wrapWidth) : split_(splitLines), width_(std::max(wrapWidth, 0)) {
  LayoutAll();
}

TextBuffer::TextBuffer(const TextBuffer& o) : text_(o.text_), rows_(o.rows_), split_(o.split_), width_(o.width_) {
  rows_.SetSource({&text_, split_, width_});
}

TextBuffer& TextBuffer::operator=(const TextBuffer& o) {
  text_ = o.text_;
  rows_ = o.rows_;
  split_ = o.split_;
  width_ = o.width_;
  rows_.SetSource({&text_, split_, width_});
  return *this;
}

void TextBuffer::LayoutAll() {
  rows_.SetSource({&text_, split_, width_});
  rows_.Reset();
}

void TextBuffer::SetText(std::string text) {
  text_.Assign(std::move(text));
  LayoutAll();
}

void TextBuffer::SetSplitLines(bool split) {
  if (split == split_) return;
  split_ = split;
  LayoutAll();
}

void TextBuffer::SetWrapWidth(int width) {
  width = std::max(width, 0);
  if (width == width_) return;
  width_ = width;
  LayoutAll();
}

std::string TextBuffer::Substr(int pos, int count) const {
  pos = std::clamp(pos, 0, Size());
  count = std::clamp(count, 0, Size() - pos);
  std::string out;
  out.reserve(static_cast<std::size_t>(count));
  text_.AppendTo(out, pos, count);
  return out;
}

bool TextBuffer::Equals(std::string_view s) const {
  if (Len(s.size()) != Size()) return false;
  for (int pos = 0; pos < Size();) {
    const std::string_view span = text_.Span(pos);
    // The string the text was given is its own equal.
    if (span.data() != s.data() + pos && std::memcmp(span.data(), s.data() + pos, span.size()) != 0) return false;
    pos += Len(span.size());
  }
  return true;
}

void TextBuffer::Replace(int pos, int count, std::string_view s) {
  pos = std::clamp(pos, 0, Size());
  count = std::clamp(count, 0, Size() - pos);
  if (count == 0 && s.empty()) return;
  const int delta = Len(s.size()) - count;
  const int editEnd = pos + Len(s.size());
  // Rows laid out past the edit: the old rows beyond it are met again, or the
  // line start where the laid rows end.
  rows_.Reach(pos + count);
  // Rows before the one ahead of the edit keep their places: a row's end
  // depends only on the bytes up to one past its width. The row just before
  // may take words from the edited one.
  const TextRows::Place at = rows_.ByPos(pos);
  const int first = std::max(at.row - 1, 0);
  const int from = first == at.row ? at.start : rows_.ByRow(first).start;
  // The old row holding the end of the old bytes: old rows are walked on
  // from there.
  TextRows::Place old = rows_.ByPos(pos + count);
  const int oldCount = rows_.LaidCount();
  const int oldLaid = rows_.LaidBytes();
  const bool complete = rows_.Complete();
  // Past the edit the bytes are the old ones shifted: once a new row starts
  // where an old one did, the rest are the old rows. The old text stays
  // until the rows are in, so that old rows are laid out from it.
  int joins = oldCount;
  std::vector<TextRow> fresh;
  LayOut(EditedSource{ChunkSource{text_}, pos, count, s}, split_, width_, from,
         [&fresh](const TextRow& r) { fresh.push_back(r); },
         [&](int next) {
           if (next < editEnd) return false;
           const int target = next - delta;
           // The line start where the laid rows end (past the edit, its
           // bytes unchanged) starts a row of the new text too; the rest is
           // laid out later as before.
           if (!complete && target >= oldLaid) {
             joins = oldCount;
             return true;
           }
           while (old.start < target && old.row + 1 < oldCount) old = rows_.After(old);
           if (old.start != target) return false;
           joins = old.row;
           return true;
         });
  rows_.Replace(first, joins, fresh);
  text_.Replace(pos, count, s);
}

int TextBuffer::ClampRow(int row) const {
  if (row <= 0) return 0;
  return HasRow(row) ? row : RowCount() - 1;
}

TextRows::Place TextBuffer::RowPlace(int row) const { return rows_.ByRow(ClampRow(row)); }

int TextBuffer::LineOf(int pos) const { return rows_.LinesBefore(rows_.ByPos(pos).row); }

int TextBuffer::LineStart(int line) const { return line <= 0 ? 0 : rows_.ByRow(rows_.LastRowOf(line - 1) + 1).start; }

int TextBuffer::LineEnd(int line) const {
  const TextRows::Place p = rows_.ByRow(rows_.LastRowOf(line));
  return p.start + p.r.len;
}

int TextBuffer::BreakLength(int line) const { return rows_.ByRow(rows_.LastRowOf(line)).r.brk; }

int TextBuffer::RowOf(int pos) const { return rows_.ByPos(pos).row; }

int TextBuffer::RowLine(int row) const { return rows_.LinesBefore(ClampRow(row)); }

int TextBuffer::RowStart(int row) const { return RowPlace(row).start; }

bool TextBuffer::RowIsLast(int row) const { return RowPlace(row).r.last; }

int TextBuffer::RowEnd(int row) const {
  const TextRows::Place p = RowPlace(row);
  return p.start + p.r.len;
}

int TextBuffer::ColumnOf(int pos) const { return pos - rows_.ByPos(pos).start; }

int TextBuffer::PosAt(int row, int col) const {
  const TextRows::Place p = RowPlace(row);
  const int s = p.start;
  const int e = p.r.last ? s + p.r.len : s + p.r.len - 1;
  return std::clamp(s + col, s, e);
}

}  // namespace rt
