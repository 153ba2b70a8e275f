// Loading the CUPS library on the first print: a window that never prints never loads it, nor the TLS,
// Kerberos and service-discovery libraries it brings along.
#include "platform/print_server.h"

#include "platform/shared_library.h"

#include <cups/cups.h>

namespace vulo::platform {

namespace {

// The calls this window makes, looked up in the library once it is loaded.
struct CupsCalls {
    decltype(&::cupsServer) server = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::httpConnect2) connect = nullptr;
    decltype(&::httpSetTimeout) setTimeout = nullptr;
    decltype(&::ippNewRequest) newRequest = nullptr;
    decltype(&::cupsDoRequest) doRequest = nullptr;
    decltype(&::ippDelete) deleteIpp = nullptr;
    decltype(&::httpClose) close = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;

    bool complete() const {
        return server && port && encryption && connect && setTimeout && newRequest && doRequest &&
               deleteIpp && close && lastError;
    }
};

template <typename Function> void lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(vulo::platform::symbolOf(library, name));
}

CupsCalls loadCups() {
    CupsCalls calls;
    // The same library Qt's print support loads; once both hold it, they share it and its state.
    void* library = vulo::platform::loadSharedLibrary("libcups.so.2");
    if (library == nullptr) {
        return calls;
    }
    lookUp(library, "cupsServer", calls.server);
    lookUp(library, "ippPort", calls.port);
    lookUp(library, "cupsEncryption", calls.encryption);
    lookUp(library, "httpConnect2", calls.connect);
    lookUp(library, "httpSetTimeout", calls.setTimeout);
    lookUp(library, "ippNewRequest", calls.newRequest);
    lookUp(library, "cupsDoRequest", calls.doRequest);
    lookUp(library, "ippDelete", calls.deleteIpp);
    lookUp(library, "httpClose", calls.close);
    lookUp(library, "cupsLastError", calls.lastError);
    return calls;
}

// Loaded once, on first use, and kept: unloading a library that Qt may hold too gains nothing.
const CupsCalls& cups() {
    static const CupsCalls calls = loadCups();
    return calls;
}

} // namespace

bool printServerAnswers(int patienceSeconds) {
    const CupsCalls& c = cups();
    if (!c.complete()) {
        return false;
    }
    http_t* http = c.connect(c.server(), c.port(), nullptr, AF_UNSPEC, c.encryption(), 1,
                             patienceSeconds * 1000, nullptr);
    if (http == nullptr) {
        return false;
    }
    // Without a callback the request is given up when the time is over.
    c.setTimeout(http, patienceSeconds, nullptr, nullptr);
    ipp_t* response = c.doRequest(http, c.newRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = response != nullptr;
    c.deleteIpp(response);
    c.close(http);
    return answered;
}

bool printServerRefusedLastRequest() {
    const CupsCalls& c = cups();
    return c.complete() && c.lastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
}

} // namespace vulo::platform
