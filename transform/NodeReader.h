#pragma once

// The original coefficient k of a node of `period` coefficients (stride `step`), where k may lie
// up to one period below 0 (the node's end, read before anything is written) or above the period
// (the node's start, read from the copy in head).
struct NodeReader {
    const double* node;
    long long step;
    long long period;
    const double* head;

    double operator()(long long k) const {
        if (k < 0)
            return node[(k + period) * step];
        return k < period ? node[k * step] : head[k - period];
    }
};
