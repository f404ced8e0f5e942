#include "engine/anim/AnimJson.h"

#include <algorithm>
#include <filesystem>

namespace ll::animjson {

namespace {
// "a.b[2].c" is entry "a.b[2]" and field "c"; a path with no dot is a field of the file.
void Split(std::string_view path, std::string_view& entry, std::string_view& field) {
    while (!path.empty() && path.back() == '.') path.remove_suffix(1);
    const size_t dot = path.rfind('.');
    entry = dot == std::string_view::npos ? std::string_view() : path.substr(0, dot);
    field = dot == std::string_view::npos ? path : path.substr(dot + 1);
}

// The entry of the fields at `prefix` ("tracks[0]." or "").
std::string EntryOf(const std::string& prefix) {
    std::string_view entry = prefix;
    while (!entry.empty() && entry.back() == '.') entry.remove_suffix(1);
    return std::string(entry);
}
}  // namespace

void Reader::Error(const std::string& field, std::string_view what) {
    std::string_view entry, last;
    Split(field, entry, last);
    if (last.empty() || last == "(file)")
        reader.Fault(entry, what);
    else
        reader.FieldFault(entry, last, what);
}

void Reader::Keys(const Json& obj, const std::string& field, std::initializer_list<std::string_view> keys) {
    reader.CheckKeys(obj, keys, EntryOf(field));
}

bool Reader::Number(const Json& obj, const char* key, const std::string& field, float& out, bool required) {
    return reader.Float(obj, key, out, EntryOf(field), required);
}

bool Reader::Int(const Json& obj, const char* key, const std::string& field, int& out) {
    return reader.Int(obj, key, out, EntryOf(field));
}

bool Reader::Bool(const Json& obj, const char* key, const std::string& field, bool& out) {
    return reader.Bool(obj, key, out, EntryOf(field));
}

bool Reader::String(const Json& obj, const char* key, const std::string& field, std::string& out,
                    bool required) {
    return reader.String(obj, key, out, EntryOf(field), required);
}

bool Reader::Vector(const Json& v, const std::string& field, Vec2& out, bool allowUniform) {
    std::string_view entry, last;
    Split(field, entry, last);
    if (v.is_object() && v.size() == 2 && v.contains("x") && v.contains("y")) {
        Vec2 p;
        if (!reader.FloatValue(v["x"], entry, std::string(last) + ".x", p.x) ||
            !reader.FloatValue(v["y"], entry, std::string(last) + ".y", p.y))
            return false;
        out = p;
        return true;
    }
    return reader.VectorValue(v, entry, last, out, allowUniform);
}

const Json* Reader::Array(const Json& obj, const char* key, const std::string& field, bool required) {
    return reader.Array(obj, key, EntryOf(field), required);
}

bool Parse(std::string_view text, Reader& r, Json& out) {
    return r.reader.Parse(text, out);
}

bool ReadText(const std::string& path, std::string& out) {
    std::string error;
    if (ReadContentText(path, out, error)) return true;
    ContentSink sink;
    ContentReader(path, sink).Fault("", error);
    return false;
}

std::vector<std::string> JsonFilesUnder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        ContentSink sink;
        ContentReader(dir, sink).Fault("", "not a folder");
        return files;
    }
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace ll::animjson
