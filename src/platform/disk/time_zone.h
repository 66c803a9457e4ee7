#pragma once
// The time zone, named once at start. While TZ is unset the C library looks
// at /etc/localtime again every time it converts a local time, to see
// whether the file changed: a file-status call for each conversion. Archives
// convert one for every entry's time stamp (ZIP, RAR and LHA store local
// times), which made that call most of the time a pack takes to list. With
// TZ naming the same file the library reads it once; the zone is the same.

namespace halfblock {

// Sets TZ to ":/etc/localtime" when it is unset; a TZ the user set stays.
void pinTimeZone();

}  // namespace halfblock
