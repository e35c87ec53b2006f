// Work on a large table in pieces side by side: a million notes load in a
// fraction of the time one processor takes. A small table stays one piece,
// worked here, with no thread started.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace notes {

// How a table is cut: into at most `most` pieces (0: one for each processor,
// and no more than 8), each at least the least size its caller names,
// divided by `shrink`. Tests change it, to work a small table in many pieces.
struct PieceRule {
  std::size_t most = 0, shrink = 1;
};
inline PieceRule& Pieces() {
  static PieceRule rule;
  return rule;
}

// How many pieces `n` items make with at least `least` items in each: one
// for a small table, which does not ask how many processors there are.
inline std::size_t PiecesFor(std::size_t n, std::size_t least) {
  const PieceRule& rule = Pieces();
  least = std::max<std::size_t>(least / std::max<std::size_t>(rule.shrink, 1), 1);
  if (n / least <= 1) return 1;
  static const std::size_t processors = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
  return std::min(n / least, rule.most != 0 ? rule.most : processors);
}

// Runs work(k) for every k below `pieces`, piece 0 here and each other on a
// thread of its own (here as well when no thread can be started); returns
// when all are done, throwing then the first exception a piece threw.
template <class Work>
void RunPieces(std::size_t pieces, const Work& work) {
  std::vector<std::exception_ptr> failed(pieces);
  auto run = [&work, &failed](std::size_t k) {
    try {
      work(k);
    } catch (...) {
      failed[k] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(pieces);
  for (std::size_t k = 1; k < pieces; ++k) {
    try {
      threads.emplace_back(run, k);
    } catch (const std::system_error&) {
      run(k);
    }
  }
  run(0);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
}

}  // namespace notes
