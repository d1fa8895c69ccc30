#pragma once
// A playing video's current frame, drawn over the whole screen: its colour, its title and its
// caption, and how far the clip has played.

#include "platform/audio.h"

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace desktop {

void DrawVideoFrame(ImDrawList& dl, const engine::VideoFrame& frame, const engine::VideoPlayer& player, ImFont* regular,
                    ImFont* bold, const ImVec2& screen);

}  // namespace desktop
