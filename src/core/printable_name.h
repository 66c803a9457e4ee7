#pragma once
// A name (a path, an option) as it may safely be shown in a message: every
// byte but printable ASCII as \xNN, so that a name cannot act on the
// terminal the message goes to.

#include <string>
#include <string_view>

namespace halfblock {

std::string printableName(std::string_view name);

}  // namespace halfblock
