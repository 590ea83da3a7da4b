// Line-oriented text outputs: the Protocol, Observations and SourceText devices, result files
// and the error file all take text this way (write a piece, end a line).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zontal {

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void EndLine() = 0;
  // The text and a line end; an output may do both in one step.
  virtual void WriteLine(std::string_view text) {
    Write(text);
    EndLine();
  }
  // 0 while every write went through; otherwise the system's error number of the first failure.
  // Writes after a failure are dropped.
  virtual int Error() const { return 0; }
  // False for an output that throws away all it is given: its text need not be made.
  virtual bool Kept() const { return true; }
  // Passes on at once what an output holds back; false when that fails.
  virtual bool Flush() { return Error() == 0; }
};

// Keeps everything written in memory; the line end is "\n" unless given.
class MemoryTextOutput final : public TextOutput {
 public:
  explicit MemoryTextOutput(std::string line_end = "\n") : line_end_(std::move(line_end)) {}
  void Write(std::string_view text) override { text_.append(text); }
  void EndLine() override { text_.append(line_end_); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string line_end_;
  std::string text_;
};

// Writes to a file descriptor through a buffer. When `unbuffered`, every line is written as it
// ends, in one write, and a piece written without a line end at once.
class FdTextOutput : public TextOutput {
 public:
  FdTextOutput(int fd, std::string line_end, bool unbuffered = false);
  ~FdTextOutput() override;
  FdTextOutput(const FdTextOutput&) = delete;
  FdTextOutput& operator=(const FdTextOutput&) = delete;

  void Write(std::string_view text) override;
  void EndLine() override;
  void WriteLine(std::string_view text) override;
  int Error() const override { return error_; }
  // Writes out the buffer; false (with Error() set) when that fails.
  bool Flush() override;
  int Fd() const { return fd_; }

 protected:
  void SetError(int error) {
    if (error_ == 0) error_ = error;
  }
  // Forgets the descriptor: later writes are dropped.
  void Detach() { fd_ = -1; }
  // Makes Flush ask the system, every `bytes` written, to start writing them on to the disk,
  // so that a sync at the end finds little left to wait for. For files.
  void StartWriteBackEvery(size_t bytes) { write_back_every_ = bytes; }

 private:
  void Put(std::string_view text);

  int fd_;
  std::string line_end_;
  bool unbuffered_;
  std::vector<char> buffer_;  // its first held_ characters are waiting to be written
  size_t held_ = 0;
  int error_ = 0;
  size_t write_back_every_ = 0;  // 0: never
  size_t not_written_back_ = 0;  // bytes written since the writing back was last started
};

// A file created (or truncated) for writing; Close() reports whether all of it reached the disk.
class FileTextOutput final : public FdTextOutput {
 public:
  // Opens `path`; on failure Error() holds the system's error number.
  FileTextOutput(const std::string& path, std::string line_end, bool append = false);
  ~FileTextOutput() override;
  // Flushes, syncs and closes; false with Error() set on any failure.
  bool Close();

 private:
  bool open_ = false;
};

}  // namespace zontal
