// The product information dialog IDD_PRODUCTINFO (600): the program's name,
// six notice lines (what it is, its version, where its data lives) and an Ok
// button, on a yellow background. The version comes from the build.
#include "res/client.h"
#include "res/resources.h"

namespace {

constexpr LONG PRODUCTINFO_BACKGROUND = 0xFFFF32;  // red 0xFF, green 0xFF, blue 0x32
constexpr ULONG NOTICE_STYLE = SS_TEXT | DT_LEFT | DT_VCENTER;

const DLGITEMDEF productInfoItems[] = {
    {WC_BUTTON, DID_OK, "Ok", BS_PUSHBUTTON | WS_TABSTOP, 119, 12, 40, 14, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_PRODUCTNAME, "Vellmora", NOTICE_STYLE, 31, 163, 110, 9, CLR_NONE, CLR_NONE},
    {WC_STATIC, 602, "A time tracker for one user: projects and timers.", NOTICE_STYLE, 31, 142, 230, 9,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, 603, "Version " VELLMORA_VERSION, NOTICE_STYLE, 31, 120, 230, 9, CLR_NONE, CLR_NONE},
    {WC_STATIC, 604, "Projects are kept in client.pro, times in client.prd,", NOTICE_STYLE, 31, 98, 230, 9,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, 605, "in the folder it starts in or beside client.exe.", NOTICE_STYLE, 31, 76, 230, 9,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, 606, "Reports go to PRINTFL.DAT in the folder it starts in.", NOTICE_STYLE, 31, 54, 230, 9,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_NOTICE6, "Press F1 in a dialog for help on the control in use.", NOTICE_STYLE, 31, 32,
     230, 9, CLR_NONE, CLR_NONE},
};

}  // namespace

const DLGTEMPLATEDEF productInfoDialog = {
    IDD_PRODUCTINFO,
    "Product Information v" VELLMORA_VERSION,
    FCF_TITLEBAR | FCF_DLGBORDER,
    FS_SCREENALIGN | FS_DLGBORDER,
    62,
    16,
    285,
    178,
    437,
    CLR_NONE,
    PRODUCTINFO_BACKGROUND,
    productInfoItems,
    USHORT(sizeof productInfoItems / sizeof productInfoItems[0]),
};
