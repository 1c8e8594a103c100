// The program icon (resource id 10): a 32 x 32 stopwatch drawn at compile
// time — a white face with a dark rim, a crown on top and two hands.
#include <array>
#include <cstdint>
#include "res/client.h"
#include "res/resources.h"

namespace {

constexpr int ICON_SIZE = 32;
constexpr uint32_t CLEAR = 0x00000000, RIM = 0xFF1F3A5F, FACE = 0xFFFDFDF5, HAND = 0xFF202020,
                   SECOND = 0xFFC0302A, CROWN = 0xFF5F7F9F, TICK = 0xFF6A6A6A;

// Pixel (x, y) from the top left; twice the distance from the centre (15.5, 17.5).
constexpr uint32_t IconPixel(int x, int y) {
    int dx = 2 * x - 31, dy = 2 * y - 35;
    int d2 = dx * dx + dy * dy;
    if (y <= 3 && x >= 13 && x <= 18) return CROWN;          // the winding crown
    if (y == 4 && x >= 15 && x <= 16) return CROWN;
    if (d2 > 28 * 28) return CLEAR;
    if (d2 > 24 * 24) return RIM;
    bool onVertical = x >= 15 && x <= 16, onHorizontal = y >= 17 && y <= 18;
    if (onVertical && (y == 7 || y == 8 || y == 27 || y == 28)) return TICK;
    if (onHorizontal && (x == 5 || x == 6 || x == 25 || x == 26)) return TICK;
    if (onVertical && y >= 10 && y <= 18) return HAND;       // minute hand to twelve
    if (onHorizontal && x >= 15 && x <= 22) return HAND;     // hour hand to three
    if (x - 16 == 17 - y && x >= 16 && x <= 21) return SECOND;  // second hand to half past one
    return FACE;
}

constexpr std::array<uint32_t, ICON_SIZE * ICON_SIZE> DrawIcon() {
    std::array<uint32_t, ICON_SIZE * ICON_SIZE> pixels{};
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) pixels[y * ICON_SIZE + x] = IconPixel(x, y);
    return pixels;
}

constexpr std::array<uint32_t, ICON_SIZE * ICON_SIZE> iconPixels = DrawIcon();

}  // namespace

const ICONDEF clientIcon = {ID_WINDOW, ICON_SIZE, ICON_SIZE, iconPixels.data()};
