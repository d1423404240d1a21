// What the system's answers on a file mean, decided in one place: a name that leads to nothing, a disk
// with no room, a read that gives nothing before the file's end.
#pragma once

#include <cerrno>

namespace dao {

// Whether the system's error `error` (an errno) on a name says there is nothing there: no such name, or
// a path through something that is no folder. Anything else (a disk error above all) is the system
// refusing the look, the opening or the listing, which tells nothing of what lies there.
inline bool nothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

// Whether the system's error `error` says there is no room: the disk is full, or this user's share of it.
inline bool diskFull(int error) { return error == ENOSPC || error == EDQUOT; }

// A read that gave nothing (no byte, and no error) at byte `at` of a file that now holds `size` bytes:
// at or past `size`, it is the file's end; before it, the read is made again, and once it has given
// nothing kReadsAgain + 1 times in a row (`empty` counts them, from 0), it is a read the system refused
// (EIO), never a file shorter than its size says.
enum class NothingRead { End, Again, Refused };
constexpr int kReadsAgain = 3;

inline NothingRead afterNothingRead(long long at, long long size, int &empty)
{
    if (at >= size) return NothingRead::End;
    return ++empty > kReadsAgain ? NothingRead::Refused : NothingRead::Again;
}

}   // namespace dao
