#pragma once

#include <cstddef>
#include <span>

namespace wshrink {

// NeighBlock (Cai and Silverman): block shrinkage of one detail band with noise deviation sigma.
//
// The band holds `phases` interleaved sequences (1 for a decimated band; 2^j for level j of the
// stationary transform, whose positions r, r + 2^j, ... are the decimated band of shift r).
// Each sequence is cut into blocks of L0 = max(1, floor(log(count) / 2)) coefficients, count the
// decimated band's size; a block's window adds L1 = max(1, floor(L0 / 2)) neighbours on each side
// (cyclically), L = L0 + 2 L1 in all, with energy S^2; every coefficient of the block is
// multiplied by (1 - lambda L sigma^2 / S^2)+, lambda = 4.50524 (0 when S^2 = 0). Windows read
// the band as it was before any block changed.
class NeighBlock {
public:
    static constexpr double lambda = 4.50524;

    static void shrink(std::span<double> band, std::size_t phases, double sigma, std::size_t count);
};

} // namespace wshrink
