// The promotion start, the daily rotation and the overlay, over launches of the real game
// that share one writable directory, against a promotion server on loopback.
#include "GameHarness.h"
#include "JpegFixtures.h"
#include "PromoTestServer.h"

#include "promotion/HTTP.h"
#include "promotion/PromotionStart.h"

#include "engine/core/Sprite.h"
#include "engine/input/Key.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <fstream>
#include <sstream>

namespace {

using namespace promo_test;
using nlohmann::json;

// The rotation cases put this name in the served list, where it must be passed over unless it is
// the only entry.
const std::string kGame = "com.morvessa.tilvane";

// Reads in binary so that pictures can be compared byte for byte. A file that cannot be opened
// gives an empty string and no failure, so a caller that needs content has to check the size or
// compare the result.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Text that does not parse is recorded as a failure but does not stop the test. The default date
// is returned then, because an empty optional must not be dereferenced.
engine::DateTime date(const std::string& text) {
    auto d = engine::parseDateTime(text);
    EXPECT_TRUE(d) << text;
    return d.value_or(engine::DateTime{});
}

// One server serves a whole test while the writable directory and the game come and go. A test
// prepares a directory with installed, sets the replies with serve or serveEntries, places
// pictures if they should be present, and then calls launch. Launches without a new installed or
// freshInstall between them share the store, which is how the counter and the stored date carry
// over.
class PromoOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ok());
        picture_ = readFile(std::string(TILVANE_SOURCE_DIR) + "/res/ui/promo_sample_en.png");
        // Bodies of 1024 bytes or fewer count as failed downloads in the cases below, so the
        // sample has to be larger to pass as a picture.
        ASSERT_GT(picture_.size(), 1024u);
        server_.onPost([this](const Server::Hit&, httplib::Response& res) {
            while (holdList_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The lock is taken only after the wait, so a test can still change the entries or the
            // picture reply while the list is held back.
            std::lock_guard lock(mutex_);
            reply(res, listReply(entries_));
        });
        server_.onGet([this](const Server::Hit&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // An empty getBody_ stands for the sample picture, so a test cannot use it to serve a
            // body of no bytes. Any status but 200 is sent without content.
            if (getStatus_ == 200) res.set_content(getBody_.empty() ? picture_ : getBody_, "image/png");
            else res.status = getStatus_;
        });
        freshInstall();
    }

    // A new writable directory: no store, no pictures.
    void freshInstall() {
        // The game has to end before the next line, where the assignment destroys the old TempDir
        // it was using.
        harness_.reset();
        data_ = std::make_unique<TempDir>();
        settings_ = writeSettings(data_->path(), server_.endpoint(), "");
    }
    // A writable directory whose game was launched once before.
    void installed() {
        freshInstall();
        engine::Log log;
        log.setEcho(false);
        // With firstPush already false the next launch counts as a later one and asks for the
        // list. The store is a temporary that is gone at the end of this statement, before a game
        // opens the same file.
        engine::KeyValueStore(data_->path() + "store.json", log).setBool("firstPush", false);
    }
    // The picture stem of an app: its name with '-' for '.' (the first dot ends a stem).
    static std::string stem(std::string name) {
        // "com.example.a" becomes "com-example-a", so its local picture is "com-example-a_en.png".
        // With the dots left in, the language suffix would land after "com".
        std::replace(name.begin(), name.end(), '.', '-');
        return name;
    }
    // An entry of the list, its picture "<stem>.png" on the server, stored locally as "<stem>_en.png".
    json app(const std::string& name) const {
        // The name uses the directory "img" and the link uses "pics", so a test can tell which of
        // the two a request was built from.
        return entry(name, "img/" + stem(name) + ".png", server_.base() + "/pics/" + stem(name) + ".png");
    }
    // The order of the names is the order of the rotation. The list is built before the lock is
    // taken, so the server waits only for the assignment.
    void serve(const std::vector<std::string>& apps) {
        json list = json::array();
        for (const auto& a : apps) list.push_back(app(a));
        std::lock_guard lock(mutex_);
        entries_ = list;
    }
    void serveEntries(json list) {
        std::lock_guard lock(mutex_);
        entries_ = std::move(list);
    }
    // The setting lasts until the next call, over later launches and new directories too. Status
    // 200 with no body brings the sample picture back.
    void servePictures(int status, std::string body = "") {
        std::lock_guard lock(mutex_);
        getStatus_ = status;
        getBody_ = std::move(body);
    }
    // The suffix is fixed to "_en", so this fits only launches whose language gives that suffix.
    // An existing file is replaced, and the stream closes at the end of the statement, so the file
    // is complete before the next launch.
    void placePicture(const std::string& app) {
        std::ofstream(data_->path() + stem(app) + "_en.png", std::ios::binary) << picture_;
    }

    // Starts the game on the current directory, so whatever the last launch stored there is read
    // again. The reference returned, like pointers taken from that game, must not be used after
    // the next launch. Calls with the default date all fall on the same day and therefore do not
    // reset the counter.
    GameHarness& launch(const std::string& when = "2024-01-10T09:30:00",
                        engine::Platform platform = engine::Platform::Linux,
                        engine::Language language = engine::Language::Other, bool headless = true) {
        harness_.reset();  // the previous launch ends first
        GameHarness::Config c;
        c.dataDir = data_->path();
        c.settingsFile = settings_;
        c.date = date(when);
        c.platform = platform;
        c.language = language;
        c.headless = headless;
        harness_ = std::make_unique<GameHarness>(c);
        return *harness_;
    }
    GameHarness& h() { return *harness_; }
    HTTP& http() { return h().app().get<HTTP>(MyApp::INSTANCE_HTTP); }
    // Null as long as no overlay has been made, which is earlier than the moment waitForOverlay
    // reports, since the buttons come after the fade.
    engine::Node* layer() { return http()._curShowImg.get(); }
    // The fallback -99 keeps a counter that was never stored apart from -1, the value a daily
    // reset leaves.
    std::int64_t curImgId() { return h().app().store().getInt("curImgId", -99); }

    // Steps until the overlay's buttons are there (the fade has ended).
    bool waitForOverlay() {
        return pumpUntil(h(), [&] { return h().find("promoYes") != nullptr; });
    }
    // The app whose overlay this launch shows, read from the link that yes opens; "" for none.
    std::string shownApp() {
        if (!waitForOverlay()) return "";
        const std::size_t before = h().app().services().openedUrls().size();
        h().press("promoYes");
        const auto& urls = h().app().services().openedUrls();
        if (urls.size() != before + 1) return "<no link>";
        const std::string prefix = "https://example.com/ios/";
        return urls.back().rfind(prefix, 0) == 0 ? urls.back().substr(prefix.size()) : urls.back();
    }
    // Adds one for each call where both host and operation match, the comparison counting as 0 or
    // 1.
    int hostCalls(const std::string& host, const std::string& op) {
        int n = 0;
        for (const HostCall& c : h().app().host().calls()) n += c.host == host && c.op == op;
        return n;
    }

    // A test that stops at a failed ASSERT may leave the list reply waiting. Its loop ends only
    // when this flag clears, so it is cleared here, before the members are destroyed.
    void TearDown() override { holdList_ = false; }

    // Members are destroyed in reverse order, so harness_, the last one, goes first and the game
    // ends while its directory and server still exist.
    Server server_;
    std::atomic<bool> holdList_{false};  // the list reply waits while set
    std::string picture_;
    // Guards entries_, getStatus_ and getBody_, which the test changes while the server's handlers
    // read them. picture_ needs no lock because SetUp fills it before the handlers are set and
    // nothing changes it later.
    std::mutex mutex_;
    json entries_ = json::array();
    int getStatus_ = 200;
    std::string getBody_;
    std::unique_ptr<TempDir> data_;
    std::string settings_;
    std::unique_ptr<GameHarness> harness_;
};

// The directory comes straight from SetUp without installed, so the first launch here really is
// the first.
TEST_F(PromoOverlay, FirstLaunchSendsNoRequestAndEveryLaterLaunchExactlyOne) {
    serve({"com.example.a"});
    placePicture("com.example.a");

    launch("2024-01-10T09:30:00");
    ASSERT_TRUE(settle(h()));
    h().step(1);
    EXPECT_EQ(server_.hits().size(), 0u);
    // The fallback is true, so a false result shows that the key was written.
    EXPECT_FALSE(h().app().store().getBool("firstPush", true));
    EXPECT_TRUE(h().app()._first);
    EXPECT_TRUE(h().log().contains("create http"));
    // The daily reset wrote the whole date-time record and started the counter afresh.
    const json stored = json::parse(h().app().store().getString("curDate", ""));
    // Here yday counts from 1, so 10 January is 10, where the C library's tm_yday would say 9. The
    // weekday 3 is a Wednesday.
    EXPECT_EQ(stored, (json{{"year", 2024}, {"month", 1}, {"day", 10}, {"hour", 9}, {"min", 30}, {"sec", 0},
                            {"wday", 3}, {"yday", 10}, {"isdst", false}}));
    // The counter is raised before an entry is picked, so -1 makes the next choice index 0.
    EXPECT_EQ(curImgId(), -1);

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::size_t before = server_.count("1001");
        // Same day as the first launch at a later hour, so the counter goes on. The list has a
        // single entry, which makes each further step come round to the same app.
        launch("2024-01-10T10:00:00");
        EXPECT_FALSE(h().app()._first);
        EXPECT_EQ(shownApp(), "com.example.a");
        // Waiting until the traffic has ended lets a second, unwanted request show up in the count
        // below.
        ASSERT_TRUE(settle(h()));
        h().step(1);
        EXPECT_EQ(server_.count("1001"), before + 1);
    }
    EXPECT_EQ(server_.count("1000"), 0u) << "a picture already present is not downloaded";
}

// The entry shown by each launch: the day's first launch shows the first entry that is not
// the game, every further launch that day the next one, round the list; the game is passed
// over once per choice.
TEST_F(PromoOverlay, RotationMovesOnePerLaunchAndStartsAfreshEachDay) {
    struct Case {
        const char* name;
        std::vector<std::string> list;
        std::vector<std::pair<const char*, const char*>> launches;  // date, app shown
    };
    const char* day1 = "2024-01-10T08:00:00";
    // The counter goes up by one per launch and its remainder by the list length picks the entry.
    // With three apps it runs 0, 1, 2, 3, and 3 modulo 3 is "a" again. With the game first, 0 is
    // the game and moves on to 1, "a"; then 2 is "b"; then 3 is the game again and moves on to 4,
    // "a". A list of only the game moves from 0 to 1, which is the game once more, and shows it. A
    // year later the day of the year is still 10, so no reset happens and "c" follows.
    const Case cases[] = {
        {"three apps",
         {"a", "b", "c"},
         {{day1, "a"}, {day1, "b"}, {day1, "c"}, {day1, "a"}, {"2024-01-11T08:00:00", "a"}, {"2024-01-11T09:00:00", "b"}}},
        {"the game first", {kGame.c_str(), "a", "b"}, {{day1, "a"}, {day1, "b"}, {day1, "a"}}},
        {"only the game", {kGame.c_str()}, {{day1, kGame.c_str()}, {day1, kGame.c_str()}}},
        {"the game and one app", {kGame.c_str(), "a"}, {{day1, "a"}, {day1, "a"}, {day1, "a"}}},
        {"the same day of the year a year later",
         {"a", "b", "c"},
         {{day1, "a"}, {day1, "b"}, {"2025-01-10T08:00:00", "c"}, {"2025-01-11T08:00:00", "a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own store, or it would start from the counter of the case before.
        installed();
        serve(c.list);
        for (const auto& a : c.list) placePicture(a);
        int n = 0;
        for (const auto& [when, expected] : c.launches) {
            SCOPED_TRACE(testing::Message() << "launch " << ++n << " on " << when);
            launch(when);
            EXPECT_EQ(shownApp(), expected);
        }
    }
    // The server outlives the cases, so this covers all their launches: with the pictures placed,
    // none was downloaded.
    EXPECT_EQ(server_.count("1000"), 0u);
}

// A stored counter near the 64-bit limit is clamped before it is counted on, not overflowed.
TEST_F(PromoOverlay, DamagedCounterFromTheStoreIsClamped) {
    installed();
    serve({"a", "b", "c"});
    for (const char* a : {"a", "b", "c"}) placePicture(a);
    launch();
    // This launch also stores the day. The second launch falls on the same day and so reads the
    // damaged counter instead of resetting it.
    EXPECT_EQ(shownApp(), "a");
    // The game must be closed before the store file is changed from outside, and the block below
    // closes that second store before the game opens the file again.
    harness_.reset();
    {
        engine::Log log;
        log.setEcho(false);
        engine::KeyValueStore(data_->path() + "store.json", log).setInt("curImgId", std::numeric_limits<std::int64_t>::max());
    }
    launch();
    EXPECT_EQ(shownApp(), "c") << "1,000,000,001 modulo 3 picks the third";
    // The stored value is cut to 1,000,000,000 and then raised by one. The counter is kept whole;
    // the remainder is used only to pick the entry.
    EXPECT_EQ(curImgId(), 1'000'000'001);
}

// Present or downloaded, the picture is shown and the counter ends on the entry.
TEST_F(PromoOverlay, MissingPictureIsDownloadedThenShownAsIfItHadBeenPresent) {
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "present" : "downloaded");
        installed();
        serve({"a", "b"});
        if (present) placePicture("a");
        // The server keeps its hits over both rounds, so only the difference belongs to this
        // launch.
        const std::size_t before = server_.count("1000");
        launch();
        EXPECT_EQ(shownApp(), "a");
        EXPECT_EQ(curImgId(), 0);
        EXPECT_EQ(server_.count("1000") - before, present ? 0u : 1u);
        EXPECT_EQ(readFile(data_->path() + "a_en.png"), picture_);
        if (!present) {
            const Server::Hit hit = server_.hitsOf("1000").back();
            // The path comes from the download link, while the name for the local file, suffix
            // included, travels as a parameter.
            EXPECT_EQ(hit.target.substr(0, hit.target.find('?')), "/pics/a.png");
            EXPECT_EQ(hit.param("filename"), "a_en.png");
        }
    }
}

// Downloads that never give a usable picture: where each kind of failure leaves the counter,
// and so which entry the next launch (with the picture there) shows.
TEST_F(PromoOverlay, FailedDownloadsLeaveTheCounterWhereTheNextLaunchResumes) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool refused;  // the picture link points where nothing listens
        std::size_t downloads;
        std::int64_t counter;
        const char* nextShown;
    };
    // A refused connection and a repeated 404 put the counter back to -1, so the next launch picks
    // index 0, "a", again. Bodies that are too short leave it at 0, so the next launch goes on to
    // index 1, "b". Exactly 1024 bytes is still too short. Each failure that reaches the server is
    // tried ten times.
    const Case cases[] = {
        {"failed without completing", 200, "", true, 0, -1, "a"},
        {"status 404 every time", 404, "", false, 10, -1, "a"},
        {"short bodies", 200, std::string(1000, 's'), false, 10, 0, "b"},
        {"bodies of exactly 1024 bytes", 200, std::string(1024, 's'), false, 10, 0, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installed();
        json a = app("a");
        // Only "a" gets the dead link. The picture of "b" could be fetched, so a count of 0 also
        // shows that a failed entry does not lead on to the next one in the same launch.
        if (c.refused) a["downFileLink"] = refusedAddress() + "/pics/a.png";
        serveEntries(json::array({a, app("b")}));
        servePictures(c.status, c.body);
        const std::size_t before = server_.count("1000");
        launch();
        ASSERT_TRUE(settle(h()));
        h().step(1);
        EXPECT_FALSE(overlayShown(h().app()));
        EXPECT_EQ(server_.count("1000") - before, c.downloads);
        EXPECT_EQ(curImgId(), c.counter);
        // A failed download must not leave the game paused or its advertising hidden, since there
        // is no overlay whose answer could undo that.
        EXPECT_FALSE(h().app().director().runningScene()->isPaused());
        EXPECT_EQ(hostCalls("AppController", "hideAds"), 0);

        // Both pictures are placed because the server still gives the failing reply. The next
        // launch then depends on the counter alone.
        placePicture("a");
        placePicture("b");
        launch();
        EXPECT_EQ(shownApp(), c.nextShown);
    }
}

TEST_F(PromoOverlay, RefusedPictureNamesShowNothingAndTheCounterStaysAdvanced) {
    // The names break the expected form of one directory, a slash, a stem and an extension in
    // different ways: a further directory, a backslash in the file name, no slash, no extension,
    // and a first dot that lies before the slash.
    for (const std::string imgName : {"img/sub/a.png", "img/sub\\a.png", "noslash.png", "img/noext", "a.b/c.png"}) {
        SCOPED_TRACE(imgName);
        installed();
        json a = app("a");
        a["imgName"] = imgName;
        serveEntries(json::array({a, app("b")}));
        const std::size_t before = server_.hits().size();
        launch();
        ASSERT_TRUE(settle(h()));
        h().step(1);
        EXPECT_FALSE(overlayShown(h().app()));
        EXPECT_EQ(server_.hits().size() - before, 1u) << "the list request alone";
        // The counter stays on the refused entry, so the next launch moves on to "b" and one bad
        // name cannot hold up the rotation.
        EXPECT_EQ(curImgId(), 0);
        // Some names get no local name at all and others are turned down later, in showPush.
        // Either message will do.
        EXPECT_TRUE(h().log().contains("HTTP:getName no local name") ||
                    h().log().contains("HTTP:showPush refused the picture name"));
    }
}

TEST_F(PromoOverlay, LocalPictureNameTakesTheLanguageSuffix) {
    struct Case {
        const char* imgName;
        engine::Language language;
        const char* local;
    };
    // The suffix goes in before the first dot of the file name, so "ad01.tar.gz" becomes
    // "ad01_en.tar.gz". A slash at the very start does not count as the end of a directory, so
    // "/ad01.png" gives nothing while "/pics/ad01.png" works. An empty result means there is no
    // usable name.
    const Case cases[] = {
        {"img/ad01.png", engine::Language::Other, "ad01_en.png"},
        {"img/ad01.png", engine::Language::Chinese, "ad01_cn.png"},
        {"/pics/ad01.png", engine::Language::Other, "ad01_en.png"},
        {"img/ad01.tar.gz", engine::Language::Other, "ad01_en.tar.gz"},
        {"/ad01.png", engine::Language::Other, ""},
        {"ad01.png", engine::Language::Other, ""},
        {"img/ad01", engine::Language::Other, ""},
        {"", engine::Language::Other, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imgName);
        launch("2024-01-10T08:00:00", engine::Platform::Linux, c.language);
        EXPECT_EQ(http().getName(c.imgName), c.local);
    }
}

TEST_F(PromoOverlay, OverlayPausesEverythingYesOpensTheLinkNoRemovesItHalfASecondLater) {
    struct Case {
        engine::Platform platform;
        const char* host;
        std::string link;
    };
    // The platform decides both the host class that gets the advertising calls and which of the
    // entry's two links is opened.
    const Case cases[] = {{engine::Platform::Linux, "AppController", "https://example.com/ios/a"},
                          {engine::Platform::Android, "BridgeJNI", "https://example.com/android/a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        installed();
        serve({"a"});
        placePicture("a");
        launch("2024-01-10T08:00:00", c.platform);
        ASSERT_TRUE(waitForOverlay());
        engine::Scene* scene = h().app().director().runningScene();

        // The layer and its content.
        engine::Node* l = layer();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->parent(), scene);
        EXPECT_EQ(l->zOrder(), 1000000);
        EXPECT_EQ(l->tag(), 0);
        EXPECT_EQ(l->opacity(), 180);
        EXPECT_EQ(l->color(), (engine::Color3{0, 0, 0}));
        EXPECT_EQ(l->size().width, h().app().canvasSize().width);
        EXPECT_EQ(l->size().height, h().app().canvasSize().height);
        // The order is picture, No, Yes, and the index lookups below rely on it.
        ASSERT_EQ(l->children().size(), 3u);
        auto* picture = dynamic_cast<engine::Sprite*>(l->children()[0].get());
        ASSERT_NE(picture, nullptr);
        const engine::Size canvas = h().app().canvasSize();
        const engine::Vec2 centre{canvas.width / 2, canvas.height / 2};
        const engine::Vec2 pc = picture->convertToWorldSpace({picture->size().width / 2, picture->size().height / 2});
        EXPECT_NEAR(pc.x, centre.x, 0.01);
        EXPECT_NEAR(pc.y, centre.y, 0.01);
        EXPECT_EQ(picture->size().width, 520);
        EXPECT_EQ(picture->size().height, 760);
        // The buttons sit this far, about 46.67, inside the edges of the 520 by 760 picture, whose
        // half sizes are 260 and 380. On a canvas 640 wide the centre is 320, so No is at 320 -
        // 260 + 46.67 = 106.67 and Yes at 533.33.
        const double inset = 140.0 / 3.0;
        const std::pair<const char*, double> buttons[] = {{"promoNo", centre.x - 260 + inset},
                                                          {"promoYes", centre.x + 260 - inset}};
        for (std::size_t i = 0; i < 2; ++i) {
            auto* b = dynamic_cast<engine::Button*>(l->children()[i + 1].get());
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->name(), buttons[i].first);
            EXPECT_EQ(b->scaleX(), 0.5f);
            EXPECT_NEAR(b->position().x, buttons[i].second, 0.001);
            EXPECT_NEAR(b->position().y, centre.y - 380 + inset, 0.001);
        }

        // Everything beneath is paused, so are the game's timers, and the advertising is hidden.
        EXPECT_TRUE(h().app().director().scheduler().isPaused());
        // Walks the whole tree below the scene. It returns at the overlay before looking at its
        // children, because the overlay has to stay live to take the answer.
        std::function<void(engine::Node&)> allPaused = [&](engine::Node& n) {
            if (&n == l) return;
            EXPECT_TRUE(n.isPaused()) << n.name();
            for (const auto& child : n.children()) allPaused(*child);
        };
        allPaused(*scene);
        EXPECT_FALSE(l->isPaused());
        EXPECT_EQ(hostCalls(c.host, "hideAds"), 1);
        EXPECT_EQ(h().app().host().calls().size(), 1u) << "no other host call";

        // The dimmed area takes the touch and does nothing.
        const std::size_t sounds = h().app().audio().effectsPlayed().size();
        const std::string screen = h().ui().currentUIName;
        // This point lies outside the picture and both buttons. An unchanged sound count and
        // screen show that the touch did not reach the menu beneath.
        h().tap({5, 5});
        h().step(0.5);
        EXPECT_EQ(h().app().audio().effectsPlayed().size(), sounds);
        EXPECT_EQ(h().ui().currentUIName, screen);
        EXPECT_TRUE(h().app().services().openedUrls().empty());

        // Yes and the picture open the link; the overlay and the pause stay.
        ASSERT_TRUE(h().press("promoYes"));
        // The centre is picture only, clear of both buttons, so this is a second way to the same
        // link and makes two openings in all.
        h().tap(centre);
        h().step(1);
        EXPECT_EQ(h().app().services().openedUrls(), (std::vector<std::string>{c.link, c.link}));
        EXPECT_TRUE(overlayShown(h().app()));
        EXPECT_TRUE(scene->isPaused());
        EXPECT_EQ(hostCalls(c.host, "showAds"), 0);

        // No fades out and removes it after 0.5 s; everything goes on.
        ASSERT_TRUE(h().press("promoNo"));
        // The two steps stand on either side of the half second: at 0.45 the layer is fading but
        // the pause holds, at 0.55 both are gone.
        h().step(0.45);
        EXPECT_TRUE(overlayShown(h().app()));
        EXPECT_LT(l->opacity(), 180);
        EXPECT_TRUE(scene->isPaused());
        h().step(0.1);
        EXPECT_FALSE(overlayShown(h().app()));
        EXPECT_EQ(scene->getChildByTag(0), nullptr);
        EXPECT_FALSE(scene->isPaused());
        EXPECT_FALSE(h().app().director().scheduler().isPaused());
        std::function<void(engine::Node&)> noneLeftPaused = [&](engine::Node& n) {
            EXPECT_FALSE(n.isPaused()) << n.name();
            for (const auto& child : n.children()) noneLeftPaused(*child);
        };
        noneLeftPaused(*scene);
        EXPECT_EQ(hostCalls(c.host, "showAds"), 1);
        EXPECT_EQ(h().app().services().openedUrls().size(), 2u);
        EXPECT_EQ(h().errorReports(), 0);
    }
}

TEST_F(PromoOverlay, ListReplyDuringSceneReplacementShowsOnTheFirstFrameAfterIt) {
    installed();
    serve({"a"});
    placePicture("a");
    launch();
    // Set before any frame is stepped, so the reply cannot be handled ahead of the replacement.
    h().app().director().setReplacingScene(true);
    ASSERT_TRUE(pumpUntil(h(), [&] { return http()._handleWaitForReplace.has_value(); }));
    h().step(1);
    EXPECT_FALSE(overlayShown(h().app()));
    EXPECT_FALSE(h().app().director().runningScene()->isPaused());
    EXPECT_TRUE(h().app().director().scheduler().isScheduled(*http()._handleWaitForReplace));

    h().app().director().setReplacingScene(false);
    // The id is copied now because the optional is emptied when the overlay comes, and the test
    // still has to see that the timer itself was removed.
    const engine::TimerId wait = *http()._handleWaitForReplace;
    h().frame();
    EXPECT_TRUE(overlayShown(h().app()));
    EXPECT_TRUE(h().app().director().runningScene()->isPaused());
    EXPECT_FALSE(http()._handleWaitForReplace.has_value());
    EXPECT_FALSE(h().app().director().scheduler().isScheduled(wait));
    EXPECT_EQ(shownApp(), "a");
}

// A file under the picture's name that is no picture: deleted, nothing shown or paused.
TEST_F(PromoOverlay, PictureFileThatIsNoImageIsDeletedAndNothingShown) {
    installed();
    serve({"a"});
    // At 4000 bytes the file is long enough not to fail on size, so it is the content that gets it
    // refused.
    std::ofstream(data_->path() + "a_en.png", std::ios::binary) << std::string(4000, 'x');
    launch();
    ASSERT_TRUE(settle(h()));
    h().step(1);
    EXPECT_FALSE(overlayShown(h().app()));
    EXPECT_FALSE(std::filesystem::exists(data_->path() + "a_en.png"));
    EXPECT_TRUE(h().log().contains("is not a picture (neither PNG nor JPEG); deleted, no overlay"));
    EXPECT_FALSE(h().app().director().runningScene()->isPaused());
    EXPECT_FALSE(h().app().director().scheduler().isPaused());
    EXPECT_TRUE(h().app().host().calls().empty());
}

TEST_F(PromoOverlay, WithoutARunningSceneNothingIsPausedOrCalled) {
    GameHarness::Config c;
    c.settingsFile = settings_;
    // Without a run there is no running scene, the case both calls below have to survive.
    c.run = false;
    GameHarness bare(c);
    HTTP client(bare.app());
    const std::string path = data_->path() + "a_en.png";
    // A good picture is in place, so the missing scene is the only reason for createImg to stop.
    placePicture("a");
    client.createImg(path);
    client._curShowImg = nullptr;
    client.removeCallback();
    EXPECT_TRUE(bare.log().contains("[error] HTTP:createImg running scene is nil!"));
    EXPECT_TRUE(bare.log().contains("[error] HTTP:gotoLink running scene is nil!"));
    EXPECT_FALSE(bare.app().director().scheduler().isPaused());
    EXPECT_TRUE(bare.app().host().calls().empty());
}

// A reply that arrives while the pause panel is open holds the overlay until play resumes:
// nothing ever takes the touches with nothing to press, and continue still works.
TEST_F(PromoOverlay, OverlayDueWhileThePauseIsOnComesOnceTheGameResumes) {
    installed();
    serve({"a"});
    placePicture("a");
    // Held back before the launch, so the reply cannot come before the pause panel is open.
    holdList_ = true;
    launch();
    h().ui().replaceLayer(UIManager::uiName::UI_GAME);
    h().step(1);
    ASSERT_TRUE(h().press("Icon_Pause01"));
    ASSERT_TRUE(h().app().director().isPaused());
    holdList_ = false;
    ASSERT_TRUE(settle(h()));
    h().step(2);
    EXPECT_FALSE(overlayShown(h().app()));
    // The reply has arrived and waits on the same timer handle that a scene replacement uses.
    EXPECT_TRUE(http()._handleWaitForReplace.has_value());

    ASSERT_TRUE(h().press("Icon_PaStart01")) << "continue is reachable";
    EXPECT_FALSE(h().app().director().isPaused());
    EXPECT_EQ(shownApp(), "a");
    ASSERT_TRUE(h().press("promoNo"));
    h().step(0.6);
    EXPECT_FALSE(overlayShown(h().app()));
    EXPECT_FALSE(h().app().director().scheduler().isPaused());
}

// A reply during the main menu's first entry waits for the menu to be complete.
TEST_F(PromoOverlay, OverlayComesUpOverAFinishedScreen) {
    installed();
    serve({"a"});
    placePicture("a");
    launch();
    ASSERT_TRUE(h().ui().isSwitching()) << "the menu's entry is playing";
    // The condition is tested again and again while stepping, so the inner check catches the
    // overlay as soon as its layer exists, not only after the fade.
    ASSERT_TRUE(pumpUntil(h(), [&] {
        if (layer()) {
            EXPECT_FALSE(h().ui().isSwitching()) << "the overlay came during the switch";
        }
        return layer() != nullptr;
    }));
    engine::Node* start = h().find("Icon_Start01");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(start->opacity(), 255);
}

// Pictures of any size are fitted inside the canvas, proportions kept, with both buttons on
// it; Back answers no.
TEST_F(PromoOverlay, PictureLargerThanTheCanvasIsFittedAndBackAnswersNo) {
    // The scale is the smaller of canvas width over picture width and canvas height over picture
    // height, and never above 1. On the 640 by 1136 canvas, 1000x900 gives 640 / 1000 = 0.64,
    // 300x2272 gives 1136 / 2272 = 0.5 and 2000x2000 gives 0.32. 520x760 already fits and is not
    // enlarged.
    const struct {
        int w, h;
        float scale;
    } cases[] = {{520, 760, 1.0f}, {1000, 900, 0.64f}, {300, 2272, 0.5f}, {2000, 2000, 0.32f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        installed();
        serve({"a"});
        ASSERT_TRUE(engine::Image::blank(c.w, c.h)->savePng(data_->path() + "a_en.png"));
        launch();
        ASSERT_TRUE(waitForOverlay());
        const engine::Size canvas = h().app().canvasSize();
        auto* picture = dynamic_cast<engine::Sprite*>(layer()->children()[0].get());
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(picture->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(picture->scaleY(), c.scale);
        for (const char* name : {"promoNo", "promoYes"}) {
            engine::Node* b = h().find(name);
            ASSERT_NE(b, nullptr) << name;
            // Opposite corners in world space take in the button's own scale and that of its
            // parents, so the whole button is checked, not just its position.
            const engine::Vec2 low = b->convertToWorldSpace({0, 0});
            const engine::Vec2 high = b->convertToWorldSpace({b->size().width, b->size().height});
            EXPECT_GE(low.x, 0) << name;
            EXPECT_GE(low.y, 0) << name;
            EXPECT_LE(high.x, canvas.width) << name;
            EXPECT_LE(high.y, canvas.height) << name;
        }
        h().app().key({engine::Key::Back, false});
        h().step(0.6);
        EXPECT_FALSE(overlayShown(h().app()));
        EXPECT_FALSE(h().app().director().runningScene()->isPaused());
        EXPECT_EQ(hostCalls("AppController", "showAds"), 1) << "one no, however often it is given";
    }
}

// In a window the frames never wait for the decoder: the overlay comes once a frame finds the
// picture decoded.
TEST_F(PromoOverlay, InAWindowTheOverlayComesWhenAFrameFindsThePictureDecoded) {
    installed();
    serve({"a"});
    // The file holds a JPEG under a .png name, which works because the kind of picture is told
    // from its content.
    std::ofstream(data_->path() + "a_en.png", std::ios::binary) << jpegtest::encode(1200, 1600, true);
    launch("2024-01-10T09:30:00", engine::Platform::Linux, engine::Language::Other, false);
    ASSERT_TRUE(waitForOverlay());
    auto* picture = dynamic_cast<engine::Sprite*>(layer()->children()[0].get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size().width, 1200);
    // The width is the tighter side: 640 / 1200 is about 0.53, while 1136 / 1600 would allow 0.71.
    // The sprite's size stays the unscaled 1200.
    EXPECT_FLOAT_EQ(picture->scaleX(), 640.0f / 1200);
}

// A progressive JPEG that repeats its scans, made here: refused by its scan count, deleted,
// and the game goes on without an overlay.
TEST_F(PromoOverlay, PictureThatCostsTooMuchToDecodeIsRefusedAndDeleted) {
    installed();
    serve({"a"});
    // The picture is only 128 by 128, so its dimensions give no reason to refuse it; the 2000
    // repeats do.
    std::ofstream(data_->path() + "a_en.png", std::ios::binary) << jpegtest::withRepeatedFirstScan(128, 128, 2000);
    launch();
    ASSERT_TRUE(settle(h()));
    h().step(1);
    EXPECT_FALSE(overlayShown(h().app()));
    EXPECT_FALSE(std::filesystem::exists(data_->path() + "a_en.png"));
    EXPECT_TRUE(h().log().contains("is not a picture (more scans than allowed); deleted, no overlay"));
    EXPECT_FALSE(h().app().director().scheduler().isPaused());
}

} // namespace
