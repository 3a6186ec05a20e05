// Collects the errors of one content load with the file and JSON path they belong to, and the
// object references to resolve once every object exists. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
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
    explicit LoadContext(std::string file) : file_(std::move(file)) {
        nodes_.reserve(32);  // a small template's whole load without growing
    }
    const std::string& file() const { return file_; }

    // The JSON path of what is being read now. Segments are kept as a tree of nodes, so
    // pushing, popping and remembering a place cost the same at any depth.
    void push(const std::string& key) { enter(key); }
    void push(size_t index) { enter(std::to_string(index)); }
    void pop() { at_ = nodes_[at_ - 1].parent; }
    std::string json_path() const { return path_text(at_); }

    void error(std::string message);
    void error_at(std::string json_path, std::string message);
    const std::vector<ContentError>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }
    void merge(const LoadContext& other);

    // The root that object paths are relative to (a template's root or null for a scene, whose
    // paths start at a root object's name).
    Object* path_root = nullptr;
    World* world = nullptr;  // for scene-absolute paths
    // Where each object built by this load was authored (the JSON path being read now), for
    // later checks; path_of gives "" for an object this load did not build.
    void record_object(const Object* o) { object_places_.emplace(o, at_); }
    std::string path_of(const Object* o) const {
        auto it = object_places_.find(o);
        return it == object_places_.end() ? "" : path_text(it->second);
    }
    // Deferred work, run after every object of the load exists (references by path).
    void defer(std::function<void(LoadContext&)> fn);
    void run_deferred();

private:
    struct PathNode {
        size_t parent;  // 0 for the top
        std::string segment;
    };
    void enter(std::string segment) {
        nodes_.push_back({at_, std::move(segment)});
        at_ = nodes_.size();
    }
    std::string path_text(size_t node) const;

    std::string file_;
    std::vector<PathNode> nodes_;  // node i + 1 is nodes_[i]; 0 is the top ("")
    size_t at_ = 0;
    std::vector<ContentError> errors_;
    std::unordered_map<const Object*, size_t> object_places_;
    std::vector<std::pair<size_t, std::function<void(LoadContext&)>>> deferred_;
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
