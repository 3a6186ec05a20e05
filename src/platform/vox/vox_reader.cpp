/*
 * Parses a .vox byte span into a VoxFile or reports the first error with its chunk and byte
 * offset. Parser::run checks the header, then read_children hands the chunks inside MAIN to
 * readers that collect models, palette and graph nodes. finish runs once all chunks are read,
 * because nodes refer to others by id: it links them, refuses cycles and misplaced nodes, and
 * builds the placements. Fields are read through a Cursor bounded by the chunk, and chunk_ must
 * name the current chunk before fail is called. Errors travel as exceptions up to read_vox.
 */
#include "platform/vox/vox_reader.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace pf::vox {

namespace {

// Thrown inside the parser only; read_vox turns it into a VoxError.
struct Failure {
    VoxError error;
};

// Needs four readable bytes at p. The backslash is escaped like unprintable bytes, so an escape in
// the result cannot be mistaken for file text: a newline byte shows as \x0a.
std::string printable_id(const std::uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = p[i];
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            s += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            s += buf;
        }
    }
    return s;
}

std::string models_text(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " model" : " models");
}

std::string str_of(std::size_t v) {
    return std::to_string(v);
}

using Dict = std::vector<std::pair<std::string, std::string>>;

// The first of several equal keys wins. The pointer leads into the dictionary and is good only
// while that lives unchanged.
const std::string* find_key(const Dict& d, std::string_view key) {
    for (const auto& [k, v] : d)
        if (k == key) return &v;
    return nullptr;
}

// Parses whitespace-separated decimal integers; false on any other character or out of range.
bool parse_ints(const std::string& text, long long lo, long long hi, std::vector<long long>& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
        // Empty text or trailing blanks end here with success, so callers must also check how many
        // numbers they got.
        if (i == n) break;
        bool neg = false;
        if (text[i] == '-' || text[i] == '+') {
            neg = text[i] == '-';
            ++i;
        }
        // A sign needs a digit right behind it: "-" and "- 5" are both refused.
        if (i == n || text[i] < '0' || text[i] > '9') return false;
        long long v = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            // Testing before the multiplication keeps v near 10^12 at most, so long long cannot
            // overflow however many digits follow.
            if (v > 100000000000LL) return false;  // far outside any int32 range
            v = v * 10 + (text[i] - '0');
            ++i;
        }
        if (neg) v = -v;
        if (v < lo || v > hi) return false;
        // A number must end at a blank or at the end of the text, which refuses "12a" and "1.5".
        if (i < n && text[i] != ' ' && text[i] != '\t') return false;
        out.push_back(v);
        if (out.size() > 16) return false;
    }
    return true;
}

// Decodes the format's rotation byte: bits 0-1 and 2-3 give the column of the non-zero entry of
// rows 0 and 1, row 2 takes the remaining column; bits 4-6 give the signs of rows 0-2.
bool decode_rotation(unsigned bits, glm::mat3& m) {
    const unsigned c0 = bits & 3u, c1 = (bits >> 2) & 3u;
    // Column 3 does not exist, and two rows sharing a column would leave the matrix without an
    // inverse.
    if (c0 > 2 || c1 > 2 || c0 == c1) return false;
    // The three columns add up to 0 + 1 + 2 = 3, so the remainder is the unused one.
    const unsigned c2 = 3u - c0 - c1;
    const unsigned cols[3] = {c0, c1, c2};
    m = glm::mat3(0.0f);
    // For 4 the columns are 0, 1, 2 with no sign bit, the identity. For 17 they are 1, 0, 2 with
    // row 0 negative, so x becomes -y and y becomes x: a quarter turn about z.
    for (unsigned row = 0; row < 3; ++row)
        m[cols[row]][row] = (bits >> (4 + row)) & 1u ? -1.0f : 1.0f;  // glm: m[column][row]
    return true;
}

// Shapes shared by many transforms multiply; this bounds the placements a small file can ask for.
constexpr std::size_t kMaxPlacements = 1u << 16;

enum class Kind { Transform, Group, Shape };

// One scene graph chunk as read. children and models hold the file's own ids, which link_nodes
// resolves or checks later; the two offset lists run parallel to them, so a late error can still
// point at the exact bytes.
struct Node {
    Kind kind = Kind::Transform;
    int id = 0;
    std::size_t offset = 0;  // start of the chunk
    std::vector<int> children;
    std::vector<std::size_t> child_offsets;
    std::vector<int> models;
    std::vector<std::size_t> model_offsets;
    std::string name;
    bool hidden = false;
    int layer_id = -1;
    glm::ivec3 translation{0};
    std::uint8_t rotation_bits = 4;
    glm::mat3 rotation{1.0f};
};

const char* kind_id(Kind k) {
    switch (k) {
        case Kind::Transform:
            return "nTRN";
        case Kind::Group:
            return "nGRP";
        case Kind::Shape:
            return "nSHP";
    }
    return "node";
}

// Serves for one run, since run moves the result out. It keeps only a view of the bytes, so the
// caller's buffer must outlive it.
class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> bytes) : b_(bytes) {}

    VoxFile run() {
        chunk_ = "header";
        if (b_.size() < 8)
            fail(0, "the file holds " + str_of(b_.size()) +
                        " bytes, a .vox header needs 8 (\"VOX \" and a version)");
        if (std::memcmp(b_.data(), "VOX ", 4) != 0)
            fail(0, "expected \"VOX \", found \"" + printable_id(b_.data()) + "\"");
        Cursor head{4, 8};
        const std::int32_t version = i32(head, "version");
        if (version != 150 && version != 200)
            fail(4, "version " + std::to_string(version) + " is not supported (150 or 200)");
        file_.version = version;
        // Set before any chunk is read, so an RGBA chunk simply overwrites it.
        file_.palette = default_palette();

        std::size_t pos = 8;
        chunk_ = "MAIN";
        if (b_.size() - pos < 12)
            fail(pos, "the MAIN chunk header needs 12 bytes, " + str_of(b_.size() - pos) + " left");
        if (std::memcmp(b_.data() + pos, "MAIN", 4) != 0)
            fail(pos, "expected the MAIN chunk, found \"" + printable_id(b_.data() + pos) + "\"");
        // Reading starts at the end of MAIN's own content, which is skipped, and bytes behind
        // MAIN's children are ignored.
        const auto [content_end, children_end] = chunk_bounds(pos, b_.size());
        read_children(content_end, children_end);
        finish();
        return std::move(file_);
    }

private:
    // Positions are absolute in the whole file, so pos doubles as the offset in messages. pos must
    // not pass end, or left would wrap to a huge number.
    struct Cursor {
        std::size_t pos, end;
        std::size_t left() const { return end - pos; }
    };

    [[noreturn]] void fail(std::size_t offset, const std::string& what) const {
        Failure f;
        f.error.chunk = chunk_;
        f.error.offset = offset;
        // The two special labels cannot clash with a real id: printable_id gives 4 characters, or
        // at least 7 once a byte is escaped, while these have 6 and 5.
        const std::string label = chunk_ == "header"  ? std::string("file header")
                                  : chunk_ == "chunk" ? std::string("chunk header")
                                                      : chunk_ + " chunk";
        f.error.message = label + " at byte " + str_of(offset) + ": " + what;
        throw f;
    }

    // Comparing with the bytes left, instead of adding n to pos, leaves no sum that could
    // overflow.
    void need(const Cursor& c, std::size_t n, const char* what) const {
        if (c.left() < n)
            fail(c.pos, std::string(what) + " needs " + str_of(n) +
                            " bytes but the chunk ends at byte " + str_of(c.end));
    }

    std::uint32_t u32(Cursor& c, const char* what) const {
        need(c, 4, what);
        const std::uint8_t* p = b_.data() + c.pos;
        c.pos += 4;
        // The bytes are put together lowest first, which works for any host byte order and
        // alignment: 150, 0, 0, 0 gives 150.
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    }
    std::int32_t i32(Cursor& c, const char* what) const {
        return static_cast<std::int32_t>(u32(c, what));
    }
    // A count whose records take at least `min_record` bytes each: refused when negative or when
    // the chunk cannot hold that many records.
    std::size_t count(Cursor& c, const char* what, std::size_t min_record) const {
        const std::size_t at = c.pos;
        const std::int32_t n = i32(c, what);
        if (n < 0) fail(at, std::string(what) + " " + std::to_string(n) + " is negative");
        // The 64-bit product cannot wrap for the small record sizes used here. Checking it now
        // means a count of a million in a chunk with 100 bytes left is refused before memory is
        // reserved for it.
        const std::uint64_t bytes = std::uint64_t(n) * min_record;
        if (bytes > c.left())
            fail(at, std::string(what) + " " + std::to_string(n) + " needs at least " +
                         std::to_string(bytes) + " bytes but only " + str_of(c.left()) +
                         " remain in the chunk");
        return static_cast<std::size_t>(n);
    }
    std::string string(Cursor& c) const {
        // count has already proved that n bytes remain, so the copy below needs no check of its
        // own. Length 0 gives an empty string.
        const std::size_t n = count(c, "string length", 1);
        std::string s(reinterpret_cast<const char*>(b_.data() + c.pos), n);
        c.pos += n;
        return s;
    }
    Dict dict(Cursor& c) const {
        // The smallest entry is two empty strings, each just a 4-byte length, hence 8.
        const std::size_t n = count(c, "dictionary entry count", 8);
        Dict d;
        d.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Key and value are read in separate statements because the order in which function
            // arguments are evaluated is not fixed.
            std::string key = string(c);
            std::string value = string(c);
            d.emplace_back(std::move(key), std::move(value));
        }
        return d;
    }

    // Checks the two sizes of the chunk starting at `pos`; returns the ends of its content and of
    // its children, both within `limit`.
    std::pair<std::size_t, std::size_t> chunk_bounds(std::size_t pos, std::size_t limit) const {
        // Covers the two size fields behind the 4-byte id. The caller must have checked that 12
        // header bytes exist before limit.
        Cursor c{pos + 4, pos + 12};
        const std::uint64_t content = u32(c, "content size");
        const std::uint64_t children = u32(c, "children size");
        const std::size_t avail = limit - (pos + 12);
        if (content > avail)
            fail(pos + 4, "content size " + std::to_string(content) + " runs past byte " +
                              str_of(limit) + " (" + str_of(avail) + " bytes left)");
        // The check above proved content is no larger than avail, so this subtraction cannot wrap.
        if (children > avail - content)
            fail(pos + 8, "children size " + std::to_string(children) + " runs past byte " +
                              str_of(limit) + " (" + str_of(avail - content) + " bytes left)");
        // A chunk at byte 20 with 12 content bytes and no children has both ends at 20 + 12 + 12 =
        // 44, where its next sibling starts.
        const std::size_t content_end = pos + 12 + static_cast<std::size_t>(content);
        return {content_end, content_end + static_cast<std::size_t>(children)};
    }

    void read_children(std::size_t pos, std::size_t end) {
        // Each round moves pos by at least the 12 header bytes, so the loop ends even when chunks
        // are empty. Only siblings are visited; chunks nested inside them are not read.
        while (pos < end) {
            if (end - pos < 12) {
                chunk_ = "chunk";
                fail(pos, "a chunk header needs 12 bytes, " + str_of(end - pos) +
                              " left before byte " + str_of(end));
            }
            // Set before chunk_bounds so that a bad size is reported under this chunk's name.
            chunk_ = printable_id(b_.data() + pos);
            const auto [content_end, chunk_end] = chunk_bounds(pos, end);
            // The cursor stops at the content's end, so a reader cannot run into the children or
            // the next chunk. Content a reader leaves unread is passed over, because pos jumps to
            // chunk_end.
            Cursor c{pos + 12, content_end};
            const std::string_view id(reinterpret_cast<const char*>(b_.data() + pos), 4);
            if (id == "SIZE")
                read_size(pos, c);
            else if (id == "XYZI")
                read_xyzi(pos, c);
            else if (id == "RGBA")
                read_rgba(c);
            else if (id == "PACK")
                read_pack(c);
            else if (id == "nTRN")
                read_transform(pos, c);
            else if (id == "nGRP")
                read_group(pos, c);
            else if (id == "nSHP")
                read_shape(pos, c);
            // MATL, LAYR, IMAP, NOTE, rOBJ, rCAM, MATT and unknown chunks carry nothing the
            // game uses; they are skipped whole, children included.
            pos = chunk_end;
        }
    }

    void read_size(std::size_t pos, Cursor& c) {
        // SIZE and XYZI must alternate, so models.size() is either equal to voxel_chunks_ or one
        // ahead of it. A second SIZE while it is ahead would break the pairing by position.
        if (file_.models.size() > voxel_chunks_)
            fail(pos, "the SIZE chunk at byte " + str_of(last_size_) + " has no XYZI chunk");
        const std::size_t at = c.pos;
        // The declarators are initialised from left to right, so the three reads follow the stored
        // order x, y, z.
        const std::int32_t x = i32(c, "size x"), y = i32(c, "size y"), z = i32(c, "size z");
        auto bad = [](std::int32_t v) { return v < 1 || v > 256; };
        if (bad(x) || bad(y) || bad(z))
            fail(at, "model size " + std::to_string(x) + " x " + std::to_string(y) + " x " +
                         std::to_string(z) + " is outside 1-256");
        Model m;
        m.size = {x, y, z};
        file_.models.push_back(std::move(m));
        // Kept so that an error about a missing XYZI can point back at this chunk.
        last_size_ = pos;
    }

    void read_xyzi(std::size_t pos, Cursor& c) {
        if (voxel_chunks_ >= file_.models.size())
            fail(pos, "XYZI chunk without a SIZE chunk before it");
        const std::size_t n = count(c, "voxel count", sizeof(ModelVoxel));
        // The count of XYZI chunks read so far is also the index of the one model still waiting
        // for its voxels.
        Model& m = file_.models[voxel_chunks_];
        // ModelVoxel mirrors the 4-byte record, so the records are copied in bulk.
        m.voxels.resize(n);
        // An empty vector may have a null data pointer, which memcpy does not accept even for zero
        // bytes.
        if (n) std::memcpy(m.voxels.data(), b_.data() + c.pos, n * sizeof(ModelVoxel));
        // A cell outside the declared box would land outside every grid built from the model.
        const auto sx = static_cast<unsigned>(m.size.x), sy = static_cast<unsigned>(m.size.y),
                   sz = static_cast<unsigned>(m.size.z);
        bool outside = false;
        // Coordinates go from 0 to size - 1. With size 256 every byte value fits, which works
        // because the comparison is made in unsigned, not in bytes.
        for (const ModelVoxel& v : m.voxels) outside |= v.x >= sx || v.y >= sy || v.z >= sz;
        if (outside) {
            // The search for the first offender needs no end check, since the pass above proved
            // there is one.
            std::size_t i = 0;
            while (m.voxels[i].x < sx && m.voxels[i].y < sy && m.voxels[i].z < sz) ++i;
            const ModelVoxel& v = m.voxels[i];
            fail(c.pos + i * sizeof(ModelVoxel),
                 "voxel " + str_of(i) + " at (" + std::to_string(v.x) + ", " + std::to_string(v.y) +
                     ", " + std::to_string(v.z) + ") lies outside the model size " +
                     std::to_string(m.size.x) + " x " + std::to_string(m.size.y) + " x " +
                     std::to_string(m.size.z));
        }
        ++voxel_chunks_;
    }

    void read_rgba(Cursor& c) {
        // Entries stay in file order, so entry 0 belongs to colour index 1, as VoxFile::colour
        // expects. A later RGBA chunk replaces an earlier one.
        need(c, 256 * 4, "the palette");
        const std::uint8_t* p = b_.data() + c.pos;
        for (int i = 0; i < 256; ++i)
            file_.palette[i] = Rgba{p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3]};
        file_.has_palette = true;
    }

    void read_pack(Cursor& c) {
        const std::size_t at = c.pos;
        const std::int32_t n = i32(c, "model count");
        if (n < 0) fail(at, "model count " + std::to_string(n) + " is negative");
        // Only stored here; finish compares it once all models have been counted.
        file_.declared_model_count = n;
        pack_offset_ = at;
    }

    Node& new_node(Kind kind, std::size_t pos, Cursor& c) {
        const std::size_t at = c.pos;
        const std::int32_t id = i32(c, "node id");
        if (id < 0) fail(at, "node id " + std::to_string(id) + " is negative");
        // nodes_.size() is the index the new node is about to get. On a duplicate id emplace
        // leaves the old entry alone, so it->second leads to the node that already uses the id.
        auto [it, inserted] = index_of_.emplace(id, nodes_.size());
        if (!inserted)
            fail(at, "node id " + std::to_string(id) + " is already used by the " +
                         kind_id(nodes_[it->second].kind) + " chunk at byte " +
                         str_of(nodes_[it->second].offset));
        Node n;
        n.kind = kind;
        n.id = id;
        n.offset = pos;
        nodes_.push_back(std::move(n));
        // The reference holds only until the next node is added, so a reader must finish with it
        // before another new_node call.
        return nodes_.back();
    }

    void read_transform(std::size_t pos, Cursor& c) {
        Node& n = new_node(Kind::Transform, pos, c);
        // The fields below have to be read in exactly this order, as each read moves the cursor to
        // the next one.
        const Dict attrs = dict(c);
        if (const std::string* name = find_key(attrs, "_name")) n.name = *name;
        if (const std::string* hidden = find_key(attrs, "_hidden")) n.hidden = *hidden == "1";
        // Taken before the read moves the cursor. A transform gets exactly one child here, which
        // place_shapes relies on.
        n.child_offsets.push_back(c.pos);
        n.children.push_back(i32(c, "child node id"));
        // Read only to step over its four bytes.
        i32(c, "reserved id");
        n.layer_id = i32(c, "layer id");
        // A frame is a dictionary, which takes at least its 4-byte entry count.
        const std::size_t frames = count(c, "frame count", 4);
        for (std::size_t f = 0; f < frames; ++f) {
            const std::size_t at = c.pos;
            const Dict frame = dict(c);
            // Later frames are still parsed above, so a truncated one is refused although its
            // values are not used.
            if (f != 0) continue;  // the first frame places the node
            if (const std::string* r = find_key(frame, "_r")) {
                std::vector<long long> v;
                // The size test comes before v[0] is used, so an empty rotation text fails instead
                // of reading past the vector. Without "_r" the node keeps the identity, 4.
                if (!parse_ints(*r, 0, 255, v) || v.size() != 1 ||
                    !decode_rotation(static_cast<unsigned>(v[0]), n.rotation))
                    fail(at, "rotation \"" + printable_text(*r) + "\" is not a valid rotation");
                n.rotation_bits = static_cast<std::uint8_t>(v[0]);
            }
            if (const std::string* t = find_key(frame, "_t")) {
                std::vector<long long> v;
                // The int32 limits make the casts below lossless, and the count check refuses both
                // "1 2" and "1 2 3 4".
                if (!parse_ints(*t, INT32_MIN, INT32_MAX, v) || v.size() != 3)
                    fail(at,
                         "translation \"" + printable_text(*t) + "\" is not three whole numbers");
                n.translation = glm::ivec3(static_cast<int>(v[0]), static_cast<int>(v[1]),
                                           static_cast<int>(v[2]));
            }
        }
    }

    void read_group(std::size_t pos, Cursor& c) {
        Node& n = new_node(Kind::Group, pos, c);
        // The attributes are not used, but reading them brings the cursor to the child count.
        dict(c);
        const std::size_t children = count(c, "child count", 4);
        n.children.reserve(children);
        for (std::size_t i = 0; i < children; ++i) {
            n.child_offsets.push_back(c.pos);
            n.children.push_back(i32(c, "child node id"));
        }
    }

    void read_shape(std::size_t pos, Cursor& c) {
        Node& n = new_node(Kind::Shape, pos, c);
        dict(c);
        // A record is a 4-byte model id and a dictionary of at least 4 bytes, hence 8.
        const std::size_t models = count(c, "model count", 8);
        for (std::size_t i = 0; i < models; ++i) {
            n.model_offsets.push_back(c.pos);
            n.models.push_back(i32(c, "model id"));
            // Steps over the model's attributes to reach the next id.
            dict(c);
        }
    }

    // Makes file text fit for a one-line message: a 40-byte string becomes its first 32 characters
    // and "...", with unprintable bytes shown as '?'.
    static std::string printable_text(const std::string& s) {
        std::string out;
        for (unsigned char ch : s.substr(0, 32)) out += (ch >= 0x20 && ch < 0x7f) ? char(ch) : '?';
        if (s.size() > 32) out += "...";
        return out;
    }

    void finish() {
        // chunk_ still names the last chunk read, which would be wrong for errors about the file
        // as a whole.
        chunk_ = "MAIN";
        if (file_.models.size() != voxel_chunks_) {
            chunk_ = "SIZE";  // only a last SIZE can lack its XYZI: others fail when read
            fail(last_size_, std::to_string(file_.models.size()) + " SIZE chunks but " +
                                 std::to_string(voxel_chunks_) +
                                 " XYZI chunks: this SIZE chunk has no XYZI chunk");
        }
        if (file_.models.empty())
            fail(8, "the file holds no models (no SIZE and XYZI chunks): the scene is empty");
        if (file_.declared_model_count >= 0 &&
            static_cast<std::size_t>(file_.declared_model_count) != file_.models.size()) {
            chunk_ = "PACK";
            fail(pack_offset_, "declares " + std::to_string(file_.declared_model_count) +
                                   " models but the file holds " +
                                   std::to_string(file_.models.size()));
        }
        // Without graph nodes each model is placed once, with the node ids left at -1 and no
        // offset.
        if (nodes_.empty()) {
            for (std::size_t i = 0; i < file_.models.size(); ++i) {
                Placement p;
                p.model_index = static_cast<int>(i);
                file_.placements.push_back(std::move(p));
            }
            return;
        }
        file_.has_scene_graph = true;
        // The order of these four calls matters. link_nodes fills the indices and parents the
        // others use; check_cycles must come before anything that climbs parents, as world_of has
        // no guard against loops; place_shapes then relies on the graph being sound.
        link_nodes();
        check_cycles();
        check_parents();
        place_shapes();
    }

    // Resolves child ids to node indices and model ids to models; records each node's first
    // parent in file order, and where a second parent names it.
    void link_nodes() {
        child_index_.resize(nodes_.size());
        // Parents are stored as node indices, so -1 is free to mean none.
        parent_.assign(nodes_.size(), -1);
        second_parent_.assign(nodes_.size(), {-1, 0});
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const Node& n = nodes_[i];
            chunk_ = kind_id(n.kind);
            for (std::size_t k = 0; k < n.children.size(); ++k) {
                auto it = index_of_.find(n.children[k]);
                if (it == index_of_.end())
                    fail(n.child_offsets[k], "node " + std::to_string(n.id) + " names child node " +
                                                 std::to_string(n.children[k]) +
                                                 ", which does not exist");
                // Slots match those in Node::children, so slot 0 of a transform is its one child.
                child_index_[i].push_back(it->second);
                // Two parents are enough to refuse a node, so a third is not recorded. A group
                // naming the same child twice counts as two parents.
                if (parent_[it->second] < 0)
                    parent_[it->second] = static_cast<long>(i);
                else if (second_parent_[it->second].first < 0)
                    second_parent_[it->second] = {static_cast<long>(i), n.child_offsets[k]};
            }
            // The negative test has to come first, because the cast would turn -1 into a huge
            // number.
            for (std::size_t k = 0; k < n.models.size(); ++k)
                if (n.models[k] < 0 || static_cast<std::size_t>(n.models[k]) >= file_.models.size())
                    fail(n.model_offsets[k], "node " + std::to_string(n.id) + " names model " +
                                                 std::to_string(n.models[k]) +
                                                 " but the file holds " +
                                                 models_text(file_.models.size()));
        }
    }

    // Depth-first search over child links without recursion; a link back to a node on the
    // current path is a cycle.
    void check_cycles() {
        enum : std::uint8_t { Unseen, OnPath, Done };
        std::vector<std::uint8_t> state(nodes_.size(), Unseen);
        std::vector<std::pair<std::size_t, std::size_t>> stack;  // node, next child slot
        // Every node serves as a start, since a cycle that nothing else leads to would not be
        // reached from the root.
        for (std::size_t root = 0; root < nodes_.size(); ++root) {
            if (state[root] != Unseen) continue;
            stack.push_back({root, 0});
            state[root] = OnPath;
            while (!stack.empty()) {
                // These are references into the stack, so they must not be used after the pop or
                // push below.
                auto& [node, slot] = stack.back();
                if (slot == child_index_[node].size()) {
                    state[node] = Done;
                    stack.pop_back();
                    continue;
                }
                // The slot advances before the child is entered, so the search continues with the
                // next child when it returns to this node.
                const std::size_t child = child_index_[node][slot++];
                if (state[child] == OnPath) {
                    const Node& n = nodes_[node];
                    chunk_ = kind_id(n.kind);
                    fail(n.offset, "node " + std::to_string(n.id) + " links back to node " +
                                       std::to_string(nodes_[child].id) +
                                       ", forming a cycle in the scene graph");
                }
                // A child already Done is skipped: a shape shared by several transforms is no
                // cycle and needs no second search.
                if (state[child] == Unseen) {
                    state[child] = OnPath;
                    stack.push_back({child, 0});
                }
            }
        }
    }

    // The graph is a tree under one root (node 0 in files that follow the format, else the
    // first node without a parent): a transform or group with a second parent, or a node no
    // parent names, would be placed once or on its own, not where the file says. Shapes are the
    // exception: transforms share them to place one model several times.
    void check_parents() {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const auto [other, at] = second_parent_[i];
            if (other < 0 || nodes_[i].kind == Kind::Shape) continue;
            const Node& p = nodes_[static_cast<std::size_t>(other)];
            const Node& first = nodes_[static_cast<std::size_t>(parent_[i])];
            chunk_ = kind_id(p.kind);
            // The offset points at the child id that named the node a second time, so the message
            // is filed under that parent's chunk, not the child's.
            fail(at, "node " + std::to_string(p.id) + " names child node " +
                         std::to_string(nodes_[i].id) + ", which already has parent node " +
                         std::to_string(first.id) + " (" + kind_id(first.kind) + " chunk at byte " +
                         str_of(first.offset) + "); only shape nodes may have several parents");
        }
        // nodes_.size() means none found yet. The graph has no cycles by now, so some node without
        // a parent exists; the first is taken unless one with id 0 turns up.
        std::size_t root = nodes_.size();
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (parent_[i] < 0 && (root == nodes_.size() || nodes_[i].id == 0)) root = i;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (parent_[i] >= 0 || i == root) continue;
            const Node& n = nodes_[i];
            chunk_ = kind_id(n.kind);
            fail(n.offset, "node " + std::to_string(n.id) +
                               " has no parent: it is not under the root node " +
                               std::to_string(nodes_[root].id));
        }
    }

    // Inherited placement of a node. The translation is summed in double so that adding many int32
    // offsets loses nothing before the final conversion to float.
    struct World {
        glm::dvec3 translation{0.0};
        glm::mat3 rotation{1.0f};
        bool hidden = false;
        bool known = false;
    };

    // Accumulates transforms from the root down along first parents (acyclic by now), each node
    // computed once.
    const World& world_of(std::size_t node) {
        // The climb stops at the first known ancestor or above the root. The chain is then filled
        // from the top down, because a node starts from its parent's finished values. world_ must
        // already have one entry per node.
        std::vector<std::size_t> chain;
        for (long n = static_cast<long>(node); n >= 0 && !world_[n].known; n = parent_[n])
            chain.push_back(static_cast<std::size_t>(n));
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            World w;
            // Groups pass these values on unchanged; only transforms add to them below.
            if (parent_[*it] >= 0) w = world_[parent_[*it]];
            const Node& n = nodes_[*it];
            if (n.kind == Kind::Transform) {
                w.translation += glm::dvec3(n.translation);
                // The parent's rotation stands on the left, so the node's own rotation is applied
                // first.
                w.rotation = w.rotation * n.rotation;
                // A hidden ancestor hides everything under it, whatever the node itself says.
                w.hidden = w.hidden || n.hidden;
            }
            w.known = true;
            world_[*it] = w;
        }
        return world_[node];
    }

    void place_shapes() {
        std::size_t total = 0;  // counted first so a flood is refused before it is built
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            // A node without children stands in for itself to avoid indexing an empty list; the
            // next line then skips it, since a transform has a child.
            const Node& s = nodes_[child_index_[i].empty() ? i : child_index_[i][0]];
            if (nodes_[i].kind != Kind::Transform || s.kind != Kind::Shape) continue;
            // 1000 transforms sharing a shape with 100 models would ask for 100000 placements,
            // above the limit of 65536. Testing after each addition stops the sum early.
            total += s.models.size();
            if (total > kMaxPlacements) {
                chunk_ = "nTRN";
                fail(nodes_[i].offset, "the scene graph places more than " +
                                           std::to_string(kMaxPlacements) + " models");
            }
        }
        file_.placements.reserve(total);
        // Must come before the first world_of call, and world_ must not be resized afterwards
        // while references from it are in use.
        world_.assign(nodes_.size(), World{});
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const Node& t = nodes_[i];
            if (t.kind != Kind::Transform) continue;
            const std::size_t shape_index = child_index_[i][0];
            const Node& s = nodes_[shape_index];
            if (s.kind != Kind::Shape) continue;
            const World& w = world_of(i);
            // A shape that lists no models adds no placement.
            for (int model : s.models) {
                Placement p;
                p.model_index = model;
                p.transform_node_id = t.id;
                p.shape_node_id = s.id;
                p.name = t.name;
                p.hidden = w.hidden;
                p.layer_id = t.layer_id;
                p.translation = t.translation;
                p.rotation_bits = t.rotation_bits;
                p.rotation = t.rotation;
                // Float holds every whole number only up to 16777216, so larger sums may be
                // rounded here.
                p.world_translation = glm::vec3(w.translation);
                p.world_rotation = w.rotation;
                file_.placements.push_back(std::move(p));
            }
        }
    }

    std::span<const std::uint8_t> b_;
    // Label for error messages: a chunk id, or "header" or "chunk" where no id applies yet.
    std::string chunk_;
    VoxFile file_;
    std::size_t voxel_chunks_ = 0;  // XYZI chunks read so far
    // Byte offset of the latest SIZE chunk, meaningful only once a model exists.
    std::size_t last_size_ = 0;
    std::size_t pack_offset_ = 0;
    std::vector<Node> nodes_;
    // Maps a file's node id to its position in nodes_; ids may have gaps and come in any order.
    std::unordered_map<int, std::size_t> index_of_;
    std::vector<std::vector<std::size_t>> child_index_;
    // First parent of each node as an index into nodes_, -1 for none; world_of climbs along it.
    std::vector<long> parent_;
    std::vector<std::pair<long, std::size_t>> second_parent_;  // node index and child-id offset
    // Results of world_of, one per node, so ancestors shared by many shapes are worked out once.
    std::vector<World> world_;
};

}  // namespace

VoxResult read_vox(std::span<const std::uint8_t> bytes) {
    VoxResult result;
    try {
        // If run throws, this assignment does not happen, so no half-filled VoxFile reaches the
        // caller. Only the two exception types below are turned into errors; others pass through.
        result.file = Parser(bytes).run();
    } catch (Failure& f) {
        result.error = std::move(f.error);
    } catch (const std::bad_alloc&) {
        result.error = VoxError{"MAIN", 0, "MAIN chunk at byte 0: out of memory while reading"};
    }
    return result;
}

}  // namespace pf::vox
