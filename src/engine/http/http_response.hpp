#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qm {

// What one finished request gives its caller. A refused connection, a failed name lookup, a
// timeout and an error status (400 and above) are failures; for an error status the server's
// body is still delivered, since some servers explain the failure there.
struct HttpResponse {
    bool ok = false;
    int status = 0;     // HTTP status code, 0 when no answer came
    std::string body;   // response body (empty after a transport failure)
    std::string error;  // empty on success; curl's text for transport errors, "HTTP <code>" else
};

// 0 is never a valid id, so callers can keep 0 as "no request".
using HttpRequestId = std::uint64_t;
using HttpCallback = std::function<void(const HttpResponse&)>;

}  // namespace qm
