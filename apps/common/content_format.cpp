/*
 * Rewrites JSON content in one fixed layout. Write goes down the document and asks Inline for the
 * one-line form of each list or object, keeping it when the layout rules allow and otherwise
 * breaking it over several lines; both take their key order from OrderedKeys. FormatContentFiles
 * compares that text with the file's bytes and replaces the file through a temporary one.
 * ContentJsonFiles gathers the paths below a folder.
 */
#include "apps/common/content_format.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pelmora {

using nlohmann::ordered_json;

namespace {

// Counted in bytes of the written text, so a character outside ASCII takes up more than one
// column.
constexpr size_t kWidth = 100;

// Keys the loader reads, in reading order; other keys go between the two groups, as written.
const std::vector<std::string> kLeading = {
    "name",    "base",   "type",         "template",   "parts",    "note",     "tag",   "active",
    "enabled", "choice", "choiceOffset", "choiceName", "position", "rotation", "scale", "repeat"};
const std::vector<std::string> kTrailing = {"components", "children", "overrides", "objects"};

// Three passes give each key one place: leading keys, unknown keys in document order, trailing
// keys. An object written as children, speed, name comes out as name, speed, children.
std::vector<std::string> OrderedKeys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (auto& k : kLeading)
        if (object.contains(k)) keys.push_back(k);
    for (auto& [k, v] : object.items())
        if (std::find(kLeading.begin(), kLeading.end(), k) == kLeading.end() &&
            std::find(kTrailing.begin(), kTrailing.end(), k) == kTrailing.end())
            keys.push_back(k);
    for (auto& k : kTrailing)
        if (object.contains(k)) keys.push_back(k);
    return keys;
}

// True for an empty list as well, which Write then puts out as [].
bool AllNumbers(const ordered_json& list) {
    return std::all_of(list.begin(), list.end(),
                       [](const ordered_json& v) { return v.is_number(); });
}

// An object inside a list (a component, a child) keeps a line of its own.
bool HoldsListedObject(const ordered_json& v) {
    // An object held directly by another object does not count; one below a list does. So {"a":
    // {"b": 1}} gives false and {"a": [{"b": 1}]} gives true.
    if (v.is_array())
        for (auto& e : v)
            if (e.is_object() || HoldsListedObject(e)) return true;
    if (v.is_object())
        for (auto& [k, e] : v.items())
            if (HoldsListedObject(e)) return true;
    return false;
}

// Gives the one-line form whatever its length; the width test is left to Write.
std::string Inline(const ordered_json& v) {
    if (v.is_array()) {
        if (v.empty()) return "[]";
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Inline(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        if (v.empty()) return "{}";
        std::string out = "{ ";
        bool first = true;
        for (auto& k : OrderedKeys(v)) {
            out += (first ? "" : ", ") + ordered_json(k).dump() + ": " + Inline(v[k]);
            first = false;
        }
        return out + " }";
    }
    return v.dump();
}

// Writes `v` at `indent`; `lead` is what stands before it on its line (indent, key), `tail`
// what follows (a comma), so the width test sees the whole line.
void Write(std::string& out, const ordered_json& v, size_t indent, size_t lead, size_t tail) {
    if (!v.is_array() && !v.is_object()) {
        out += v.dump();
        return;
    }
    std::string one = Inline(v);
    // With a lead of 12 and a comma to follow, 87 bytes still fit (12 + 87 + 1 = 100) and 88 do
    // not. Lists of numbers skip the test.
    if ((v.is_array() && AllNumbers(v)) ||
        (!HoldsListedObject(v) && lead + one.size() + tail <= kWidth)) {
        out += one;
        return;
    }
    std::string pad(indent + 2, ' ');
    if (v.is_array()) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            bool last = i + 1 == v.size();
            out += pad;
            Write(out, v[i], indent + 2, pad.size(), last ? 0 : 1);
            out += last ? "\n" : ",\n";
        }
    } else {
        out += "{\n";
        auto keys = OrderedKeys(v);
        for (size_t i = 0; i < keys.size(); ++i) {
            bool last = i + 1 == keys.size();
            std::string key = ordered_json(keys[i]).dump() + ": ";
            out += pad + key;
            Write(out, v[keys[i]], indent + 2, pad.size() + key.size(), last ? 0 : 1);
            out += last ? "\n" : ",\n";
        }
    }
    // The closing bracket ends without a newline, because the caller still has to add its comma.
    out += std::string(indent, ' ') + (v.is_array() ? "]" : "}");
}

}  // namespace

std::string FormatContentJson(const ordered_json& doc) {
    std::string out;
    Write(out, doc, 0, 0, 0);
    return out + "\n";
}

FormatResult FormatContentFiles(const std::vector<std::string>& files, bool checkOnly) {
    FormatResult r;
    for (const auto& file : files) {
        // Binary mode keeps the bytes as they are on disk, so a file with CRLF line ends differs
        // from the layout and is listed.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            r.errors.push_back(file + ": cannot be read");
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string before = text.str();
        // With exceptions turned off, bad JSON comes back as a discarded value, and the remaining
        // files are still handled.
        ordered_json doc = ordered_json::parse(before, nullptr, false);
        if (doc.is_discarded()) {
            r.errors.push_back(file + ": not valid JSON");
            continue;
        }
        std::string after = FormatContentJson(doc);
        if (after == before) continue;
        r.unformatted.push_back(file);
        if (checkOnly) continue;
        // The new text goes to a neighbour file and takes the old one's place by rename only once
        // it is fully written. When a step fails the temporary file is removed and the original
        // stays.
        std::string temp = file + ".fmt-tmp";
        std::ofstream outFile(temp, std::ios::binary | std::ios::trunc);
        outFile << after;
        outFile.flush();
        bool written = bool(outFile);
        outFile.close();
        std::error_code ec;
        if (written && !outFile.fail()) std::filesystem::rename(temp, file, ec);
        if (!written || outFile.fail() || ec) {
            std::filesystem::remove(temp, ec);
            r.errors.push_back(file + ": cannot be written");
        }
    }
    return r;
}

std::vector<std::string> ContentJsonFiles(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(it->path().string());
    // Directory iteration has no fixed order; sorting gives the same list on each run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace pelmora
