/*
 * Selects the taps and filter length of a Symlet order from a built-in table for the inherited
 * transform.
 */
#include "transform/WSymlet.h"

#include "filters/SymletTable.h"

namespace wshrink {

WSymlet::WSymlet(int order, int packet) : WaveFWT(packet) {
    // During construction this virtual call resolves to WSymlet's own setOrder().
    setOrder(order);
}

WSymlet::~WSymlet() = default;

void WSymlet::setOrder(int order) {
    if (order < symletMinOrder || order > symletMaxOrder)
        order = symletMinOrder;
    const SymletTaps& table = symletTable[order - symletMinOrder];
    coefficients = table.taps;
    filterLength = table.length;
}

} // namespace wshrink
