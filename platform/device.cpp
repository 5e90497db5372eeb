// device.cpp - LocalTime conversions and SystemDevice.
#include "platform/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>
#include <ctime>

namespace pelmora {

// Converts between local calendar fields and Unix seconds using the C library's time zone rules,
// and answers locale, network and clock queries from the process environment, interface list and
// system clock.
int64_t LocalTime::UnixSeconds() const {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so January 2024 becomes 124 and 0.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // let the time zone rules decide
    return static_cast<int64_t>(std::mktime(&tm));
}

LocalTime LocalTime::FromUnixSeconds(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // A failed conversion gives the default LocalTime, midnight on 1970-01-01.
    if (!::localtime_r(&t, &tm)) return LocalTime{};
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

std::string SystemDevice::LocaleName() const {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty falls through to the next name.
        if (value && *value) return value;
    }
    return {};
}

bool SystemDevice::IsNetworkReachable() const {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* it = list; it && !reachable; it = it->ifa_next) {
        // Entries may carry no address, so the null test must precede reading sa_family.
        if (!it->ifa_addr || (it->ifa_flags & IFF_LOOPBACK) || !(it->ifa_flags & IFF_UP)) continue;
        int family = it->ifa_addr->sa_family;
        reachable = family == AF_INET || family == AF_INET6;
    }
    ::freeifaddrs(list);
    return reachable;
}

LocalTime SystemDevice::Now() const {
    return LocalTime::FromUnixSeconds(static_cast<int64_t>(std::time(nullptr)));
}

}  // namespace pelmora
