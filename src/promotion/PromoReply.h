#pragma once
// The pure readers of what the promotion server sends: reply bodies, the app list of a list
// reply, and the local picture name derived from an entry's picture path. They hold no state,
// so the fuzzers drive them directly.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One app entry of the promotion list; every field is a text of the reply.
struct AppEntry {
    std::string appName;       // package name, compared with the game's own
    std::string imgName;       // the picture's path on the server
    std::string downFileLink;  // where the picture is downloaded from
    std::string link_android;  // opened on Android when the player accepts
    std::string link_ios;      // opened on every other platform
};

enum class ReplyFault { None, NotJson, NotObject, TooDeep };

inline constexpr int kMaxReplyDepth = 32;  // deeper replies are refused before anything dumps them

// Decodes a reply body; a fault leaves the result null.
nlohmann::json decodeReply(const std::string& body, ReplyFault& fault);
// The complete entries of a list reply's msg, in order; an entry that is not an object of the
// five texts is left out, with its reason added to `skipped`. nullopt, with the reason, when
// msg is not a list.
std::optional<std::vector<AppEntry>> parseAppList(const nlohmann::json& reply, std::string& why,
                                                  std::vector<std::string>& skipped);
// The local picture name: the stem after the first "/" found from the second character, up
// to the first "."; "_" and the language suffix; "." and the extension. nullopt when no name
// can be derived.
std::optional<std::string> localPictureName(const std::string& imgName, bool chinese);
