// The main frame's placement in the private profile CLIENT.INI (application
// CLIENT, key Mykey): the 36 bytes of an SWP, restored at start-up and saved
// at shut-down.
#pragma once
#include "pm.h"

constexpr ULONG SWP_BYTES = 36;

// The SWP's nine 32-bit words, little-endian, in field order.
void EncodeSwp(const SWP& swp, uint8_t out[SWP_BYTES]);
SWP DecodeSwp(const uint8_t in[SWP_BYTES]);

// Puts the frame where the profile says, minimised or maximised if it was,
// or shows it where the shell places it when there is no 36-byte entry.
void RestorePlacement(HWND frame);
// Stores the frame's placement; when minimised or maximised, its restore
// rectangle, with only SWP_MINIMIZE and SWP_MAXIMIZE kept in fl.
void SavePlacement(HWND frame);
