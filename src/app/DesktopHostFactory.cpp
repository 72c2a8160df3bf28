/*
 * Builds a DesktopHost that borrows the log, which must outlive it.
 */
#include "app/DesktopHost.h"
#include "app/HostFactory.h"

std::unique_ptr<Host> makeHost(std::string name, engine::Log& log, std::string packageName) {
    return std::make_unique<DesktopHost>(std::move(name), log, std::move(packageName));
}
