#include "host/first_paint.h"

#include <QBuffer>
#include <QImageReader>

#include "host/face_picture.h"

namespace zeph::host {
namespace {

// Reading a picture of any format first loads every image format plugin, to
// ask each whether it reads that format; Fusion reads its group box frame
// from a PNG in the window's first paint. Asking here loads them (a plugin
// is handed to the GUI thread as it loads).
void LoadImageFormats() {
    QBuffer nothing;
    QImageReader(&nothing, "png").canRead();
}

} // namespace

FirstPaintWork::FirstPaintWork() {
    // A QPainter may draw into a QImage on any thread, text included. Where
    // no thread can be had, each is done when it is waited for.
    constexpr auto aside = std::launch::async | std::launch::deferred;
    face_ = std::async(aside, DrawFacePicture);
    imageFormats_ = std::async(aside, LoadImageFormats);
}

QImage FirstPaintWork::TakeFacePicture() {
    return face_.get();
}

} // namespace zeph::host
