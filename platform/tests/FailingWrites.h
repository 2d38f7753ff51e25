// A full disk for tests: while a FailingWrites lives, the program's file
// writes succeed until the Nth one (counted from 1), which fails with the
// given error, as every later one does.
#pragma once

#include <cerrno>
#include <cstddef>
#include <memory>

#include <unistd.h>

#include "platform/core/CFile.h"

class FailingWrites {
 public:
  explicit FailingWrites(int failingWrite, int error = ENOSPC) : state_(std::make_shared<State>()) {
    state_->failAt = failingWrite;
    state_->error = error;
    previous_ = CFile::SetWriteFunction([state = state_](int fd, const void* data, std::size_t size) -> long {
      if (++state->writes >= state->failAt) {
        errno = state->error;
        return -1;
      }
      return static_cast<long>(::write(fd, data, size));
    });
  }
  ~FailingWrites() { CFile::SetWriteFunction(previous_); }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

  // The writes tried so far, the failed ones included.
  int writes() const { return state_->writes; }

 private:
  struct State {
    int failAt = 1;
    int error = ENOSPC;
    int writes = 0;
  };
  std::shared_ptr<State> state_;
  CFile::WriteFunction previous_;
};
