#include "engine/log/address_text.hpp"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(LoggableAddress, DropsUserInformationQueryAndFragment) {
    struct Case {
        const char* address;
        const char* shown;
    };
    const Case cases[] = {
        {"http://user:secret@host.example/config.json", "http://host.example/config.json"},
        {"https://user@host.example:8443/a/b?key=k&x=1#top", "https://host.example:8443/a/b"},
        // The last "@" before the path ends the user information, even one in the password.
        {"http://u:p@ss@host/x", "http://host/x"},
        // An "@" in the path or query is no user information.
        {"http://host/people/@me?token=t", "http://host/people/@me"},
        {"http://user:pw@host?key=k", "http://host"},
        {"file:///home/p/remote.json?token=t", "file:///home/p/remote.json"},
        {"/home/p/remote.json?token=t#f", "/home/p/remote.json"},
        {"mailto:help@quillmere.example?subject=Hi", "mailto:help@quillmere.example"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(loggableAddress(c.address), c.shown) << c.address;
}

}  // namespace
}  // namespace qm
