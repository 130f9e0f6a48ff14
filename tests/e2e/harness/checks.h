// Comparing the state a run ended in with what the program expects of it.
#pragma once

#include <string>
#include <vector>

#include "emulator.h"
#include "expectations.h"

// One line per expectation that the state does not meet; empty when all hold.
std::vector<std::string> unmet_expectations(const std::vector<expectation>& expected, const machine_state& state);
