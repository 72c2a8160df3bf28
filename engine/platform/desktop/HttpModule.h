#pragma once
// Finds and loads the desktop HTTP module (see HttpTransfer.h): beside an installed
// executable at the place the install rules give it; for a program of the build tree, also
// where the build made it.
#include "engine/platform/desktop/HttpTransfer.h"

#include <string>

namespace engine {

// The module's entry point, or null with `error` saying why it could not be loaded. A loaded
// module stays loaded: workers may run its code after every client is gone.
MakeHttpTransfer* loadHttpModule(std::string& error);

} // namespace engine
