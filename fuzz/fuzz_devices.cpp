// data/devices.json: the device profiles read, and each of them (up to a few) put to use as a
// world would.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/World.h"
#include "platform/device.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    fuzz::DataCopy();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile(engine::Device::DevicesFilePath(), fuzz::Text(data, size));
    {
        engine::World world;
        std::vector<std::string> names = engine::Device::ProfileNames();
        if (names.size() > 4) names.resize(4);
        for (const std::string& name : names) {
            if (!engine::Device::UseProfile(name)) fuzz::Fail("a profile that was listed cannot be used: " + name);
            (void)engine::Device::operatingSystem();
            (void)engine::Device::batteryLevel();
            (void)engine::Device::internetReachability();
        }
        (void)engine::Device::UseProfile("no such profile");
        (void)engine::Device::profile();
    }
    fuzz::EndInput();
    return 0;
}
