#pragma once
// SPoint, SSize and SRect: positions, sizes and frames of report items in hundredths of an inch,
// y growing downwards. A frame includes its right and bottom edges: Width() = right - left + 1,
// while Size() gives right - left. Edge arithmetic wraps around like the 32-bit values it works
// on, so frames read from a damaged archive cannot overflow.

#include <cstdint>

class CDataArchive;

struct SPoint {
    SPoint() = default;
    SPoint(int iX, int iY) : x(iX), y(iY) {}

    int32_t x = 0;
    int32_t y = 0;
};

struct SSize {
    SSize(int iCx, int iCy) : cx(iCx), cy(iCy) {}

    int32_t cx;
    int32_t cy;
};

struct SRect {
    SRect() = default;
    SRect(int iLeft, int iTop, int iRight, int iBottom)
        : left(iLeft), top(iTop), right(iRight), bottom(iBottom) {}
    // No subtraction of 1: the rectangle reaches x + cx and y + cy.
    SRect(const SPoint &csTopLeft, const SSize &csSize);

    void SetRect(int iLeft, int iTop, int iRight, int iBottom);
    void SetRect(const SRect &csRect) { *this = csRect; }
    // Top first, then left.
    void SetUL(int iTop, int iLeft);
    // Bottom first, then right.
    void SetBR(int iBottom, int iRight);
    void SetWidth(int iWidth);
    void SetHeight(int iHeight);

    int Width() const;
    int Height() const;
    SPoint TopLeft() const { return SPoint(left, top); }
    SSize Size() const;

    void OffsetRect(int iDx, int iDy);
    void InflateRect(int iX, int iY);
    void DeflateRect(int iX, int iY);
    // Edges included.
    bool IsPointInRect(int iX, int iY) const;

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

bool operator==(const SRect &a, const SRect &b);
bool operator!=(const SRect &a, const SRect &b);
// The enclosing rectangle.
SRect operator|(const SRect &a, const SRect &b);
// Moves all four edges.
SRect &operator+=(SRect &rRect, const SSize &csOffset);
bool operator==(const SSize &a, const SSize &b);
bool operator!=(const SSize &a, const SSize &b);

// A version byte (written as 1, ignored on reading), then left, top, right and bottom as int32.
// A short read leaves the rectangle unchanged.
void Serialize(CDataArchive &rAr, SRect &rRect);
