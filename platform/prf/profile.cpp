// Private profiles on QSettings in INI format: each app is a group, each key
// holds a QByteArray of the raw value. A handle is a slot of a small table;
// the file is written on PrfCloseProfile (QSettings writes it whole, through
// a temporary file, so a failed write leaves the old profile in place).
#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include "prf.h"

namespace {

constexpr ULONG MAX_PROFILES = 16;
std::unique_ptr<QSettings> profiles[MAX_PROFILES];

QSettings* prfLookup(HINI hini) {
    if (hini == 0 || hini > MAX_PROFILES) return nullptr;
    return profiles[hini - 1].get();
}

QString prfKey(const char* app, const char* key) {
    return QString::fromLatin1(app) + QLatin1Char('/') + QString::fromLatin1(key);
}

}  // namespace

HINI PrfOpenProfile(HAB, const char* fileName) {
    if (!fileName || !*fileName) return 0;
    for (ULONG i = 0; i < MAX_PROFILES; ++i) {
        if (profiles[i]) continue;
        QString path = QDir::current().absoluteFilePath(QString::fromLocal8Bit(fileName));
        profiles[i] = std::make_unique<QSettings>(path, QSettings::IniFormat);
        return i + 1;
    }
    return 0;
}

BOOL PrfQueryProfileData(HINI hini, const char* app, const char* key, PVOID buffer, PULONG pulBufferLength) {
    QSettings* s = prfLookup(hini);
    if (!s || !app || !key || !pulBufferLength) return FALSE;
    QVariant v = s->value(prfKey(app, key));
    if (!v.isValid()) {
        *pulBufferLength = 0;
        return FALSE;
    }
    QByteArray bytes = v.toByteArray();
    ULONG n = ULONG(bytes.size());
    ULONG room = buffer ? *pulBufferLength : 0;
    ULONG copied = n < room ? n : room;
    if (copied) std::memcpy(buffer, bytes.constData(), copied);
    *pulBufferLength = copied;
    return n <= room ? TRUE : FALSE;
}

LONG PrfQueryProfileInt(HINI hini, const char* app, const char* key, LONG sDefault) {
    QSettings* s = prfLookup(hini);
    if (!s || !app || !key) return sDefault;
    QVariant v = s->value(prfKey(app, key));
    if (!v.isValid()) return sDefault;
    bool ok = false;
    long long n = QString::fromLatin1(v.toByteArray()).trimmed().toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX) return sDefault;
    return LONG(n);
}

BOOL PrfWriteProfileData(HINI hini, const char* app, const char* key, const void* data, ULONG length) {
    QSettings* s = prfLookup(hini);
    if (!s || !app || !key || (!data && length)) return FALSE;
    s->setValue(prfKey(app, key), QByteArray(static_cast<const char*>(data), qsizetype(length)));
    return TRUE;
}

BOOL PrfCloseProfile(HINI hini) {
    QSettings* s = prfLookup(hini);
    if (!s) return FALSE;
    s->sync();
    bool ok = s->status() == QSettings::NoError;
    profiles[hini - 1].reset();
    return ok ? TRUE : FALSE;
}
