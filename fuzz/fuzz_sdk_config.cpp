// data/sdk.json, the configuration of the local stand-ins of the outside services, and the
// remote-configuration values it holds read as the game reads them (numbers, whole numbers,
// true or false).

#include <string>

#include "FuzzSupport.h"
#include "platform/sdk_remoteconfig.h"
#include "sdk/SdkConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sdk::SdkConfig config = sdk::ParseConfig(fuzz::Text(data, size), "sdk.json");
    for (auto& [name, service] : config.services) {
        if (!(service.fill >= 0 && service.fill <= 1)) fuzz::Fail(name + ": a fill rate outside 0 .. 1 was kept");
        for (auto& [delayName, seconds] : service.delays)
            if (!(seconds >= 0)) fuzz::Fail(name + ": a negative or NaN delay was kept: " + delayName);
        for (auto& [key, text] : service.values) {
            engine::RemoteConfigValue value(text, engine::RemoteValueSource::Remote);
            (void)value.DoubleValue();
            (void)value.LongValue();
            (void)value.BooleanValue();
        }
    }
    fuzz::EndInput();
    return 0;
}
