/*
 * Parses the two date forms of the S3 API into system clock times. Each parser scans the text into
 * calendar fields, shifts them to the counting of std::tm and passes them to one shared
 * conversion. Text that does not fit the form gives none.
 */
#include "server/TimeText.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace TimeText {
namespace {

std::optional<Time> fromFields(std::tm fields, int milliseconds = 0)
{
    // timegm() reads the fields as UTC, where mktime() would apply the local time zone. Its
    // failure mark is -1, so the last second before 1970 also gives none.
    const std::time_t seconds = timegm(&fields);
    if (seconds == std::time_t(-1))
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(milliseconds);
}

}

std::optional<Time> fromIso8601(std::string_view text)
{
    // sscanf needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    std::tm fields{};
    int milliseconds = 0;
    char zone = 0;
    const int read = std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &fields.tm_year, &fields.tm_mon,
                                 &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &milliseconds, &zone);
    const bool withFraction = read == 8 && zone == 'Z';
    // Without a fraction the first scan stops at the missing "." with six fields, so the text is
    // read again from its start.
    if (!withFraction && !(std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &fields.tm_year, &fields.tm_mon,
                                       &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &zone) == 7
                           && zone == 'Z'))
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0: 2027-01 becomes 127 and 0.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    return fromFields(fields, withFraction ? milliseconds : 0);
}

std::optional<Time> fromHttpDate(std::string_view text)
{
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string copy(text);
    std::tm fields{};
    char weekday[4] = {}, month[4] = {}, zone[4] = {};
    // All eight fields must be read, but the weekday is not compared with the date.
    if (std::sscanf(copy.c_str(), "%3s, %2d %3s %4d %2d:%2d:%2d %3s", weekday, &fields.tm_mday, month,
                    &fields.tm_year, &fields.tm_hour, &fields.tm_min, &fields.tm_sec, zone) != 8
        || std::strcmp(zone, "GMT") != 0)
        return std::nullopt;
    fields.tm_mon = -1;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, months[i]) == 0)
            fields.tm_mon = i;
    if (fields.tm_mon < 0)
        return std::nullopt;
    fields.tm_year -= 1900;
    return fromFields(fields);
}

}
