#include "transform/WaveFWT.h"

namespace {

// Wraps an index that lies at most one period outside 0 .. period - 1.
inline long long wrap(long long k, long long period) {
    return k < 0 ? k + period : (k >= period ? k - period : k);
}

} // namespace

WaveFWT::WaveFWT(int packet) : WaveDWT(1, packet), coefficients(nullptr) {}

WaveFWT::~WaveFWT() = default;

double* WaveFWT::scratchFor(std::size_t count) {
    if (scratch.size() < count)
        scratch.resize(count);
    return scratch.data();
}

// Precondition (from the driver): the node holds at least filterLength coefficients, so M >= L.
void WaveFWT::forwardStep(int l, int a) {
    const int taps = filterLength;
    const int hl = taps / 2;
    const long long half = work->length >> (l + 1);
    const long long period = 2 * half;
    const long long stride = 1LL << l;
    const double* h = coefficients;

    // signedTaps[j] = s(j) h[j]; window[t] = x[(t + 1 - hl) mod M].
    double* signedTaps = scratchFor(static_cast<std::size_t>(taps + period + taps));
    double* window = signedTaps + taps;
    for (int j = 0; j < taps; ++j)
        signedTaps[j] = j % 2 == 0 ? -h[j] : h[j];
    double* node = work->data + nodeOffset(l, a);
    for (long long t = 0; t < period + taps - 2; ++t)
        window[t] = node[wrap(t + 1 - hl, period) * stride];

    for (long long i = 0; i < half; ++i) {
        const double* w = window + 2 * i;
        double low = 0.0;
        for (int j = 0; j < taps; ++j)
            low += h[j] * w[j];
        double high = 0.0;
        for (int j = 0; j < taps; ++j)
            high += signedTaps[j] * w[taps - 1 - j];
        node[2 * i * stride] = low;
        node[(2 * i + 1) * stride] = high;
    }
}

// Precondition (from the driver): the node holds at least filterLength coefficients, so half >= hl.
void WaveFWT::inverseStep(int l, int a) {
    const int taps = filterLength;
    const int hl = taps / 2;
    const long long half = work->length >> (l + 1);
    const long long period = 2 * half;
    const long long stride = 1LL << l;
    const double* h = coefficients;

    // lowBand[hl + i] = lo[i mod half] and highBand likewise, for i = -hl .. half + hl - 1.
    const long long padded = half + 2 * hl;
    double* g = scratchFor(static_cast<std::size_t>(taps + 2 * padded + 8));
    double* lowBand = g + taps;
    double* highBand = lowBand + padded + 8; // off the low band's 4 KiB alias
    for (int k = 0; k < taps; ++k)
        g[k] = k % 2 == 0 ? h[taps - 1 - k] : -h[taps - 1 - k];
    double* node = work->data + nodeOffset(l, a);
    for (long long i = -hl; i < half + hl; ++i) {
        const long long k = wrap(i, half);
        lowBand[hl + i] = node[2 * k * stride];
        highBand[hl + i] = node[(2 * k + 1) * stride];
    }

    for (long long n = 0; n < period; ++n) {
        const long long p = n + hl - 1;
        const int first = static_cast<int>(p % 2);
        const int last = first + ((taps - 1 - first) / 2) * 2;
        double y = 0.0;
        for (int k = first; k <= last; k += 2)
            y += h[k] * lowBand[hl + (p - k) / 2];
        for (int k = last; k >= first; k -= 2)
            y += g[k] * highBand[hl + (p - k) / 2];
        node[n * stride] = y;
    }
}
