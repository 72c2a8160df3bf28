#pragma once
// DeviceInfo: the device id and the game's package name that go into promotion requests.
// Both are class-level; nothing of the device is read.
#include <string>

class MyApp;

class DeviceInfo {
public:
    // "1234567890" on iPhone, iPad, macOS, Android and Windows; empty on every other platform.
    static std::string getDeviceId(MyApp& app);
    // On iOS the host's package name (empty, with a log line, when it gives none); elsewhere
    // the game's own constant.
    static std::string getPackageName(MyApp& app);

    static constexpr const char* PACKAGE_NAME = "com.morvessa.tilvane";
    static constexpr const char* DEVICE_ID = "1234567890";
};
