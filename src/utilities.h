// utilities: the random draws of a fight (a success with a probability, a uniform index).
#pragma once

#include <vector>

// True with the probability p; every draw seeds a fresh engine from the random device.
[[nodiscard]] bool random_success(float p);
// An index drawn uniformly from 0 to values.size() - 1; the elements are never read.
[[nodiscard]] int random_choice(std::vector<int> values);
