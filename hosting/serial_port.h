// The sensor line on a serial device or pseudo-terminal, for the programs
// that open one themselves (the bench, zeph-line, zeph-sensors): opened at
// 19200 baud, 8 data bits, no parity, one stop bit, no flow control and no
// echo or line-end translation, since the frames are binary; never blocking.
// What ends a line (a hang-up, an error) is decided here and told in one set
// of words; each program says what it does about it.
//
// A port opened to listen also asks the system to mark line errors
// (termios INPCK and PARMRK): a byte read with a framing error then comes
// as \377 \0 and the byte, a break (or a zero byte with a framing error,
// which the port tells apart from it no better) as \377 \0 \0, and a byte
// \377 itself as \377 \377; Read takes the marks out again. A serial
// device whose driver reports line errors so gives them; a pseudo-terminal
// carries no framing, and never has one.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"
#include "monitor/record.h"

namespace zeph::hosting {

// The sensor line's settings on an open descriptor. One byte satisfies a
// read: with O_NONBLOCK an empty line then gives EAGAIN, and 0 from read
// means the device hung up. (With VMIN 0 a serial device answers every empty
// read with 0, which would look like a hang-up after each read.) False, with
// errno saying why, when the descriptor does not take them.
bool SetSensorLine(int fd);

// Reads the marks a port that marks line errors puts in its bytes, a read
// at a time: a mark cut by a read's end is finished by the next.
class LineErrorMarks {
  public:
    // Appends the bytes of `raw` to bytes and, to marks, each one's wire
    // mark (as many as the bytes).
    void Take(const u8* raw, std::size_t count, std::vector<u8>& bytes,
              std::vector<monitor::WireMark>& marks);

  private:
    int had_ = 0; // of a mark: 0 none, 1 \377, 2 \377 \0
};

// Why a port could not be opened, with the system's errno.
struct OpenFailure {
    enum class Step {
        Open,        // the path could not be opened
        NotTerminal, // it is not a serial device or pseudo-terminal
        Settings,    // it did not take the line's settings
    };
    Step step;
    int error;
};

// What went wrong on an open line.
struct PortFault {
    enum class Kind {
        HungUp,       // the other end went away: EIO or ENXIO, 0 from read, or poll a hang-up
        ReadError,    // any other error of read
        WriteError,   // an error of write (or nothing written)
        WriteStalled, // the line did not drain while the write waited
    };
    Kind kind;
    int error = 0; // the errno of an error, 0 without one

    // "the line hung up", "read error: Bad file descriptor", ...
    std::string Text() const;
};

// How long a write waits for a full line to drain: up to `waits` times, each
// for up to `waitMs` milliseconds, before it gives up as stalled.
struct WritePatience {
    int waits;
    int waitMs;
};

class SerialPort {
  public:
    enum class Use { Listen, Talk }; // read only, or read and write

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens a device or pseudo-terminal with the sensor line's settings; an
    // open port is closed first. On failure the port stays closed.
    std::optional<OpenFailure> Open(const std::string& path, Use use);
    // Creates a pseudo-terminal and keeps its master end, to talk; Path() is
    // then the end a peer opens, already set to the line's settings. False,
    // with the reason in words, when that is impossible.
    bool OpenPseudoTerminal(std::string& error);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The descriptor to poll for input, -1 while closed.
    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }

    // Appends what is waiting to bytes, at most `most` bytes (the rest waits
    // in the line). A fault when the line has ended; the bytes read before
    // it are kept.
    std::optional<PortFault> Read(std::vector<u8>& bytes,
                                  std::size_t most = std::numeric_limits<std::size_t>::max());
    // The same with each byte's wire mark appended to marks, as a port
    // opened to listen reports them (none from a port opened to talk).
    std::optional<PortFault> Read(std::vector<u8>& bytes, std::vector<monitor::WireMark>& marks,
                                  std::size_t most = std::numeric_limits<std::size_t>::max());
    // Writes all of bytes, waiting for a full line as patience allows.
    std::optional<PortFault> Write(const u8* bytes, std::size_t count, WritePatience patience);
    // What poll's revents for Fd() say: a hang-up (or a port that is no
    // more) ends the line although read may not have seen it yet.
    static std::optional<PortFault> Polled(short revents);
    // Asks poll at once whether the other end has hung up (for a
    // pseudo-terminal's master: whether no peer has it open).
    bool PeerHungUp() const;
    // DTR and RTS low. A pseudo-terminal has no modem lines; that is fine.
    void LowerModemLines();

  private:
    // The bytes as the system gives them.
    std::optional<PortFault> ReadRaw(std::vector<u8>& bytes, std::size_t most);

    int fd_ = -1;
    std::string path_;
    bool marked_ = false; // the port marks line errors
    LineErrorMarks unmark_;
    std::vector<u8> raw_;
    std::vector<monitor::WireMark> ignored_;
};

} // namespace zeph::hosting
