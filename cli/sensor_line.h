// The sensor line's settings on a serial device or pseudo-terminal, for the
// programs that open one themselves: 19200 baud, 8 data bits, no parity, one
// stop bit, no flow control, and no echo or line-end translation, since the
// frames are binary. One byte satisfies a read: with O_NONBLOCK an empty
// line then gives EAGAIN, and 0 from read means the device hung up. (With
// VMIN 0 a serial device answers every empty read with 0, which would look
// like a hang-up after each read.)
#pragma once

namespace zeph::cli {

// false, with errno saying why, when the descriptor does not take them.
bool SetSensorLine(int fd);

} // namespace zeph::cli
