// zeph-lcd-png: a picture in the bench's text form ('#' and '.', as the
// goldens hold them) as a PNG, drawn as the window and the bench draw the
// LCD: every pixel a 2 x 2 block, in the LCD's two colours. The documents'
// pictures are made with it, so they all share one scale and one palette.
#include <cstdio>
#include <string>

#include "cli/bounded_read.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/whole_file.h"
#include "hosting/lcd_text.h"
#include "hosting/png_writer.h"

int main(int argc, char** argv) {
    using namespace zeph;
    cli::IgnoreFileSizeSignal();
    std::string paths[2];
    int given = 0;
    cli::Arguments args("zeph-lcd-png", argc, argv);
    while (args.Next()) {
        if (args.Help()) {
            std::fputs("Usage: zeph-lcd-png PICTURE OUT.png\n"
                       "  or:  zeph-lcd-png --help | --version\n"
                       "Draws a 114 x 64 picture of '#' (dark) and '.' (clear) lines, as\n"
                       "zeph-bench prints and compares them, into a 228 x 128 PNG. A golden's\n"
                       "'?' pixels, which are not compared, are drawn amber.\n"
                       "\n"
                       "Options:\n"
                       "  -h, --help   this text\n"
                       "  --version    the program's name and version\n",
                       stdout);
            return 0;
        }
        if (args.Version()) {
            cli::PrintVersion("zeph-lcd-png");
            return 0;
        }
        if (args.Operand() && given < 2) {
            paths[given++] = args.Current();
        } else {
            args.Unknown();
        }
    }
    if (!args.Failed() && given < 2) args.Fail("a picture and a PNG to write are needed");
    if (args.Failed()) return cli::UsageStatus;

    std::string text, error;
    if (!cli::ReadFileAtMost(paths[0], hosting::MaxLcdTextBytes, hosting::LongerThanLcdText(), text, error)) {
        std::fprintf(stderr, "zeph-lcd-png: cannot read %s: %s\n", cli::ShownPath(paths[0]).c_str(),
                     error.c_str());
        return cli::UsageStatus;
    }
    u8 frame[FrameBufferSize] = {};
    u8 ignored[FrameBufferSize] = {};
    if (!hosting::ParseLcdText(text, frame, error, ignored)) {
        std::fprintf(stderr, "zeph-lcd-png: %s: %s\n", cli::ShownPath(paths[0]).c_str(), error.c_str());
        return cli::UsageStatus;
    }
    const auto png = hosting::EncodePng(hosting::LcdPictureRgb(frame, ignored), hosting::LcdPictureWidth,
                                        hosting::LcdPictureHeight);
    if (!hosting::WriteFile(paths[1], png, error)) {
        std::fprintf(stderr, "zeph-lcd-png: cannot write %s: %s\n", cli::ShownPath(paths[1]).c_str(),
                     error.c_str());
        return 1;
    }
    return 0;
}
