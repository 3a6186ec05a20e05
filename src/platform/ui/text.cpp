/*
 * Cuts label text into styled runs with a stack whose top is the style in force. Characters gather
 * in a buffer; an accepted tag first flushes it under the old style, then pushes or pops.
 * Text::runs supplies the base style and bypasses the parser when rich_text is off. With a base
 * that is not bold, "a<b>c</b>" gives "a" in the base style and "c" in bold.
 */
#include "platform/ui/text.h"

#include <cstdlib>

#include "platform/content/type_registry.h"

namespace pf::ui {

std::vector<TextRun> parse_rich_text(const std::string& text, const TextRun& base) {
    std::vector<TextRun> runs;
    std::vector<TextRun> stack{base};
    std::string current;
    auto flush = [&] {
        // Tags that touch each other leave nothing to flush, so no empty run is made.
        if (current.empty()) return;
        TextRun r = stack.back();
        r.text = std::move(current);
        current.clear();
        // Equal neighbours are joined: "a<b></b>c" comes back as the single run "ac".
        if (!runs.empty() && runs.back().color == r.color && runs.back().size == r.size &&
            runs.back().bold == r.bold)
            runs.back().text += r.text;
        else
            runs.push_back(std::move(r));
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                TextRun next = stack.back();
                if (tag == "b") {
                    next.bold = true;
                    flush();
                    stack.push_back(next);
                } else if (tag.rfind("color=", 0) == 0) {
                    glm::vec4 c;
                    if (read_hex_colour(tag.substr(6), c)) {
                        next.color = c;
                        flush();
                        stack.push_back(next);
                    } else {
                        handled = false;
                    }
                } else if (tag.rfind("size=", 0) == 0) {
                    char* end = nullptr;
                    long v = std::strtol(tag.c_str() + 5, &end, 10);
                    // The end check refuses "12px", an empty number parses as 0 and is refused
                    // too, and sizes 1 to 999 pass.
                    if (end && *end == 0 && v > 0 && v < 1000) {
                        next.size = int(v);
                        flush();
                        stack.push_back(next);
                    } else {
                        handled = false;
                    }
                } else if ((tag == "/b" || tag == "/color" || tag == "/size") && stack.size() > 1) {
                    // Any of the three closing tags ends the innermost style. The base entry stays
                    // on the stack, so a stray closing tag remains as text.
                    flush();
                    stack.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the '<' of a refused tag is copied here, so scanning resumes right behind it and "<
        // <b>" still finds the bold tag.
        current += text[i++];
    }
    flush();
    return runs;
}

std::vector<TextRun> Text::runs() const {
    TextRun base{"", color, font_size, bold};
    if (!rich_text) {
        base.text = text;
        return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{base};
    }
    return parse_rich_text(text, base);
}

namespace {
const EnumRegistrar<TextAlign> aligns({{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                                       {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                       {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
const ComponentRegistrar<Text> text_type("Text", [](TypeBuilder<Text>& t) {
    t.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::font_size)
        .field("bold", &Text::bold)
        .field("richText", &Text::rich_text)
        .field("alignment", &Text::alignment);
});
}  // namespace

}  // namespace pf::ui
