/*
 * Answers the game's promotion requests with made-up entries and sample pictures. The constructor
 * registers the routes, bind() fixes the port, and listen() then serves until stop(). Both request
 * handlers first pass through failing(), which counts the request and may answer 500, then check
 * the signature, and only then build a real answer. The list reply puts the bound port into its
 * picture links, so it is of use only after bind(). Each handled request leaves one line on
 * stdout.
 */
#include "PromoServer.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// A file that can't be opened and an empty one both give an empty string, which picture() takes as
// "try the next".
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void answerJson(httplib::Response& res, const nlohmann::json& j) { res.set_content(j.dump(), "application/json"); }

} // namespace

// The handlers capture this, so the object must stay in place and outlive the serving.
PromoServer::PromoServer(PromoServerOptions options) : options_(std::move(options)) {
    server_.Post("/morvessa/Network.php", [this](const httplib::Request& q, httplib::Response& r) { onPost(q, r); });
    // Any number matches, even one above the entry count, as the picture is chosen by the filename
    // parameter and not by the path.
    server_.Get(R"(/pics/promo\d+\.png)", [this](const httplib::Request& q, httplib::Response& r) { onPicture(q, r); });
    // CORS: the web build's page, served from another origin, may read every answer.
    server_.set_post_routing_handler([](const httplib::Request&, httplib::Response& r) {
        r.set_header("Access-Control-Allow-Origin", "*");
    });
    // A browser may ask with OPTIONS before it sends a cross-origin request; this answers for
    // every path, with no body and without counting toward failFirst.
    server_.Options(".*", [](const httplib::Request&, httplib::Response& r) {
        r.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        r.set_header("Access-Control-Allow-Headers", "Content-Type");
        r.status = 204;
    });
}

int PromoServer::bind(int port) {
    // Port 0 lets the system choose, and the chosen port is kept because listReply() needs it. A
    // port that can't be bound leaves -1.
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    return port_;
}

bool PromoServer::listen() { return server_.listen_after_bind(); }

void PromoServer::stop() { server_.stop(); }

std::string PromoServer::md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // An empty result means that the digest failed; otherwise MD5's 16 bytes become 32 lower-case
    // digits, a byte of 0x3f giving "3f".
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1) return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0f];
    }
    return out;
}

// Id and secret are joined without a separator, id first; the game must use the same order or no
// signature matches.
std::string PromoServer::signature(const std::string& reqestId) const { return md5Hex(reqestId + options_.secret); }

std::string PromoServer::listReply() const {
    // Made an array explicitly, so that with zero entries msg is written as [] and not as null.
    nlohmann::json msg = nlohmann::json::array();
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    for (int i = 1; i <= options_.entries; ++i) {
        const std::string n = "promo" + std::to_string(i);
        msg.push_back({{"appName", "com.example." + n},
                       {"imgName", "img/" + n + ".png"},
                       {"downFileLink", base + "/pics/" + n + ".png"},
                       {"link_android", "https://example.com/android/" + n},
                       {"link_ios", "https://example.com/ios/" + n}});
    }
    return nlohmann::json{{"ret", 0}, {"msg", msg}}.dump();
}

bool PromoServer::failing(httplib::Response& res) {
    // Counts and compares in one atomic step, so requests on different threads get different
    // numbers. With failFirst 2, requests 1 and 2 fail and the third is answered. Call it once per
    // request, since each call counts.
    if (++requests_ > options_.failFirst) return false;
    res.status = 500;
    res.set_content("failing on purpose (--fail-first)", "text/plain");
    return true;
}

// Refusals here travel in the body's ret field, unlike the 500 from failing(). The signature is
// checked before the id is looked at, so an unknown id gets ret 2 only when correctly signed.
void PromoServer::onPost(const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.get_param_value("reqestId");
    if (failing(res)) {
        std::printf("POST %s -> 500 (fail-first)\n", id.c_str());
    } else if (req.get_param_value("sig") != signature(id)) {
        answerJson(res, {{"ret", 1}, {"error", "bad signature"}});
        std::printf("POST %s -> ret 1 (bad signature)\n", id.c_str());
    } else if (id == "1001") {
        res.set_content(listReply(), "application/json");
        std::printf("POST 1001 (list) phonemodel=\"%s\" -> %d entries\n", req.get_param_value("phonemodel").c_str(),
                    options_.entries);
    } else if (id == "1002") {
        answerJson(res, {{"ret", 0}});
        std::printf("POST 1002 (click) appName=\"%s\" -> ret 0, %d clicks\n", req.get_param_value("appName").c_str(),
                    ++clicks_);
    } else {
        answerJson(res, {{"ret", 2}, {"error", "unknown reqestId"}});
        std::printf("POST %s -> ret 2 (unknown reqestId)\n", id.c_str());
    }
    // Shows the line at once even when stdout is a pipe or a file, which would otherwise be
    // buffered.
    std::fflush(stdout);
}

void PromoServer::onPicture(const httplib::Request& req, httplib::Response& res) {
    const std::string filename = req.get_param_value("filename");
    if (failing(res)) {
        std::printf("GET %s -> 500 (fail-first)\n", req.path.c_str());
    } else if (req.get_param_value("reqestId") != "1000" || req.get_param_value("sig") != signature("1000")) {
        res.status = 403;
        std::printf("GET %s -> 403 (bad signature)\n", req.path.c_str());
    } else if (std::string bytes = picture(filename); bytes.empty()) {
        res.status = 404;
        std::printf("GET %s -> 404 (no sample picture under %s/res/ui)\n", req.path.c_str(),
                    options_.resourceDir.c_str());
    } else {
        // The size has to be printed before bytes is moved into the response.
        std::printf("GET %s as \"%s\" -> %zu bytes\n", req.path.c_str(), filename.c_str(), bytes.size());
        res.set_content(std::move(bytes), "image/png");
    }
    std::fflush(stdout);
}

std::string PromoServer::picture(const std::string& filename) const {
    const std::filesystem::path ui = std::filesystem::path(options_.resourceDir) / "res" / "ui";
    // Only the ending of the name matters: "promo1_cn.png" gets the Chinese sample, "promo1.png"
    // the English one. The length test comes first because size() - 7 would wrap around for a
    // shorter name.
    const bool chinese = filename.size() >= 7 && filename.compare(filename.size() - 7, 7, "_cn.png") == 0;
    if (std::string b = readWhole(ui / (chinese ? "promo_sample_cn.png" : "promo_sample_en.png")); !b.empty()) return b;
    // Without the samples, the first PNG of res/ui (in name order) stands in.
    std::vector<std::filesystem::path> pngs;
    std::error_code ec;
    // With ec passed, a missing folder gives an empty loop instead of an exception, and the
    // request ends as a 404.
    for (const auto& e : std::filesystem::directory_iterator(ui, ec))
        if (e.path().extension() == ".png") pngs.push_back(e.path());
    // Directory order is unspecified; sorting gives the same picture on each run.
    std::sort(pngs.begin(), pngs.end());
    // Files of 1024 bytes or less are passed over, while a sample above is taken at any size but
    // zero.
    for (const auto& p : pngs)
        if (std::string b = readWhole(p); b.size() > 1024) return b;
    return {};
}
