#pragma once
// The crash reporter: collection is switched on at analytics start-up; log lines and caught
// exceptions can be attached to reports. Style: see sdk_mediation.h.

#include <memory>
#include <string>

namespace engine {

class CrashReporterSdk {
public:
    virtual ~CrashReporterSdk() = default;

    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual bool isCollectionEnabled() const = 0;
    virtual void Log(const std::string& message) = 0;
    // A caught exception: its type name and message.
    virtual void RecordException(const std::string& type, const std::string& message) = 0;
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    virtual void SetUserId(const std::string& id) = 0;
};

namespace Sdk {
CrashReporterSdk& CrashReporter();
void SetCrashReporter(std::shared_ptr<CrashReporterSdk> sdk);
}  // namespace Sdk

}  // namespace engine
