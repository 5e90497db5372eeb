// Tests for the device layer: locale lookup order and local-time arithmetic.
#include "platform/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pelmora {
namespace {

// Sets (or with null, unsets) one environment variable and restores it afterwards.
class ScopedEnv {
  public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the object; the tests
    // pass string literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may become invalid
        // once setenv or unsetenv runs.
        if (const char* old = std::getenv(name)) old_ = old;
        // An empty value sets the variable to an empty string, which differs from unsetting it
        // with null; the locale cases use both. The 1 makes setenv replace an existing value.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means the variable did not exist before, so it is removed again and not
    // set to an empty string.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SystemDevice, LocaleIsFirstNonEmptyOfLcAllLcMessagesLang) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR", "es_ES", "de_DE.UTF-8"},
        {"", "fr_FR", "es_ES", "fr_FR"},
        {nullptr, nullptr, "pt_BR.UTF-8", "pt_BR.UTF-8"},
        {"", "", "", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    // One device serves all the cases, so LocaleName has to read the environment on each call for
    // them to pass.
    SystemDevice device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The three guards are destroyed at the end of each pass, so no case sees values left by
        // the one before.
        ScopedEnv all("LC_ALL", c.lcAll);
        ScopedEnv messages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(device.LocaleName(), c.expected);
    }
}

TEST(LocalTime, AdvanceCrossesDayMonthAndYearBoundaries) {
    struct Case {
        LocalTime start;
        int64_t seconds;
        LocalTime expected;
    };
    // Midday starts keep the cases clear of daylight-saving jumps in any time zone.
    const Case cases[] = {
        {{2023, 12, 31, 12, 0, 0}, 12 * 3600, {2024, 1, 1, 0, 0, 0}},
        {{2024, 2, 28, 12, 0, 0}, 24 * 3600, {2024, 2, 29, 12, 0, 0}},  // leap day
        {{2024, 3, 1, 12, 0, 0}, -1, {2024, 3, 1, 11, 59, 59}},
        {{2024, 6, 30, 12, 30, 30}, 29 * 60 + 30, {2024, 6, 30, 13, 0, 0}},
    };
    // In the last case 29 * 60 + 30 is 1770 seconds, which takes 12:30:30 to exactly 13:00:00,
    // carrying through seconds, minutes and hours at once.
    for (const Case& c : cases) {
        TestDevice device;
        device.now = c.start;
        device.Advance(c.seconds);
        EXPECT_EQ(device.Now(), c.expected) << c.start.year << "-" << c.start.month << "-"
                                            << c.start.day << " + " << c.seconds << " s";
    }
    // A round trip through Unix seconds must give back every field. The parentheses around the
    // expected value keep the commas in its braces from splitting the macro's arguments.
    EXPECT_EQ(LocalTime::FromUnixSeconds(LocalTime{2025, 7, 4, 9, 8, 7}.UnixSeconds()),
              (LocalTime{2025, 7, 4, 9, 8, 7}));
}

TEST(SystemDevice, ClockAndBackKey) {
    SystemDevice device;
    LocalTime now = device.Now();
    // This device reads the real clock, so only a lower bound can be checked.
    EXPECT_GE(now.year, 2024);
    EXPECT_EQ(device.AppId(), "com.pelmora.game");
    EXPECT_FALSE(device.BackKeyDown());
    device.SetBackKeyDown(true);
    EXPECT_TRUE(device.BackKeyDown());
    device.OpenUrl("https://example.com/rate");
    EXPECT_EQ(device.LastOpenedUrl(), "https://example.com/rate");
}

}  // namespace
}  // namespace pelmora
