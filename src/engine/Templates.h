#pragma once
// The registry of templates by name, one per world.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/World.h"

namespace engine {

class TemplateRegistry final : public EngineService {
public:
    Prefab Register(std::string name, TemplateBuilder build, bool active);
    Prefab Find(std::string_view name) const;
    size_t size() const { return templates_.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<const TemplateDef>> templates_;
};

}  // namespace engine
