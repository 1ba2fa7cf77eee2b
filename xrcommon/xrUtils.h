#pragma once
// Small stateless helpers: dotted version texts, the keyless password scrambling of
// stored records, entity decoding of command-line values, screen pixels to inches,
// elapsed times and 64-bit minimum and maximum.

#include <QByteArray>
#include <QString>

// The version of the report engine's record layouts and templates; its major number
// decides which properties a template stores.
inline constexpr const char* xrEngineVersion = "4.0.2.1";

// The program's own version, as the build sets it.
QString ProgramVersion();

void ParseVersionString(const QString& Text, qint32& Major, qint32& Minor, qint32& Release, qint32& Build);
// EConvertError when the part before the first "." is not an integer.
qint32 GetMajorVersion(const QString& Text);
int CompareVersions(const QString& A, const QString& B);

QString ScramblePassword(const QString& Text);
QString UnscramblePassword(const QString& Text);
QByteArray UnscramblePasswordA(const QByteArray& Text);

QString UnescapeEntities(const QString& Text);
float PixelsToInches(qint32 Pixels);
QString MillisecondsToTimeStr(quint32 Milliseconds);
QString GetElapsedTimeStr(quint32 StartTick);
qint64 MaxInt64(qint64 A, qint64 B);
qint64 MinInt64(qint64 A, qint64 B);
