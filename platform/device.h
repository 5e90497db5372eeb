// device.h - what the game asks of the device: language, network, clock, app id, web links
// and the Back key.
//
// SystemDevice reads the real machine; TestDevice holds plain fields that tests and the
// headless simulator set directly.
//
// Dependencies: POSIX (getifaddrs, localtime_r, mktime).
// Limitations: times are whole seconds in the process's local time zone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora {

/// A moment on the local wall clock.
struct LocalTime {
    int year = 1970;
    int month = 1;  ///< 1 to 12
    int day = 1;    ///< 1 to 31
    int hour = 0;   ///< 0 to 23
    int minute = 0;
    int second = 0;

    /// Seconds since 1970-01-01 00:00 UTC; out-of-range fields are normalised (day 32 is the
    /// 1st of the next month).
    int64_t UnixSeconds() const;
    /// The local wall-clock time of `unixSeconds`.
    static LocalTime FromUnixSeconds(int64_t unixSeconds);

    bool operator==(const LocalTime&) const = default;
};

class Device {
  public:
    virtual ~Device() = default;

    /// The POSIX locale string, e.g. "pt_BR.UTF-8"; "" when none is set.
    virtual std::string LocaleName() const = 0;
    /// True when a network connection looks usable.
    virtual bool IsNetworkReachable() const = 0;
    /// The current local time.
    virtual LocalTime Now() const = 0;
    /// The app's identifier, e.g. "com.pelmora.game".
    virtual std::string AppId() const = 0;
    /// Asks the device to open a web address.
    virtual void OpenUrl(const std::string& url) = 0;
    /// True on the frame the Back key went down.
    virtual bool BackKeyDown() const = 0;
    /// Something took this frame's Back key (an ad overlay closed): it reads up until the
    /// next press.
    virtual void ConsumeBackKey() = 0;
};

/// The real machine.
class SystemDevice : public Device {
  public:
    /// First non-empty of $LC_ALL, $LC_MESSAGES, $LANG; "" when none.
    std::string LocaleName() const override;
    /// True when a non-loopback interface is up with an IPv4 or IPv6 address.
    bool IsNetworkReachable() const override;
    /// The system clock in the local time zone.
    LocalTime Now() const override;
    /// "com.pelmora.game".
    std::string AppId() const override { return "com.pelmora.game"; }
    /// No browser here: remembers the address only.
    void OpenUrl(const std::string& url) override { lastUrl_ = url; }
    bool BackKeyDown() const override { return backKeyDown_; }
    void ConsumeBackKey() override { backKeyDown_ = false; }

    /// Set by the front end at the start of each frame: true only on the frame the key went down.
    void SetBackKeyDown(bool down) { backKeyDown_ = down; }
    /// The last address passed to OpenUrl; empty when none.
    const std::string& LastOpenedUrl() const { return lastUrl_; }

  private:
    bool backKeyDown_ = false;
    std::string lastUrl_;
};

/// A device whose every answer is a public field.
class TestDevice : public Device {
  public:
    std::string locale = "en_US.UTF-8";
    bool networkReachable = true;
    LocalTime now{2024, 1, 1, 12, 0, 0};
    bool backKeyDown = false;
    std::string appId = "com.pelmora.game";
    std::vector<std::string> openedUrls;  ///< every OpenUrl call, oldest first

    std::string LocaleName() const override { return locale; }
    bool IsNetworkReachable() const override { return networkReachable; }
    LocalTime Now() const override { return now; }
    std::string AppId() const override { return appId; }
    void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
    bool BackKeyDown() const override { return backKeyDown; }
    void ConsumeBackKey() override { backKeyDown = false; }

    /// Moves the clock by `seconds` (negative goes back), across days, months and years.
    void Advance(int64_t seconds) { now = LocalTime::FromUnixSeconds(now.UnixSeconds() + seconds); }
};

}  // namespace pelmora
