#include "hardware/hwstate.h"

#include <algorithm>

namespace {

template <size_t N> std::string TextOf(const std::array<char, N> &ca) {
    return std::string(ca.data(), std::find(ca.begin(), ca.end(), '\0') - ca.begin());
}

// The length of the longest start of csz of at most uiMax bytes that ends between two UTF-8
// characters: a cut never leaves half a character behind.
size_t CutAtCharacter(const std::string &csz, size_t uiMax) {
    if (csz.size() <= uiMax)
        return csz.size();
    size_t uiLen = uiMax;
    while (uiLen > 0 && (static_cast<unsigned char>(csz[uiLen]) & 0xC0) == 0x80)
        --uiLen;
    return uiLen;
}

} // namespace

void SetHWText(SHWState::TPCBStr &raText, const std::string &cszText) {
    raText.fill('\0');
    const std::string szText = cszText.substr(0, cszText.find('\0'));
    std::copy_n(szText.begin(), std::min(szText.size(), raText.size()), raText.begin());
}

std::string HWText(const SHWState::TPCBStr &caText) { return TextOf(caText); }

void SetHWText(SHWState::TPODStatusString &raText, const std::string &cszText) {
    raText.fill('\0');
    std::copy_n(cszText.begin(), CutAtCharacter(cszText, raText.size() - 1), raText.begin());
}

std::string HWText(const SHWState::TPODStatusString &caText) { return TextOf(caText); }
