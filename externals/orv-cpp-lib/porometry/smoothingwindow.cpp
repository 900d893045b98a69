/*
 * Steps the half width from 2 up to 12; the limits are exclusive, so 30 points give 2 and 31 give
 * 3.
 */
#include "porometry/smoothingwindow.h"

namespace NCfp {

uint16_t WindowHalfWidth(size_t n) {
    if (n > 120)
        return 12;
    if (n > 100)
        return 10;
    if (n > 80)
        return 8;
    if (n > 60)
        return 6;
    if (n > 50)
        return 5;
    if (n > 40)
        return 4;
    if (n > 30)
        return 3;
    return 2;
}

} // namespace NCfp
