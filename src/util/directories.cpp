/*
 * Moves the process into a working directory and back, remembering the start as an open
 * descriptor. The object must be built before the first Enter, because the constructor opens
 * whatever directory is current. A failed move ends in Fail, which throws ProgramExit.
 */
#include "util/directories.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/cp866.h"
#include "util/error_reporting.h"

namespace zontal {

namespace {

[[noreturn]] void Fail(int error, const std::string& what_utf8, int report_fd = 1) {
  int code = DosErrorOf(error);
  std::string line = "Ошибка ввода-вывода " + std::to_string(code) + ": " + what_utf8 + " (" +
                     std::strerror(error) + ")\n";
  ssize_t ignored = ::write(report_fd, line.data(), line.size());
  (void)ignored;
  throw ProgramExit{code};
}

}  // namespace

int DosErrorOf(int error) {
  return (error == ENOENT || error == ENOTDIR) ? 3 : 5;
}

StartDirectory::StartDirectory() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

StartDirectory::~StartDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

void StartDirectory::Enter(const std::string& name, int report_fd) {
  if (::chdir(name.c_str()) != 0) Fail(errno, "не могу войти в каталог " + name, report_fd);
}

void StartDirectory::Return() {
  // Without a descriptor the parent is used, which is the start only if Enter went down one level.
  int result = fd_ >= 0 ? ::fchdir(fd_) : ::chdir("..");
  if (result != 0) Fail(errno, "не могу вернуться в начальный каталог");
}

}  // namespace zontal
