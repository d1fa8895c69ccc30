/*
 * Turns each reporting call into one journal entry through Record, which adds the current
 * collection flag as a label and filters nothing, so calls made while collection is off are
 * written too.
 */
#include "sdk/LocalCrashReporter.h"

#include "sdk/SdkService.h"

namespace sdk {

using namespace engine;

void LocalCrashReporter::Record(const char* call, Json::Value parameters) {
    parameters["collectionEnabled"] = enabled_;
    host_.Record(kCrashJournal, service::kCrash, call, std::move(parameters));
}

void LocalCrashReporter::SetCollectionEnabled(bool enabled) {
    // The flag changes first, so the entry for this call carries the new value.
    enabled_ = enabled;
    Record("SetCollectionEnabled", Json::Value::object());
}

void LocalCrashReporter::Log(const std::string& message) {
    Record("Log", {{"message", message}});
}

void LocalCrashReporter::RecordException(const std::string& type, const std::string& message) {
    Record("RecordException", {{"type", type}, {"message", message}});
}

void LocalCrashReporter::SetCustomKey(const std::string& key, const std::string& value) {
    Record("SetCustomKey", {{"key", key}, {"value", value}});
}

void LocalCrashReporter::SetUserId(const std::string& id) {
    Record("SetUserId", {{"id", id}});
}

}  // namespace sdk
