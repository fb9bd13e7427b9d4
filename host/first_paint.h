// What the window's first paint needs that can be made off the GUI thread
// while the window's controls are built: the face picture, drawn into an
// image, and the image format plugins, loaded.
#pragma once

#include <QImage>
#include <future>

namespace zeph::host {

class FirstPaintWork {
  public:
    // Starts both, each on a thread of its own (where one can be had).
    FirstPaintWork();
    // Waits for the face picture (once).
    QImage TakeFacePicture();

  private:
    std::future<QImage> face_;
    // Waited for when the window goes.
    std::future<void> imageFormats_;
};

} // namespace zeph::host
