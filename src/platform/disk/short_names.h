#pragma once
// 8.3 names for the entries of a Linux directory.
//
// A name that is a valid 8.3 name apart from case (1 to 8 name characters,
// optionally a dot and 1 to 3 extension characters, each an ASCII letter, a
// digit or one of ! # $ % & ' ( ) - @ ^ _ ` { } ~) is shown upper-cased.
//
// Every other name (too long, several dots, a leading or trailing dot, blanks,
// bytes outside ASCII, characters DOS forbids such as + , ; = [ ]) gets a
// VFAT-style short name built from a basis: the name upper-cased with its
// blanks and leading dots dropped; the part before the last dot, its other
// dots dropped, cut to 6 characters; the first 3 characters behind the last
// dot as the extension; every byte that is not a valid name character turned
// into "_" (one "_" per byte, so a UTF-8 letter gives several). The short name
// is the basis name, "~N" and the extension: "Long File.Name.ans" gives
// "LONGFI~1.ANS", ".bashrc" gives "BASHRC~1". When N needs more digits the
// basis name is cut further, so a name never exceeds 12 characters (N stays
// below the number of entries plus one, far from 8 digits).
//
// The names of one directory are given in byte order of the real names:
// first each valid 8.3 name takes its upper-case form, of several names equal
// after upper-casing only the first ("A.ANS" before "a.ans") keeps it; then
// every other name takes the lowest N its basis has free ("a.ans" becomes
// "A~1.ANS"). The same listing therefore always yields the same names, and a
// name never collides with another of the directory. "." and ".." stand as
// they are.

#include <span>
#include <string_view>
#include <vector>

#include "core/counted_text.h"

namespace halfblock {

using ShortName = CountedText<12>;
// The real name a short name stands for, as the directory holds it: any
// bytes but "/" and NUL, at most 255 of them on Linux file systems.
using LongName = CountedText<255>;

// True for the entries "." and "..".
bool isDotEntry(std::string_view name);

// True for a valid 8.3 name apart from case ("readme.txt", "A-1", "X.Y").
bool isValidShortName(std::string_view name);

// The short names of a directory's entries, given as real names sorted by
// byte order; the result runs parallel to the input.
std::vector<ShortName> makeShortNames(std::span<const std::string_view> sortedNames);

// True when a caller's name means the short name: equal apart from ASCII case.
bool sameShortName(std::string_view asked, std::string_view shortName);

// A hash of a name that is the same for every two names sameShortName holds
// equal, for looking short names up in a table.
std::size_t shortNameHash(std::string_view name);

// DOS wildcard match of a short name: the pattern's name and extension fill
// 8 and 3 positions, "*" fills the rest of its part with "?", and "?" matches
// any character, a missing one included. "*.*" matches every name.
bool matchesPattern(std::string_view pattern, std::string_view shortName);

}  // namespace halfblock
