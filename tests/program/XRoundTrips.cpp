// libxcb's reply waits, counted on the way through: each definition hands the call on to the one it
// stands in front of.
#include "tests/program/XRoundTrips.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <atomic>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace {
// Atomic, because any thread of the process may call into libxcb and bump the count.
std::atomic<long> waits{0};

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" {

void* xcb_wait_for_reply(xcb_connection_t* connection, unsigned int request, xcb_generic_error_t** error)
{
    using Function = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
    // Looked up once, on the first call: a function-local static is initialised once, even with
    // threads racing to it.
    static const auto real = next<Function>("xcb_wait_for_reply");
    ++waits;
    return real(connection, request, error);
}

void* xcb_wait_for_reply64(xcb_connection_t* connection, uint64_t request, xcb_generic_error_t** error)
{
    using Function = void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
    static const auto real = next<Function>("xcb_wait_for_reply64");
    ++waits;
    return real(connection, request, error);
}

// Checking a request that has no reply still blocks until the server has answered, so it counts as
// a wait too.
xcb_generic_error_t* xcb_request_check(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    using Function = xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t);
    static const auto real = next<Function>("xcb_request_check");
    ++waits;
    return real(connection, cookie);
}

} // extern "C"

namespace xroundtrips {

long count() { return waits.load(); }

bool counting()
{
    // Without a Qt GUI application on X11 there is no connection to probe, so counting is reported
    // as unreachable.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return false;
    const long before = count();
    xcb_connection_t* connection = x11->connection();
    // GetInputFocus has a reply, so fetching it blocks on libxcb's wait; if the count rose, these
    // definitions stand in front of libxcb's.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return count() > before;
}

} // namespace xroundtrips
