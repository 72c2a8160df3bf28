/*
 * Turns reply text into checked values, reporting malformed content through return values and
 * out-parameters instead of exceptions. decodeReply yields a JSON object, parseAppList picks the
 * usable entries out of such an object, and localPictureName works on one entry's picture path.
 * The three share no state and do not call each other, so the caller carries the result of one to
 * the next.
 */
#include "promotion/PromoReply.h"

#include "engine/platform/JsonText.h"

using nlohmann::json;

json decodeReply(const std::string& body, ReplyFault& fault) {
    // The nesting is measured on the raw text, so a body that is too deep is never parsed.
    if (engine::jsonNestsDeeperThan(body, kMaxReplyDepth)) {
        fault = ReplyFault::TooDeep;
        return nullptr;
    }
    json reply = json::parse(body, nullptr, false);
    // The discarded value is tested first because it is not an object either and would otherwise
    // be reported as NotObject.
    fault = reply.is_discarded() ? ReplyFault::NotJson : !reply.is_object() ? ReplyFault::NotObject : ReplyFault::None;
    return fault == ReplyFault::None ? reply : json(nullptr);
}

std::optional<std::vector<AppEntry>> parseAppList(const json& result, std::string& why,
                                                  std::vector<std::string>& skipped) {
    if (!result.is_object()) {
        why = "the reply is not an object";
        return std::nullopt;
    }
    auto msg = result.find("msg");
    if (msg == result.end() || !msg->is_array()) {
        why = "msg is not an array";
        return std::nullopt;
    }
    // An empty msg gives an empty list, which is distinct from nullopt.
    std::vector<AppEntry> list;
    list.reserve(msg->size());
    for (std::size_t i = 0; i < msg->size(); ++i) {
        const std::string number = "entry " + std::to_string(i + 1);
        const json& e = (*msg)[i];
        if (!e.is_object()) {
            skipped.push_back(number + " is not an object");
            continue;
        }
        AppEntry entry;
        const std::pair<const char*, std::string*> fields[] = {
            {"appName", &entry.appName},       {"imgName", &entry.imgName},   {"downFileLink", &entry.downFileLink},
            {"link_android", &entry.link_android}, {"link_ios", &entry.link_ios}};
        bool complete = true;
        // The first missing or non-text field ends the check, so an entry adds at most one reason.
        // Empty texts are accepted and extra keys ignored.
        for (const auto& [key, target] : fields) {
            auto f = e.find(key);
            if (f == e.end() || !f->is_string()) {
                skipped.push_back(number + " has no text \"" + key + "\"");
                complete = false;
                break;
            }
            *target = f->get<std::string>();
        }
        if (complete) list.push_back(std::move(entry));
    }
    return list;
}

std::optional<std::string> localPictureName(const std::string& filename, bool chinese) {
    const char* suffix = chinese ? "cn" : "en";
    const std::size_t slash = filename.size() > 1 ? filename.find('/', 1) : std::string::npos;
    const std::size_t dot = filename.find('.');
    // The stem runs from after that slash to before the first dot; a dot before the slash
    // leaves no stem.
    if (slash == std::string::npos || dot == std::string::npos || dot <= slash) return std::nullopt;
    // For "/img/ad.png" the slash is at 4 and the dot at 7, so the stem is the two characters "ad"
    // and the English name is "ad_en.png".
    return filename.substr(slash + 1, dot - slash - 1) + "_" + suffix + "." + filename.substr(dot + 1);
}
