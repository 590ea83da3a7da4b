// Entering the working directory and coming back to the start directory.
#pragma once

#include <string>

namespace zontal {

// The start directory, held open so that the program comes back to exactly it.
class StartDirectory {
 public:
  StartDirectory();
  ~StartDirectory();
  StartDirectory(const StartDirectory&) = delete;
  StartDirectory& operator=(const StartDirectory&) = delete;

  // Changes into `name` below the start directory. On failure writes one line to `report_fd`
  // (standard output) and throws ProgramExit with the DOS error number: 3 when it does not exist
  // or is not a directory, 5 when it cannot be entered.
  void Enter(const std::string& name, int report_fd = 1);
  // Changes back to the start directory, failing in the same way.
  void Return();

 private:
  int fd_ = -1;
};

// The DOS error number of a failed directory change.
int DosErrorOf(int error);

}  // namespace zontal
