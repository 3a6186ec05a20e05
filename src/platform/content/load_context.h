// Collects the errors of one content load with the file and JSON path they belong to, and the
// object references to resolve once every object exists. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pf {

class Object;
class World;

struct ContentError {
    std::string file;
    std::string json_path;  // JSON pointer, e.g. "/objects/0/components/1/speed"
    std::string message;    // what was expected
    std::string text() const { return file + ": " + (json_path.empty() ? "/" : json_path) + ": " + message; }
};

// One line per distinct error, in the order first seen, with how often it repeated
// (" (12 times)"): a missing asset that many objects name is reported once.
std::vector<std::string> distinct_error_lines(const std::vector<ContentError>& errors);

class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }

    // The JSON path of what is being read now.
    void push(const std::string& key) { path_.push_back(key); }
    void push(size_t index) { path_.push_back(std::to_string(index)); }
    void pop() { path_.pop_back(); }
    std::string json_path() const;

    void error(std::string message);
    void error_at(std::string json_path, std::string message);
    const std::vector<ContentError>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }
    void merge(const LoadContext& other);

    // The root that object paths are relative to (a template's root or null for a scene, whose
    // paths start at a root object's name).
    Object* path_root = nullptr;
    World* world = nullptr;  // for scene-absolute paths
    // Where each object built by this load was authored (its JSON path), for later checks.
    std::vector<std::pair<const Object*, std::string>> object_paths;
    std::string path_of(const Object* o) const {
        for (auto& [obj, path] : object_paths)
            if (obj == o) return path;
        return "";
    }
    // Deferred work, run after every object of the load exists (references by path).
    void defer(std::function<void(LoadContext&)> fn);
    void run_deferred();

private:
    std::string file_;
    std::vector<std::string> path_;
    std::vector<ContentError> errors_;
    std::vector<std::pair<std::string, std::function<void(LoadContext&)>>> deferred_;
};

// Pushes a path segment for the scope of a block.
class PathScope {
public:
    template <class K>
    PathScope(LoadContext& ctx, const K& key) : ctx_(ctx) {
        ctx_.push(key);
    }
    ~PathScope() { ctx_.pop(); }

private:
    LoadContext& ctx_;
};

}  // namespace pf
