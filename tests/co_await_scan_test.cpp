// Guards against a g++ 12 fault: a temporary with a destructor built inside a `co_await`
// expression is destroyed twice when the routine is destroyed while it waits. Every game and
// engine source is scanned for `co_await` expressions that build a capturing lambda, a Ref or
// a std::function inline; such values must be named on the line before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Removes // comments, keeping line breaks so line numbers stay right.
std::string StripLineComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            out += c;
            // A backslash is copied together with the character after it, so the quote in \" does
            // not end the literal. The bounds check keeps a backslash at the very end of the text
            // from reading past it.
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            if (i < text.size()) out += '\n';
            continue;
        }
        out += c;
    }
    return out;
}

// "LINE: reason" for every co_await expression in `text` that builds an owning temporary.
std::vector<std::string> FindUnsafeAwaits(const std::string& source) {
    // Needs at least one character between the brackets and then a parameter list, a body or
    // `mutable`. So `[&] {` matches, while `[] {` has nothing captured and the index in
    // `steps[i])` is followed by a closing parenthesis; both pass.
    static const std::regex capturingLambda(R"(\[[^\]\[]+\]\s*(\(|\{|mutable))");
    // The word boundary keeps longer names that merely end in Ref from matching, and the `<`
    // limits the match to the template form, as in `Ref<Transform>(&t)`.
    static const std::regex ref(R"(\bRef\s*<)");
    static const std::regex function(R"(\bstd\s*::\s*function\b)");
    std::vector<std::string> found;
    const std::string text = StripLineComments(source);
    const std::string keyword = "co_await";
    // The search resumes right after the keyword and not after the expression, so a co_await
    // nested inside another one is examined in its own right.
    for (size_t at = text.find(keyword); at != std::string::npos;
         at = text.find(keyword, at + keyword.size())) {
        // Together with wordEnd this accepts the keyword only as a whole word, so `my_co_await`
        // and `co_awaiter` are skipped. The casts matter because std::isalnum is undefined for
        // negative char values.
        bool wordStart =
            at == 0 || !(std::isalnum((unsigned char)text[at - 1]) || text[at - 1] == '_');
        size_t after = at + keyword.size();
        bool wordEnd = after >= text.size() ||
                       !(std::isalnum((unsigned char)text[after]) || text[after] == '_');
        if (!wordStart || !wordEnd) continue;
        // The expression runs to the first ';' outside brackets.
        int depth = 0;
        // In `co_await WaitUntil([x] { return x; });` the first ';' sits at depth 2, inside the
        // parenthesis and the brace, so the scan goes on to the one at depth 0. A bracket that
        // closes something opened before the keyword, as in `f(co_await g())`, takes depth to -1
        // and ends the expression there. Text without either ending runs to the end of the file.
        size_t end = after;
        for (; end < text.size(); ++end) {
            char c = text[end];
            if (c == '(' || c == '{' || c == '[')
                ++depth;
            else if (c == ')' || c == '}' || c == ']')
                --depth;
            else if (c == ';' && depth <= 0)
                break;
            if (depth < 0) break;
        }
        const std::string expr = text.substr(after, end - after);
        // Each co_await yields at most one finding. The tests run in a fixed order, so an
        // expression with both a capturing lambda and a Ref is reported as the lambda.
        const char* reason = nullptr;
        if (std::regex_search(expr, capturingLambda))
            reason = "builds a capturing lambda";
        else if (std::regex_search(expr, ref))
            reason = "builds a Ref";
        else if (std::regex_search(expr, function))
            reason = "builds a std::function";
        if (!reason) continue;
        // One plus the newlines before the keyword. The count is made on the stripped text, which
        // works for the original source only because StripLineComments keeps every line break.
        int line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
        found.push_back(std::to_string(line) + ": " + reason);
    }
    return found;
}

TEST(CoAwaitScan, FlagsOwningTemporariesAndPassesNamedOnes) {
    struct Case {
        const char* source;
        size_t unsafe;
    };
    // The flagged samples cover a line break inside the call, `mutable`, and two awaits on one
    // line of which one is unsafe. The passing ones include the same lambda and StepScale call
    // moved to a named value, which is the form the scan asks for.
    const Case cases[] = {
        {"co_await WaitUntil([this, watched] { return !watched; });", 1},
        {"co_await WaitUntil(\n    [&] { return done; });", 1},
        {"co_await WaitUntil([x]() mutable { return x; });", 1},
        {"co_await StepScale(Ref<Transform>(&t), 3, 3, 0.01, {0, 0, 0});", 1},
        {"co_await WaitUntil(std::function<bool()>(f));", 1},
        {"auto done = [this] { return ok; };\nco_await WaitUntil(done);", 0},
        {"co_await WaitUntil([] { return true; });", 0},
        {"co_await Wait(steps[i]);", 0},
        {"Routine pop = StepScale(target, 3, 3, 0.01, {0, 0, 0});\nco_await pop;", 0},
        {"// co_await WaitUntil([this] { return ok; });", 0},
        {"int x = 0;\nco_await Wait(1); co_await WaitUntil([&] { return x; });", 1},
    };
    // Compares only the number of findings; the exact text and line number are checked by the
    // expectation after it.
    for (const Case& c : cases) EXPECT_EQ(FindUnsafeAwaits(c.source).size(), c.unsafe) << c.source;
    EXPECT_EQ(FindUnsafeAwaits("a;\nb;\nco_await WaitUntil([this] { return ok; });"),
              std::vector<std::string>{"3: builds a capturing lambda"});
}

TEST(CoAwaitScan, NoGameOrEngineSourceBuildsOwningTemporariesInsideCoAwait) {
    const fs::path root = PELMORA_SOURCE_DIR;
    std::vector<std::string> problems;
    size_t scanned = 0;
    // Only directories directly under the root are entered, so source files lying in the root
    // itself are not scanned.
    for (const auto& top : fs::directory_iterator(root)) {
        if (!top.is_directory()) continue;
        const std::string name = top.path().filename().string();
        // rfind with position 0 is a prefix test, so `build-debug` is skipped along with `build`.
        // `tests` has to stay excluded because the sample strings above would be reported as real
        // findings.
        if (name.empty() || name[0] == '.' || name.rfind("build", 0) == 0 || name == "tests" ||
            name == "content")
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // Counts files read, not findings, so the check after the loops can tell a tree with
            // no problems from a tree that was not read.
            ++scanned;
            // A hit already starts with its line number, so the joined text has the form
            // `dir/file.cpp:3: builds a Ref`.
            for (const std::string& hit : FindUnsafeAwaits(text.str()))
                problems.push_back(fs::relative(entry.path(), root).string() + ":" + hit);
        }
    }
    // Without this a wrong root holding few or no sources would give an empty problem list and let
    // the test pass.
    EXPECT_GT(scanned, 50u) << "the source tree was not found under " << root;
    std::string report;
    for (const std::string& p : problems) report += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << "name these values on the line before the co_await:\n"
                                  << report;
}

}  // namespace
