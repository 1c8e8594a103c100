// Saving and restoring the main frame's placement. The entry is raw SWP
// bytes; only fl (its minimise and maximise bits), x, y, cx and cy carry
// meaning, the other words are kept as the layer gave them.
#include "core/bytes.h"
#include "prf.h"
#include "ui/app_state.h"
#include "ui/placement.h"

namespace {

constexpr const char* PROFILE_NAME = "CLIENT.INI";
constexpr const char* PROFILE_APP = "CLIENT";
constexpr const char* PROFILE_KEY = "Mykey";
constexpr ULONG SHOW_FLAGS = SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE;  // 0x8B
constexpr ULONG STATE_FLAGS = SWP_MINIMIZE | SWP_MAXIMIZE;                   // 0x0C00

}  // namespace

void EncodeSwp(const SWP& swp, uint8_t out[SWP_BYTES]) {
    const ULONG words[9] = {swp.fl,       ULONG(swp.cy),   ULONG(swp.cx),
                            ULONG(swp.y), ULONG(swp.x),    swp.hwndInsertBehind,
                            swp.hwnd,     swp.ulReserved1, swp.ulReserved2};
    for (int i = 0; i < 9; ++i) PutU32(out + 4 * i, words[i]);
}

SWP DecodeSwp(const uint8_t in[SWP_BYTES]) {
    SWP swp{};
    swp.fl = GetU32(in);
    swp.cy = GetI32(in + 4);
    swp.cx = GetI32(in + 8);
    swp.y = GetI32(in + 12);
    swp.x = GetI32(in + 16);
    swp.hwndInsertBehind = GetU32(in + 20);
    swp.hwnd = GetU32(in + 24);
    swp.ulReserved1 = GetU32(in + 28);
    swp.ulReserved2 = GetU32(in + 32);
    return swp;
}

void RestorePlacement(HWND frame) {
    HINI hini = PrfOpenProfile(habMain, PROFILE_NAME);
    uint8_t bytes[SWP_BYTES] = {};
    ULONG length = SWP_BYTES;
    if (hini && PrfQueryProfileData(hini, PROFILE_APP, PROFILE_KEY, bytes, &length) && length == SWP_BYTES) {
        SWP swp = DecodeSwp(bytes);
        // Only the minimise and maximise bits are ever stored; any other bit
        // (a hide, a z-order change) in a damaged entry is dropped.
        WinSetWindowPos(frame, 0, swp.x, swp.y, swp.cx, swp.cy, (swp.fl & STATE_FLAGS) | SHOW_FLAGS);
    } else {
        WinShowWindow(frame, TRUE);
    }
    if (hini) PrfCloseProfile(hini);
}

void SavePlacement(HWND frame) {
    HINI hini = PrfOpenProfile(habMain, PROFILE_NAME);
    if (!hini) return;
    SWP swp{};
    if (WinQueryWindowPos(frame, &swp)) {
        if (swp.fl & STATE_FLAGS) {
            swp.x = WinQueryWindowUShort(frame, QWS_XRESTORE);
            swp.y = WinQueryWindowUShort(frame, QWS_YRESTORE);
            swp.cx = WinQueryWindowUShort(frame, QWS_CXRESTORE);
            swp.cy = WinQueryWindowUShort(frame, QWS_CYRESTORE);
        }
        swp.fl &= STATE_FLAGS;
        uint8_t bytes[SWP_BYTES];
        EncodeSwp(swp, bytes);
        PrfWriteProfileData(hini, PROFILE_APP, PROFILE_KEY, bytes, SWP_BYTES);
    }
    PrfCloseProfile(hini);
}
