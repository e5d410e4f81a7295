// Where a centred text starts on an 80-column line, on the screen and on the
// printer alike.
#pragma once

namespace console {

// The column where a text of `length` characters starts when centred:
// 41 - length / 2, a half going to the even neighbour (23 characters start
// at 30, 17 at 32). Below 1 for a text longer than 81 characters; callers
// that may get one start it at column 1.
int centredColumn(int length);

}  // namespace console
