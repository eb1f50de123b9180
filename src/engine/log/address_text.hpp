#pragma once
#include <string>
#include <string_view>

namespace qm {

// An address as it may appear in the log or on standard error: without user name and password
// ("http://user:secret@host/" gives "http://host/") and without query and fragment, where keys
// and tokens travel. Works on file paths and file:// addresses too.
std::string loggableAddress(std::string_view address);

}  // namespace qm
