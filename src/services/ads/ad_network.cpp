/*
 * Gives each ad format its upper-case name, and "UNKNOWN" for a value outside the three formats.
 */
#include "services/ads/ad_network.hpp"

namespace qm {

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::Interstitial:
            return "INTERSTITIAL";
        case AdFormat::Rewarded:
            return "REWARDED";
    }
    return "UNKNOWN";
}

}  // namespace qm
