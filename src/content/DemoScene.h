#pragma once
// A small scene that shows the engine's pieces working together: a floor, a box that falls
// onto it and a walker that goes to a point.

namespace content {
inline constexpr const char* kDemoSceneName = "EngineDemo";
void BuildDemoScene();
}  // namespace content
