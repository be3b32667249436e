/*
 * Derives the option table from nameOf and the wavelet families from denoiseWaveletNames, so no
 * spelling is repeated here; denoiseChoice searches that table.
 */
#include "denoise/DenoiseChoices.h"

#include "denoise/Denoise.h"

#include <stdexcept>
#include <string>

namespace wshrink {

namespace {

template <typename Enum> std::vector<std::string_view> namesOf(std::initializer_list<Enum> values) {
    std::vector<std::string_view> names;
    for (const Enum value : values)
        names.push_back(nameOf(value));
    return names;
}

} // namespace

const std::vector<DenoiseChoice>& denoiseChoices() {
    using R = DenoiseRule;
    using N = DenoiseNoise;
    // Built on the first call and kept for the program's life, so references into it stay valid.
    // `given` is missing from noise because a number stands for it.
    static const std::vector<DenoiseChoice> choices = {
        {"rule",
         namesOf({R::automatic, R::universal, R::sure, R::bayes, R::minimax, R::block, R::ebayes,
                  R::sureLet}),
         false},
        {"boundary", namesOf({DenoiseBoundary::periodic, DenoiseBoundary::symmetric}), false},
        {"thresholding",
         namesOf(
             {DenoiseThresholding::hard, DenoiseThresholding::soft, DenoiseThresholding::garrote}),
         false},
        {"noise", namesOf({N::automatic, N::mad, N::levelMad}), true},
    };
    return choices;
}

std::vector<WaveletFamily> denoiseWaveletFamilies() {
    std::vector<WaveletFamily> families;
    for (const std::string& name : denoiseWaveletNames()) {
        // Without a digit this is npos and substr takes the whole name: "haar" becomes {"haar", 0,
        // 0}.
        const std::size_t digits = name.find_first_of("0123456789");
        const std::string prefix = name.substr(0, digits);
        const int order = digits == std::string::npos ? 0 : std::stoi(name.substr(digits));
        // Only neighbouring names merge and the last order seen becomes the highest, so a family's
        // names must arrive together and ascending: db1, db2 .. db30 give {"db", 1, 30}.
        if (!families.empty() && families.back().prefix == prefix && order > 0)
            families.back().highest = order;
        else
            families.push_back({prefix, order, order});
    }
    return families;
}

const DenoiseChoice& denoiseChoice(std::string_view option) {
    for (const DenoiseChoice& choice : denoiseChoices())
        if (choice.option == option)
            return choice;
    // Reached when no option matches exactly, case included.
    throw std::out_of_range("no denoiser choice '" + std::string(option) + "'");
}

} // namespace wshrink
