#pragma once
// Hands a scene over to the next one as soon as it starts. The consent scene carries one until
// its own consent step takes over the hand-over.

#include <string>

#include "platform/object.h"

namespace content {

class SceneHandOff : public engine::Component {
public:
    std::string sceneName;  // the scene to load

    void Start() override;
};

}  // namespace content
