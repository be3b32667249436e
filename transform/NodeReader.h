#pragma once

// The original coefficient k of a node of `period` coefficients (stride `step`), where k may lie
// up to one period below 0 (the node's end, read before anything is written) or above the period
// (the node's start, read from the copy in head). Where evens is set, the even coefficients
// 2m come from evens[m] (m taken modulo period / 2) instead: a compact copy that holds them when
// the node's own are out of date.
struct NodeReader {
    const double* node;
    long long step;
    long long period;
    const double* head;
    const double* evens = nullptr;

    double operator()(long long k) const {
        if (evens && k % 2 == 0) {
            const long long half = period / 2;
            return evens[((k / 2) % half + half) % half];
        }
        if (k < 0)
            return node[(k + period) * step];
        return k < period ? node[k * step] : head[k - period];
    }
};
