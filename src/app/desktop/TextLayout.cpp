/*
 * Splits text into measured lines and turns a text anchor into the fractions that place them in a
 * rectangle. The lines are pointers into the caller's string, so it must stay alive and unchanged
 * while they are in use. A caller multiplies the spare width or height by the fraction to get the
 * offset.
 */
#include "app/desktop/TextLayout.h"

#include <imgui.h>

namespace desktop {

std::vector<TextLine> WrapText(ImFont* font, float size, float wrapWidth, const std::string& text) {
    std::vector<TextLine> lines;
    if (!font || text.empty()) return lines;
    const float scale = size / font->FontSize;
    const char* p = text.data();
    const char* end = p + text.size();
    // With <= a text that ends in a newline keeps its last, empty line: "a\n" gives two lines, the
    // second of width 0.
    while (p <= end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
        // Break the paragraph [p, lineEnd) into lines of at most wrapWidth.
        const char* s = p;
        do {
            const char* e = lineEnd;
            if (wrapWidth > 0) {
                e = font->CalcWordWrapPositionA(scale, s, lineEnd, wrapWidth);
                if (e == s && s < lineEnd) ++e;  // one word wider than the line still shows
            }
            // Spaces at the break are left out of the width, or centred and right-aligned lines
            // would sit too far left.
            const char* trimmed = e;
            while (trimmed > s && trimmed[-1] == ' ') --trimmed;
            float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, trimmed).x;
            lines.push_back({s, trimmed, w});
            s = e;
            while (s < lineEnd && *s == ' ') ++s;
        } while (s < lineEnd);
        p = lineEnd + 1;
    }
    return lines;
}

float AlignX(engine::TextAnchor a) {
    switch (a) {
        case engine::TextAnchor::UpperLeft:
        case engine::TextAnchor::MiddleLeft:
        case engine::TextAnchor::LowerLeft:
            return 0.0f;
        case engine::TextAnchor::UpperRight:
        case engine::TextAnchor::MiddleRight:
        case engine::TextAnchor::LowerRight:
            return 1.0f;
        default:
            return 0.5f;
    }
}

float AlignY(engine::TextAnchor a) {
    switch (a) {
        case engine::TextAnchor::UpperLeft:
        case engine::TextAnchor::UpperCenter:
        case engine::TextAnchor::UpperRight:
            return 0.0f;
        case engine::TextAnchor::LowerLeft:
        case engine::TextAnchor::LowerCenter:
        case engine::TextAnchor::LowerRight:
            return 1.0f;
        default:
            return 0.5f;
    }
}

}  // namespace desktop
