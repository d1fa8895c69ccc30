#pragma once
// A fresh world whose outside services follow a configuration the test sets, and a record of
// when (in real seconds of the world) each answer arrived.

#include <string>
#include <utility>
#include <vector>

#include "sdk/SdkService.h"
#include "support/TestWorld.h"

namespace testing_support {

class SdkTest : public WorldTest {
protected:
    sdk::SdkService& service() { return world->Service<sdk::SdkService>(); }

    // The defaults with round delays, changed by `edit`.
    template <class Edit>
    void Configure(Edit edit) {
        sdk::SdkConfig c = sdk::SdkConfig::Defaults();
        for (auto& [name, s] : c.services)
            for (auto& [delay, seconds] : s.delays) seconds = 0.5;
        edit(c);
        service().Configure(std::move(c));
    }
    void Configure() {
        Configure([](sdk::SdkConfig&) {});
    }

    // Notes an answer with the real time it came at.
    void Note(std::string what) { heard.emplace_back(std::move(what), world->realTime()); }
    // When the answer came; -1 when it did not.
    double When(const std::string& what) const {
        for (auto& [w, t] : heard)
            if (w == what) return t;
        return -1;
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (auto& h : heard) out.push_back(h.first);
        return out;
    }

    std::vector<std::pair<std::string, double>> heard;
};

}  // namespace testing_support
