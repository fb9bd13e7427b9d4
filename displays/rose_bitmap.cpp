// The compass card of the rose layout, drawn as 64 rows of 64 pixels ('#'
// dark) and packed at compile time into the frame buffer's layout: byte
// (py / 8) * 64 + px, bit py mod 8, bit 0 the top row of a band.
//
// A ring three pixels wide about (31, 31), outer radius a little over 28,
// carries the four cardinal letters, each set into the ring and turned so
// that it reads upright when its point is at the top, and an X mark at each
// of the four points half-way between them.
#include "displays/rose.h"

#include "displays/angles.h"

namespace zeph {
namespace {

constexpr const char* RoseArt[64] = {
    "...........................##...##..............................", // 0
    "...........................###..##..............................", // 1
    "...........................###..##..............................", // 2
    "...........................####.##..............................", // 3
    ".......................###.#######.#####........................", // 4
    "....................######.##.####.########.....................", // 5
    "..................########.##..###.##########...................", // 6
    ".................#######...##..###.....#######..................", // 7
    ".........#.....######......##...##........######.....#..........", // 8
    "........###...#####........##...##..........#####...###.........", // 9
    "........##########...........................##########.........", // 10
    ".........#######...............................#######..........", // 11
    "..........######...............................######...........", // 12
    "..........#####.................................#####...........", // 13
    ".........#######...............................#######..........", // 14
    "........#########.............................#########.........", // 15
    "........###...##...............................##...###.........", // 16
    ".......####.........................................####........", // 17
    "......####...........................................####.......", // 18
    "......###.............................................###.......", // 19
    ".....####.............................................####......", // 20
    ".....###...............................................###......", // 21
    ".....###...............................................###......", // 22
    "....####...............................................####.....", // 23
    "....###.................................................###.....", // 24
    "....###.................................................###.....", // 25
    "....###.........................................................", // 26
    "......................................................##########", // 27
    "#########.............................................##########", // 28
    "##########............................................##..##..##", // 29
    "........##............................................##..##..##", // 30
    "....#####.............................................##..##..##", // 31
    "........##............................................##..##..##", // 32
    "##########............................................##......##", // 33
    "#########.......................................................", // 34
    "........................................................###.....", // 35
    "....###.................................................###.....", // 36
    "....###.................................................###.....", // 37
    "....###.................................................###.....", // 38
    "....####...............................................####.....", // 39
    ".....###...............................................###......", // 40
    ".....###...............................................###......", // 41
    ".....####.............................................####......", // 42
    "......###.............................................###.......", // 43
    "......####...........................................####.......", // 44
    ".......####.........................................####........", // 45
    "........###...##...............................##...###.........", // 46
    "........#########.............................#########.........", // 47
    ".........#######...............................#######..........", // 48
    "..........#####.................................#####...........", // 49
    "..........######...............................######...........", // 50
    ".........#######...............................#######..........", // 51
    "........##########...........................##########.........", // 52
    "........###...#####..........#####..........#####...###.........", // 53
    ".........#.....######.......#######.......######.....#..........", // 54
    ".................#######....##...##....#######..................", // 55
    "..................#########.###.....#########...................", // 56
    "....................#######..####...#######.....................", // 57
    ".......................####...####..####........................", // 58
    "................................###.............................", // 59
    "............................##...##.............................", // 60
    "............................#######.............................", // 61
    ".............................#####..............................", // 62
    "................................................................", // 63
};

constexpr bool ArtIsWellFormed() {
    for (const char* row : RoseArt) {
        int n = 0;
        while (row[n] == '#' || row[n] == '.')
            ++n;
        if (n != 64 || row[n] != '\0') return false;
    }
    return true;
}
static_assert(ArtIsWellFormed(), "every row of the card is 64 pixels of '#' or '.'");

constexpr std::array<u8, 512> PackRose() {
    std::array<u8, 512> rose{};
    for (int py = 0; py < 64; ++py) {
        for (int px = 0; px < 64; ++px) {
            if (RoseArt[py][px] == '#') rose[(py / 8) * 64 + px] |= static_cast<u8>(1u << (py % 8));
        }
    }
    return rose;
}

constexpr bool Dark(int px, int py) {
    return px >= 0 && px < 64 && py >= 0 && py < 64 && RoseArt[py][px] == '#';
}

// Index k of a card coordinate stands for k - 2 (see RoseCells).
template <bool Opposite> constexpr std::array<u8, RoseCellsSize> RoseByCells() {
    std::array<u8, RoseCellsSize> cells{};
    for (int row = 0; row < static_cast<int>(RoseCellsStride); ++row) {
        for (int column = 0; column < static_cast<int>(RoseCellsStride); ++column) {
            const int px = Opposite ? 62 - (column - 2) : column - 2;
            const int py = Opposite ? 62 - (row - 2) : row - 2;
            // Indexes 0 and 66 stand for coordinates beyond the card, whose
            // opposites are beyond it too.
            const bool beyond = column == 0 || row == 0 || column == 66 || row == 66;
            cells[static_cast<u32>(row) * RoseCellsStride + static_cast<u32>(column)] =
                !beyond && Dark(px, py);
        }
    }
    return cells;
}

// The card coordinate of a numerator n of the turn is trunc(n / 250) + 31,
// so |n| >= 250 |q| and |n| < 250 (|q| + 1) for q = px - 31 (or py - 31).
// The numerators of screen point (j, i) satisfy nx^2 + ny^2 = (j^2 + i^2)
// (c^2 + s^2), and every pair the sine table gives (Sine[k] and
// Sine[89 - k]) has 63610 <= c^2 + s^2 <= 65106. So a point can show a dark
// pixel only between the nearest and the farthest reach of the dark pixels.
// The rose's test compares every angle with a pixel-by-pixel turn.
constexpr i64 LeastLength = 63610;
constexpr i64 MostLength = 65106;

struct Reach {
    i64 nearest;  // least q_x^2 + q_y^2 of a dark pixel
    i64 farthest; // most (|q_x| + 1)^2 + (|q_y| + 1)^2
};

constexpr Reach CardReach() {
    Reach r{1 << 30, 0};
    for (int py = 0; py < 64; ++py) {
        for (int px = 0; px < 64; ++px) {
            if (!Dark(px, py)) continue;
            const i64 qx = px < 31 ? 31 - px : px - 31;
            const i64 qy = py < 31 ? 31 - py : py - 31;
            r.nearest = qx * qx + qy * qy < r.nearest ? qx * qx + qy * qy : r.nearest;
            const i64 far = (qx + 1) * (qx + 1) + (qy + 1) * (qy + 1);
            r.farthest = far > r.farthest ? far : r.farthest;
        }
    }
    return r;
}

constexpr Reach DarkReach = CardReach();

constexpr bool MayShow(i64 j, i64 i) {
    constexpr Reach r = DarkReach;
    const i64 d = j * j + i * i;
    const i64 square = i64{RoseDivisor} * RoseDivisor;
    return d * MostLength >= square * r.nearest && d * LeastLength < square * r.farthest;
}

constexpr std::array<RoseRowRuns, RoseHalfColumns> ShownRows() {
    std::array<RoseRowRuns, RoseHalfColumns> runs{};
    for (i32 j = 0; j < RoseHalfColumns; ++j) {
        RoseRowRuns& r = runs[static_cast<u32>(j)];
        i32 y = 63;
        while (y >= 1) {
            while (y >= 1 && !MayShow(j, y - RoseCentreY))
                --y;
            if (y < 1) break;
            r.last[r.count] = static_cast<u8>(y);
            while (y >= 1 && MayShow(j, y - RoseCentreY))
                --y;
            r.first[r.count] = static_cast<u8>(y + 1);
            ++r.count;
        }
    }
    return runs;
}

constexpr bool EveryColumnShowsSome(const std::array<RoseRowRuns, RoseHalfColumns>& runs) {
    for (const RoseRowRuns& r : runs)
        if (r.count == 0) return false;
    return true;
}
static_assert(EveryColumnShowsSome(ShownRows()), "DrawRose shifts a column by at most 63 rows");

} // namespace

constexpr std::array<u8, 512> RoseBitmap = PackRose();
constexpr std::array<u8, RoseCellsSize> RoseCells = RoseByCells<false>();
constexpr std::array<u8, RoseCellsSize> RoseCellsOpposite = RoseByCells<true>();
constexpr std::array<RoseRowRuns, RoseHalfColumns> RoseShownRows = ShownRows();

} // namespace zeph
