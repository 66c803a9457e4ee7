#include "interpreter/page_buffer.h"

#include <new>

namespace halfblock {

std::unique_ptr<PageBuffer> allocatePageBuffer() {
  // Value-initialised, so every Cell starts as character 0 on attribute 0.
  return std::unique_ptr<PageBuffer>(new (std::nothrow) PageBuffer{});
}

}  // namespace halfblock
