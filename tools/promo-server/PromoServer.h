#pragma once
// PromoServer: a small promotion server for local tries of the game, listening on 127.0.0.1
// only. It answers the game's signed requests on POST /morvessa/Network.php (1001: the app
// list of sample entries, 1002: a counted click) and serves the sample pictures under
// GET /pics/promoN.png. A wrong signature gets {"ret":1} (403 for a picture); the first
// failFirst requests get a 500, for trying the game's retries.
//
// Handlers run on the HTTP library's threads; the counters they share are atomic.
#include <httplib.h>

#include <atomic>
#include <string>

struct PromoServerOptions {
    std::string secret;       // the signing secret shared with the game
    int entries = 3;          // sample entries in the list
    int failFirst = 0;        // requests answered with 500 before any real answer
    std::string resourceDir;  // the folder that holds res/ui
};

class PromoServer {
public:
    explicit PromoServer(PromoServerOptions options);

    // Binds 127.0.0.1 at the port (0: any free one); answers the port, or -1.
    int bind(int port);
    // Serves until stop(); call after bind().
    bool listen();
    void stop();

    int port() const { return port_; }
    // The reply to a list request.
    std::string listReply() const;
    // MD5 of the request id followed by the secret, as the game signs.
    std::string signature(const std::string& reqestId) const;
    static std::string md5Hex(const std::string& bytes);

private:
    // Answers 500 while the first failFirst requests last; true when it did.
    bool failing(httplib::Response& res);
    void onPost(const httplib::Request& req, httplib::Response& res);
    void onPicture(const httplib::Request& req, httplib::Response& res);
    // The bytes of the sample picture for that local file name, or empty.
    std::string picture(const std::string& filename) const;

    PromoServerOptions options_;
    httplib::Server server_;
    int port_ = -1;
    std::atomic<int> requests_{0};
    std::atomic<int> clicks_{0};
};
