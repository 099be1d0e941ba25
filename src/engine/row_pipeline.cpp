#include "engine/row_pipeline.h"

#include <algorithm>
#include <cstring>

void RowRecipe::MakeRow(HideRows& rows, int32_t y, const uint8_t* patternRow, const uint8_t* depthMapRow,
                        uint8_t* output) const {
  TilePattern(rows, patternRow);
  if (hasDepths) ComputeDepths(rows, depthMapRow, depthTable);
  rows.y = y;
  RunLinkingPass(algorithm, rows);
  // The padding repeats the first bytes of the row.
  const uint8_t* made = rows.OutputRow();
  std::memcpy(output, made, static_cast<size_t>(W));
  for (size_t i = static_cast<size_t>(W); i < outputRowBytes; ++i) output[i] = made[i - static_cast<size_t>(W)];
}

namespace {

void AllocateRowsFor(HideRows& rows, const RowRecipe& recipe) {
  AllocateHideRows(rows, recipe.W, recipe.R, recipe.PW, recipe.largestDepth);
}

void MakeBlock(const RowRecipe& recipe, HideRows& rows, RowBlock& block) {
  for (int i = 0; i < block.rowCount; ++i) {
    recipe.MakeRow(rows, block.firstY - i, block.PatternRow(i), block.DepthMapRow(i), block.OutputRow(i));
  }
}

}  // namespace

RowPipeline::RowPipeline(const RowRecipe& recipe, int workers, int rowsPerBlock)
    : recipe_(recipe), rowsPerBlock_(std::max(1, rowsPerBlock)) {
  // Two blocks per worker keep every worker busy while the main thread reads
  // and writes; with no workers one block is enough.
  const int slots = workers > 0 ? 2 * workers + 2 : 1;
  blocks_.resize(static_cast<size_t>(slots));
  for (RowBlock& block : blocks_) {
    block.patternRowBytes = recipe.patternRowBytes;
    block.depthMapRowBytes = recipe.depthMapRowBytes;
    block.outputRowBytes = recipe.outputRowBytes;
    block.patternRows.assign(recipe.patternRowBytes * static_cast<size_t>(rowsPerBlock_), 0);
    block.depthMapRows.assign(recipe.depthMapRowBytes * static_cast<size_t>(rowsPerBlock_), 0);
    block.outputRows.assign(recipe.outputRowBytes * static_cast<size_t>(rowsPerBlock_), 0);
  }
  for (int i = slots - 1; i >= 0; --i) freeBlocks_.push_back(i);
  if (workers == 0) {
    AllocateRowsFor(mainRows_, recipe);
    return;
  }
  // Every worker's rows are allocated here, so that a lack of memory is met
  // on the main thread before any worker starts.
  workerRows_.resize(static_cast<size_t>(workers));
  for (HideRows& rows : workerRows_) AllocateRowsFor(rows, recipe);
  for (HideRows& rows : workerRows_) workers_.emplace_back([this, &rows] { WorkerLoop(rows); });
}

RowPipeline::~RowPipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    toCompute_.clear();
  }
  workAvailable_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

int RowPipeline::WorkersForThisMachine() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : static_cast<int>(std::min(cores, 8u));
}

bool RowPipeline::HasFreeBlock() const { return !freeBlocks_.empty(); }

RowBlock& RowPipeline::TakeFreeBlock() {
  RowBlock& block = blocks_[static_cast<size_t>(freeBlocks_.back())];
  block.rowCount = 0;
  block.computed = false;
  return block;
}

void RowPipeline::Submit(RowBlock& block) {
  const int index = static_cast<int>(&block - blocks_.data());
  freeBlocks_.pop_back();
  inOrder_.push_back(index);
  if (workers_.empty()) {
    MakeBlock(recipe_, mainRows_, block);
    block.computed = true;
    return;
  }
  bool someoneIdle;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    toCompute_.push_back(index);
    someoneIdle = idleWorkers_ > 0;
  }
  // Waking a thread costs more than a block of rows takes to make on some
  // machines: wake one only when a worker is idle.
  if (someoneIdle) workAvailable_.notify_one();
}

RowBlock& RowPipeline::WaitOldest() {
  RowBlock& block = blocks_[static_cast<size_t>(inOrder_.front())];
  std::unique_lock<std::mutex> lock(mutex_);
  if (!block.computed) {
    mainWaiting_ = true;
    blockComputed_.wait(lock, [&] { return block.computed; });
    mainWaiting_ = false;
  }
  return block;
}

void RowPipeline::ReleaseOldest() {
  freeBlocks_.push_back(inOrder_.front());
  inOrder_.pop_front();
}

void RowPipeline::WorkerLoop(HideRows& rows) {
  // Each worker has rows of its own: a row's output depends only on its own
  // inputs, never on what an earlier row left in WorkRow (runs where it could
  // are given to the main thread alone).
  while (true) {
    int index;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idleWorkers_;
      workAvailable_.wait(lock, [&] { return stopping_ || !toCompute_.empty(); });
      --idleWorkers_;
      if (stopping_) return;
      index = toCompute_.front();
      toCompute_.pop_front();
    }
    RowBlock& block = blocks_[static_cast<size_t>(index)];
    MakeBlock(recipe_, rows, block);
    bool mainWaiting;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      block.computed = true;
      mainWaiting = mainWaiting_;
    }
    if (mainWaiting) blockComputed_.notify_all();
  }
}
