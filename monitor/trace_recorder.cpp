/*
 * Passes a session's records on to the trace writer with their times moved onto one scale that
 * runs on across reconnects. Opened works out the offset of each new line, and Take and Note add
 * it to every time they write.
 */
#include "monitor/trace_recorder.h"

namespace monitor {

bool TraceRecorder::Open(const std::string& path, std::string_view origin, std::string& error) {
    return writer_.Open(path, origin, error);
}

void TraceRecorder::Adopt(std::FILE* file, std::string_view origin) {
    writer_.Adopt(file, origin);
}

void TraceRecorder::CountFrom(const Session& session) {
    counting_ = session.IsOpen();
    origin_ = session.Origin();
    offset_ = 0;
}

bool TraceRecorder::Close(std::string& error) {
    return writer_.Close(error);
}

void TraceRecorder::Take(const Record& r) {
    if (offset_ == 0) {
        writer_.Write(r);
        return;
    }
    Record shifted = r;
    shifted.time += offset_;
    writer_.Write(shifted);
}

void TraceRecorder::Opened(Micros origin) {
    if (!counting_) {
        counting_ = true;
        origin_ = origin;
    }
    // Must come before Note, which adds it: with origin_ 5000000 and a line opened at 9000000, a
    // record at 100 is written at 4000100.
    offset_ = origin - origin_;
    Note("connect", 0);
}

void TraceRecorder::Closed(Micros at) {
    Note("disconnect", at);
}

void TraceRecorder::Idle(Micros) {
    writer_.Flush();
}

void TraceRecorder::Note(const char* what, Micros at) {
    if (notes_ == Notes::LineOpenAndClose)
        writer_.Comment(std::string(what) + " at " + TraceTime(offset_ + at));
}

} // namespace monitor
