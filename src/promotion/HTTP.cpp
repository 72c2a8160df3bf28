// HTTP: the promotion server client (requests, replies, retries, downloads, clicks).
// The rotation and the overlay are in HTTPRotation.cpp.
#include "promotion/HTTP.h"

#include "promotion/DeviceInfo.h"
#include "engine/platform/Encoding.h"
#include "engine/render/ImageDecodeJob.h"

#include <utility>

namespace {

using nlohmann::json;

constexpr std::size_t kLoggedBodyBytes = 512;  // the most of a body or headers that a log line shows
constexpr std::size_t kPictureThreshold = 1024;

// The replace handler puts U+FFFD in place of invalid UTF-8; the default strict handler would
// throw while a bad reply is being logged.
std::string dumpForLog(const json& j) {
    return HTTP::forLog(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Has no "ret" field, so isSuccess rejects it and callers treat a failed request like a refusing
// reply.
json failureRecord(int statusCode) {
    return json{{"status", false}, {"statusCode", statusCode}, {"result", nullptr}};
}

// The integer check comes before get, so a "ret" that is the text "0" or a fraction counts as
// failure instead of throwing or being converted.
bool isSuccess(const json& result) {
    if (!result.is_object()) return false;
    auto it = result.find("ret");
    return it != result.end() && it->is_number_integer() && it->get<long long>() == 0;
}

// A field's value as wire text: texts as they are, integers in decimal.
std::string fieldText(const json& v) {
    // Returned without JSON quotes; dump would send "abc" with its quotation marks as part of the
    // value.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return v.dump(-1, ' ', false, json::error_handler_t::replace);
}


} // namespace

// Outside text for one log line: at most kLoggedBodyBytes, line breaks and tabs as spaces and
// other control bytes as '?', so a reply can neither flood the log nor forge lines of its own.
std::string HTTP::forLog(const std::string& text) {
    // Cut before the loop, so a huge body costs no more than 512 bytes of work.
    std::string out = text.substr(0, kLoggedBodyBytes);
    for (char& c : out) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes;
        // the cast keeps UTF-8 text intact.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        else if (u < 0x20 || u == 0x7f) c = '?';
    }
    // The original size is appended: a body of 2000 bytes logs its first 512 and then "... (2000
    // bytes)".
    if (text.size() > kLoggedBodyBytes) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// _url_post is initialised from the parameter, not from app_, because members are set in
// declaration order and app_ comes last. dailyReset needs app_, so it runs in the body.
HTTP::HTTP(MyApp& app) : _url_post(app.settings().promoPrimary), app_(app) { dailyReset(); }
HTTP::~HTTP() = default;

bool HTTP::isEnabled() const {
    return !app_.settings().promoPrimary.empty() && !app_.settings().promoSecret.empty();
}

std::string HTTP::signature(int reqestId) const {
    return engine::md5Hex(std::to_string(reqestId) + app_.settings().promoSecret);
}

bool HTTP::isUnsafeName(const std::string& name) {
    // The explicit length 3 keeps the NUL byte in the search set; built from the bare literal, the
    // string would end before it.
    return name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos;
}

// The fields common to all three request kinds; getFile and addAppTimes add their own to the
// returned object.
json HTTP::fieldsFor(int reqestId) const {
    return json{{"reqestId", reqestId}, {"phonemodel", DeviceInfo::getDeviceId(app_)}, {"sig", signature(reqestId)}};
}

void HTTP::sendRequest(const std::string& mode, const std::string& url, const json& fields, Callback callback) {
    // The callback is dropped unrun here, so a caller waiting for it gets only the log line.
    if (!fields.is_object()) {
        app_.log().error("Http:sendRequest method parameter is not a table object");
        return;
    }
    if (mode == "POST") {
        engine::HttpClient::Form form;
        for (const auto& [name, value] : fields.items()) form.emplace_back(name, fieldText(value));
        app_.http().post(url, form, [this, cb = std::move(callback)](const engine::HttpEvent& ev) {
            resolveHttpResult("POST", ev, cb);
        });
        return;
    }
    // Each name and value escaped, so text from outside cannot change what the address does.
    std::string query;
    // The object iterates in name order and each pair ends in "&", the last one too:
    // "filename=a.png&phonemodel=1234567890&reqestId=1000&sig=...&".
    for (const auto& [name, value] : fields.items())
        query += engine::urlEscape(name) + "=" + engine::urlEscape(fieldText(value)) + "&";
    app_.http().get(url + "?" + query, [this, mode, cb = std::move(callback)](const engine::HttpEvent& ev) {
        resolveHttpResult(mode, ev, cb);
    });
}

void HTTP::resolveHttpResult(const std::string& mode, const engine::HttpEvent& event, const Callback& callback) {
    // GET events pass through unjudged, progress and failures included; callback1 sorts them out
    // for downloads.
    if (mode != "POST") {
        if (callback) callback(event, json());
        return;
    }
    // Dropping progress here is what keeps a POST callback to a single run, on the terminal event.
    if (event.name == "progress") return;
    auto fail = [&](int code) {
        if (callback) callback(event, failureRecord(code));
    };
    if (event.name != "completed") {
        app_.log().error("发起请求失败：" + std::to_string(event.errorCode) + "," + forLog(event.errorMessage));
        fail(FAIL_NOT_COMPLETED);
        return;
    }
    if (event.statusCode != 200) {
        app_.log().error("请求结束，但没有返回 200 响应代码，错误码为：" + std::to_string(event.statusCode));
        fail(FAIL_NOT_200);
        return;
    }
    ReplyFault fault = ReplyFault::None;
    // Only the shape is checked here. An object with a non-zero "ret" still goes to the callback,
    // which judges it with isSuccess.
    json reply = decodeReply(event.body, fault);
    if (fault != ReplyFault::None) {
        if (fault == ReplyFault::NotJson) app_.log().error(forLog(event.body));
        else if (fault == ReplyFault::NotObject)
            app_.log().error("HTTP:resolveHttpResult the reply is not a JSON object: " + forLog(event.body));
        else
            app_.log().error("HTTP:resolveHttpResult the reply nests deeper than " + std::to_string(kMaxReplyDepth) +
                             " levels: " + forLog(event.body));
        fail(FAIL_NOT_JSON);
        return;
    }
    if (callback) callback(event, reply);
}

void HTTP::GetAppList() {
    if (!isEnabled()) {
        app_.log().info("HTTP:GetAppList promotion off: no promotion endpoint or signing secret configured");
        return;
    }
    // Reset here and not in requestAppList, which onAppList calls for each retry: a reset there
    // would make the retries endless.
    _retryTimes = 0;
    requestAppList();
}

void HTTP::requestAppList() {
    app_.log().info("send GetAppList");
    sendRequest("POST", _url_post, fieldsFor(REQ_GETAPPLIST),
                [this](const engine::HttpEvent&, const json& result) { onAppList(result); });
}

// Takes both decoded replies and failure records; a record has no "msg", so it logs "null" and
// goes on to the retry.
void HTTP::onAppList(const json& result) {
    const auto msg = result.find("msg");
    app_.log().info(msg == result.end() ? std::string("null") : dumpForLog(*msg));
    if (isSuccess(result)) {
        std::string why;
        std::vector<std::string> skipped;
        if (auto list = parseAppList(result, why, skipped)) {
            // One incomplete entry does not cost the others: it is left out of the rotation.
            for (const std::string& reason : skipped) app_.log().error("HTTP:GetAppList skipped " + reason);
            _appList = std::move(*list);
            // Cleared before showPush, which counts its downloads on the same field; ten list
            // retries left in it would stop the first download.
            _retryTimes = 0;
            showPush();
            return;
        }
        app_.log().error("HTTP:GetAppList malformed app list: " + why);
    }
    app_.log().info("retry 93");
    // With a bound of 20 there are 21 attempts: the first, retries 1 to 10 on the starting
    // endpoint, and retries 11 to 20 on the fallback if one is configured. A malformed list uses
    // up attempts just as a failed request does.
    if (_retryTimes >= 2 * REQ_RETRY_TIMES) {
        app_.log().error("HTTP:GetAppList no app list after " + std::to_string(2 * REQ_RETRY_TIMES + 1) + " attempts");
        return;
    }
    // Counted before the endpoint is chosen, so the eleventh retry is the first to use the
    // fallback. Click reports follow, as they also post to _url_post.
    ++_retryTimes;
    // Past the tenth retry the fallback endpoint takes over for the rest of the process.
    if (_retryTimes > REQ_RETRY_TIMES && !app_.settings().promoFallback.empty())
        _url_post = app_.settings().promoFallback;
    requestAppList();
}

void HTTP::getFile(const std::string& url, const std::string& filename, std::function<void()> callback) {
    if (isUnsafeName(filename)) {
        app_.log().error("HTTP:getFile refused the file name \"" + forLog(filename) + "\"");
        return;
    }
    json fields = fieldsFor(REQ_DOWNLOADFILE);
    fields["filename"] = filename;
    sendRequest("GET", url, fields,
                [this, url, filename, cb = std::move(callback)](const engine::HttpEvent& ev, const json&) {
                    // The url, name and callback travel with the request so that callback1 can
                    // issue the same download again.
                    callback1(url, filename, cb, ev);
                });
}

void HTTP::callback1(const std::string& url, const std::string& filename, const std::function<void()>& callback,
                     const engine::HttpEvent& event) {
    if (event.name == "progress") {
        if (event.errorCode != 0)
            app_.log().error(std::to_string(event.errorCode) + " " + forLog(event.errorMessage));
        return;
    }
    // A transport failure ends the download: no retry and no callback, unlike a non-200 status
    // below.
    if (event.name != "completed") {
        app_.log().error("HTTP:getFile " + forLog(filename) + " failed: " + std::to_string(event.errorCode) + " " +
                         forLog(event.errorMessage));
        return;
    }
    if (event.statusCode != 200) {
        app_.log().error("HTTP:getFile status " + std::to_string(event.statusCode));
        app_.log().error(forLog(event.headers));
        // The count is shared with showPush, which raises it from 0 to 1 before its first
        // download; nine retries then fit under the bound of 10, making ten requests.
        if (_retryTimes >= REQ_RETRY_TIMES) {
            app_.log().error("HTTP:getFile gave up on " + forLog(filename));
            return;
        }
        ++_retryTimes;
        getFile(url, filename, callback);
        return;
    }
    if (event.length() > kPictureThreshold) {
        const std::string path = app_.files().writableDir() + filename;
        if (!app_.files().writeFile(path, event.body)) app_.log().error("HTTP:getFile cannot write " + forLog(path));
    } else if (event.length() < kPictureThreshold) {
        app_.log().info("HTTP:getFile short body (" + std::to_string(event.length()) + " bytes): " + forLog(event.body));
    }
    // Runs after a short body or a failed write too. showPush then finds the picture still missing
    // and asks again, until _retryTimes reaches its bound.
    if (callback) callback();
}

void HTTP::addAppTimes() {
    if (!isEnabled()) {
        app_.log().info("HTTP:addAppTimes promotion off: no promotion endpoint or signing secret configured");
        return;
    }
    json fields = fieldsFor(REQ_ADDCLICKTIMES);
    fields["appName"] = _curAppName;
    // Transport failures arrive here as failure records, so the log line shows their statusCode,
    // for example 10001 for a status other than 200.
    sendRequest("POST", _url_post, fields, [this](const engine::HttpEvent&, const json& result) {
        if (isSuccess(result)) app_.log().info("Add times success.");
        else app_.log().error(dumpForLog(result));
    });
}
