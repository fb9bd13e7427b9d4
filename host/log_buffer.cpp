#include "host/log_buffer.h"

namespace zeph::host {

void LogBuffer::Append(const QString& line) {
    if (capacity_ <= 0) {
        ++dropped_;
        return;
    }
    // Drop in chunks so that a long flood costs one shift per chunk, not one
    // per line.
    if (pending_.size() >= 2 * capacity_) {
        const qsizetype excess = pending_.size() - capacity_ + 1;
        pending_.remove(0, excess);
        dropped_ += excess;
    }
    pending_.append(line);
}

QStringList LogBuffer::Take() {
    if (pending_.size() > capacity_) {
        const qsizetype excess = pending_.size() - capacity_;
        pending_.remove(0, excess);
        dropped_ += excess;
    }
    QStringList lines;
    lines.swap(pending_);
    return lines;
}

} // namespace zeph::host
