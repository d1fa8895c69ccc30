#pragma once
// The local stand-in of the crash reporter: every call is appended to crash.jsonl in the
// persistent data folder, with whether collection was on.

#include <memory>
#include <string>

#include "platform/json.h"
#include "platform/sdk_crash.h"

namespace sdk {

class SdkService;

class LocalCrashReporter final : public engine::CrashReporterSdk {
public:
    explicit LocalCrashReporter(SdkService& host) : host_(host) {}

    void SetCollectionEnabled(bool enabled) override;
    bool isCollectionEnabled() const override { return enabled_; }
    void Log(const std::string& message) override;
    void RecordException(const std::string& type, const std::string& message) override;
    void SetCustomKey(const std::string& key, const std::string& value) override;
    void SetUserId(const std::string& id) override;

private:
    void Record(const char* call, engine::Json::Value parameters);

    SdkService& host_;
    bool enabled_ = false;  // switched on at analytics start-up
};

}  // namespace sdk
