// A scenario file of the headless runner (--script), as Script::Parse reads it.

#include <string>

#include "FuzzSupport.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<app::Script> script = app::Script::Parse(std::string(fuzz::Text(data, size)), error);
    if (!script) {
        if (error.empty()) fuzz::Fail("a scenario was refused without a reason");
    } else {
        // The steps run in time order, each numbered as it was written.
        double last = 0;
        for (const app::ScriptStep& step : script->steps()) {
            if (step.at < last) fuzz::Fail("the steps are not in time order");
            if (step.number < 1 || static_cast<size_t>(step.number) > script->steps().size())
                fuzz::Fail("a step number is out of range: " + std::to_string(step.number));
            if (step.action.empty()) fuzz::Fail("a step without an action was taken");
            last = step.at;
        }
    }
    fuzz::EndInput();
    return 0;
}
