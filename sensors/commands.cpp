/*
 * Turns one line of text into a Command, a closure that acts on a Session and returns a one-line
 * answer. ParseCommand splits the line into words, finds the row of Forms named by the first word
 * and lets that row's parse function check the value and build the closure. Nothing in the Session
 * changes until the closure runs, so a bad value is refused before it has any effect. The closures
 * carry their checked values by copy, which lets a scenario keep them and run them later.
 */
#include "sensors/commands.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "cli/message_text.h"
#include "cli/options.h"
#include "monitor/hex_text.h"
#include "monitor/send_text.h"
#include "sensors/values.h"

namespace sensors {
namespace {

// Both constants are masks, not bit positions: 2 is bit 1 of the status and 16 is bit 4.
constexpr int RangeBit = 2;      // status bit: range exceeded
constexpr int NegativeGBit = 16; // status bit: negative G

using Words = std::vector<std::string>;
using Field = double FlightValues::*;

// %g keeps six significant digits and drops trailing zeros, so 2.50 prints as 2.5 and 1234567 as
// 1.23457e+06. The answer may therefore show fewer digits than the value stored.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Raw G counts 256 to one g, so 384 prints as "1.50 g".
std::string GText(double raw) {
    char text[24];
    std::snprintf(text, sizeof text, "%.2f g", raw / 256);
    return text;
}

// lround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
std::string Rounded(double v) {
    return std::to_string(std::lround(v));
}

// A value of a command, checked against its range: "heading 400: must be 0..359".
bool Value(const Words& w, Quantity q, double& out, std::string& error) {
    std::string must;
    // w[1] is read unchecked. ParseCommand has already made sure of exactly one value for the
    // forms that come here, and a new caller must keep to that.
    if (ReadQuantity(q, w[1], out, must)) return true;
    error = w[0] + " " + zeph::cli::Shown(w[1]) + ": " + must;
    return false;
}

// One of `words`; its index, or -1 with the error.
int Choice(const Words& w, std::initializer_list<const char*> words, std::string& error) {
    int index = 0;
    std::string allowed;
    for (const char* word : words) {
        if (w[1] == word) return index;
        // The list for the error grows while the search goes on. With three words the separators
        // are "", ", " and " or ", which gives "attitude, compass or none".
        allowed += index == 0 ? "" : index + 1 == static_cast<int>(words.size()) ? " or " : ", ";
        allowed += word;
        ++index;
    }
    error = w[0] + " " + zeph::cli::Shown(w[1]) + ": must be " + allowed;
    return -1;
}

// Circle leaves the switch for the return below because its text needs the rate. Having no default
// lets a compiler warn when a new mode is not handled here.
std::string FlightText(const SensorPair& pair) {
    const Flight& f = pair.CurrentFlight();
    switch (f.Mode()) {
    case FlightMode::Gentle: return "gentle flight";
    case FlightMode::Fixed: return "fixed values";
    case FlightMode::Circle: break;
    }
    return "circle at " + Number(f.CircleRate()) + " degrees per second";
}

std::string SilentText(const PairSettings& o) {
    if (o.attitudeSilent && o.compassSilent) return "attitude, compass";
    if (o.attitudeSilent) return "attitude";
    if (o.compassSilent) return "compass";
    return "none";
}

// The whole number is printed beside the two named bits, so other bits that are set still show.
// Status 18 reads "status 18 (range on, negative-g on)".
std::string StatusText(const PairSettings& o) {
    return "status " + std::to_string(o.status) + " (range " + ((o.status & RangeBit) != 0 ? "on" : "off") +
           ", negative-g " + ((o.status & NegativeGBit) != 0 ? "on" : "off") + ")";
}

std::string Show(Session& s) {
    const FlightValues v = s.pair.CurrentFlight().Values();
    const PairSettings& o = s.pair.Settings();
    // A heading of 359.6 rounds to 360, which is outside 0..359; the remainder after the rounding
    // brings it back to 0.
    return "heading " + std::to_string(std::lround(v.heading) % 360) + " pitch " + Rounded(v.pitch) +
           " bank " + Rounded(v.bank) + " slip " + Rounded(v.slip) + " turn " + Rounded(v.turn) + " g " +
           Rounded(v.g) + " (" + GText(v.g) + "), " + FlightText(s.pair) +
           (s.pair.InFlightCalibration() ? ", in-flight calibration" : "") + "; " + StatusText(o) +
           "; silent " + SilentText(o) + "; drop " + Number(o.dropPercent) + "% corrupt " +
           Number(o.corruptPercent) + "% delay " + std::to_string(o.delayMs) + " ms; rates attitude " +
           Number(o.attitudeRate) + " heading " + Number(o.headingRate) + " per second; " +
           SentSummary(s.pair.Sent()) + "; " + ReceivedSummary(s.line, s.pair.Received()) +
           (s.wire != nullptr ? "; " + s.wire->Text(s.lineNow) : "");
}

// A fixed value: every value is held where it is, and this one set.
Command SetValue(const std::string& name, Field field, double value) {
    // The capture by copy includes the string behind `name`, so the command does not depend on the
    // caller's words still being there when it runs.
    return [=](Session& s) {
        Flight& flight = s.pair.Steer();
        // The values are read when the command runs, not when it is parsed, so the other fields
        // are held where the flight has got to by then.
        FlightValues v = flight.Values();
        v.*field = value;
        flight.Fix(v);
        std::string text = "ok: " + name + " " + Number(value);
        // Only G has a second unit to show: "ok: g 384 (1.50 g), fixed values".
        if (field == &FlightValues::g) text += " (" + GText(value) + ")";
        return text + ", fixed values";
    };
}

// Every command with its value, "heading DEG, pitch DEG, ...".
std::string CommandList();

// One row of the command table. The value text is printed in the help and also decides how
// ParseCommand counts words: empty means no value, a dot or a space in it leaves the count to
// parse, and anything else means exactly one value.
struct CommandForm {
    const char* name;
    const char* value; // what the value is, "" for none
    // A plain function pointer, so a row's lambda can capture nothing. It must set the command
    // before returning true, and fill the error before returning false.
    bool (*parse)(const Words& w, Command& command, std::string& error);
};

bool ValueOf(const Words& w, Field field, Quantity q, Command& c, std::string& e) {
    double v = 0;
    if (!Value(w, q, v, e)) return false;
    c = SetValue(w[0], field, v);
    return true;
}

// G in g with a decimal point (1.5), or the raw value (384, 256 to one g).
bool GValue(const Words& w, Command& c, std::string& e) {
    // The point alone picks the unit: "1" is raw 1, shown as 0.00 g, while "1.0" is one g, raw
    // 256.
    const bool inG = w[1].find('.') != std::string::npos;
    double raw = 0;
    if (inG) {
        double g = 0;
        std::string must;
        // The upper limit keeps the result within the raw range: 255.99 * 256 is 65533.44, which
        // rounds to 65533.
        if (!zeph::cli::ReadReal(w[1], 0, 255.99, g, must)) {
            e = w[0] + " " + zeph::cli::Shown(w[1]) + ": " + must +
                " in g (or 0..65535 raw, without a decimal point)";
            return false;
        }
        // Raw G is a whole number here, so 1.3 g, or 332.8, is stored as 333.
        raw = std::round(g * 256);
    } else if (!Value(w, Quantity::RawG, raw, e)) {
        e += " raw (or 0..255.99 in g, with a decimal point)";
        return false;
    }
    c = SetValue("g", &FlightValues::g, raw);
    return true;
}

bool StatusBit(const Words& w, int bit, Command& c, std::string& e) {
    // "off" stands first so that the index is also the state: 0 for off, 1 for on.
    const int on = Choice(w, {"off", "on"}, e);
    if (on < 0) return false;
    const std::string name = w[0];
    c = [=](Session& s) {
        int& status = s.pair.Settings().status;
        // Only the given bit changes. With status 2, turning on bit 16 gives 18, and turning it
        // off again gives 2.
        status = on == 1 ? (status | bit) : (status & ~bit);
        return "ok: " + name + (on == 1 ? " on, " : " off, ") + StatusText(s.pair.Settings());
    };
    return true;
}

// The two flags choose which rates are set, so one function serves rate, attitude-rate and
// heading-rate. The answer shows both rates, including one left as it was.
bool Rate(const Words& w, bool attitude, bool heading, Command& c, std::string& e) {
    double rate = 0;
    if (!Value(w, Quantity::Rate, rate, e)) return false;
    c = [=](Session& s) {
        PairSettings& o = s.pair.Settings();
        if (attitude) o.attitudeRate = rate;
        if (heading) o.headingRate = rate;
        // This comes after the new rates are stored, and takes the sensors' clock, not the wall
        // clock in lineNow.
        s.pair.RatesChanged(s.now);
        return "ok: rates attitude " + Number(o.attitudeRate) + " heading " + Number(o.headingRate) +
               " per second";
    };
    return true;
}

// The member pointer chooses the setting, so drop and corrupt share this check and answer.
bool Percent(const Words& w, double PairSettings::*field, Command& c, std::string& e) {
    double p = 0;
    if (!Value(w, Quantity::Percent, p, e)) return false;
    const std::string name = w[0];
    c = [=](Session& s) {
        s.pair.Settings().*field = p;
        return "ok: " + name + " " + Number(p) + "%";
    };
    return true;
}

// send, frame, badframe and burst: the whole line is what the monitor's send
// field takes.
bool SendLine(const Words& w, Command& c, std::string& e) {
    std::string line;
    // The words are joined again with single spaces, so extra blanks and a trailing comment are
    // gone before the text is parsed.
    for (const std::string& word : w)
        line += (line.empty() ? "" : " ") + word;
    monitor::Bytes bytes;
    // The bytes are worked out now and kept in the command, so a malformed line is reported by
    // ParseCommand and not when the command runs.
    if (!monitor::ParseSendText(line, bytes, e)) return false;
    c = [bytes](Session& s) {
        const std::string hex = monitor::HexBytes(bytes);
        // The explicit std::string is needed because both returns of the lambda must have the same
        // type for it to be deduced.
        if (!s.pair.SendByHand(bytes)) return std::string("error: no display on the line; nothing sent");
        return "ok: sent " + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte: " : " bytes: ") +
               hex;
    };
    return true;
}

// Rows are searched from the top by exact name, and help lists them in this order. CommandList is
// declared earlier because the help row calls it, while its body needs this table.
const CommandForm Forms[] = {
    {"heading", "DEG",
     [](const Words& w, Command& c, std::string& e) {
         return ValueOf(w, &FlightValues::heading, Quantity::Heading, c, e);
     }},
    {"pitch", "DEG",
     [](const Words& w, Command& c, std::string& e) {
         return ValueOf(w, &FlightValues::pitch, Quantity::Pitch, c, e);
     }},
    {"bank", "DEG",
     [](const Words& w, Command& c, std::string& e) {
         return ValueOf(w, &FlightValues::bank, Quantity::Bank, c, e);
     }},
    {"slip", "N",
     [](const Words& w, Command& c, std::string& e) {
         return ValueOf(w, &FlightValues::slip, Quantity::Slip, c, e);
     }},
    {"turn", "N",
     [](const Words& w, Command& c, std::string& e) {
         return ValueOf(w, &FlightValues::turn, Quantity::Turn, c, e);
     }},
    {"g", "VALUE", GValue},
    {"gentle", "",
     [](const Words&, Command& c, std::string&) {
         c = [](Session& s) {
             s.pair.Steer().Gentle();
             return std::string("ok: gentle flight");
         };
         return true;
     }},
    {"fixed", "",
     [](const Words&, Command& c, std::string&) {
         c = [](Session& s) {
             Flight& f = s.pair.Steer();
             // Handing the present values straight back freezes a moving flight at the point it
             // has reached.
             f.Fix(f.Values());
             return std::string("ok: fixed values, held where they are");
         };
         return true;
     }},
    {"circle", "RATE",
     [](const Words& w, Command& c, std::string& e) {
         double rate = 0;
         if (!Value(w, Quantity::CircleRate, rate, e)) return false;
         c = [rate](Session& s) {
             s.pair.Steer().Circle(rate);
             return "ok: " + FlightText(s.pair);
         };
         return true;
     }},
    {"range", "on|off",
     [](const Words& w, Command& c, std::string& e) { return StatusBit(w, RangeBit, c, e); }},
    {"negative-g", "on|off",
     [](const Words& w, Command& c, std::string& e) { return StatusBit(w, NegativeGBit, c, e); }},
    {"silent", "attitude|compass|none",
     [](const Words& w, Command& c, std::string& e) {
         // The order of these words fixes the numbers 0, 1 and 2 tested below, so the two must
         // change together.
         const int which = Choice(w, {"attitude", "compass", "none"}, e);
         if (which < 0) return false;
         c = [which](Session& s) {
             PairSettings& o = s.pair.Settings();
             // Silences add up: "silent attitude" and then "silent compass" leaves both silent,
             // and only "silent none" clears them.
             if (which == 0) o.attitudeSilent = true;
             if (which == 1) o.compassSilent = true;
             if (which == 2) o.attitudeSilent = o.compassSilent = false;
             return "ok: silent " + SilentText(o);
         };
         return true;
     }},
    {"drop", "P",
     [](const Words& w, Command& c, std::string& e) { return Percent(w, &PairSettings::dropPercent, c, e); }},
    {"corrupt", "P",
     [](const Words& w, Command& c, std::string& e) {
         return Percent(w, &PairSettings::corruptPercent, c, e);
     }},
    {"delay", "T",
     [](const Words& w, Command& c, std::string& e) {
         double value = 0;
         if (!Value(w, Quantity::DelayMs, value, e)) return false;
         // The cast drops any fraction, and the answer prints the int that is stored.
         const int ms = static_cast<int>(value);
         c = [ms](Session& s) {
             s.pair.Settings().delayMs = ms;
             return "ok: delay " + std::to_string(ms) + " ms";
         };
         return true;
     }},
    {"noise", "BER",
     [](const Words& w, Command& c, std::string& e) {
         double ber = 0;
         if (!Value(w, Quantity::BitErrors, ber, e)) return false;
         c = [ber](Session& s) {
             if (s.wire != nullptr) s.wire->Faults().SetNoise(ber);
             return "ok: noise " + Number(ber) + " bit errors a bit";
         };
         return true;
     }},
    {"baud", "PCT",
     [](const Words& w, Command& c, std::string& e) {
         double percent = 0;
         if (!Value(w, Quantity::BaudError, percent, e)) return false;
         c = [percent](Session& s) {
             if (s.wire != nullptr) s.wire->Faults().SetBaudError(percent);
             return "ok: baud " + Number(percent) + "% off";
         };
         return true;
     }},
    {"gap", "T",
     [](const Words& w, Command& c, std::string& e) {
         double ms = 0;
         if (!Value(w, Quantity::DelayMs, ms, e)) return false;
         c = [ms](Session& s) {
             // The command takes milliseconds and the wire takes microseconds, so 5 becomes 5000.
             if (s.wire != nullptr) s.wire->SetGap(static_cast<monitor::Micros>(ms) * 1000);
             return "ok: gap " + Number(ms) + " ms between bytes";
         };
         return true;
     }},
    {"break", "T",
     [](const Words& w, Command& c, std::string& e) {
         double ms = 0;
         if (!Value(w, Quantity::DelayMs, ms, e)) return false;
         c = [ms](Session& s) {
             // The break is timed by the wall clock, which is the line's, not by the sensors'
             // clock in s.now.
             if (s.wire != nullptr) s.wire->Break(static_cast<monitor::Micros>(ms) * 1000, s.lineNow);
             return "ok: break " + Number(ms) + " ms";
         };
         return true;
     }},
    {"glitch", "",
     [](const Words&, Command& c, std::string&) {
         c = [](Session& s) {
             if (s.wire != nullptr) s.wire->Faults().Glitch();
             return std::string("ok: glitch, the next byte spoilt");
         };
         return true;
     }},
    {"rate", "N", [](const Words& w, Command& c, std::string& e) { return Rate(w, true, true, c, e); }},
    {"attitude-rate", "N",
     [](const Words& w, Command& c, std::string& e) { return Rate(w, true, false, c, e); }},
    {"heading-rate", "N",
     [](const Words& w, Command& c, std::string& e) { return Rate(w, false, true, c, e); }},
    {"send", "HEX...", SendLine},
    {"frame", "ADDR B...", SendLine},
    {"badframe", "ADDR B...", SendLine},
    {"burst", "N FORM", SendLine},
    {"show", "",
     [](const Words&, Command& c, std::string&) {
         // Show already has the signature of a Command, so it needs no lambda around it.
         c = Show;
         return true;
     }},
    {"help", "",
     [](const Words&, Command& c, std::string&) {
         c = [](Session&) { return "commands: " + CommandList(); };
         return true;
     }},
    {"quit", "",
     [](const Words&, Command& c, std::string&) {
         c = [](Session& s) {
             // This only raises a flag in the Session; whoever ran the command has to look at it
             // afterwards.
             s.quit = true;
             return std::string("ok: quit");
         };
         return true;
     }},
};

std::string CommandList() {
    std::string list;
    for (const CommandForm& f : Forms) {
        if (!list.empty()) list += ", ";
        list += f.name;
        if (*f.value != '\0') list += std::string(" ") + f.value;
    }
    return list;
}

} // namespace

bool ParseCommand(const std::string& line, Command& command, std::string& error) {
    // Cleared first, so a caller that reuses its variable can tell a blank line, true with an
    // empty command, from a real one.
    command = nullptr;
    // Only the first character of a word is tested for '#': "drop 5 # half" gives two words, but
    // in "drop 5#" the value is "5#".
    std::istringstream in(line);
    Words words;
    // A word that begins with '#' starts a comment to the end of the line.
    for (std::string w; in >> w && w[0] != '#';)
        words.push_back(w);
    // From here on words[0] exists, and words.size() - 1 below cannot wrap round.
    if (words.empty()) return true;
    for (const CommandForm& f : Forms) {
        if (words[0] != f.name) continue;
        // A value of more than one word ("HEX...", "N FORM") is left to the
        // command to check.
        if (std::string(f.value).find_first_of(". ") != std::string::npos)
            return f.parse(words, command, error);
        const std::size_t values = *f.value != '\0' ? 1 : 0;
        // "heading" alone has 0 values where 1 is needed and answers "heading takes one value:
        // heading DEG"; "gentle 5" answers "gentle takes no value".
        if (words.size() - 1 != values) {
            error = values == 0 ? words[0] + " takes no value"
                                : words[0] + " takes one value: " + words[0] + " " + f.value;
            return false;
        }
        return f.parse(words, command, error);
    }
    error = "unknown command '" + zeph::cli::Shown(words[0]) + "'; commands: " + CommandList();
    return false;
}

std::string ErrorAnswer(const std::string& error) {
    return "error: " + error;
}

// The total adds attitude and compass only. With 10 and 4 it reads 14, and the other counts are
// printed without being added.
std::string SentSummary(const SendCounts& sent) {
    return "frames sent " + std::to_string(sent.attitude + sent.compass) + " (attitude " +
           std::to_string(sent.attitude) + ", compass " + std::to_string(sent.compass) + "; dropped " +
           std::to_string(sent.dropped) + ", corrupted " + std::to_string(sent.corrupted) + ", not written " +
           std::to_string(sent.lost) + "); sent by hand " + std::to_string(sent.byHand);
}

// Good and bad frames come from the receiver on the line, the split by addressee from the sensor
// pair.
std::string ReceivedSummary(const ReceiverCounts& line, const ReceiveCounts& pair) {
    return "frames received " + std::to_string(line.good) + " (for the sensors " +
           std::to_string(pair.commands) + ", for other units " + std::to_string(pair.otherUnits) + "; bad " +
           std::to_string(line.bad) + ")";
}

} // namespace sensors
