// The device-tier settings document ("Device_Settings", fetched or the template's own text) and
// the low-end model list ("LowEndDevices"), read as the device settings read them. A document
// that was read writes back, with names and with numbers, to texts that read as itself.

#include <string>

#include "FuzzSupport.h"
#include "ads/AdsSettings.h"
#include "platform/json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    DeviceSettings read;
    std::string why;
    if (ReadDeviceSettings(text, read, why)) {
        const std::string numbers = engine::Json::ToText(read);
        DeviceSettings again, named;
        if (!ReadDeviceSettings(numbers, again, why)) fuzz::Fail("its own text does not read: " + why);
        if (engine::Json::ToText(again) != numbers) fuzz::Fail("its own text reads as another document");
        if (!ReadDeviceSettings(AdsSettings::SaveJson(read), named, why))
            fuzz::Fail("its export does not read: " + why);
        if (engine::Json::ToText(named) != numbers) fuzz::Fail("its export reads as another document");
    }
    LowEndDevicesRoot models;
    (void)engine::Json::FromText(text, models);
    fuzz::EndInput();
    return 0;
}
