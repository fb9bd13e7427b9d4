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
    // Starts it as a background job of an interactive shell on the terminal
    // `terminal`: a stand-in shell leads a new session with that terminal
    // and keeps its own process group in the foreground; the program runs
    // in a process group of its own with the terminal as its stdin (its
    // output still comes here).
    bool StartInBackground(const std::string& terminal, const std::string& program,
                           const std::vector<std::string>& args);
    ~SensorProcess();

    // Reads what the program has printed so far (does not block).
    void Collect();
    bool Printed(const std::string& text) const { return output_.find(text) != std::string::npos; }
    int CountPrinted(const std::string& text) const;
    const std::string& Output() const { return output_; }
    // Waits (generously) until the program has printed the text.
    bool WaitForPrinted(const std::string& text, double seconds = 15);
    // The pseudo-terminal path it announced, empty until then.
    std::string PseudoTerminal() const;

    // Writes to its standard input.
    void Send(const std::string& text);
    void CloseInput();
    // Runs and is not stopped (by a signal or its terminal).
    bool Running() const;
    // Started in the background: the shell moves it to the foreground.
    void BringToForeground();

    // Ends its input, waits for it and returns its exit status.
    int CloseInputAndWait(double seconds);
    // Sends the signal (SIGINT by default) and waits; returns its exit status.
    int InterruptAndWait(double seconds, int signal = 2);
    // Waits for it to end by itself; its exit status, -1 when it did not.
    int WaitFor(double seconds);

  private:
    pid_t pid_ = -1;     // our child: the program, or the stand-in shell
    pid_t program_ = -1; // the program itself
    int in_ = -1;
    int out_ = -1;
    std::string output_;
};

} // namespace e2e
