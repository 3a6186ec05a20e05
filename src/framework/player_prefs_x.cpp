/*
 * Stores arrays, grids, dictionaries and vectors as text, one PlayerPrefs key each, and reads them
 * back. A setter encodes its value with a prefs_text function and hands the text to Store; a
 * getter fetches the text through StoredText and decodes it, with Read logging text that does not
 * fit. Number, boolean and grid decoding refuses the whole text at the first bad element, while
 * dictionary decoding skips bad entries. When nothing usable is stored, getters without defaults
 * give an empty or zero value, and the others build one from the caller's defaults.
 */
#include "framework/player_prefs_x.h"

#include <charconv>
#include <limits>
#include <utility>
#include <variant>

#include "platform/log/log.h"
#include "platform/store/player_prefs.h"

namespace Tarsel {

IntArray2D::IntArray2D(int rows_, int columns_, std::int32_t fill)
    : rows(rows_ > 0 ? rows_ : 0), columns(columns_ > 0 ? columns_ : 0) {
    // Uses the members, already raised to at least 0, so a negative count cannot turn into a huge
    // size. Two rows by three columns with fill 7 gives six 7s; -1 rows gives none.
    values.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), fill);
}

namespace prefs_text {

namespace {

// Splits at every `separator`, keeping empty pieces ("a||b" gives three).
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        // The tail is added even when it is empty, so the result has at least one piece: "" gives
        // one and "1,2," gives three. Decode2DIntArray depends on this when it subtracts 1 from
        // the piece counts.
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string_view Trim(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

void AppendInt(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters. to_chars adds no terminator, so the
    // append goes by the end pointer.
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void AppendFloat(std::string& out, float value) {
    // The shortest text that reads back as exactly this float.
    char digits[64];
    // to_chars ignores the locale, so the decimal mark is a point on every device, as ParseFloat
    // expects.
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

template <typename T, typename Parse>
std::optional<std::vector<T>> DecodeArray(std::string_view text, Parse parse) {
    std::vector<T> values;
    for (std::string_view piece : Split(text, '|')) {
        auto value = parse(piece);
        // One bad piece refuses the whole array: "1|x|3" gives nullopt, not two values. Empty text
        // is refused too for numbers and booleans, since it splits into one empty piece that their
        // parsers reject.
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

template <typename T, typename Append>
std::string EncodeArray(const std::vector<T>& values, Append append) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The separator goes between elements only, so 1, 2, 3 becomes "1|2|3"; a trailing one
        // would read back as an extra empty piece.
        if (i) text += '|';
        append(text, values[i]);
    }
    return text;
}

}  // namespace

std::optional<std::int32_t> ParseInt(std::string_view text) {
    text = Trim(text);
    // from_chars does not accept a leading plus, so "+5" is cut to "5". "+-5" keeps its plus and
    // fails below instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, as in "12x", and the error check refuses values
    // outside 32 bits, such as 3000000000.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    auto equals = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            // Only the stored text is lowered, so the words passed to equals must be in lower
            // case. This is how the "True" written by EncodeBoolArray matches "true".
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equals("true")) return true;
    if (equals("false")) return false;
    return std::nullopt;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    float value = 0.0f;
    // Plain and exponent forms are both accepted, so "2.5" and "1e3" read. So do "inf" and "nan",
    // which lets non-finite values written by AppendFloat come back.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string EncodeIntArray(const std::vector<std::int32_t>& values) {
    return EncodeArray(values, AppendInt);
}

std::string EncodeBoolArray(const std::vector<bool>& values) {
    return EncodeArray(values, [](std::string& out, bool v) { out += v ? "True" : "False"; });
}

std::string EncodeFloatArray(const std::vector<float>& values) {
    return EncodeArray(values, AppendFloat);
}

std::string EncodeStringArray(const std::vector<std::string>& values, char separator) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += separator;
        text += values[i];
    }
    return text;
}

std::string Encode2DIntArray(const IntArray2D& values) {
    std::string text;
    for (int r = 0; r < values.rows; ++r) {
        for (int c = 0; c < values.columns; ++c) {
            AppendInt(text, values.at(r, c));
            // Every cell is closed by a comma and every row by a bar, the last ones included, so
            // the rows 1 2 and 3 4 become "1,2,|3,4,|". The decoder counts these closing marks to
            // find the grid's size.
            text += ',';
        }
        text += '|';
    }
    return text;
}

std::string EncodeIntDictionary(const IntDictionary& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        AppendInt(text, key);
        text += ',';
        AppendInt(text, value);
        text += '|';
    }
    // Drops the bar after the last entry, giving "1,10|2,20" for two entries. The test is needed
    // because pop_back on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

std::string EncodeStringDictionary(const StringDictionary& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        AppendInt(text, key);
        text += ',';
        text += value;
        text += '|';
    }
    if (!text.empty()) text.pop_back();
    return text;
}

std::optional<std::vector<std::int32_t>> DecodeIntArray(std::string_view text) {
    return DecodeArray<std::int32_t>(text, ParseInt);
}

std::optional<std::vector<bool>> DecodeBoolArray(std::string_view text) {
    return DecodeArray<bool>(text, ParseBool);
}

std::optional<std::vector<float>> DecodeFloatArray(std::string_view text) {
    return DecodeArray<float>(text, ParseFloat);
}

std::vector<std::string> DecodeStringArray(std::string_view text, char separator) {
    std::vector<std::string> values;
    // Pieces are copied as they stand, without trimming, and any text is accepted, so there is no
    // failure to report. Empty text gives one empty string, not an empty array.
    for (std::string_view piece : Split(text, separator)) values.emplace_back(piece);
    return values;
}

std::optional<IntArray2D> Decode2DIntArray(std::string_view text) {
    // Rows end with "|" and elements with ",": the last piece of each split is the empty tail.
    std::vector<std::string_view> row_texts = Split(text, '|');
    // "1,2,|3,4,|" splits into three pieces, so it has two rows; its first row splits into "1",
    // "2" and "", so it has two columns. The first row sets the column count for the whole grid.
    const std::size_t rows = row_texts.size() - 1;
    const std::size_t columns = rows ? Split(row_texts[0], ',').size() - 1 : 0;
    if (rows > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        columns > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    // Every row is checked before the grid is made, so its size is bounded by the text's.
    std::vector<std::int32_t> values;
    for (std::size_t r = 0; r < rows; ++r) {
        std::vector<std::string_view> cells = Split(row_texts[r], ',');
        // A shorter row refuses the grid, because reading its cells would run past the end. Cells
        // beyond the first row's count are not read.
        if (cells.size() < columns) return std::nullopt;
        for (std::size_t c = 0; c < columns; ++c) {
            auto value = ParseInt(cells[c]);
            if (!value) return std::nullopt;
            values.push_back(*value);
        }
    }
    IntArray2D grid;
    grid.rows = static_cast<int>(rows);
    grid.columns = static_cast<int>(columns);
    // The values were gathered row by row and number exactly rows times columns, so the grid can
    // take them over without refilling.
    grid.values = std::move(values);
    return grid;
}

IntDictionary DecodeIntDictionary(std::string_view text) {
    IntDictionary values;
    for (std::string_view piece : Split(text, '|')) {
        std::vector<std::string_view> parts = Split(piece, ',');
        if (parts.size() < 2) continue;
        auto key = ParseInt(parts[0]);
        auto value = ParseInt(parts[1]);
        // Entries without two readable integers are dropped and a later duplicate key wins:
        // "1,10|x|2,20|1,30" gives 1 to 30 and 2 to 20.
        if (key && value) values[*key] = *value;
    }
    return values;
}

StringDictionary DecodeStringDictionary(std::string_view text) {
    StringDictionary values;
    for (std::string_view piece : Split(text, '|')) {
        std::vector<std::string_view> parts = Split(piece, ',');
        if (parts.size() < 2) continue;
        // The key may have spaces around it, but the value is kept untrimmed and may be empty:
        // "5," maps 5 to an empty string.
        if (auto key = ParseInt(parts[0])) values[*key] = std::string(parts[1]);
    }
    return values;
}

}  // namespace prefs_text

namespace {

using pf::PlayerPrefs;

// The text under `key`; nullopt when the key is missing or holds a number (logged).
std::optional<std::string> StoredText(std::string_view key) {
    // Reads the raw stored value rather than asking for a string, so that a missing key can be
    // told from one holding a number.
    std::optional<pf::StoreValue> value = PlayerPrefs::active().get(key);
    if (!value) return std::nullopt;
    if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
    pf::log_warning("PlayerPrefsX: key \"" + std::string(key) +
                    "\" holds a number, not a stored collection; it reads as missing.");
    return std::nullopt;
}

// The form text completes the sentence "is not ...", which is why the k...Form constants below
// start with an article.
void ReportMalformed(std::string_view key, const char* form) {
    pf::log_warning("PlayerPrefsX: the text under key \"" + std::string(key) + "\" is not " + form +
                    "; it reads as missing.");
}

// Decodes the text under `key` with `decode`; nullopt when missing or not in the form.
template <typename Decode>
auto Read(std::string_view key, Decode decode, const char* form)
    -> decltype(decode(std::string_view())) {
    std::optional<std::string> text = StoredText(key);
    // The declared return type is the decoder's own optional, so this nullopt and the decoded
    // value agree in type. A missing key ends here without a log from Read.
    if (!text) return std::nullopt;
    auto value = decode(*text);
    if (!value) ReportMalformed(key, form);
    return value;
}

bool Store(std::string_view key, bool empty, const std::string& text) {
    // An empty collection is kept as an absent key, and the result is false although nothing
    // failed. A later read then takes the missing path, so a getter with defaults returns its
    // default and not an empty collection.
    if (empty) {
        PlayerPrefs::delete_key(key);
        return false;
    }
    if (!PlayerPrefs::set_string(key, text)) {
        pf::log_error("PlayerPrefsX: could not store key \"" + std::string(key) + "\".");
        return false;
    }
    return true;
}

template <typename T>
std::vector<T> Filled(T value, int size) {
    // A negative size counts as 0; cast directly, it would become an enormous allocation.
    return std::vector<T>(size > 0 ? static_cast<std::size_t>(size) : 0u, value);
}

constexpr const char* kIntForm = "an integer array (integers separated by \"|\")";
constexpr const char* kBoolForm = "a boolean array (True or False separated by \"|\")";
constexpr const char* kFloatForm = "a float array (numbers separated by \"|\")";
constexpr const char* k2DForm = "a two-dimensional integer array (\"1,2,|3,4,|\")";

std::optional<std::vector<std::string>> ReadStrings(std::string_view key, char separator) {
    std::optional<std::string> text = StoredText(key);
    if (!text) return std::nullopt;
    // Does not go through Read, which needs a decoder that returns an optional; string decoding
    // cannot fail.
    return prefs_text::DecodeStringArray(*text, separator);
}

}  // namespace

bool PlayerPrefsX::SetIntArray(std::string_view key, const std::vector<std::int32_t>& intArray) {
    return Store(key, intArray.empty(), prefs_text::EncodeIntArray(intArray));
}

bool PlayerPrefsX::SetBoolArray(std::string_view key, const std::vector<bool>& boolArray) {
    return Store(key, boolArray.empty(), prefs_text::EncodeBoolArray(boolArray));
}

bool PlayerPrefsX::SetFloatArray(std::string_view key, const std::vector<float>& floatArray) {
    return Store(key, floatArray.empty(), prefs_text::EncodeFloatArray(floatArray));
}

bool PlayerPrefsX::SetVector3(std::string_view key, const glm::vec3& vector) {
    // Shares the float array form, so (1, 2.5, 0) is stored as "1|2.5|0".
    return SetFloatArray(key, {vector.x, vector.y, vector.z});
}

bool PlayerPrefsX::Set2DIntArray(std::string_view key, const IntArray2D& intArray) {
    return Store(key, intArray.empty(), prefs_text::Encode2DIntArray(intArray));
}

bool PlayerPrefsX::SetStringArray(std::string_view key, char separator,
                                  const std::vector<std::string>& stringArray) {
    return Store(key, stringArray.empty(), prefs_text::EncodeStringArray(stringArray, separator));
}

bool PlayerPrefsX::SetStringArray(std::string_view key,
                                  const std::vector<std::string>& stringArray) {
    return SetStringArray(key, kDefaultSeparator, stringArray);
}

bool PlayerPrefsX::SetIntList(std::string_view key, const std::vector<std::int32_t>& intList) {
    // Lists and arrays have the same stored form, so a key written by one can be read by the
    // other.
    return SetIntArray(key, intList);
}

bool PlayerPrefsX::SetBoolList(std::string_view key, const std::vector<bool>& boolList) {
    return SetBoolArray(key, boolList);
}

bool PlayerPrefsX::SetStringList(std::string_view key, const std::vector<std::string>& stringList) {
    return SetStringArray(key, kDefaultSeparator, stringList);
}

bool PlayerPrefsX::SetIntDictionary(std::string_view key, const IntDictionary& intDict) {
    return Store(key, intDict.empty(), prefs_text::EncodeIntDictionary(intDict));
}

bool PlayerPrefsX::SetStringDictionary(std::string_view key, const StringDictionary& strDic) {
    return Store(key, strDic.empty(), prefs_text::EncodeStringDictionary(strDic));
}

std::vector<std::int32_t> PlayerPrefsX::GetIntArray(std::string_view key) {
    return Read(key, prefs_text::DecodeIntArray, kIntForm).value_or(std::vector<std::int32_t>{});
}

std::vector<bool> PlayerPrefsX::GetBoolArray(std::string_view key) {
    return Read(key, prefs_text::DecodeBoolArray, kBoolForm).value_or(std::vector<bool>{});
}

std::vector<float> PlayerPrefsX::GetFloatArray(std::string_view key) {
    return Read(key, prefs_text::DecodeFloatArray, kFloatForm).value_or(std::vector<float>{});
}

IntArray2D PlayerPrefsX::Get2DIntArray(std::string_view key) {
    return Read(key, prefs_text::Decode2DIntArray, k2DForm).value_or(IntArray2D{});
}

std::vector<std::string> PlayerPrefsX::GetStringArray(std::string_view key, char separator) {
    // The separator must be the one the array was written with, since the text does not record it.
    return ReadStrings(key, separator).value_or(std::vector<std::string>{});
}

std::vector<std::string> PlayerPrefsX::GetStringArray(std::string_view key) {
    return GetStringArray(key, kDefaultSeparator);
}

std::vector<std::int32_t> PlayerPrefsX::GetIntList(std::string_view key) {
    return GetIntArray(key);
}

std::vector<bool> PlayerPrefsX::GetBoolList(std::string_view key) {
    return GetBoolArray(key);
}

std::vector<std::string> PlayerPrefsX::GetStringList(std::string_view key) {
    return GetStringArray(key, kDefaultSeparator);
}

IntDictionary PlayerPrefsX::GetIntDictionary(std::string_view key) {
    std::optional<std::string> text = StoredText(key);
    // Bad entries are skipped by the decoder without a log, so damaged text can give a smaller
    // dictionary.
    return text ? prefs_text::DecodeIntDictionary(*text) : IntDictionary{};
}

StringDictionary PlayerPrefsX::GetStringDictionary(std::string_view key) {
    std::optional<std::string> text = StoredText(key);
    return text ? prefs_text::DecodeStringDictionary(*text) : StringDictionary{};
}

glm::vec3 PlayerPrefsX::GetVector3(std::string_view key) {
    std::vector<float> values = GetFloatArray(key);
    // Also covers a missing or malformed key, which arrives here as an empty array. Values past
    // the third are ignored.
    if (values.size() < 3) return glm::vec3(0.0f);
    return glm::vec3(values[0], values[1], values[2]);
}

std::vector<std::int32_t> PlayerPrefsX::GetIntArray(std::string_view key, std::int32_t defaultValue,
                                                    int defaultSize) {
    auto stored = Read(key, prefs_text::DecodeIntArray, kIntForm);
    // The default size applies only when nothing usable is stored. With "1|2" stored and a default
    // size of 5, the result still has two elements.
    return stored ? std::move(*stored) : Filled(defaultValue, defaultSize);
}

std::vector<bool> PlayerPrefsX::GetBoolArray(std::string_view key, bool defaultValue,
                                             int defaultSize) {
    auto stored = Read(key, prefs_text::DecodeBoolArray, kBoolForm);
    return stored ? std::move(*stored) : Filled(defaultValue, defaultSize);
}

std::vector<float> PlayerPrefsX::GetFloatArray(std::string_view key, float defaultValue,
                                               int defaultSize) {
    auto stored = Read(key, prefs_text::DecodeFloatArray, kFloatForm);
    return stored ? std::move(*stored) : Filled(defaultValue, defaultSize);
}

std::vector<std::string> PlayerPrefsX::GetStringArray(std::string_view key, char separator,
                                                      std::string_view defaultValue,
                                                      int defaultSize) {
    auto stored = ReadStrings(key, separator);
    // The default is copied into a string first, so that the result holds owned strings and not
    // views of the caller's text.
    return stored ? std::move(*stored) : Filled(std::string(defaultValue), defaultSize);
}

std::vector<std::string> PlayerPrefsX::GetStringArray(std::string_view key,
                                                      std::string_view defaultValue,
                                                      int defaultSize) {
    return GetStringArray(key, kDefaultSeparator, defaultValue, defaultSize);
}

std::vector<std::int32_t> PlayerPrefsX::GetIntList(std::string_view key, std::int32_t defaultValue,
                                                   int defaultSize) {
    return GetIntArray(key, defaultValue, defaultSize);
}

std::vector<bool> PlayerPrefsX::GetBoolList(std::string_view key, bool defaultValue,
                                            int defaultSize) {
    return GetBoolArray(key, defaultValue, defaultSize);
}

std::vector<std::string> PlayerPrefsX::GetStringList(std::string_view key,
                                                     std::string_view defaultVaule,
                                                     int defaultSize) {
    return GetStringArray(key, kDefaultSeparator, defaultVaule, defaultSize);
}

IntArray2D PlayerPrefsX::Get2DIntArray(std::string_view key, std::int32_t defaultValue,
                                       int defaultRows, int defaultColumns) {
    auto stored = Read(key, prefs_text::Decode2DIntArray, k2DForm);
    // The constructor takes the fill last, while this getter takes the default value before the
    // sizes.
    return stored ? std::move(*stored) : IntArray2D(defaultRows, defaultColumns, defaultValue);
}

}  // namespace Tarsel
