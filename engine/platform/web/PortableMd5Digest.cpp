// md5Hex on the web: no crypto library is there, so the portable digest of Md5.cpp.
#include "engine/platform/Encoding.h"
#include "engine/platform/web/Md5.h"

namespace engine {

std::string md5Hex(const std::string& bytes) { return portableMd5Hex(bytes); }

} // namespace engine
