// Reads fields of animation assets from parsed JSON and records what was wrong where (JSON
// pointers). Used by the clip, controller and cut-scene readers; one reader per load, one thread.
#pragma once

#include <glm/vec3.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/load_error.h"

namespace pf::anim {

class JsonReader {
public:
    using json = nlohmann::json;

    explicit JsonReader(std::string_view file) : file_(file) {}

    void error(const std::string& path, std::string message);
    bool ok() const { return errors_.empty(); }
    std::vector<LoadError> take_errors() { return std::move(errors_); }

    static std::string child(const std::string& path, std::string_view key);
    static std::string child(const std::string& path, std::size_t index);

    // False (and an error) when `v` is not an object.
    bool object(const json& v, const std::string& path, const char* what);
    // Every key not listed is an error, so misspelt fields never pass silently.
    void only_keys(const json& obj, const std::string& path,
                   std::initializer_list<const char*> allowed);

    // Field readers: absent and not required gives nullopt without an error.
    std::optional<float> number(const json& obj, const std::string& path, const char* key,
                                bool required, float lo, float hi);
    std::optional<bool> boolean(const json& obj, const std::string& path, const char* key,
                                bool required);
    std::optional<std::string> text(const json& obj, const std::string& path, const char* key,
                                    bool required, bool allow_empty = false);
    // Three numbers [x, y, z].
    std::optional<glm::vec3> vec3(const json& v, const std::string& path);
    // An array field; nullopt (with an error when required or of the wrong type) otherwise.
    const json* array(const json& obj, const std::string& path, const char* key, bool required,
                      const char* what);

private:
    std::string file_;
    std::vector<LoadError> errors_;
};

// Parses text; on a syntax error records it (with the byte offset) and returns a discarded value.
nlohmann::json parse_json_text(std::string_view text, JsonReader& reader);

// Reads a whole file; false with an error naming the file when it cannot be read.
bool read_text_file(const std::string& path, std::string& out, std::vector<LoadError>& errors);

}  // namespace pf::anim
