/*
 * Runs an instrument on JSON requests read one per line from one descriptor and answers them on
 * another. Server::Run gives an Executor the server as its controller; Next reads requests,
 * answers those that need no command on the spot and returns the command of a line request. What
 * that command prints and reports gathers in the server until the following Next, or the end of
 * the executor, sends it as the answer. A reset starts a new executor in the same loop, while
 * close, end of input or a failed write ends the loop.
 */
#include "bench/serve.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <unistd.h>

#include "bench/script_parser.h"
#include "bench/serve_request.h"
#include "bench/served_values.h"

namespace zeph::bench {

// Gives the next line without its line feed. A line over the limit is still read to its end,
// though not stored, so the following call starts at the next request and not in the middle of
// this one.
RequestReader::Got RequestReader::Next(std::string& line) {
    line.clear();
    bool tooLong = false;
    for (;;) {
        // Input that ends without a line feed still yields its last line; the call after that
        // finds nothing and returns End.
        if (at_ == end_ && !Fill())
            return line.empty() && !tooLong ? Got::End : tooLong ? Got::TooLong : Got::Line;
        const char* start = buffer_ + at_;
        const void* feed = std::memchr(start, '\n', end_ - at_);
        const std::size_t take = feed != nullptr ? static_cast<const char*>(feed) - start : end_ - at_;
        // Tested before appending, so line never grows past MaxRequestBytes; a line of exactly
        // that length is accepted.
        if (!tooLong && line.size() + take <= MaxRequestBytes) {
            line.append(start, take);
        } else {
            tooLong = true;
            line.clear();
        }
        at_ += take;
        if (feed != nullptr) {
            // take counts only the bytes before the line feed, so the feed itself is stepped over
            // here.
            ++at_;
            return tooLong ? Got::TooLong : Got::Line;
        }
    }
}

// Overwrites the buffer from its start, so it may be called only once everything in it has been
// used. A read error counts as end of input.
bool RequestReader::Fill() {
    for (;;) {
        const ssize_t n = read(fd_, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        at_ = 0;
        end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
        return n > 0;
    }
}

namespace {

// The commands a server keeps for a running instrument beyond those the
// executor refers to until its run ends (see HeldToTheEnd): it holds none
// of the others once it asks for the next one.
constexpr std::size_t KeptCommands = 16;

// A replay, while it plays; a compare under --update, whose golden is
// written as the instrument ends.
bool HeldToTheEnd(const Command& c, const RunOptions& options) {
    return c.op == Op::Replay || (options.update && c.op == Op::Expect && c.subject == Subject::Lcd);
}

// Outlives the instruments it controls: a reset replaces the executor and its commands, but the
// reader, the request count and the write state carry on. The callbacks only gather text and
// records; AnswerRun sends them.
class Server final : public Controller {
  public:
    Server(const RunOptions& options, int inFd, int outFd, const hosting::PathRoot* root)
        : options_(options), root_(root), reader_(inFd), outFd_(outFd) {}

    int Run();

    const Command* Next() override;
    void Printed(const std::string& text) override { output_ += text; }
    void Failed(const Failure& failure) override { failures_.push_back(FailureRecord(failure)); }
    void Noted(const std::string& note) override { notes_.push_back(note); }
    void Erred(const std::string& message) override { errors_.push_back(message); }
    // A view into source_, which the next accepted line overwrites, so it must not be kept beyond
    // the current command.
    std::string_view Source() const override { return source_; }

  private:
    // How the running instrument's run ended.
    enum class Ending { None, EndOfInput, Reset, Close };

    // One request; the command of a line to run, or nullptr when it has
    // been answered (or ends the run: ending_).
    const Command* Handle(const std::string& text);
    const Command* HandleLine(const Json& id, const Json& line);
    void AnswerState(const Json& id, const Json& request);
    void AnswerFrames(const Json& id);
    void AnswerTimeline(const Json& id, const Json& path);
    // What the commands since the last such answer printed and reported.
    void AnswerRun(const Json& id);
    void AnswerError(const Json& id, const std::string& message);
    void Answer(const Json& answer);
    const Command* Keep(Command command);

    RunOptions options_;
    const hosting::PathRoot* root_; // nullptr: paths as given
    RequestReader reader_;
    int outFd_;
    // Set only while Run is inside executor.Run(). Handle uses it without a test, which holds
    // because it is reached only through Next, called by that executor.
    Executor* executor_ = nullptr;
    int requests_ = 0;
    std::optional<Json> openLine_; // the line request running, answered when it has run
    std::string source_;           // its line as written, without its comment
    // Held by pointer, so a command keeps its address when the queue changes or when ownership
    // passes to held_.
    std::deque<std::unique_ptr<Command>> recent_;
    std::vector<std::unique_ptr<Command>> held_; // HeldToTheEnd, once no longer recent
    Ending ending_ = Ending::None;
    Json endingId_;
    std::string nextArtifacts_;
    std::string output_;
    Json failures_ = Json::array();
    std::vector<std::string> notes_;
    std::vector<std::string> errors_;
    bool writeFailed_ = false;
};

int Server::Run() {
    std::string artifacts = options_.artifactsDir;
    for (;;) {
        // A fresh instrument: every variable as at program start, the unit off.
        // Pictures of a differing screen go to the script's folder: the root.
        const Script script{"serve", root_ != nullptr ? root_->Folder() : "", {}, {}, {}};
        RunOptions run = options_;
        run.artifactsDir = artifacts;
        ending_ = Ending::None;
        {
            // script and run are declared outside this block and so outlive the executor. The
            // block also destroys it before the commands it was given are freed and before the
            // final answer is built.
            Executor executor(script, run, this);
            executor_ = &executor;
            executor.Run();
            executor_ = nullptr;
        }
        recent_.clear();
        held_.clear();
        // Next would have answered and cleared this line, so finding it still open means the
        // executor stopped without asking for another command.
        if (openLine_) {
            // A close line ended it.
            AnswerRun(*openLine_);
            openLine_.reset();
            break;
        }
        // Answered only now, so the reply also carries what the old instrument printed and
        // reported while ending. After a failed write no new instrument is started.
        if (ending_ == Ending::Reset) {
            artifacts = nextArtifacts_;
            AnswerRun(endingId_);
            if (writeFailed_) break;
            continue;
        }
        // End of input gets no answer, as no request is waiting for one.
        if (ending_ == Ending::Close) AnswerRun(endingId_);
        break;
    }
    return writeFailed_ ? ExitScriptError : ExitOk;
}

// Being asked for another command is the sign that the previous line has run, so its answer goes
// out before anything new is read. Returning nullptr ends the executor's run.
const Command* Server::Next() {
    if (openLine_) {
        AnswerRun(*openLine_);
        openLine_.reset();
    }
    std::string text;
    while (!writeFailed_) {
        switch (reader_.Next(text)) {
        case RequestReader::Got::End: ending_ = Ending::EndOfInput; return nullptr;
        case RequestReader::Got::TooLong:
            // The text was dropped, so its id is unknown and the answer carries a null one.
            AnswerError(Json(), "a request is longer than " + std::to_string(MaxRequestBytes >> 20) +
                                    " MB, the most one may hold");
            continue;
        case RequestReader::Got::Line: break;
        }
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (const Command* c = Handle(text)) return c;
        // Handle returns nullptr both for a request already answered and for one that ends the
        // run; ending_ tells them apart.
        if (ending_ != Ending::None) return nullptr;
    }
    // Reached once a write has failed: with nobody to answer, the run is ended as if the input had
    // stopped.
    ending_ = Ending::EndOfInput;
    return nullptr;
}

// Checks the request's form first, then which fields go together, then the request itself. A
// refused request gets one error answer and leaves the instrument running as it was.
const Command* Server::Handle(const std::string& text) {
    Json request;
    std::string error;
    if (!ReadRequestJson(text, request, error)) {
        AnswerError(Json(), error);
        return nullptr;
    }
    if (!request.is_object()) {
        AnswerError(Json(), "a request is a JSON object, for example {\"id\": 1, \"line\": \"push\"}");
        return nullptr;
    }
    const Json id = request.contains("id") ? request["id"] : Json();
    // Unknown fields are refused, so a slip such as "name" for "names" is reported and does not
    // quietly return the whole state.
    for (const auto& [key, value] : request.items()) {
        if (key != "id" && key != "line" && key != "request" && key != "names" && key != "artifacts" &&
            key != "path") {
            AnswerError(id, "unknown field '" + key + "'");
            return nullptr;
        }
    }
    // Equal when both are there or neither is, and both cases are wrong.
    if (request.contains("line") == request.contains("request")) {
        AnswerError(id, "a request has either \"line\" or \"request\"");
        return nullptr;
    }
    if (request.contains("line")) {
        if (request.contains("names") || request.contains("artifacts") || request.contains("path")) {
            AnswerError(id, "a line request has only \"id\" and \"line\"");
            return nullptr;
        }
        return HandleLine(id, request["line"]);
    }
    const Json& kind = request["request"];
    // A value that is not a string becomes an empty name, which matches no request and ends in the
    // unknown request answer below.
    const std::string name = kind.is_string() ? kind.get<std::string>() : "";
    if (request.contains("names") && name != "state") {
        AnswerError(id, "\"names\" goes with the state request");
        return nullptr;
    }
    if (request.contains("artifacts") && name != "reset") {
        AnswerError(id, "\"artifacts\" goes with the reset request");
        return nullptr;
    }
    // Catches both mistakes at once: a path with another request, and a timeline without one.
    if (request.contains("path") != (name == "timeline")) {
        AnswerError(id, "\"path\" goes with the timeline request, which needs it");
        return nullptr;
    }
    if (name == "lcd") {
        // Bypasses Answer but keeps its rule that nothing more is sent after a failed write.
        if (!writeFailed_ && !WriteLine(outFd_, LcdAnswer(id, executor_->Picture()))) writeFailed_ = true;
    } else if (name == "state") {
        AnswerState(id, request);
    } else if (name == "lamp") {
        Answer(Json{
            {"id", id}, {"ok", true}, {"lamp", executor_->LampColour() == Lamp::Red ? "red" : "maroon"}});
    } else if (name == "frames") {
        AnswerFrames(id);
    } else if (name == "timeline") {
        AnswerTimeline(id, request["path"]);
    } else if (name == "reset" || name == "close") {
        if (name == "reset") {
            // The folder is checked before ending_ is set, so a bad one is answered as an error
            // and the instrument runs on.
            const Json artifacts = request.contains("artifacts") ? request["artifacts"] : Json("");
            if (!artifacts.is_string()) {
                AnswerError(id, "\"artifacts\" is a folder name");
                return nullptr;
            }
            nextArtifacts_ = artifacts.get<std::string>();
            std::string resolved, reason;
            if (!nextArtifacts_.empty() && root_ != nullptr) {
                if (!root_->Resolve(nextArtifacts_, resolved, reason)) {
                    AnswerError(id, "\"artifacts\": " + reason);
                    return nullptr;
                }
                nextArtifacts_ = resolved;
            }
            // A reset without a folder goes back to the one from the options, not to that of the
            // reset before it.
            if (nextArtifacts_.empty()) nextArtifacts_ = options_.artifactsDir;
        }
        // No answer yet: Run sends it under endingId_ when the executor has ended.
        ending_ = name == "reset" ? Ending::Reset : Ending::Close;
        endingId_ = id;
    } else {
        AnswerError(id, "unknown request " + kind.dump() +
                            " (lcd, state, lamp, frames, timeline, reset or close)");
    }
    return nullptr;
}

// A line that cannot be run is answered here. One that can is left open in openLine_, and its
// answer waits until the command has finished.
const Command* Server::HandleLine(const Json& id, const Json& line) {
    if (!line.is_string()) {
        AnswerError(id, "\"line\" is a script line in a string");
        return nullptr;
    }
    const std::string text = line.get<std::string>();
    if (text.find_first_of("\n\r") != std::string::npos) {
        AnswerError(id, "\"line\" holds one script line, without line ends");
        return nullptr;
    }
    std::optional<Command> command;
    std::string reason;
    // The count goes up for bad lines and comments too, so it numbers the lines sent and not the
    // commands run.
    if (!ParseScriptLine(text, ++requests_, "", command, reason, root_)) {
        AnswerError(id, reason);
        return nullptr;
    }
    if (!command) {
        // A blank line or a comment: nothing runs.
        AnswerRun(id);
        return nullptr;
    }
    openLine_ = id;
    // Relies on a parsed command leaving something besides blanks before the '#'; without a '#',
    // find gives npos and the whole text is kept. "  push  # go" has its first letter at 2 and its
    // last at 5, so 4 characters, "push", remain.
    const std::string code = text.substr(0, text.find('#'));
    const std::size_t first = code.find_first_not_of(" \t\r");
    source_ = code.substr(first, code.find_last_not_of(" \t\r") + 1 - first);
    return Keep(std::move(*command));
}

const Command* Server::Keep(Command command) {
    recent_.push_back(std::make_unique<Command>(std::move(command)));
    // Command 1 leaves the queue as command 17 arrives. One that the executor needs until its end
    // moves to held_; another is freed, and its pointer is dead from then on.
    if (recent_.size() > KeptCommands) {
        if (HeldToTheEnd(*recent_.front(), options_)) held_.push_back(std::move(recent_.front()));
        recent_.pop_front();
    }
    return recent_.back().get();
}

// Without names only the listed variables are given, while a request by name can also reach the
// others. One bad name fails the whole request, so no partial state is sent; an empty list gives
// an empty object.
void Server::AnswerState(const Json& id, const Json& request) {
    Json state = Json::object();
    if (!request.contains("names")) {
        for (const StateVariable& v : AllStateVariables)
            if (v.listed) state[v.name] = StateValue(v);
        Answer(Json{{"id", id}, {"ok", true}, {"state", state}});
        return;
    }
    const Json& names = request["names"];
    if (!names.is_array()) {
        AnswerError(id, "\"names\" is a list of variable names");
        return;
    }
    for (const Json& name : names) {
        if (!name.is_string()) {
            AnswerError(id, "\"names\" is a list of variable names, not " + name.dump());
            return;
        }
        std::string reason;
        const StateVariable* v = LookUpVariable(name.get<std::string>(), reason);
        if (v == nullptr) {
            AnswerError(id, reason);
            return;
        }
        state[v->name] = StateValue(*v);
    }
    Answer(Json{{"id", id}, {"ok", true}, {"state", state}});
}

void Server::AnswerFrames(const Json& id) {
    std::size_t dropped = 0;
    Json frames = Json::array();
    // TakeFrames sets dropped, so the count is right only after this call.
    for (const monitor::Record& r : executor_->TakeFrames(dropped))
        frames.push_back(FrameRecord(r));
    Answer(Json{{"id", id}, {"ok", true}, {"frames", frames}, {"dropped", dropped}});
}

void Server::AnswerTimeline(const Json& id, const Json& path) {
    if (!path.is_string() || path.get<std::string>().empty()) {
        AnswerError(id, "\"path\" is the timeline page's file name");
        return;
    }
    std::string file = path.get<std::string>();
    std::string reason;
    if (root_ != nullptr) {
        std::string resolved;
        if (!root_->Resolve(file, resolved, reason)) {
            AnswerError(id, "\"path\": " + reason);
            return;
        }
        // With a root, the answer below names the resolved file and not the path as the client
        // wrote it.
        file = resolved;
    }
    if (!executor_->WriteTimeline(file, reason)) {
        AnswerError(id, reason);
        return;
    }
    Answer(Json{{"id", id}, {"ok", true}, {"page", file}, {"data", hosting::TimelineDataPath(file)}});
}

void Server::AnswerRun(const Json& id) {
    // "ok" depends on errors alone: a failed expectation shows up in "failures" and leaves it
    // true.
    Json answer{
        {"id", id}, {"ok", errors_.empty()}, {"output", output_}, {"failures", failures_}, {"notes", notes_}};
    if (!errors_.empty()) {
        std::string error;
        for (const std::string& e : errors_)
            error += (error.empty() ? "" : "; ") + e;
        answer["error"] = error;
    }
    // Emptied so that the next answer starts afresh. failures_ becomes an empty array again
    // because a default Json would be sent as null.
    output_.clear();
    failures_ = Json::array();
    notes_.clear();
    errors_.clear();
    Answer(answer);
}

// Leaves the gathered output and reports alone, so they go out with the next AnswerRun.
void Server::AnswerError(const Json& id, const std::string& message) {
    Answer(Json{{"id", id}, {"ok", false}, {"error", message}});
}

// The first failed write is remembered: later answers are dropped without a try, and the loop in
// Next stops.
void Server::Answer(const Json& answer) {
    if (!writeFailed_ && !WriteAnswer(outFd_, answer)) writeFailed_ = true;
}

} // namespace

// Blocks until the session ends. SIGPIPE stays ignored for the whole process afterwards, and root,
// when given, must outlive the call.
int Serve(const RunOptions& options, int inFd, int outFd, const hosting::PathRoot* root) {
    // A client that has gone away ends the server through a failed write.
    std::signal(SIGPIPE, SIG_IGN);
    Server server(options, inFd, outFd, root);
    return server.Run();
}

} // namespace zeph::bench
