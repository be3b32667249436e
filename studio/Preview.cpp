/*
 * Runs the denoiser once and returns its outcome, options, error and time as one shared object
 * that is const for its receivers. The two exception types caught become text in error; any other
 * type passes through to the caller.
 */
#include "studio/Preview.h"

#include <chrono>
#include <new>
#include <stdexcept>

using namespace wshrink;

std::shared_ptr<const Preview> Preview::run(const std::vector<double>& samples,
                                            const DenoiseSettings& settings) {
    auto preview = std::make_shared<Preview>();
    preview->settings = settings;
    preview->options = settings.options();
    const auto start = std::chrono::steady_clock::now();
    try {
        preview->result = denoise(samples, preview->options);
        preview->removed.resize(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            preview->removed[i] = samples[i] - preview->result.samples[i];
    } catch (const std::invalid_argument& e) {
        preview->error = e.what();
    } catch (const std::bad_alloc&) {
        preview->error =
            "not enough memory to denoise " + std::to_string(samples.size()) + " samples";
    }
    // When the denoiser succeeded but the resize ran out of memory, result is already filled;
    // clearing both keeps a failed run without samples.
    if (preview->failed()) {
        preview->result = {};
        preview->removed = {};
    }
    preview->milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return preview;
}
