// A process killed in the middle of repeated saves must leave the last saved values readable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/store/key_value_store.h"
#include "store_test_dir.h"

namespace pf {
namespace {

std::string padding_for(std::int32_t i) {
    return std::string(30000, static_cast<char>('a' + i % 26));
}

// Saves forever, each save changing three keys together, reporting each saved counter on `fd`.
[[noreturn]] void save_forever(const std::filesystem::path& dir, int fd) {
    auto store = KeyValueStore::open(dir);
    for (std::int32_t i = store->get_int("a") + 1;; ++i) {
        store->set_int("a", i);
        store->set_string("pad", padding_for(i));
        store->set_int("b", i);
        if (!store->save()) _exit(3);
        if (write(fd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

TEST(StoreCrash, KillDuringSavesLeavesTheLastSaveIntact) {
    test::TempDir dir;
    const int kills_after[] = {1, 5, 23, 60, 2, 11};
    const int pause_us[] = {0, 150, 700, 0, 2000, 40};
    std::int32_t last_seen = 0;
    for (std::size_t round = 0; round < std::size(kills_after); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            save_forever(dir.path(), fds[1]);
        }
        close(fds[1]);
        std::int32_t value = 0;
        for (int n = 0; n < kills_after[round]; ++n) {
            ASSERT_EQ(read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
            last_seen = value;
        }
        if (pause_us[round]) usleep(pause_us[round]);  // vary where in a save the kill lands
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            last_seen = value;
        }
        close(fds[0]);

        auto store = KeyValueStore::open(dir.path());
        ASSERT_EQ(store->open_status(), StoreOpenStatus::Opened);
        const std::int32_t a = store->get_int("a");
        EXPECT_EQ(store->get_int("b"), a);
        EXPECT_EQ(store->get_string("pad"), padding_for(a));
        // The save in flight when the kill landed may or may not have committed.
        EXPECT_GE(a, last_seen);
        EXPECT_LE(a, last_seen + 1);
        last_seen = a;
    }
}

}  // namespace
}  // namespace pf
