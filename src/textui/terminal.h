#pragma once
// The full-screen terminal the screens run on, as the driver sees it.

#include <memory>
#include <string>

#include "textui/key_input.h"

namespace vamo {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Takes the terminal over for the screens; the terminal is given back as
  // it was when the result is destroyed. Null, with the reason in one line,
  // when the terminal cannot be driven.
  virtual std::unique_ptr<KeyInput> Open(std::string& reason) = 0;
};

}  // namespace vamo
