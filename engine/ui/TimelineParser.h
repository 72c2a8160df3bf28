#pragma once
// Reads one timeline animation from a layout file's JSON (format in docs/layout-format.md).
#include "engine/ui/JsonFields.h"
#include "engine/ui/Timeline.h"

#include <optional>
#include <string>

namespace engine {

// The timeline, or nullopt with the fault recorded in `fields`.
std::optional<Timeline> parseTimeline(const JsonFields::Json& v, const std::string& path, JsonFields& fields);

} // namespace engine
