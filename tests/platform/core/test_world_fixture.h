// A headless engine for one test, with content read from a folder of fixture files.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/content/content_files.h"
#include "platform/core/engine.h"

namespace pf::testing {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_content_reader([this](const std::string& path, std::string& error) -> std::optional<std::string> {
            auto it = files.find(path);
            if (it == files.end()) {
                error = "no file \"" + path + "\"";
                return std::nullopt;
            }
            return it->second;
        });
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        set_content_reader(nullptr);
    }
    // Ends the engine and starts a new one, as a new run of the game would (the content reader
    // and its files stay).
    void restart_engine() {
        engine.reset();
        engine = std::make_unique<Engine>();
    }
    World& world() { return engine->world(); }
    std::map<std::string, std::string> files;
    std::unique_ptr<Engine> engine;
};

}  // namespace pf::testing
