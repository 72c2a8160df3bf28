/*
 * Picks the identity texts for promotion requests by platform: fixed constants, except on iOS,
 * where the host supplies the package name.
 */
#include "promotion/DeviceInfo.h"

#include "app/MyApp.h"

std::string DeviceInfo::getDeviceId(MyApp& app) {
    switch (app.platform()) {
    case engine::Platform::IPhone:
    case engine::Platform::IPad:
    case engine::Platform::Mac:
    case engine::Platform::Android:
    case engine::Platform::Windows:
        return DEVICE_ID;
    case engine::Platform::Linux:
        break;
    }
    // Linux breaks out to here, as would a value outside the enumerators.
    return {};
}

std::string DeviceInfo::getPackageName(MyApp& app) {
    if (!app.isIos()) return PACKAGE_NAME;
    if (std::optional<std::string> name = app.host().getPackageName()) return *name;
    app.log().error("DeviceInfo:getPackageName the iOS host gave no package name");
    return {};
}
