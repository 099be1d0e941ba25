// Making output rows ahead of the writer. The hiding reads a pattern row and a
// depth-map row, turns them into an output row and writes it, one row at a
// time; rows are independent once their inputs are read, so worker threads
// may make the next few rows while the main thread reads and writes. Rows
// travel in blocks through a fixed number of slots, so that memory does not
// grow with the picture's height, and they come back in order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/linking_passes.h"

// What turns one row's inputs into its output row, the same for every row of
// a run.
struct RowRecipe {
  int W = 0;
  int R = 0;
  int PW = 0;
  int largestDepth = 0;
  bool hasDepths = false;  // a ViewStyle that gives depths
  DepthTable depthTable{};
  AlgorithmChoice algorithm;
  size_t patternRowBytes = 0;   // room for a pattern row as read
  size_t depthMapRowBytes = 0;  // room for a depth-map row as read
  size_t outputRowBytes = 0;    // W and the padding to a multiple of 4

  // Tiles the pattern, turns the bytes into depths, runs the linking pass
  // and copies OutputRow, padded with its own first bytes, to `output`.
  void MakeRow(HideRows& rows, int32_t y, const uint8_t* patternRow, const uint8_t* depthMapRow,
               uint8_t* output) const;
};

// Rows travelling together: their inputs as read, and their output rows.
struct RowBlock {
  int32_t firstY = 0;  // the row of the picture counted from the top; the others follow upward
  int rowCount = 0;
  std::vector<uint8_t> patternRows;
  std::vector<uint8_t> depthMapRows;
  std::vector<uint8_t> outputRows;
  bool computed = false;

  uint8_t* PatternRow(int i) { return patternRows.data() + static_cast<size_t>(i) * patternRowBytes; }
  uint8_t* DepthMapRow(int i) { return depthMapRows.data() + static_cast<size_t>(i) * depthMapRowBytes; }
  uint8_t* OutputRow(int i) { return outputRows.data() + static_cast<size_t>(i) * outputRowBytes; }

  size_t patternRowBytes = 0;
  size_t depthMapRowBytes = 0;
  size_t outputRowBytes = 0;
};

class RowPipeline {
 public:
  // With 0 workers the main thread makes each block when it is submitted.
  RowPipeline(const RowRecipe& recipe, int workers, int rowsPerBlock);
  ~RowPipeline();  // stops and joins the workers, also on an early end
  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  int RowsPerBlock() const { return rowsPerBlock_; }
  // Whether another block may be filled now.
  bool HasFreeBlock() const;
  // A free block to fill with inputs.
  RowBlock& TakeFreeBlock();
  // Hands a filled block to the workers.
  void Submit(RowBlock& block);
  // Whether a submitted block is still on its way back.
  bool HasSubmitted() const { return !inOrder_.empty(); }
  // Waits for the oldest submitted block to be computed and returns it.
  RowBlock& WaitOldest();
  // Gives the oldest block's slot back once its rows are written.
  void ReleaseOldest();

  // The number of workers for a run: one per core, none on a single core.
  static int WorkersForThisMachine();

 private:
  void WorkerLoop(HideRows& rows);

  const RowRecipe& recipe_;
  int rowsPerBlock_;
  std::vector<RowBlock> blocks_;
  std::vector<int> freeBlocks_;  // main thread only
  std::deque<int> inOrder_;      // submitted, oldest first; main thread only
  HideRows mainRows_;            // the main thread's rows when there are no workers
  std::vector<HideRows> workerRows_;  // one set per worker, allocated up front

  mutable std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::condition_variable blockComputed_;
  std::deque<int> toCompute_;  // guarded by mutex_
  bool stopping_ = false;      // guarded by mutex_
  int idleWorkers_ = 0;        // guarded by mutex_: workers waiting for a block
  bool mainWaiting_ = false;   // guarded by mutex_: the main thread waits for the oldest block
  std::vector<std::thread> workers_;
};
