#pragma once
// Breaking a text into lines that fit a width, and where each line goes in its rectangle, for
// the HUD and for the labels that stand in the world (both draw with the HUD's fonts).

#include <string>
#include <vector>

#include "platform/ui.h"

struct ImFont;

namespace desktop {

struct TextLine {
    const char* begin;
    const char* end;
    float width;  // at the size asked for
};

// The lines of `text` at `size` pixels; wrapWidth <= 0 breaks only at newlines.
std::vector<TextLine> WrapText(ImFont* font, float size, float wrapWidth, const std::string& text);

// 0, 0.5 or 1 across (left, centre, right) and down (top, middle, bottom).
float AlignX(engine::TextAnchor a);
float AlignY(engine::TextAnchor a);

}  // namespace desktop
