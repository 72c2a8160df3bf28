#pragma once
// HTTP: the game's client of the promotion server, and the rotation and overlay that follow
// a good list reply.
//
// One object per process: the promotion start creates it, registers it as "http" and never
// destroys it. The client signs its requests (MD5 of the request id followed by the secret),
// fetches the promotion list with its retries (moving once, for good, from the primary to the
// fallback endpoint), downloads pictures into the writable directory and reports clicks.
// The rotation picks the day's next entry of the list and shows its picture full-screen over
// the paused scene until the player says no. Every reply is outside input: anything
// malformed is a log line and a failure, never a crash. The secret is never logged.
//
// Lifetime: requests and the wait timer capture this object, which lives until the process
// ends. At shutdown the director (with its timers) goes first and unfinished requests are
// dropped unanswered, so the destructor touches neither.
#include "app/MyApp.h"

#include "engine/core/NodeRef.h"
#include "engine/core/Scheduler.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include "promotion/PromoReply.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class ImageDecodeJob;
}


class HTTP : public SharedObject {
public:
    static constexpr int REQ_DOWNLOADFILE = 1000;
    static constexpr int REQ_GETAPPLIST = 1001;
    static constexpr int REQ_ADDCLICKTIMES = 1002;
    static constexpr int REQ_RETRY_TIMES = 10;
    // Status codes of failure records.
    static constexpr int FAIL_NOT_COMPLETED = 10000;
    static constexpr int FAIL_NOT_200 = 10001;
    static constexpr int FAIL_NOT_JSON = 10002;

    // POST: runs once, with the terminal event and the result (the decoded reply, a JSON
    // object whatever its "ret", or a failure record {status false, statusCode, result null}).
    // GET: runs with every event of the request, unchanged; the result is null.
    using Callback = std::function<void(const engine::HttpEvent& event, const nlohmann::json& result)>;

    // Performs the daily reset of the rotation and sets _curAppName.
    explicit HTTP(MyApp& app);
    ~HTTP() override;

    // Whether the primary endpoint and the secret are configured; without them the client
    // sends nothing.
    bool isEnabled() const;
    // The signature of a request kind: MD5 of the id in decimal followed by the secret.
    std::string signature(int reqestId) const;

    // --- the server client ---
    // Sends one request: mode "POST" (form values) or any other (GET with the fields as an
    // escaped query). Fields must be a JSON object of texts and integers.
    void sendRequest(const std::string& mode, const std::string& url, const nlohmann::json& fields, Callback callback);
    // Turns one event of a request into the callback's argument (see Callback).
    void resolveHttpResult(const std::string& mode, const engine::HttpEvent& event, const Callback& callback);
    // Starts the list request with its retries; a good reply starts showPush.
    void GetAppList();
    // Downloads the picture at url into the writable directory under filename, then runs
    // callback; unsafe names are refused (nothing requested, no callback).
    void getFile(const std::string& url, const std::string& filename, std::function<void()> callback);
    // The download's event handler: retries non-200 replies while the shared bound allows,
    // writes bodies longer than 1024 bytes.
    void callback1(const std::string& url, const std::string& filename, const std::function<void()>& callback,
                   const engine::HttpEvent& event);
    // Sends the click report (no retry).
    void addAppTimes();

    // --- the rotation and the overlay ---
    // Chooses the next entry and shows its picture, downloading it first when missing.
    void showPush();
    // The local picture name of a server picture path ("img/ad01.png" -> "ad01_en.png"), or
    // empty (with a log line) when none can be derived.
    std::string getName(const std::string& filename) const;
    // Shows the overlay with the picture at path, decoded on a worker within bounds (a
    // picture refused is deleted). Waits frame by frame until the picture is decoded and the
    // scene is ready for it: no scene replacement, no engine pause (the wait's timer stands
    // still with the engine, so a paused game gets the overlay once play resumes) and no
    // screen switch, so the overlay always comes up over a finished screen.
    void createImg(const std::string& path);
    // Pause or resume a node and every node below it: the node first, then each child in order.
    static void pause(engine::Node& node);
    static void resume(engine::Node& node);
    // The overlay's reaction to a tap: true (picture, yes) opens the link, false (no) fades out.
    void RemoveLy(bool flag);
    // Removes the overlay and resumes the scene, the timers and the advertising.
    void removeCallback();

    // A file name that must not be written to: empty, ".", "..", or holding a slash, a
    // backslash or a NUL byte.
    static bool isUnsafeName(const std::string& name);
    // Outside text made fit for one log line: bounded in length, control bytes replaced.
    static std::string forLog(const std::string& text);

    std::string _url_post;  // the POST endpoint; moves to the fallback once, for good
    int _retryTimes = 0;    // shared by list retries, downloads and the rotation
    std::vector<AppEntry> _appList;
    std::string _curAppName;
    int _id = 0;                  // chosen entry, counted from 1
    engine::NodeRef _curShowImg;  // the overlay layer while it exists
    bool _answeredNo = false;     // no was given: the overlay is fading out
    std::optional<engine::TimerId> _handleWaitForReplace;
    std::unique_ptr<engine::ImageDecodeJob> _decoding;  // the picture being decoded

private:
    // One attempt of the list request (steps 2 onwards of the retry policy).
    void requestAppList();
    void onAppList(const nlohmann::json& result);
    void dailyReset();
    nlohmann::json fieldsFor(int reqestId) const;
    // Adds the picture and the buttons once the layer's fade has ended.
    void showOverlayContent(const std::shared_ptr<engine::Image>& picture);
    bool sceneReadyForOverlay();
    bool pictureDecoded() const;
    // The decoded picture, or null after deleting the file it was refused from.
    std::shared_ptr<engine::Image> takePicture(const std::string& path);
    const AppEntry* chosenEntry() const;

    MyApp& app_;
};
