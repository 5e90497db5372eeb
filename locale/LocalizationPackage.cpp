// LocalizationPackage.cpp - loading and checking the localisation data.
#include "locale/LocalizationPackage.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pelmora {
namespace {

using nlohmann::json;

std::string Quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

/// Builds "<file>: <where>: <what>" into `error` and returns false, so checks read as
/// `return Fail(...)`.
class Reporter {
  public:
    // Keeps a reference and a pointer, not copies, so the path and the error string must outlive
    // the reporter.
    Reporter(const std::string& path, std::string* error) : path_(path), error_(error) {}

    bool Fail(const std::string& where, const std::string& what) const {
        // A null `error` is allowed: the check still fails, just without a message. An empty
        // `where` leaves out the middle part, for faults of the whole file.
        if (error_) *error_ = path_ + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }

  private:
    const std::string& path_;
    std::string* error_;
};

/// A name member as text for messages: the string itself, else its JSON form.
std::string NameOf(const json& entry, const char* member) {
    // Copes with entries of any shape, because the callers build their message prefix before they
    // have checked the entry.
    if (!entry.is_object() || !entry.contains(member)) return "?";
    const json& value = entry.at(member);
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Compares the file's language list with the compiled-in table and stops at the first fault. The
// loop refuses unknown, repeated or disagreeing entries, and the pass after it finds absent ones.
// Together they ensure each display language is listed exactly once, in any order.
bool CheckLanguages(const json& doc, const Reporter& report) {
    if (!doc.contains("languages") || !doc.at("languages").is_array()) {
        return report.Fail("", "member 'languages' missing or not an array");
    }
    std::array<bool, kSupportedLanguages.size()> seen{};
    for (const json& entry : doc.at("languages")) {
        const std::string where = "language " + Quoted(NameOf(entry, "name"));
        if (!entry.is_object() || !entry.contains("name") || !entry.at("name").is_string()) {
            return report.Fail(where, "entry needs a string 'name'");
        }
        const auto language = LanguageFromName(entry.at("name").get<std::string>());
        if (!language) return report.Fail(where, "unknown language");
        // Dereferenced without a test, which relies on every language LanguageFromName returns
        // having an index.
        const std::size_t index = *LanguageIndex(*language);
        if (seen[index]) return report.Fail(where, "listed twice");
        seen[index] = true;

        const int code = static_cast<int>(*language);
        // A number written as 10.0 is parsed as floating point, so it fails here even though its
        // value is whole.
        if (!entry.contains("code") || !entry.at("code").is_number_integer()) {
            return report.Fail(where, "missing integer 'code'");
        }
        // Read as long long so that a large number is not narrowed into a match: 4294967306 would
        // become 10, the code of English, in a 32-bit int.
        if (entry.at("code").get<long long>() != code) {
            return report.Fail(
                where, "code " + entry.at("code").dump() + " should be " + std::to_string(code));
        }
        if (!entry.contains("rtl") || !entry.at("rtl").is_boolean()) {
            return report.Fail(where, "missing boolean 'rtl'");
        }
        // The flag in the file must agree with the code's own rule, so the two cannot drift apart
        // unnoticed.
        const bool rtl = LocalizationPackage::IsRightToLeft(*language);
        if (entry.at("rtl").get<bool>() != rtl) {
            return report.Fail(where, std::string("'rtl' should be ") + (rtl ? "true" : "false"));
        }
    }
    // Only now can a gap be told from an entry that simply comes later in the file.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) {
            return report.Fail("language " + Quoted(kSupportedLanguages[i].name),
                               "missing from 'languages'");
        }
    }
    return true;
}

}  // namespace

// Checks the file from the outside in: readable, valid JSON, an object, the languages, then each
// word with its texts. The first fault is reported and gives nullopt, so a caller does not get a
// half-filled package.
std::optional<LocalizationPackage> LocalizationPackage::Load(const std::string& path,
                                                             std::string* error) {
    const Reporter report(path, error);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.Fail("", "cannot open file");
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();

    json doc;
    // Only the parse is guarded. The checks below test that a member exists and has the right type
    // before they read it, so that a malformed file gives a located message instead of an
    // exception.
    try {
        doc = json::parse(content.str());
    } catch (const json::exception& e) {  // syntax, or a number out of range such as 1e999
        report.Fail("", std::string("invalid JSON: ") + e.what());
        return std::nullopt;
    }
    if (!doc.is_object()) {
        report.Fail("", "top level is not an object");
        return std::nullopt;
    }
    // Nothing from this list is kept in the package; the word loop below takes its languages from
    // kSupportedLanguages.
    if (!CheckLanguages(doc, report)) return std::nullopt;
    if (!doc.contains("words") || !doc.at("words").is_array()) {
        report.Fail("", "member 'words' missing or not an array");
        return std::nullopt;
    }

    LocalizationPackage package;
    // Marks the words met so far, by table index. It serves both to refuse repeats and, after the
    // loop, to find words the file lacks.
    std::array<bool, kWordIDs.size()> seen{};
    for (const json& entry : doc.at("words")) {
        const std::string where = "word " + Quoted(NameOf(entry, "id"));
        if (!entry.is_object() || !entry.contains("id") || !entry.at("id").is_string()) {
            report.Fail(where, "entry needs a string 'id'");
            return std::nullopt;
        }
        const auto id = WordIDFromName(entry.at("id").get<std::string>());
        if (!id) {
            report.Fail(where, "unknown word id");
            return std::nullopt;
        }
        // This index is also the row in texts_, the same one Text looks up later.
        const std::size_t wordIndex = *WordIndex(*id);
        if (seen[wordIndex]) {
            report.Fail(where, "listed twice");
            return std::nullopt;
        }
        seen[wordIndex] = true;

        // The file repeats each word's enum number. If the enum is renumbered without the file, or
        // the other way round, loading stops here instead of going on with mismatched data.
        const int value = static_cast<int>(*id);
        if (!entry.contains("value") || !entry.at("value").is_number_integer()) {
            report.Fail(where, "missing integer 'value'");
            return std::nullopt;
        }
        if (entry.at("value").get<long long>() != value) {
            report.Fail(
                where, "value " + entry.at("value").dump() + " should be " + std::to_string(value));
            return std::nullopt;
        }
        if (!entry.contains("texts") || !entry.at("texts").is_object()) {
            report.Fail(where, "missing object 'texts'");
            return std::nullopt;
        }
        const json& texts = entry.at("texts");
        // The file's names are checked against the table first, and the next loop checks the table
        // against the file. The first direction catches misspelt or extra languages, the second
        // catches missing ones.
        for (const auto& [name, text] : texts.items()) {
            if (!LanguageFromName(name)) {
                report.Fail(where + ", language " + Quoted(name), "unknown language");
                return std::nullopt;
            }
        }
        // `li` is the column in texts_. Text finds its column through LanguageIndex, so the order
        // of kSupportedLanguages and that index must agree.
        for (std::size_t li = 0; li < kSupportedLanguages.size(); ++li) {
            const std::string languageName(kSupportedLanguages[li].name);
            const std::string at = where + ", language " + Quoted(languageName);
            if (!texts.contains(languageName)) {
                report.Fail(at, "missing text");
                return std::nullopt;
            }
            const json& text = texts.at(languageName);
            if (!text.is_string()) {
                report.Fail(at, "text is not a string");
                return std::nullopt;
            }
            // Blank texts are refused, so for a loaded package an empty result from Text means an
            // unknown id or language, not a gap in the data.
            if (text.get_ref<const std::string&>().empty()) {
                report.Fail(at, "empty text");
                return std::nullopt;
            }
            package.texts_[wordIndex][li] = text.get<std::string>();
        }
    }
    // A word in the enum table but not in the file fails the whole load, so a new word id needs
    // its entry and all its texts at the same time.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) {
            report.Fail("word " + Quoted(kWordIDs[i].name), "missing");
            return std::nullopt;
        }
    }
    return package;
}

void LocalizationPackage::SetCurrentLanguage(SupportedLanguages language) {
    // A value without an index is ignored and the previous language stays, which keeps current_
    // usable as an index into the texts.
    if (LanguageIndex(language)) current_ = language;
}

const std::string& LocalizationPackage::Text(WordIDs id, SupportedLanguages language) const {
    // Static because the function returns a reference, which would dangle if it named a local
    // string. References to real texts are valid only as long as the package itself.
    static const std::string kEmpty;
    const auto wordIndex = WordIndex(id);
    const auto languageIndex = LanguageIndex(language);
    if (!wordIndex || !languageIndex) return kEmpty;
    return texts_[*wordIndex][*languageIndex];
}

bool LocalizationPackage::IsRightToLeft(SupportedLanguages language) {
    // CheckLanguages holds the file's "rtl" flags to this answer, so adding a right-to-left
    // language means changing this line and the data together, or Load fails.
    return language == SupportedLanguages::Arabic;
}

}  // namespace pelmora
