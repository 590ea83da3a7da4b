#include "ports/text_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zontal {

namespace {
constexpr size_t BufferLimit = 1 << 16;
// A file's writing on to the disk is started every 8 MB: a large output, such as the
// observations of a long run, is then mostly there when it is synced and closed.
constexpr size_t WriteBackInterval = 8 << 20;
}  // namespace

FdTextOutput::FdTextOutput(int fd, std::string line_end, bool unbuffered)
    : fd_(fd), line_end_(std::move(line_end)), unbuffered_(unbuffered) {
  buffer_.resize(unbuffered ? 256 : BufferLimit);
}

FdTextOutput::~FdTextOutput() {
  Flush();
}

void FdTextOutput::Write(std::string_view text) {
  Put(text);
}

void FdTextOutput::EndLine() {
  Put(line_end_);
}

void FdTextOutput::WriteLine(std::string_view text) {
  // The text and the line end as two Puts would write them, flushing where they would, with
  // one test of the state and one of the room; unbuffered, in one write.
  if (error_ != 0 || fd_ < 0) return;
  const size_t need = text.size() + line_end_.size();
  if (need > buffer_.size() - held_) buffer_.resize(held_ + need);
  if (!text.empty()) std::memcpy(buffer_.data() + held_, text.data(), text.size());
  held_ += text.size();
  if (!unbuffered_ && held_ >= BufferLimit && !Flush()) return;
  for (char c : line_end_)
    buffer_[held_++] = c;
  if (unbuffered_ || held_ >= BufferLimit) Flush();
}

void FdTextOutput::Put(std::string_view text) {
  if (error_ != 0 || fd_ < 0 || text.empty()) return;
  if (text.size() > buffer_.size() - held_) buffer_.resize(held_ + text.size());
  std::memcpy(buffer_.data() + held_, text.data(), text.size());
  held_ += text.size();
  if (unbuffered_ || held_ >= BufferLimit) Flush();
}

bool FdTextOutput::Flush() {
  if (fd_ < 0) {
    held_ = 0;
    return error_ == 0;
  }
  size_t done = 0;
  while (error_ == 0 && done < held_) {
    ssize_t n = ::write(fd_, buffer_.data() + done, held_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(errno);
    } else {
      done += static_cast<size_t>(n);
    }
  }
  held_ = 0;
  not_written_back_ += done;
  if (write_back_every_ != 0 && not_written_back_ >= write_back_every_) {
    not_written_back_ = 0;
    // Only a hint: a failure of the writing itself is reported by the sync.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  return error_ == 0;
}

FileTextOutput::FileTextOutput(const std::string& path, std::string line_end, bool append)
    : FdTextOutput(::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644),
                   std::move(line_end)) {
  if (Fd() < 0) {
    SetError(errno);
  } else {
    open_ = true;
    StartWriteBackEvery(WriteBackInterval);
  }
}

FileTextOutput::~FileTextOutput() {
  Close();
}

bool FileTextOutput::Close() {
  if (!open_) return Error() == 0;
  open_ = false;
  Flush();
  if (Error() == 0 && ::fsync(Fd()) != 0 && errno != EINVAL) SetError(errno);
  if (::close(Fd()) != 0 && Error() == 0) SetError(errno);
  Detach();
  return Error() == 0;
}

}  // namespace zontal
