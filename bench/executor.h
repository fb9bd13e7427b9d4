// Runs a checked script against the instrument. The bench is the instrument's
// host: each event-processing pass of a running loop runs script lines until
// one of them is a wait; while no loop runs, lines run one after another.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/script.h"
#include "bench/serial_port.h"
#include "core/host.h"

namespace zeph::bench {

struct RunOptions {
    std::string portPath; // empty: the virtual port
    bool realtime = false;
};

// Exit statuses of the bench.
enum : int {
    ExitOk = 0,
    ExitExpectFailed = 1,
    ExitScriptError = 2,
};

class Executor {
  public:
    Executor(const Script& script, const RunOptions& options);
    // Runs the whole script; returns the exit status.
    int Run();

  private:
    static void ProcessEventsThunk();
    static void PresentFrameThunk();
    static void SetLcdVisibleThunk(bool visible);
    static void SetLampThunk(Lamp colour);
    static bool KeyFastCheckedThunk();
    static bool PortConnectedThunk();
    static void WriteByteThunk(u8 b);
    static void AppendLogThunk(const char* line);

    void ProcessEvents();
    // What arrives between script lines: port input and the wall-clock timer.
    void ServiceHost(int waitMs);
    // Runs lines until a wait ends the pass (inPass) or the script stops.
    void RunLines(bool inPass);
    void Execute(const Command& c);
    std::string SubjectText(const Command& c);
    void Expect(const Command& c);
    void SaveLcd(const Command& c);
    void Stop(int status);
    void Emit(const std::string& text);
    std::string Where(const Command& c) const;

    const Script& script_;
    RunOptions options_;
    SerialPort port_;
    HostInterface host_{};
    std::size_t next_ = 0;
    bool stopped_ = false;
    int status_ = ExitOk;
    std::int64_t skipPasses_ = 0;
    std::int64_t autoTick_ = 0;
    std::int64_t passesSinceTick_ = 0;
    bool keyFast_ = false;
    Lamp lamp_ = Lamp::Red; // the lamp's colour before the first frame
    u8 picture_[FrameBufferSize] = {};
    std::vector<std::string> log_;
    std::uint64_t logDropped_ = 0;
    std::vector<u8> tx_;
    std::vector<u8> received_;
    std::chrono::steady_clock::time_point nextTick_;
};

} // namespace zeph::bench
