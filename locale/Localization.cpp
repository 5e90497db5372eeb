/*
 * Keeps one engine's display language and texts, and builds the pseudo-language. Of creates the
 * holder on first use; its constructor copies the checked package out of a process-wide cache and
 * applies the stored language code. Text then reads from that copy, while SetCurrentLanguage
 * changes both the copy and the stored key. SetCurrentLanguage and EndPseudo raise version_, so
 * labels know to read again.
 */
#include "locale/Localization.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/prefs.h"

namespace pelmora {

namespace {

// The string table checked once per process: every engine (the level report makes hundreds)
// starts from a copy of the checked package while the file holds the same bytes.
std::optional<LocalizationPackage> LoadShared(const std::string& path, std::string* error) {
    struct Entry {
        std::string bytes;
        LocalizationPackage package;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> cache;
    // The file's bytes are read on every call. A cache hit saves the parsing and checking, not the
    // reading.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    // Held through the load as well, so engines starting on several threads do not check the same
    // file twice or touch the map together.
    std::lock_guard lock(mutex);
    auto it = cache.find(path);
    // The package is returned by value, so a language set in one engine does not reach the cache
    // or other engines.
    if (in && it != cache.end() && it->second.bytes == bytes.view()) return it->second.package;
    // If this load fails, the old entry for the path is erased below and the next call tries
    // again.
    auto package = LocalizationPackage::Load(path, error);
    if (package && in)
        cache.insert_or_assign(path, Entry{std::move(bytes).str(), *package});
    else
        cache.erase(path);
    return package;
}

}  // namespace

Localization::Localization(Engine& engine) : engine_(engine) {
    pseudo_ = engine.settings().GetString("language") == "pseudo";
    std::string error;
    package_ = LoadShared(engine.content().Path(kStringsFile), &error);
    if (!package_) {
        engine.log().Error("Localization: " + error);
        return;
    }
    PrefsStore& prefs = engine.prefs();
    // The stored code goes straight to the package, not through SetCurrentLanguage, so nothing is
    // written back and version_ stays 0. An unusable code is left in the store.
    if (prefs.HasKey(kLanguageKey)) {
        if (auto lang = LanguageFromCode(prefs.GetInt(kLanguageKey)))
            package_->SetCurrentLanguage(*lang);
        else
            engine.log().Info("Localization: stored language code " +
                              std::to_string(prefs.GetInt(kLanguageKey)) +
                              " is not a display language; using English");
    }
}

Localization& Localization::Of(Engine& engine) {
    if (auto* l = engine.GetSystem<Localization>()) return *l;
    return *engine.AddSystem(std::make_unique<Localization>(engine));
}

SupportedLanguages Localization::CurrentLanguage() const {
    return package_ ? package_->CurrentLanguage() : SupportedLanguages::English;
}

void Localization::SetCurrentLanguage(SupportedLanguages language) {
    // A value outside the enum must not reach the store. Without a package the choice is still
    // stored, for a later start that can load the data.
    if (!LanguageIndex(language)) return;
    if (package_) package_->SetCurrentLanguage(language);
    engine_.prefs().SetInt(kLanguageKey, int(language));
    ++version_;
}

void Localization::EndPseudo() {
    if (!pseudo_) return;
    pseudo_ = false;
    ++version_;
}

std::string Localization::Text(WordIDs id) const {
    if (!package_) return "";
    if (pseudo_) return PseudoText(package_->Text(id, SupportedLanguages::English));
    return package_->Text(id);
}

// "Play" has four letters, so two more are wanted, and the first filler word makes it "[Þļáý
// ļöŕéɱ]".
std::string PseudoText(const std::string& text) {
    if (text.empty()) return text;
    static const char* const kAccented[26] = {"á", "ƀ", "ç", "ð", "é", "ƒ", "ĝ", "ĥ", "í",
                                              "ĵ", "ķ", "ļ", "ɱ", "ñ", "ö", "þ", "ǫ", "ŕ",
                                              "š", "ţ", "ü", "ṽ", "ŵ", "ẋ", "ý", "ž"};
    static const char* const kAccentedUpper[26] = {"Å", "Ɓ", "Ç", "Ð", "É", "Ƒ", "Ĝ", "Ĥ", "Î",
                                                   "Ĵ", "Ķ", "Ļ", "Ṁ", "Ñ", "Ø", "Þ", "Ǫ", "Ŕ",
                                                   "Š", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
    std::string out = "[";
    size_t letters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. They are still
        // copied below, so characters outside ASCII come through whole.
        if ((ch & 0xC0) != 0x80) ++letters;  // counts code points, not bytes
        if (ch >= 'a' && ch <= 'z') {
            out += kAccented[ch - 'a'];
        } else if (ch >= 'A' && ch <= 'Z') {
            out += kAccentedUpper[ch - 'A'];
        } else {
            out += char(ch);
        }
    }
    // Filler words (each space a place to wrap) up to 40 % more letters.
    static const char* const kFiller[] = {"ļöŕéɱ", "íþšüɱ", "ðöļöŕ", "šíţ", "áɱéţ"};
    // Two fifths of the letters, rounded up: 10 letters want 4. Whole words are added, so the
    // padding can overshoot by up to five.
    size_t want = (letters * 2 + 4) / 5, added = 0;
    for (size_t k = 0; added < want; ++k) {
        std::string word = std::string(" ") + kFiller[k % 5];
        out += word;
        // Letter counts are kept by hand because the accented words are longer in bytes than in
        // letters. Each count must match the word at the same place in kFiller.
        static const size_t kFillerLetters[] = {5, 5, 5, 3, 4};
        added += 1 + kFillerLetters[k % 5];
    }
    return out + "]";
}

}  // namespace pelmora
