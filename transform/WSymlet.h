#pragma once

#include "transform/WaveFWT.h"

namespace wshrink {

// The periodic transform over the built-in Symlet filters of orders 2 to 30.
class WSymlet : public WaveFWT {
public:
    WSymlet(int order, int packet);
    ~WSymlet() override;

    // Orders outside 2 .. 30 select order 2, silently.
    void setOrder(int order) override;
};

} // namespace wshrink
