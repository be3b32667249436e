#include "transform/WSymlet.h"

#include "filters/SymletTable.h"

WSymlet::WSymlet(int order, int packet) : WaveFWT(packet) {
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
