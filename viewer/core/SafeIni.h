#pragma once
// The settings files' format: the INI files QSettings reads and writes, except that a
// value Qt would deserialize as "@Variant(...)" is never handed to its deserializer.
// Such data trusts lengths it reads (a list of two billion entries is reserved before
// a byte of it is read); nothing here writes one, so a line holding one is skipped as
// if it were absent, and the other lines read as they always did.

#include <QByteArray>
#include <QSettings>

// The format to open every settings file with, in place of QSettings::IniFormat.
QSettings::Format SafeIniFormat();

// The text of an INI file with every line dropped whose value, unescaped as QSettings
// does, holds "@Variant(" (lines continued by a backslash count as one).
QByteArray WithoutVariantLines(const QByteArray& Text);
