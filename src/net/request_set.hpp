#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/http/http_response.hpp"

namespace qm {

class HttpClient;

// The requests one component has in flight. The component cancels them when it goes, so no
// answer ever reaches an object that is gone. Bodies are JSON and never logged.
class RequestSet {
  public:
    void get(HttpClient& http, const std::string& url, double timeoutSeconds,
             HttpCallback callback);
    void postJson(HttpClient& http, const std::string& url, const std::string& body,
                  double timeoutSeconds, HttpCallback callback);
    void cancelAll(HttpClient& http);
    size_t size() const { return ids_.size(); }

  private:
    HttpCallback finish(HttpCallback callback, std::shared_ptr<HttpRequestId> id);
    void add(HttpRequestId id);
    std::vector<HttpRequestId> ids_;
};

}  // namespace qm
