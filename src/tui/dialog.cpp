#include "tui/application.h"
namespace zontal::tui {
uint16_t Application::MessageBox(BoxKind, std::string_view, uint16_t) {
  return cmCancel;
}
}  // namespace zontal::tui
