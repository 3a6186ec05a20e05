/*
 * Reads files through a root folder and checks that paths leading out of it are refused with a
 * useful error. Each test gets a fresh temporary tree in which some links stay inside the root and
 * others lead out, so both plain ".." paths and symbolic links are covered. The last test works on
 * the PS_DATA_DIR environment variable and puts it back afterwards.
 */
#include "platform/files/packaged_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace pf {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // test reads them. Binary mode keeps them unchanged.
    std::ofstream(p, std::ios::binary) << bytes;
}

// data/ with files and links, next to a secret folder that must stay unreachable.
class PackagedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ps-files-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so it needs a writable buffer,
        // and base must be taken from the string after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        root = base / "data";
        fs::create_directories(root / "sub");
        fs::create_directories(base / "secret");
        write_file(root / "a.txt", "alpha");
        // The length is given because the data starts with a NUL, at which a plain literal would
        // end.
        write_file(root / "sub" / "b.bin", std::string("\0\x01\xff", 3));
        write_file(base / "outside.txt", "outside");
        write_file(base / "secret" / "key.txt", "secret");
        // Relative link targets are resolved from the folder holding the link: this one reaches
        // data/a.txt, while "../secret" in data/ reaches the folder beside the root.
        fs::create_symlink("../a.txt", root / "sub" / "in");
        fs::create_symlink(base / "outside.txt", root / "out");
        fs::create_symlink("../secret", root / "outdir");
        fs::create_symlink(base / "data", base / "data-link");
    }
    void TearDown() override { fs::remove_all(base); }

    fs::path base, root;
};

TEST_F(PackagedFilesTest, ReadsFilesInsideTheRoot) {
    PackagedFiles files(root);
    EXPECT_EQ(files.read_text("a.txt"), "alpha");
    auto bytes = files.read_bytes("sub/b.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0, 1, 255}));
    EXPECT_EQ(files.read_text("./sub/../a.txt"), "alpha");
    EXPECT_EQ(files.read_text("sub/in"), "alpha");  // a link that stays inside
    EXPECT_EQ(PackagedFiles(base / "data-link").read_text("a.txt"), "alpha");  // linked root
}

struct Refusal {
    std::string path;
    const char* reason;  // a fragment of the error
};

TEST_F(PackagedFilesTest, RefusesPathsThatLeaveTheRootOrDoNotName_AFile) {
    // The NUL case needs its length of 11: five characters, the NUL, then five more. A missing
    // file behind an outward link must be reported as pointing outside, not as missing.
    const Refusal cases[] = {
        {"/etc/hostname", "absolute"},
        {"../outside.txt", "outside the data folder"},
        {"sub/../../outside.txt", "outside the data folder"},
        {"..", "outside the data folder"},
        {"out", "points outside"},
        {"outdir/key.txt", "points outside"},
        {"outdir/missing.txt", "points outside"},
        {"", "empty path"},
        {std::string("a.txt\0/../x", 11), "NUL"},
        {"missing.txt", "no file"},
        {"sub", "not a regular file"},
    };
    PackagedFiles files(root);
    for (const Refusal& c : cases) {
        SCOPED_TRACE("path \"" + c.path + "\"");
        std::string error;
        EXPECT_FALSE(files.read_bytes(c.path, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The error quotes the path as the caller gave it, except for an empty path or one with a
        // NUL, where the quoting is not checked.
        if (!c.path.empty() && c.path.find('\0') == std::string::npos) {
            EXPECT_NE(error.find("\"" + c.path + "\""), std::string::npos) << error;
        }
        EXPECT_FALSE(files.read_text(c.path));
        EXPECT_FALSE(files.exists(c.path));
    }
    EXPECT_TRUE(files.exists("a.txt"));
    EXPECT_TRUE(files.exists("sub/in"));
}

TEST_F(PackagedFilesTest, AMissingRootIsReportedNotThrown) {
    PackagedFiles files(base / "nowhere");
    std::string error;
    EXPECT_FALSE(files.read_text("a.txt", &error));
    EXPECT_NE(error.find("cannot be used"), std::string::npos) << error;
    // The same object works again once it is given a usable root.
    files.set_root(root);
    EXPECT_TRUE(files.exists("a.txt"));
}

TEST_F(PackagedFilesTest, DefaultRootPrefersTheEnvironment) {
    const char* old = getenv("PS_DATA_DIR");
    // Copied because the pointer from getenv may no longer hold the old value after setenv.
    std::string saved = old ? old : "";
    setenv("PS_DATA_DIR", root.c_str(), 1);
    EXPECT_EQ(PackagedFiles::default_root(), root);
    EXPECT_EQ(PackagedFiles().read_text("a.txt"), "alpha");
    unsetenv("PS_DATA_DIR");
    // Tests run from the source root, whose data/ folder is found next.
    EXPECT_EQ(PackagedFiles::default_root().filename(), "data");
    // If the variable was not set before, the unsetenv above has already restored that state.
    if (old) setenv("PS_DATA_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace pf
