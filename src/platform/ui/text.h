// A text label with a small rich-text subset: <color=#RRGGBB[AA]>…</color>, <size=N>…</size>,
// <b>…</b>. Widget; main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace pf::ui {

enum class TextAlign { UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4,
                       MiddleRight = 5, LowerLeft = 6, LowerCenter = 7, LowerRight = 8 };

struct TextRun {
    std::string text;
    glm::vec4 color{1};
    int size = 0;
    bool bold = false;
};

class Text : public Graphic {
public:
    Text() { raycast_target = false; }
    std::string text;
    int font_size = 32;
    bool bold = false;
    bool rich_text = true;
    TextAlign alignment = TextAlign::MiddleCenter;

    // The text cut into runs of one colour, size and weight. Unknown or broken tags stay as text.
    std::vector<TextRun> runs() const;
};

std::vector<TextRun> parse_rich_text(const std::string& text, const TextRun& base);

}  // namespace pf::ui
