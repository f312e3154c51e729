// The statistics the benchmarks print: mean, standard deviation and median of a list of
// figures (never empty).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

inline double mean_of(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double x : values) {
        sum += x;
    }
    return sum / static_cast<double>(values.size());
}

// The sample standard deviation; 0 for a single figure.
inline double sd_of(const std::vector<double>& values) {
    if (values.size() < 2) {
        return 0.0;
    }
    const double m = mean_of(values);
    double sum = 0.0;
    for (const double x : values) {
        sum += (x - m) * (x - m);
    }
    return std::sqrt(sum / static_cast<double>(values.size() - 1));
}

inline double median_of(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}
