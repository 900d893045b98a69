/*
 * Computes, compares and archives the frames of report items. Edge arithmetic runs through Add and
 * Sub, which wrap instead of overflowing. SetWidth and SetHeight pair with Width and Height, which
 * count both edges, while Size pairs with the constructor from a point and a size, which does not;
 * mixing the pairs shifts a frame's far edges by 1.
 */
#include "report/rsgeometry.h"

#include "base/dataarchive.h"

#include <algorithm>

namespace {

// Signed overflow is undefined in C++, so the sum is formed unsigned: 2147483647 + 1 gives
// -2147483648.
int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace

SRect::SRect(const SPoint &csTopLeft, const SSize &csSize)
    : left(csTopLeft.x), top(csTopLeft.y), right(Add(csTopLeft.x, csSize.cx)),
      bottom(Add(csTopLeft.y, csSize.cy)) {}

void SRect::SetRect(int iLeft, int iTop, int iRight, int iBottom) {
    left = iLeft;
    top = iTop;
    right = iRight;
    bottom = iBottom;
}

void SRect::SetUL(int iTop, int iLeft) {
    top = iTop;
    left = iLeft;
}

void SRect::SetBR(int iBottom, int iRight) {
    bottom = iBottom;
    right = iRight;
}

// With left 10, a width of 5 puts right at 14, and Width() gives 5 again; a width of 0 puts right
// at 9.
void SRect::SetWidth(int iWidth) { right = Sub(Add(left, iWidth), 1); }

void SRect::SetHeight(int iHeight) { bottom = Sub(Add(top, iHeight), 1); }

int SRect::Width() const { return Add(Sub(right, left), 1); }

int SRect::Height() const { return Add(Sub(bottom, top), 1); }

SSize SRect::Size() const { return SSize(Sub(right, left), Sub(bottom, top)); }

void SRect::OffsetRect(int iDx, int iDy) {
    left = Add(left, iDx);
    right = Add(right, iDx);
    top = Add(top, iDy);
    bottom = Add(bottom, iDy);
}

void SRect::InflateRect(int iX, int iY) {
    left = Sub(left, iX);
    top = Sub(top, iY);
    right = Add(right, iX);
    bottom = Add(bottom, iY);
}

// Negating through Sub keeps the lowest 32-bit value defined, where a plain minus would overflow.
void SRect::DeflateRect(int iX, int iY) { InflateRect(Sub(0, iX), Sub(0, iY)); }

bool SRect::IsPointInRect(int iX, int iY) const {
    return left <= iX && iX <= right && top <= iY && iY <= bottom;
}

bool operator==(const SRect &a, const SRect &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool operator!=(const SRect &a, const SRect &b) { return !(a == b); }

// No frame counts as empty: a default one at 0, 0 draws the origin into the result.
SRect operator|(const SRect &a, const SRect &b) {
    return SRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

SRect &operator+=(SRect &rRect, const SSize &csOffset) {
    rRect.OffsetRect(csOffset.cx, csOffset.cy);
    return rRect;
}

bool operator==(const SSize &a, const SSize &b) { return a.cx == b.cx && a.cy == b.cy; }

bool operator!=(const SSize &a, const SSize &b) { return !(a == b); }

void Serialize(CDataArchive &rAr, SRect &rRect) {
    if (!rAr.IsValid())
        return;
    uint8_t ubVersion = 1;
    // Reading goes into a copy, so a read that fails halfway cannot leave new and old edges mixed.
    SRect sRect = rRect;
    Serialize(rAr, ubVersion);
    Serialize(rAr, sRect.left);
    Serialize(rAr, sRect.top);
    Serialize(rAr, sRect.right);
    Serialize(rAr, sRect.bottom);
    if (rAr.IsLoadingValid())
        rRect = sRect;
}
