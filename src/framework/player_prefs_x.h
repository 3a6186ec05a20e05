// Typed arrays, lists, dictionaries and a 3-vector kept as delimited text under one progress-store
// key. Static holder with no state, over pf::PlayerPrefs; main thread only; never throws.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace Tarsel {

// A rows × columns grid of integers, stored row after row.
struct IntArray2D {
    int rows = 0;
    int columns = 0;
    std::vector<std::int32_t> values;

    IntArray2D() = default;
    IntArray2D(int rows, int columns, std::int32_t fill = 0);
    std::int32_t& at(int row, int column) { return values[index(row, column)]; }
    std::int32_t at(int row, int column) const { return values[index(row, column)]; }
    bool empty() const { return values.empty(); }
    bool operator==(const IntArray2D&) const = default;

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column);
    }
};

using IntDictionary = std::map<std::int32_t, std::int32_t>;
using StringDictionary = std::map<std::int32_t, std::string>;

// The text forms themselves, free of any store. Decoders return nullopt for text that does not
// follow its form (dictionaries instead skip the entries that do not).
namespace prefs_text {
std::string EncodeIntArray(const std::vector<std::int32_t>& values);
std::string EncodeBoolArray(const std::vector<bool>& values);
std::string EncodeFloatArray(const std::vector<float>& values);
std::string EncodeStringArray(const std::vector<std::string>& values, char separator);
std::string Encode2DIntArray(const IntArray2D& values);
std::string EncodeIntDictionary(const IntDictionary& values);
std::string EncodeStringDictionary(const StringDictionary& values);

std::optional<std::vector<std::int32_t>> DecodeIntArray(std::string_view text);
std::optional<std::vector<bool>> DecodeBoolArray(std::string_view text);
std::optional<std::vector<float>> DecodeFloatArray(std::string_view text);
std::vector<std::string> DecodeStringArray(std::string_view text, char separator);
std::optional<IntArray2D> Decode2DIntArray(std::string_view text);
IntDictionary DecodeIntDictionary(std::string_view text);
StringDictionary DecodeStringDictionary(std::string_view text);

// One element: decimal integer with optional sign (32-bit), case-insensitive True/False, float.
std::optional<std::int32_t> ParseInt(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
}  // namespace prefs_text

class PlayerPrefsX {
public:
    static constexpr char kDefaultSeparator = '\n';

    // Setters: an empty collection deletes the key and returns false; otherwise the text is
    // stored and true returned (false, with a logged error, when the store refuses it).
    static bool SetIntArray(std::string_view key, const std::vector<std::int32_t>& intArray);
    static bool SetBoolArray(std::string_view key, const std::vector<bool>& boolArray);
    static bool SetFloatArray(std::string_view key, const std::vector<float>& floatArray);
    static bool SetVector3(std::string_view key, const glm::vec3& vector);
    static bool Set2DIntArray(std::string_view key, const IntArray2D& intArray);
    static bool SetStringArray(std::string_view key, char separator,
                               const std::vector<std::string>& stringArray);
    static bool SetStringArray(std::string_view key, const std::vector<std::string>& stringArray);
    static bool SetIntList(std::string_view key, const std::vector<std::int32_t>& intList);
    static bool SetBoolList(std::string_view key, const std::vector<bool>& boolList);
    static bool SetStringList(std::string_view key, const std::vector<std::string>& stringList);
    static bool SetIntDictionary(std::string_view key, const IntDictionary& intDict);
    static bool SetStringDictionary(std::string_view key, const StringDictionary& strDic);

    // Getters: a missing key, one holding a number, or text not in the expected form (logged)
    // reads as empty (0 × 0; the zero vector). They never write.
    static std::vector<std::int32_t> GetIntArray(std::string_view key);
    static std::vector<bool> GetBoolArray(std::string_view key);
    static std::vector<float> GetFloatArray(std::string_view key);
    static IntArray2D Get2DIntArray(std::string_view key);
    static std::vector<std::string> GetStringArray(std::string_view key, char separator);
    static std::vector<std::string> GetStringArray(std::string_view key);
    static std::vector<std::int32_t> GetIntList(std::string_view key);
    static std::vector<bool> GetBoolList(std::string_view key);
    static std::vector<std::string> GetStringList(std::string_view key);
    static IntDictionary GetIntDictionary(std::string_view key);
    static StringDictionary GetStringDictionary(std::string_view key);
    // The first three elements of the float array; the zero vector when it has fewer.
    static glm::vec3 GetVector3(std::string_view key);

    // Getters with defaults: the stored collection whatever its length when the key holds a
    // readable value, else `defaultSize` copies of `defaultValue` (negative sizes count as 0).
    static std::vector<std::int32_t> GetIntArray(std::string_view key, std::int32_t defaultValue,
                                                 int defaultSize);
    static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);
    static std::vector<float> GetFloatArray(std::string_view key, float defaultValue,
                                            int defaultSize);
    static std::vector<std::string> GetStringArray(std::string_view key, char separator,
                                                   std::string_view defaultValue, int defaultSize);
    static std::vector<std::string> GetStringArray(std::string_view key,
                                                   std::string_view defaultValue, int defaultSize);
    static std::vector<std::int32_t> GetIntList(std::string_view key, std::int32_t defaultValue,
                                                int defaultSize);
    static std::vector<bool> GetBoolList(std::string_view key, bool defaultValue, int defaultSize);
    static std::vector<std::string> GetStringList(std::string_view key,
                                                  std::string_view defaultVaule, int defaultSize);
    static IntArray2D Get2DIntArray(std::string_view key, std::int32_t defaultValue,
                                    int defaultRows, int defaultColumns);
};

}  // namespace Tarsel
