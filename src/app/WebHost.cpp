/*
 * Passes every call to the desktop host and returns that host's answer unchanged. A share
 * operation additionally sends its score to the page, whose outcome does not reach the caller.
 */
#include "app/WebHost.h"
#include "app/HostFactory.h"

#include <emscripten.h>

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 4> kShareOps = {"shareAction", "sendImageContent", "sendMsgToTimeLine",
                                                       "sendMsgToFaceBook"};

// The best score of a share call: the first argument of the Android operations, "step" of the iOS ones.
long long bestOf(const nlohmann::json& args) {
    // [1250] and {"step": 1250} both give 1250; an empty array, a text or 12.5 gives 0.
    const nlohmann::json* v = args.is_array() && !args.empty() ? &args[0] : nullptr;
    if (args.is_object() && args.contains("step")) v = &args["step"];
    return v && v->is_number_integer() ? v->get<long long>() : 0;
}

} // namespace

Host::Result WebHost::call(const std::string& op, const nlohmann::json& args) {
    const Result r = logged_.call(op, args);
    for (std::string_view share : kShareOps) {
        if (op != share) continue;
        // Script numbers are doubles, so scores stay exact up to 2^53.
        const double best = static_cast<double>(bestOf(args));
        EM_ASM({ if (Module.share) Module.share($0); }, best);
    }
    return r;
}

std::unique_ptr<Host> makeHost(std::string name, engine::Log& log, std::string packageName) {
    return std::make_unique<WebHost>(std::move(name), log, std::move(packageName));
}
