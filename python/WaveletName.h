#pragma once

#include <string>

// The Symlet order that a PyWavelets-style name selects: "sym2" .. "sym30". Throws
// std::invalid_argument, saying which names there are, for any other name.
int symletOrderOf(const std::string& name);
