#include "denoise/NoiseEstimate.h"

#include "denoise/DecimatedTransform.h"
#include "denoise/FormattedNumber.h"
#include "denoise/NoiseLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace wshrink {

namespace {

constexpr std::size_t smallestPacket = 32;
constexpr std::size_t blockSize = 32;
constexpr std::size_t fewestBlocks = 8;
constexpr double blockQuantile = 0.1;
constexpr double blockQuantileMean = 0.76;
constexpr double leastOfFourSpread = 1.2;
constexpr double quietPartGate = 0.9;
// The standard deviations, over sqrt of the count (sub-band coefficients, blocks), of the
// readings on pure white noise relative to sigma: the least of four MADs spreads 0.7 times one
// MAD's 1.166; the blocks' quantile 0.385 (simulated).
constexpr double packetSpread = 0.82;
constexpr double localSpread = 0.385;
constexpr double gateDeviations = 3.0;
constexpr std::size_t smallestCoarserBand = 64;
// The coloured-noise model: fitted where the time readings of d_2 over d_1 and of d_3 over d_2 both
// exceed these; phi on a grid of steps of phiLargest / phiSteps (chosen on the tune half of
// bench/quality's real suite and on signals in neither half: random walks, whose roughness steps
// up like AR(1) noise with phi about 0.6, chirps, two more stock indices). Weaker colour gains
// less from the model (its deep bands at most twice the finest's deviation) and risks as much.
constexpr double colouredStep2 = 1.5;
constexpr double colouredStep3 = 1.3;
constexpr double phiLargest = 0.85;
constexpr int phiSteps = 100;
constexpr int fittedLevels = 3;
// Heavy tails are counted beyond 4 sigma (NoiseEstimate::heavyTailShare).
constexpr double heavyTailReach = 4.0;
// Fewer coefficients in d_3 read the steps too roughly (a MAD's spread is 1.166 / sqrt(m)): a
// rough short series stepped up like coloured noise.
constexpr std::size_t smallestFittedBand = 64;
// A deep band's MAD bounds the model where the band is too short for the quietest stretches: from
// 16 coefficients, 2 of the MAD's standard deviations (1.166 / sqrt(m)) above it.
constexpr std::size_t smallestBoundingBand = 16;
constexpr double madBoundSlack = 2.0 * 1.166;

// The share of the MAD below which a reading is taken: 0.9 at most, and 3 of its standard
// deviations below 1.
double gate(double spread, std::size_t count) {
    return std::min(quietPartGate,
                    1.0 - gateDeviations * spread / std::sqrt(static_cast<double>(count)));
}

// The least MAD of the band's four sub-bands, or none.
double packetReading(const std::vector<double>& band, const WaveletFilter& filter) {
    if (band.size() / 4 < smallestPacket)
        return INFINITY;
    const DecimatedBands halves =
        DecimatedTransform::forward(band, filter, 1, DenoiseBoundary::periodic);
    double least = INFINITY;
    std::size_t size = 0;
    for (const std::vector<double>* half : {&halves.approximation, &halves.detail[0]}) {
        const DecimatedBands quarters =
            DecimatedTransform::forward(*half, filter, 1, DenoiseBoundary::periodic);
        for (const std::vector<double>* quarter : {&quarters.approximation, &quarters.detail[0]}) {
            least = std::min(least, medianAbsoluteDeviation(*quarter));
            size = quarter->size();
        }
    }
    return least / (1.0 - leastOfFourSpread / std::sqrt(static_cast<double>(size)));
}

// The MAD of each whole block of 32, from a selection of its two middle magnitudes: the same order
// statistics as medianAbsoluteDeviation, whose bucket pass costs far more on so few values (and a
// whole sort twice as much as the selection).
std::vector<double> blockDeviations(const std::vector<double>& band) {
    std::vector<double> deviations(band.size() / blockSize);
    std::array<double, blockSize> magnitudes{};
    const auto middle = magnitudes.begin() + blockSize / 2;
    for (std::size_t b = 0; b < deviations.size(); ++b) {
        for (std::size_t i = 0; i < blockSize; ++i)
            magnitudes[i] = std::fabs(band[b * blockSize + i]);
        std::nth_element(magnitudes.begin(), middle, magnitudes.end());
        const double below = *std::max_element(magnitudes.begin(), middle);
        deviations[b] = 0.5 * (below + *middle) / 0.6745;
    }
    return deviations;
}

// The local reading from the band's block deviations (taken by value: the selection reorders
// them).
double localReadingOf(std::vector<double> deviations) {
    const std::size_t blocks = deviations.size();
    if (blocks < fewestBlocks)
        return INFINITY;
    // The quantile between the order statistics of ranks floor(p (b - 1)) and the next.
    const double position = blockQuantile * static_cast<double>(blocks - 1);
    const auto rank = static_cast<std::ptrdiff_t>(position);
    const double fraction = position - static_cast<double>(rank);
    const auto at = deviations.begin() + rank;
    std::nth_element(deviations.begin(), at, deviations.end());
    const double next = *std::min_element(at + 1, deviations.end());
    return (*at + fraction * (next - *at)) / blockQuantileMean;
}

double localReading(const std::vector<double>& band) {
    return band.size() / blockSize < fewestBlocks ? INFINITY
                                                  : localReadingOf(blockDeviations(band));
}

// The share of the coefficients of the quieter half of the band's blocks (MAD at most the blocks'
// median MAD) beyond heavyTailReach times sigma or the block's own MAD, whichever is larger (a
// signal that fills every block, a tone, widens its blocks without tails); 0 for fewer than 8
// blocks or sigma 0.
double tailShareOf(const std::vector<double>& band, const std::vector<double>& deviations,
                   double sigma) {
    if (deviations.size() < fewestBlocks || !(sigma > 0.0))
        return 0.0;
    std::vector<double> ordered = deviations;
    const auto middle = ordered.begin() + static_cast<std::ptrdiff_t>(ordered.size() / 2);
    std::nth_element(ordered.begin(), middle, ordered.end());
    std::size_t beyond = 0, count = 0;
    for (std::size_t b = 0; b < deviations.size(); ++b) {
        if (deviations[b] > *middle)
            continue;
        const double reach = heavyTailReach * std::max(sigma, deviations[b]);
        for (std::size_t i = 0; i < blockSize; ++i)
            beyond += std::fabs(band[b * blockSize + i]) > reach;
        count += blockSize;
    }
    return static_cast<double>(beyond) / static_cast<double>(count);
}

// A band's reading that colour within it does not lower: the least of its MAD and its quietest
// stretches.
double timeReading(const std::vector<double>& band) {
    return std::min(medianAbsoluteDeviation(band), localReading(band));
}

// The least of a band's three readings, ungated: its quietest part.
double quietest(const std::vector<double>& band, const WaveletFilter& filter) {
    return std::min(
        {medianAbsoluteDeviation(band), packetReading(band, filter), localReading(band)});
}

// r(m) of a level's approximation from r of the level above: the filter's autocorrelation c_h
// applied at even lags, sum_d c_h(d) r(2 m + d); r symmetric, kept for m >= 0 up to its last
// lag that is not 0 (the rest are 0), and so is the result, up to `lags` at most.
std::vector<double> correlate(const std::vector<double>& c, const std::vector<double>& r,
                              std::size_t lags) {
    const auto half = static_cast<long long>(c.size() / 2);
    const auto support = static_cast<long long>(r.size());
    std::vector<double> out(std::min(lags, static_cast<std::size_t>((support + half) / 2 + 1)));
    for (std::size_t m = 0; m < out.size(); ++m) {
        double sum = 0.0;
        for (long long d = -half; d <= half; ++d) {
            const long long lag = std::llabs(2 * static_cast<long long>(m) + d);
            if (lag < support)
                sum += c[static_cast<std::size_t>(d + half)] * r[static_cast<std::size_t>(lag)];
        }
        out[m] = sum;
    }
    return out;
}

std::vector<double> autocorrelation(const std::vector<double>& taps) {
    const std::size_t l = taps.size();
    std::vector<double> c(2 * l - 1, 0.0);
    for (std::size_t d = 0; d < 2 * l - 1; ++d)
        for (std::size_t k = 0; k < l; ++k) {
            const long long other = static_cast<long long>(k) + static_cast<long long>(d) -
                                    static_cast<long long>(l - 1);
            if (other >= 0 && other < static_cast<long long>(l))
                c[d] += taps[k] * taps[static_cast<std::size_t>(other)];
        }
    return c;
}

// Whether the model's deviations of levels 4 .. J, scaled to the finest reading, stay within the
// bounds of those bands (infinite where a band has none).
bool belowQuietStretches(const std::vector<double>& model, double finest,
                         const std::vector<double>& local) {
    for (std::size_t j = fittedLevels; j < model.size(); ++j)
        if (finest * model[j] / model[0] > local[j])
            return false;
    return true;
}

} // namespace

// The autocovariance r(m) = phi^|m| goes down the filter bank: each approximation's from the one
// above (correlate), each detail's variance as sum_d c_g(d) r(d). The last level needs the lags
// 0 .. L of its approximation, each level above twice as many and L more; phi^m below 2^-70 is
// taken as 0, far below the precision of the sums, so that only a few hundred lags are carried
// for phi up to 0.85.
std::vector<double> NoiseEstimate::autoregressiveDeviations(double phi, const WaveletFilter& filter,
                                                            int levels) {
    const std::vector<double> ch = autocorrelation(filter.lowPass);
    const std::vector<double> cg = autocorrelation(filter.highPass);
    const std::size_t taps = filter.lowPass.size();
    std::vector<std::size_t> lags(static_cast<std::size_t>(levels));
    lags.back() = taps;
    for (std::size_t k = lags.size() - 1; k > 0; --k)
        lags[k - 1] = 2 * lags[k] + taps;
    std::vector<double> r;
    for (double power = 1.0; r.size() < 2 * lags.front() + taps && power >= 0x1p-70; power *= phi)
        r.push_back(power);
    std::vector<double> deviations;
    for (std::size_t k = 0; k < lags.size(); ++k) {
        // The detail's variance: correlate's lag 0, with c_g.
        deviations.push_back(std::sqrt(correlate(cg, r, 1)[0]));
        r = correlate(ch, r, lags[k]);
    }
    return deviations;
}

void NoiseEstimate::fitColouredModel(const std::vector<std::vector<double>>& detail,
                                     const WaveletFilter& filter, int levels, double finest) {
    if (levels < fittedLevels || detail[fittedLevels - 1].size() < smallestFittedBand)
        return;
    const std::array<double, fittedLevels> readings = {finest, timeReading(detail[1]),
                                                       timeReading(detail[2])};
    if (!(readings[0] > 0.0) || readings[1] <= colouredStep2 * readings[0] ||
        readings[2] <= colouredStep3 * readings[1])
        return;
    // phi by least squares of the ratios of levels 2 and 3 to level 1 on a log scale: q + 1 / q - 2
    // = (2 sinh(log(q) / 2))^2, about log(q)^2, for q the reading's ratio over the model's, in
    // divisions alone (a logarithm may round differently on another machine).
    double best = INFINITY;
    for (int step = 0; step <= phiSteps; ++step) {
        const double tried = phiLargest * step / phiSteps;
        const std::vector<double> model = autoregressiveDeviations(tried, filter, fittedLevels);
        double misfit = 0.0;
        for (std::size_t j = 1; j < readings.size(); ++j) {
            const double q = (readings[j] / readings[0]) / (model[j] / model[0]);
            misfit += q + 1.0 / q - 2.0;
        }
        if (misfit < best) {
            best = misfit;
            phi = tried;
        }
    }
    // The deeper bands' quietest stretches (or their MADs) hold at least the noise: phi comes
    // down until the model stays below every one of them.
    const auto count = static_cast<std::size_t>(levels);
    std::vector<double> local(count, INFINITY), time(readings.begin(), readings.end());
    for (std::size_t j = fittedLevels; j < count; ++j) {
        const double mad = medianAbsoluteDeviation(detail[j]);
        local[j] = localReading(detail[j]);
        time.push_back(std::min(mad, local[j]));
        // Too few blocks for the quietest stretches: the whole band's MAD, which holds the noise
        // too, less sharply (2 of its standard deviations on white noise above it).
        if (local[j] == INFINITY && detail[j].size() >= smallestBoundingBand)
            local[j] =
                mad * (1.0 + madBoundSlack / std::sqrt(static_cast<double>(detail[j].size())));
    }
    while (phi > 0.0 &&
           !belowQuietStretches(autoregressiveDeviations(phi, filter, levels), finest, local))
        phi = std::max(0.0, phi - phiLargest / phiSteps);
    const std::vector<double> model = autoregressiveDeviations(phi, filter, levels);
    for (std::size_t j = 0; j < count; ++j)
        levelSigmas.push_back(std::min(finest * model[j] / model[0], time[j]));
    sigma = levelSigmas[0];
    source = Source::coloured;
}

NoiseEstimate NoiseEstimate::of(std::span<const double> samples, const WaveletFilter& filter,
                                DenoiseBoundary boundary, int levels) {
    DecimatedBands bands =
        DecimatedTransform::forward(samples, filter, std::max(levels, 2), boundary);
    const std::vector<double>& band = bands.detail[0];
    const std::vector<double>& coarser = bands.detail[1];
    NoiseEstimate estimate;
    estimate.mad = medianAbsoluteDeviation(band);
    estimate.sigma = estimate.mad;
    const double packet = packetReading(band, filter);
    const std::vector<double> blocks = blockDeviations(band);
    const double local = localReadingOf(blocks);
    const double finestQuiet = std::min({estimate.mad, packet, local});
    if (coarser.size() >= smallestCoarserBand && finestQuiet > 0.0)
        estimate.coarserRatio = quietest(coarser, filter) / finestQuiet;
    const double packetGate = gate(packetSpread, band.size() / 8);
    const double localGate = gate(localSpread, band.size() / blockSize);
    if (packet < packetGate * estimate.mad && packet / packetGate <= local / localGate) {
        estimate.sigma = packet;
        estimate.source = Source::packet;
    } else if (local < localGate * estimate.mad) {
        estimate.sigma = local;
        estimate.source = Source::local;
    }
    estimate.fitColouredModel(bands.detail, filter, levels, std::min(estimate.mad, local));
    estimate.tailShare = tailShareOf(band, blocks, estimate.sigma);
    if (estimate.heavyTailed()) {
        estimate.sigma *= NoiseEstimate::heavyTailFactor;
        for (double& deviation : estimate.levelSigmas)
            deviation *= NoiseEstimate::heavyTailFactor;
    }
    return estimate;
}

std::string NoiseEstimate::description() const {
    std::string text = "sigma " + formattedNumber("%e", sigma) + " from " + nameOf(source);
    switch (source) {
    case Source::mad:
        text += ", which reads the same in every part: reliable unless signal fills it";
        break;
    case Source::coloured:
        text += " (phi " + formattedNumber("%.3f", phi) +
                "), the deviation of each level, the finest first:";
        for (const double deviation : levelSigmas)
            text.append(" ").append(formattedNumber("%.4g", deviation));
        text += "; reliable where the signal leaves the three finest bands to the noise";
        break;
    case Source::packet:
    case Source::local:
        text += ": the whole band's MAD reads " + formattedNumber("%.2f", 1.0 / ratio()) +
                " times that, so signal fills part of it; less reliable";
        break;
    }
    if (heavyTailed())
        text += "; heavy-tailed: " + formattedNumber("%.1f", 100.0 * tailShare) +
                " % of its quiet stretches lie beyond 4 times the MAD's reading (Gaussian noise: "
                "about 0.01 %), so it is taken " +
                formattedNumber("%.1f", heavyTailFactor) + " times that";
    return text;
}

std::string NoiseEstimate::caution() const {
    if (!maybeColoured() || source == Source::coloured)
        return {};
    return "the noise may be coloured, or the signal rough at the finest scales: the second "
           "level's quietest part reads " +
           formattedNumber("%.2f", coarserRatio) +
           " times the finest's; the estimate takes the noise as white (--noise level-mad takes a "
           "deviation per level)";
}

const char* NoiseEstimate::nameOf(Source source) {
    switch (source) {
    case Source::packet:
        return "the quietest quarter of the finest band's frequencies";
    case Source::local:
        return "the quietest stretches of the finest band";
    case Source::coloured:
        return "an AR(1) model of coloured noise fitted to the three finest bands";
    case Source::mad:
        break;
    }
    return "the finest band's MAD";
}

} // namespace wshrink
