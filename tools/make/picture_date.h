// The date a photograph or clip was taken, brought to one zone so that
// photographs and clips sort together as plain strings:
// "YYYY-MM-DDTHH:MM:SSZ", in UTC.
#pragma once

#include <string>

// An EXIF date ("YYYY:MM:DD HH:MM:SS", the camera's clock) with the offset
// from UTC written beside it ("+02:00"). Without a readable offset the
// clock is taken to show this computer's local time (its TZ variable, else
// its system zone): a camera's clock is normally set where its owner lives.
// Empty when `local` is no date, such as the "0000:00:00 00:00:00" of a
// camera whose clock was never set.
std::string UtcDateFromExif(const std::string& local, const std::string& offset);

// A clip's creation time as FFmpeg gives it ("2024-05-03T10:00:00.000000Z"),
// which is in UTC. Empty when it is no date.
std::string UtcDateFromCreationTime(const std::string& text);
