// One stage of the import's pipeline: a thread that works through batches in the order they
// were pushed. Reading the rows, converting their values and writing the cards (copying 1152
// bytes a card into the page cache) cost about the same, so on two cores the three overlap.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace bukiva::cli {

template <class Batch>
class PipelineStage {
 public:
  // work runs on the stage's thread, once per batch, in the order pushed.
  explicit PipelineStage(std::function<void(Batch&)> work)
      : work_(std::move(work)), thread_([this] { Run(); }) {}
  ~PipelineStage() { Stop(); }  // a failure of the stage is dropped
  PipelineStage(const PipelineStage&) = delete;
  PipelineStage& operator=(const PipelineStage&) = delete;

  // Hands a batch over, waiting while a few are still queued (that bounds the memory held
  // between two stages). Throws the stage's failure once it has one, so the stage before it
  // stops early.
  void Push(Batch batch) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return queue_.size() < kQueued || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    queue_.push_back(std::move(batch));
    hold.unlock();
    changed_.notify_all();
  }

  // A batch the stage is done with, to be filled again: its strings keep their memory, so
  // neither side allocates (or frees what the other allocated) once a few batches circulate.
  // False when none is waiting.
  bool TakeSpare(Batch& batch) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (spares_.empty()) return false;
    batch = std::move(spares_.back());
    spares_.pop_back();
    return true;
  }

  // Waits until every batch is done; throws the stage's failure.
  void Finish() {
    Join(true);
    if (failure_) std::rethrow_exception(failure_);
  }

  // Waits for the thread to end without working through what is still queued, so a
  // roll-back never meets a write in flight.
  void Stop() noexcept { Join(false); }

 private:
  static constexpr std::size_t kQueued = 4;

  void Run() {
    for (;;) {
      Batch batch;
      {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return !queue_.empty() || closed_; });
        if (queue_.empty() || !drain_) return;
        batch = std::move(queue_.front());
        queue_.pop_front();
      }
      changed_.notify_all();
      try {
        work_(batch);
        const std::lock_guard<std::mutex> hold(lock_);
        if (spares_.size() < kQueued) spares_.push_back(std::move(batch));
      } catch (...) {
        const std::lock_guard<std::mutex> hold(lock_);
        failure_ = std::current_exception();
        queue_.clear();
        changed_.notify_all();
        return;
      }
    }
  }

  void Join(bool drain) noexcept {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      closed_ = true;
      drain_ = drain_ && drain;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  std::function<void(Batch&)> work_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Batch> queue_;
  std::vector<Batch> spares_;
  bool closed_ = false;
  bool drain_ = true;
  std::exception_ptr failure_;
  std::thread thread_;  // last: starts when everything above is ready
};

}  // namespace bukiva::cli
