#pragma once
// File names as the system holds them: bytes. A name from outside (an argument, a
// folder listing) that is not UTF-8 keeps its bytes: each byte that is no part of a
// UTF-8 character stands in the text as U+DC80 + the byte, a code unit no UTF-8 text
// decodes to, and turns back into the same byte when the name goes to the system.
// Qt's own file-name codec makes such a byte U+FFFD, which names another file, so
// every path the program opens, makes or looks at goes through these two.

#include <QByteArray>
#include <QString>

namespace rtl {

QString DecodeFileName(const QByteArray& Name);
QByteArray EncodeFileName(const QString& Name);
// The folder the process works in, by its bytes; empty when it cannot be told. A
// relative name is opened from the folder as the process holds it, never from this
// text, which names another folder, or none, once that one was moved or removed.
QString CurrentFolder();
// Makes it the one the process works in; false when it cannot.
bool SetCurrentFolder(const QString& Folder);
// Whether Name is relative and the folder the process works in was removed (its link
// count is 0): such a name names nothing (CurrentFolderRemovedError, rtlRegularFile).
bool NamedInRemovedFolder(const QString& Name);
// What a message that a relative Name was not found adds where that is why: "The current
// folder was removed."; empty elsewhere.
QString RemovedFolderNote(const QString& Name);
// The name made absolute from the current folder, without "." and ".." parts and
// doubled "/" (empty stays empty); where the current folder cannot be told, a relative
// name as given. Qt's own goes through its codec, which turns a byte the name keeps
// into U+FFFD.
QString AbsoluteFileName(const QString& Name);
// The folder that holds the file Name names, made absolute as above ("." for a name
// of the current folder that cannot be told).
QString AbsoluteFolderOf(const QString& Name);
// The name as messages show it: absolute where it can be told, without "." and ".."
// parts, its control characters (line breaks and tabs too) and the bytes it keeps that
// are no UTF-8 escaped (EscapeControlCharacters).
QString ShownFileName(const QString& Name);
// A name as the user gave it (an argument, a line of an action file), for a message
// about that very name: made absolute (after the current folder when relative) but
// otherwise as given, its doubled slashes, "." and ".." parts and a last "/" kept,
// escaped as ShownFileName escapes.
QString ShownNameAsGiven(const QString& Name);

// What a path names, links followed: nothing (or nothing that can be reached), a
// regular file, a folder, or another kind of node.
enum class TFileKind { None, File, Folder, Other };
TFileKind FileKindOf(const QString& Path);

} // namespace rtl
