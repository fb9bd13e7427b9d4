/*
 * Answers JSON-RPC messages by running bench commands in one executor that lives as long as the
 * session. The executor drives: it asks McpServer::Next for a command, and Next hands out those of
 * the current call, sends the call's answer once they are used up, and then reads further messages
 * until one starts a new call. StartCall plans and parses a call, the executor's callbacks gather
 * what its commands print and report, and Finished shapes that into the result. Calls therefore
 * run strictly one after another.
 */
#include "bench/mcp_server.h"

#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

#include "bench/executor.h"
#include "bench/html_report.h"
#include "bench/mcp_tools.h"
#include "bench/script_parser.h"
#include "bench/serve.h"
#include "bench/serve_request.h"
#include "bench/served_values.h"
#include "cli/version.h"
#include "hosting/base64.h"
#include "hosting/lcd_text.h"
#include "hosting/path_root.h"
#include "hosting/png_writer.h"
#include "hosting/screen_diff.h"

namespace zeph::bench {

namespace {

using mcp::Finish;

// The protocol's revisions this server speaks, the newest first: a client
// asking for one of them gets it, any other client the newest.
const char* const ProtocolVersions[] = {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};

// JSON-RPC's error codes.
enum : int { ParseError = -32700, InvalidRequest = -32600, MethodNotFound = -32601, InvalidParams = -32602 };

const char* const Instructions =
    "One ZEPH instrument (a 114 x 64 LCD, keys f1, push and f2, a knob) in virtual time. Power it on, "
    "wait about 3 s of virtual time for the splash to end, then press keys, move the sensors' sliders "
    "and look with screenshot and state. Time moves only while a tool runs lines: wait lets it pass.";

Json Text(const std::string& text) {
    return Json{{"type", "text"}, {"text", text}};
}

// rgb holds three bytes a pixel, row by row. The PNG goes out as base64, since a JSON string
// cannot carry raw bytes.
Json Png(const std::vector<u8>& rgb, u32 width, u32 height) {
    const std::vector<u8> png = hosting::EncodePng(rgb, width, height);
    return Json{
        {"type", "image"},
        {"data", hosting::Base64(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))},
        {"mimeType", "image/png"}};
}

Json ErrorResult(const std::string& sentence) {
    return Json{{"content", Json::array({Text(sentence)})}, {"isError", true}};
}

// A result an agent reads as text and a client as structured content alike.
Json StructuredResult(Json structured, Json content = Json::array()) {
    // The text copy is dumped before structured is moved from below, and lands after any picture
    // already in content. dump throws on strings that are not UTF-8 unless told to replace the bad
    // bytes, and a script's output could hold some.
    content.push_back(Text(structured.dump(-1, ' ', false, Json::error_handler_t::replace)));
    return Json{
        {"content", std::move(content)}, {"structuredContent", std::move(structured)}, {"isError", false}};
}

// The picture magnified: each LCD pixel a scale x scale block, in the
// window's colours.
std::vector<u8> MagnifiedRgb(const u8* frame, std::int64_t scale) {
    // LcdPictureRgb draws an LCD pixel as a 2 x 2 block, so the loops sample the top left corner
    // of a block. scale has to be at least 1, as it divides.
    const std::vector<u8> doubled = hosting::LcdPictureRgb(frame);
    const std::size_t width = LcdWidth * scale;
    const std::size_t height = LcdHeight * scale;
    std::vector<u8> rgb(width * height * 3);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // With scale 3, the output pixel x = 7, y = 4 lies in LCD pixel 2, 1. Its block starts
            // at column 4 of row 2 in the 228 wide picture, so from is (2 * 228 + 4) * 3 = 1380,
            // and to is (4 * 342 + 7) * 3 = 4125.
            const std::size_t from = ((y / scale) * 2 * hosting::LcdPictureWidth + (x / scale) * 2) * 3;
            const std::size_t to = (y * width + x) * 3;
            for (int c = 0; c < 3; ++c)
                rgb[to + c] = doubled[from + c];
        }
    }
    return rgb;
}

Json ScreenRows(const u8* frame) {
    const std::string picture = hosting::LcdText(frame);
    Json rows = Json::array();
    // A row is LcdWidth characters and the one that ends it, so the step is 115 for the 114 wide
    // LCD and substr leaves the line end out.
    for (std::size_t at = 0; at < picture.size(); at += LcdWidth + 1)
        rows.push_back(picture.substr(at, LcdWidth));
    return rows;
}

// The executor's controller and the protocol's state in one. Between calls callId_ is empty; while
// it is set, commands_, next_ and the gathered output belong to the call it names.
class McpServer final : public Controller {
  public:
    McpServer(const RunOptions& options, const hosting::PathRoot& root, int inFd, int outFd)
        : options_(options), root_(root), reader_(inFd), outFd_(outFd) {}

    int Run();

    const Command* Next() override;
    void Printed(const std::string& text) override { output_ += text; }
    void Failed(const Failure& failure) override { failures_.push_back(failure); }
    void Noted(const std::string& note) override { notes_.push_back(note); }
    void Erred(const std::string& message) override { errors_.push_back(message); }

  private:
    void Handle(const std::string& text);
    void Dispatch(const Json& id, const std::string& method, const Json& params);
    Json Initialize(const Json& params) const;
    // Reads a call into its commands; answers at once when it cannot run.
    void StartCall(const Json& id, const Json& params);
    bool ParseLines(std::string& error);
    // The answer of the call whose lines have all run.
    Json Finished();
    Json Screenshot() const;
    Json State();
    Json Frames();
    Json ScriptRun() const;
    Json ScreenCompared() const;
    void Reply(const Json& id, Json result);
    void ReplyError(const Json& id, int code, const std::string& message);
    void Send(const Json& message);

    RunOptions options_;
    const hosting::PathRoot& root_;
    RequestReader reader_;
    int outFd_;
    // Set only while Run is inside the executor's run, which is when Next and the answer builders
    // it calls need it.
    Executor* executor_ = nullptr;
    int lines_ = 0; // script lines read so far, each a number of its own
    std::optional<Json> callId_;
    mcp::Call call_;
    // Behind pointers, so that a command keeps its address when the vector grows or a replay moves
    // to replays_: the executor is handed raw pointers.
    std::vector<std::unique_ptr<Command>> commands_; // the call's, until the next call
    std::size_t next_ = 0;
    std::vector<std::unique_ptr<Command>> replays_; // the executor plays them until its run ends
    std::string output_;
    std::vector<Failure> failures_;
    std::vector<std::string> notes_;
    std::vector<std::string> errors_;
    // Never cleared once set: Send then writes nothing more and Next ends the run.
    bool writeFailed_ = false;
};

int McpServer::Run() {
    // Relative names, and a differing screen's pictures, are the root's.
    const Script script{"mcp", root_.Folder(), {}, {}, {}};
    Executor executor(script, options_, this);
    executor_ = &executor;
    executor.Run();
    executor_ = nullptr;
    return writeFailed_ ? ExitScriptError : ExitOk;
}

const Command* McpServer::Next() {
    std::string text;
    for (;;) {
        // A call without commands, such as state or lamp, is answered in the same visit, as next_
        // already equals the size. Otherwise the executor comes back here for one command after
        // another, and the answer is built when it asks for one more than there are.
        if (callId_) {
            if (next_ < commands_.size()) return commands_[next_++].get();
            Reply(*callId_, Finished());
            callId_.reset();
        }
        // Checked after the reply, so that a client that is gone is noticed before another message
        // is read.
        if (writeFailed_) return nullptr;
        switch (reader_.Next(text)) {
        case RequestReader::Got::End: return nullptr;
        case RequestReader::Got::TooLong:
            ReplyError(Json(), InvalidRequest,
                       "a message is longer than " + std::to_string(MaxRequestBytes >> 20) +
                           " MB, the most one may hold");
            continue;
        case RequestReader::Got::Line: break;
        }
        if (text.find_first_not_of(" \t\r") != std::string::npos) Handle(text);
    }
}

void McpServer::Handle(const std::string& text) {
    Json message;
    std::string reason;
    if (!ReadRequestJson(text, message, reason)) return ReplyError(Json(), ParseError, reason);
    if (message.is_array())
        return ReplyError(Json(), InvalidRequest, "a batch of messages is not taken: send one a line");
    if (!message.is_object() || message.value("jsonrpc", Json()) != "2.0")
        return ReplyError(Json(), InvalidRequest,
                          "a message is a JSON-RPC 2.0 object with \"jsonrpc\": \"2.0\"");
    // A missing id reads as null here; whether it was given is asked again below, since that is
    // what tells a request from a notification.
    const Json id = message.contains("id") ? message["id"] : Json();
    if (!message.contains("method")) {
        // A client's answer: this server asks nothing, so it has no use for one.
        if (message.contains("result") || message.contains("error")) return;
        return ReplyError(id, InvalidRequest, "a request has a \"method\"");
    }
    if (!message["method"].is_string()) return ReplyError(id, InvalidRequest, "\"method\" is a string");
    // A notification (initialized, cancelled, ...) is answered by nothing: a
    // call runs to its end before the next message is read, so none is left
    // to cancel.
    if (!message.contains("id")) return;
    // Null, fractional and structured ids are refused, and as such an id cannot be echoed the
    // error goes out with a null one.
    if (!id.is_string() && !id.is_number_integer())
        return ReplyError(Json(), InvalidRequest, "\"id\" is a string or a whole number");
    const Json params = message.contains("params") ? message["params"] : Json::object();
    if (!params.is_object()) return ReplyError(id, InvalidParams, "\"params\" is an object");
    Dispatch(id, message["method"].get<std::string>(), params);
}

// tools/call may leave without an answer: StartCall then sets callId_, and Next replies when the
// commands have run.
void McpServer::Dispatch(const Json& id, const std::string& method, const Json& params) {
    if (method == "initialize") return Reply(id, Initialize(params));
    if (method == "ping") return Reply(id, Json::object());
    if (method == "tools/list") return Reply(id, Json{{"tools", mcp::ToolList()}});
    if (method == "tools/call") return StartCall(id, params);
    ReplyError(id, MethodNotFound,
               "unknown method '" + method + "' (initialize, ping, tools/list and tools/call are served)");
}

Json McpServer::Initialize(const Json& params) const {
    std::string version = ProtocolVersions[0];
    const Json asked = params.value("protocolVersion", Json());
    for (const char* v : ProtocolVersions)
        if (asked == v) version = v;
    return Json{{"protocolVersion", version},
                {"capabilities", {{"tools", {{"listChanged", false}}}}},
                {"serverInfo", {{"name", "zeph-bench"}, {"version", cli::Version}}},
                {"instructions", Instructions}};
}

// Protocol mistakes, such as a missing tool name, are JSON-RPC errors; a tool's own refusal is a
// result marked isError. In both cases callId_ stays empty, so Next never hands out commands of a
// refused call.
void McpServer::StartCall(const Json& id, const Json& params) {
    if (!params.contains("name") || !params["name"].is_string())
        return ReplyError(id, InvalidParams, "tools/call needs the tool's \"name\"");
    const Json arguments = params.contains("arguments") ? params["arguments"] : Json::object();
    if (!arguments.is_object()) return ReplyError(id, InvalidParams, "\"arguments\" is an object");
    // The last call's commands are done with; a replay plays on.
    for (std::unique_ptr<Command>& c : commands_)
        if (c->op == Op::Replay) replays_.push_back(std::move(c));
    commands_.clear();
    next_ = 0;
    std::string error;
    if (!mcp::PlanCall(params["name"].get<std::string>(), arguments, call_, error) || !ParseLines(error))
        return Reply(id, ErrorResult(error));
    output_.clear();
    failures_.clear();
    notes_.clear();
    errors_.clear();
    callId_ = id;
}

// Parses the whole call before any of it runs, so an error in the fifth line leaves the first four
// unplayed.
bool McpServer::ParseLines(std::string& error) {
    const bool script = call_.finish == Finish::RunScript;
    for (std::size_t i = 0; i < call_.lines.size(); ++i) {
        std::optional<Command> command;
        std::string reason;
        const std::string where = script ? "run_script: line " + std::to_string(i + 1) + ": " : "";
        // lines_ counts on across calls: after a call of three lines the next call's first line is
        // number 4, while the message built above uses the line's place in its own script.
        if (!ParseScriptLine(call_.lines[i], ++lines_, root_.Folder(), command, reason, &root_)) {
            error = where + reason;
            return false;
        }
        if (!command) continue;
        if (command->op == Op::Close) {
            error = where + "close would end the session: the server ends when its input does";
            return false;
        }
        // ScreenCompared draws the golden's picture, so a command without one is refused before it
        // runs.
        if (call_.finish == Finish::ExpectScreen && command->Parts().picture.empty()) {
            error = "expect_screen: there is no golden " + command->text +
                    " beneath the root (run_script 'expect lcd NAME' writes one of the screen)";
            return false;
        }
        commands_.push_back(std::make_unique<Command>(std::move(*command)));
    }
    return true;
}

Json McpServer::Finished() {
    // An error of a command outranks the finish: the client gets the messages joined by "; " in
    // place of the usual result.
    if (!errors_.empty()) {
        std::string error;
        for (const std::string& e : errors_)
            error += (error.empty() ? "" : "; ") + e;
        return ErrorResult(error);
    }
    // Now counts microseconds: 40000 becomes 40.0 ms.
    const double nowMs = static_cast<double>(executor_->Now()) / 1000.0;
    switch (call_.finish) {
    case Finish::Said: return Json{{"content", Json::array({Text(call_.said)})}, {"isError", false}};
    case Finish::WaitUntil: {
        // A limit that ran out arrives as a failure and is an ordinary answer with held false, not
        // an error.
        Json held{{"held", failures_.empty()}, {"time_ms", nowMs}};
        if (!failures_.empty()) held["message"] = failures_.front().message;
        return StructuredResult(held);
    }
    case Finish::Screenshot: return Screenshot();
    case Finish::State: return State();
    case Finish::Frames: return Frames();
    case Finish::Lamp:
        return StructuredResult(Json{{"lamp", executor_->LampColour() == Lamp::Red ? "red" : "maroon"}});
    case Finish::RunScript: return ScriptRun();
    case Finish::ExpectScreen: return ScreenCompared();
    }
    return ErrorResult("no answer");
}

// width and height are the picture's after scaling, 228 x 128 at scale 2, while rows stay at one
// character an LCD pixel.
Json McpServer::Screenshot() const {
    const u8* frame = executor_->Picture();
    const u32 width = static_cast<u32>(LcdWidth * call_.scale);
    const u32 height = static_cast<u32>(LcdHeight * call_.scale);
    return StructuredResult(Json{{"width", width}, {"height", height}, {"rows", ScreenRows(frame)}},
                            Json::array({Png(MagnifiedRgb(frame, call_.scale), width, height)}));
}

Json McpServer::State() {
    Json state = Json::object();
    // Without names, variables not marked listed are left out. With names, the first unknown one
    // refuses the whole call, and a variable asked for twice appears once, as the object is keyed
    // by its name.
    if (call_.names.empty()) {
        for (const StateVariable& v : AllStateVariables)
            if (v.listed) state[v.name] = StateValue(v);
        return StructuredResult(Json{{"state", state}});
    }
    for (const std::string& name : call_.names) {
        std::string reason;
        const StateVariable* v = LookUpVariable(name, reason);
        if (v == nullptr) return ErrorResult("state: " + reason);
        state[v->name] = StateValue(*v);
    }
    return StructuredResult(Json{{"state", state}});
}

Json McpServer::Frames() {
    std::size_t dropped = 0;
    Json frames = Json::array();
    for (const monitor::Record& r : executor_->TakeFrames(dropped))
        frames.push_back(FrameRecord(r));
    return StructuredResult(Json{{"frames", frames}, {"dropped", dropped}});
}

Json McpServer::ScriptRun() const {
    // Failed checks are part of the answer, which stays isError false: the script itself ran.
    Json failures = Json::array();
    for (const Failure& f : failures_)
        failures.push_back(FailureRecord(f));
    return StructuredResult(Json{{"output", output_}, {"failures", failures}, {"notes", notes_}});
}

Json McpServer::ScreenCompared() const {
    // commands_ holds the single expect lcd command of PlanExpectScreen, and ParseLines has made
    // sure that it has a picture.
    const Command& c = *commands_.front();
    if (failures_.empty()) return StructuredResult(Json{{"matches", true}, {"golden", c.text}});
    const Failure& f = failures_.front();
    Json answer{{"matches", false}, {"golden", c.text}, {"message", f.message}, {"detail", f.detail}};
    if (f.screen) answer["pixels"] = f.screen->count;
    const u8* ignored = c.Parts().ignored.empty() ? nullptr : c.Parts().ignored.data();
    return StructuredResult(
        answer,
        Json::array({Png(hosting::DifferenceRgb(c.Parts().picture.data(), executor_->Picture(), ignored),
                         hosting::LcdPictureWidth, hosting::LcdPictureHeight)}));
}

void McpServer::Reply(const Json& id, Json result) {
    Send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void McpServer::ReplyError(const Json& id, int code, const std::string& message) {
    Send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void McpServer::Send(const Json& message) {
    if (!writeFailed_ && !WriteAnswer(outFd_, message)) writeFailed_ = true;
}

} // namespace

int ServeMcp(const RunOptions& options, const hosting::PathRoot& root, int inFd, int outFd) {
    // A client that has gone away ends the server through a failed write.
    std::signal(SIGPIPE, SIG_IGN);
    McpServer server(options, root, inFd, outFd);
    return server.Run();
}

} // namespace zeph::bench
