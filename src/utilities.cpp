// utilities: the random draws, each from a freshly seeded engine.
#include "utilities.h"

#include <random>

namespace {

// A fresh engine for every draw, seeded from the operating system's random source.
std::mt19937 fresh_engine() {
    std::random_device device;
    return std::mt19937(device());
}

} // namespace

bool random_success(float p) {
    // NOTE: the Bernoulli distribution is only defined for 0..1; anything else (NaN included)
    // is brought to the nearest end so no draw is ever undefined.
    double probability = static_cast<double>(p);
    if (!(probability >= 0.0)) {
        probability = 0.0;
    } else if (probability > 1.0) {
        probability = 1.0;
    }
    std::mt19937 engine = fresh_engine();
    std::bernoulli_distribution distribution(probability);
    return distribution(engine);
}

// NOTE: the vector comes by value, as the callers' copy, although only its size is read.
int random_choice(std::vector<int> values) { // NOLINT(performance-unnecessary-value-param)
    const int count = static_cast<int>(values.size());
    if (count <= 0) {
        return 0; // no index exists; callers never ask
    }
    std::mt19937 engine = fresh_engine();
    std::uniform_int_distribution<int> distribution(0, count - 1);
    return distribution(engine);
}
