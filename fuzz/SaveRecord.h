#pragma once
// One save record read from any text, as the game reads "playerFile.json", "gamedata.json" and
// "selfdata.json" at start-up.

#include <string>

#include "FuzzSupport.h"
#include "game/SaveData.h"
#include "platform/json.h"

namespace fuzz {

// A text is read or refused with a reason; what was read writes back to a text that reads as
// the same record, member for member.
template <class Record>
int ReadSaveRecord(const uint8_t* data, size_t size) {
    Record record;
    std::string error;
    if (engine::Json::FromText(Text(data, size), record, &error)) {
        const std::string written = engine::Json::ToText(record);
        Record again;
        if (!engine::Json::FromText(written, again, &error))
            Fail("a record that was read writes a text that cannot be read (" + error + "): " + written);
        if (engine::Json::ToText(again) != written) Fail("a record does not read back as itself: " + written);
    } else if (error.empty()) {
        Fail("a text was refused without a reason");
    }
    EndInput();
    return 0;
}

}  // namespace fuzz
