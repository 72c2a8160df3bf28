// promo-server: serves the game's promotion requests on 127.0.0.1 for local tries.
//   promo-server --secret TEXT [--port N] [--entries N] [--fail-first K] [--res DIR]
// The secret may come from TILVANE_PROMO_SECRET instead. Prints "listening on 127.0.0.1:PORT".
#include "PromoServer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: promo-server --secret TEXT [--port N (0 = any)] [--entries N] [--fail-first K] [--res DIR]\n"
    "       (the secret may also come from TILVANE_PROMO_SECRET; DIR holds res/ui)\n";

// Returns the exit code 2, so that main can report and leave in one statement.
int usage(const std::string& why) {
    std::fprintf(stderr, "promo-server: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// Accepts a decimal number only if it takes up the whole text: "80x" and "" both fail. On failure
// out keeps its value, and a number too big for long is clamped by strtol and then fails the range
// test.
bool number(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || end == text || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    PromoServerOptions o;
    o.resourceDir = PROMO_SERVER_DEFAULT_ROOT;
    // Read before the options, so --secret overrides it.
    if (const char* s = std::getenv("TILVANE_PROMO_SECRET")) o.secret = s;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Handled before the value check, as help is the one option that takes none.
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
        if (!value) return usage("missing value after " + arg);
        // Steps over the value, which would otherwise be read as the next option.
        ++i;
        if (arg == "--secret") o.secret = value;
        else if (arg == "--res") o.resourceDir = value;
        else if (arg == "--port") { if (!number(value, 0, 65535, port)) return usage("--port wants 0 to 65535"); }
        else if (arg == "--entries") { if (!number(value, 0, 1000, o.entries)) return usage("--entries wants 0 to 1000"); }
        else if (arg == "--fail-first") { if (!number(value, 0, 1000000, o.failFirst)) return usage("--fail-first wants 0 or more"); }
        else return usage("unknown option " + arg);
    }
    // Also catches an empty --secret.
    if (o.secret.empty()) return usage("no signing secret (--secret or TILVANE_PROMO_SECRET)");

    PromoServer server(o);
    if (server.bind(port) < 0) {
        std::fprintf(stderr, "promo-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Binding comes before this line so that --port 0 can report the real port.
    std::printf("listening on 127.0.0.1:%d\n", server.port());
    // listen() blocks, so without the flush a script reading through a pipe might never see the
    // port.
    std::fflush(stdout);
    return server.listen() ? 0 : 1;
}
