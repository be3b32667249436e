#pragma once

#include <algorithm>

namespace wshrink {

// The original coefficient k of a node of `period` coefficients (stride `step`), where k may lie
// up to one period below 0 (the node's end, read before anything is written) or above the period
// (the node's start, read from the copy in head). withEvens() takes the even coefficients 2m
// from evens[m] (m modulo period / 2) instead: a compact copy that holds them when the node's own
// are out of date.
struct NodeReader {
    const double* node;
    long long step;
    long long period;
    const double* head;
    const double* evens = nullptr;

    // Reads the node alone, evens left aside.
    double operator()(long long k) const {
        if (k < 0)
            return node[(k + period) * step];
        return k < period ? node[k * step] : head[k - period];
    }

    // to[j] = (*this)(first + j) for j < count: the wrapped end, the node and the head as a run
    // each, with no test per coefficient.
    void copyRun(double* to, long long first, long long count) const {
        const long long end = first + count;
        long long k = first;
        for (; k < std::min(end, 0LL); ++k)
            *to++ = node[(k + period) * step];
        for (; k < std::min(end, period); ++k)
            *to++ = node[k * step];
        for (; k < end; ++k)
            *to++ = head[k - period];
    }

    // Takes the even coefficients from evens.
    double withEvens(long long k) const {
        const long long half = period / 2;
        return k % 2 == 0 ? evens[((k / 2) % half + half) % half] : (*this)(k);
    }
};

} // namespace wshrink
