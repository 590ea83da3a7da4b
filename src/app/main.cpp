// The interactive program `zontal`.
#include "app/program.h"

int main() {
  return zontal::RunProgram();
}
