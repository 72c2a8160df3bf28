// The promotion server client against real servers on loopback run by the test: signed
// requests and their wire form, reply resolution, the list retries with the fallback
// endpoint, and picture downloads.
#include "GameHarness.h"
#include "PromoTestServer.h"

#include "promotion/HTTP.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace promo_test;
using nlohmann::json;

// md5 of "1000", "1001", "1002" each followed by kSecret, computed outside the code under test.
const std::string kSig1000 = "b3a099c50a4c6235aa01e5928b010f8d";
const std::string kSig1001 = "964c9c6546ca683ce07b141f4d8da081";
const std::string kSig1002 = "15cc32d61c644b515b13f8eb4f320385";

// Binary mode keeps the bytes as they were written, so a length comparison holds on every
// platform. A file that can't be opened gives an empty string rather than an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Holds two loopback servers and one game for a test. The usual order is launch(), server
// handlers, a call on http(), settle(), then checks on the recorded hits and the log. The servers
// live for the whole test, while each launch() replaces the game, so tests that launch more than
// once must compare hit counts with those taken before.
class PromoClient : public ::testing::Test {
protected:
    // Every URL in the settings is built from the ports these servers were given. A failed
    // assertion here skips the test body, so no test runs against a port of -1.
    void SetUp() override {
        ASSERT_TRUE(primary_.ok());
        ASSERT_TRUE(fallback_.ok());
    }

    // The first launch after installation, so the promotion start itself sends nothing and
    // each test drives the client by hand.
    void launch(engine::Platform platform = engine::Platform::Linux, std::string fallbackUrl = "<server>",
                engine::HttpOptions http = {}, json extraSettings = json::object()) {
        // The fallback's port is known only at run time, so a marker stands for its endpoint. An
        // empty string is different: it is written to the settings as it is and means that no
        // fallback is configured.
        if (fallbackUrl == "<server>") fallbackUrl = fallback_.endpoint();
        json settings{{"promoPrimary", primaryUrl_.empty() ? primary_.endpoint() : primaryUrl_},
                      {"promoFallback", fallbackUrl},
                      {"promoSecret", kSecret}};
        // Keys given by the test replace the ones above. For example {"promoSecret", ""} leaves
        // both endpoints in place and blanks only the secret.
        settings.update(extraSettings);
        const std::string file = settingsDir_.path() + "settings.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // game built below then finds the complete file.
        std::ofstream(file) << settings.dump();
        GameHarness::Config c;
        c.platform = platform;
        c.settingsFile = file;
        http.noProxy = true;
        c.http = http;
        // On a second launch the new game is built before the old one is destroyed. References
        // taken earlier from h() or http() dangle afterwards and must be fetched again.
        harness_ = std::make_unique<GameHarness>(c);
    }
    // Dereferences harness_ without a check, so launch() must have run before h(), http() or
    // settle() is used.
    GameHarness& h() { return *harness_; }
    HTTP& http() { return h().app().get<HTTP>(MyApp::INSTANCE_HTTP); }
    // The namespace has to be spelled out, because inside the class the plain name finds this
    // member, which takes no argument.
    bool settle() { return promo_test::settle(h()); }

    // Both servers keep a pointer to this counter, so it must be declared before them. Members are
    // destroyed in reverse order: first the game, then the servers with their threads, and the
    // counter last.
    std::atomic<int> seq_{0};
    Server primary_{&seq_};
    Server fallback_{&seq_};
    std::string primaryUrl_;  // empty: the primary server
    TempDir settingsDir_;
    std::unique_ptr<GameHarness> harness_;
};

// Runs the same five requests on each platform: two lists, one click report and two downloads. All
// of them must carry the signature of their request id and the platform's phonemodel, which is
// empty on Linux.
TEST_F(PromoClient, EveryRequestOfAKindCarriesTheSameSigAndTheDeviceFields) {
    struct Case {
        engine::Platform platform;
        std::string phonemodel;
        std::string appName;
    };
    const Case cases[] = {
        {engine::Platform::Linux, "", "com.morvessa.tilvane"},
        {engine::Platform::Android, "1234567890", "com.morvessa.tilvane"},
        {engine::Platform::Windows, "1234567890", "com.morvessa.tilvane"},
        {engine::Platform::Mac, "1234567890", "com.morvessa.tilvane"},
        {engine::Platform::IPhone, "1234567890", "com.example.ios-host"},
    };
    // The list reply is good but empty, so it leaves no entry whose picture could be downloaded.
    // Otherwise the rotation's own GET requests would add to the five counted below.
    primary_.onPost([](const Server::Hit& hit, httplib::Response& res) {
        reply(res, hit.param("reqestId") == "1001" ? listReply(json::array()) : R"({"ret":0})");
    });
    // 2000 bytes is above the size from which a download is written to disk.
    primary_.onGet([](const Server::Hit&, httplib::Response& res) { reply(res, std::string(2000, 'p')); });
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::platformName(c.platform));
        // The primary server keeps its hits from the earlier platforms, so this mark separates
        // them: the third case starts at 10 hits and looks only at the ones after those.
        const std::size_t before = primary_.hits().size();
        launch(c.platform, "<server>", {}, {{"iosPackage", "com.example.ios-host"}});
        ASSERT_EQ(primary_.hits().size(), before) << "the first launch sends nothing";
        http().GetAppList();
        ASSERT_TRUE(settle());
        http().GetAppList();
        ASSERT_TRUE(settle());
        http().addAppTimes();
        // The click report and both downloads are started without waiting in between, so their
        // order of arrival is not fixed. The loop below therefore sorts hits by request id and not
        // by position.
        int done = 0;
        http().getFile(primary_.base() + "/pics/a.png", "ad01_en.png", [&] { ++done; });
        http().getFile(primary_.base() + "/pics/b.png", "ad02_cn.png", [&] { ++done; });
        ASSERT_TRUE(settle());
        EXPECT_EQ(done, 2);

        const std::vector<Server::Hit> all = primary_.hits();
        const std::vector<Server::Hit> hits(all.begin() + static_cast<long>(before), all.end());
        ASSERT_EQ(hits.size(), 5u);
        int lists = 0, clicks = 0, downloads = 0;
        for (const Server::Hit& hit : hits) {
            EXPECT_EQ(hit.param("phonemodel"), c.phonemodel);
            // The field is spelled reqestId on the wire. A request that also carried the other
            // spelling would fail here.
            EXPECT_EQ(hit.params.count("requestId"), 0u);
            const std::string id = hit.param("reqestId");
            if (id == "1001") {
                ++lists;
                EXPECT_EQ(hit.method, "POST");
                EXPECT_EQ(hit.param("sig"), kSig1001);
                // A list request has exactly reqestId, phonemodel and sig. An added field breaks
                // this count.
                EXPECT_EQ(hit.params.size(), 3u);
            } else if (id == "1002") {
                ++clicks;
                EXPECT_EQ(hit.method, "POST");
                EXPECT_EQ(hit.param("sig"), kSig1002);
                // The iosPackage setting is present in every case, but only the iPhone case
                // expects its value. The others keep the built-in package name.
                EXPECT_EQ(hit.param("appName"), c.appName);
            } else if (id == "1000") {
                ++downloads;
                EXPECT_EQ(hit.method, "GET");
                EXPECT_EQ(hit.param("sig"), kSig1000);
                // The query is the four fields, each "name=value&", so it ends with "&".
                const std::string query = hit.target.substr(hit.target.find('?') + 1);
                EXPECT_EQ(query.back(), '&') << hit.target;
                for (const std::string& item : std::vector<std::string>{"reqestId=1000&", "phonemodel=" + c.phonemodel + "&",
                                               "filename=" + hit.param("filename") + "&", "sig=" + kSig1000 + "&"})
                    EXPECT_NE(query.find(item), std::string::npos) << item << " in " << hit.target;
                // Finding each item shows that it is there, and the equal length shows that
                // nothing else is, without fixing the order. On Linux with ad01_en.png the items
                // take 14 + 12 + 21 + 37 = 84 characters. These file names need no escaping, so
                // the decoded filename has the same length as the one sent.
                EXPECT_EQ(query.size(), std::string("reqestId=1000&phonemodel=" + c.phonemodel + "&filename=" +
                                                    hit.param("filename") + "&sig=" + kSig1000 + "&").size());
            }
        }
        EXPECT_EQ(lists, 2);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(downloads, 2);
        for (const std::string& line : h().log().captured())
            EXPECT_EQ(line.find(kSecret), std::string::npos) << "the secret is logged: " << line;
    }
}

// The file name contains the characters that separate query fields. Unescaped, its "&sig=0" would
// end the filename field early and add a second sig. The server must decode the name back to the
// original, and the file on disk has the unescaped name.
TEST_F(PromoClient, DownloadQueryValuesAreEscaped) {
    launch();
    primary_.onGet([](const Server::Hit&, httplib::Response& res) { reply(res, std::string(2000, 'p')); });
    int done = 0;
    http().getFile(primary_.base() + "/pics/x.png", "a b&sig=0 %.png", [&] { ++done; });
    ASSERT_TRUE(settle());
    ASSERT_EQ(primary_.hits().size(), 1u);
    const Server::Hit hit = primary_.hits()[0];
    EXPECT_NE(hit.target.find("filename=a%20b%26sig%3D0%20%25.png&"), std::string::npos) << hit.target;
    EXPECT_EQ(hit.param("filename"), "a b&sig=0 %.png");
    EXPECT_EQ(hit.param("sig"), kSig1000);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(std::filesystem::exists(h().dataDir() + "a b&sig=0 %.png"));
}

// Twenty-one failing attempts: 1 to 11 on the primary, 12 to 21 on the fallback (or all on
// the primary when no fallback is configured), none after; the click request follows.
TEST_F(PromoClient, ListRequestMakes21AttemptsAndMovesToTheFallbackAfterTheTenthRetry) {
    for (const bool withFallback : {true, false}) {
        SCOPED_TRACE(withFallback ? "with fallback" : "without fallback");
        // Both servers draw from one sequence, so subtracting its present value turns the next
        // hits into attempt numbers 1, 2, 3 and so on, whichever server receives them.
        const int base = seq_.load();
        const std::size_t primaryBefore = primary_.count("1001"), fallbackBefore = fallback_.count("1001");
        auto fail = [](const Server::Hit& hit, httplib::Response& res) {
            // The click report succeeds while every list request fails, so the check at the end
            // can tell where the report was sent and that it was accepted.
            if (hit.param("reqestId") == "1002") return reply(res, R"({"ret":0})");
            reply(res, "down", 500);
        };
        primary_.onPost(fail);
        fallback_.onPost(fail);
        launch(engine::Platform::Linux, withFallback ? "<server>" : "");
        http().GetAppList();
        ASSERT_TRUE(settle());
        // Some more frames: a 22nd attempt would be sent from the last reply.
        for (int i = 0; i < 30; ++i) h().frame();
        ASSERT_TRUE(settle());

        std::vector<int> onPrimary, onFallback;
        for (const auto& hit : primary_.hitsOf("1001")) onPrimary.push_back(hit.seq - base);
        for (const auto& hit : fallback_.hitsOf("1001")) onFallback.push_back(hit.seq - base);
        // Drops the hits of the earlier round, whose numbers relative to the new base are zero or
        // negative. In the second round these are 11 on the primary and 10 on the fallback.
        onPrimary.erase(onPrimary.begin(), onPrimary.begin() + static_cast<long>(primaryBefore));
        onFallback.erase(onFallback.begin(), onFallback.begin() + static_cast<long>(fallbackBefore));
        std::vector<int> expectPrimary, expectFallback;
        // Attempt 1 is the original request and attempt 11 the tenth retry, so the first attempt
        // on the fallback is number 12. Without a fallback all 21 numbers are expected on the
        // primary.
        for (int i = 1; i <= 21; ++i) (withFallback && i >= 12 ? expectFallback : expectPrimary).push_back(i);
        EXPECT_EQ(onPrimary, expectPrimary);
        EXPECT_EQ(onFallback, expectFallback);
        // The line is logged once for each failed attempt, so it appears 21 times although only 20
        // retries are sent. The last failure logs it and sends nothing more.
        EXPECT_EQ(countLines(h().log(), "retry 93"), 21);
        EXPECT_EQ(countLines(h().log(), "send GetAppList"), 21);
        EXPECT_TRUE(h().log().contains("请求结束，但没有返回 200 响应代码，错误码为：500"));

        // The click report goes where the list request ended up.
        const std::size_t clicksPrimary = primary_.count("1002"), clicksFallback = fallback_.count("1002");
        http().addAppTimes();
        ASSERT_TRUE(settle());
        EXPECT_EQ(fallback_.count("1002") - clicksFallback, withFallback ? 1u : 0u);
        EXPECT_EQ(primary_.count("1002") - clicksPrimary, withFallback ? 0u : 1u);
        EXPECT_EQ(h().log().captured().back(), "Add times success.");
    }
}

// A success after four failures sets the shared counter back to 0 (the rotation then has its
// whole bound of ten downloads) and the client stays on the primary.
TEST_F(PromoClient, SuccessAfterFailuresResetsTheCounterAndKeepsThePrimary) {
    launch();
    std::atomic<int> lists{0};
    const std::string link = primary_.base() + "/pics/promo1.png";
    // The handler runs on a server thread, hence the atomic counter. It holds a reference to a
    // local of this test, so all requests have to be settled before the body returns.
    primary_.onPost([&, link](const Server::Hit&, httplib::Response& res) {
        if (++lists <= 4) return reply(res, "busy", 503);
        reply(res, listReply(json::array({entry("com.example.other", "img/promo1.png", link)})));
    });
    // The entry's picture link answers 404 every time.
    primary_.onGet([](const Server::Hit&, httplib::Response& res) { res.status = 404; });
    http().GetAppList();
    ASSERT_TRUE(settle());
    EXPECT_EQ(primary_.count("1001"), 5u);
    EXPECT_EQ(fallback_.hits().size(), 0u);
    EXPECT_EQ(http()._url_post, primary_.endpoint());
    EXPECT_EQ(countLines(h().log(), "retry 93"), 4);
    // The four list failures no longer count at this point. Ten downloads and a final counter of
    // 10 fit a count that began again at 0; had it stayed at 4, the bound would have been reached
    // after fewer downloads.
    EXPECT_EQ(primary_.count("1000"), 10u);
    EXPECT_EQ(http()._retryTimes, 10);
}

// Checks both sides of the size limit. 1025 bytes are written without a log line, 1023 bytes are
// logged as short and not written, and exactly 1024 bytes are neither written nor logged. The
// callback runs in all three cases, so being called back does not mean that a file exists.
TEST_F(PromoClient, DownloadWritesOnlyBodiesLongerThan1024Bytes) {
    launch();
    std::atomic<std::size_t> size{0};
    primary_.onGet([&](const Server::Hit&, httplib::Response& res) { reply(res, std::string(size.load(), 'b')); });
    struct Case {
        std::size_t bytes;
        bool written;
        bool logged;
    };
    for (const Case c : {Case{1025, true, false}, Case{1024, false, false}, Case{1023, false, true}}) {
        SCOPED_TRACE(c.bytes);
        size = c.bytes;
        // Needed for the exact line count at the end of the loop, which would otherwise include
        // the launch and the earlier cases.
        h().log().clearCaptured();
        const std::string name = "pic" + std::to_string(c.bytes) + "_en.png";
        int done = 0;
        http().getFile(primary_.base() + "/pics/x.png", name, [&] { ++done; });
        ASSERT_TRUE(settle());
        EXPECT_EQ(done, 1);
        const std::string path = h().dataDir() + name;
        EXPECT_EQ(std::filesystem::exists(path), c.written);
        if (c.written) {
            EXPECT_EQ(readFile(path), std::string(c.bytes, 'b'));
        }
        EXPECT_EQ(h().log().contains("short body (" + std::to_string(c.bytes) + " bytes): bbbb"), c.logged);
        EXPECT_EQ(h().log().captured().size(), c.logged ? 1u : 0u);
    }
}

// A download answered with a status other than 200 is tried again while the shared counter
// is below ten; at the bound it gives up without calling back.
TEST_F(PromoClient, NonOkDownloadIsRetriedUpToTheSharedBound) {
    launch();
    struct Case {
        int startCounter;
        int failures;  // replies of 404 before a good one; -1: every reply
        std::size_t attempts;
        bool completed;
    };
    // Each failure raises the counter by one until it reaches ten. From 0 that gives the first try
    // and ten retries, 11 attempts; from 7 it gives 1 + 3 = 4; from 10 only the first try. In the
    // last case two failures move 8 to 10, and the third attempt, already sent, still completes
    // with the good reply.
    const Case cases[] = {{0, -1, 11, false}, {7, -1, 4, false}, {10, -1, 1, false}, {0, 3, 4, true}, {8, 2, 3, true}};
    std::atomic<int> failuresLeft{0};
    primary_.onGet([&](const Server::Hit&, httplib::Response& res) {
        if (failuresLeft.load() != 0) {
            // A negative count is never lowered, so -1 stays non-zero and fails every request of
            // its case.
            if (failuresLeft.load() > 0) --failuresLeft;
            res.status = 404;
            res.set_header("X-Why", "missing");
            return;
        }
        reply(res, std::string(1500, 'g'));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startCounter << "/" << c.failures);
        failuresLeft = c.failures;
        const std::size_t before = primary_.count("1000");
        // The name differs in every case, so a file left by one cannot satisfy or spoil the
        // existence check of another.
        const std::string name = "retry" + std::to_string(c.startCounter) + "_" + std::to_string(c.failures) + ".png";
        // The counter belongs to the client and keeps its value from the case before, so each case
        // sets its own starting point.
        http()._retryTimes = c.startCounter;
        int done = 0;
        http().getFile(primary_.base() + "/pics/x.png", name, [&] { ++done; });
        ASSERT_TRUE(settle());
        EXPECT_EQ(primary_.count("1000") - before, c.attempts);
        EXPECT_EQ(done, c.completed ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(h().dataDir() + name), c.completed);
        EXPECT_TRUE(h().log().contains("HTTP:getFile status 404"));
        EXPECT_TRUE(h().log().contains("X-Why: missing"));
    }
}

TEST_F(PromoClient, RefusesUnsafeFileNames) {
    launch();
    // The names are empty, the folder itself, its parent, paths with either kind of slash, and one
    // with an embedded zero byte. The last needs its explicit length of 8; built from the literal
    // alone it would stop at "nul".
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("a/b.png"),
                                   std::string("../up.png"), std::string("x\\y.png"), std::string("nul\0.png", 8)}) {
        int done = 0;
        h().log().clearCaptured();
        http().getFile(primary_.base() + "/pics/x.png", name, [&] { ++done; });
        ASSERT_TRUE(settle());
        EXPECT_EQ(done, 0) << name;
        EXPECT_TRUE(h().log().contains("HTTP:getFile refused the file name")) << name;
    }
    // The refusal comes before anything is sent, so the server sees no request from any of these
    // names.
    EXPECT_EQ(primary_.hits().size(), 0u);
}

// A server that accepts and never answers: the short total timeout ends each request.
TEST_F(PromoClient, ServerThatNeverAnswersEndsInTheTimeout) {
    SilentSocket silent;
    ASSERT_TRUE(silent.ok());
    // Must be set before launch(), which writes it into the settings. With no fallback given, the
    // click report goes to the silent socket as well.
    primaryUrl_ = silent.base() + kScript;
    engine::HttpOptions quick;
    quick.connectTimeoutMs = 300;
    quick.totalTimeoutMs = 300;
    // Four requests are started below before anything waits: a POST, a GET, a download and a click
    // report. The socket's backlog of 16 has room for all of their connections.
    launch(engine::Platform::Linux, "", quick);

    json result;
    int posts = 0;
    http().sendRequest("POST", http()._url_post, {{"reqestId", 1002}}, [&](const engine::HttpEvent&, const json& r) {
        ++posts;
        result = r;
    });
    std::vector<std::string> getEvents;
    // The two methods differ in what a failure delivers: the POST callback gets a record with
    // statusCode 10000, while the GET callback gets a null value and has to look at the event
    // name.
    http().sendRequest("GET", silent.base() + "/pics/x.png", {{"reqestId", 1000}},
                       [&](const engine::HttpEvent& ev, const json& r) {
                           getEvents.push_back(ev.name);
                           EXPECT_TRUE(r.is_null());
                       });
    int done = 0;
    http().getFile(silent.base() + "/pics/y.png", "y_en.png", [&] { ++done; });
    http().addAppTimes();
    ASSERT_TRUE(settle());
    // The keys appear in alphabetical order because the JSON library's default object type is
    // sorted. The text can therefore be compared as a whole.
    EXPECT_TRUE(h().log().contains(R"([error] {"result":null,"status":false,"statusCode":10000})"))
        << "a failed click report logs the whole result";
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(result, (json{{"status", false}, {"statusCode", 10000}, {"result", nullptr}}));
    EXPECT_EQ(getEvents, std::vector<std::string>{"failed"});
    EXPECT_EQ(done, 0);
    // Only an answer with a status other than 200 counts towards the retries. A timeout leaves the
    // counter at 0 and the download's callback is not run.
    EXPECT_EQ(http()._retryTimes, 0) << "a download that did not complete is not retried";
    EXPECT_TRUE(h().log().contains("发起请求失败：28,"));
}

// sendRequest's POST callback gets the decoded reply whatever its "ret", or a failure record.
TEST_F(PromoClient, RepliesResolveToTheReplyOrAFailureRecord) {
    launch();
    struct Case {
        int status;
        std::string body;
        int failure;  // 0: the reply itself
        std::string logged;
    };
    // The HTTP status is judged before the body: the 500 reply has a valid body and still gives
    // 10001. Bodies that are not JSON, not an object or nested too deeply give 10002. A "ret" of 1
    // is no failure at this level; judging it is left to the caller. The 3000-byte body shows that
    // the log keeps the first 512 bytes and adds the full length.
    const Case cases[] = {
        {200, R"({"ret":1,"note":"no"})", 0, ""},
        {500, R"({"ret":0})", 10001, "请求结束，但没有返回 200 响应代码，错误码为：500"},
        {200, "<html>oops</html>", 10002, "<html>oops</html>"},
        {200, "[1,2,3]", 10002, "HTTP:resolveHttpResult the reply is not a JSON object: [1,2,3]"},
        {200, R"({"ret":0,"msg":)" + std::string(100000, '[') + std::string(100000, ']') + "}", 10002,
         "HTTP:resolveHttpResult the reply nests deeper than"},
        {200, std::string(3000, 'z'), 10002, std::string(512, 'z') + "... (3000 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        primary_.onPost([&](const Server::Hit&, httplib::Response& res) { reply(res, c.body, c.status); });
        h().log().clearCaptured();
        std::vector<json> results;
        http().sendRequest("POST", primary_.endpoint(), {{"reqestId", 1001}, {"phonemodel", ""}},
                           [&](const engine::HttpEvent&, const json& r) { results.push_back(r); });
        ASSERT_TRUE(settle());
        // One request must produce exactly one callback, for a good reply and for a failure alike.
        ASSERT_EQ(results.size(), 1u);
        if (c.failure == 0) {
            EXPECT_EQ(results[0], json::parse(c.body));
        } else {
            EXPECT_EQ(results[0], (json{{"status", false}, {"statusCode", c.failure}, {"result", nullptr}}));
            EXPECT_TRUE(h().log().contains(c.logged)) << c.logged;
        }
    }
    // A field set that is not a record sends nothing and calls nothing back.
    const std::size_t before = primary_.hits().size();
    int calls = 0;
    http().sendRequest("POST", primary_.endpoint(), json::array({1, 2}), [&](const auto&, const auto&) { ++calls; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(primary_.hits().size(), before);
    EXPECT_TRUE(h().log().contains("Http:sendRequest method parameter is not a table object"));
    EXPECT_EQ(h().errorReports(), 0);
}

// A list reply whose msg is not a list is a failure that is retried; the next good reply is
// taken.
TEST_F(PromoClient, MalformedListRepliesAreRetriedNeverACrash) {
    struct Case {
        std::string body;
        std::string logged;
    };
    // The last body has a proper msg list, but its ret is the text "0" and not the number 0, so it
    // counts as a failure too. It has no message of its own, so only the retry line is expected.
    const Case cases[] = {
        {"not json at all", "not json at all"},
        {R"(["ret",0])", "the reply is not a JSON object"},
        {R"({"ret":0})", "malformed app list: msg is not an array"},
        {R"({"ret":0,"msg":{"appName":"a"}})", "malformed app list: msg is not an array"},
        {R"({"ret":"0","msg":[]})", "retry 93"},
    };
    // One launch serves all cases. Each ends with a good reply, which sets the retry counter back
    // to 0, so the single failures of the five cases do not add up.
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::atomic<int> n{0};
        primary_.onPost([&](const Server::Hit&, httplib::Response& res) {
            // Only the first request of a case gets the malformed body. The retry receives an
            // empty list, which is a success and ends the case at two requests.
            reply(res, ++n == 1 ? c.body : listReply(json::array()));
        });
        h().log().clearCaptured();
        http().GetAppList();
        ASSERT_TRUE(settle());
        EXPECT_EQ(n.load(), 2);
        EXPECT_EQ(countLines(h().log(), "retry 93"), 1);
        EXPECT_TRUE(h().log().contains(c.logged)) << c.logged;
        EXPECT_TRUE(h().log().contains("Down file list is null!")) << "the good reply after it is taken";
    }
    EXPECT_EQ(h().errorReports(), 0);
}

// An entry that is not complete is left out with a log line; the others of the list rotate,
// and the list is not asked for again.
TEST_F(PromoClient, IncompleteEntriesAreLeftOutAndTheRestIsKept) {
    json missing = entry("a", "img/a.png", "http://127.0.0.1:1/a.png");
    // The two broken entries differ in kind: this one lacks a field, while the next has the field
    // with a number in place of text. Both are reported as having no text for that key.
    missing.erase("link_ios");
    json notText = entry("c", "img/c.png", "http://127.0.0.1:1/c.png");
    notText["imgName"] = 5;
    const json good = entry("b", "img/b.png", "http://127.0.0.1:1/b.png");
    const struct {
        json msg;
        std::vector<std::string> logged;
        std::vector<std::string> kept;  // app names
    } cases[] = {
        {json::array({good, missing}), {"HTTP:GetAppList skipped entry 2 has no text \"link_ios\""}, {"b"}},
        {json::array({notText, 7, good}),
         {"HTTP:GetAppList skipped entry 1 has no text \"imgName\"", "HTTP:GetAppList skipped entry 2 is not an object"},
         {"b"}},
        {json::array({7}), {"HTTP:GetAppList skipped entry 1 is not an object", "Down file list is null!"}, {}},
    };
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg.dump());
        std::atomic<int> n{0};
        primary_.onPost([&](const Server::Hit&, httplib::Response& res) {
            ++n;
            reply(res, listReply(c.msg));
        });
        primary_.onGet([](const Server::Hit&, httplib::Response& res) { res.status = 404; });
        h().log().clearCaptured();
        http().GetAppList();
        ASSERT_TRUE(settle());
        EXPECT_EQ(n.load(), 1) << "a list with entries left out is no failure";
        EXPECT_EQ(countLines(h().log(), "retry 93"), 0);
        for (const std::string& line : c.logged) EXPECT_TRUE(h().log().contains(line)) << line;
        // The kept entries are compared in list order, after settle(), so that the reply has been
        // handled by then.
        std::vector<std::string> kept;
        for (const AppEntry& e : http()._appList) kept.push_back(e.appName);
        EXPECT_EQ(kept, c.kept);
    }
    EXPECT_EQ(h().errorReports(), 0);
}

TEST_F(PromoClient, WithoutEndpointOrSecretThePromotionIsOff) {
    // Each round blanks one of the two settings and leaves the other valid, so either one missing
    // is enough to switch the promotion off. The configured fallback does not stand in for an
    // empty primary.
    for (const json& settings : {json{{"promoSecret", ""}}, json{{"promoPrimary", ""}}}) {
        SCOPED_TRACE(settings.dump());
        launch(engine::Platform::Linux, "<server>", {}, settings);
        h().log().clearCaptured();
        http().GetAppList();
        http().addAppTimes();
        ASSERT_TRUE(settle());
        // Compares the whole log since the launch. Each call leaves its one line and nothing else,
        // so no request was begun and no retry was scheduled.
        EXPECT_EQ(h().log().captured(),
                  (std::vector<std::string>{
                      "HTTP:GetAppList promotion off: no promotion endpoint or signing secret configured",
                      "HTTP:addAppTimes promotion off: no promotion endpoint or signing secret configured"}));
    }
    EXPECT_EQ(primary_.hits().size() + fallback_.hits().size(), 0u);
}

} // namespace
