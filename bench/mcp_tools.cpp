/*
 * Describes the tools an agent may call and turns a call into a plan. The table Tools joins a
 * tool's texts and hints to a schema builder and a planner: ToolList renders the table for
 * clients, and PlanCall looks a name up in it, refuses arguments the schema does not name and runs
 * the planner. A planner reads its values through Arguments and fills a Call with the script lines
 * to run, the kind of answer to build afterwards, or a ready sentence. Nothing is executed here;
 * the caller parses and runs the lines.
 */
#include "bench/mcp_tools.h"

#include <sstream>

#include "core/state.h"
#include "monitor/hex_text.h"
#include "unit/run_loop.h"

namespace zeph::bench::mcp {

namespace {

// The schema of a whole number from min to max.
Json Whole(std::int64_t min, std::int64_t max, const std::string& description) {
    // The limits inform the client; no value is checked against a schema here, so the planner has
    // to pass the same limits to WholeIn.
    return Json{{"type", "integer"}, {"minimum", min}, {"maximum", max}, {"description", description}};
}

Json Bytes(std::size_t least, std::size_t most, const std::string& description) {
    return Json{{"type", "array"},
                {"items", {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}}},
                {"minItems", least},
                {"maxItems", most},
                {"description", description}};
}

// additionalProperties false tells the client what AllKnown enforces. required is left out when
// empty, as for a tool whose arguments are alternatives.
Json Object(Json properties, std::vector<std::string> required = {}) {
    Json schema{{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
    if (!required.empty()) schema["required"] = required;
    return schema;
}

// Reading one call's arguments: each one taken is ticked off, and what is
// left over is refused by name.
class Arguments {
  public:
    Arguments(const std::string& tool, const Json& args) : tool_(tool), args_(args) {}

    bool Has(const std::string& key) const { return args_.contains(key); }
    // Call Has first: operator[] on a const object must not be given a missing key.
    const Json& Value(const std::string& key) const { return args_[key]; }

    // An absent argument is no error: value keeps the default the caller put in it. The same holds
    // for Flag, Text and ByteList, so a required argument needs a Has of its own.
    bool WholeIn(const std::string& key, std::int64_t min, std::int64_t max, std::int64_t& value) {
        if (!Has(key)) return true;
        const Json& v = args_[key];
        if (v.is_number_integer()) {
            value = v.get<std::int64_t>();
            // An unsigned number above the signed range turns negative in the line before:
            // 18446744073709551615 reads as -1, which a range with a negative min would accept.
            // max + 1 makes it fail the check below, so max has to stay under the largest int64.
            if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
                value = max + 1;
            if (value >= min && value <= max) return true;
        } else if (v.is_number_float() && v.get<double>() >= static_cast<double>(min) &&
                   v.get<double>() <= static_cast<double>(max) &&
                   v.get<double>() == static_cast<double>(static_cast<std::int64_t>(v.get<double>()))) {
            // A whole number written as 3.0 is taken. 3.5 is not: cut to 3 it no longer equals the
            // value sent, and the call falls to the refusal. The range is tested before the cast,
            // as casting a double that int64 cannot hold is undefined.
            value = static_cast<std::int64_t>(v.get<double>());
            return true;
        }
        return Refuse(key + " is a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                      ", not " + Shown(v));
    }

    bool Flag(const std::string& key, bool& value) {
        if (!Has(key)) return true;
        if (!args_[key].is_boolean()) return Refuse(key + " is true or false, not " + Shown(args_[key]));
        value = args_[key].get<bool>();
        return true;
    }

    bool Text(const std::string& key, std::string& value) {
        if (!Has(key)) return true;
        if (!args_[key].is_string()) return Refuse(key + " is a string, not " + Shown(args_[key]));
        value = args_[key].get<std::string>();
        return true;
    }

    // Appends to bytes as it checks, so after a refusal the vector may hold the first few. Unlike
    // WholeIn it refuses 3.0. An unsigned value too large for int64 reads as negative and fails
    // the test against 0.
    bool ByteList(const std::string& key, std::size_t least, std::size_t most, std::vector<u8>& bytes) {
        if (!Has(key)) return true;
        const Json& v = args_[key];
        if (!v.is_array() || v.size() < least || v.size() > most)
            return Refuse(key + " is a list of " + std::to_string(least) + " to " + std::to_string(most) +
                          " bytes (whole numbers from 0 to 255)");
        for (const Json& b : v) {
            if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255)
                return Refuse(key + " holds bytes, whole numbers from 0 to 255, not " + Shown(b));
            bytes.push_back(static_cast<u8>(b.get<std::int64_t>()));
        }
        return true;
    }

    // Every argument given is one the tool takes.
    bool AllKnown(const Json& schema) {
        // Goes by the names in the schema, so an argument added to a planner but not to its schema
        // is refused before the planner sees it. For a tool without arguments the message says
        // "takes none".
        for (const auto& [key, value] : args_.items()) {
            if (!schema["properties"].contains(key)) {
                std::string known;
                for (const auto& [name, property] : schema["properties"].items())
                    known += (known.empty() ? "" : ", ") + name;
                return Refuse("unknown argument '" + key + "' (" + tool_ + " takes " +
                              (known.empty() ? std::string("none") : known) + ")");
            }
        }
        return true;
    }

    bool Refuse(const std::string& why) {
        error_ = tool_ + ": " + why;
        return false;
    }
    const std::string& Error() const { return error_; }

  private:
    static std::string Shown(const Json& v) {
        const std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
        return text.size() > 40 ? text.substr(0, 40) + "..." : text;
    }

    const std::string& tool_;
    const Json& args_;
    std::string error_;
};

// Puts a space before each byte, so that the result joins straight onto a word such as rx and an
// empty list adds nothing.
std::string HexWords(const std::vector<u8>& bytes) {
    std::string text;
    for (u8 b : bytes)
        text += " " + monitor::HexBytes(&b, 1);
    return text;
}

using Planner = bool (*)(Arguments& a, Call& call);

// A row of the table. schema is a function, called anew for a listing and for a call, and plan
// returns false after a Refuse. The three flags go to clients as hints and change nothing in how a
// call runs.
struct Tool {
    const char* name;
    const char* description;
    bool readOnly;
    bool destructive;
    bool idempotent;
    Json (*schema)();
    Planner plan;
};

// Feeds both the schema's enum and the check in PlanPress; the refusals there spell the names out
// and have to be kept in step.
const char* const Keys[] = {"f1", "push", "f2", "right", "left"};

bool PlanPower(Arguments& a, Call& call) {
    bool on = false;
    if (!a.Has("on")) return a.Refuse("needs on: true or false");
    if (!a.Flag("on", on)) return false;
    // Reads the instrument's present state while planning, which still holds when the call's first
    // line runs, as no command comes between. If nothing has to change, the call has no lines and
    // just says so.
    const bool isOn = PowerOnDepth > 0;
    if (on == isOn) {
        call.said = std::string("the instrument was already ") + (on ? "on" : "off");
        return true;
    }
    call.lines = {on ? "on" : "off"};
    call.said = on ? "the instrument is on: it shows its splash first" : "the instrument is off";
    return true;
}

bool PlanPress(Arguments& a, Call& call) {
    std::string key;
    std::int64_t count = 1;
    if (!a.Has("key")) return a.Refuse("needs a key: f1, push, f2, right or left");
    if (!a.Text("key", key) || !a.WholeIn("count", 1, MostPresses, count)) return false;
    bool known = false;
    for (const char* k : Keys)
        known = known || key == k;
    if (!known) return a.Refuse("key is f1, push, f2, right or left, not '" + key + "'");
    // Each press is followed by one pass, as the bench's scripts do, so that
    // its page has drawn before the next.
    for (std::int64_t i = 0; i < count; ++i) {
        // right with count 3 becomes six lines: right, wait 1, right, wait 1, right, wait 1.
        call.lines.push_back(key);
        call.lines.push_back("wait 1");
    }
    call.said = "pressed " + key + (count == 1 ? " once" : " " + std::to_string(count) + " times");
    return true;
}

// Built from SliderRanges, the table PlanSensors checks with, so a new slider or limit shows up in
// both. minProperties mirrors the refusal of a call that moves nothing.
Json SensorSchema() {
    Json properties = Json::object();
    for (const SliderRange& r : SliderRanges)
        properties[r.name] = Whole(r.min, r.max, std::string("the ") + r.name + " slider");
    Json schema = Object(properties);
    schema["minProperties"] = 1;
    return schema;
}

bool PlanSensors(Arguments& a, Call& call) {
    // The lines follow the table's order, not that of the arguments. One value out of range
    // refuses the call before any slider has moved.
    for (const SliderRange& r : SliderRanges) {
        std::int64_t value = 0;
        if (!a.Has(r.name)) continue;
        if (!a.WholeIn(r.name, r.min, r.max, value)) return false;
        call.lines.push_back(std::string("slider ") + r.name + " " + std::to_string(value));
    }
    if (call.lines.empty()) return a.Refuse("needs at least one of heading, pitch, roll, slip, turn and g");
    call.said = "the sensors' sliders are set";
    return true;
}

bool PlanFrame(Arguments& a, Call& call) {
    // The two are equal when both are given or neither is, which are the cases refused.
    if (a.Has("bytes") == a.Has("address"))
        return a.Refuse("takes either address (with body) or bytes, not both nor neither");
    bool spoilt = false;
    if (!a.Flag("spoilt", spoilt)) return false;
    if (a.Has("bytes")) {
        if (a.Has("body") || a.Has("spoilt")) return a.Refuse("bytes go without body and spoilt");
        std::vector<u8> bytes;
        if (!a.ByteList("bytes", 1, 4096, bytes)) return false;
        call.lines = {"rx" + HexWords(bytes)};
        call.said = "the instrument received " + std::to_string(bytes.size()) + " bytes";
        return true;
    }
    std::int64_t address = 0;
    std::vector<u8> body;
    if (!a.WholeIn("address", 0, 255, address) || !a.ByteList("body", 0, 255, body)) return false;
    call.lines = {std::string(spoilt ? "rxbadframe " : "rxframe ") +
                  monitor::HexBytes(std::vector<u8>{static_cast<u8>(address)}) + HexWords(body)};
    call.said = std::string("the instrument received a ") + (spoilt ? "spoilt " : "") + "frame";
    return true;
}

// The arguments need no look here: the schema has no properties, so AllKnown has already refused
// whatever was given.
bool PlanConnect(Arguments&, Call& call) {
    call.lines = {"connect"};
    call.said = "the port is connected";
    return true;
}

bool PlanDisconnect(Arguments&, Call& call) {
    call.lines = {"disconnect"};
    call.said = "the port is disconnected";
    return true;
}

// "within N" or "within Nms" of a wait, from passes or ms.
bool Limit(Arguments& a, const char* passesKey, const char* msKey, std::string& words) {
    // Gives the words a script line takes: "12" for 12 passes, "500ms" for 500 ms, and an empty
    // string when neither was given, for which PlanWaitUntil writes no limit.
    std::int64_t passes = 0;
    std::int64_t ms = 0;
    if (a.Has(passesKey) && a.Has(msKey))
        return a.Refuse(std::string("takes ") + passesKey + " or " + msKey + ", not both");
    if (!a.WholeIn(passesKey, 1, MostPasses, passes) || !a.WholeIn(msKey, 1, MostMs, ms)) return false;
    words = a.Has(passesKey) ? std::to_string(passes) : a.Has(msKey) ? std::to_string(ms) + "ms" : "";
    return true;
}

bool PlanWait(Arguments& a, Call& call) {
    std::string words;
    // Has to come before Limit: with neither argument words would be empty, and back() below needs
    // a character.
    if (!a.Has("passes") && !a.Has("ms")) return a.Refuse("needs passes or ms");
    if (!Limit(a, "passes", "ms", words)) return false;
    call.lines = {"wait " + words};
    // Only the ms form ends in s: "500ms" loses two characters and is said as "500 ms", while "12"
    // is said as "12 passes".
    call.said = "waited " +
                (words.back() == 's' ? words.substr(0, words.size() - 2) + " ms" : words + " passes") +
                " of virtual time";
    return true;
}

bool PlanWaitUntil(Arguments& a, Call& call) {
    std::string variable;
    std::string op = "=";
    std::string frame;
    std::string limit;
    if (!a.Text("variable", variable) || !a.Text("op", op) || !a.Text("frame", frame) ||
        !Limit(a, "within_passes", "within_ms", limit))
        return false;
    if (a.Has("variable") == a.Has("frame"))
        return a.Refuse("takes either variable (with op and value) or frame, not both nor neither");
    std::string line = "wait until ";
    if (a.Has("frame")) {
        if (a.Has("op") || a.Has("value")) return a.Refuse("frame goes without op and value");
        line += "frame " + frame;
    } else {
        if (!a.Has("value")) return a.Refuse("variable needs a value");
        const Json& value = a.Value("value");
        std::string text;
        if (value.is_string()) {
            text = value.get<std::string>();
        } else if (value.is_number_integer()) {
            text = std::to_string(value.get<std::int64_t>());
        } else {
            return a.Refuse("value is a number, a page's name or bytes written as hex words");
        }
        // variable lamp, value red and within_ms 500 give "wait until lamp = red within 500ms".
        // The variable's name and the operator are not checked here; that is left to the parser of
        // script lines.
        line += variable + " " + op + " " + text;
    }
    if (!limit.empty()) line += " within " + limit;
    call.lines = {line};
    call.finish = Finish::WaitUntil;
    return true;
}

bool PlanScreenshot(Arguments& a, Call& call) {
    // There are no lines, so the picture is taken without time passing. Without scale, call.scale
    // keeps the default that Call gives it.
    call.finish = Finish::Screenshot;
    return a.WholeIn("scale", 1, MostScale, call.scale);
}

bool PlanState(Arguments& a, Call& call) {
    // Only types are checked here; a name that does not exist is found when the answer is built.
    // An empty list asks for the same as no list.
    call.finish = Finish::State;
    if (!a.Has("names")) return true;
    const Json& names = a.Value("names");
    if (!names.is_array()) return a.Refuse("names is a list of variable names");
    for (const Json& n : names) {
        if (!n.is_string()) return a.Refuse("names is a list of variable names, not " + n.dump());
        call.names.push_back(n.get<std::string>());
    }
    return true;
}

bool PlanFrames(Arguments&, Call& call) {
    call.finish = Finish::Frames;
    return true;
}

bool PlanLamp(Arguments&, Call& call) {
    call.finish = Finish::Lamp;
    return true;
}

bool PlanScript(Arguments& a, Call& call) {
    std::string script;
    if (!a.Has("script")) return a.Refuse("needs a script: bench script lines, one a line");
    if (!a.Text("script", script)) return false;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        // getline drops the newline, and the carriage return of a script with CRLF line ends goes
        // here. Blank lines are kept, so that the line numbers in error messages match the script
        // the client sent.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        call.lines.push_back(line);
    }
    if (call.lines.size() > MostScriptLines)
        return a.Refuse("a script holds at most " + std::to_string(MostScriptLines) + " lines");
    call.finish = Finish::RunScript;
    return true;
}

bool PlanExpectScreen(Arguments& a, Call& call) {
    std::string golden;
    if (!a.Has("golden")) return a.Refuse("needs golden: a golden screen's file, beneath the root");
    if (!a.Text("golden", golden)) return false;
    if (golden.find_first_of("\n\r#") != std::string::npos)
        return a.Refuse("golden is one file name, without line ends or #");
    call.lines = {"expect lcd " + golden};
    call.finish = Finish::ExpectScreen;
    return true;
}

// The order here is the order clients see, in the listing and in the unknown tool message. The
// flags stand as readOnly, destructive, idempotent. Defaults named in the descriptions are words
// for the client; the values that count are set elsewhere, such as count's 1 in PlanPress, so a
// change has to be made in both places.
const Tool Tools[] = {
    {"power", "Switch the instrument on (it shows its splash, then its main page) or off.", false, true, true,
     [] {
         return Object({{"on", {{"type", "boolean"}, {"description", "true: on, false: off"}}}}, {"on"});
     },
     PlanPower},
    {"press", "Press a key or turn the knob (right, left), count times, one pass after each.", false, false,
     false,
     [] {
         return Object({{"key",
                         {{"type", "string"},
                          {"enum", std::vector<std::string>(std::begin(Keys), std::end(Keys))},
                          {"description", "the key, or the knob's turn"}}},
                        {"count", Whole(1, MostPresses, "how many times (default 1)")}},
                       {"key"});
     },
     PlanPress},
    {"set_sensors", "Move the simulated sensors' sliders (heading, pitch, roll or bank, slip, turn, g).",
     false, false, true, SensorSchema, PlanSensors},
    {"receive_frame",
     "Deliver a sensor frame (address and body, spoilt on request) or raw bytes to the instrument's port.",
     false, false, false,
     [] {
         // There is no required list: address and bytes exclude one another, and PlanFrame checks
         // that one of them is given.
         return Object({{"address", Whole(0, 255, "the frame's address byte")},
                        {"body", Bytes(0, 255, "the frame's body")},
                        {"spoilt", {{"type", "boolean"}, {"description", "send it with a wrong checksum"}}},
                        {"bytes", Bytes(1, 4096, "raw bytes instead of a frame")}});
     },
     PlanFrame},
    {"connect", "Connect the instrument's serial port (the bench's virtual line).", false, false, true,
     [] { return Object(Json::object()); }, PlanConnect},
    {"disconnect", "Disconnect the instrument's serial port.", false, false, true,
     [] { return Object(Json::object()); }, PlanDisconnect},
    {"wait", "Let virtual time pass: passes (40 ms each) or ms; the timer ticks every 100 ms.", false, false,
     false,
     [] {
         return Object({{"passes", Whole(1, MostPasses, "event-processing passes of 40 ms")},
                        {"ms", Whole(1, MostMs, "virtual milliseconds")}});
     },
     PlanWait},
    {"wait_until",
     "Run until a state variable (or the lamp) compares true, or a frame kind is seen on the line, within a "
     "limit.",
     false, false, false,
     [] {
         return Object(
             {{"variable", {{"type", "string"}, {"description", "a state variable's name, or lamp"}}},
              {"op",
               {{"type", "string"},
                {"enum", {"=", "!=", "<", ">", "<=", ">="}},
                {"description", "default ="}}},
              {"value",
               {{"type", Json::array({"integer", "string"})},
                {"description", "a number, a page's name, red/maroon"}}},
              {"frame",
               {{"type", "string"},
                {"description", "DIR KIND [VERDICT], e.g. 'tx command:16', 'rx any bad'"}}},
              {"within_passes", Whole(1, MostPasses, "the limit in passes (default 1000)")},
              {"within_ms", Whole(1, MostMs, "the limit in virtual milliseconds")}});
     },
     PlanWaitUntil},
    {"screenshot", "The LCD as a PNG picture (magnified) and as 64 text rows of '#' and '.'.", true, false,
     true,
     [] {
         return Object({{"scale", Whole(1, MostScale, "pixels per LCD pixel (default 2)")}});
     },
     PlanScreenshot},
    {"state", "The instrument's state variables by name, or all of them.", true, false, true,
     [] {
         return Object(
             {{"names", {{"type", "array"}, {"items", {{"type", "string"}}}, {"description", "none: all"}}}});
     },
     PlanState},
    {"frames", "The line's decoded records (both ways) since the last call of frames.", true, false, false,
     [] { return Object(Json::object()); }, PlanFrames},
    {"lamp", "The lamp's colour: red or maroon.", true, false, true, [] { return Object(Json::object()); },
     PlanLamp},
    {"run_script",
     "Run bench script lines (docs/bench.md); answers what they printed and the checks that failed.", false,
     true, false,
     [] {
         return Object({{"script", {{"type", "string"}, {"description", "script lines, one a line"}}}},
                       {"script"});
     },
     PlanScript},
    {"expect_screen",
     "Compare the screen with a golden (.lcd file beneath the root); a mismatch comes with the difference "
     "picture.",
     false, false, true,
     [] {
         return Object(
             {{"golden", {{"type", "string"}, {"description", "the golden's file, beneath the root"}}}},
             {"golden"});
     },
     PlanExpectScreen},
};

} // namespace

Json ToolList() {
    Json tools = Json::array();
    for (const Tool& t : Tools) {
        tools.push_back(Json{{"name", t.name},
                             {"description", t.description},
                             {"inputSchema", t.schema()},
                             {"annotations",
                              {{"readOnlyHint", t.readOnly},
                               {"destructiveHint", t.destructive},
                               {"idempotentHint", t.idempotent},
                               {"openWorldHint", false}}}});
    }
    return tools;
}

bool PlanCall(const std::string& name, const Json& arguments, Call& call, std::string& error) {
    // Starts from an empty plan, so that no line, name or finish of the previous call carries
    // over. After a refusal call may be filled in part and is not to be run.
    call = Call{};
    for (const Tool& t : Tools) {
        if (name != t.name) continue;
        Arguments a(name, arguments);
        // Unknown names are refused before the planner runs, so a misspelt optional argument is
        // reported rather than ignored.
        if (!a.AllKnown(t.schema()) || !t.plan(a, call)) {
            error = a.Error();
            return false;
        }
        return true;
    }
    error = "unknown tool '" + name + "' (";
    // Compares addresses to spot the last row, which closes the bracket instead of adding a comma.
    for (const Tool& t : Tools)
        error += std::string(t.name) + (&t == &Tools[std::size(Tools) - 1] ? ")" : ", ");
    return false;
}

} // namespace zeph::bench::mcp
