#include "platform/data/FirebirdClient.h"

#include "platform/rtl/rtlSharedLibrary.h"

#include <csignal>
#include <iterator>
#include <mutex>

namespace rtl {

namespace {

constexpr const char* ClientLibrary = "libfbclient.so.2";
// fb_shutrsn_app_stopped: the reason the client's shutdown callbacks are given.
constexpr int ApplicationStopped = -3;
// The first byte of a parameter block is its version; the client knows 1 and 2.
constexpr char UnknownParameterVersion = 99;

} // namespace

std::optional<TFirebirdClient> LoadedFirebirdClient()
{
    // Looked for anew each time: the driver loads the client with its first connection.
    TFirebirdClient client;
    if (!FindLoadedLibrary(ClientLibrary, {{"isc_attach_database", reinterpret_cast<void**>(&client.AttachDatabase)},
                                           {"isc_detach_database", reinterpret_cast<void**>(&client.DetachDatabase)},
                                           {"fb_cancel_operation", reinterpret_cast<void**>(&client.CancelOperation)},
                                           {"fb_shutdown", reinterpret_cast<void**>(&client.Shutdown)}}))
        return std::nullopt;
    return client;
}

void SettleFirebirdClient()
{
    static std::once_flag settled;
    const std::optional<TFirebirdClient> client = LoadedFirebirdClient();
    if (!client)
        return;
    std::call_once(settled, [&client] {
        constexpr int kept[] = {SIGINT, SIGTERM, SIGHUP};
        struct sigaction handlers[std::size(kept)] {};
        for (size_t i = 0; i < std::size(kept); ++i)
            ::sigaction(kept[i], nullptr, &handlers[i]);
        TFirebirdStatus status[20] = {};
        unsigned handle = 0;
        const char parameters[] = {UnknownParameterVersion};
        client->AttachDatabase(status, 0, "", &handle, short(sizeof parameters), parameters);
        // A signal that came meanwhile went through the client's handlers to the
        // program's, which noted it.
        for (size_t i = 0; i < std::size(kept); ++i)
            ::sigaction(kept[i], &handlers[i], nullptr);
    });
}

void EndFirebirdClient()
{
    if (const std::optional<TFirebirdClient> client = LoadedFirebirdClient())
        client->Shutdown(0, ApplicationStopped);
}

} // namespace rtl
