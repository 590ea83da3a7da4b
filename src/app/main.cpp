// The interactive program `zontal`.
#include "app/program.h"

int main(int argc, char** argv) {
  return zontal::RunProgram(argc, argv);
}
