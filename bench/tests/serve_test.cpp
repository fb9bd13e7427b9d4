// zeph-bench --serve as a client sees it: requests in, one JSON answer a line out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bench/tests/bench_run.h"

namespace zeph::bench::test {
namespace {

using Json = nlohmann::json;

// Each line must be a JSON document by itself: parse throws on anything else, a blank line too,
// and that fails the test. So the tests that read their output through here also check that the
// server mixes no other text into its answers.
std::vector<Json> Answers(const std::string& out) {
    std::vector<Json> answers;
    std::istringstream in(out);
    // getline also hands out a last line that lacks its line feed, so an answer cut off there is
    // still parsed, and not silently dropped.
    for (std::string line; std::getline(in, line);)
        answers.push_back(Json::parse(line));
    return answers;
}

// The answers of a served bench to input, which ends with status 0.
std::vector<Json> Served(const std::string& input, const std::string& folder = MakeFolder(),
                         const std::vector<std::string>& options = {}) {
    // The options follow --serve. Callers that need a folder prepared beforehand pass their own,
    // the others get a new one from the default argument, which is evaluated anew at each call.
    std::vector<std::string> args = {"--serve"};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome o = RunBench(args, folder, input, 60);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
    // return. After a bad status the answers are still parsed, so callers assert their number
    // before they index them.
    EXPECT_EQ(o.status, 0) << o.err;
    return Answers(o.out);
}

// An answer as expected; an expected "error" is the start of the one given.
void ExpectAnswer(const Json& found, const Json& expected, const std::string& request) {
    // The comparison is of whole objects, so a missing, extra or different field fails. Only the
    // error text is loosened: where the found one begins with the expected one, the copy gets the
    // expected text. With "bad JSON: " expected, "bad JSON: parse error ..." is cut to "bad JSON:
    // " and the two are equal.
    Json compared = found;
    // Both contains calls come first because the const operator[] of this library needs the key to
    // be there. An expected error that the answer lacks leaves the copy as it is, and the
    // comparison below fails.
    if (expected.contains("error") && found.contains("error") && found["error"].is_string()) {
        const std::string error = found["error"];
        const std::string start = expected["error"];
        if (error.compare(0, start.size(), start) == 0) compared["error"] = start;
    }
    // An error that does not begin as expected is still whole here, so the failure message shows
    // what the server really said.
    EXPECT_EQ(compared, expected) << "request: " << request;
}

// One line sent to the server and what must come back for it. The answer is nullptr for the blank
// line, which is skipped, and for a request sent after the close.
struct Exchange {
    const char* request;
    const char* answer; // nullptr: none
};

// The three fields an answer to a script line carries when the line printed nothing, failed no
// check and had nothing to note. Ran fills in the rest.
const Json NoRun = Json::parse(R"({"output": "", "failures": [], "notes": []})");

// The id is given as JSON text and parsed, so "2" is the number 2 and a string id needs its own
// quotes inside. The order in which the fields are set does not matter to a comparison of Json
// objects.
Json Ran(const char* id, const char* output) {
    Json a = NoRun;
    a["id"] = Json::parse(id);
    a["ok"] = true;
    a["output"] = output;
    return a;
}

// The exchanges are one session with one instrument, so their order counts: the contrast of 37
// needs the on and the wait before it, the heading of 300 needs connect, rxframe and a pass. A
// request for frames takes what has gathered since the one before, which is why id 13 finds none
// after id 12. A request put in the middle that lets time pass shifts the times expected after it.
TEST(Serve, AnswersEachRequestInTurnAndEveryErrorAsAnAnswer) {
    const Exchange exchanges[] = {
        {R"({"id": 1, "line": "print lamp"})",
         R"({"id": 1, "ok": true, "output": "Lamp=red\n", "failures": [], "notes": []})"},
        {R"({"id": 2, "line": "on"})", R"({"id": 2, "ok": true, "output": "", "failures": [], "notes": []})"},
        // The answer to on comes in splash frame 1.
        {R"({"id": 3, "line": "print PowerOnDepth"})",
         R"({"id": 3, "ok": true, "output": "PowerOnDepth=1\n", "failures": [], "notes": []})"},
        {R"({"id": 4, "line": "wait 80"})",
         R"({"id": 4, "ok": true, "output": "", "failures": [], "notes": []})"},
        {R"({"id": 5, "request": "state", "names": ["CurrentPage", "Contrast", "TxBody"]})",
         R"({"id": 5, "ok": true, "state": {"CurrentPage": "MainDisplayPage", "Contrast": 37, "TxBody": [0,0,0,0,0,0,0,0,0,0]}})"},
        {R"({"id": 6, "line": "expect Contrast 40"})",
         R"({"id": 6, "ok": true, "output": "", "failures": [{"message": "expected Contrast=40, found Contrast=37", "detail": ""}], "notes": []})"},
        {R"({"id": 7, "line": "wait until Cursor = 3 within 5"})",
         R"({"id": 7, "ok": true, "output": "", "failures": [{"message": "wait until Cursor = 3: not so after 5 passes, found Cursor=0", "detail": ""}], "notes": []})"},
        {R"({"id": 8, "request": "lamp"})", R"({"id": 8, "ok": true, "lamp": "maroon"})"},
        {R"({"id": 9, "line": "connect"})",
         R"({"id": 9, "ok": true, "output": "", "failures": [], "notes": []})"},
        {R"({"id": 10, "line": "rxframe E5 32 2C 01"})",
         R"({"id": 10, "ok": true, "output": "", "failures": [], "notes": []})"},
        {R"({"id": 11, "line": "wait"})",
         R"({"id": 11, "ok": true, "output": "", "failures": [], "notes": []})"},
        // A compass heading of 300: 82 E5 03 32 2C 01, checksum A5^E5^03^32^2C^01 = 5C, 83. It came
        // after 86 passes of 40 ms (on's, the wait's 80 and the wait until's 5).
        {R"({"id": 12, "request": "frames"})",
         R"({"id": 12, "ok": true, "frames": [{"time_us": 3440000, "dir": "rx", "bytes": [130, 229, 3, 50, 44, 1, 92, 131],
             "kind": "heading", "verdict": "ok", "meaning": "heading 300°", "route": "compass sensor → display", "marks": []}], "dropped": 0})"},
        {R"({"id": 13, "request": "frames"})", R"({"id": 13, "ok": true, "frames": [], "dropped": 0})"},
        // A frame cut short is a record once the line has been quiet for longer than a frame's gap; its
        // bytes came one pass later.
        {R"({"id": "13a", "line": "rx 82 E5"})",
         R"({"id": "13a", "ok": true, "output": "", "failures": [], "notes": []})"},
        {R"({"id": "13b", "line": "tick 3"})",
         R"({"id": "13b", "ok": true, "output": "", "failures": [], "notes": []})"},
        {R"({"id": "13c", "request": "frames"})",
         R"({"id": "13c", "ok": true, "frames": [{"time_us": 3480000, "dir": "rx", "bytes": [130, 229], "kind": "fragment",
             "verdict": "cut short", "meaning": "cut short after 2 bytes", "route": "? → display", "marks": []}], "dropped": 0})"},
        {R"({"id": "h", "line": "print Heading"})",
         R"({"id": "h", "ok": true, "output": "Heading=300\n", "failures": [], "notes": []})"},
        {R"({"id": 14, "line": "  # a comment"})",
         R"({"id": 14, "ok": true, "output": "", "failures": [], "notes": []})"},
        {"", nullptr},
        {R"({"line": "print Cursor"})",
         R"({"id": null, "ok": true, "output": "Cursor=0\n", "failures": [], "notes": []})"},
        // The bad ones.
        {"not json", R"({"id": null, "ok": false, "error": "bad JSON: parse error at line 1, column 2"})"},
        {R"({"id": 15, "line": "push")", R"({"id": null, "ok": false, "error": "bad JSON: "})"},
        {"[1, 2]", R"({"id": null, "ok": false, "error": "a request is a JSON object"})"},
        {R"({"id": 16, "lines": "push"})", R"({"id": 16, "ok": false, "error": "unknown field 'lines'"})"},
        {R"({"id": 17})",
         R"({"id": 17, "ok": false, "error": "a request has either \"line\" or \"request\""})"},
        {R"({"id": 18, "line": "push", "request": "lcd"})",
         R"({"id": 18, "ok": false, "error": "a request has either \"line\" or \"request\""})"},
        {R"({"id": 19, "line": 5})",
         R"({"id": 19, "ok": false, "error": "\"line\" is a script line in a string"})"},
        {R"({"id": 20, "line": "push\nf1"})",
         R"({"id": 20, "ok": false, "error": "\"line\" holds one script line, without line ends"})"},
        {R"({"id": 21, "line": "jump"})", R"({"id": 21, "ok": false, "error": "unknown command 'jump'"})"},
        {R"({"id": 22, "line": "slider pitch 200"})",
         R"({"id": 22, "ok": false, "error": "slider pitch 200 is outside -90..90"})"},
        {R"({"id": 23, "request": "picture"})",
         R"({"id": 23, "ok": false, "error": "unknown request \"picture\""})"},
        {R"({"id": 24, "request": 7})", R"({"id": 24, "ok": false, "error": "unknown request 7"})"},
        {R"({"id": 25, "request": "lamp", "names": ["Cursor"]})",
         R"({"id": 25, "ok": false, "error": "\"names\" goes with the state request"})"},
        {R"({"id": 26, "request": "state", "names": ["cursor"]})",
         R"~({"id": 26, "ok": false, "error": "unknown variable 'cursor' (did you mean Cursor?)"})~"},
        {R"({"id": 27, "request": "state", "names": "Cursor"})",
         R"({"id": 27, "ok": false, "error": "\"names\" is a list of variable names"})"},
        {R"({"id": 28, "request": "reset", "artifacts": 5})",
         R"({"id": 28, "ok": false, "error": "\"artifacts\" is a folder name"})"},
        {R"({"id": 29, "line": "save lcd no/such/folder/x.png"})",
         R"({"id": 29, "ok": false, "output": "", "failures": [], "notes": [], "error": "cannot write no/such/folder/x.png: "})"},
        // The errors changed nothing: the unit still runs.
        {R"({"id": 30, "line": "print CurrentPage"})",
         R"({"id": 30, "ok": true, "output": "CurrentPage=MainDisplayPage\n", "failures": [], "notes": []})"},
        {R"({"id": 31, "request": "close"})",
         R"({"id": 31, "ok": true, "output": "", "failures": [], "notes": []})"},
        {R"({"id": 32, "line": "print lamp"})", nullptr},
    };
    // The whole session is written at once, but only the requests that expect an answer are kept
    // for the comparison. The pointers lead into the array above, which outlives them.
    std::string input;
    std::vector<const Exchange*> answered;
    for (const Exchange& e : exchanges) {
        input += std::string(e.request) + "\n";
        if (e.answer != nullptr) answered.push_back(&e);
    }
    // The frames' times are those of an instant line.
    const std::vector<Json> answers = Served(input, MakeFolder(), {"--line", "instant"});
    // This is also the check that the requests with nullptr got no answer: one answer too many
    // changes the count. It has to stop the test, since the loop below indexes both vectors by the
    // same number.
    ASSERT_EQ(answers.size(), answered.size());
    // Answers are matched to requests by position and not by id, because several of them carry a
    // null id.
    for (std::size_t i = 0; i < answers.size(); ++i)
        ExpectAnswer(answers[i], Json::parse(answered[i]->answer), answered[i]->request);
}

// A byte the display's UART read wrong is marked in a field of its own, by
// its index in bytes. A break is a zero byte, there one byte's time after
// the line went low; the heading after it on the paced line ends 10 ms of
// break and 8 bytes of 0.521 ms after that. A sender 6 % fast has the first byte's stop bit read in the next
// byte's start bit (LinePace.TheRecordsMarkWhatTheUartReadWrong).
TEST(Serve, AFrameCarriesTheWireMarksOfItsBytes) {
    // No --line option is given here, unlike in the exchanges above, so the bytes take their time
    // on the line and the expected times come out in parts of a pass. The first request for frames
    // empties the record, so the second sees only what the fast sender sent.
    const std::vector<Json> answers = Served(R"({"line": "connect"}
{"line": "break 10ms"}
{"line": "rxframe E5 32 2C 01"}
{"line": "wait 20ms"}
{"request": "frames"}
{"line": "baud 6"}
{"line": "rxframe E5 32 2C 01"}
{"line": "wait 300ms"}
{"request": "frames"}
)");
    ASSERT_EQ(answers.size(), 9u);
    // The heading's time is 10000 us of break and 8 times 520.83 us, 14166.7 and so 14167 rounded.
    // Its marks are an empty list and not left out, so a client may read the field in either
    // record.
    EXPECT_EQ(answers[4]["frames"], Json::parse(R"([
        {"time_us": 521, "dir": "rx", "bytes": [0], "kind": "noise", "verdict": "noise between frames",
         "meaning": "1 byte between frames; break at byte 1", "route": "? → display",
         "marks": [{"at": 0, "mark": "break"}]},
        {"time_us": 14167, "dir": "rx", "bytes": [130, 229, 3, 50, 44, 1, 92, 131], "kind": "heading",
         "verdict": "ok", "meaning": "heading 300°", "route": "compass sensor → display", "marks": []}])"));
    // The size is asserted before the first element is taken, as indexing an empty const array is
    // undefined in this library. The same holds for the marks below.
    ASSERT_FALSE(answers[8]["frames"].empty()) << answers[8];
    const Json& fast = answers[8]["frames"][0];
    ASSERT_FALSE(fast["marks"].empty()) << fast;
    // A UART reads a bit in its middle, so the stop bit is read 9.5 bits after the start. That is
    // 10.07 bits of a sender 6 % faster, past the ten its byte has.
    EXPECT_EQ(fast["marks"][0], Json::parse(R"({"at": 0, "mark": "framing error"})"));
    // The mark does not cost the byte its value: it is still recorded as 0x82. What became of the
    // later bytes is not checked, since only the first one's reading is settled here.
    EXPECT_EQ(fast["bytes"][0], 0x82);
}

// The requests before the reset change one thing after another: a slider, the port, the power,
// received bytes, the cursor's page by a push. Those after it look at each in turn, first with the
// unit off and then after a second power-on. Something newly added to the instrument's state
// belongs in both halves.
TEST(Serve, ResetGivesAFreshInstrumentSwitchedOff) {
    const std::string input = R"({"id": 1, "line": "slider pitch 5"}
{"id": 2, "line": "connect"}
{"id": 3, "line": "on"}
{"id": 4, "line": "wait 80"}
{"id": 5, "line": "rxframe E5 0A"}
{"id": 6, "line": "push"}
{"id": 7, "line": "wait 2"}
{"id": 8, "request": "reset"}
{"id": 9, "request": "state", "names": ["PowerOnDepth", "CurrentPage", "SimPitch", "Cursor"]}
{"id": 10, "request": "lamp"}
{"id": 11, "request": "frames"}
{"id": 12, "line": "print log"}
{"id": 13, "line": "expect tx"}
{"id": 14, "line": "on"}
{"id": 15, "line": "wait 80"}
{"id": 16, "line": "print CurrentPage"}
{"id": 17, "request": "lcd"}
)";
    // The ids count from 1 and the vector from 0, so the answer to id 9 is answers[8], and so on
    // down to id 17 in answers[16].
    const std::vector<Json> answers = Served(input);
    ASSERT_EQ(answers.size(), 17u);
    // SimPitch was 5 and the power was on before the reset; the depth of 0 and the page "none" are
    // what a unit that is off reports.
    EXPECT_EQ(answers[8]["state"],
              Json::parse(R"({"PowerOnDepth": 0, "CurrentPage": "none", "SimPitch": 0, "Cursor": 0})"));
    EXPECT_EQ(answers[9]["lamp"], "red");
    // The frame of id 5 was not asked for before the reset, so an empty list here shows that the
    // reset drops records still waiting.
    EXPECT_EQ(answers[10]["frames"], Json::array());
    EXPECT_EQ(answers[11]["output"], "");
    EXPECT_EQ(answers[12]["failures"], Json::array());
    // Powered on again, it runs as a fresh one does, with the port closed.
    EXPECT_EQ(answers[15]["output"], "CurrentPage=MainDisplayPage\n");
    // One string for each row of the screen, 64 of them, in the second life of the unit as in the
    // first.
    EXPECT_EQ(answers[16]["lcd"].size(), 64u);
}

// The picture's answer is the line a JSON writer gives of it, byte for byte,
// whatever id it repeats; its rows are the screen print lcd shows.
TEST(Serve, ThePictureIsAnsweredInTheBytesOfItsJson) {
    // Each is JSON text put into the request as it stands. They cover what a hand-made writer
    // could get wrong: a sign, a fraction, escaped quotes and backslashes, a control character, a
    // letter beyond ASCII, nesting, an empty list. The last is 2^64 - 1, the largest number this
    // library still keeps as an integer.
    const std::string ids[] = {"7",
                               "-3",
                               "2.5",
                               "null",
                               R"("a \"quoted\" \\ name\u0001")",
                               R"("300°")",
                               R"({"run": [1, {"of": true}]})",
                               "[]",
                               "false",
                               "18446744073709551615"};
    // Three requests come first, so the picture answers begin at lines[3], and lines[2] holds the
    // same screen as print lcd gives it. Nothing after that lets time pass, so one picture serves
    // for every comparison.
    std::string input = "{\"line\": \"on\"}\n{\"line\": \"wait 80\"}\n{\"line\": \"print lcd\"}\n";
    for (const std::string& id : ids)
        input += R"({"request": "lcd", "id": )" + id + "}\n";
    input += "{\"request\": \"lcd\"}\n";
    const Outcome o = RunBench({"--serve"}, MakeFolder(), input, 60);
    ASSERT_EQ(o.status, 0) << o.err;
    // The lines are kept as text and not passed through Answers, since parsing would lose the very
    // spacing and order of fields that are compared here.
    std::vector<std::string> lines;
    std::istringstream out(o.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    // Three answers, ten with an id and one without: 14 lines.
    ASSERT_EQ(lines.size(), 3 + std::size(ids) + 1);
    const std::string picture = Json::parse(lines[2])["output"];
    Json rows = Json::array();
    // A row is 114 characters and a line feed, hence the step of 115 and the length of 114, which
    // leaves the line feed out. 64 rows make 7360 characters; a picture of another shape gives
    // another number of rows and stops at the assertion below.
    for (std::size_t at = 0; at < picture.size(); at += 115)
        rows.push_back(picture.substr(at, 114));
    ASSERT_EQ(rows.size(), 64u);
    // At least one pixel must be dark. On a blank screen the rows would all be alike, and rows in
    // the wrong order would go unnoticed.
    ASSERT_NE(picture.find('#'), std::string::npos);
    // The count runs one past the ids on purpose: the last round is the request without an id,
    // which is answered with null.
    for (std::size_t i = 0; i <= std::size(ids); ++i) {
        // ordered_json writes its fields in the order they were set: id, ok, lcd. A plain Json
        // would sort them to id, lcd, ok and could not match the bytes.
        nlohmann::ordered_json answer;
        answer["id"] = i < std::size(ids) ? nlohmann::ordered_json::parse(ids[i]) : nullptr;
        answer["ok"] = true;
        answer["lcd"] = rows;
        EXPECT_EQ(lines[3 + i], answer.dump()) << (i < std::size(ids) ? ids[i] : "no id");
    }
}

// The unit has not been switched on, so its screen is blank and just the two dark pixels of the
// golden differ. They lie at column 3, row 4 and at column 7, row 9, and the box is the smallest
// that holds both, its ends included: columns 3 to 7, rows 4 to 9.
TEST(Serve, ADifferingScreenIsAFailureWithItsBoxAndItsPictures) {
    const std::string folder = MakeFolder();
    WriteText(folder + "/one_dark.lcd", PictureWith({{3, 4}, {7, 9}}));
    // The path goes into the JSON text below unescaped, so it must hold no quote and no backslash.
    // The folder for the pictures is set by the reset, which is why that comes before the compare.
    const std::string pictures = folder + "/pictures";
    const std::string input = R"({"id": 1, "request": "reset", "artifacts": ")" + pictures + R"("}
{"id": 2, "line": "expect lcd one_dark.lcd"}
)";
    const std::vector<Json> answers = Served(input, folder);
    ASSERT_EQ(answers.size(), 2u);
    const Json& failures = answers[1]["failures"];
    ASSERT_EQ(failures.size(), 1u) << answers[1];
    EXPECT_EQ(failures[0]["message"], "expect lcd one_dark.lcd: 2 pixels differ in columns 3..7, rows 4..9");
    EXPECT_EQ(failures[0]["screen"], Json::parse(R"({"pixels": 2, "columns": [3, 7], "rows": [4, 9]})"));
    // The order counts, as the answer's list is compared element by element. The names are made of
    // "serve", the golden's name without its ending, and which picture it is.
    const std::vector<std::string> expected = {
        pictures + "/serve.one_dark.actual.lcd", pictures + "/serve.one_dark.actual.png",
        pictures + "/serve.one_dark.expected.png", pictures + "/serve.one_dark.diff.png"};
    EXPECT_EQ(failures[0]["pictures"], expected);
    // The answer naming a picture is not enough: each file must be there once the server has
    // ended.
    for (const std::string& p : expected)
        EXPECT_TRUE(std::filesystem::exists(p)) << p;
}

// Two instruments run in one server, both comparing with a golden that does not exist yet. The
// first also fails a check and ends by the reset, the second fails none and ends by the close, so
// the outcome of each shows in the answer to the request that ended it.
TEST(Serve, AnUpdateWritesItsGoldensWhenTheInstrumentEndsWithoutAFailedCheck) {
    const std::string folder = MakeFolder();
    // Enough lines between the compare and the end that the server no longer
    // holds the compare among its recent ones.
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "{\"line\": \"print lamp\"}\n";
    const std::string input = "{\"line\": \"expect lcd blank.lcd\"}\n" + lines +
                              "{\"line\": \"expect Contrast 40\"}\n{\"request\": \"reset\"}\n"
                              "{\"line\": \"expect lcd blank.lcd\"}\n" +
                              lines + "{\"request\": \"close\"}\n";
    const std::vector<Json> answers = Served(input, folder, {"--update"});
    // One compare, 20 prints, the failing check and the reset are answers 0 to 22; the second
    // compare, 20 prints and the close are 23 to 44.
    ASSERT_EQ(answers.size(), 45u);
    // With --update a compare reports nothing at once, neither a failure nor a note: whether the
    // golden may be written is known only when the instrument ends.
    EXPECT_EQ(answers[0]["failures"], Json::array());
    EXPECT_EQ(answers[0]["notes"], Json::array());
    EXPECT_EQ(answers[21]["failures"].size(), 1u);
    // The instrument that failed a check leaves the golden alone.
    EXPECT_EQ(
        answers[22]["notes"],
        Json::parse(R"(["serve:1: golden not updated, since a check of the script failed: blank.lcd"])"));
    // The number after "serve:" counts the line requests alone: 1 + 20 + 1 came before the reset,
    // the reset itself does not count, and so the second compare is the 23rd. The count goes on
    // across a reset.
    EXPECT_EQ(answers[44]["notes"], Json::parse(R"(["serve:23: new golden written: blank.lcd"])"));
    // The compare came before any power-on, so what is written is the blank screen as it was then.
    EXPECT_EQ(ReadText(folder + "/blank.lcd"), BlankPicture());
}

// With --root every file a request names is taken from the root, and one
// that leads out of it (absolute, .. above it, a link out) is refused before
// anything is read or written; inside it all runs as before. Without --root
// paths are taken as given, from the current folder.
TEST(Serve, UnderARootEveryPathARequestNamesStaysInIt) {
    // The root is a folder inside the test's own one, so that whatever leads out of it by one step
    // lands where the listing further down can see it.
    const std::string folder = MakeFolder();
    const std::string root = folder + "/root";
    std::filesystem::create_directories(root + "/sub");
    // The link leads from inside the root to its parent. The path out/outside.trace has no .. in
    // it and names a file that exists, so only following the link can tell that it leaves the
    // root.
    std::filesystem::create_directory_symlink(folder, root + "/out");
    WriteText(folder + "/outside.trace", "10.000 rx 82 E5 01 0A 4B 83\n");
    WriteText(root + "/sub/inside.trace", "10.000 rx 82 E5 01 0A 4B 83\n");
    // The requests run in one server, the refused ones first, so the ones that are served also
    // show that a refusal ends nothing. In sub/../../outside.trace the first .. only undoes sub
    // and the second one leaves the root: a path has to be judged as a whole, not by how it
    // begins.
    const struct {
        std::string request;
        const char* error; // nullptr: served
    } cases[] = {
        {R"({"line": "save lcd /tmp/abs.png"})",
         "'/tmp/abs.png' is absolute: paths are named from the root folder"},
        {R"({"line": "save lcd ../saved.png"})", "'../saved.png' leads out of the root folder"},
        {R"({"line": "expect lcd ../../x.lcd"})", "'../../x.lcd' leads out of the root folder"},
        {R"({"line": "expect lcd out/x.lcd"})", "'out/x.lcd' leads out of the root folder"},
        {R"({"line": "replay /etc/passwd"})",
         "'/etc/passwd' is absolute: paths are named from the root folder"},
        {R"({"line": "replay out/outside.trace"})", "'out/outside.trace' leads out of the root folder"},
        {R"({"line": "replay sub/../../outside.trace"})",
         "'sub/../../outside.trace' leads out of the root folder"},
        {R"({"request": "reset", "artifacts": "../made/tree"})",
         "\"artifacts\": '../made/tree' leads out of the root folder"},
        {R"({"line": "save lcd sub/saved.png"})", nullptr},
        {R"({"line": "expect lcd new.lcd"})", nullptr},
        {R"({"line": "replay sub/inside.trace"})", nullptr},
        {R"({"request": "reset", "artifacts": "pictures"})", nullptr},
    };
    std::string input;
    for (const auto& c : cases)
        input += c.request + "\n";
    // The root is given relative to the folder the bench runs in, which is the parent of the root.
    const std::vector<Json> answers = Served(input, folder, {"--root", "root"});
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].error != nullptr) {
            // The whole answer is compared: a refused line has no output, failures or notes,
            // unlike the save to a missing folder in the first test, which was run and then
            // failed.
            EXPECT_EQ(answers[i], (Json{{"id", nullptr}, {"ok", false}, {"error", cases[i].error}}))
                << cases[i].request;
        } else {
            EXPECT_EQ(answers[i]["ok"], true) << cases[i].request << ": " << answers[i];
        }
    }
    // The ninth line request.
    EXPECT_EQ(answers[9]["notes"], Json::parse(R"(["serve:9: new golden written: new.lcd"])"));
    EXPECT_TRUE(std::filesystem::exists(root + "/sub/saved.png"));
    EXPECT_TRUE(std::filesystem::exists(root + "/new.lcd"));
    // Everything the refused requests could have left beside the root would be listed here, such
    // as saved.png or made. Names that begin with a dot are passed over, and the rest is sorted
    // because a directory is read in no fixed order.
    std::vector<std::string> outside;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string()[0] != '.') outside.push_back(entry.path().filename().string());
    std::sort(outside.begin(), outside.end());
    EXPECT_EQ(outside, (std::vector<std::string>{"outside.trace", "root"}));
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs.png"));

    // Without a root, as before: the path as given.
    const std::vector<Json> plain = Served(R"({"line": "save lcd ../saved.png"})"
                                           "\n",
                                           root + "/sub");
    // This bench runs in root/sub, so the same ../saved.png that was refused above now lands in
    // the root. It comes after the listing, which it could not disturb anyway.
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]["ok"], true) << plain[0];
    EXPECT_TRUE(std::filesystem::exists(root + "/saved.png"));

    // A root that is no folder stops the bench at start.
    const Outcome none = RunBench({"--serve", "--root", "none"}, folder, "", 60);
    // A bench that cannot start ends with status 2, and with its message on the error output
    // instead of a JSON answer, as no request has been read.
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "zeph-bench: --root none: No such file or directory\n");
    // --root beside a script, without --serve, ends with status 2 as well.
    EXPECT_EQ(RunBench({"--root", "root", "s.zb"}, folder, "", 60).status, 2);
}

// The second request has no line feed after it and is answered all the same. No close is sent
// either, and Served checks that the status is still 0.
TEST(Serve, TheEndOfInputEndsEvenARunningUnit) {
    EXPECT_EQ(Served("{\"line\": \"on\"}\n{\"line\": \"wait 80\"}").size(), 2u);
}

// The close is a script line here, not a request of its own, and its answer has the fields of a
// line that ran. Two answers to three requests show that nothing after it is served.
TEST(Serve, ACloseLineIsAnsweredAndEndsTheServer) {
    const std::vector<Json> answers = Served(R"({"id": 1, "line": "on"}
{"id": 2, "line": "close"}
{"id": 3, "line": "print lamp"}
)");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], Ran("2", ""));
}

// 5 << 20 characters are 5 MB, over the limit of 4. The server has to pass over the rest of such a
// line up to its line feed; if it took the remainder for a new request, a third answer would come.
TEST(Serve, ARequestTooLongIsRefusedAndTheNextOneServed) {
    const std::string input =
        "{\"line\": \"rx " + std::string(5 << 20, '8') + "\"}\n{\"id\": 2, \"line\": \"print lamp\"}\n";
    const std::vector<Json> answers = Served(input);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(
        answers[0],
        Json::parse(
            R"({"id": null, "ok": false, "error": "a request is longer than 4 MB, the most one may hold"})"));
    EXPECT_EQ(answers[1], Ran("2", "Lamp=red\n"));
}

// Arrays nested n deep around an innermost 0: "[[0]]" for 2.
std::string Nested(int n) {
    // The result is JSON text and not a Json value, so the test itself builds nothing deep.
    // Nested(0) is a plain 0, and each step adds one level.
    return std::string(static_cast<std::size_t>(n), '[') + "0" +
           std::string(static_cast<std::size_t>(n), ']');
}

// A request that would take the server down (a stack run out copying or
// writing a deep value, a number no double holds) is an error answered like
// any other, and the server answers the next request as usual.
TEST(Serve, ARequestTooDeepOrWithANumberTooLargeIsAnErrorAndTheNextOneServed) {
    const std::string tooDeep = "a request nests deeper than 64 levels, the most one may";
    // The same depth made of objects: 50,000 times five characters, the 0 and the closing braces
    // are 300,001 bytes, so the limit on length cannot be what refuses it.
    const std::string deepObject = [] {
        std::string s;
        for (int i = 0; i < 50'000; ++i)
            s += "{\"a\":";
        return s + "0" + std::string(50'000, '}');
    }();
    // The errors are expected in full and with a null id, even where an id of 1 stands before the
    // bad part: the request is given up while it is being read. For the same reason the number in
    // the unknown field x is reported and not the field.
    const struct {
        std::string request;
        std::string error;
    } cases[] = {
        // 50,000 deep, about 100 KB: far under the longest request.
        {R"({"id": )" + Nested(50'000) + R"(, "request": "lamp"})", tooDeep},
        {R"({"id": 1, "request": )" + Nested(50'000) + "}", tooDeep},
        {R"({"id": 1, "request": "state", "names": )" + Nested(50'000) + "}", tooDeep},
        {R"({"id": 1, "line": )" + deepObject + "}", tooDeep},
        {Nested(50'000), tooDeep},
        // The request the first level, the id's arrays the 64 after it.
        {R"({"id": )" + Nested(64) + R"(, "request": "lamp"})", tooDeep},
        {R"({"id": 1e400, "request": "lamp"})", "bad JSON: number overflow parsing '1e400'"},
        {R"({"id": 1, "request": "state", "names": [-1e400]})", "bad JSON: number overflow parsing '-1e400'"},
        {R"({"id": 1, "line": "print lamp", "x": 1e999})", "bad JSON: number overflow parsing '1e999'"},
    };
    // Sent after each bad request. The unit stays off throughout, so the lamp is red each time and
    // one expected answer serves for all.
    const Json after = Json::parse(R"({"id": "after", "ok": true, "lamp": "red"})");
    std::string input;
    for (const auto& c : cases)
        input += c.request + "\n{\"id\": \"after\", \"request\": \"lamp\"}\n";
    // 64 levels in all are still a request, answered with its id as given.
    input += R"({"id": )" + Nested(63) + R"(, "request": "lamp"})" + "\n";
    const std::vector<Json> answers = Served(input);
    // Each of the nine cases gives two answers and the last request one: 19.
    ASSERT_EQ(answers.size(), 2 * std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Some of these requests are 100 KB or more, so a failure shows only their first 60
        // characters.
        const std::string shown = cases[i].request.substr(0, 60);
        EXPECT_EQ(answers[2 * i], Json({{"id", nullptr}, {"ok", false}, {"error", cases[i].error}})) << shown;
        EXPECT_EQ(answers[2 * i + 1], after) << "after " << shown;
    }
    // The request is the first level and the id's arrays the 63 after it, 64 in all. This is the
    // other side of the limit from the case with Nested(64), and the id must come back just as
    // deep.
    EXPECT_EQ(answers.back(), Json({{"id", Json::parse(Nested(63))}, {"ok", true}, {"lamp", "red"}}));
}

} // namespace
} // namespace zeph::bench::test

namespace zeph::bench::test {
namespace {

// The lines of a timeline's data file.
std::vector<std::string> TimelineLines(const std::string& path) {
    // The list of actions and their texts must be in the file, since a const Json is indexed
    // without a check for a missing key. The order is that of the file, so the caller's comparison
    // covers it too.
    const Json data = Json::parse(ReadText(path));
    std::vector<std::string> lines;
    for (const Json& a : data["actions"])
        lines.push_back(a["text"]);
    return lines;
}

// Two timelines are written from one server with a reset between them, to show where a recording
// starts. The three requests after them are refused and must leave no file.
TEST(Serve, ATimelineRequestWritesTheRunSinceTheResetUnderTheRoot) {
    const std::string folder = MakeFolder();
    std::filesystem::create_directories(folder + "/root");
    const std::vector<Json> answers = Served(R"({"line": "on"})"
                                             "\n"
                                             R"({"line": "wait 3"})"
                                             "\n"
                                             R"({"request": "timeline", "path": "first.timeline.html"})"
                                             "\n"
                                             R"({"request": "reset"})"
                                             "\n"
                                             R"({"line": "push"})"
                                             "\n"
                                             R"({"request": "timeline", "path": "second.timeline.html"})"
                                             "\n"
                                             R"({"request": "timeline"})"
                                             "\n"
                                             R"({"request": "timeline", "path": "../out.timeline.html"})"
                                             "\n"
                                             R"({"request": "lcd", "path": "x.html"})"
                                             "\n",
                                             folder, {"--root", "root", "--timeline", "on"});
    ASSERT_EQ(answers.size(), 9u);
    const std::string root = folder + "/root/";
    // The data file lies beside the page and has its name with .json for .html. Both are answered
    // with the root's folder in front, though the request named the page from the root.
    EXPECT_EQ(answers[2], (Json{{"id", nullptr},
                                {"ok", true},
                                {"page", root + "first.timeline.html"},
                                {"data", root + "first.timeline.json"}}));
    // Only script lines are actions: neither the timeline request nor the reset appears, and the
    // second file holds nothing from before the reset.
    EXPECT_EQ(TimelineLines(root + "first.timeline.json"), (std::vector<std::string>{"on", "wait 3"}));
    EXPECT_EQ(TimelineLines(root + "second.timeline.json"), (std::vector<std::string>{"push"}));
    // In the order of answers 6 to 8: a timeline without a path, one whose path leaves the root,
    // and a path given to another request. The first and the last share one message, which states
    // both halves of the rule.
    const char* const errors[] = {"\"path\" goes with the timeline request, which needs it",
                                  "\"path\": '../out.timeline.html' leads out of the root folder",
                                  "\"path\" goes with the timeline request, which needs it"};
    for (std::size_t i = 0; i < std::size(errors); ++i)
        EXPECT_EQ(answers[6 + i], (Json{{"id", nullptr}, {"ok", false}, {"error", errors[i]}})) << i;
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.timeline.html"));

    // Without --timeline nothing is recorded, and the request says so.
    const std::vector<Json> unrecorded = Served(R"({"request": "timeline", "path": "t.timeline.html"})"
                                                "\n",
                                                folder);
    ASSERT_EQ(unrecorded.size(), 1u);
    // The path given is a good one, so the error can only be about the missing recording.
    EXPECT_EQ(unrecorded[0]["error"], "no timeline is recorded: the bench was started without --timeline");
}

} // namespace
} // namespace zeph::bench::test
