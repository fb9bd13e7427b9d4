// The LCD drawn crisp into a canvas: each of the 114 x 64 pixels a block of
// zoom x zoom canvas pixels, dark or clear.
"use strict";

class LcdCanvas {
  // dark and clear are the instrument's colours as 0xRRGGBB.
  constructor(canvas, zoom, dark, clear) {
    this.zoom = zoom;
    canvas.width = 114 * zoom;
    canvas.height = 64 * zoom;
    // Drawn through an offscreen canvas where the browser has one: a new
    // picture then goes to the screen by itself, without a rendering pass
    // of the whole page (style, layout, paint and compositing) for it.
    const surface = "transferControlToOffscreen" in canvas ? canvas.transferControlToOffscreen() : canvas;
    this.context = surface.getContext("2d", { alpha: false });
    this.image = this.context.createImageData(canvas.width, canvas.height);
    this.pixels = new Uint32Array(this.image.data.buffer);
    // ImageData holds R, G, B, A in memory order: little-endian 0xAABBGGRR.
    const abgr = (rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff)) >>> 0;
    this.darkPixel = abgr(dark);
    this.clearPixel = abgr(clear);
    this.pixels.fill(this.clearPixel);
    this.context.putImageData(this.image, 0, 0);
    this.shown = new Uint8Array(912); // the frame on the canvas (all clear)
  }

  // frame: the 912 bytes of the frame buffer, 8 bands of 114 columns, bit 0
  // the top row of a band, a set bit dark.
  present(frame) {
    // Most frames repeat the one before: the canvas is left as it is, so
    // the browser need not paint it again.
    if (this.isShown(frame)) return;
    this.shown.set(frame);
    const zoom = this.zoom;
    const width = 114 * zoom;
    const pixels = this.pixels;
    const dark = this.darkPixel;
    const clear = this.clearPixel;
    for (let y = 0; y < 64; ++y) {
      const band = (y >> 3) * 114;
      const mask = 1 << (y & 7);
      // The first canvas row of the LCD row, then copies of it.
      const row = y * zoom * width;
      let at = row;
      for (let x = 0; x < 114; ++x) {
        const colour = (frame[band + x] & mask) !== 0 ? dark : clear;
        for (let dx = 0; dx < zoom; ++dx) pixels[at++] = colour;
      }
      for (let dy = 1; dy < zoom; ++dy) pixels.copyWithin(row + dy * width, row, row + width);
    }
    this.context.putImageData(this.image, 0, 0);
  }

  isShown(frame) {
    const shown = this.shown;
    for (let i = 0; i < shown.length; ++i) {
      if (frame[i] !== shown[i]) return false;
    }
    return true;
  }
}
