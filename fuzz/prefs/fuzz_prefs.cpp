// Feeds arbitrary stored text to every PlayerPrefsX decoder. The first byte picks a separator
// for the string arrays; the rest is the stored value. Decoders must never crash, must not write,
// and what they read must encode to text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/player_prefs_x.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"

using Tarsel::PlayerPrefsX;
namespace text = Tarsel::prefs_text;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

template <typename T>
bool same_floats(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i]) && !(a[i] != a[i] && b[i] != b[i])) return false;  // NaN == NaN here
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pf::KeyValueStore* store = [] {
        pf::log_set_quiet(true);
        auto* s = new pf::KeyValueStore();
        pf::PlayerPrefs::use(s);
        return s;
    }();
    if (size == 0) return 0;
    const char separator = static_cast<char>(data[0]);
    const std::string stored(reinterpret_cast<const char*>(data + 1), size - 1);
    store->remove_all();
    store->set_string("k", stored);

    auto ints = PlayerPrefsX::GetIntArray("k");
    auto bools = PlayerPrefsX::GetBoolArray("k");
    auto floats = PlayerPrefsX::GetFloatArray("k");
    auto grid = PlayerPrefsX::Get2DIntArray("k");
    auto strings = PlayerPrefsX::GetStringArray("k", separator);
    auto lines = PlayerPrefsX::GetStringList("k");
    auto int_dict = PlayerPrefsX::GetIntDictionary("k");
    auto str_dict = PlayerPrefsX::GetStringDictionary("k");
    (void)PlayerPrefsX::GetVector3("k");
    (void)PlayerPrefsX::GetIntArray("k", 1, 2);
    (void)PlayerPrefsX::GetBoolList("k", true, 2);
    (void)PlayerPrefsX::GetFloatArray("k", 1.0f, 2);
    (void)PlayerPrefsX::GetStringArray("k", separator, "d", 2);
    (void)PlayerPrefsX::Get2DIntArray("k", 1, 2, 2);
    check(store->get_string("k") == stored && store->size() == 1);  // getters never write

    // Whatever was read writes out as text that reads back the same.
    if (!ints.empty()) check(text::DecodeIntArray(text::EncodeIntArray(ints)) == ints);
    if (!bools.empty()) check(text::DecodeBoolArray(text::EncodeBoolArray(bools)) == bools);
    if (!floats.empty()) {
        auto again = text::DecodeFloatArray(text::EncodeFloatArray(floats));
        check(again && same_floats(*again, floats));
    }
    check(grid.values.size() == static_cast<std::size_t>(grid.rows) * grid.columns);
    check(text::Decode2DIntArray(text::Encode2DIntArray(grid)) == grid);
    check(text::DecodeStringArray(text::EncodeStringArray(strings, separator), separator) ==
          strings);
    check(text::DecodeStringArray(text::EncodeStringArray(lines, '\n'), '\n') == lines);
    check(text::DecodeIntDictionary(text::EncodeIntDictionary(int_dict)) == int_dict);
    // String values holding "," or "|" cannot round-trip (the format has no escaping).
    bool plain = true;
    for (const auto& [key, value] : str_dict) {
        plain = plain && value.find_first_of(",|") == std::string::npos;
    }
    if (plain)
        check(text::DecodeStringDictionary(text::EncodeStringDictionary(str_dict)) == str_dict);
    return 0;
}
