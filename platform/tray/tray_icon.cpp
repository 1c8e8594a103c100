// The tray icon: one QSystemTrayIcon for the life of the window program. Qt
// picks the way it is shown (a StatusNotifierItem where a watcher is on the
// session bus, an XEmbed icon where the display has a tray) and shows nothing
// where neither is. Clicks and menu choices are only posted to the window
// named at TrayCreate; nothing here touches the data files.
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <memory>
#include "codepage.h"
#include "tray.h"

namespace {

std::unique_ptr<QSystemTrayIcon> trayIcon;
std::unique_ptr<QMenu> trayMenu;
HWND trayWindow = 0;

QIcon tiIcon(const TRAYLOOK* look)
{
    QIcon icon;
    for (USHORT i = 0; look && i < look->count; ++i) {
        const ICONDEF* d = look->sizes[i];
        QImage image(reinterpret_cast<const uchar*>(d->pixels), d->width, d->height, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image.copy()));
    }
    return icon;
}

// A menu text shown as it stands: "&" would otherwise mark a mnemonic.
QString tiMenuText(const std::string& text)
{
    QString s = QString::fromStdString(Cp1252ToUtf8(text));
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    return s;
}

} // namespace

BOOL TrayCreate(HWND hwnd, const TRAYLOOK* look)
{
    if (!QCoreApplication::instance() || trayIcon)
        return FALSE;
    // On X the icon waits for a tray that comes later (a panel started after
    // the program); elsewhere a tray is there now or never.
    bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!x11 && !QSystemTrayIcon::isSystemTrayAvailable())
        return FALSE;
    trayWindow = hwnd;
    trayMenu = std::make_unique<QMenu>();
    trayIcon = std::make_unique<QSystemTrayIcon>(tiIcon(look));
    trayIcon->setContextMenu(trayMenu.get());
    QObject::connect(trayIcon.get(), &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger)
            WinPostMsg(trayWindow, WM_TRAYACTIVATE, MPVOID, MPVOID);
    });
    trayIcon->show();
    return QSystemTrayIcon::isSystemTrayAvailable() ? TRUE : FALSE;
}

void TraySetLook(const TRAYLOOK* look)
{
    if (trayIcon)
        trayIcon->setIcon(tiIcon(look));
}

void TraySetToolTip(const std::string& text)
{
    if (trayIcon)
        trayIcon->setToolTip(QString::fromStdString(Cp1252ToUtf8(text)));
}

void TraySetMenu(const std::vector<TRAYITEM>& items)
{
    if (!trayMenu)
        return;
    trayMenu->clear();
    for (const TRAYITEM& item : items) {
        if (item.text.empty()) {
            trayMenu->addSeparator();
            continue;
        }
        QAction* a = trayMenu->addAction(tiMenuText(item.text));
        a->setEnabled(item.enabled);
        USHORT command = item.command;
        ULONG value = item.value;
        QObject::connect(a, &QAction::triggered, [command, value] {
            WinPostMsg(trayWindow, WM_TRAYCOMMAND, MPFROMSHORT(command), MPFROMLONG(value));
        });
    }
}

void TrayDestroy()
{
    if (trayIcon)
        trayIcon->hide();
    trayIcon.reset();
    trayMenu.reset();
    trayWindow = 0;
}

BOOL TrayShown()
{
    return trayIcon && trayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() ? TRUE : FALSE;
}
