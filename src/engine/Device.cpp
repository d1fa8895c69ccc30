// The device: this machine as read from the system, or a profile from data/devices.json.

#include <malloc.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "engine/Presentation.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

// Serves both as the name ThisMachine reports and as the entry ThisMachineQuietly looks for, so
// the two have to agree.
constexpr const char* kDesktopProfile = "desktop";
// What the engine's incremental collector is given per step by default.
constexpr uint64_t kIncrementalSliceNanoseconds = 3'000'000;

std::string Trim(std::string s) {
    // The parameter is unsigned char because std::isspace is undefined for negative char values.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() turns the reverse iterator into the position just after the last non-space character,
    // so only trailing space is erased. An all-space string is already empty by now.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// The first line of a small system file, trimmed; empty when it cannot be read.
std::string ReadLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return Trim(line);
}

int MemTotalMegabytes() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    std::string unit;
    // Reads rows as name, number and unit, and stops at the first row that does not fit. A row
    // "MemTotal: 16384000 kB" gives 16384000 / 1024 = 16000.
    while (in >> key >> kb >> unit)
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    return 0;
}

std::string OsReleaseName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 matches only at the start of the line, and 12 below is the length
        // of "PRETTY_NAME=".
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string v = line.substr(12);
        // Quotes are removed only as a pair; the size test keeps a lone quote from counting as
        // both ends.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

// Dedicated video memory when the driver reports it (0 otherwise: integrated and software
// renderers share system memory).
int VideoMemoryMegabytes() {
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the function returns 0. Otherwise the first card with a figure decides.
    for (auto& card : fs::directory_iterator("/sys/class/drm", ec)) {
        std::string v = ReadLine(card.path() / "device" / "mem_info_vram_total");
        // The driver's figure is in bytes: 8589934592 becomes 8192 MB.
        if (!v.empty()) return static_cast<int>(std::stoll(v) / (1024 * 1024));
    }
    return 0;
}

// Returns the charge of the first battery with a readable capacity as a fraction, so "85" becomes
// 0.85. -1 means that none was found, which keeps it apart from an empty battery at 0.
float BatteryFraction() {
    std::error_code ec;
    for (auto& supply : fs::directory_iterator("/sys/class/power_supply", ec)) {
        if (ReadLine(supply.path() / "type") != "Battery") continue;
        std::string capacity = ReadLine(supply.path() / "capacity");
        if (!capacity.empty()) return std::clamp(std::stoi(capacity) / 100.0f, 0.0f, 1.0f);
    }
    return -1.0f;
}

NetworkReachability NetworkState() {
    std::error_code ec;
    for (auto& iface : fs::directory_iterator("/sys/class/net", ec)) {
        // The loopback interface exists without any network, so it must not count as a connection.
        if (iface.path().filename() == "lo") continue;
        // Any other interface that is up is reported as a local area network; this function never
        // returns the carrier value, which has to come from a profile or a setter.
        if (ReadLine(iface.path() / "operstate") == "up") return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

std::optional<NetworkReachability> ParseReachability(std::string_view s) {
    // Compares against ToString, so the accepted spellings are exactly the ones it prints. A new
    // enum value has to be added to this list as well as to that switch.
    for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                   NetworkReachability::ReachableViaLocalAreaNetwork})
        if (ToString(r) == s) return r;
    return std::nullopt;
}

struct ProfileEntry {
    DeviceProfile profile;
    bool thisMachine = false;  // "desktop": read the machine, the entry fills what it cannot tell
};

// Reads every profile of the file; on failure `error` says why and nothing is returned.
std::optional<std::vector<ProfileEntry>> ReadProfiles(const std::string& path, std::string& error) {
    std::string readError;
    auto text = Files::ReadAllText(path, readError);
    if (!text) {
        error = readError.empty() ? "the file does not exist" : readError;
        return std::nullopt;
    }
    if (Json::NestingDepth(*text) > Json::kDeepestNesting) {
        error = "it is nested deeper than " + std::to_string(Json::kDeepestNesting);
        return std::nullopt;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        error = "it is not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("profiles") || !doc["profiles"].is_array()) {
        error = "it has no \"profiles\" array";
        return std::nullopt;
    }
    std::vector<ProfileEntry> out;
    size_t index = 0;
    for (auto& j : doc["profiles"]) {
        std::string where = "profiles[" + std::to_string(index++) + "]";
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            error = where + " has no name";
            return std::nullopt;
        }
        ProfileEntry e;
        DeviceProfile& p = e.profile;
        p.name = j["name"].get<std::string>();
        where = "profile '" + p.name + "'";
        auto readText = [&](const char* key, std::string& field) {
            if (!j.contains(key)) return true;
            if (!j[key].is_string()) {
                error = where + ": " + key + " is not a text";
                return false;
            }
            field = j[key].get<std::string>();
            return true;
        };
        auto readWhole = [&](const char* key, int& field) {
            if (!j.contains(key)) return true;
            if (!j[key].is_number_integer()) {
                error = where + ": " + key + " is not a whole number";
                return false;
            }
            field = j[key].get<int>();
            return true;
        };
        if (!readText("operatingSystem", p.operatingSystem) || !readText("deviceModel", p.deviceModel) ||
            !readText("graphicsDeviceName", p.graphicsDeviceName) ||
            !readWhole("systemMemorySize", p.systemMemorySize) ||
            !readWhole("graphicsMemorySize", p.graphicsMemorySize) || !readWhole("processorCount", p.processorCount))
            return std::nullopt;
        if (j.contains("batteryLevel")) {
            if (!j["batteryLevel"].is_number()) {
                error = where + ": batteryLevel is not a number";
                return std::nullopt;
            }
            p.batteryLevel = j["batteryLevel"].get<float>();
        }
        if (j.contains("internetReachability")) {
            auto r = j["internetReachability"].is_string()
                         ? ParseReachability(j["internetReachability"].get<std::string>())
                         : std::nullopt;
            if (!r) {
                error = where +
                        ": internetReachability is not one of NotReachable, "
                        "ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork";
                return std::nullopt;
            }
            p.internetReachability = *r;
        }
        if (j.contains("thisMachine") && !j["thisMachine"].is_boolean()) {
            error = where + ": thisMachine is not true or false";
            return std::nullopt;
        }
        e.thisMachine = j.value("thisMachine", false);
        out.push_back(std::move(e));
    }
    return out;
}

// The machine's own readings win, and the fallback fills just these three fields when they are 0
// or empty. With no video memory reported and 2048 in the entry, the result is 2048.
DeviceProfile MachineWithDefaults(const DeviceProfile& fallback) {
    DeviceProfile p = Device::ThisMachine();
    if (p.graphicsMemorySize == 0) p.graphicsMemorySize = fallback.graphicsMemorySize;
    if (p.deviceModel.empty()) p.deviceModel = fallback.deviceModel;
    if (p.graphicsDeviceName.empty()) p.graphicsDeviceName = fallback.graphicsDeviceName;
    return p;
}

// The named profile, or this machine (logged) when it cannot be had.
bool LoadProfile(std::string_view name, DeviceProfile& out) {
    std::string path = Device::DevicesFilePath();
    std::string error;
    auto profiles = ReadProfiles(path, error);
    if (!profiles) {
        Debug::LogError("Device profiles in " + path + " could not be read (" + error + "); using this machine");
        out = Device::ThisMachine();
        return false;
    }
    for (auto& e : *profiles) {
        // The first entry with the name wins if the file lists it twice.
        if (e.profile.name != name) continue;
        out = e.thisMachine ? MachineWithDefaults(e.profile) : e.profile;
        // MachineWithDefaults returns the name set by ThisMachine, so the name that was asked for
        // is put back.
        if (e.thisMachine) out.name = e.profile.name;
        Debug::Log("Device profile '" + out.name + "': " + out.operatingSystem + ", " +
                   std::to_string(out.systemMemorySize) + " MB");
        return true;
    }
    Debug::LogWarning("Device profile '" + std::string(name) + "' is not in " + path + "; using this machine");
    out = Device::ThisMachine();
    return false;
}
// This machine, with the "desktop" entry filling what it cannot tell; nothing is logged, as
// no profile was asked for.
DeviceProfile ThisMachineQuietly() {
    std::string error;
    // The entry needs both the flag and the desktop name. An unreadable file leaves error unused
    // and falls through to the plain machine reading.
    if (auto profiles = ReadProfiles(Device::DevicesFilePath(), error))
        for (auto& e : *profiles)
            if (e.thisMachine && e.profile.name == kDesktopProfile) return MachineWithDefaults(e.profile);
    return Device::ThisMachine();
}
}  // namespace

std::string_view ToString(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enum, for instance one made by a cast.
    return "NotReachable";
}

// ---- the service's profile ----

DeviceProfile& PresentationService::device() {
    if (!deviceChosen_) {
        // Set before loading, so a profile that cannot be loaded is not tried, or logged, again on
        // each later call.
        deviceChosen_ = true;
        if (wantedProfile_.empty())
            device_ = ThisMachineQuietly();
        else
            LoadProfile(wantedProfile_, device_);
    }
    return device_;
}

void PresentationService::SetDevice(DeviceProfile p) {
    // Marks the choice as made; otherwise the next device() call would load a profile over the one
    // given here.
    deviceChosen_ = true;
    device_ = std::move(p);
}

// ---- Device ----

std::string Device::operatingSystem() {
    return Presentation().device().operatingSystem;
}
int Device::systemMemorySize() {
    return Presentation().device().systemMemorySize;
}
int Device::graphicsMemorySize() {
    return Presentation().device().graphicsMemorySize;
}
float Device::batteryLevel() {
    return Presentation().device().batteryLevel;
}
std::string Device::deviceModel() {
    return Presentation().device().deviceModel;
}
std::string Device::graphicsDeviceName() {
    return Presentation().device().graphicsDeviceName;
}
int Device::processorCount() {
    return Presentation().device().processorCount;
}
NetworkReachability Device::internetReachability() {
    return Presentation().device().internetReachability;
}
const DeviceProfile& Device::profile() {
    return Presentation().device();
}

// Replaces the current profile even when the name is not found: the device is then this machine
// and the result is false.
bool Device::UseProfile(std::string_view name) {
    DeviceProfile p;
    bool found = LoadProfile(name, p);
    Presentation().SetDevice(std::move(p));
    return found;
}

void Device::SetProfile(DeviceProfile profile) {
    Presentation().SetDevice(std::move(profile));
}
void Device::SetInternetReachability(NetworkReachability r) {
    // Going through device() makes sure a profile has been chosen first, so later loading cannot
    // wipe out this change. SetBatteryLevel works the same way.
    Presentation().device().internetReachability = r;
}
void Device::SetBatteryLevel(float level) {
    Presentation().device().batteryLevel = level;
}

// Reads the system afresh on each call and ignores the service's chosen profile. A source that
// cannot be read gives an empty text, 0 or, for the battery, -1.
DeviceProfile Device::ThisMachine() {
    DeviceProfile p;
    p.name = kDesktopProfile;
    utsname u{};
    // The text is built as system, release, distribution if known, then machine type, as in "Linux
    // 6.1.0 Debian x86_64". If uname fails, the field keeps its default.
    if (uname(&u) == 0) {
        p.operatingSystem = std::string(u.sysname) + " " + u.release;
        std::string distro = OsReleaseName();
        if (!distro.empty()) p.operatingSystem += " " + distro;
        p.operatingSystem += std::string(" ") + u.machine;
    }
    p.systemMemorySize = MemTotalMegabytes();
    p.graphicsMemorySize = VideoMemoryMegabytes();
    p.batteryLevel = BatteryFraction();
    // hardware_concurrency may return 0 when the count is unknown, so at least one processor is
    // reported.
    p.processorCount = std::max(1u, std::thread::hardware_concurrency());
    p.deviceModel = ReadLine("/sys/devices/virtual/dmi/id/product_name");
    p.internetReachability = NetworkState();
    return p;
}

// Lists the names in file order, duplicates included. An unreadable file is logged and gives an
// empty list, the same result as an empty profiles array.
std::vector<std::string> Device::ProfileNames() {
    std::string error;
    std::string path = DevicesFilePath();
    auto profiles = ReadProfiles(path, error);
    std::vector<std::string> names;
    if (!profiles) {
        Debug::LogError("Device profiles in " + path + " could not be read (" + error + ")");
        return names;
    }
    for (auto& e : *profiles) names.push_back(e.profile.name);
    return names;
}

std::string Device::DevicesFilePath() {
    return Files::AuthoredDataDir() + "/devices.json";
}

// ---- garbage collector ----

void Device::SetGarbageCollectorMode(bool enabled) {
    auto& gc = Presentation().garbageCollector;
    gc.enabled = enabled;
    // Counts calls, not real changes: setting the same mode twice adds two.
    ++gc.modeChanges;
}
bool Device::garbageCollectorEnabled() {
    return Presentation().garbageCollector.enabled;
}
void Device::CollectGarbage(int generation) {
    auto& gc = Presentation().garbageCollector;
    // A negative generation stands for a full collection. Either way only a counter changes; no
    // memory is freed here.
    if (generation < 0)
        ++gc.fullCollections;
    else
        ++gc.generationCollections;
}
// The time slice is ignored and the result is always false, so a loop that waits for true would
// never end.
bool Device::CollectIncremental(uint64_t) {
    ++Presentation().garbageCollector.incrementalSteps;
    return false;
}
uint64_t Device::incrementalTimeSliceNanoseconds() {
    return kIncrementalSliceNanoseconds;
}
int64_t Device::usedHeapBytes() {
    // uordblks is the C library's count of bytes in allocated malloc blocks, so this figure comes
    // from the real process and not from the profile.
    return static_cast<int64_t>(mallinfo2().uordblks);
}
const Device::GarbageCollectorRecord& Device::garbageCollector() {
    return Presentation().garbageCollector;
}

}  // namespace engine
