#include "engine/Storage.h"

#include <filesystem>
#include <system_error>

#include "platform/log.h"

namespace engine {

void OpenStorage(const std::string& dataDir) {
    CloseStorage();
    if (dataDir.empty()) return;

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir, ec)) {
        Debug::LogError("The data folder " + dataDir + " could not be created (" +
                        (ec ? ec.message() : std::string("a file is in the way")) + "); nothing will be saved");
        return;
    }
    storage::BindDataFolder(dataDir);
    storage::OpenSettingsStore((std::filesystem::path(dataDir) / kSettingsFileName).string());
}

void CloseStorage() {
    storage::CloseSettingsStore();
    storage::UnbindDataFolder();
}

}  // namespace engine
