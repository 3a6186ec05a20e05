/*
 * Checks the key-value store in its memory-only form, and the static PlayerPrefs calls layered on
 * it. The store keeps one typed value per key, and a read gives the caller's default when the key
 * is missing or holds another type. PlayerPrefs sends its calls to the store last passed to use,
 * or to a memory store of its own after use(nullptr). That choice outlasts a single test, so the
 * PlayerPrefs test puts it back at the end.
 */
#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/log/log.h"
#include "platform/store/player_prefs.h"

namespace pf {
namespace {

TEST(KeyValueStore, MissingKeysAndWrongTypesReadAsTheDefault) {
    KeyValueStore store;
    EXPECT_EQ(store.get_int("a"), 0);
    EXPECT_EQ(store.get_int("a", 7), 7);
    EXPECT_EQ(store.get_float("a", 1.5f), 1.5f);
    EXPECT_EQ(store.get_string("a", "x"), "x");
    EXPECT_FALSE(store.has("a"));

    store.set_int("n", 3);
    store.set_float("f", 2.5f);
    store.set_string("s", "12");
    // Numbers are not converted between types either: the int 3 read as a float gives the default
    // -1, not 3.0.
    EXPECT_EQ(store.get_float("n", -1.0f), -1.0f);
    EXPECT_EQ(store.get_string("n", "d"), "d");
    EXPECT_EQ(store.get_int("f", -1), -1);
    EXPECT_EQ(store.get_int("s", -1), -1);  // no conversion of text to numbers
    EXPECT_EQ(store.get_int("n"), 3);
    EXPECT_EQ(store.get_float("f"), 2.5f);
    EXPECT_EQ(store.get_string("s"), "12");
}

TEST(KeyValueStore, OneValuePerKeyWhateverItsType) {
    KeyValueStore store;
    store.set_int("k", 5);
    store.set_string("k", "five");
    EXPECT_EQ(store.get_int("k", -1), -1);
    EXPECT_EQ(store.get_string("k"), "five");
    store.set_float("k", 0.5f);
    EXPECT_EQ(store.get_string("k", "gone"), "gone");
    EXPECT_EQ(store.get_float("k"), 0.5f);
    EXPECT_EQ(store.size(), 1u);
}

TEST(KeyValueStore, DeleteAndHas) {
    KeyValueStore store;
    store.set_int("a", 1);
    store.set_string("b", "");
    EXPECT_TRUE(store.has("b"));  // an empty string is still a value
    store.remove("a");
    store.remove("never-there");
    EXPECT_FALSE(store.has("a"));
    EXPECT_EQ(store.get_int("a", 9), 9);
    store.remove_all();
    EXPECT_FALSE(store.has("b"));
    store.set_int("a", 2);  // usable after a delete-all
    EXPECT_EQ(store.get_int("a"), 2);
}

TEST(KeyValueStore, RefusesOversizedValuesAndKeepsTheOldOne) {
    KeyValueStore store;
    store.set_string("big", "old");
    LogCapture cap;
    // One byte over the limit is the smallest size that must be refused.
    EXPECT_FALSE(store.set_string("big", std::string(KeyValueStore::kMaxValueBytes + 1, 'x')));
    EXPECT_TRUE(cap.contains("refused"));
    EXPECT_EQ(store.get_string("big"), "old");
}

TEST(KeyValueStore, MemoryStoreSavesNothingButSucceeds) {
    KeyValueStore store;
    store.set_int("a", 1);
    EXPECT_EQ(store.pending_count(), 1u);
    EXPECT_TRUE(store.save());
    // Saving clears the pending count even though a memory store writes no file.
    EXPECT_EQ(store.pending_count(), 0u);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.open_status(), StoreOpenStatus::MemoryOnly);
}

TEST(PlayerPrefs, RoutesToTheStoreInUseElseToMemory) {
    PlayerPrefs::use(nullptr);
    // The fallback store outlives a single test, so values left in it are cleared first.
    PlayerPrefs::delete_all();
    PlayerPrefs::set_int("Coins", 10);
    EXPECT_EQ(PlayerPrefs::get_int("Coins"), 10);

    KeyValueStore mine;
    PlayerPrefs::use(&mine);
    EXPECT_FALSE(PlayerPrefs::has_key("Coins"));
    EXPECT_TRUE(PlayerPrefs::set_float("ExecutionProgress", 0.25f));
    EXPECT_TRUE(PlayerPrefs::set_string("Name", "a"));
    EXPECT_EQ(mine.get_float("ExecutionProgress"), 0.25f);
    EXPECT_EQ(PlayerPrefs::get_string("Name"), "a");
    EXPECT_EQ(PlayerPrefs::get_int("Level", 1), 1);
    PlayerPrefs::delete_key("Name");
    EXPECT_FALSE(mine.has("Name"));
    EXPECT_TRUE(PlayerPrefs::save());

    // mine is a local, so it is detached before it goes away. "Coins" still reads 10, since the
    // calls made meanwhile did not touch the fallback store.
    PlayerPrefs::use(nullptr);
    EXPECT_EQ(PlayerPrefs::get_int("Coins"), 10);
    PlayerPrefs::delete_all();
}

}  // namespace
}  // namespace pf
