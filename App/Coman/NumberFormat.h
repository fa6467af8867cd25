#pragma once
// Number texts as the screens show them: the general format (no fixed decimals: 100 shows as
// "100", 99.5 as "99.5", at most seven significant digits as a float holds) and two fixed
// decimals ("12.50") for the wallet screens.
#include <string>

std::string FormatGeneral(float value);
std::string FormatF2(float value);
// "₹" followed by the amount in the general format.
std::string Rupees(float value);
