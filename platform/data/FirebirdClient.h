#pragma once
// The Firebird client library (libfbclient) as QtSql's driver loaded it: the calls the
// program makes on it beside the driver, and the habits of the client that reach beyond
// a connection. At its first attachment the client installs handlers of its own for
// SIGINT and SIGTERM, which wake a thread of its own that ends the client
// (fb_shutdown): that thread then ran beside a run ending at the signal, or beside
// exit(), and crashed the process or held it in a connect. So the client's first
// attachment is one it refuses before it asks any server or file, and the program's
// handlers are put back after it (SettleFirebirdClient); and the client is ended on the
// thread that ends the process, before it leaves (EndFirebirdClient).

#include <cstdint>
#include <optional>

namespace rtl {

// ISC_STATUS: one item of the client's status vector.
using TFirebirdStatus = intptr_t;

// Entry points of the client, as its header (ibase.h) declares them.
struct TFirebirdClient {
    TFirebirdStatus (*AttachDatabase)(TFirebirdStatus*, short, const char*, unsigned*, short, const char*) = nullptr;
    TFirebirdStatus (*DetachDatabase)(TFirebirdStatus*, unsigned*) = nullptr;
    TFirebirdStatus (*CancelOperation)(TFirebirdStatus*, unsigned*, unsigned short) = nullptr;
    int (*Shutdown)(unsigned, int) = nullptr;
};

// The client's entry points where the process has loaded it (a driver linked to it was
// loaded); none before, or when it lacks one of them.
std::optional<TFirebirdClient> LoadedFirebirdClient();

// Makes the client's first attachment, once for the process and before any other: one
// the client refuses before it reaches any server or file (a parameter block of an
// unknown version), with the handlers of SIGINT, SIGTERM and SIGHUP the process had put
// back after it. Nothing while the client is not loaded.
void SettleFirebirdClient();

// Ends the client where the process loaded it: its attachments detached, the embedded
// engine closed, its threads stopped. For the thread that ends the process, before it
// leaves; a client that another of its threads is ending already is waited for.
void EndFirebirdClient();

} // namespace rtl
