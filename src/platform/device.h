#pragma once
// What the game learns about the device it runs on: operating system, memory, battery, model,
// network. On the desktop these are this machine's; a world (or a test) can pick a device
// profile from data/devices.json instead, so the ad tiers of phones can be played here.
//
// Also the garbage-collector controls the game's memory pacing calls. There is no collector
// here: the calls are recorded and change nothing else.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct DeviceProfile {
    std::string name;             // "desktop", "phone-low", ...
    std::string operatingSystem;  // "Android OS 13 / API-33 (...)" on phones
    std::string deviceModel;
    std::string graphicsDeviceName;
    int systemMemorySize = 0;    // MB
    int graphicsMemorySize = 0;  // MB
    float batteryLevel = -1.0f;  // 0 ... 1; -1 when the device cannot tell
    int processorCount = 1;
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    bool operator==(const DeviceProfile&) const = default;
};

// "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
std::string_view ToString(NetworkReachability r);

namespace Device {
std::string operatingSystem();
int systemMemorySize();
int graphicsMemorySize();
float batteryLevel();
std::string deviceModel();
std::string graphicsDeviceName();
int processorCount();
NetworkReachability internetReachability();

// The profile in use. A world starts with WorldOptions::deviceProfile, or this machine when
// that is empty (the "desktop" entry of data/devices.json fills in what the machine cannot
// tell, such as graphics memory on a shared-memory GPU).
const DeviceProfile& profile();
// Uses the named profile of data/devices.json ("desktop" is this machine). When the name is
// missing or the file cannot be read, logs why, uses this machine and returns false.
bool UseProfile(std::string_view name);
// Uses the given profile as it is (tests).
void SetProfile(DeviceProfile profile);
// The network coming and going during a run.
void SetInternetReachability(NetworkReachability r);
void SetBatteryLevel(float level);

// This machine, read now: uname, /proc/meminfo, the battery and network in /sys.
DeviceProfile ThisMachine();
// The profile names in data/devices.json (empty when it cannot be read; logged).
std::vector<std::string> ProfileNames();
// devices.json in the authored data folder (Files::AuthoredDataDir()).
std::string DevicesFilePath();

// ---- garbage collector ----
void SetGarbageCollectorMode(bool enabled);
bool garbageCollectorEnabled();
// A full collection (generation -1) or of one generation.
void CollectGarbage(int generation = -1);
// One incremental step of at most `nanoseconds`; true when more work remains (never here).
bool CollectIncremental(uint64_t nanoseconds);
// The collector's configured time slice for incremental steps.
uint64_t incrementalTimeSliceNanoseconds();
// Bytes of heap in use by this process (what the memory pacing watches).
int64_t usedHeapBytes();

struct GarbageCollectorRecord {
    bool enabled = true;
    int modeChanges = 0;
    int fullCollections = 0;
    int generationCollections = 0;
    int incrementalSteps = 0;
};
const GarbageCollectorRecord& garbageCollector();
}  // namespace Device

}  // namespace engine
