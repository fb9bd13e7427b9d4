// zeph-sensors run as a child process, its output collected line by line.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

class SensorProcess {
  public:
    // Starts the program with its arguments; stdin is a pipe kept open.
    bool Start(const std::string& program, const std::vector<std::string>& args);
    ~SensorProcess();

    // Reads what the program has printed so far (does not block).
    void Collect();
    bool Printed(const std::string& text) const { return output_.find(text) != std::string::npos; }
    int CountPrinted(const std::string& text) const;
    const std::string& Output() const { return output_; }
    // The pseudo-terminal path it announced, empty until then.
    std::string PseudoTerminal() const;

    // Ends its input (it then stops); waits for it and returns its exit status.
    int CloseInputAndWait(double seconds);
    // Sends SIGINT and waits; returns its exit status.
    int InterruptAndWait(double seconds);

  private:
    int WaitFor(double seconds);
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string output_;
};

} // namespace e2e
