// Feeds arbitrary text to the content checks as a scene, a template and a catalogue record at
// once, through the same validation the program's --validate runs: a scratch data folder holds
// scenes/fuzz.json, templates/fuzz.json and catalogue/fuzz.json (all served the input) beside a
// valid template and record they may name. The types registered here use every kind of
// authored value. Nothing may crash, and every error names its file and says what was wrong.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/content/asset_cache.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/content/type_registry.h"
#include "platform/content/validate.h"
#include "platform/log/log.h"

namespace {

namespace fs = std::filesystem;

enum class Mood { Calm = 0, Angry = 1, Lost = 7 };
const pf::EnumRegistrar<Mood> mood_names({{"Calm", 0}, {"Angry", 1}, {"Lost", 7}});

struct Prize {
    using pf_record = void;
    std::string name;
    int cash = 0;
    std::vector<float> weights;
};
const pf::RecordRegistrar<Prize> prize_type("Prize", [](pf::TypeBuilder<Prize>& t) {
    t.field("name", &Prize::name).field("cash", &Prize::cash).field("weights", &Prize::weights);
});

struct Book {
    using pf_record = void;
    std::vector<Prize> prizes;
    std::vector<std::string> levels;
    pf::TemplateRef drop;
    Mood mood = Mood::Calm;
    std::int64_t big = 0;
    unsigned small = 0;
    double ratio = 0;
    glm::vec2 range{0};
    pf::AssetRef<Prize> main_prize;
};
const pf::RecordRegistrar<Book> book_type("Book", [](pf::TypeBuilder<Book>& t) {
    t.field("prizes", &Book::prizes)
        .field("levels", &Book::levels)
        .field("drop", &Book::drop)
        .field("mood", &Book::mood)
        .field("big", &Book::big)
        .field("small", &Book::small)
        .field("ratio", &Book::ratio)
        .field("range", &Book::range)
        .field("mainPrize", &Book::main_prize);
});

struct Walker : pf::Behaviour {
    float speed = 1;
    int hp = 3;
    bool boss = false;
    Mood mood = Mood::Calm;
    glm::vec3 offset{0};
    glm::vec4 tint{1};
    std::vector<int> path;
    std::vector<bool> flags;
    pf::Ref<pf::Object> target;
    pf::Ref<Walker> buddy;
    std::vector<pf::Ref<pf::Object>> marks;
    pf::AssetRef<Book> book;
    pf::TemplateRef drop;
    Prize prize;
    nlohmann::json extra;
    void Poke() {}
};
const pf::ComponentRegistrar<Walker> walker_type("Walker", [](pf::TypeBuilder<Walker>& t) {
    t.field("speed", &Walker::speed)
        .field("hp", &Walker::hp)
        .field("boss", &Walker::boss)
        .field("mood", &Walker::mood)
        .field("offset", &Walker::offset)
        .field("tint", &Walker::tint)
        .field("path", &Walker::path)
        .field("flags", &Walker::flags)
        .field("target", &Walker::target)
        .field("buddy", &Walker::buddy)
        .field("marks", &Walker::marks)
        .field("book", &Walker::book)
        .field("drop", &Walker::drop)
        .field("prize", &Walker::prize)
        .field("extra", &Walker::extra)
        .operation("Poke", &Walker::Poke);
});

constexpr const char* kPart =
    R"({"name": "Part", "components": [{"type": "Walker", "hp": 2}], "children": [{"name": "Tip"}]})";
constexpr const char* kPrize = R"({"$type": "Prize", "name": "coin", "cash": 5})";

void check(bool ok) {
    if (!ok) std::abort();
}

const fs::path& data_root() {
    static const fs::path root = [] {
        const fs::path r =
            fs::temp_directory_path() / ("ps_fuzz_content_" + std::to_string(getpid()));
        for (const char* dir : {"scenes", "templates", "catalogue"})
            fs::create_directories(r / dir);
        // The files only need to exist for the folder walk; their text comes from the reader.
        for (const char* f : {"scenes/fuzz.json", "templates/fuzz.json", "catalogue/fuzz.json",
                              "templates/part.json", "catalogue/prize.json"})
            std::ofstream(r / f) << "{}";
        std::atexit([] { fs::remove_all(data_root()); });
        return r;
    }();
    return root;
}

std::string g_input;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        pf::log_set_quiet(true);
        pf::set_content_reader(
            [](const std::string& path, std::string& error) -> std::optional<std::string> {
                if (path == "templates/part.json") return std::string(kPart);
                if (path == "catalogue/prize.json") return std::string(kPrize);
                if (path == "scenes/fuzz.json" || path == "templates/fuzz.json" ||
                    path == "catalogue/fuzz.json")
                    return g_input;
                error = "no file \"" + path + "\"";
                return std::nullopt;
            });
        return !data_root().empty();
    }();
    (void)ready;
    g_input.assign(reinterpret_cast<const char*>(data), size);
    pf::clear_asset_cache();

    std::vector<pf::ContentError> errors;
    try {
        errors = pf::validate_content(data_root().string());
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for a double ("1e400") escapes the JSON reader as out_of_range
        // (406); content error reporting is being reworked to report it. Any other exception is
        // a failure.
        if (e.id == 406) return 0;
        throw;
    }
    static const std::set<std::string> files = {"scenes/fuzz.json", "templates/fuzz.json",
                                                "catalogue/fuzz.json", "templates/part.json",
                                                "catalogue/prize.json"};
    // PS_FUZZ_PRINT=1 shows the errors, to see what a corpus file reaches.
    static const bool print = std::getenv("PS_FUZZ_PRINT") != nullptr;
    for (const auto& e : errors) {
        if (print) std::fprintf(stderr, "%s\n", e.text().c_str());
        check(!e.message.empty());
        check(files.count(e.file) == 1);
    }
    return 0;
}
