#pragma once
#include <string>

#include "engine/http/http_response.hpp"
#include "engine/scene/component.hpp"
#include "net/records/result_codes.hpp"
#include "net/request_set.hpp"

namespace qm {

class PermData;
class Scene;

// The inbox and the info depot come from the server in one answer; the contact form's message
// goes to it. Both run on the account API; a request that fails leaves the stored lists as they
// are, and only a message the server accepted is reported to the form as sent.
class MessageNetwork : public Component {
  public:
    static constexpr double kRequestTimeout = 5.0;
    // A player without an account asks for the messages everyone gets.
    static constexpr const char* kNoMail = "nomail";
    static constexpr const char* kNoPassword = "nopassword";

    const char* typeName() const override { return "MessageNetwork"; }
    void awake() override;
    void onDestroy() override;

    // The one of the scene (it lives on "networkControls"), or nullptr.
    static MessageNetwork* find(Scene& scene);

    std::string api;  // the account API base; from the settings file at awake
    std::string comment = "/buser/comment";
    std::string inbox = "/binteraction/get/inbox";

    // With the stored e-mail and password.
    void getInbox();
    // Without both, the request carries "nomail" and "nopassword".
    void getInbox(const std::string& email, const std::string& password);
    // Nothing without an e-mail and a message; the password may be empty (no account).
    void sendComment(const std::string& email, const std::string& password, const std::string& msg);

    size_t requestsInFlight() const { return requests_.size(); }

  private:
    void getInboxAction(const std::string& email, const std::string& password);
    void sendMsgAction(const std::string& email, const std::string& password,
                       const std::string& msg);
    void inboxResult(const HttpResponse& r);
    void commentResult(const HttpResponse& r);
    static PermData* perm();

    RequestSet requests_;
};

}  // namespace qm
